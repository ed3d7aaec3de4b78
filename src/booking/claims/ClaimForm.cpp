/*
 * Builds the paper claim form once as a tree of report bands, then fills it in for one accident or
 * theft claim. build runs from the constructor and gives each changeable item a name;
 * SetupClaimForm later looks items up by those names, so a name changed in one place must change
 * in the other. The Print and Set helpers choose between printing a value and leaving space for
 * handwriting. SetupClaimForm must run before Prepare, which makes the pages from whatever the
 * labels then hold. Captions, positions and section switches stay in the report between runs, so
 * each set-up writes them for both claim types.
 */
#include "booking/claims/ClaimForm.h"

#include "booking/claims/ClaimRules.h"
#include "main/genfunc/DateFunctions.h"
#include "report/Report.h"

namespace {

using report::Band;
using report::Label;
using report::Shape;

// Usable width of the form: the full-width items, the rule in the page header and the value column
// of each row are measured from it.
constexpr double kWidth = 190.0;
// Height of one text row. Values are made 0.8 shorter, so that the line drawn under a blank value
// stands clear of the next row.
constexpr double kRow = 5.5;
// Background for blank values whose caller asks for shading.
const QColor kShade(200, 200, 200);

// Lays out one section of the form row by row.
struct Section {
    // Not owned: the band belongs to the report, so a Section can be copied or dropped once its
    // rows are added.
    Band* band;
    // Top of the next item. Items added straight to the band do not move it, so such code must
    // advance it by hand or the next row prints over them.
    double y = 0;

    // Moves y on by the height and a gap of 1, so 7 by default. A heading that wraps to a second
    // line needs a larger height passed in, as the Driver section does with 10.
    void heading(const QString& text, double height = 6)
    {
        Label* l = band->addLabel(QString(), QRectF(0, y, kWidth, height), text);
        QFont f;
        f.setPointSizeF(10);
        f.setBold(true);
        l->setFont(f);
        l->setWordWrap(true);
        y += height + 1;
    }
    // The height is not worked out from the text: text that wraps needs it passed in, or the next
    // row starts too high.
    void line(const QString& text, double height = kRow)
    {
        Label* l = band->addLabel(QString(), QRectF(0, y, kWidth, height), text);
        l->setWordWrap(true);
        y += height;
    }
    // A caption and the value beside it.
    Label* row(const QString& caption, const QString& name, double captionWidth = 75)
    {
        // With the default caption width of 75 the value starts at 77 and is 190 - 75 - 2 = 113
        // wide. The caption label has no name because nothing changes it later.
        band->addLabel(QString(), QRectF(0, y, captionWidth, kRow), caption)->setWordWrap(true);
        Label* v = band->addLabel(name, QRectF(captionWidth + 2, y, kWidth - captionWidth - 2, kRow - 0.8));
        y += kRow;
        return v;
    }
    // A Yes/No question: the answer, or the two boxes to tick.
    Label* yesNo(const QString& caption, const QString& name, double captionWidth = 120)
    {
        Label* v = row(caption, name, captionWidth);
        const double x = captionWidth + 2;
        // Read back from the label because row has already moved y to the next row.
        const double top = v->geometry().top() + 0.8;
        // The suffixes _1 and _2 are how SetupClaimForm finds the boxes of a question. With the
        // default width of 120 the answer starts at 122 and the boxes stand at 129 and 146, each
        // beside one word of the unanswered caption that SetYesNo writes.
        band->addShape(name + "_1", QRectF(x + 7, top, 3, 3), Shape::Rectangle);
        band->addShape(name + "_2", QRectF(x + 24, top, 3, 3), Shape::Rectangle);
        return v;
    }
    // Call last: it replaces the provisional band height of 10 with the space the rows really
    // used, plus a margin. Rows added afterwards would lie outside the band.
    void finish(double extra = 2) { band->setHeight(y + extra); }
};

// These four read a claim field by name. A missing or null field gives an empty string, false, 0
// or an invalid date, and apart from false, the Print helpers treat those as blank.
QString str(const QVariantHash& h, const char* name) { return h.value(QLatin1String(name)).toString().trimmed(); }
bool flag(const QVariantHash& h, const char* name) { return h.value(QLatin1String(name)).toBool(); }
qint64 num(const QVariantHash& h, const char* name) { return h.value(QLatin1String(name)).toLongLong(); }
QDate day(const QVariantHash& h, const char* name) { return h.value(QLatin1String(name)).toDate(); }

} // namespace

