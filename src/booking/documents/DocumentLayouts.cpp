/*
 * Builds the printed layouts of the booking confirmation, the rental agreement and the invoice,
 * and fills them by element name. The constructors place empty named labels and memos in bands,
 * mostly through Flow, which keeps a running height for each column. Set, Show and the
 * confirmation's extras methods then supply the contents, and Prepare makes the print run.
 * Agreement and invoice print a single record, guarded by recordGiven_, while the confirmation
 * prints a detail band per extras row. The element names are the link between layout and filling,
 * so a renamed element must be renamed in both places.
 */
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
    // Room left below each box.
    double gap = 0.8;
    // Parallel lists with one entry per column: left edge, width and the next free height. Each
    // column keeps its own height, so filling one leaves its neighbours where they are.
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
        // Places a label at the column's current height without moving on, so several labels can
        // share a row; the caller advances afterwards. A negative width means the rest of the
        // column from the offset. The 0.2 taken off the height keeps neighbouring rows apart.
        const double lw = w < 0 ? width[col] - offset : w;
        report::Label* l = band->addLabel(name, QRectF(x[col] + offset, y[col], lw, rowHeight - 0.2), caption);
        if (bold) {
            // Bold text starts from the report's font as it is at this moment, so the constructors
            // set that font before they place any labels.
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
        // With neither caption nor caption name the heading row is dropped and the values start at
        // once. A caption with one value on 3.6 rows moves the column by 2 * 3.6 + 0.8 = 8.
        if (!caption.isEmpty() || !captionName.isEmpty()) {
            label(col, captionName, caption, 0, -1, true);
            advance(col);
        }
        for (const QString& v : values) {
            label(col, v, QString(), 2);
            advance(col);
        }
        y[col] += gap;
    }
    // Boxes of one value each, side by side across the column: caption over value.
    void boxes(int col, std::initializer_list<std::pair<const char*, const char*>> captionsAndValues)
    {
        const double n = double(captionsAndValues.size());
        // The column is shared out evenly with 2 between neighbours: two boxes in a width of 64
        // get (64 - 2) / 2 = 31 each, and the second starts at 33.
        const double w = (width[col] - 2 * (n - 1)) / n;
        double offset = 0;
        for (const auto& [caption, value] : captionsAndValues) {
            label(col, QString(), QString::fromLatin1(caption), offset, w, true);
            // Steps down one row for the value and back up again, so that the next caption starts
            // level with this one. The column moves on only once, after the loop, by the two rows
            // used.
            y[col] += rowHeight;
            label(col, QString::fromLatin1(value), QString(), offset + 2, w - 2);
            y[col] -= rowHeight;
            offset += w + 2;
        }
        advance(col, 2);
        y[col] += gap;
    }
    // Captions with their values side by side on one line.
    void pairs(int col, std::initializer_list<std::pair<const char*, const char*>> captionsAndValues,
               double captionWidth)
    {
        const double n = double(captionsAndValues.size());
        // Shares the width out as boxes does, but the caption takes a fixed part of each share and
        // the value gets the remainder, so captionWidth must stay below w.
        const double w = (width[col] - 2 * (n - 1)) / n;
        double offset = 0;
        for (const auto& [caption, value] : captionsAndValues) {
            label(col, QString(), QString::fromLatin1(caption), offset, captionWidth);
            label(col, QString::fromLatin1(value), QString(), offset + captionWidth, w - captionWidth);
            offset += w + 2;
        }
        advance(col);
    }
    // A caption and its value on one line.
    report::Label* pair(int col, const QString& caption, const QString& value, double captionWidth,
                        const QString& captionName = QString())
    {
        // The caption gets a name only when it has to be changed or hidden later; otherwise it is
        // fixed text that Set and Show cannot address by name.
        label(col, captionName, caption, 0, captionWidth);
        report::Label* v = label(col, value, QString(), captionWidth);
        advance(col);
        return v;
    }
    report::Memo* memo(int col, const QString& name, double lines)
    {
        // Takes the full column width and may cover a fraction of a row. No gap follows, so a
        // caller that places something below adds its own.
        report::Memo* m = band->addMemo(name, QRectF(x[col], y[col], width[col], rowHeight * lines));
        advance(col, lines);
        return m;
    }
    void finish()
    {
        // The tallest column decides the band height, with 1 to spare; this replaces the height
        // given when the band was created. Call it after the last element is placed, as later ones
        // are not measured.
        double h = 0;
        for (double v : y)
            h = std::max(h, v);
        band->setHeight(h + 1);
    }
};

