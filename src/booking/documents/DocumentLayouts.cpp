#include "booking/documents/DocumentLayouts.h"

#include "db/Currency.h"
#include "report/MemorySource.h"
#include "report/Report.h"

#include <QFont>

namespace documents {

using report::Band;
using report::BandKind;

namespace {

// Places caption-and-value boxes in columns down a band.
struct Flow {
    Band* band;
    double top = 0;
    double rowHeight = 3.6;
    std::vector<double> x, width, y;

    Flow(Band* b, std::initializer_list<std::pair<double, double>> columns, double row = 3.6) : band(b), rowHeight(row)
    {
        for (auto [left, w] : columns) {
            x.push_back(left);
            width.push_back(w);
            y.push_back(0);
        }
    }
    report::Label* label(int col, const QString& name, const QString& caption, double offset = 0, double w = -1,
                         bool bold = false)
    {
        const double lw = w < 0 ? width[col] - offset : w;
        report::Label* l = band->addLabel(name, QRectF(x[col] + offset, y[col], lw, rowHeight - 0.2), caption);
        if (bold) {
            QFont f = band->report()->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    }
    void advance(int col, double rows = 1) { y[col] += rowHeight * rows; }
    // A box: its caption (named when captionName is given), then one line per value label.
    void box(int col, const QString& caption, const QStringList& values, const QString& captionName = QString())
    {
        if (!caption.isEmpty() || !captionName.isEmpty()) {
            label(col, captionName, caption, 0, -1, true);
            advance(col);
        }
        for (const QString& v : values) {
            label(col, v, QString(), 2);
            advance(col);
        }
        y[col] += 0.8;
    }
    // A caption and its value on one line.
    report::Label* pair(int col, const QString& caption, const QString& value, double captionWidth,
                        const QString& captionName = QString())
    {
        label(col, captionName, caption, 0, captionWidth);
        report::Label* v = label(col, value, QString(), captionWidth);
        advance(col);
        return v;
    }
    report::Memo* memo(int col, const QString& name, double lines)
    {
        report::Memo* m = band->addMemo(name, QRectF(x[col], y[col], width[col], rowHeight * lines));
        advance(col, lines);
        return m;
    }
    void finish()
    {
        double h = 0;
        for (double v : y)
            h = std::max(h, v);
        band->setHeight(h + 1);
    }
};

void titleLabel(Band* band, const QString& name, double width, double points)
{
    report::Label* t = band->addLabel(name, QRectF(0, 0, width, points * 0.5), QString());
    QFont f = band->report()->font();
    f.setPointSizeF(points);
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

// The site block of the agreement and the invoice, with the small print below the form.
void companyHead(Band* head, double width)
{
    titleLabel(head, QStringLiteral("ReportTitle"), width, 16);
    head->addPicture(QStringLiteral("PracMan"), QRectF(0, 10, 30, 15));
    Flow f(head, {{35, 70}, {110, width - 110}});
    f.y = {10, 10};
    f.box(0, QString(), {"LocationName", "LocAdd1", "LocAdd2", "LocAdd3", "LocAdd4", "LocAdd5"});
    f.pair(1, "VAT number", "VATNumber", 22);
    f.pair(1, "Telephone", "LocTel", 22);
    f.pair(1, "Fax", "LocFax", 22);
    f.pair(1, "e-mail", "EMail", 22);
    f.label(1, "WebDomain", QString());
    f.advance(1);
    f.pair(1, "Order No.", "BookRef", 22, "OrderNumberCaption");
    f.label(1, "Licensee", QString());
    f.advance(1);
    f.label(1, "UserName", QString());
    f.advance(1);
    f.finish();
}

} // namespace

// ---- shared -------------------------------------------------------------------------------

TDocumentLayout::TDocumentLayout() : report_(std::make_unique<report::Report>()) {}

TDocumentLayout::~TDocumentLayout() = default;

report::Label* TDocumentLayout::Label(const QString& name) const { return report_->find<report::Label>(name); }
report::Memo* TDocumentLayout::Memo(const QString& name) const { return report_->find<report::Memo>(name); }

QString TDocumentLayout::Caption(const QString& name) const
{
    if (report::Label* l = Label(name))
        return l->caption();
    if (report::Memo* m = Memo(name))
        return m->lines().join('\n');
    return QString();
}

void TDocumentLayout::Set(const QString& name, const QString& text)
{
    if (report::Label* l = Label(name))
        l->setCaption(text);
    else if (report::Memo* m = Memo(name))
        m->setText(text);
}

void TDocumentLayout::Show(const QString& name, bool shown)
{
    if (report::Element* e = report_->element(name))
        e->setVisible(shown);
}

void TDocumentLayout::SetTitle(const QString& title)
{
    report_->setTitle(title);
    Set(QStringLiteral("ReportTitle"), title);
}

report::PreparedReport TDocumentLayout::Prepare()
{
    recordGiven_ = false;
    return report_->prepare();
}

// ---- the confirmation ---------------------------------------------------------------------

TQRConfirmation::TQRConfirmation() : extras_(std::make_unique<report::MemorySource>(QStringList{"DESCR", "VALUE"}))
{
    report::Report& r = *report_;
    r.setMargins(QMarginsF(7.5, 10, 7.5, 10));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    r.setFont(font);
    r.setTitle(QStringLiteral("Booking confirmation"));
    const double w = r.bodyWidth();

    Band* title = r.addBand(BandKind::Title, QStringLiteral("LocationDetails"), 50);
    title->addPicture(QStringLiteral("PracMan"), QRectF(0, 0, 40, 20));
    Flow head(title, {{45, 80}, {130, w - 130}}, 4.6);
    head.box(0, QString(), {"LocationName", "LocAdd1", "LocAdd2", "LocAdd3", "LocAdd4", "LocAdd5", "LocPhone", "LocFax"});
    head.label(1, "PrintedAt", QString());
    head.advance(1, 2);
    head.box(1, QString(), {"RenterName", "RenterAdd1", "RenterAdd2", "RenterAdd3", "RenterAdd4"});
    head.finish();

    Band* address = title->addChild(QStringLiteral("RenterAddress"), 20);
    Flow tel(address, {{0, w}}, 4.6);
    tel.pair(0, "Tel. home :", "HomeTel", 25);
    tel.pair(0, "Tel. work :", "WorkTel", 25);
    tel.advance(0, 0.5);
    titleLabel(address, QStringLiteral("EnquiryType"), w, 12);
    address->element(QStringLiteral("EnquiryType"))->setTop(tel.y[0]);
    tel.advance(0, 2);
    tel.finish();

    Band* enquiry = title->addChild(QStringLiteral("EnquiryResNo"), 12);
    enquiry->addMemo(QStringLiteral("Enquiry"), QRectF(0, 1, w, 9));

    Band* rental = title->addChild(QStringLiteral("RentalDetails"), 30);
    Flow rd(rental, {{0, w}}, 4.6);
    rd.label(0, QString(), "Rental from", 0, 25);
    rd.label(0, "RentalFrom", QString(), 25, 40);
    rd.label(0, QString(), "to", 67, 8);
    rd.label(0, "RentalTo", QString(), 75, 40);
    rd.advance(0);
    rd.pair(0, "Vehicle group", "VehicleDescription", 25);
    rd.pair(0, "Rental cost", "RentalCost", 25);
    rd.pair(0, "Deposit paid", "Deposit", 25, "DepositCaption");
    rd.label(0, "ExcessMileage", QString());
    rd.advance(0);
    rd.finish();

    Band* extrasHeader = title->addChild(QStringLiteral("ExtrasHeader"), 10);
    Flow eh(extrasHeader, {{0, w}}, 4.6);
    eh.label(0, QString(), "Extras included", 0, -1, true);
    eh.advance(0);
    eh.label(0, QString(), "Item", 0, 120, true);
    eh.label(0, QString(), "Value", 125, 40, true)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    eh.advance(0);
    eh.finish();

    Band* cdw = title->addChild(QStringLiteral("CDWBand"), 5);
    cdw->addLabel(QStringLiteral("CDWDescription"), QRectF(0, 0, 120, 4.4));
    cdw->addLabel(QStringLiteral("CDWValue"), QRectF(125, 0, 40, 4.4))->setAlignment(Qt::AlignRight | Qt::AlignTop);

    r.setSource(extras_.get());
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("ExtraDetail"), 5);
    detail->addField(QStringLiteral("ExtraDescription"), QRectF(0, 0, 120, 4.4), QStringLiteral("DESCR"));
    detail->addField(QStringLiteral("ExtraValue"), QRectF(125, 0, 40, 4.4), QStringLiteral("VALUE"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    detail->setBeforePrint([this](bool& print) { print = extrasToPrint_; });

    Band* summary = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), 20);
    Flow sm(summary, {{0, w}}, 4.6);
    sm.advance(0);
    sm.label(0, "EnquiryBy", QString());
    sm.advance(0);
    sm.label(0, "VATStatement", QString());
    sm.advance(0);
    sm.label(0, QString(),
             "All rentals are subject to our standard terms and conditions, a copy of which is available on request");
    sm.advance(0);
    sm.finish();
    summary->addChild(QStringLiteral("ChildBand1"), 10)->addMemo(QStringLiteral("ConfirmText"), QRectF(0, 1, w, 8));
    summary->addChild(QStringLiteral("ChildBand2"), 10)->addMemo(QStringLiteral("BookingNotes"), QRectF(0, 1, w, 8));
    Band* general = summary->addChild(QStringLiteral("GeneralDetails"), 5);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6);
    const char* names[] = {"ProgramName", "ComputerName", "UserName", "VersionNo"};
    for (int i = 0; i < 4; ++i)
        general->addLabel(QString::fromLatin1(names[i]), QRectF(i * w / 4, 1, w / 4 - 1, 3))->setFont(small);
}

TQRConfirmation::~TQRConfirmation() = default;

void TQRConfirmation::SetExtraRows(const QList<QPair<QString, QString>>& rows)
{
    extras_->clear();
    for (const auto& [descr, value] : rows)
        extras_->addRow({descr, value});
}

void TQRConfirmation::SetExtras(const QString& cdwDescription, const QString& cdwValue, bool extrasExist)
{
    Set(QStringLiteral("CDWDescription"), cdwDescription);
    Set(QStringLiteral("CDWValue"), cdwValue);
    Currency value;
    Currency::parse(cdwValue, &value);
    report_->band(QStringLiteral("CDWBand"))->setEnabled(value > Currency());
    report_->band(QStringLiteral("ExtrasHeader"))->setEnabled(value > Currency() || extrasExist);
    extrasToPrint_ = extrasExist;
}

// ---- the agreement ------------------------------------------------------------------------

TQRAgreement::TQRAgreement()
{
    report::Report& r = *report_;
    r.setMargins(QMarginsF(5, 15, 9, 15));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7);
    r.setFont(font);
    const double w = r.bodyWidth();
    // One detail record per run; the form is a chain of child bands of an empty detail band.
    r.setNeedData([this] {
        const bool more = !recordGiven_;
        recordGiven_ = true;
        return more;
    });
    Band* topSpace = r.addBand(BandKind::Detail, QStringLiteral("TopSpace"), 0);

