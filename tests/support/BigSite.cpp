/*
 * Fills an empty site with a large, repeatable set of vehicles, renters, companies, bookings and
 * payments. Each booking is worked out by plan from its number, the size and the day; bigSiteShape
 * counts over the same plans that fillBigSite writes, so the two agree as long as they use the
 * same day and conditions. fillBigSite writes the records straight into a folder's site, or into a
 * scratch file that is then copied to a server, and sets the site's counters last. makeBigSite
 * hands that fill to makeFilledSite.
 */
#include "support/BigSite.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "db/TableCopy.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

namespace testsupport {
namespace {

// The groups, sources and payment methods a new site starts with.
const char* const GroupCodes[] = {"A", "B", "C", "V1", "V2", "M"};
// Chosen by a remainder of 8, and the other lists likewise by their lengths, which are written as
// plain numbers where they are used. A list that changes length needs its remainder changed too.
const char* const SourceCodes[] = {"PRV", "WLK", "TEL", "WEB", "REC", "ADV", "INS", "GAR"};
// The order matters: the cards come first, for CardMethods, and index 3 is the method given to
// every company hire.
const char* const MethodCodes[] = {"VISA", "MC", "DEBT", "A/C", "CASH", "CHQ"};
constexpr int CardMethods = 3; // the first three are cards

const char* const Surnames[] = {"Smith",  "Jones",    "Taylor",   "Brown",  "Williams", "Wilson",
                                "Johnson", "Davies",  "Robinson", "Wright", "Thompson", "Evans",
                                "Walker", "White",    "Roberts",  "Green"};
const char* const Forenames[] = {"John", "Mary", "Peter", "Susan", "David", "Anne", "Paul", "Helen",
                                 "Mark", "Jane", "Alan",  "Ruth",  "Keith", "Emma", "Neil", "Clare"};
const char* const Towns[] = {"Leeds", "York", "Bradford", "Harrogate", "Wakefield", "Halifax"};
const char* const Makes[] = {"Ford", "Vauxhall", "Renault", "Peugeot", "Volkswagen"};
const char* const Models[] = {"Fiesta", "Focus", "Transit", "Corsa", "Astra", "Vivaro", "Clio",
                              "Megane", "Master", "206", "307", "Boxer", "Polo", "Golf", "Crafter",
                              "Ka", "Mondeo", "Zafira", "Kangoo", "Passat"};
// Must equal the number of entries in Models, which the fill reads from 0 to VehicleTypes - 1.
constexpr int VehicleTypes = 20;

// A fixed scramble of a number: the fill is the same on every run.
quint32 mix(quint32 n, quint32 salt)
{
    // The unsigned arithmetic wraps at 32 bits, which is well defined. The salt gives one number
    // several separate draws: salt 1 picks a booking's length and salt 2 its type. Changing a salt
    // or a constant changes the data of every site filled.
    quint32 x = n * 2654435761u ^ (salt * 40503u + 0x9e3779b9u);
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

// For these types the booking's RENTER holds a company number, the driver is drawn separately and
// the method is the account one.
bool isCompanyType(int t)
{
    return t == 0 || t == 2 || t == 3 || t == 7;
}

// One booking of the fill, worked out from its number alone.
struct Plan {
    int resNo = 0;
    int unit = 0;      // 0: a reservation without a vehicle yet
    int vehicle = 0;   // the vehicle it stands for (also of one without a vehicle yet)
    int slot = 0;      // the vehicle's hire it is, oldest first
    int restype = 1;
    // 0 is a reservation, 1 an agreement still out, 2 a closed one.
    int status = 0;
    bool invoiced = false;
    QDate start, booked;
    int days = 1;
};

// One company for a hundred renters, but at least one, since company hires take a remainder by
// this count: 250 renters give 2 companies, 40 give 1.
int companiesFor(const BigSiteSize& size)
{
    return std::max(1, size.renters / 100);
}

// Bookings divided by vehicles, rounded up: 1000 bookings on 300 vehicles make 4 rounds, the last
// one part full. The minimum of 2 means that a fill with no more bookings than vehicles has only
// the round that is out now or just back, and no reservations.
int rounds(const BigSiteSize& size)
{
    return std::max(2, (size.bookings + size.vehicles - 1) / std::max(1, size.vehicles));
}

// Bookings in order of their numbers: each round gives every vehicle one hire, nine days
// apart; the last round lies in the days to come (reservations), the one before it is out
// now or just back, the older ones are closed and, but for some of the last fortnight's,
// invoiced.
Plan plan(int b, const BigSiteSize& size, const QDate& today)
{
    Plan p;
    p.resNo = b;
    // With 3 vehicles, booking 5 is vehicle 2 in slot 1: (5 - 1) % 3 + 1 and (5 - 1) / 3.
    p.vehicle = 1 + (b - 1) % size.vehicles;
    p.slot = (b - 1) / size.vehicles;
    // With 4 rounds, slot 3 starts 5 to 9 days ahead, slot 2 starts 0 to 4 days ago and slot 1
    // starts 9 to 13 days ago. The vehicle's remainder by 5 spreads the starts within a round.
    p.start = today.addDays(-qint64(rounds(size) - 2 - p.slot) * 9 - p.vehicle % 5);
    // One to eight days. Staying below the nine days between rounds keeps a vehicle's hires from
    // overlapping, so at most one agreement is out on a vehicle, and every round before the last
    // two is over by today.
    p.days = 1 + int(mix(b, 1) % 8);
    const int r = int(mix(b, 2) % 100);
    // The limits are running totals out of 100: type 1 takes 55, type 4 the next 8, and so on. The
    // company types 0, 2, 3 and 7 get 10, 6, 4 and 3, or 23 together. The last five draws, 95 to
    // 99, fall on types 8 to 11.
    p.restype = r < 55 ? 1 : r < 63 ? 4 : r < 68 ? 5 : r < 72 ? 6 : r < 82 ? 0 : r < 88 ? 2 : r < 92 ? 3 : r < 95 ? 7
                                                                                                         : 8 + r % 4;
    // A hire due back today still counts as out: one that began 3 days ago for 3 days has status
    // 1, for 2 days status 2.
    if (p.start > today)
        p.status = 0;
    else if (p.start.addDays(p.days) >= today)
        p.status = 1;
    else
        p.status = 2;
    // Even-numbered hires that ended within the last 13 days stay closed without an invoice. With
    // 15 May as today, those are the ones that ended from 2 to 14 May.
    p.invoiced = p.status == 2 && !(p.start.addDays(p.days) > today.addDays(-14) && b % 2 == 0);
    // Every third reservation has no unit. Its vehicle member stays set, because group and price
    // are still worked out from it.
    p.unit = p.status == 0 && b % 3 == 0 ? 0 : p.vehicle;
    p.booked = p.start.addDays(-qint64(1 + mix(b, 3) % 20));
    // A reservation starts up to 9 days ahead and may be booked only a day before that, so the
    // booking day is held at today.
    if (p.booked > today)
        p.booked = today;
    return p;
}

// Cash outs are weekly, numbered from 1 at the oldest booking's week.
int cashOutOf(const QDate& day, const QDate& first)
{
    return 1 + int(std::max<qint64>(0, first.daysTo(day)) / 7);
}

// The earliest booking day plan can give lies rounds * 9 + 6 days back, so this day is 24 days
// before it and no booking falls ahead of cash-out 1.
QDate firstDay(const BigSiteSize& size, const QDate& today)
{
    return today.addDays(-qint64(rounds(size)) * 9 - 30);
}

double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A table of the fill with the fields it writes found once.
struct Writer {
    db::Table t;
    Writer(const std::shared_ptr<db::Database>& database, const char* name)
    {
        t.setDatabase(database);
        t.setTableName(name);
        t.open();
    }
    db::Field operator[](const char* field) { return t.field(field); }
};

} // namespace

// Reads nothing from the site. The figures hold for a site filled with the same size on the same
// db::today(); a fill given another day may differ.
BigSiteShape bigSiteShape(const BigSiteSize& size)
{
    BigSiteShape s;
    s.companies = companiesFor(size);
    // Renters and companies share one run of numbers, companies following the last renter: 250
    // renters make 251 the first company.
    s.firstCompany = size.renters + 1;
    const QDate today = db::today();
    const QDate first = firstDay(size, today);
    for (int b = 1; b <= size.bookings; ++b) {
        const Plan p = plan(b, size, today);
        switch (p.status) {
        case 0: ++s.reservations; break;
        case 1: ++s.open; break;
        default: ++(p.invoiced ? s.invoiced : s.closed); break;
        }
        // The same condition decides in fillBigSite whether a CASH record is written; the two must
        // change together.
        if (p.status > 0 || b % 2 == 0)
            ++s.receipts;
        s.lastCashOut = std::max(s.lastCashOut, cashOutOf(p.status > 0 ? p.start : p.booked, first));
    }
    s.lastCashOut = std::max(s.lastCashOut, cashOutOf(today, first));
    return s;
}

// Needs the five tables it fills to be empty and the site to hold its counters already. It throws
// DbError otherwise, and siteTx is then never committed.
void fillBigSite(const QString& dataFolder, const BigSiteSize& size, QDate today)
{
    if (!today.isValid())
        today = db::today();
    // The counts of vehicles and renters are used as divisors further on, so neither may be zero.
    // No bookings at all is allowed.
    if (size.vehicles < 1 || size.renters < 1 || size.bookings < 0)
        throw db::DbError("A site is filled with one vehicle and one renter at least", db::ErrGeneral);
    // On a server the records are written into a database file of their own first, then
    // copied onto the site in batches of many rows a statement (a statement a record would
    // cost the server an announcement of a change each); a folder's file takes them at once.
    auto site = db::Database::openFolder(dataFolder);
    const QStringList filled = {"VEHICLE", "RENTER", "COMPANY", "BOOKING", "CASH"};
    // All five are looked at before anything is written. The fill numbers its records from 1 and
    // would clash with ones already there.
    for (const QString& name : filled)
        if (site->recordCount(name) > 0)
            throw db::DbError(QString("The site's table %1 is not empty: it cannot be filled").arg(name),
                              db::ErrGeneral);
    QTemporaryDir scratchDir;
    const QString scratchFile = QDir(scratchDir.path()).filePath("fill.sqlite");
    std::shared_ptr<db::Database> database = site;
    if (site->isServer()) {
        if (!scratchDir.isValid())
            throw db::DbError("No temporary folder to fill a site in", db::ErrGeneral);
        database = db::Database::openFile(scratchFile, true);
        // The scratch tables take the site's own definitions, so the later copy finds the same
        // fields on both sides.
        for (const QString& name : filled)
            database->createTable(site->tableDef(name));
    }
    // On a folder both transactions are on the same database, so tx lies inside siteTx and is
    // committed first. On a server tx covers the scratch file and siteTx the makes, the copied
    // rows and the counters.
    db::Transaction siteTx(*site);
    db::Transaction tx(*database);
    const int companies = companiesFor(size);
    const int firstCompany = size.renters + 1;
    const QDate first = firstDay(size, today);

    // Makes and models after those the site has.
    Writer vtype(site, "VTYPE");
    // VTYPE may already hold records, so the highest number is looked for and the new ones follow
    // it. They are written to the site directly, even on a server.
    int lastType = 0;
    for (vtype.t.first(); !vtype.t.eof(); vtype.t.next())
        lastType = std::max<int>(lastType, int(vtype["VTYPE"].asInteger()));
    {
        db::Field number = vtype["VTYPE"], make = vtype["MAKE"], model = vtype["MODEL"],
                  modelType = vtype["MODELTYPE"], diesel = vtype["DIESEL"], seats = vtype["SEATS"];
        for (int i = 1; i <= VehicleTypes; ++i) {
            vtype.t.append();
            number.setAsInteger(lastType + i);
            make.setAsString(Makes[i % 5]);
            model.setAsString(Models[i - 1]);
            modelType.setAsString(QString("%1 1.6").arg(Models[i - 1]));
            diesel.setAsBoolean(i % 3 == 0);
            seats.setAsInteger(i % 4 == 2 ? 3 : 5);
            vtype.t.post();
        }
    }

    // The bookings first worked out, so that the fleet can show what is out now.
    std::vector<Plan> plans;
    plans.reserve(size_t(size.bookings));
    // Indexed by unit number, with place 0 unused. A zero means the vehicle is in, and dueBack
    // then holds no date.
    std::vector<int> outOn(size_t(size.vehicles) + 1, 0); // the agreement out on a vehicle
    std::vector<int> lastMiles(size_t(size.vehicles) + 1, 0);
    std::vector<QDate> dueBack(size_t(size.vehicles) + 1);
    std::vector<int> raNo(size_t(size.bookings) + 1, 0);
    int lastRa = 0;
    for (int b = 1; b <= size.bookings; ++b) {
        plans.push_back(plan(b, size, today));
        const Plan& p = plans.back();
        // Agreements are numbered in booking order and reservations keep 0. As the reservations
        // are the last bookings, an agreement's number comes out equal to its booking's.
        if (p.status > 0)
            raNo[size_t(b)] = ++lastRa;
        // A booking that is out always has a unit, since only reservations are planned without
        // one.
        if (p.status == 1) {
            outOn[size_t(p.unit)] = raNo[size_t(b)];
            dueBack[size_t(p.unit)] = p.start.addDays(p.days);
        }
    }
    auto milesAtStart = [](const Plan& p) { return 8000 + p.slot * 600 + p.vehicle % 97 * 13; };

    Writer vehicle(database, "VEHICLE");
    {
        db::Field unit = vehicle["UNIT"], reg = vehicle["REG_NO"], group = vehicle["GROUP"], type = vehicle["VTYPE"],
                  status = vehicle["STATUS"], ra = vehicle["RA_NO"], purchased = vehicle["D_PURCHASE"],
                  registered = vehicle["D_REG"], mileage = vehicle["MILEAGE"], due = vehicle["D_DUEBACK"],
                  price = vehicle["BUYPRICE"], owner = vehicle["OWNER"];
        for (int u = 1; u <= size.vehicles; ++u) {
            vehicle.t.append();
            unit.setAsInteger(u);
            reg.setAsString(QString("V%1ABC").arg(u, 4, 10, QChar('0')));
            // Bookings take their group by the same remainder of the vehicle number, so group and
            // vehicle agree.
            group.setAsString(GroupCodes[u % 6]);
            // Runs from lastType + 1 to lastType + 20, the makes and models just added.
            type.setAsInteger(lastType + 1 + u % VehicleTypes);
            status.setAsInteger(outOn[size_t(u)] ? 1 : 0);
            if (outOn[size_t(u)]) {
                ra.setAsInteger(outOn[size_t(u)]);
                due.setAsDate(dueBack[size_t(u)]);
            }
            const QDate bought = first.addDays(-qint64(200 + u % 400));
            purchased.setAsDate(bought);
            registered.setAsDate(bought);
            // Above the miles of any hire written below. With 4 rounds it is 10400 plus the
            // vehicle's own offset, while the latest closed hire ends at 8000 + 2 * 600 + 8 * 80 =
            // 9840 at most, plus the same offset.
            mileage.setAsInteger(8000 + rounds(size) * 600 + u % 97 * 13);
            price.setAsFloat(9000 + (u % 6) * 1500);
            owner.setAsString("OWN");
            vehicle.t.post();
        }
    }

    Writer renter(database, "RENTER");
    {
        db::Field number = renter["RENTER"], surname = renter["SURNAME"], forename = renter["FORENAME"],
                  title = renter["TITLE"], home1 = renter["HOME1"], home2 = renter["HOME2"], home3 = renter["HOME3"],
                  home4 = renter["HOME4"], postcode = renter["HOMEP"], phone = renter["HOMETEL"],
                  born = renter["D_BIRTH"], licence = renter["LICENCE"], setUp = renter["D_SETUP"];
        for (int r = 1; r <= size.renters; ++r) {
            renter.t.append();
            number.setAsInteger(r);
            // Renter 17 becomes Jones17. The pair of name and number first repeats after 16 * 997
            // = 15952 renters.
            surname.setAsString(QString(Surnames[r % 16]) + QString::number(r % 997));
            forename.setAsString(Forenames[mix(r, 4) % 16]);
            title.setAsString(r % 2 ? "Mr" : "Mrs");
            home1.setAsString(QString("%1 High Street").arg(1 + r % 200));
            home2.setAsString("Flat " + QString::number(r % 7));
            home3.setAsString(Towns[r % 6]);
            home4.setAsString("West Yorkshire");
            postcode.setAsString(QString("LS%1 %2AB").arg(1 + r % 28).arg(r % 10));
            phone.setAsString(QString("0113 %1").arg(r % 1000000, 6, 10, QChar('0')));
            born.setAsDate(QDate(1950, 1, 1).addDays(mix(r, 5) % 15000));
            licence.setAsString(QString("LIC%1").arg(r, 8, 10, QChar('0')));
            setUp.setAsDate(first);
            renter.t.post();
        }
    }

    Writer company(database, "COMPANY");
    {
        db::Field number = company["COMPANY"], name = company["CONAME"], address = company["COADDRESS"],
                  street = company["COSTREET"], town = company["COTOWN"], county = company["COCOUNTY"],
                  postcode = company["COPOSTCODE"], account = company["ACCOUNT"], phone = company["PHONE"],
                  limit = company["CREDLIMIT"];
        for (int c = 0; c < companies; ++c) {
            company.t.append();
            number.setAsInteger(firstCompany + c);
            name.setAsString(QString("%1 Hire Services %2 Ltd").arg(Towns[c % 6]).arg(c + 1));
            address.setAsString(QString("Unit %1").arg(1 + c % 40));
            street.setAsString("Industrial Estate");
            town.setAsString(Towns[c % 6]);
            county.setAsString("West Yorkshire");
            postcode.setAsString(QString("LS%1 %2CD").arg(1 + c % 28).arg(c % 10));
            account.setAsString(QString("AC%1").arg(c + 1, 5, 10, QChar('0')));
            phone.setAsString(QString("0113 %1").arg(500000 + c, 6, 10, QChar('0')));
            limit.setAsInteger(5000);
            company.t.post();
        }
    }

    Writer booking(database, "BOOKING");
    Writer cash(database, "CASH");
    {
        db::Field resNo = booking["RESNO"], ra = booking["RA_NO"], unit = booking["UNIT"], who = booking["RENTER"],
                  driver1 = booking["DRIVER1"], driver2 = booking["DRIVER2"], restype = booking["RESTYPE"],
                  status = booking["STATUS"], invoiced = booking["LINVOICED"], start = booking["STARTDATE"],
                  booked = booking["BOOKDATE"], raDate = booking["RADATE"], days = booking["HIREDAYS"],
                  payDays = booking["PAYDAYS"], timeOut = booking["TIMEOUT"], timeIn = booking["TIMEIN"],
                  group = booking["GROUP"], groupCharged = booking["GROUPCHRG"], source = booking["SOURCE"],
                  method = booking["METHOD"], cashOut = booking["CASHOUT"], card = booking["CARDNUMBER"],
                  auth = booking["AUTHCODE"], invDate = booking["INVDATE"], milesOut = booking["MILESOUT"],
                  milesIn = booking["MILESIN"], price = booking["TOTPRICE"], vat = booking["VAT"],
                  total = booking["GRANDTOTAL"], paid = booking["TOTALPAID"], deposit = booking["DEPOSIT"],
                  entered = booking["ENTERED"], bookedOut = booking["BOOKEDOUT"], invoicedBy = booking["INVOICED"];
        db::Field cashRes = cash["RA_NO"], received = cash["D_RCV"], amount = cash["AMNT_PAID"],
                  cashMethod = cash["METHOD"], cashCashOut = cash["CASHOUT"], isDeposit = cash["DEPOSIT"];
        for (const Plan& p : plans) {
            const int b = p.resNo;
            // Hides the COMPANY Writer of the same name, which is finished with by now.
            const bool company = isCompanyType(p.restype);
            const int person = 1 + int(mix(b, 6) % quint32(size.renters));
            const QString code = GroupCodes[p.vehicle % 6];
            const char* const how = MethodCodes[company ? 3 : mix(b, 7) % 6];
            // Three days on vehicle 8 cost 3 * (30 + 2 * 8) = 138.00, and 162.15 with tax. The VAT
            // is stored as the difference, 24.15, so that net and VAT add up to the total.
            const double net = money(p.days * (30.0 + (p.vehicle % 6) * 8.0));
            const double gross = money(net * 1.175);
            booking.t.append();
            resNo.setAsInteger(b);
            ra.setAsInteger(raNo[size_t(b)]);
            unit.setAsInteger(p.unit);
            // A company hire stores the company here and a separately drawn renter as the driver;
            // in a private hire the same person is both.
            who.setAsInteger(company ? firstCompany + int(mix(b, 8) % quint32(companies)) : person);
            driver1.setAsInteger(company ? 1 + int(mix(b, 9) % quint32(size.renters)) : person);
            if (b % 10 == 0)
                driver2.setAsInteger(1 + int(mix(b, 10) % quint32(size.renters)));
            restype.setAsInteger(p.restype);
            status.setAsInteger(p.status);
            invoiced.setAsBoolean(p.invoiced);
            start.setAsDate(p.start);
            booked.setAsDate(p.booked);
            days.setAsInteger(p.days);
            payDays.setAsInteger(p.days);
            timeOut.setAsFloat(9.0);
            timeIn.setAsFloat(b % 2 ? 9.0 : 10.0);
            group.setAsString(code);
            groupCharged.setAsString(code);
            source.setAsString(SourceCodes[mix(b, 11) % 8]);
            method.setAsString(how);
            entered.setAsString("CLERK");
            price.setAsFloat(net);
            vat.setAsFloat(money(gross - net));
            total.setAsFloat(gross);
            // Repeats the draw that chose the method, with the same salt, to see whether it was a
            // card. Company hires are ruled out separately because their draw was not used.
            if (mix(b, 7) % 6 < CardMethods && !company) {
                card.setAsString(QString("4929%1").arg(b, 12, 10, QChar('0')));
                auth.setAsString(QString("A%1").arg(b % 100000, 5, 10, QChar('0')));
            }
            // An agreement is paid in full when it goes out. Of the reservations, the
            // even-numbered have paid a deposit of 50 and the others nothing.
            if (p.status > 0) {
                raDate.setAsDate(p.start);
                bookedOut.setAsString("CLERK");
                cashOut.setAsInteger(cashOutOf(p.start, first));
                milesOut.setAsInteger(milesAtStart(p));
                paid.setAsFloat(gross);
            } else if (b % 2 == 0) {
                deposit.setAsFloat(50.0);
                paid.setAsFloat(50.0);
            }
            if (p.status == 2)
                milesIn.setAsInteger(milesAtStart(p) + p.days * 80);
            if (p.invoiced) {
                invDate.setAsDate(p.start.addDays(p.days));
                invoicedBy.setAsString("CLERK");
            }
            booking.t.post();
            // The payment taken at book-out, or a reservation's deposit.
            if (p.status > 0 || b % 2 == 0) {
                cash.t.append();
                // RA_NO of a payment takes the booking number, so a reservation's deposit, which
                // has no agreement yet, can be traced as well.
                cashRes.setAsInteger(b);
                received.setAsDate(p.status > 0 ? p.start : p.booked);
                amount.setAsFloat(p.status > 0 ? gross : 50.0);
                cashMethod.setAsString(how);
                cashCashOut.setAsInteger(cashOutOf(p.status > 0 ? p.start : p.booked, first));
                isDeposit.setAsInteger(p.status > 0 ? 0 : 1);
                cash.t.post();
            }
        }
    }

    // The counters continue after the numbers used: renters and companies (1), reservations
    // (2), agreements (3), units (4), the cash out open now (5), makes and models (7).
    tx.commit();
    // Only a server needs the copy; on a folder the list is empty because the records are already
    // in the site. tx is committed before this, so the scratch file is complete when read.
    for (const QString& name : site->isServer() ? filled : QStringList()) {
        const db::TableDef def = site->tableDef(name);
        const qint64 copied = db::copyRecords(*database, *site, def);
        // A server's record numbers go on after those written with their numbers.
        if (site->isServer() && copied > 0)
            site->exec(QString("SELECT setval(pg_get_serial_sequence('%1', '_recno'), %2, true)")
                           .arg(db::quoteIdent(def.name))
                           .arg(copied));
        site->noteWrite(site->tableId(name));
    }
    // True only after a server fill. The scratch file itself goes with scratchDir when the
    // function ends.
    if (database != site) {
        database.reset();
        db::Database::forget(scratchFile);
    }

    Writer counters(site, "SEQNO");
    // Each value is the last number used, not the next free one. The cash-out is the one for
    // today, which no payment exceeds, since none is dated later.
    const std::pair<int, int> next[] = {{1, size.renters + companies},
                                        {2, size.bookings},
                                        {3, lastRa},
                                        {4, size.vehicles},
                                        {5, cashOutOf(today, first)},
                                        {7, lastType + VehicleTypes}};
    for (const auto& [n, value] : next) {
        // A counter is found by its record number in SEQNO. A missing one stops the fill before
        // siteTx is committed.
        if (!counters.t.gotoRecord(n))
            throw db::DbError(QString("The site has no counter %1").arg(n), db::ErrGeneral);
        counters.t.edit();
        counters["SEQNO"].setAsInteger(value);
        counters.t.post();
    }
    siteTx.commit();
}

void makeBigSite(const QString& dataFolder, const BigSiteSize& size, int yearEnd)
{
    // The text carries every size that shapes the fill, so sites of different sizes get different
    // kinds. A new member of BigSiteSize that alters the data belongs here too.
    const QString kind = QString("big %1 %2 %3").arg(size.vehicles).arg(size.renters).arg(size.bookings);
    makeFilledSite(dataFolder, yearEnd, kind, [size](const QString& folder) { fillBigSite(folder, size); });
}

} // namespace testsupport