void titleLabel(Band* band, const QString& name, double width, double points)
{
    // The height is half the point size, so 16 points take 8. The label starts at the top of the
    // band; a caller that wants it lower moves it afterwards.
    report::Label* t = band->addLabel(name, QRectF(0, 0, width, points * 0.5), QString());
    QFont f = band->report()->font();
    f.setPointSizeF(points);
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

// The site's address (column 0) and its numbers with the order number (column 1).
void siteBlock(Flow& f, double captionWidth)
{
    // Both columns fill six rows: six address lines on the left, and on the right four numbers,
    // the web domain and the order number. agreementHead counts on these six rows, so a row added
    // here must be allowed for there.
    f.box(0, QString(), {"LocationName", "LocAdd1", "LocAdd2", "LocAdd3", "LocAdd4", "LocAdd5"});
    f.pair(1, "VAT number", "VATNumber", captionWidth);
    f.pair(1, "Telephone", "LocTel", captionWidth);
    f.pair(1, "Fax", "LocFax", captionWidth);
    f.pair(1, "e-mail", "EMail", captionWidth);
    f.label(1, "WebDomain", QString());
    f.advance(1);
    f.pair(1, "Order No.", "BookRef", captionWidth, "OrderNumberCaption");
}

// The site block of the agreement and the invoice, with the small print below the form.
void companyHead(Band* head, double width)
{
    titleLabel(head, QStringLiteral("ReportTitle"), width, 16);
    head->addPicture(QStringLiteral("PracMan"), QRectF(0, 10, 30, 15));
    Flow f(head, {{35, 70}, {110, width - 110}});
    // Both columns start at 10, below the 16 point title, which is 8 high. The right column is the
    // longer one, as the licensee and the user follow its six rows.
    f.y = {10, 10};
    siteBlock(f, 22);
    f.label(1, "Licensee", QString());
    f.advance(1);
    f.label(1, "UserName", QString());
    f.advance(1);
    f.finish();
}

} // namespace

// ---- shared -------------------------------------------------------------------------------

TDocumentLayout::TDocumentLayout() : report_(std::make_unique<report::Report>()) {}

// Defined here, where Report.h makes report::Report a complete type, which unique_ptr needs in
// order to delete it.
TDocumentLayout::~TDocumentLayout() = default;

// Finds by name and type together; the callers below test the result for null and use that to tell
// a label from a memo.
report::Label* TDocumentLayout::Label(const QString& name) const { return report_->find<report::Label>(name); }
report::Memo* TDocumentLayout::Memo(const QString& name) const { return report_->find<report::Memo>(name); }

QString TDocumentLayout::Caption(const QString& name) const
{
    // Tries a label first, then a memo, whose lines come back joined with line breaks. An unknown
    // name gives an empty string, just as an empty element does.
    if (report::Label* l = Label(name))
        return l->caption();
    if (report::Memo* m = Memo(name))
        return m->lines().join('\n');
    return QString();
}

void TDocumentLayout::Set(const QString& name, const QString& text)
{
    // A name that is neither a label nor a memo is passed over without notice, so one caller can
    // fill layouts that lack some of the elements. A misspelt name therefore shows up only as a
    // blank on the paper.
    if (report::Label* l = Label(name))
        l->setCaption(text);
    else if (report::Memo* m = Memo(name))
        m->setText(text);
}

void TDocumentLayout::Show(const QString& name, bool shown)
{
    // Works on any kind of element, not only on labels and memos, and ignores an unknown name. The
    // space of a hidden element stays reserved, since nothing here moves its neighbours.
    if (report::Element* e = report_->element(name))
        e->setVisible(shown);
}

void TDocumentLayout::SetTitle(const QString& title)
{
    // Sets the title of the report itself and the printed heading. The confirmation has no
    // ReportTitle label, so there only the first takes effect.
    report_->setTitle(title);
    Set(QStringLiteral("ReportTitle"), title);
}

report::PreparedReport TDocumentLayout::Prepare()
{
    // Agreement and invoice hand out their single record only while this flag is false; without
    // the reset a second print run from the same layout would find no record.
    recordGiven_ = false;
    return report_->prepare();
}

// ---- the confirmation ---------------------------------------------------------------------