// The report is created in the initialiser because build dereferences it at once.
TQRAccForm::TQRAccForm() : report_(std::make_unique<report::Report>()) { build(); }

// Defined here, where report::Report is a complete type, which unique_ptr needs in order to delete
// it.
TQRAccForm::~TQRAccForm() = default;

// The Print and Set helpers accept a null label, but SetupClaimForm also dereferences some results
// directly; the names used that way must exist in build.
Label* TQRAccForm::label(const QString& name) const { return report_->find<Label>(name); }

void TQRAccForm::build()
{
    report::Report& r = *report_;
    QFont font;
    font.setPointSizeF(8);
    r.setFont(font);
    // Exactly one record per print run.
    r.setNeedData([this] {
        // The first request answers true and prints the detail band with its children; the second
        // answers false and ends the run.
        if (recordGiven_)
            return false;
        recordGiven_ = true;
        return true;
    });
    // Without this reset the flag would still be set from the last run, and a second print would
    // get no record.
    r.setBeforePrint([this] { recordGiven_ = false; });

    // Page header: the body the site reports to, the title and the page number.
    {
        Band* b = r.addBand(report::BandKind::PageHeader, "Title", 24);
        QFont big;
        big.setPointSizeF(12);
        big.setBold(true);
        // Created without text: the body's name and address come from the site's details in
        // SetupClaimForm.
        b->addLabel("BodyName", QRectF(0, 0, 130, 7))->setFont(big);
        Label* a = b->addLabel("BodyAddress", QRectF(0, 7, 130, 10));
        a->setWordWrap(true);
        Label* t = b->addLabel("ReportTitle", QRectF(130, 0, 60, 7));
        t->setFont(big);
        t->setAlignment(Qt::AlignRight | Qt::AlignTop);
        b->addSystemData("PageNumber", QRectF(150, 8, 40, 5), report::SystemData::PageNumber, "Page ")
            ->setAlignment(Qt::AlignRight | Qt::AlignTop);
        b->addShape(QString(), QRectF(0, 22, kWidth, 0), Shape::HorizontalLine);
    }
    // The important note, on the first page only.
    {
        Section s{r.addBand(report::BandKind::Title, "ImportantNote", 10)};
        s.heading("IMPORTANT NOTE");
        s.line("Please complete every question. Failure to complete all areas may result in a delay in dealing with "
               "this claim. Please use CAPITAL LETTERS",
               9);
        s.line("For office use");
        s.finish();
    }
    Band* detail = r.addBand(report::BandKind::Detail, "Insured", 10);
    {
        Section s{detail};
        s.heading("Policyholder");
        s.row("Policyholder", "SiteName");
        Label* addr = s.row("", "SiteAddress");
        addr->setWordWrap(true);
        // The address is set as two lines, the address itself and then phone and fax, so the label
        // may grow; the extra 4 added to y below keeps the next row clear of the second line.
        addr->setStretch(true);
        s.y += 4;
        s.row("Accident date", "InsuredDate");
        s.row("Are you registered with H.M. Customs & Excise as a taxable person for VAT? ", "VATAnswer", 120);
        s.line("If yes, what percentage can you recover_____");
        s.finish();
    }
    // Each section is a child band of the detail. Its name is what SetupClaimForm uses to switch
    // it on or off, and the height of 10 only holds until finish is called.
    auto section = [&](const char* name) { return Section{detail->addChild(name, 10)}; };
    {
        Section s = section("Vehicle");
        s.heading("Vehicle");
        s.row("Registration", "REG_NO");
        s.row("Make/model", "MakeModel");
        s.row("Doors", "DOORS");
        s.row("Date on fleet", "OnFleet");
        s.row("Colour", "Colour");
        s.row("Year of manufacture", "YearMade");
        s.row("Current value", "CURRVALUE");
        s.yesNo("Is the vehicle leased? If yes provide details below*", "Leased");
        s.yesNo("Is there any outstanding H.P./Financial Interest? If yes provide details below*", "OSHP");
        s.yesNo("Is the vehicle still in use?", "VCLINUSE");
        s.yesNo("Was the vehicle towed to a garage?", "TOWED");
        s.row("Where can the vehicle be seen?", "SEEN1");
        s.row("", "SEEN2");
        s.row("*Lease/H.P./Finance Co. details", "FINANCE1");
        s.row("", "FINANCE2");
        s.line("If repairs will not be economic we may wish to move the vehicle to safe and free storage. We should "
               "appreciate your permission to do this. If you decline you could become liable for any additional "
               "charges which are then incurred.",
               10);
        s.yesNo("May we move the salvage?", "SALVAGE");
        s.finish();
    }
    {
        Section s = section("Use");
        s.heading("Use");
        s.row("State reason for journey (private is not sufficient)", "JOURNEY", 90);
        s.row("Travelling from", "TRAVELFROM");
        s.row("to", "TRAVELTO");
        s.yesNo("Was the vehicle being used for business?", "BUSINESS");
        s.row("If yes, give details of goods/samples carried and weight of load", "SAMPLES", 100);
        s.yesNo("If a person other than the Insured was driving, was it with your permission?", "CONSENT");
        s.finish();
    }
    {
        Section s = section("Driver");
        s.heading("Driver/or last person in charge of vehicle (even if vehicle was parked and left unattended) THIS "
                  "SECTION MUST BE ANSWERED",
                  10);
        Label* name = s.row("Name", "DRIVERDET");
        // The driver details can run to more than one line, so this row gets the same stretch and
        // extra space as the address.
        name->setWordWrap(true);
        name->setStretch(true);
        s.y += 4;
        s.row("Date of Birth", "DOB");
        s.row("Age", "AGE");
        s.row("Driving licence (full/provisional)", "DRIVER1");
        s.row("Date test passed", "D_PASSTEST");
        s.yesNo("Is Driver main user?", "MainUser");
        s.line("Has driver");
        s.yesNo("(a) Ever been convicted or is prosecution pending?", "QUESTION1");
        s.yesNo("(b) Been involved in any accident or made any claim in the last 3 years?", "QUESTION2");
        // The long caption needs 150, which leaves the answer 38 wide from 152; the boxes then
        // fall at 159 and 176, still inside the form.
        s.yesNo("(c) Ever been refused insurance, had a policy cancelled, renewal declined or special terms imposed?",
                "QUESTION3", 150);
        s.yesNo("(d) Any mental or physical infirmity?", "QUESTION4");
        s.row("Disabilities", "MEDICAL");
        s.row("Details of convictions", "CONVICT")->setWordWrap(true);
        s.row("Accident/theft details", "ACCIDENTS")->setWordWrap(true);
        s.finish();
    }
    {
        Section s = section("ThirdPartyVehicle");
        s.heading("Third Party Vehicle");
        // Each base name gets the suffixes 1, 2 and 3 for name and address, postcode and
        // telephone, giving TPVCL11 to TPVCL13 for the driver.
        const char* groups[][2] = {{"Name and address of driver", "TPVCL1"},
                                   {"Name and address of owner", "TPVCL2"},
                                   {"Name and address of Insurers and Policy Number", "TPVCL4"}};
        for (int g = 0; g < 3; ++g) {
            const QString base = groups[g][1];
            s.row(groups[g][0], base + "1");
            s.row("Postcode", base + "2");
            s.row("Tel. No.", base + "3");
            // The registration and damage lines, TPVCL31 and TPVCL32, belong after the owner and
            // before the insurers, which is why the base names skip from TPVCL2 to TPVCL4.
            if (g == 1) {
                s.row("Registration Number and details of damage", "TPVCL31");
                s.row("", "TPVCL32");
            }
        }
        s.finish();
    }
    {
        Section s = section("ThirdPartyProperty");
        s.heading("Third Party Property");
        s.row("Name and address of owner", "TPPROP11");
        s.row("Postcode", "TPPROP12");
        s.row("Tel. No.", "TPPROP13");
        s.row("Details of damage", "TPPROP21");
        s.row("", "TPPROP22");
        s.finish();
    }
    {
        Section s = section("Injuries");
        s.heading("Injuries");
        // Left edges and widths of the six columns, with a gap of 2 between neighbours; the last
        // ends at 168 + 22 = 190. Both arrays and the headings share one index and must change
        // together.
        const double xs[] = {0, 60, 88, 113, 128, 168};
        const double ws[] = {58, 26, 23, 13, 38, 22};
        const char* heads[] = {"Names and addresses", "Third party or passenger?", "Were seat belts being worn?",
                               "Age(s)",              "Nature of injury",          "Was hospital treatment given?"};
        for (int c = 0; c < 6; ++c)
            s.band->addLabel(QString(), QRectF(xs[c], s.y, ws[c], 8), heads[c])->setWordWrap(true);
        s.y += 9;
        // One row per injured person. The claim's fields 2 and 7 have no label of their own,
        // because SetupClaimForm joins them to 1 and 6.
        for (int p = 1; p <= 3; ++p) {
            const QString n = QString("INJURY%1").arg(p);
            s.band->addLabel(n + "1", QRectF(xs[0], s.y, ws[0], kRow - 0.8))->setWordWrap(true);
            s.band->addLabel(n + "3", QRectF(xs[1], s.y, ws[1], kRow - 0.8));
            // Pairs a column with a field suffix: seat belt answers (4) go in column 2 and
            // hospital treatment (8) in column 5. They are laid out by hand because yesNo takes a
            // whole row.
            for (const auto& [col, item] : {std::pair{2, "4"}, std::pair{5, "8"}}) {
                s.band->addLabel(n + item, QRectF(xs[col], s.y, ws[col], kRow - 0.8));
                s.band->addShape(n + item + "_1", QRectF(xs[col] + 7, s.y + 0.8, 3, 3), Shape::Rectangle);
                // The usual offset of 24 would pass the edge of a narrow column: in column 2, 88 +
                // 24 = 112 is beyond 88 + 23 = 111. The box then moves to offset 17, so to 105
                // there and to 185 in column 5.
                s.band->addShape(n + item + "_2", QRectF(xs[col] + 24 > xs[col] + ws[col] ? xs[col] + 17 : xs[col] + 24,
                                                         s.y + 0.8, 3, 3),
                                 Shape::Rectangle);
            }
            s.band->addLabel(n + "5", QRectF(xs[3], s.y, ws[3], kRow - 0.8));
            s.band->addLabel(n + "6", QRectF(xs[4], s.y, ws[4], kRow - 0.8));
            s.y += kRow + 1;
        }
        s.finish();
    }
    {
        Section s = section("Witnesses");
        s.heading("Witnesses names and addresses");
        s.line("A. All indepenent witnesses");
        // Witnesses 1 to 3 and passengers 4 to 6 share one numbering, so SetupClaimForm fills all
        // six in a single loop.
        for (int w = 1; w <= 3; ++w)
            s.row(QString(), QString("WITNESS%1").arg(w), 5);
        s.line("B. All passengers in insured vehicle");
        for (int w = 4; w <= 6; ++w)
            s.row(QString(), QString("WITNESS%1").arg(w), 5);
        s.finish();
    }
    {
        Section s = section("Damage");
        s.heading("SKETCH PLAN - please show road names and relevant markings");
        s.band->addShape(QString(), QRectF(0, s.y, kWidth, 45), Shape::Rectangle);
        s.y += 47;
        s.line("Indicate area damaged by marking with X");
        s.band->addLabel(QString(), QRectF(0, s.y, 90, kRow), "Your vehicle");
        s.band->addLabel(QString(), QRectF(100, s.y, 90, kRow), "Third party vehicle");
        s.y += kRow;
        // Vehicle outlines seen from above: body, cabin and wheels.
        for (double x : {20.0, 120.0}) {
            // The body spans 2 to 24 below y, while the wheels span 0 to 3 and 23 to 26, so each
            // wheel overlaps the body's edge by 1. The step of 28 after the loop clears the lower
            // wheels.
            s.band->addShape(QString(), QRectF(x, s.y + 2, 50, 22), Shape::Rectangle, 0.4);
            s.band->addShape(QString(), QRectF(x + 14, s.y + 5, 22, 16), Shape::Rectangle);
            for (double wx : {x + 6, x + 38})
                for (double wy : {s.y, s.y + 23})
                    s.band->addShape(QString(), QRectF(wx, wy, 7, 3), Shape::Rectangle);
        }
        s.y += 28;
        s.band->addLabel(QString(), QRectF(0, s.y, 40, kRow), "Number of occupants");
        s.band->addLabel("OCCUPANTS1", QRectF(42, s.y, 30, kRow - 0.8));
        s.band->addLabel(QString(), QRectF(100, s.y, 40, kRow), "Number of occupants");
        s.band->addLabel("OCCUPANTS2", QRectF(142, s.y, 30, kRow - 0.8));
        s.y += kRow;
        s.finish();
    }
    {
        Section s = section("Theft");
        s.heading("Cirsumstances of theft");
        s.line("Vehicle last seen");
        s.row("Date", "THEFT1");
        s.row("Time", "THEFT2");
        s.row("Exact location", "THEFT3");
        s.line("Loss discovered");
        // The loss date and time come from the same claim fields as the accident date and time,
        // but need labels of their own because these stand in a different section.
        s.row("Date", "LossDate");
        s.row("Time", "LossTime");
        s.row("Exact location", "THEFT6");
        s.yesNo("Was the vehicle locked", "THEFT7");
        s.yesNo("Were the windows/openings closed", "THEFT8");
        s.yesNo("Was the ignition key removed", "THEFT9");
        s.yesNo("If fitted, was alarm/immobiliser activated?", "THEFT10");
        s.yesNo("Was the steering lock set and in operation?", "THEFT11");
        s.row("Details of any other anti-theft precautions", "THEFT12", 90);
        s.row("Police station to which the theft was reported", "THEFT13", 90);
        s.row("Date and time of report to police", "THEFT14", 90);
        s.row("Police/crime reference no. allocated to theft", "THEFT15", 90);
        s.yesNo("Has any person(s) been apprehended", "THEFT16");
        s.row("If yes give details", "THEFT18");
        s.yesNo("Do you or the police know or suspect who was responsible", "THEFT17");
        s.row("If yes give details", "THEFT19");
        s.row("How regularly is the vehicle parked at this location", "THEFT20", 90);
        s.row("Where were the keys at the time of the theft", "THEFT21", 90);
        s.line("What were the circumstances leading up to");
        s.row("Leaving the vehicle", "THEFT22");
        s.row("On discovery of the loss", "THEFT23");
        s.finish();
    }
    {
        Section s = section("AccidentDetails");
        s.heading("Accident details");
        s.row("Date", "AccDate");
        s.row("Time", "ACC2");
        s.row("Exact location i.e. Town/Village", "ACC3");
        s.row("Name of Road(s)", "ACC4");
        s.row("Street lighting", "ACC5");
        s.row("Width of Road", "ACC6");
        s.row("Distance of insured vehicle from nearside", "ACC7");
        s.row("Speed Limit", "ACC8");
        s.line("Speed of vehicles:");
        s.row("Insured vehicle", "ACC9");
        s.row("Third Party vehicle", "ACC10");
        s.line("What warning or signal was given by");
        s.row("Insured", "ACC11");
        s.row("Third Party", "ACC12");
        s.line("What was the condition of the");
        s.row("Road", "ACC13");
        s.row("Weather", "ACC14");
        s.line("What lights were displayed by the");
        s.row("Insured", "ACC15");
        s.row("Third Party", "ACC16");
        s.yesNo("Was the accident reported to the police?", "ACC20");
        s.yesNo("Were statements taken?", "ACC21");
        s.row("Reporting Officer's No.", "ACC17");
        s.row("Station", "ACC18");
        s.row("Station tel. No.", "ACC19");
        s.finish();
    }
    {
        // Built without a Section because SetupClaimForm repositions its items and resets its
        // height for the claim type; the figures here are only starting values.
        Band* b = detail->addChild("Circumstances", 58);
        b->addLabel("CircumHeading", QRectF(0, 0, kWidth, 6))->setWordWrap(true);
        b->addLabel("RecoveredLine", QRectF(0, 6, kWidth, kRow), "If the vehicle has been recovered state damage if any");
        report::Memo* m = b->addMemo("CIRCUM1", QRectF(0, 10, kWidth, 40));
        // The caption and answer below the memo stand at fixed positions, so the memo must keep
        // its height rather than grow into them.
        m->setStretch(false);
        b->addLabel("BlameCaption", QRectF(0, 52, 60, kRow), "Who in your opinion was to blame");
        b->addLabel("CIRCUM2", QRectF(62, 52, 128, kRow - 0.8));
    }
    {
        Section s = section("Statement");
        Label* st = s.band->addLabel("StatementText", QRectF(0, 0, kWidth, 16));
        st->setWordWrap(true);
        // The statement label was placed directly on the band, so y is set by hand to just below
        // its height of 16.
        s.y = 17;
        s.line("Insurers pass information to various anti-fruad and theft registers. The aim is to help us check "
               "information provided and also to prevent fraudulent claims",
               9);
        s.finish();
    }
    {
        Section s = section("Declaration");
        s.line("I/WE NEREBY DECLARE that the above statements are true to the best of my/our knowledge and belief, and "
               "that the vehicle is not insured under any other policy. I/We understand that you may ask for "
               "information from other insurers to check the answers I/we have provided.",
               13);
        s.y += 6;
        s.band->addLabel(QString(), QRectF(0, s.y, 45, kRow), "SIgnature of Insured driver ");
        // The rule is drawn 4.5 below the top of the row, near the foot of the caption beside it,
        // to give a line to sign on.
        s.band->addShape(QString(), QRectF(45, s.y + 4.5, 70, 0), Shape::HorizontalLine);
        s.band->addLabel(QString(), QRectF(122, s.y, 12, kRow), "Date ");
        s.band->addShape(QString(), QRectF(134, s.y + 4.5, 56, 0), Shape::HorizontalLine);
        s.y += kRow;
        s.finish();
    }
}

