/*
 * Moves values between the agreement screen and a quotation. ReadQuoteRequest gathers a whole
 * request from the screen's boxes, the booking's state, its working totals and the working values
 * kept by TQuotes, using the small readers here for lists, ticks, labels and drivers. Those
 * working values must be filled before it is called, since the rental period and the CDW charge
 * come from them. SetTotal writes figures back through the booking's model to the TempFile record,
 * and QuotePanel builds the group on the Charges page where the results appear. SavedQuotePath
 * names a stored reply the same way for the step that writes it and the steps that look for it.
 */
#include "booking/quotation/QuoteScreen.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/pricing/PricingCore.h"
#include "booking/quotation/QuoteRules.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/startofday/TestQuotation.h"
#include "platform/FileNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace quotation {

// A closed TempFile gives zero, so a caller cannot tell a missing record from a zero figure.
Currency TotalOf(TBookMaint& screen, int field)
{
    db::Table& t = screen.Table(QStringLiteral("TempFile"));
    return t.isOpen() ? t.field(TotalField::Name(field)).asCurrency() : Currency();
}

// Does nothing while TempFile is closed, so the model, the record and the label change together or
// not at all.
void SetTotal(TBookMaint& screen, int field, Currency value)
{
    db::Table& t = screen.Table(QStringLiteral("TempFile"));
    if (!t.isOpen())
        return;
    // The booking's model holds the totals; the record is written from it.
    screen.Model().SetTotal(field, value);
    screen.WorkingTables().PutTotals(screen.Model());
    // Not every figure has a label of its own on the Charges page.
    if (auto* label = screen.FindIfAny<QLabel>(QStringLiteral("Charge") + TotalField::Name(field)))
        label->setText(value.toString(2));
}

// Tries the box as a list, then a memo, then a combo box, and gives an empty list when it is none
// of them. Blank lines are dropped, but the rest keep their spaces, because a conviction line is
// read by character position in DecodeConviction.
QStringList BoxLines(const TBookMaint& screen, const QString& box)
{
    QStringList lines;
    if (auto* list = screen.Find<QListWidget>(box)) {
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
    } else if (auto* memo = screen.Find<QPlainTextEdit>(box)) {
        lines = memo->toPlainText().split(QLatin1Char('\n'));
    } else if (auto* combo = screen.Find<QComboBox>(box)) {
        for (int i = 0; i < combo->count(); ++i)
            lines << combo->itemText(i);
    }
    QStringList out;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty())
            out << l;
    return out;
}

// The order of the result matters: medicalTicks uses it as the order of the condition list, so
// tick boxes added to or moved within the group shift the meaning of the ticks. No box, or a box
// without ticks, gives an empty list.
QList<bool> BoxTicks(const TBookMaint& screen, const QString& box)
{
    QList<bool> ticks;
    if (auto* w = screen.Find<QWidget>(box))
        for (QCheckBox* c : w->findChildren<QCheckBox*>())
            ticks << c->isChecked();
    return ticks;
}

bool LabelShown(const TBookMaint& screen, const QString& label)
{
    auto* l = screen.Find<QLabel>(label);
    // isHidden asks whether the label itself was hidden. isVisible would also be false for a label
    // on a page that is not in front, and a driver's clearance would then depend on the page being
    // looked at.
    return l && !l->isHidden() && !l->text().trimmed().isEmpty();
}

QString QuotesFolder()
{
    const QString data = MainState().GetLocation(TMainState::LocDataFolder);
    return platform::entryIgnoringCase(data, QStringLiteral("VemkoQuotes"));
}

// SendToVemko stores the quote step's reply under the rental's ID and keeps that ID as the
// booking's QuoteNumber; ReadQuoteRequest passes the QuoteNumber here to find the reply again.
// Both sides must go through this function, or the names drift apart.
QString SavedQuotePath(const QString& name)
{
    return QDir(QuotesFolder()).filePath(QuoteCopyName(name) + QStringLiteral(".xml"));
}

