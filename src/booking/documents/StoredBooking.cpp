/*
 * Reads one booking for printing from its stored record and from the records of its people and
 * vehicle, and turns the fields into display text. The constructor keeps a pointer to the screen's
 * booking table and copies the rental's flags from the screen's state; the field readers give zero
 * or empty values when there was no row. People and vehicle are looked up on first use, on cursors
 * of their own, and kept for the life of the object. A box name such as Driver2Surname is split
 * into a person and a suffix, and that pair decides which record and field answer.
 */
#include "booking/documents/StoredBooking.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"

namespace documents {

using booking::BoxDef;
using booking::FindBox;

namespace {

QString Dmy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A record of the table the screen's table reads, on its own cursor (the screen's stays where
// its pages need it): the one of the number given, or null.
std::shared_ptr<db::Table> RecordOf(db::Table& like, const char* index, const QString& key)
{
    if (key.trimmed().isEmpty() || !like.isOpen())
        return {};
    auto t = std::make_shared<db::Table>();
    if (like.database())
        t->setDatabase(like.database());
    else
        t->setFolder(like.folder());
    t->setTableName(like.tableName());
    t->setIndexName(QLatin1String(index)); // the open reads its first records in that order
    t->open();
    // Without an exact match the new table is dropped, so a non-null result stands on the wanted
    // record and callers test only the pointer.
    if (!t->seek(key, db::SeekMode::Exact))
        return {};
    return t;
}

std::shared_ptr<db::Table> RecordOf(db::Table& like, const char* index, qint64 number)
{
    // Zero or less stands for no record. Other numbers are looked up in the six-character form the
    // number indexes are searched with.
    return number > 0 ? RecordOf(like, index, FormatNumber6(number)) : nullptr;
}

QString FieldText(db::Table* t, const QString& field)
{
    return t && t->hasField(field) ? t->field(field).asString().trimmed() : QString();
}

// Which person a box of the people pages belongs to (0 the renter, 1-3 the drivers, 4 the
// company, -1 none) and the rest of its name.
int WhoseBox(const QString& box, QString* suffix)
{
    // The payer's account box is named with the renter's boxes but holds the company record's
    // account.
    if (box == QLatin1String("RenterAccount")) {
        *suffix = QStringLiteral("Account");
        // This test has to come before the prefixes: RenterAccount also begins with Renter and
        // would otherwise be looked up in the renter's record.
        return 4;
    }
    // The position in this list is the person's number, so the order must match people_ and the
    // company's 4. Driver2Surname matches the third entry and gives 2 with the suffix Surname.
    static const char* const prefixes[] = {"Renter", "Driver1", "Driver2", "Driver3", "Company"};
    for (int who = 0; who < 5; ++who)
        if (box.startsWith(QLatin1String(prefixes[who]))) {
            *suffix = box.mid(int(qstrlen(prefixes[who])));
            return who;
        }
    return -1;
}

} // namespace

TStoredBooking::TStoredBooking(TBookMaint& screen) : screen_(screen)
{
    db::Table& b = screen.Table(QStringLiteral("Booking"));
    // row_ borrows the screen's own table, so this object must not outlive the screen, and it
    // reads whatever row that table stands on at the time of each call.
    if (b.isOpen() && !b.eof())
        row_ = &b;
    const TBookingState& st = screen.State();
    companyRental_ = st.CompanyRental;
    renterDriving_ = st.RenterDriving;
    authorisedOnly_ = st.AuthorisedOnlyRental;
    // While a credit note is made the flag stays false, so DailyRate works out the real rate of
    // the courtesy hire to be credited.
    courtesyHire_ = st.CourtesyRental && st.OperationType != TBookingOperation::boCreditNote;
}

void TStoredBooking::ReadPeople() const
{
    if (peopleRead_)
        return;
    // Set before the reading, so a booking without a row or a person not found is not looked for
    // again on every call.
    peopleRead_ = true;
    if (!row_)
        return;
    db::Table& renters = screen_.Table(QStringLiteral("Renter"));
    db::Table& companies = screen_.Table(QStringLiteral("Company"));
    const char* const numbers[] = {"RENTER", "DRIVER1", "DRIVER2", "DRIVER3"};
    // On a database server the opens' locks and first records are asked for together.
    const db::TablesOpening opening(
        MainState().GetLocation(TMainState::LocDataFolder),
        {db::TablesOpening::Opened{renters.tableName(), QStringLiteral("RENTER")},
         db::TablesOpening::Opened{companies.tableName(), QStringLiteral("ID")}});
    // RENTER holds a company's number in a company rental and a person's otherwise. At most one of
    // company_ and people_[0] is therefore filled, and the other stays null.
    if (companyRental_)
        company_ = RecordOf(companies, "ID", Int("RENTER"));
    else
        people_[0] = RecordOf(renters, "RENTER", Int("RENTER"));
    // Driver 1 gets no record when the renter or the company drives: PersonRecord then answers
    // with people_[0], or Person reads the company's fields. Drivers 2 and 3 are looked up in
    // either case.
    for (int d = 1; d <= 3; ++d)
        if (!(d == 1 && (renterDriving_ || CompanyDrives())))
            people_[d] = RecordOf(renters, "RENTER", Int(numbers[d]));
}

void TStoredBooking::ReadVehicle() const
{
    if (vehicleRead_)
        return;
    vehicleRead_ = true;
    // The vehicle, its type and its group: an agreement's (a reservation shows none).
    if (!row_ || Int("STATUS") <= 0)
        return;
    const db::TablesOpening opening(
        MainState().GetLocation(TMainState::LocDataFolder),
        {db::TablesOpening::Opened{screen_.Table(QStringLiteral("Vehicle")).tableName(), QStringLiteral("UNIT")},
         db::TablesOpening::Opened{screen_.Table(QStringLiteral("VType")).tableName(), QStringLiteral("TYPE")},
         db::TablesOpening::Opened{screen_.Table(QStringLiteral("Group")).tableName(), QStringLiteral("GROUP")}});
    vehicle_ = RecordOf(screen_.Table(QStringLiteral("Vehicle")), "UNIT", Int("UNIT"));
    if (vehicle_) {
        vehicleType_ = RecordOf(screen_.Table(QStringLiteral("VType")), "TYPE",
                                vehicle_->field(QStringLiteral("VTYPE")).asInteger());
        // The group key is text of exactly two characters: A is padded to A and a space, and a
        // longer code is cut to two. A blank code is taken as no group by RecordOf.
        vehicleGroup_ = RecordOf(screen_.Table(QStringLiteral("Group")), "GROUP",
                                 vehicle_->field(QStringLiteral("GROUP")).asString().leftJustified(2, QLatin1Char(' '), true));
    }
}

qint64 TStoredBooking::Int(const char* field) const
{
    return row_ ? row_->field(QLatin1String(field)).asInteger() : 0;
}

QString TStoredBooking::Text(const char* field) const
{
    return row_ ? row_->field(QLatin1String(field)).asString().trimmed() : QString();
}

Currency TStoredBooking::Money(const char* field) const
{
    return row_ ? row_->field(QLatin1String(field)).asCurrency() : Currency();
}

QDate TStoredBooking::Date(const char* field) const
{
    return row_ ? row_->field(QLatin1String(field)).asDate() : QDate();
}

QString TStoredBooking::ReservationNumber() const { return row_ ? FormatNumber6(Int("RESNO")) : QString(); }

QString TStoredBooking::AgreementNumber() const
{
    const qint64 ra = Int("RA_NO");
    return ra > 0 ? FormatNumber6(ra) : QString();
}

QString TStoredBooking::StartDate() const { return Dmy(Date("STARTDATE")); }

QString TStoredBooking::StartTime() const
{
    return row_ && Date("STARTDATE").isValid() ? lifecycle::TimeText(row_->field(QStringLiteral("TIMEOUT")).asFloat())
                                               : QString();
}

QString TStoredBooking::EndDate() const
{
    if (!row_)
        return QString();
    // The end date is not read from a field but worked out from the start, the days of hire and
    // both times, so a change to one of these can move it.
    return Dmy(lifecycle::RentalEndDate(Date("STARTDATE"), HireDays(), row_->field(QStringLiteral("TIMEOUT")).asFloat(),
                                        row_->field(QStringLiteral("TIMEIN")).asFloat()));
}

QString TStoredBooking::EndTime() const
{
    return row_ && Date("STARTDATE").isValid() ? lifecycle::TimeText(row_->field(QStringLiteral("TIMEIN")).asFloat())
                                               : QString();
}

QString TStoredBooking::RentFrom() const
{
    const QDate start = Date("STARTDATE");
    return start.isValid() ? ShortDayName(start) + QLatin1Char(' ') + StartDate() + QStringLiteral(" at ") + StartTime()
                           : QString();
}

QString TStoredBooking::RentTo() const
{
    const QDate end = QDate::fromString(EndDate(), QStringLiteral("dd/MM/yyyy"));
    return end.isValid() ? ShortDayName(end) + QLatin1Char(' ') + EndDate() + QStringLiteral(" at ") + EndTime()
                         : QString();
}

Currency TStoredBooking::DailyRate() const
{
    if (courtesyHire_)
        return Currency();
    const int days = PayDays();
    // A TOTPRICE of 250.00 over 5 days charged gives 50.00 a day. With PAYDAYS at 0 the divisor
    // becomes 1, which avoids a division by zero and shows the whole charge.
    return Currency::mulDiv(Money("TOTPRICE"), Currency::fromInt(1), Currency::fromInt(days < 1 ? 1 : days));
}

QString TStoredBooking::MilesOut() const { return row_ ? QString::number(Int("MILESOUT")) : QString(); }
QString TStoredBooking::MilesIn() const { return row_ ? QString::number(Int("MILESIN")) : QString(); }

QString TStoredBooking::FreeMiles() const
{
    return row_ ? QString::asprintf("%4.0f", row_->field(QStringLiteral("THRESHOLD")).asFloat()).trimmed() : QString();
}

QString TStoredBooking::ExcessPence() const
{
    return row_ ? QString::asprintf("%3.2f", row_->field(QStringLiteral("THRESHRATE")).asFloat()) : QString();
}

QString TStoredBooking::CDWPerDay() const
{
    return row_ ? QString::asprintf("%3.2f", row_->field(QStringLiteral("CDWPERDAY")).asFloat()) : QString();
}

QString TStoredBooking::DamageExcess() const { return row_ ? Money("DAMAGE").toString(2) : QString(); }
QString TStoredBooking::OverheightExcess() const { return row_ ? Money("OVERHEIGHT").toString(2) : QString(); }
QString TStoredBooking::Extensions() const { return Money("TOTEXTEND").toString(2); }

QString TStoredBooking::EnteredOn() const { return Dmy(Date("BOOKDATE")); }

QString TStoredBooking::BookedOutOn() const { return Int("STATUS") > 0 ? Dmy(Date("RADATE")) : QString(); }

QString TStoredBooking::InvoicedOn() const
{
    return row_ && row_->field(QStringLiteral("LINVOICED")).asBoolean() ? Dmy(Date("INVDATE")) : QString();
}

QString TStoredBooking::CardNumber() const { return row_ ? CardNumberOf(row_->field(QStringLiteral("CARDNUMBER")).asString()) : QString(); }
QString TStoredBooking::CardFrom() const { return Text("CARDFROM"); }
QString TStoredBooking::CardTo() const { return Text("CARDEXPIRE"); }

QString TStoredBooking::Notes() const { return row_ ? row_->field(QStringLiteral("BOOKNOTES")).asString() : QString(); }

// ---- the vehicle ---------------------------------------------------------------------------

QString TStoredBooking::Registration() const
{
    ReadVehicle();
    return FieldText(vehicle_.get(), QStringLiteral("REG_NO"));
}

QString TStoredBooking::UnitNumber() const
{
    ReadVehicle();
    return vehicle_ ? QString::number(vehicle_->field(QStringLiteral("UNIT")).asInteger()) : QString();
}

QString TStoredBooking::VehicleMake() const
{
    ReadVehicle();
    if (!vehicle_)
        return QString();
    return FieldText(vehicleType_.get(), QStringLiteral("MAKE")) + QLatin1Char(' ')
        + FieldText(vehicleType_.get(), QStringLiteral("MODELTYPE"));
}

QString TStoredBooking::VehicleFuel() const
{
    ReadVehicle();
    return vehicleType_ ? FuelText(vehicleType_->field(QStringLiteral("DIESEL")).asBoolean()) : QString();
}

QString TStoredBooking::VehicleGroup() const
{
    ReadVehicle();
    if (!vehicleGroup_)
        return QString();
    // The closing s makes the vehicle type plural: the description Small cars with the type Car
    // gives Small cars(Cars).
    return FieldText(vehicleGroup_.get(), QStringLiteral("DESC")) + QLatin1Char('(')
        + VehicleTypeDescription(vehicleGroup_->field(QStringLiteral("VCLTYPE")).asString(), true).trimmed()
        + QStringLiteral("s)");
}

QString TStoredBooking::RentalTypeCaption() const
{
    return row_ ? RentalTypeText(int(Int("RESTYPE")), false) : QString();
}

// ---- the people ----------------------------------------------------------------------------

bool TStoredBooking::CompanyDrives() const
{
    // DRIVER1 equal to RENTER means the company itself only in a company rental, where RENTER is a
    // company's number. The test above zero keeps a booking with both fields empty from matching.
    // It reads the row alone, so ReadPeople can call it while the records are still being loaded.
    return companyRental_ && Int("DRIVER1") > 0 && Int("DRIVER1") == Int("RENTER");
}

db::Table* TStoredBooking::PersonRecord(int who) const
{
    ReadPeople();
    // A driving renter has no separate driver 1 record, so the renter's is shared. The company's
    // number 4 falls through to null here, because Person handles it separately.
    if (who == 1 && renterDriving_)
        return people_[0].get();
    return who >= 0 && who < 4 ? people_[who].get() : nullptr;
}

QString TStoredBooking::Person(const QString& box) const
{
    QString suffix;
    const int who = WhoseBox(box, &suffix);
    if (who < 0)
        return QString();
    ReadPeople();
    // The box definitions give the field as table and field joined by a dot, and the part after
    // the first dot is read from the company's record. RenterAccount arrives here too.
    if (who == 4)
        return company_ ? FieldText(company_.get(), FindBox(box) ? FindBox(box)->field.section(QLatin1Char('.'), 1) : QString())
                        : QString();
    if (who == 1 && CompanyDrives()) {
        // The company drives: its name and address fill the main driver's boxes.
        static const std::pair<const char*, const char*> fromCompany[] = {
            {"Surname", "CONAME"}, {"LAdd1", "COADDRESS"}, {"LAdd2", "COSTREET"}, {"LAdd3", "COLOCALITY"},
            {"LAdd4", "COTOWN"},   {"LP", "COPOSTCODE"},   {"LPhone", "PHONE"}};
        ReadPeople();
        for (const auto& [name, field] : fromCompany)
            if (suffix == QLatin1String(name))
                return FieldText(company_.get(), QLatin1String(field));
        return QString();
    }
    db::Table* r = PersonRecord(who);
    if (!r)
        return QString();
    // The dates of a driver's licence, as the pages show them; a clearance only while it runs.
    const auto date = [r](const char* field) {
        const QDate d = r->field(QLatin1String(field)).asDate();
        return d.isValid() ? FormatDateDMY(d) : QString();
    };
    // The dated boxes are answered before the general lookup below, which would return the field's
    // text without the date format of the pages.
    if (suffix == QLatin1String("DOB"))
        return date("D_BIRTH");
    if (suffix == QLatin1String("ExpiryDate"))
        return date("D_EXPIRE");
    if (suffix == QLatin1String("TestPassed"))
        return date("D_PASSTEST");
    if (suffix == QLatin1String("Clearance")) {
        const QDate expiry = r->field(QStringLiteral("CLEAREXP")).asDate();
        // The expiry day itself still counts: a clearance that expires today is shown, one that
        // expired yesterday is not.
        return expiry.isValid() && expiry >= db::today() ? FieldText(r, QStringLiteral("CLEARANCE")) : QString();
    }
    const BoxDef* def = FindBox(box);
    if (!def || !def->field.startsWith(QLatin1String("RENTER.")))
        return QString();
    return FieldText(r, def->field.section(QLatin1Char('.'), 1));
}

bool TStoredBooking::PersonFlag(const QString& box) const
{
    QString suffix;
    const int who = WhoseBox(box, &suffix);
    // The answers belong to drivers 1 to 3. For the renter, the company or a company that drives,
    // no record is picked and each answer is no.
    db::Table* r = who >= 1 && who <= 3 && !(who == 1 && CompanyDrives()) ? PersonRecord(who) : nullptr;
    if (!r)
        return false;
    if (suffix == QLatin1String("AnyMedical"))
        return r->field(QStringLiteral("L_PHYSICAL")).asBoolean();
    if (suffix == QLatin1String("AnyAccidents"))
        return r->field(QStringLiteral("L_ACCIDENT")).asBoolean();
    if (suffix == QLatin1String("Refused"))
        return r->field(QStringLiteral("L_REFUSE")).asBoolean();
    // Listed convictions count as a yes even when the flag is unset. The box name is rebuilt for
    // the list: Driver1AnyConvictions less its 14-character suffix is Driver1, which becomes
    // Driver1Convictions.
    if (suffix == QLatin1String("AnyConvictions"))
        return r->field(QStringLiteral("L_CONVICT")).asBoolean()
            || !PersonLines(box.left(box.size() - suffix.size()) + QStringLiteral("Convictions")).isEmpty();
    return false;
}

QStringList TStoredBooking::PersonLines(const QString& box) const
{
    QString suffix;
    const int who = WhoseBox(box, &suffix);
    db::Table* r = who >= 1 && who <= 3 && !(who == 1 && CompanyDrives()) ? PersonRecord(who) : nullptr;
    if (!r)
        return {};
    if (suffix == QLatin1String("Convictions")) {
        // The lines listed on the page, each in its 12-character form (the code and its date).
        bool repaired = false;
        // The callback clears every description and returns true, so the codes are accepted
        // without looking up their texts. What is reported in repaired is ignored and nothing is
        // written back to the record, as printing must not change it.
        const TQualificationLines lines = LoadConvictionLines(
            r->field(QStringLiteral("CONVICT")).asString(),
            [](const QString&, QString* description) {
                description->clear();
                return true;
            },
            &repaired);
        QStringList listed;
        for (const QString& line : lines.shownTexts())
            listed << line.left(ConvictionLineWidth);
        return listed;
    }
    if (suffix == QLatin1String("Accidents"))
        return LoadAccidentLines(r->field(QStringLiteral("ACCIDENT")).asString()).shownTexts();
    return {};
}

QStringList TStoredBooking::RenterHeader() const
{
    const auto t = [this](const char* box) { return Person(QLatin1String(box)); };
    if (companyRental_)
        return {t("CompanyName"), JoinWithSpace(t("Company1"), t("Company2")), t("Company3"), t("Company4"),
                JoinWithSpace(t("CompanyCounty"), t("CompanyPostcode"))};
    return {FullName(t("RenterTitle"), t("RenterSurname"), false, t("RenterForename")),
            JoinWithSpace(t("RenterLAdd1"), t("RenterLAdd2")), t("RenterLAdd3"), t("RenterLAdd4"),
            JoinWithSpace(t("RenterLCounty"), t("RenterLP"))};
}

QStringList TStoredBooking::DriverHeader() const
{
    const auto t = [this](const char* box) { return Person(QLatin1String(box)); };
    // The order of the tests decides: a driving renter comes before authorised drivers only, but a
    // driving company gives way to it. The empty entries keep the list at five, the same length as
    // a named driver's.
    if (renterDriving_ || (CompanyDrives() && !authorisedOnly_))
        return {QStringLiteral("As renter"), QString(), QString(), QString(), QString()};
    if (authorisedOnly_)
        return {QStringLiteral("Unnamed but authorised drivers only"), QString(), QString(), QString(), QString()};
    return {FullName(t("Driver1Title"), t("Driver1Surname"), false, t("Driver1Forename")),
            JoinWithSpace(t("Driver1LAdd1"), t("Driver1LAdd2")), t("Driver1LAdd3"), t("Driver1LAdd4"),
            JoinWithSpace(t("Driver1LCounty"), t("Driver1LP"))};
}

QString TStoredBooking::RenterContactName() const
{
    // A private renter without a first contact address line is its own contact, even if a contact
    // name is stored. The name is the first entry of RenterHeader.
    if (!companyRental_ && Person(QStringLiteral("RenterCAdd1")).isEmpty())
        return RenterHeader().value(0);
    return Person(QStringLiteral("RenterCName"));
}

} // namespace documents