// Prints the text, or leaves an empty label with a line beneath it to write on when show is false
// or the text is only spaces. Trimming serves the test alone: leading spaces in a real value are
// printed.
void TQRAccForm::PrintText(Label* label, const QString& text, bool show)
{
    if (!label)
        return;
    const bool value = show && !text.trimmed().isEmpty();
    label->setCaption(value ? text : QString());
    label->setFrame(value ? 0 : report::PageItem::Bottom);
}

// Same rule as PrintText for several lines, with optional shading of the blank area. The
// background is set in both cases, so shading from an earlier claim does not remain behind a
// value.
void TQRAccForm::PrintMemo(report::Memo* memo, const QString& lines, bool shade, bool show)
{
    if (!memo)
        return;
    const bool value = show && !lines.trimmed().isEmpty();
    if (value)
        memo->setText(lines);
    else
        memo->clear();
    memo->setFrame(value ? 0 : report::PageItem::Bottom);
    memo->setBackground(!value && shade ? kShade : QColor());
}

// Zero counts as not filled in: an age or number of occupants of 0 prints as a blank line, not as
// a figure.
void TQRAccForm::PrintNumber(Label* label, qint64 number, bool shade, bool show)
{
    if (!label)
        return;
    const bool value = show && number != 0;
    label->setCaption(value ? QString::number(number) : QString());
    label->setFrame(value ? 0 : report::PageItem::Bottom);
    label->setBackground(!value && shade ? kShade : QColor());
}

