#pragma once
// The three printed documents of the agreement screen as report layouts: the reservation
// confirmation, the rental agreement and the invoice (with its interim, credit-note and
// deposit-refund forms). Each layout is designed once with named labels; the screen fills
// the labels from the booking just before each output. The agreement and the invoice print
// exactly one detail record per run; the confirmation prints one detail row per extra.
#include "report/PreparedReport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {
class Band;
class Label;
class Memo;
class MemorySource;
class Report;
} // namespace report

namespace documents {

// What the three layouts share: the report, its labels by name, the one-record switch.
class TDocumentLayout {
public:
    virtual ~TDocumentLayout();
    report::Report& Report() { return *report_; }
    // A label or memo of the layout by its name (null when there is none).
    report::Label* Label(const QString& name) const;
    report::Memo* Memo(const QString& name) const;
    // The caption of a label; empty for an unknown name.
    QString Caption(const QString& name) const;
    void Set(const QString& name, const QString& text);
    void Show(const QString& name, bool shown);
    void SetTitle(const QString& title);
    // Prepares one run for output.
    report::PreparedReport Prepare();

protected:
    TDocumentLayout();
    std::unique_ptr<report::Report> report_;
    bool oneRecord_ = false;
    bool recordGiven_ = false;
};

// The reservation confirmation or booking quote enquiry.
class TQRConfirmation : public TDocumentLayout {
public:
    TQRConfirmation();
    ~TQRConfirmation() override;
    // The extras rows printed by the detail band: description and value text.
    void SetExtraRows(const QList<QPair<QString, QString>>& rows);
    // CDW line, extras header and whether the detail rows print.
    void SetExtras(const QString& cdwDescription, const QString& cdwValue, bool extrasExist);
    bool ExtrasToPrint() const { return extrasToPrint_; }

private:
    std::unique_ptr<report::MemorySource> extras_;
    bool extrasToPrint_ = false;
};

// The rental agreement form.
class TQRAgreement : public TDocumentLayout {
public:
    TQRAgreement();
    // Places box 47's lists (extras, deposits) one under the other by the lines they hold
    // and the totals below them; done before each printing of the lower half.
    void StackBox47();

private:
    double box47Top_ = 0;
    double designedBottom_ = 0;
};

// The invoice and its variants.
class TQRInvoice : public TDocumentLayout {
public:
    TQRInvoice();
};

} // namespace documents