    Band* head = topSpace->addChild(QStringLiteral("CompanyHead"), 40);
    companyHead(head, w);
    head->addLabel(QStringLiteral("BreakDownLine"), QRectF(0, 27, 105, 3.4));
    head->addLabel(QStringLiteral("Delivered"), QRectF(0, 31, 40, 3.4), QStringLiteral("Delivered"));

    const double c = (w - 4) / 3;
    Band* top = topSpace->addChild(QStringLiteral("TopHalf"), 100);
    Flow f(top, {{0, c}, {c + 2, c}, {2 * c + 4, c}});
    f.box(0, "1. Renter's Full Name", {"RenterName"});
    f.box(0, "2. Renter's Account No", {"RenterAccount"});
    f.box(0, "3. Rental Agreement No.", {"AgreementNo"});
    f.box(0, "5. Type of Document", {"DocumentType"});
    f.box(0, "6. Driver's Name (if different)", {"DriverName"});
    report::Label* box7 = f.label(0, "Box7", "7. To take the vehicle abroad the renter must carry an authorised "
                                             "European travel document (see clause 3.3 overleaf)");
    box7->setWordWrap(true);
    box7->setHeight(f.rowHeight * 2);
    f.advance(0, 2);
    f.box(0, QString(), {"LicAdd1", "LicAdd2", "LicAdd3", "LicAdd4", "LicPCode"}, "Heading8");
    f.pair(0, "Tel. No.", "LicPhone", 14, "LicPhoneCaption");
    f.box(0, "9. Date of Birth", {"Driver1DOB"});
    f.box(0, "10. Occupation", {"Occupation"});
    f.box(0, "11. Driver Number", {"Driver1Licence"});
    f.box(0, "12. Expiry Date", {"Driver1Expiry"});
    f.box(0, "13. Date of Test", {"Driver1TestDate"});
    f.box(0, "14. Issued By", {"Driver1IssuedBy"});