// Here show comes before shade, the reverse of PrintNumber and PrintMemo. Both are bool, so
// swapped arguments compile without complaint and would change what is printed.
void TQRAccForm::PrintDate(Label* label, bool show, bool shade, const QDate& date)
{
    if (!label)
        return;
    const bool value = show && date.isValid();
    label->setCaption(value ? FormatDateDMY(date) : QString());
    label->setFrame(value ? 0 : report::PageItem::Bottom);
    label->setBackground(!value && shade ? kShade : QColor());
}

// With show on, only the answer is printed and the boxes are hidden; with show off, both words
// appear with a box each to tick, and value is ignored. Either box may be null.
void TQRAccForm::SetYesNo(Label* label, Shape* firstBox, bool value, bool show, Shape* secondBox)
{
    if (!label)
        return;
    label->setCaption(show ? (value ? QStringLiteral("Yes") : QStringLiteral(" No")) : QStringLiteral("Yes        No"));
    if (firstBox)
        firstBox->setVisible(!show);
    if (secondBox)
        secondBox->setVisible(!show);
}

// Takes show before value, unlike SetYesNo. True means passenger and false third party; with show
// off the label is left as a line to write on.
void TQRAccForm::SetPassenger(Label* label, bool show, bool value)
{
    if (!label)
        return;
    label->setCaption(show ? (value ? QStringLiteral("Passenger") : QStringLiteral("Third party")) : QString());
    label->setFrame(show ? 0 : report::PageItem::Bottom);
}