TQRConfirmation::TQRConfirmation() : extras_(std::make_unique<report::MemorySource>(QStringList{"DESCR", "VALUE"}))
{
    // Margins and font come first, because the column widths below are worked out from the body
    // width and the bold captions copy the report's font. The title band carries a chain of child
    // bands, the detail band repeats for each extra, and the summary closes the document.
    report::Report& r = *report_;
    r.setMargins(QMarginsF(7.5, 10, 7.5, 10));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    r.setFont(font);
    r.setTitle(QStringLiteral("Booking confirmation"));
    const double w = r.bodyWidth();

    Band* title = r.addBand(BandKind::Title, QStringLiteral("LocationDetails"), 50);
    title->addPicture(QStringLiteral("PracMan"), QRectF(0, 0, 40, 20));
    // The left column needs eight rows of 4.6 and a gap of 0.8, which is 37.6, so finish sets the
    // band to 38.6 in place of the 50 given above.
    Flow head(title, {{45, 80}, {130, w - 130}}, 4.6);
    head.box(0, QString(), {"LocationName", "LocAdd1", "LocAdd2", "LocAdd3", "LocAdd4", "LocAdd5", "LocPhone", "LocFax"});
    head.label(1, "PrintedAt", QString());
    // Two rows, so that a blank line separates the print time from the renter's address.
    head.advance(1, 2);
    head.box(1, QString(), {"RenterName", "RenterAdd1", "RenterAdd2", "RenterAdd3", "RenterAdd4"});
    head.finish();

    Band* address = title->addChild(QStringLiteral("RenterAddress"), 20);
    Flow tel(address, {{0, w}}, 4.6);
    tel.pair(0, "Tel. home :", "HomeTel", 25);
    tel.pair(0, "Tel. work :", "WorkTel", 25);
    tel.advance(0, 0.5);
    titleLabel(address, QStringLiteral("EnquiryType"), w, 12);
    // titleLabel puts the label at the top of the band, so it is moved below the telephone lines:
    // 2.5 rows of 4.6 give 11.5. The two rows added next keep room for its height of 6.
    address->element(QStringLiteral("EnquiryType"))->setTop(tel.y[0]);
    tel.advance(0, 2);
    tel.finish();

    Band* enquiry = title->addChild(QStringLiteral("EnquiryResNo"), 12);
    enquiry->addMemo(QStringLiteral("Enquiry"), QRectF(0, 1, w, 9));

    Band* rental = title->addChild(QStringLiteral("RentalDetails"), 30);
    Flow rd(rental, {{0, w}}, 4.6);
    // Four labels share this row at hand-set offsets, ending at 25, 65, 75 and 115; only the two
    // dates are named, as the words between them never change.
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
    // The columns 0 to 120 and 125 to 165 are repeated in the CDW band and in the detail fields
    // below; change all three together or the values no longer stand under their heads.
    eh.label(0, QString(), "Item", 0, 120, true);
    eh.label(0, QString(), "Value", 125, 40, true)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    eh.advance(0);
    eh.finish();

    Band* cdw = title->addChild(QStringLiteral("CDWBand"), 5);
    cdw->addLabel(QStringLiteral("CDWDescription"), QRectF(0, 0, 120, 4.4));
    cdw->addLabel(QStringLiteral("CDWValue"), QRectF(125, 0, 40, 4.4))->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // The report receives a plain pointer while extras_ keeps ownership, so the source has to
    // outlive every print run. The field names DESCR and VALUE below must match the columns given
    // to the source in the constructor's initialiser.
    r.setSource(extras_.get());
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("ExtraDetail"), 5);
    detail->addField(QStringLiteral("ExtraDescription"), QRectF(0, 0, 120, 4.4), QStringLiteral("DESCR"));
    detail->addField(QStringLiteral("ExtraValue"), QRectF(125, 0, 40, 4.4), QStringLiteral("VALUE"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The flag is read when the band is about to print, not now, so SetExtras can still change it
    // after construction. With the flag off no row prints, even if the source holds some.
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
    // Each longer text sits in a child band of its own, apart from the fixed closing lines, so its
    // space does not depend on the height worked out for the summary band.
    summary->addChild(QStringLiteral("ChildBand1"), 10)->addMemo(QStringLiteral("ConfirmText"), QRectF(0, 1, w, 8));
    summary->addChild(QStringLiteral("ChildBand2"), 10)->addMemo(QStringLiteral("BookingNotes"), QRectF(0, 1, w, 8));
    Band* general = summary->addChild(QStringLiteral("GeneralDetails"), 5);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6);
    const char* names[] = {"ProgramName", "ComputerName", "UserName", "VersionNo"};
    // Quarters of the body width, each 1 narrower than its share so that neighbouring texts do not
    // touch.
    for (int i = 0; i < 4; ++i)
        general->addLabel(QString::fromLatin1(names[i]), QRectF(i * w / 4, 1, w / 4 - 1, 3))->setFont(small);
}

TQRConfirmation::~TQRConfirmation() = default;

void TQRConfirmation::SetExtraRows(const QList<QPair<QString, QString>>& rows)
{
    // Replaces the rows of an earlier call instead of adding to them. The values must follow the
    // column order of the source, description first. SetExtras has to be told separately that rows
    // exist, or they stay unprinted.
    extras_->clear();
    for (const auto& [descr, value] : rows)
        extras_->addRow({descr, value});
}

void TQRConfirmation::SetExtras(const QString& cdwDescription, const QString& cdwValue, bool extrasExist)
{
    Set(QStringLiteral("CDWDescription"), cdwDescription);
    Set(QStringLiteral("CDWValue"), cdwValue);
    // The value arrives as printed text, so it is parsed back into an amount to decide whether the
    // CDW line is wanted at all.
    Currency value;
    Currency::parse(cdwValue, &value);
    report_->band(QStringLiteral("CDWBand"))->setEnabled(value > Currency());
    // The CDW line stands under the same column heads as the extras, so either one is enough to
    // bring the header in. With extras but no CDW value the header and the rows print and the CDW
    // band drops out.
    report_->band(QStringLiteral("ExtrasHeader"))->setEnabled(value > Currency() || extrasExist);
    extrasToPrint_ = extrasExist;
}

// ---- the agreement ------------------------------------------------------------------------

namespace {

// The agreement's rows: 7 point text on rows a little taller than its line.
constexpr double AgreementRow = 3.3;
// Room between one numbered box and the next.
constexpr double AgreementGap = 0.5;

// The agreement's company head: the title over the logo, the site block and the site's
// numbers side by side, and a line across for the breakdown cover, the licensee and the user.
void agreementHead(Band* head, double width)
{
    titleLabel(head, QStringLiteral("ReportTitle"), width, 14);
    // The 14 point title is 7 high, so the logo and both columns start just below it.
    const double top = 7.5;
    head->addPicture(QStringLiteral("PracMan"), QRectF(0, top, 28, 14));
    head->addLabel(QStringLiteral("Delivered"), QRectF(0, top + 15, 28, AgreementRow - 0.2), QStringLiteral("Delivered"));
    Flow f(head, {{32, 72}, {108, width - 108}}, AgreementRow);
    f.y = {top, top};
    siteBlock(f, 18);
    // The shared line goes under the six rows of siteBlock: 7.5 + 6 * 3.3 + 0.3 = 27.6. The band
    // height is then set by hand to 27.6 + 3.3 + 0.5 = 31.4, so finish is not called here.
    const double line = top + 6 * AgreementRow + 0.3;
    head->addLabel(QStringLiteral("BreakDownLine"), QRectF(0, line, 104, AgreementRow - 0.2));
    head->addLabel(QStringLiteral("Licensee"), QRectF(108, line, 58, AgreementRow - 0.2));
    head->addLabel(QStringLiteral("UserName"), QRectF(168, line, width - 168, AgreementRow - 0.2));
    head->setHeight(line + AgreementRow + 0.5);
}

} // namespace

