#pragma once
// The printed insurance report of one accident or theft claim (A4 portrait): the site and
// the body it reports to, the vehicle, its use, the driver, the third parties, injuries and
// witnesses, the sketch, the theft or accident details, the circumstances, the statement and
// the declaration. Without full claims handling only the vehicle and driver details are
// printed; every other answer is left blank with a line to write on (Yes/No questions with
// two boxes to tick), for the claimant to complete by hand.
#include "report/PreparedReport.h"

#include <QDate>
#include <QString>
#include <QVariantHash>
#include <memory>

namespace report {
class Label;
class Memo;
class Report;
class Shape;
} // namespace report

// What the form prints, gathered by the claim window.
struct TClaimFormData {
    bool fullClaims = false;   // the site's full claims handling
    QVariantHash claim;        // the claim's fields by upper-case name (stored form)
    QString regNo, make, model, colour;
    QDate onFleet;             // D_TON of a temporary vehicle, else D_PURCHASE
    QDate registered;          // D_REG: its year is the year of manufacture
    bool leased = false;
    QString location[31];      // the site's location texts 0 to 30
};

class TQRAccForm {
public:
    TQRAccForm();
    ~TQRAccForm();
    TQRAccForm(const TQRAccForm&) = delete;
    TQRAccForm& operator=(const TQRAccForm&) = delete;

    // Fills the form from the claim; called once before each print.
    void SetupClaimForm(const TClaimFormData& data);
    // One print run: the single record with the important note on its first page.
    report::PreparedReport Prepare();
    report::Report& Report() { return *report_; }

    // The fill operations: a value, or an empty field with a rule to write on (shaded grey
    // when asked).
    static void PrintText(report::Label* label, const QString& text, bool show);
    static void PrintMemo(report::Memo* memo, const QString& lines, bool shade, bool show);
    static void PrintNumber(report::Label* label, qint64 number, bool shade, bool show);
    static void PrintDate(report::Label* label, bool show, bool shade, const QDate& date);
    static void SetYesNo(report::Label* label, report::Shape* firstBox, bool value, bool show,
                         report::Shape* secondBox);
    static void SetPassenger(report::Label* label, bool show, bool value);

private:
    void build();
    report::Label* label(const QString& name) const;

    std::unique_ptr<report::Report> report_;
    bool recordGiven_ = false;
};