    f.box(1, QString(), {"ConAdd1", "ConAdd2", "ConAdd3", "ConAdd4", "ConPCode"}, "Heading15");
    f.pair(1, "Tel. No.", "ConPhone", 14, "ConPhoneCaption");
    f.box(1, "16 &17. Identification Type and Reference No.", {"RenterID1", "RenterID2", "RenterID3"});
    f.box(1, "18. Primary method of Payment", {"PaymentMethod"});
    f.pair(1, "Starts", "ValidFrom", 14);
    f.pair(1, "Ends", "ValidTo", 14);
    f.pair(1, "Number", "CreditCardNumber", 14);
    f.pair(1, "Issue", "Issue", 14);
    f.pair(1, "Auth. Code", "AuthNumber", 14);
    f.box(1, QString(), {"CoAdd1", "CoAdd2", "CoAdd3", "CoAdd4", "CoPCode"}, "Heading19");
    f.pair(1, "Tel. No.", "CoPhone", 14, "CoPhoneCaption");
    f.box(1, "21. Customer Source", {"Source"});
    f.box(1, "22. Special Remarks", {});
    f.memo(1, "Remarks", 3);

    for (int d : {2, 3}) {
        const QString D = QStringLiteral("Driver%1").arg(d);
        f.label(2, D + "Heading", d == 2 ? "20. Second Driver Signature" : "36. Third Driver Signature", 0, -1, true);
        f.advance(2);
        f.label(2, D + "Name", QString(), 2);
        f.advance(2);
        f.pair(2, "D.L. No.", D + "Licence", 20, D + "LicenceCaption");
        f.pair(2, "Expiry Date", D + "Expiry", 20, D + "ExpiryCaption");
        f.pair(2, "Date of Birth", D + "DOB", 20, D + "DOBCaption");
        f.pair(2, "Issued By", D + "IssuedBy", 20, D + "IssuedByCaption");
        f.label(2, D + "SignatureLine", "X ____________________________");
        f.advance(2, 1.3);
    }
    f.box(2, "Insurance proposal to be answered by all drivers", {});
    for (int i = 1; i <= 4; ++i) {
        const char* answers[] = {"Defects", "Accidents", "Refused", "Convictions"};
        f.label(2, QStringLiteral("Condition%1").arg(i), QString(), 0, c - 10)->setWordWrap(true);
        f.label(2, answers[i - 1], QString(), c - 9, 9);
        f.advance(2, 1.6);
    }
    f.pair(2, "Details", "AccidentDetails", 12);
    f.label(2, QString(), "IF YES SHOW DETAILS :", 0, -1, true);
    f.advance(2);
    const char* who[] = {"Renter", "Additional Driver1", "Additional Driver 2"};
    for (int d = 1; d <= 3; ++d) {
        f.label(2, QStringLiteral("Driver%1Column").arg(d), who[d - 1], (d - 1) * c / 3, c / 3);
    }
    f.advance(2);
    for (int row = 1; row <= 4; ++row) {
        for (int d = 1; d <= 3; ++d) {
            f.label(2, QStringLiteral("Driver%1C%2").arg(d).arg(row), QString(), (d - 1) * c / 3, c / 6);
            f.label(2, QStringLiteral("Driver%1Y%2").arg(d).arg(row), QString(), (d - 1) * c / 3 + c / 6, c / 6);
        }
        f.advance(2);
    }
    f.finish();

