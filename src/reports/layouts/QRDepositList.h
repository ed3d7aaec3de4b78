#pragma once
// TQRDepositList: "Deposits Held and Banked": for each entered or booked-out booking with
// money held or banked on it, its number, renter, start date and both amounts, then the
// totals.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRDepositList {
public:
    explicit TQRDepositList(TDMTarq& module);
    TQRDepositList(const TQRDepositList&) = delete;
    TQRDepositList& operator=(const TQRDepositList&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
};
