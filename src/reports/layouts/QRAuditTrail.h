#pragma once
// TQRAuditTrail: the agreement audit trail in its four variants: the changes of agreements
// (all, or the exceptions), the pricing exceptions of invoiced agreements and the errors of
// the remote quotation server. Each variant has its own line and column captions.
#include "report/Report.h"
#include "report/TableSource.h"

#include <QStringList>
#include <array>

class TDMTarq;

class TQRAuditTrail {
public:
    explicit TQRAuditTrail(TDMTarq& module);
    TQRAuditTrail(const TQRAuditTrail&) = delete;
    TQRAuditTrail& operator=(const TQRAuditTrail&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // The variant's source, line and captions (0 and 1 audit entries, 2 pricing, 3 errors).
    void SetVariant(int option);

private:
    TDMTarq& module_;
    report::TableSource audit_, bookings_, errors_;
    report::Report report_;
    int option_ = 0;
    std::array<QStringList, 3> captions_; // the captions of the audit, pricing and error lines
};