    Band* bottom = topSpace->addChild(QStringLiteral("BottomHalf"), 90);
    Flow b(bottom, {{0, c}, {c + 2, c}, {2 * c + 4, c}});
    b.label(0, QString(), "Insurance cover from :", 0, 28);
    b.label(0, "CoverFrom", QString(), 28, 20);
    b.advance(0);
    b.label(0, QString(), "to :", 0, 28);
    b.label(0, "CoverTo", QString(), 28, 20);
    b.advance(0);
    b.box(0, "27. Non-waivable excesses", {});
    b.label(0, QString(), "Renter's Liability per occurrence");
    b.advance(0);
    b.pair(0, "Damage", "Excess1", 28);
    b.pair(0, "Theft/write off", "Excess2", 28);
    b.pair(0, "Van overhead damage", "OverHeight", 28, "OverHeightCaption");
    b.label(0, QString(), "Accepts ______________  See clause 4.1(e) overleaf");
    b.advance(0, 1.4);
    b.label(0, "Box29", "29.", 0, 6, true);
    b.label(0, "COI2", QString(), 6, -1, true);
    b.advance(0);
    b.pair(0, "Insurance Company", "InsuranceCompany", 28, "COICompanyCaption");
    b.pair(0, "Policy/C.N. No.", "PolicyNumber", 28, "COIPolicyCaption");
    b.pair(0, "Expiry date", "PolicyExpire", 28, "COIExpiryCaption");
    b.pair(0, "Contact", "ContactName", 28, "COIContactCaption");
    b.pair(0, "Telephone", "COIPhone", 28, "COIPhoneCaption");
    report::Label* coi8 =
        b.label(0, "COI8", "I confirm that the hire will be covered by Renter's own insurance. See clause 7.2 overleaf");
    coi8->setWordWrap(true);
    coi8->setHeight(b.rowHeight * 2);
    b.advance(0, 2);
    b.label(0, "COISignature", "Signature of Renter. Accepts ______________");
    b.advance(0);