TQRAgreement::TQRAgreement()
{
    // Builds the form from top to bottom: company head, three columns of renter and driver boxes,
    // three columns of insurance, vehicle and charges, then the footer and the signatures. Margins
    // and font are set first, since widths and bold captions depend on them.
    report::Report& r = *report_;
    r.setMargins(QMarginsF(5, 10, 9, 10));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7);
    r.setFont(font);
    const double w = r.bodyWidth();
    // One detail record per run; the form is a chain of child bands of an empty detail band.
    r.setNeedData([this] {
        // The first call answers true and sets the flag, the next answers false and ends the run.
        // The flag is a member, so that Prepare can clear it before another run.
        const bool more = !recordGiven_;
        recordGiven_ = true;
        return more;
    });
    // The height of 0 keeps the detail band itself from taking space; what prints are its child
    // bands, added below in the order they appear on the paper.
    Band* topSpace = r.addBand(BandKind::Detail, QStringLiteral("TopSpace"), 0);

    Band* head = topSpace->addChild(QStringLiteral("CompanyHead"), 30);
    agreementHead(head, w);

    // Three columns of numbered boxes; short boxes stand side by side in a column.
    const double c = (w - 4) / 3;
    Band* top = topSpace->addChild(QStringLiteral("TopHalf"), 100);
    // Three equal columns with 2 between them: a body width of 196 gives c = 64 and left edges at
    // 0, 66 and 132, so the last column ends exactly at 196.
    Flow f(top, {{0, c}, {c + 2, c}, {2 * c + 4, c}}, AgreementRow);
    f.gap = AgreementGap;
    f.box(0, "1. Renter's Full Name", {"RenterName"});
    f.boxes(0, {{"2. Renter's Account No", "RenterAccount"}, {"3. Rental Agreement No.", "AgreementNo"}});
    f.box(0, "5. Type of Document", {"DocumentType"});
    f.box(0, "6. Driver's Name (if different)", {"DriverName"});
    report::Label* box7 = f.label(0, "Box7", "7. To take the vehicle abroad the renter must carry an authorised "
                                             "European travel document (see clause 3.3 overleaf)");
    // The text wraps over three rows, so the label is made 3 * 3.3 - 0.2 = 9.7 high. A label does
    // not move the column, hence the three rows and the gap are added by hand.
    box7->setWordWrap(true);
    box7->setHeight(f.rowHeight * 3 - 0.2);
    f.advance(0, 3);
    f.y[0] += f.gap;
    f.box(0, QString(), {"LicAdd1", "LicAdd2", "LicAdd3", "LicAdd4", "LicPCode"}, "Heading8");
    // box has already added its closing gap. Taking it back joins the telephone line to the
    // address above, and the gap is put in again after that line. The same pair of steps recurs
    // wherever a line belongs to the box before it.
    f.y[0] -= f.gap;
    f.pair(0, "Tel. No.", "LicPhone", 14, "LicPhoneCaption");
    f.y[0] += f.gap;
    f.boxes(0, {{"9. Date of Birth", "Driver1DOB"}, {"10. Occupation", "Occupation"}});
    f.box(0, "11. Driver Number", {"Driver1Licence"});
    f.boxes(0, {{"12. Expiry Date", "Driver1Expiry"}, {"13. Date of Test", "Driver1TestDate"}});
    f.box(0, "14. Issued By", {"Driver1IssuedBy"});

    f.box(1, QString(), {"ConAdd1", "ConAdd2", "ConAdd3", "ConAdd4", "ConPCode"}, "Heading15");
    f.y[1] -= f.gap;
    f.pair(1, "Tel. No.", "ConPhone", 14, "ConPhoneCaption");
    f.y[1] += f.gap;
    f.box(1, "16 &17. Identification Type and Reference No.", {"RenterID1", "RenterID2", "RenterID3"});
    f.box(1, "18. Primary method of Payment", {"PaymentMethod"});
    // The card details belong to box 18, so they close up to the payment method before the gap is
    // added again.
    f.y[1] -= f.gap;
    f.pairs(1, {{"Starts", "ValidFrom"}, {"Ends", "ValidTo"}}, 14);
    f.pair(1, "Number", "CreditCardNumber", 14);
    f.pairs(1, {{"Issue", "Issue"}, {"Auth. Code", "AuthNumber"}}, 14);
    f.y[1] += f.gap;
    f.box(1, QString(), {"CoAdd1", "CoAdd2", "CoAdd3", "CoAdd4", "CoPCode"}, "Heading19");
    f.y[1] -= f.gap;
    f.pair(1, "Tel. No.", "CoPhone", 14, "CoPhoneCaption");
    f.y[1] += f.gap;
    f.box(1, "21. Customer Source", {"Source"});
    // An empty value list prints the caption alone; the gap is then taken back so that the memo
    // follows directly.
    f.box(1, "22. Special Remarks", {});
    f.y[1] -= f.gap;
    // The remarks end the column: a longer note stretches the band, never over another box.
    f.memo(1, "Remarks", 4);

    // Both blocks use the same element names apart from the number, so the filling code can build
    // them from the driver number. A block takes seven rows and two gaps, 7 * 3.3 + 1 = 24.1.
    for (int d : {2, 3}) {
        const QString D = QStringLiteral("Driver%1").arg(d);
        f.label(2, D + "Heading", d == 2 ? "20. Second Driver Signature" : "36. Third Driver Signature", 0, -1, true);
        f.advance(2);
        f.label(2, D + "Name", QString(), 2);
        f.advance(2);
        f.pair(2, "D.L. No.", D + "Licence", 18, D + "LicenceCaption");
        f.pair(2, "Expiry Date", D + "Expiry", 18, D + "ExpiryCaption");
        f.pair(2, "Date of Birth", D + "DOB", 18, D + "DOBCaption");
        f.pair(2, "Issued By", D + "IssuedBy", 18, D + "IssuedByCaption");
        f.label(2, D + "SignatureLine", "X ____________________________");
        f.advance(2);
        f.y[2] += f.gap * 2;
    }
    f.box(2, "Insurance proposal to be answered by all drivers", {});
    f.y[2] -= f.gap;
    for (int i = 1; i <= 4; ++i) {
        // Matched to the questions by position: Condition1 goes with Defects and Condition4 with
        // Convictions. The questions are created empty and need their text through Set.
        const char* answers[] = {"Defects", "Accidents", "Refused", "Convictions"};
        report::Label* question = f.label(2, QStringLiteral("Condition%1").arg(i), QString(), 0, c - 10);
        question->setWordWrap(true);
        // A question may wrap onto a second line, so it gets 1.6 rows while its answer stays on
        // the first; the advance below must use the same 1.6 or the next question overlaps.
        question->setHeight(f.rowHeight * 1.6 - 0.2);
        f.label(2, answers[i - 1], QString(), c - 9, 9);
        f.advance(2, 1.6);
    }
    f.pair(2, "Details", "AccidentDetails", 12);
    f.label(2, QString(), "IF YES SHOW DETAILS :", 0, -1, true);
    f.advance(2);
    const char* who[] = {"Renter", "Additional Driver1", "Additional Driver 2"};
    // Each driver gets a third of the column, halved into code and year: with c = 60 the codes
    // start at 0, 20 and 40 and the years at 10, 30 and 50.
    for (int d = 1; d <= 3; ++d)
        f.label(2, QStringLiteral("Driver%1Column").arg(d), who[d - 1], (d - 1) * c / 3, c / 3);
    f.advance(2);
    for (int d = 1; d <= 3; ++d) {
        f.label(2, QStringLiteral("Driver%1CodeHead").arg(d), "Code", (d - 1) * c / 3, c / 6);
        f.label(2, QStringLiteral("Driver%1YearHead").arg(d), "Year", (d - 1) * c / 3 + c / 6, c / 6);
    }
    f.advance(2);
    // A grid of four rows for three drivers. In the names the driver comes before the letter and
    // the row after it, so Driver2C3 is the code of the second driver in the third row.
    for (int row = 1; row <= 4; ++row) {
        for (int d = 1; d <= 3; ++d) {
            f.label(2, QStringLiteral("Driver%1C%2").arg(d).arg(row), QString(), (d - 1) * c / 3, c / 6);
            f.label(2, QStringLiteral("Driver%1Y%2").arg(d).arg(row), QString(), (d - 1) * c / 3 + c / 6, c / 6);
        }
        f.advance(2);
    }
    f.finish();

    Band* bottom = topSpace->addChild(QStringLiteral("BottomHalf"), 90);
    Flow b(bottom, {{0, c}, {c + 2, c}, {2 * c + 4, c}}, AgreementRow);
    b.gap = AgreementGap;
    b.pair(0, "Insurance cover from :", "CoverFrom", 28);
    b.pair(0, "to :", "CoverTo", 28);
    // pair leaves no gap behind it, so the space before the next numbered box is added by hand.
    b.y[0] += b.gap;
    b.box(0, "27. Non-waivable excesses", {});
    b.y[0] -= b.gap;
    b.label(0, QString(), "Renter's Liability per occurrence");
    b.advance(0);
    b.pair(0, "Damage", "Excess1", 28);
    b.pair(0, "Theft/write off", "Excess2", 28);
    b.pair(0, "Van overhead damage", "OverHeight", 28, "OverHeightCaption");
    b.label(0, QString(), "Accepts ______________  See clause 4.1(e) overleaf");
    // The extra 0.4 of a row sets the line for the renter's acceptance apart from box 29.
    b.advance(0, 1.4);
    // Number and heading share one row, the heading starting at 6; they are separate labels so
    // that the heading text can be set without touching the number.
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
    // Two wrapped rows, matched by the advance of 2 that follows.
    coi8->setWordWrap(true);
    coi8->setHeight(b.rowHeight * 2 - 0.2);
    b.advance(0, 2);
    b.label(0, "COISignature", "Signature of Renter. Accepts ______________");
    b.advance(0);

    b.boxes(1, {{"30. Vehicle Reg. No.", "RegNo"}, {"31. Unit no.", "UnitNo"}});
    b.box(1, "32. Grp", {"GroupNo"});
    b.box(1, "33. Make and Model", {"MakeModel"});
    b.box(1, "34. Charged", {"Charged"});
    b.pair(1, "35. Spare/tools/radio", "IsSpare", 30);
    b.pair(1, "37. Immobiliser", "IsImmobiliser", 30);
    b.pair(1, "38. Fuel", "FuelType", 30);
    b.y[1] += b.gap;
    b.box(1, "39. Damage Out", {"DamageOut1", "DamageOut2"});
    b.box(1, "41. Date and Time Due Back and Insurance Expires", {"DateDueBack"});
    b.y[1] -= b.gap;
    b.label(1, "ActualDateBack", "Actual date and time back______________________");
    b.advance(1);
    b.y[1] += b.gap;
    b.pair(1, "44. Miles Out", "MilesOut", 30, "MilesOutCaption");
    b.pair(1, "45. Time Out", "TimeOut", 30);
    b.pair(1, "Date Out", "DateOut", 30);

    // Box 47: its lists take as many rows as they hold lines (see StackBox47).
    b.label(2, QString(), "Box 47.", 0, -1, true);
    b.advance(2);
    b.pair(2, "Daily rate", "VclHire", 25);
    b.pair(2, QString(), "AddHours", 25, "AddHoursCaption");
    // Remembers where the lists begin, three rows down at 9.9, because StackBox47 lays out
    // everything below this point again before each print.
    box47Top_ = b.y[2];
    const double third = c / 3;
    const double x = b.x[2];
    auto list = [&](const char* name, double left, double width) {
        report::Memo* m = bottom->addMemo(QString::fromLatin1(name), QRectF(x + left, box47Top_, width, AgreementRow));
        // Without wrapping one line of text takes exactly one row, which is what StackBox47
        // assumes when it counts lines; a wrapped line would run out of its space.
        m->setWordWrap(false);
        return m;
    };
    // The three lists stand side by side, so line n of each belongs to the same extra. With c = 60
    // they cover 0 to 30, 30 to 46 and 47 to 60.
    list("ExtraDesc", 0, third * 1.5);
    list("ExtraRate", third * 1.5, third * 0.8)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    list("ExtraMulti", third * 2.3 + 1, third * 0.7 - 1);
    // These deposit lists start at the same height as the extras for now; StackBox47 moves them
    // below.
    list("ExtendDate", 0, third);
    list("ExtendTime", third, third * 0.8);
    list("ExtendAmount", third * 1.8, third * 1.2)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Hidden, so it takes no room on the paper, yet its text can be set and read by name like any
    // other memo. StackBox47 moves it along with the deposits, so it has to exist.
    report::Memo* payType = bottom->addMemo(QStringLiteral("ExtendPayType"), QRectF(x, box47Top_, 1, 1));
    payType->setVisible(false);
    const double lead = 25;
    // The top of 0 here and in the next three labels is only provisional, as StackBox47 works out
    // their real place from the length of the lists.
    bottom->addLabel(QStringLiteral("TotalDepositCaption"), QRectF(x, 0, lead, AgreementRow - 0.2), "Total deposited");
    bottom->addLabel(QStringLiteral("TotalDeposited"), QRectF(x + lead, 0, c - lead, AgreementRow - 0.2));
    bottom->addLabel(QStringLiteral("CashSummary"), QRectF(x, 0, c, AgreementRow - 0.2));
    bottom->addLabel(QStringLiteral("ExcessMiles"), QRectF(x, 0, c, AgreementRow - 0.2));
    // Leaves the third column out of the measurement, so that finish takes the height from the two
    // fixed columns. The result, 69.5 + 1 = 70.5, becomes the least height of the band.
    b.y[2] = 0;
    b.finish();
    designedBottom_ = bottom->height();
    // The lists are filled after construction, so the stacking is repeated just before the band
    // prints, when their final length is known.
    bottom->setBeforePrint([this](bool&) { StackBox47(); });
    // Gives the empty form a valid arrangement straight away. It must come after all memos and
    // labels of box 47 are created, because StackBox47 uses them without testing for null.
    StackBox47();

    Band* footer = topSpace->addChild(QStringLiteral("AgreementFooter"), 40);
    // Two halves with 4 between them: for a body width of 196 they run from 0 to 96 and from 100
    // to 196.
    Flow ft(footer, {{0, w / 2 - 2}, {w / 2 + 2, w / 2 - 2}}, AgreementRow);
    for (const char* note : {"All prices shown exclude VAT and include IPT where applicable.",
                             "Prices may alter if the time and date of return varies.",
                             "All prices are shown in local currency.", "We ALWAYS prosecute fraudulent claimants"}) {
        ft.label(0, QString(), note);
        ft.advance(0);
    }
    // The site's agreement text ends its column: a long text stretches the band downwards.
    ft.memo(0, "RAText", 3);
    ft.label(1, QString(), "46. Statement of Liability", 0, -1, true);
    ft.advance(1);
    // A standard wording that prints unless Set replaces it under the same name; the CDW statement
    // below works the same way.
    ft.memo(1, "SLText", 3)->setText(
        "I have read and agree to the terms and conditions overleaf and accept liability for the vehicle, its "
        "charges and any damage during the rental as set out in them.");
    ft.memo(1, "CDWStatement", 2)->setText(
        "I decline CDW/TPW as my credit card covers the damage and theft excesses.   X  Accepts");
    ft.memo(1, "Exchange", 2);
    const char* small[] = {"RentalType", "PrintDate", "BookDate", "AgreeDate"};
    // Four labels in steps of 23 share one row of the right column. They are added straight to the
    // band, which is why a single advance follows the loop.
    for (int i = 0; i < 4; ++i)
        footer->addLabel(QString::fromLatin1(small[i]), QRectF(ft.x[1] + i * 23, ft.y[1], 22, AgreementRow - 0.2));
    ft.advance(1);
    ft.finish();

    Band* signature = topSpace->addChild(QStringLiteral("SignatureBand"), 13);
    // Positions in this band are fixed: the last row starts at 9.5 and ends at 12.6, just inside
    // the height of 13.
    const double row = AgreementRow - 0.2;
    signature->addLabel(QString(), QRectF(0, 2, 60, row), "X ____________________  Renter's Signature");
    signature->addLabel(QString(), QRectF(62, 2, 30, row), "Date __________");
    signature->addLabel(QString(), QRectF(94, 2, 60, row), "X ____________________  Owner's Signature");
    signature->addLabel(QString(), QRectF(0, 5.5, w, row),
                        "FOR HIMSELF/HERSELF AND (WHERE APPLICABLE) AS A DULY AUTHORISED REPRESENTATIVE OF RENTER");
    signature->addLabel(QStringLiteral("VersionNo"), QRectF(0, 9.5, 50, row));
    signature->addLabel(QStringLiteral("ProgramName"), QRectF(52, 9.5, 50, row));
    signature->addLabel(QStringLiteral("ComputerName"), QRectF(104, 9.5, 50, row));
}

