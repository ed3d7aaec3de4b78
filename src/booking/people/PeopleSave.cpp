// Writing the payer and drivers of a booking when it is saved (inside the caller's
// transaction of the data folder).
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/people/PeoplePages.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "master/renters/RenterRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include <stdexcept>

using namespace booking;
using namespace people;

namespace {

// The three-character code of a choice position: empty for none, else position + 1.
QString SetComboField(int position)
{
    // Position 0 becomes "001" and position 11 becomes "012". A combo box with nothing selected
    // reports -1, which is stored as an empty string.
    return position < 0 ? QString() : QString::number(position + 1).rightJustified(3, QLatin1Char('0'));
}

// Text that does not match the day, month and year pattern, including an empty box, gives an
// invalid date rather than an error.
QDate DateOfBox(const TBookMaint& screen, const QString& box)
{
    return QDate::fromString(screen.Text(box).trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A check box the screen does not have counts as unticked.
bool Checked(const TBookMaint& screen, const QString& box)
{
    auto* c = screen.Find<QCheckBox>(box);
    return c && c->isChecked();
}

// Slots follow PersonNumbers: 0 is the renter and 1 to 3 are the drivers. These pages also carry
// the "Tag" mark for a new person and the kept lines of the record, so the writing methods need
// them for more than display.
BookPage AddressPageOf(int slot)
{
    switch (slot) {
    case 0:
        return BookPage::RenterLicenceAddress;
    case 1:
        return BookPage::Driver1LicenceAddress;
    case 2:
        return BookPage::Driver2LicenceAddress;
    default:
        return BookPage::Driver3LicenceAddress;
    }
}

} // namespace

// Draws a number, appends a row with its starting values and stores the number in the slot. The
// row is not posted here: it stays in insert state for WriteCompany, WriteMainRenter or
// WriteRenter to fill and post.
void TPeople::AddPerson(TBookMaint& screen, int slot, bool company)
{
    // A number drawn by an earlier attempt at this save was given back with that attempt's
    // rollback, so every attempt draws afresh: the person is added exactly once.
    db::Table& seqno = screen.Table(QStringLiteral("SeqNo"));
    // Companies and renters draw from the same counter, so a newly added company and a newly added
    // renter do not share a number.
    const std::int64_t number = NextSequenceNumber(seqno, renters::CustomerCounter).wholeUnits();
    db::Table& t = screen.Table(company ? QStringLiteral("Company") : QStringLiteral("Renter"));
    t.append();
    if (company) {
        renters::FillNewCompany(t, number);
    } else {
        renters::FillNewRenter(t, number, MainState().GetLocation(12), db::today());
        t.field(QStringLiteral("EXPERIENCE")).setAsInteger(0);
    }
    // Replaces the -1 that stood for a new person. Later steps of the save, such as the clearance
    // log, need the real number.
    screen.State().PersonNumbers[slot] = std::int32_t(number);
}

// Finds and locks the existing record of a slot, ready for the write method that follows. A slot
// with 0 or -1 has no record, so the table is left where it was.
void TPeople::GetPerson(TBookMaint& screen, int slot, bool company)
{
    const std::int32_t number = screen.State().PersonNumbers[slot];
    if (number <= 0)
        return;
    db::Table& t = screen.Table(company ? QStringLiteral("Company") : QStringLiteral("Renter"));
    t.setIndexName(company ? QStringLiteral("ID") : QStringLiteral("RENTER"));
    // Only an exact match will do. The exception leaves SavePeople before this person is written,
    // and the caller has to deal with it.
    if (!t.seek(FormatNumber6(std::int64_t(number)), db::SeekMode::Exact)) {
        // The person was removed elsewhere since the booking was started: never write the
        // details over another record.
        const QString who = company ? QStringLiteral("company") : slot == 0 ? QStringLiteral("renter")
                                                                            : QStringLiteral("driver");
        throw std::runtime_error(("The " + who + " " + QString::number(number) +
                                  " of this booking is no longer on file, so the booking cannot be saved")
                                     .toStdString());
    }
    LockRecord(t, company ? QStringLiteral("company details") : QStringLiteral("renter details"), false);
}

// Saves the payer first, then the main driver, then the additional drivers. All renters and
// drivers share the one Renter table and its current row, so each person must be found or added,
// written and posted before the next one is touched.
void TPeople::SavePeople(TBookMaint& screen, bool countRental)
{
    Wire(screen);
    TBookingState& st = screen.State();
    // Reads the mark afresh at each call, so a SetPageTag made just before is seen by the choice
    // between AddPerson and GetPerson.
    auto markedNew = [&](int slot) { return screen.PageWidget(AddressPageOf(slot))->property("Tag").toInt() == 1; };
    // A person typed onto a page that has neither a number nor the new mark (the page was
    // emptied by its remove button, or its search left without a choice, and a name typed
    // in) is added as new, as the main driver of a company rental is: never dropped.
    auto unnumberedWithName = [&](int slot, const QString& nameBox) {
        return st.PersonNumbers[slot] == 0 && !screen.Text(nameBox).trimmed().isEmpty();
    };
    // SetPageTag counts from the company page as 0, so the renter page is 1 and the main driver
    // page is 2. That is one more than the person's slot, which is what markedNew takes.
    if (st.CompanyRental) {
        if (PageTag(screen, 0) != 1 && unnumberedWithName(prPayer, QStringLiteral("CompanyName"))) {
            SetPageTag(screen, 0, 1);
            st.PersonNumbers[prPayer] = -1;
        }
        // Read after the block above, which may just have marked the company as new.
        const bool newCompany = PageTag(screen, 0) == 1;
        newCompany ? AddPerson(screen, prPayer, true) : GetPerson(screen, prPayer, true);
        // An authorised-only rental has no separate main driver. Giving that slot the company's
        // number makes the comparison below skip the driver record. It must follow AddPerson,
        // which is where a new company gets its number.
        if (st.AuthorisedOnlyRental)
            st.PersonNumbers[prMainDriver] = st.PersonNumbers[prPayer];
        WriteCompany(screen);
        if (st.PersonNumbers[prMainDriver] != st.PersonNumbers[prPayer]) {
            // Here a number of 0 is enough and no surname is asked for, so a company rental gets a
            // driver record even when the name is blank.
            if (!markedNew(prMainDriver) && st.PersonNumbers[prMainDriver] == 0) {
                SetPageTag(screen, 2, 1);
                st.PersonNumbers[prMainDriver] = -1;
            }
            markedNew(prMainDriver) ? AddPerson(screen, prMainDriver, false) : GetPerson(screen, prMainDriver, false);
            // The contact block is allowed for this driver alone, and asRenter is false because
            // the company is the one renting.
            WriteRenter(screen, 1, true, false, countRental, false);
        }
    } else {
        if (!markedNew(prPayer) && unnumberedWithName(prPayer, QStringLiteral("RenterSurname"))) {
            SetPageTag(screen, 1, 1);
            st.PersonNumbers[prPayer] = -1;
        }
        markedNew(prPayer) ? AddPerson(screen, prPayer, false) : GetPerson(screen, prPayer, false);
        WriteMainRenter(screen, countRental);
        if (st.RenterDriving) {
            // Copied after AddPerson or GetPerson, so the main driver's slot receives the payer's
            // final number. WriteMainRenter has already written the driver details for this case.
            st.PersonNumbers[prMainDriver] = st.PersonNumbers[prPayer];
        } else {
            if (!markedNew(prMainDriver) && unnumberedWithName(prMainDriver, QStringLiteral("Driver1Surname"))) {
                SetPageTag(screen, 2, 1);
                st.PersonNumbers[prMainDriver] = -1;
            }
            markedNew(prMainDriver) ? AddPerson(screen, prMainDriver, false) : GetPerson(screen, prMainDriver, false);
            // Without a main driver the number is still 0 and nothing was located, so there is no
            // record to write.
            if (st.PersonNumbers[prMainDriver] > 0)
                WriteRenter(screen, 1, false, false, countRental, false);
        }
    }
    // An unused slot has number 0 and no mark: GetPerson returns at once and the test below skips
    // the write.
    for (int slot : {prAdditional1, prAdditional2}) {
        if (markedNew(slot))
            AddPerson(screen, slot, false);
        else
            GetPerson(screen, slot, false);
        if (st.PersonNumbers[slot] > 0)
            WriteRenter(screen, slot, false, false, countRental, false);
    }
    // Comes last because the numbers and marks are settled only now.
    SetRenterStatus(screen);
}

// Copies the company page into the current Company row and posts it. An emptied box empties its
// field too, because every mapped box is written whether or not it has text.
void TPeople::WriteCompany(TBookMaint& screen)
{
    db::Table& c = screen.Table(QStringLiteral("Company"));
    // The row must have been opened by AddPerson or GetPerson. In any other state nothing is
    // written, so a row that merely happens to be current is not altered.
    if (c.state() != db::TableState::Edit && c.state() != db::TableState::Insert)
        return;
    const struct {
        const char* field;
        const char* box;
    } map[] = {{"CONAME", "CompanyName"},       {"COADDRESS", "Company1"},        {"COSTREET", "Company2"},
               {"COLOCALITY", "Company3"},      {"COTOWN", "Company4"},           {"COCOUNTY", "CompanyCounty"},
               {"COCOUNTRY", "CompanyCountry"}, {"COPOSTCODE", "CompanyPostcode"}, {"ACCOUNT", "RenterAccount"},
               {"PHONE", "CompanyPhone"},       {"FAX", "CompanyFax"},            {"EMAIL", "CompanyEmail"},
               {"CONTACT", "CompanyContact"}};
    for (const auto& m : map)
        c.field(QString::fromLatin1(m.field)).setAsString(screen.Text(QString::fromLatin1(m.box)).trimmed());
    c.field(QStringLiteral("COIONFILE")).setAsBoolean(Checked(screen, QStringLiteral("cbOnFile")));
    c.post();
}

// Writes what the renter page holds, including work and contact addresses. If the renter also
// drives, the row is passed on still open and WriteRenter adds the licence details and posts it;
// otherwise it is posted here.
void TPeople::WriteMainRenter(TBookMaint& screen, bool countRental)
{
    TBookingState& st = screen.State();
    db::Table& r = screen.Table(QStringLiteral("Renter"));
    if (r.state() != db::TableState::Edit && r.state() != db::TableState::Insert)
        return;
    const struct {
        const char* field;
        const char* box;
    } map[] = {{"TITLE", "RenterTitle"},     {"SURNAME", "RenterSurname"}, {"FORENAME", "RenterForename"},
               {"HOME1", "RenterLAdd1"},     {"HOME2", "RenterLAdd2"},     {"HOME3", "RenterLAdd3"},
               {"HOME4", "RenterLAdd4"},     {"HOME5", "RenterLCounty"},   {"HOME6", "RenterLCountry"},
               {"MOBILE", "RenterLMobile"},  {"EMAIL", "RenterLEmail"},    {"HOMEP", "RenterLP"},
               {"HOMETEL", "RenterLPhone"},  {"WORK1", "RenterWAdd1"},     {"WORK2", "RenterWAdd2"},
               {"WORK3", "RenterWAdd3"},     {"WORK4", "RenterWAdd4"},     {"WORK5", "RenterWCounty"},
               {"WORK6", "RenterWCountry"},  {"WORKP", "RenterWP"},        {"WORKTEL", "RenterWPhone"},
               {"CONTNAME", "RenterCName"},  {"CONT1", "RenterCAdd1"},     {"CONT2", "RenterCAdd2"},
               {"CONT3", "RenterCAdd3"},     {"CONT4", "RenterCAdd4"},     {"CONT5", "RenterCCounty"},
               {"CONT6", "RenterCCountry"},  {"CONTP", "RenterCP"},        {"CONTTEL", "RenterCPhone"},
               {"OCCUPATION", "RenterOccupation"}, {"ERNAME", "RenterWName"}};
    for (const auto& m : map)
        r.field(QString::fromLatin1(m.field)).setAsString(screen.Text(QString::fromLatin1(m.box)).trimmed());
    r.field(QStringLiteral("D_LASTBOOK")).setAsDate(db::today());
    const bool credit = st.OperationType == TBookingOperation::boCreditNote;
    // Turnover changes on a book-in that is invoiced now, and on a credit note. With a turnover of
    // 1000 and an invoice of 150, the book-in gives 1150 and the credit note 850. Other saves
    // leave it alone, so editing a booking does not count its amount again.
    if ((st.OperationType == TBookingOperation::boBookIn && st.InvoiceNow) || credit) {
        db::Table& totals = screen.Table(QStringLiteral("TempFile"));
        // When the totals table is not open the default amount is used in place of the invoice
        // total.
        const Currency invoice = totals.isOpen() ? totals.field(QStringLiteral("FLD16")).asCurrency() : Currency();
        const Currency turnover = r.field(QStringLiteral("TURNOVER")).asCurrency();
        r.field(QStringLiteral("TURNOVER")).setAsCurrency(credit ? turnover - invoice : turnover + invoice);
    }
    r.field(QStringLiteral("RESTYPE")).setAsString(SetComboField(screen.ListIndex(QStringLiteral("cbResTypeL"))));
    r.field(QStringLiteral("EMPLOYTYPE")).setAsString(SetComboField(screen.ListIndex(QStringLiteral("cbEmploymentType"))));
    r.field(QStringLiteral("COIONFILE")).setAsBoolean(Checked(screen, QStringLiteral("cbOnFile")));
    // Set once: a renter who already has a first rental date keeps it.
    if (r.field(QStringLiteral("FIRSTRENT")).asDate().isNull())
        SetDateField(r, QStringLiteral("FIRSTRENT"), DateOfBox(screen, QStringLiteral("RentalFromDate")));
    // A renter who does not drive counts one more rental but no drive, so TOTDRIVER is not
    // touched.
    if (!st.RenterDriving) {
        if (countRental)
            r.field(QStringLiteral("TOTRENTALS")).setAsInteger(r.field(QStringLiteral("TOTRENTALS")).asInteger() + 1);
        r.post();
        return;
    }
    // The row must not be posted before this call, because WriteRenter returns without writing
    // unless the row is in edit or insert state. It also counts the rental, which is why
    // TOTRENTALS is not raised here as well.
    WriteRenter(screen, 1, false, true, countRental, true);
}

// Writes one driver into the current Renter row and posts it. Here d is both the driver number and
// the page slot. withContact allows the contact block, asRenter also counts a rental, and
// renterPage takes name and address from the renter page while the licence boxes still come from
// driver d.
void TPeople::WriteRenter(TBookMaint& screen, int d, bool withContact, bool asRenter, bool countRental,
                          bool renterPage)
{
    TBookingState& st = screen.State();
    db::Table& r = screen.Table(QStringLiteral("Renter"));
    if (r.state() != db::TableState::Edit && r.state() != db::TableState::Insert)
        return;
    const QString D = DriverPrefix(d);
    auto text = [&](const QString& box) { return screen.Text(box).trimmed(); };
    auto set = [&](const char* field, const QString& value) { r.field(QString::fromLatin1(field)).setAsString(value); };
    // The renter who drives keeps the renter page's name and address; the licence details come
    // from the main driver page.
    const QString P = renterPage ? QStringLiteral("Renter") : D;
    set("TITLE", text(P + "Title"));
    set("SURNAME", text(P + "Surname"));
    set("FORENAME", text(P + "Forename"));
    for (int i = 1; i <= 4; ++i)
        r.field(QStringLiteral("HOME%1").arg(i)).setAsString(text(P + QStringLiteral("LAdd%1").arg(i)));
    set("HOMEP", text(P + "LP"));
    set("HOMETEL", text(P + "LPhone"));
    set("HOME5", text(P + "LCounty"));
    set("HOME6", text(P + "LCountry"));
    set("MOBILE", text(P + "LMobile"));
    set("EMAIL", text(P + "LEmail"));
    set("LICENCE", text(D + "Licence"));
    set("ISSUENO", text(D + "Issue"));
    set("ISSUEFROM", text(D + "IssuedBy"));
    set("LICGROUPS", LicenceGroupsText({Checked(screen, GroupBoxName(d, 1)), Checked(screen, GroupBoxName(d, 2)),
                                        Checked(screen, GroupBoxName(d, 3))}));
    // This page carries the parts of the record that the screen does not show, and they have to be
    // merged back below or the save would lose them.
    QWidget* page = screen.PageWidget(AddressPageOf(d));
    // Lines the page does not list (unknown codes, other forms) go back as they were read.
    QStringList accidents = ListLines(screen.Find<QPlainTextEdit>(D + "Accidents"));
    accidents << page->property("keptAccidents").toStringList();
    r.field(QStringLiteral("ACCIDENT")).setAsString(JoinStoredLines(accidents));
    SetDateField(r, QStringLiteral("D_BIRTH"), DateOfBox(screen, D + "DOB"));
    SetDateField(r, QStringLiteral("D_PASSTEST"), DateOfBox(screen, D + "TestPassed"));
    SetDateField(r, QStringLiteral("D_EXPIRE"), DateOfBox(screen, D + "ExpiryDate"));
    r.field(QStringLiteral("L_PHYSICAL")).setAsBoolean(Checked(screen, D + "AnyMedical"));
    r.field(QStringLiteral("L_ACCIDENT")).setAsBoolean(Checked(screen, D + "AnyAccidents"));
    r.field(QStringLiteral("L_REFUSE")).setAsBoolean(Checked(screen, D + "Refused"));
    r.field(QStringLiteral("D_LASTBOOK")).setAsDate(db::today());
    set("LICTYPE", SetComboField(screen.ListIndex(QStringLiteral("cbLicence%1").arg(d))));
    set("RESTYPE", SetComboField(screen.ListIndex(renterPage ? QStringLiteral("cbResTypeL")
                                                             : QStringLiteral("cbResType%1").arg(d))));
    // The conditions ticked; without a list of conditions the record keeps what it had.
    const QList<QCheckBox*> medicalBoxes = MedicalBoxes(screen, d);
    const QString medical = medicalBoxes.isEmpty() ? page->property("medical").toString() : GetCheckGroupFlags(medicalBoxes);
    if (!medical.isEmpty())
        set("MEDICAL", medical);
    // Listed lines are turned back into their stored form, while the kept ones are appended
    // untouched because they never left it.
    QStringList convictions;
    for (const QString& line : ListLines(screen.Find<QPlainTextEdit>(D + "Convictions")))
        convictions << ConvictionStoredForm(line);
    convictions << page->property("keptConvictions").toStringList();
    const QString convict = JoinStoredLines(convictions);
    r.field(QStringLiteral("CONVICT")).setAsString(convict);
    // The flag follows the stored text and not the tick box, so a record with kept lines alone is
    // still marked as having convictions.
    r.field(QStringLiteral("L_CONVICT")).setAsBoolean(!convict.isEmpty());
    const QString clearance = text(D + "Clearance");
    // Without a code on the page the three clearance fields are skipped, so an earlier clearance
    // stays on the record.
    if (!clearance.isEmpty()) {
        set("CLEARANCE", clearance);
        r.field(QStringLiteral("CLEARXS")).setAsInteger(text(D + "ClearExcess").toLongLong());
        SetDateField(r, QStringLiteral("CLEAREXP"), DateOfBox(screen, D + "ClearExpiry"));
    }
    if (r.field(QStringLiteral("FIRSTRENT")).asDate().isNull())
        SetDateField(r, QStringLiteral("FIRSTRENT"), DateOfBox(screen, QStringLiteral("RentalFromDate")));
    // A renter who drives gains one in both counters, and any other driver gains one in TOTDRIVER
    // only. Saves made with countRental false change neither.
    if (countRental) {
        r.field(QStringLiteral("TOTDRIVER")).setAsInteger(r.field(QStringLiteral("TOTDRIVER")).asInteger() + 1);
        if (asRenter)
            r.field(QStringLiteral("TOTRENTALS")).setAsInteger(r.field(QStringLiteral("TOTRENTALS")).asInteger() + 1);
    }
    // Both conditions are needed, so for other rental types the contact fields on the record are
    // left as they were. The boxes belong to driver 1, the one driver for whom the caller allows
    // this.
    if (withContact && st.CurrentRentalType == 7) {
        const struct {
            const char* field;
            const char* box;
        } map[] = {{"CONTNAME", "Driver1CName"}, {"CONT1", "Driver1CAdd1"},   {"CONT2", "Driver1CAdd2"},
                   {"CONT3", "Driver1CAdd3"},    {"CONT4", "Driver1CAdd4"},   {"CONT5", "Driver1CCounty"},
                   {"CONT6", "Driver1CCountry"}, {"CONTP", "Driver1CP"},      {"CONTTEL", "Driver1CPhone"}};
        for (const auto& m : map)
            set(m.field, text(QString::fromLatin1(m.box)));
    }
    // Ends the edit or insert, which frees the Renter table for the next person in SavePeople.
    r.post();
}