QGroupBox* QuotePanel(TBookMaint& screen)
{
    // Looking the group up by its object name keeps a second call from building a second one.
    if (auto* panel = screen.FindIfAny<QGroupBox>(QStringLiteral("VemkoQuotePanel")))
        return panel;
    QWidget* charges = screen.PageWidget(booking::BookPage::ChargeDetails);
    auto* panel = new QGroupBox(QStringLiteral("Remote server details"), charges);
    panel->setObjectName(QStringLiteral("VemkoQuotePanel"));
    auto* g = new QGridLayout(panel);
    // Each row gives a caption label, named with "Title" on the end, and an empty value label
    // under the plain name. The names are how the rest of the program finds the labels, so they
    // must not change with the captions.
    const struct {
        const char* caption;
        const char* name;
    } rows[] = {{"Insurance cost", "VemkoFLD33"},     {"IPT", "VemkoFLD34"},
                {"Theft excess", "VemkoFLD35"},       {"Deposit required", "VemkoFLD36"},
                {"Quotation number", "VemkoQuoteCaption"}, {"Approval ID", "VemkoApprovalCaption"}};
    int r = 0;
    for (const auto& row : rows) {
        auto* caption = new QLabel(QString::fromLatin1(row.caption), panel);
        caption->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Title"));
        g->addWidget(caption, r, 0);
        auto* value = new QLabel(panel);
        value->setObjectName(QString::fromLatin1(row.name));
        g->addWidget(value, r, 1);
        ++r;
    }
    // The group goes below the last row in use, across two columns. It already belongs to the page
    // as its child, so the page deletes it even if there is no grid to place it in.
    if (auto* grid = qobject_cast<QGridLayout*>(charges->layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, 2);
    // Made hidden; the box states applied by ShowQuoteDetails and SendToVemko decide when it is
    // seen.
    panel->hide();
    return panel;
}

namespace {

TQuoteAddress renterAddress(const TBookMaint& s)
{
    return {s.Text("RenterLAdd1"), s.Text("RenterLAdd2"), s.Text("RenterLAdd3"), s.Text("RenterLAdd4"),
            s.Text("RenterLCounty"), s.Text("RenterLCountry"), s.Text("RenterLP")};
}

// The work line, or the home line when the work line is empty.
QString employerSub(const TBookMaint& s, const QString& work, const QString& home)
{
    const QString w = s.Text(work);
    return w.isEmpty() ? s.Text(home) : w;
}

int wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Empty, unreadable and overflowing text all come back as 0.
    return ok ? n : 0;
}

// Drops other characters before reading, so an issue typed as "No. 2" gives 2.
int digitsOf(const QString& text)
{
    return wholeNumber(DigitsOnly(text));
}

// The medical conditions of a driver's page as ticks in the order of the condition list: the
// boxes the people pages make for them ("MedicalCheck" + driver) as the clerk left them, else the
// page's stored flags ("Y" per condition).
QList<bool> medicalTicks(const TBookMaint& s, int d)
{
    QList<bool> ticks = BoxTicks(s, QStringLiteral("MedicalCheck%1").arg(d));
    if (!ticks.isEmpty())
        return ticks;
    using booking::BookPage;
    // Any number other than 1 or 2 is taken as driver 3.
    const BookPage page = d == 1 ? BookPage::Driver1LicenceAddress
                          : d == 2 ? BookPage::Driver2LicenceAddress
                                   : BookPage::Driver3LicenceAddress;
    // Reached only when the page has no tick boxes yet. Each character of the stored text is one
    // condition, so "NYN" gives three ticks with the second set.
    if (QWidget* w = s.PageWidget(page))
        for (QChar flag : w->property("medical").toString())
            ticks << (flag.toUpper() == QLatin1Char('Y'));
    return ticks;
}

TQuoteDriver readDriver(TBookMaint& s, int d)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    TQuoteDriver out;
    // Drivers are numbered from 1 here and in the box names, and PersonNumbers is indexed by the
    // same number.
    out.number = s.State().PersonNumbers[d];
    TQuotePerson& p = out.person;
    p.title = s.Text(D + "Title");
    p.forename = s.Text(D + "Forename");
    p.surname = s.Text(D + "Surname");
    p.address = {s.Text(D + "LAdd1"),    s.Text(D + "LAdd2"),    s.Text(D + "LAdd3"), s.Text(D + "LAdd4"),
                 s.Text(D + "LCounty"), s.Text(D + "LCountry"), s.Text(D + "LP")};
    p.residenceType = s.Text(QStringLiteral("cbResType%1").arg(d));
    p.residenceTime = wholeNumber(s.Text(D + "TimeAtResidence"));
    TQuoteDriverData& data = out.data;
    data.accidents = BoxLines(s, D + "Accidents");
    data.convictions = BoxLines(s, D + "Convictions");
    data.dateOfBirth = s.Text(D + "DOB");
    data.licenceExpiry = s.Text(D + "ExpiryDate");
    data.testPassed = s.Text(D + "TestPassed");
    data.medicalTicks = medicalTicks(s, d);
    data.licenceNumber = s.Text(D + "Licence");
    data.licenceIssue = digitsOf(s.Text(D + "Issue"));
    data.licenceType = s.ListIndex(QStringLiteral("cbLicence%1").arg(d));
    // VemkoLicenceTypes runs parallel to the driver's licence list: the row chosen there picks the
    // name here. With nothing chosen the index is negative and the name stays empty.
    if (auto* names = s.Find<QComboBox>(QStringLiteral("VemkoLicenceTypes")))
        data.licenceTypeName = data.licenceType >= 0 ? names->itemText(data.licenceType) : QString();
    // Each driver is sent with his own "Licence seen" tick.
    if (auto* seen = s.Find<QCheckBox>(booking::LicenceSeenName(d)))
        data.licenceSeen = seen->isChecked();
    // The colour of the caption is itself the answer: the date of birth counts as required when
    // the caption is red. A change to how captions are coloured therefore changes what is sent.
    data.birthDateRequired = s.IsRedCaption(D + "DOBCaption");
    data.cleared = LabelShown(s, D + "Clearance");
    return out;
}