    b.box(1, "30. Vehicle Reg. No.", {"RegNo"});
    b.box(1, "31. Unit no.", {"UnitNo"});
    b.box(1, "32. Grp", {"GroupNo"});
    b.box(1, "33. Make and Model", {"MakeModel"});
    b.box(1, "34. Charged", {"Charged"});
    b.pair(1, "35. Spare/tools/radio", "IsSpare", 30);
    b.pair(1, "37. Immobiliser", "IsImmobiliser", 30);
    b.pair(1, "38. Fuel", "FuelType", 30);
    b.box(1, "39. Damage Out", {"DamageOut1", "DamageOut2"});
    b.box(1, "41. Date and Time Due Back and Insurance Expires", {"DateDueBack"});
    b.label(1, "ActualDateBack", "Actual date and time back______________________");
    b.advance(1);
    b.pair(1, "44. Miles Out", "MilesOut", 30, "MilesOutCaption");
    b.pair(1, "45. Time Out", "TimeOut", 30);
    b.pair(1, "Date Out", "DateOut", 30);

    b.label(2, QString(), "Box 47.", 0, -1, true);
    b.advance(2);
    b.pair(2, "Daily rate", "VclHire", 25);
    b.pair(2, QString(), "AddHours", 25, "AddHoursCaption");
    const double third = c / 3;
    bottom->addMemo(QStringLiteral("ExtraDesc"), QRectF(b.x[2], b.y[2], third * 1.5, 3.6 * 5));
    bottom->addMemo(QStringLiteral("ExtraRate"), QRectF(b.x[2] + third * 1.5, b.y[2], third * 0.8, 3.6 * 5));
    bottom->addMemo(QStringLiteral("ExtraMulti"), QRectF(b.x[2] + third * 2.3, b.y[2], third * 0.7, 3.6 * 5));
    b.advance(2, 5);
    bottom->addMemo(QStringLiteral("ExtendDate"), QRectF(b.x[2], b.y[2], third, 3.6 * 4));
    bottom->addMemo(QStringLiteral("ExtendTime"), QRectF(b.x[2] + third, b.y[2], third, 3.6 * 4));
    bottom->addMemo(QStringLiteral("ExtendAmount"), QRectF(b.x[2] + 2 * third, b.y[2], third, 3.6 * 4));
    report::Memo* payType = bottom->addMemo(QStringLiteral("ExtendPayType"), QRectF(b.x[2], b.y[2], 1, 1));
    payType->setVisible(false);
    b.advance(2, 4);
    b.pair(2, "Total deposited", "TotalDeposited", 25, "TotalDepositCaption");
    b.label(2, "CashSummary", QString());
    b.advance(2);
    b.label(2, "ExcessMiles", QString());
    b.advance(2);
    b.finish();