void TQRAccForm::SetupClaimForm(const TClaimFormData& d)
{
    const QVariantHash& c = d.claim;
    // Type 0 is an accident and anything else is handled as theft. A missing type reads as 0, so
    // it gives the accident form.
    const bool accident = num(c, "ACCTYPE") == 0;
    const bool full = d.fullClaims;
    report::Report& r = *report_;
    auto yesNo = [&](const QString& name, bool value, bool show) {
        SetYesNo(label(name), r.find<Shape>(name + "_1"), value, show, r.find<Shape>(name + "_2"));
    };
    // Works only where the label and the claim field have the same name; the others are passed to
    // the helpers one by one below.
    auto text = [&](const char* name, bool show) { PrintText(label(name), str(c, name), show); };

    // 1. Claim type: headings, the circumstances layout and the title.
    label("CircumHeading")
        ->setCaption((accident ? QStringLiteral("Accident Circumstances") : QStringLiteral("Theft Circumstances continued")) +
                     QStringLiteral(" - If you need more space, please use a separate piece of ") +
                     QStringLiteral("paper and attach it to this form"));
    label("RecoveredLine")->setVisible(!accident);
    Band* circ = r.band("Circumstances");
    report::Memo* memo = r.find<report::Memo>("CIRCUM1");
    // A theft form also has the recovery line at 6 to 11.5, so its memo starts at 12 and ends at
    // 62, with the blame row at 64 in a band of 70. For an accident the memo runs from 8 to 48,
    // the blame row stands at 50 and the band is 56 high.
    memo->setTop(accident ? 8 : 12);
    memo->setHeight(accident ? 40 : 50);
    label("BlameCaption")->setTop(accident ? 50 : 64);
    label("CIRCUM2")->setTop(accident ? 50 : 64);
    circ->setHeight(accident ? 56 : 70);
    label("ReportTitle")->setCaption(accident ? QStringLiteral("Accident Report Form") : QStringLiteral("Theft Report Form"));

    // 2. The site and the body it reports to.
    label("SiteName")->setCaption(d.location[1]);
    QStringList address;
    // Items 2 to 6 are joined by single spaces without being filtered, so an empty one leaves an
    // extra space in the printed address.
    for (int i = 2; i <= 6; ++i)
        address << d.location[i];
    label("SiteAddress")
        ->setCaption(address.join(QLatin1Char(' ')) + QLatin1Char('\n') + QStringLiteral("Phone : ") + d.location[7] +
                     QStringLiteral("Fax : ") + d.location[8]);
    label("BodyName")->setCaption(d.location[27]);
    label("BodyAddress")->setCaption(d.location[28]);

    // 3. Always printed.
    PrintText(label("VATAnswer"), d.location[11].trimmed().isEmpty() ? QStringLiteral(" No") : QStringLiteral("Yes"), true);
    PrintDate(label("OnFleet"), true, false, d.onFleet);
    PrintText(label("Colour"), d.colour, true);
    PrintText(label("YearMade"), d.registered.isValid() ? QString::number(d.registered.year()) : QString(), true);
    // If make and model are both empty, the remaining single space counts as blank in PrintText
    // and the label gets its line.
    PrintText(label("MakeModel"), d.make.trimmed() + QLatin1Char(' ') + d.model.trimmed(), true);
    text("DRIVER1", true);
    // Taken from the form data rather than the claim record, and so answered even without full
    // claims handling.
    yesNo("Leased", d.leased, true);
    // DOORS, CURRVALUE and the incident date below are the values that ask for shading, so a blank
    // one prints as a grey area.
    PrintNumber(label("DOORS"), num(c, "DOORS"), true, true);
    PrintNumber(label("CURRVALUE"), num(c, "CURRVALUE"), true, true);
    PrintDate(label("InsuredDate"), true, true, day(c, "ACC1"));
    PrintText(label("REG_NO"), d.regNo, true);
    PrintText(label("DRIVERDET"), str(c, "DRIVERDET"), true);
    PrintDate(label("DOB"), true, false, day(c, "DOB"));
    PrintDate(label("D_PASSTEST"), true, false, day(c, "D_PASSTEST"));
    PrintNumber(label("AGE"), num(c, "AGE"), false, true);
    // Both boxes are left open on every form, for the answer to be ticked by hand.
    yesNo("MainUser", false, false);

    // 4. With full claims handling only; otherwise blank for completion by hand.
    for (const char* b : {"OSHP", "VCLINUSE", "TOWED", "SALVAGE", "BUSINESS", "CONSENT", "QUESTION1", "QUESTION2",
                          "QUESTION3", "QUESTION4", "INJURY14", "INJURY24", "INJURY34", "INJURY18", "INJURY28",
                          "INJURY38", "THEFT7", "THEFT8", "THEFT9", "THEFT10", "THEFT11", "THEFT16", "THEFT17", "ACC20",
                          "ACC21"})
        yesNo(b, flag(c, b), full);
    for (const char* t : {"SEEN1",    "SEEN2",    "FINANCE1", "FINANCE2", "JOURNEY",  "TRAVELFROM", "TRAVELTO",
                          "SAMPLES",  "TPVCL11",  "TPVCL12",  "TPVCL13",  "TPVCL21",  "TPVCL22",    "TPVCL23",
                          "TPVCL31",  "TPVCL32",  "TPVCL41",  "TPVCL42",  "TPVCL43",  "TPPROP11",   "TPPROP12",
                          "TPPROP13", "TPPROP21", "TPPROP22", "CIRCUM2",  "THEFT2",   "THEFT3",     "THEFT6",
                          "THEFT12",  "THEFT13",  "THEFT14",  "THEFT15",  "THEFT18",  "THEFT19",    "THEFT20",
                          "THEFT21",  "THEFT22",  "THEFT23"})
        text(t, full);
    // ACC1 is left out because it is a date and is printed below, and ACC20 and ACC21 because they
    // are Yes/No questions handled above.
    for (int i = 2; i <= 19; ++i) {
        const QString n = QString("ACC%1").arg(i);
        PrintText(label(n), c.value(n).toString().trimmed(), full);
    }
    PrintText(label("LossTime"), str(c, "ACC2"), full);
    for (int p = 1; p <= 3; ++p) {
        const QString n = QString("INJURY%1").arg(p);
        // The outer trim removes the joining space when one part is empty, and two empty parts
        // give a blank line to write on.
        PrintText(label(n + "1"),
                  (c.value(n + "1").toString().trimmed() + QLatin1Char(' ') + c.value(n + "2").toString().trimmed()).trimmed(),
                  full);
        PrintText(label(n + "6"),
                  (c.value(n + "6").toString().trimmed() + QLatin1Char(' ') + c.value(n + "7").toString().trimmed()).trimmed(),
                  full);
        SetPassenger(label(n + "3"), full, c.value(n + "3").toBool());
        PrintNumber(label(n + "5"), c.value(n + "5").toLongLong(), false, full);
    }
    for (int w = 1; w <= 6; ++w) {
        const QString n = QString("WITNESS%1").arg(w);
        // Each person has two fields, so the label WITNESS3 prints WITNESS31 and WITNESS32 joined
        // by a space.
        PrintText(label(n),
                  (c.value(n + "1").toString().trimmed() + QLatin1Char(' ') + c.value(n + "2").toString().trimmed()).trimmed(),
                  full);
    }
    PrintNumber(label("OCCUPANTS1"), num(c, "OCCUPANTS1"), false, full);
    PrintNumber(label("OCCUPANTS2"), num(c, "OCCUPANTS2"), false, full);
    PrintDate(label("THEFT1"), full, false, day(c, "THEFT1"));
    // The incident date fills both the theft and the accident label; section 7 below then leaves
    // out the part that does not apply. Unlike InsuredDate, these two stay blank without full
    // handling.
    PrintDate(label("LossDate"), full, false, day(c, "ACC1"));
    PrintDate(label("AccDate"), full, false, day(c, "ACC1"));
    PrintMemo(memo, str(c, "CIRCUM1"), false, full);

    // 5. The statement.
    label("StatementText")
        ->setCaption(QStringLiteral("You are reminded that the Policy conditions require that every letter, writ, summons "
                                    "and process must be notified or forwarded to ") +
                     d.location[27] + QStringLiteral(" immediately on receipt. ") +
                     QStringLiteral("You must also tell us of any impending prosecution, inquest or ") +
                     QStringLiteral("fatal injury.") + QLatin1Char('\n') +
                     QStringLiteral("Do NOT attempt to deal with any Third Party ") +
                     QStringLiteral("claim yourself or make any offer or admission of liability."));

    // 6. Driver lines, always printed.
    PrintText(label("MEDICAL"), str(c, "MEDICAL"), true);
    // Passes the stored value untrimmed to GetFromMemo and prints what it returns, unlike MEDICAL
    // above, which is printed as it is stored.
    PrintText(label("CONVICT"), claims::GetFromMemo(c.value("CONVICT").toString()), true);
    PrintText(label("ACCIDENTS"), claims::GetFromMemo(c.value("ACCIDENTS").toString()), true);

    // 7. The sections of each claim type.
    // (The sections follow one another as a chain of child bands: a section is left out
    // by its before-print event, so that the sections after it still print.)
    auto section = [&r](const char* name, bool on) { r.band(name)->setBeforePrint([on](bool& print) { print = on; }); };
    // Bands named neither here nor in the Theft line below, such as Vehicle, Driver and
    // Declaration, print for both claim types. A new section for one type must be added to the
    // matching line.
    for (const char* b : {"Damage", "AccidentDetails", "Witnesses", "ThirdPartyVehicle", "ThirdPartyProperty", "Injuries"})
        section(b, accident);
    section("Theft", !accident);
}

report::PreparedReport TQRAccForm::Prepare()
{
    // Clears the flag before the run starts, so the same form can be prepared more than once.
    recordGiven_ = false;
    return report_->prepare();
}