void TQRAgreement::StackBox47()
{
    // Each list takes a row per line it holds (one at least), the lines below it follow.
    auto rowsOf = [this](std::initializer_list<const char*> names) {
        // The longest of the lists counts for all of them, so lists standing side by side get the
        // same height. An empty group still takes one row, which keeps the lines below at a steady
        // distance.
        qsizetype n = 1;
        for (const char* name : names)
            if (report::Memo* m = Memo(QString::fromLatin1(name)))
                n = std::max(n, m->lines().size());
        return double(n) * AgreementRow;
    };
    // Walks down the column from the remembered start. With three extras and two deposit lines the
    // extras begin at 9.9, the deposits at 19.8, the total at 26.9, the cash summary at 30.2 and
    // the excess miles at 33.5.
    double y = box47Top_;
    const double extras = rowsOf({"ExtraDesc", "ExtraRate", "ExtraMulti"});
    for (const char* name : {"ExtraDesc", "ExtraRate", "ExtraMulti"}) {
        Memo(QString::fromLatin1(name))->setTop(y);
        Memo(QString::fromLatin1(name))->setHeight(extras);
    }
    y += extras;
    const double deposits = rowsOf({"ExtendDate", "ExtendTime", "ExtendAmount"});
    for (const char* name : {"ExtendDate", "ExtendTime", "ExtendAmount"}) {
        Memo(QString::fromLatin1(name))->setTop(y);
        Memo(QString::fromLatin1(name))->setHeight(deposits);
    }
    Memo(QStringLiteral("ExtendPayType"))->setTop(y);
    y += deposits + AgreementGap;
    for (const char* name : {"TotalDepositCaption", "TotalDeposited"})
        Label(QString::fromLatin1(name))->setTop(y);
    y += AgreementRow;
    Label(QStringLiteral("CashSummary"))->setTop(y);
    y += AgreementRow;
    Label(QStringLiteral("ExcessMiles"))->setTop(y);
    y += AgreementRow;
    Band* bottom = report_->band(QStringLiteral("BottomHalf"));
    // Never goes below the height of the fixed columns. Five list rows need only 37.8, so the band
    // stays at 70.5; from 15 rows together on it grows, as 15 rows need 70.8. Starting from the
    // stored height also lets the band shrink again for a shorter agreement.
    bottom->setHeight(std::max(designedBottom_, y + 1));
}