    Band* footer = topSpace->addChild(QStringLiteral("AgreementFooter"), 40);
    Flow ft(footer, {{0, w / 2 - 2}, {w / 2 + 2, w / 2 - 2}});
    ft.memo(0, "RAText", 3);
    for (const char* note : {"All prices shown exclude VAT and include IPT where applicable.",
                             "Prices may alter if the time and date of return varies.",
                             "All prices are shown in local currency.", "We ALWAYS prosecute fraudulent claimants"}) {
        ft.label(0, QString(), note);
        ft.advance(0);
    }
    ft.label(1, QString(), "46. Statement of Liability", 0, -1, true);
    ft.advance(1);
    ft.memo(1, "SLText", 2)->setText(
        "I have read and agree to the terms and conditions overleaf and accept liability for the vehicle, its "
        "charges and any damage during the rental as set out in them.");
    ft.memo(1, "CDWStatement", 2)->setText(
        "I decline CDW/TPW as my credit card covers the damage and theft excesses.   X  Accepts");
    ft.memo(1, "Exchange", 2);
    const char* small[] = {"RentalType", "PrintDate", "BookDate", "AgreeDate"};
    for (int i = 0; i < 4; ++i)
        footer->addLabel(QString::fromLatin1(small[i]), QRectF(ft.x[1] + i * 23, ft.y[1], 22, 3.4));
    ft.advance(1);
    ft.finish();

    Band* signature = topSpace->addChild(QStringLiteral("SignatureBand"), 16);
    signature->addLabel(QString(), QRectF(0, 2, 60, 3.4), "X ____________________  Renter's Signature");
    signature->addLabel(QString(), QRectF(62, 2, 30, 3.4), "Date __________");
    signature->addLabel(QString(), QRectF(94, 2, 60, 3.4), "X ____________________  Owner's Signature");
    signature->addLabel(QString(), QRectF(0, 6, w, 3.4),
                        "FOR HIMSELF/HERSELF AND (WHERE APPLICABLE) AS A DULY AUTHORISED REPRESENTATIVE OF RENTER");
    signature->addLabel(QStringLiteral("VersionNo"), QRectF(0, 11, 50, 3.4));
    signature->addLabel(QStringLiteral("ProgramName"), QRectF(52, 11, 50, 3.4));
    signature->addLabel(QStringLiteral("ComputerName"), QRectF(104, 11, 50, 3.4));
}

// ---- the invoice --------------------------------------------------------------------------