// The medical condition codes in the order the pages list them (R4 by TYPE).
QStringList medicalCodes()
{
    QStringList codes;
    db::Table t;
    t.setFolder(MainState().GetLocation(TMainState::LocDataFolder));
    t.setTableName(QStringLiteral("R4"));
    // A table that cannot be opened or read does not stop the request; the codes read up to that
    // point are returned, which may be none.
    try {
        t.open();
        t.setIndexName(QStringLiteral("TYPE"));
        for (t.first(); !t.eof(); t.next())
            codes << t.field(QStringLiteral("TYPE")).asString().trimmed();
    } catch (const std::exception&) {
    }
    return codes;
}

// The conviction years of a code from the conviction-code list (R7 YEARS).
int tableYears(const QString& code)
{
    db::Table t;
    t.setFolder(MainState().GetLocation(TMainState::LocDataFolder));
    t.setTableName(QStringLiteral("R7"));
    // A code not on file, a list without a YEARS field and a failed read all give 0.
    // DecodeConviction takes 0 as no term and leaves the conviction's date alone.
    try {
        t.open();
        t.setIndexName(QStringLiteral("TYPE"));
        if (t.seek(code.trimmed().toUpper(), db::SeekMode::Exact) && t.hasField(QStringLiteral("YEARS")))
            return int(t.field(QStringLiteral("YEARS")).asInteger());
    } catch (const std::exception&) {
    }
    return 0;
}

// The insured extras of the booking: the goods of each line not yet invoiced whose
// definition, found by its whole code, is an insurance charge (a code no longer on file, or a
// credit extra, sends nothing as insurance).
Currency insuredExtras(TBookMaint& s)
{
    db::Table& extras = s.Table(QStringLiteral("TempExtra"));
    db::Table& defs = s.Table(QStringLiteral("ExtDef"));
    Currency total;
    // Both tables are needed: without the definitions no line could be told to be insurance, so
    // the sum is zero.
    if (!extras.isOpen() || !defs.isOpen())
        return total;
    // This walks the screen's own TempExtra table and leaves it at its end, so a caller that needs
    // its current row must find it again.
    for (extras.first(); !extras.eof(); extras.next()) {
        if (!extras.field(QStringLiteral("STATUS")).asString().trimmed().isEmpty())
            continue;
        if (defs.seek(pricing::ExtraKey(extras.field(QStringLiteral("ITEM")).asString()), db::SeekMode::Exact)
            && pricing::ExtraCountsAsInsurance(defs))
            total = RoundMoney(total + extras.field(QStringLiteral("TOTALCOST")).asCurrency());
    }
    return total;
}

} // namespace