// ---- the invoice --------------------------------------------------------------------------

TQRInvoice::TQRInvoice()
{
    // Uses the same scheme as the agreement, one record and an empty detail band with a chain of
    // children, but with 8 point text on rows of 3.8. The lower half is placed by Flow only down
    // to the payment details; from there on the positions are worked out by hand.
    report::Report& r = *report_;
    r.setMargins(QMarginsF(5, 20, 9, 15));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    r.setFont(font);
    const double w = r.bodyWidth();
    r.setNeedData([this] {
        // Hands out one record per run, as in the agreement; Prepare clears the flag beforehand.
        const bool more = !recordGiven_;
        recordGiven_ = true;
        return more;
    });
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("InvoiceDetail"), 0);
    Band* head = detail->addChild(QStringLiteral("CompanyHead"), 40);
    // Sets the height of the band itself through finish, so the 40 given on creation does not
    // last.
    companyHead(head, w);
    head->addLabel(QStringLiteral("CreditRA"), QRectF(0, 27, 105, 3.8));

    const double c = (w - 4) / 3;
    Band* top = detail->addChild(QStringLiteral("TopHalf"), 60);
    Flow f(top, {{0, c}, {c + 2, c}, {2 * c + 4, c}}, 3.8);
    f.box(0, "Customer's name and address", {"RenterName", "LicAdd1", "LicAdd2", "LicAdd3", "LicAdd4", "LicPCode"});
    f.box(0, "Renter's Account No", {"RenterAccount"});
    // This heading, like the agreement number, document type and date headings below, is created
    // empty under a name, so its wording must come through Set.
    f.box(1, QString(), {"DriverName", "CoAdd1", "CoAdd2", "CoAdd3", "CoAdd4", "CoPCode"}, "DriverCaption");
    f.box(1, QString(), {"AgreementNo"}, "AgNoCaption");
    f.box(2, QString(), {"DocumentType"}, "DocType");
    f.box(2, QString(), {"InvoiceDate"}, "InvoiceDateCaption");
    f.pair(2, "Make and Model", "MakeModel", 24, "MMCaption");
    // One label heads two values: the charged group at offset 2 and the actual one at offset 24 on
    // the next row.
    f.label(2, "ChargeCaption", "Group Charged        Actual");
    f.advance(2);
    // The actual group prints its description with the vehicle type: the rest of the column.
    f.label(2, "Charged", QString(), 2, 20);
    f.label(2, "GroupNo", QString(), 24);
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
    // Continues the damage text on a second row, at offset 24 to line up with the value above.
    // label does not move the column, so the advance is separate.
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
    // Taken after finish, so it is the lower edge of the three columns, 27.4 + 1 = 28.4.
    // Everything below hangs on this value and shifts with it when a row is added above.
    const double y = bottom->height();
    bottom->addLabel(QStringLiteral("InvoiceFromCaption"), QRectF(0, y, 45, 3.8), "Rental on this invoice from");
    bottom->addLabel(QStringLiteral("InvoiceFrom"), QRectF(45, y, 22, 3.8));
    bottom->addLabel(QStringLiteral("InvoiceToCaption"), QRectF(68, y, 6, 3.8), "to");
    bottom->addLabel(QStringLiteral("InvoiceTo"), QRectF(75, y, 22, 3.8));
    bottom->addLabel(QStringLiteral("Delivered"), QRectF(100, y, 60, 3.8), "This vehicle was delivered");
    // The item table starts at 34.4. Its memos begin 4 lower and are 30 high, ending at 68.4, and
    // the totals follow at 70.4.
    const double ly = y + 6;
    const char* heads[] = {"Item", "Amount", "VAT", "Total"};
    const double xs[] = {0, 60, 85, 110};
    const double ws[] = {58, 24, 24, 24};
    const char* memos[] = {"QItem", "QAmount", "QVAT", "QTotal"};
    // The four arrays are read with the same index, one pass per table column. Each column is a
    // memo of its own, so the texts must hold their lines in step for an item and its amounts to
    // stand on one row.
    for (int i = 0; i < 4; ++i) {
        report::Label* h = bottom->addLabel(QString::fromLatin1(heads[i]) + "Head", QRectF(xs[i], ly, ws[i], 3.8),
                                            QString::fromLatin1(heads[i]));
        report::Memo* m = bottom->addMemo(QString::fromLatin1(memos[i]), QRectF(xs[i], ly + 4, ws[i], 30));
        // The item text stays on the left; the three money columns are aligned right, head and
        // amounts alike.
        if (i > 0) {
            h->setAlignment(Qt::AlignRight | Qt::AlignTop);
            m->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
    }
    // The table ends at 134, so the addressee and the invoice text use the space from 138 to the
    // right edge.
    bottom->addLabel(QStringLiteral("FTAO"), QRectF(138, ly, w - 138, 3.8));
    bottom->addMemo(QStringLiteral("InvoiceText"), QRectF(138, ly + 4, w - 138, 30));
    const double ty = ly + 36;
    // The totals repeat the left edges and widths of the table columns; a change to xs or ws has
    // to be made here as well.
    bottom->addLabel(QStringLiteral("TotalCaption"), QRectF(0, ty, 58, 3.8));
    bottom->addLabel(QStringLiteral("TotalAmount"), QRectF(60, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bottom->addLabel(QStringLiteral("TotalVAT"), QRectF(85, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bottom->addLabel(QStringLiteral("TotalInvoice"), QRectF(110, ty, 24, 3.8))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const char* settle[][2] = {{"AlreadyPaidCaption", "AlreadyPaid"}, {"PaidAtCloseCaption", "PaidAtClose"},
                               {"StillOwingCaption", "StillOwing"}};
    // Three settlement lines in steps of 4, starting 5 below the totals, with the amounts under
    // the Total column. The last ends at ty + 16.8, clear of the cash summary at ty + 18.
    for (int i = 0; i < 3; ++i) {
        bottom->addLabel(QString::fromLatin1(settle[i][0]), QRectF(60, ty + 5 + i * 4, 48, 3.8));
        bottom->addLabel(QString::fromLatin1(settle[i][1]), QRectF(110, ty + 5 + i * 4, 24, 3.8))
            ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    bottom->addLabel(QStringLiteral("CashSummary"), QRectF(0, ty + 18, 100, 3.8));
    bottom->addMemo(QStringLiteral("SpecialRemarks"), QRectF(0, ty + 22, w, 8));
    // Replaces the height set by finish, which covered only the upper columns. The remarks end at
    // ty + 30, so 1 is left below them.
    bottom->setHeight(ty + 31);

    // The footer is placed by fixed positions throughout. RefundText and ReturnStatement have
    // names so that either can be reworded or hidden, while the signature lines are fixed.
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
    // Eight equal shares of the body width, each less 1 as a gap: for a width of 196 a label
    // starts every 24.5 and is 23.5 wide. A ninth name needs the count and the divisor changed
    // together.
    for (int i = 0; i < 8; ++i)
        footer->addLabel(QString::fromLatin1(small[i]), QRectF(i * w / 8, 24, w / 8 - 1, 3.4));
}

} // namespace documents