TQRInvoice::TQRInvoice()
{
    report::Report& r = *report_;
    r.setMargins(QMarginsF(5, 20, 9, 15));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    r.setFont(font);
    const double w = r.bodyWidth();
    r.setNeedData([this] {
        const bool more = !recordGiven_;
        recordGiven_ = true;
        return more;
    });
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("InvoiceDetail"), 0);
    Band* head = detail->addChild(QStringLiteral("CompanyHead"), 40);
    companyHead(head, w);
    head->addLabel(QStringLiteral("CreditRA"), QRectF(0, 27, 105, 3.8));

    const double c = (w - 4) / 3;
    Band* top = detail->addChild(QStringLiteral("TopHalf"), 60);
    Flow f(top, {{0, c}, {c + 2, c}, {2 * c + 4, c}}, 3.8);
    f.box(0, "Customer's name and address", {"RenterName", "LicAdd1", "LicAdd2", "LicAdd3", "LicAdd4", "LicPCode"});
    f.box(0, "Renter's Account No", {"RenterAccount"});
    f.box(1, QString(), {"DriverName", "CoAdd1", "CoAdd2", "CoAdd3", "CoAdd4", "CoPCode"}, "DriverCaption");
    f.box(1, QString(), {"AgreementNo"}, "AgNoCaption");
    f.box(2, QString(), {"DocumentType"}, "DocType");
    f.box(2, QString(), {"InvoiceDate"}, "InvoiceDateCaption");
    f.pair(2, "Make and Model", "MakeModel", 24, "MMCaption");
    f.label(2, "ChargeCaption", "Group Charged        Actual");
    f.advance(2);
    f.label(2, "Charged", QString(), 2, 20);
    f.label(2, "GroupNo", QString(), 24, 20);
    f.advance(2);
    f.pair(2, "Vehicle Reg. No.", "RegNo", 24, "RegCaption");
    f.pair(2, "Unit No.", "UnitNo", 24, "UnitCaption");
    f.pair(2, "Engine", "EngineSize", 24, "EngineCaption");
    f.finish();

    Band* bottom = detail->addChild(QStringLiteral("BottomHalf"), 90);
    Flow b(bottom, {{0, c}, {c + 2, c}, {2 * c + 4, c}}, 3.8);
    b.pair(0, "Date Out", "DateOut", 24, "DateOutCaption");
    b.pair(0, "Time Out", "TimeOut", 24, "TimeOutCaption");
    b.pair(0, "Miles Out", "MilesOut", 24, "QRMileCap2");
    b.pair(0, "Estimated", "IntEst", 24, "IntEstHead");
    b.pair(0, "Damage Out", "DamageOut1", 24, "DamageOutCaption");
    b.label(0, "DamageOut2", QString(), 24);
    b.advance(0);
    b.pair(1, "Date In", "DateIn", 24, "DateInCaption");
    b.pair(1, "Time In", "TimeIn", 24, "TimeInCaption");
    b.pair(1, "Miles In", "MilesIn", 24, "QRMileCap1");
    b.pair(1, "Miles Driven", "MilesDriven", 24, "MilesDrivenCaption");
    b.pair(1, "Damage In", "DamageIn1", 24, "DamageInCaption");
    b.label(1, "DamageIn2", QString(), 24);
    b.advance(1);
    b.box(2, "Primary method of Payment", {"PaymentMethod"});
    b.pair(2, "Starts", "ValidFrom", 18);
    b.pair(2, "Ends", "ValidTo", 18);
    b.pair(2, "Number", "CreditCardNumber", 18);
    b.pair(2, "Issue", "Issue", 18);
    b.pair(2, "Auth. Code", "AuthNumber", 18);
    b.finish();
    const double y = bottom->height();
    bottom->addLabel(QStringLiteral("InvoiceFromCaption"), QRectF(0, y, 45, 3.8), "Rental on this invoice from");
    bottom->addLabel(QStringLiteral("InvoiceFrom"), QRectF(45, y, 22, 3.8));
    bottom->addLabel(QStringLiteral("InvoiceToCaption"), QRectF(68, y, 6, 3.8), "to");
    bottom->addLabel(QStringLiteral("InvoiceTo"), QRectF(75, y, 22, 3.8));
    bottom->addLabel(QStringLiteral("Delivered"), QRectF(100, y, 60, 3.8), "This vehicle was delivered");
    const double ly = y + 6;
    const char* heads[] = {"Item", "Amount", "VAT", "Total"};
    const double xs[] = {0, 60, 85, 110};
    const double ws[] = {58, 24, 24, 24};
    const char* memos[] = {"QItem", "QAmount", "QVAT", "QTotal"};
    for (int i = 0; i < 4; ++i) {
        report::Label* h = bottom->addLabel(QString::fromLatin1(heads[i]) + "Head", QRectF(xs[i], ly, ws[i], 3.8),
                                            QString::fromLatin1(heads[i]));
        report::Memo* m = bottom->addMemo(QString::fromLatin1(memos[i]), QRectF(xs[i], ly + 4, ws[i], 30));
        if (i > 0) {
            h->setAlignment(Qt::AlignRight | Qt::AlignTop);
            m->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
    }
    bottom->addLabel(QStringLiteral("FTAO"), QRectF(138, ly, w - 138, 3.8));
    bottom->addMemo(QStringLiteral("InvoiceText"), QRectF(138, ly + 4, w - 138, 30));
    const double ty = ly + 36;
    bottom->addLabel(QStringLiteral("TotalCaption"), QRectF(0, ty, 58, 3.8));
    bottom->addLabel(QStringLiteral("TotalAmount"), QRectF(60, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bottom->addLabel(QStringLiteral("TotalVAT"), QRectF(85, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bottom->addLabel(QStringLiteral("TotalInvoice"), QRectF(110, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const char* settle[][2] = {{"AlreadyPaidCaption", "AlreadyPaid"}, {"PaidAtCloseCaption", "PaidAtClose"},
                               {"StillOwingCaption", "StillOwing"}};
    for (int i = 0; i < 3; ++i) {
        bottom->addLabel(QString::fromLatin1(settle[i][0]), QRectF(60, ty + 5 + i * 4, 48, 3.8));
        bottom->addLabel(QString::fromLatin1(settle[i][1]), QRectF(110, ty + 5 + i * 4, 24, 3.8))
            ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    bottom->addLabel(QStringLiteral("CashSummary"), QRectF(0, ty + 18, 100, 3.8));
    bottom->addMemo(QStringLiteral("SpecialRemarks"), QRectF(0, ty + 22, w, 8));
    bottom->setHeight(ty + 31);

    Band* footer = detail->addChild(QStringLiteral("AgreementFooter"), 36);
    footer->addLabel(QStringLiteral("SLHeader"), QRectF(0, 0, 60, 3.8), "Refund declaration");
    footer->addLabel(QStringLiteral("RefundText"), QRectF(0, 4, w, 3.8));
    footer->addLabel(QStringLiteral("ReturnStatement"), QRectF(0, 8, w, 3.8),
                     "I confirm I returned the vehicle at the time stated");
    footer->addLabel(QString(), QRectF(0, 13, 60, 3.8), "X ____________________  Renter's Signature");
    footer->addLabel(QString(), QRectF(62, 13, 30, 3.8), "Date __________");
    footer->addLabel(QString(), QRectF(94, 13, 60, 3.8), "X ____________________  Owner's Signature");
    footer->addLabel(QString(), QRectF(0, 18, w, 3.8),
                     "FOR HIMSELF/HERSELF AND (WHERE APPLICABLE) AS A DULY AUTHORISED REPRESENTATIVE OF RENTER");
    const char* small[] = {"PrintDate", "BookDate", "AgreeDate", "InvDate", "RentalType", "VersionNo", "ProgramName",
                           "ComputerName"};
    for (int i = 0; i < 8; ++i)
        footer->addLabel(QString::fromLatin1(small[i]), QRectF(i * w / 8, 24, w / 8 - 1, 3.4));
}

} // namespace documents