// Only reads the screen and starts nothing itself. The quote number and accepted offer carry over
// from an earlier step, so a later step must run on the same booking and the same working values.
TQuoteRequestInput ReadQuoteRequest(TBookMaint& s, const TQuoteWorking& w, int step, int quoteType)
{
    const TBookingState& st = s.State();
    TQuoteRequestInput in;
    in.step = step;
    in.quoteType = quoteType;
    in.quoteNumber = st.QuoteNumber;
    in.acceptedOffer = w.AcceptedOffer;
    in.damageExcess = TotalOf(s, TotalField::DamageExcess);
    in.theftExcess = TotalOf(s, TotalField::QuoteTheftExcess);
    in.savedReplyPath = SavedQuotePath(st.QuoteNumber);
    in.siteID = MainState().GetLocation(23);
    in.start = QuoteDateTime(w.QuoteFromDate, w.QuoteFromTime);
    in.end = QuoteDateTime(w.QuoteToDate, w.QuoteToTime);
    in.companyRental = st.CompanyRental;
    in.ownInsurance = st.OwnInsuranceRental;
    in.renterDriving = st.RenterDriving;

    in.companyName = s.Text("CompanyName");
    in.companyAddress = {s.Text("Company1"),      s.Text("Company2"),       s.Text("Company3"),
                         s.Text("Company4"),      s.Text("CompanyCounty"),  s.Text("CompanyCountry"),
                         s.Text("CompanyPostcode")};
    in.renter.title = s.Text("RenterTitle");
    in.renter.forename = s.Text("RenterForename");
    in.renter.surname = s.Text("RenterSurname");
    in.renter.address = renterAddress(s);
    in.renter.residenceType = s.Text("cbResTypeL");
    in.renter.residenceTime = wholeNumber(s.Text("RenterTimeAtResidence"));
    // Only the lists with an entry chosen add a proof, so the list of proofs may hold none to
    // three.
    for (const char* id : {"cbID1", "cbID2", "cbID3"})
        if (s.ListIndex(QLatin1String(id)) >= 0)
            in.proofs << s.Text(QLatin1String(id));

    TQuotePayment& pay = in.payment;
    pay.entry = s.ListIndex("cbPayType");
    pay.typeDescription = s.Text("CardType");
    pay.cardholder = s.Text("CardholderName");
    pay.cardNumber = s.Text("CreditCardNumber");
    pay.validFrom = s.Text("ValidFrom");
    pay.validTo = s.Text("ValidTo");
    pay.validation = s.Text("CardValidation");
    pay.issue = digitsOf(s.Text("Issue"));
    if (auto* signature = s.Find<QCheckBox>(QStringLiteral("SignatureChecked")))
        pay.signatureChecked = signature->isChecked();
    pay.invoiceFAO = s.Text("InvoiceFAO");
    // The invoice address is filled only where the page has these boxes; otherwise the field keeps
    // its initial value, which is different from an address of empty lines.
    if (s.Find<QWidget>(QStringLiteral("InvToAdd1")))
        pay.invoiceAddress = TQuoteAddress{s.Text("InvToAdd1"), s.Text("InvToAdd2"), s.Text("InvToAdd3"),
                                           s.Text("InvToAdd4"), s.Text("InvToAdd5"), QString(),
                                           s.Text("InvToPostcode")};

    in.employment = s.Text("cbEmploymentType");
    in.employmentIndex = s.ListIndex("cbEmploymentType");
    in.contactName = s.Text("RenterCName");
    in.contactAddress = {s.Text("RenterCAdd1"),   s.Text("RenterCAdd2"),    s.Text("RenterCAdd3"), s.Text("RenterCAdd4"),
                         s.Text("RenterCCounty"), s.Text("RenterCCountry"), s.Text("RenterCP")};
    in.employerName = s.Text("RenterWName");
    in.employerAddress = {employerSub(s, "RenterWAdd1", "RenterLAdd1"),     employerSub(s, "RenterWAdd2", "RenterLAdd2"),
                          employerSub(s, "RenterWAdd3", "RenterLAdd3"),     s.Text("RenterWAdd4"),
                          employerSub(s, "RenterWCounty", "RenterLCounty"), employerSub(s, "RenterWCountry", "RenterLCountry"),
                          employerSub(s, "RenterWP", "RenterLP")};

    // Read once and shared by the three drivers, as each read opens the table.
    const QStringList codes = medicalCodes();
    in.mainDriver = readDriver(s, 1);
    in.mainDriver.data.medicalCodes = codes;
    // Drivers 2 and 3 are both added even when their pages are blank, so driver d is at position d
    // - 2 of the list.
    for (int d = 2; d <= 3; ++d) {
        TQuoteDriver extra = readDriver(s, d);
        extra.data.medicalCodes = codes;
        in.additional << extra;
    }

    in.expectedEntry = s.ListIndex("cbExpected");
    in.daysOnRent = w.DaysOnRentCount;
    // The insurable revenue of the hire alone (FLD37): the CDW and the insured extras go as
    // charges of their own.
    in.baseRevenue = TotalOf(s, TotalField::QuoteRentalValue);
    in.insurableRevenue = st.InsuranceRevenue;
    in.invoiceGoods = TotalOf(s, TotalField::InvoiceGoods);
    in.insuranceExtras = insuredExtras(s);
    in.cdwCharge = w.CDWCharge;

    in.coiCompany = s.Text("COICompany");
    in.coiPolicy = s.Text("COIPolicy");
    // The format wants two-digit days and months and a four-digit year; anything else gives a null
    // date and time rather than a guessed one.
    const QDate coi = QDate::fromString(s.Text("COIExpiry").trimmed(), QStringLiteral("dd/MM/yyyy"));
    in.coiExpiry = coi.isValid() ? QDateTime(coi, QTime(0, 0)) : QDateTime();
    if (auto* onFile = s.Find<QCheckBox>(QStringLiteral("cbOnFile")))
        in.coiOnFile = onFile->isChecked();

    in.thisMonthIndex = st.ThisMonthIndex;
    in.lastMonthIndex = st.LastMonthIndex;
    const bool irish = st.IrishSite;
    // Called later, while the request is being built, so it holds a copy of the site flag and no
    // reference to the screen. The code list is looked up on each call, before ConvictionYears
    // decides whether the listed term or the fixed five years applies.
    in.convictionYears = [irish](const QString& code) { return ConvictionYears(code, tableYears(code), irish); };
    return in;
}

} // namespace quotation
