/*
 * Ties the report tables to their names, indexes and calculated fields, opens the set that the
 * month end needs, and works out depreciation, lease cost, cross hire and renter names for the
 * reports. The constructor only binds; UpdateCreate opens, and CloseTables releases the tables,
 * the side cursors and the exclusive flags. The vehicle calculations read whichever record Vehicle
 * stands on and, for depreciation, period dates held in members, so both must be set before a
 * call. Bookings and names can be read ahead in batches, after which bookingOf and rentalName
 * answer from memory and seek only for what the batch did not settle.
 */
#include "reports/dmtarq/DMTarq.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/RecordBuffer.h"
#include "db/DbError.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FleetCosts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dmtarq/HoldingCostRecords.h"
#include "reports/dmtarq/PeriodExtras.h"

#include <algorithm>

namespace {

Currency money(db::Table& t, const char* field) { return t.field(field).asCurrency(); }

// An invalid date means that none is known, so the other date wins; the result is invalid only
// when both are.
QDate laterOf(const QDate& a, const QDate& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::max(a, b);
}

QDate earlierOf(const QDate& a, const QDate& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::min(a, b);
}

// The depreciation rules of the fleet for the current vehicle from `from` (the purchase date
// or later) to `to`: a disposal after `to` counts as `to`, and a rate of 0 as 1.
Currency depreciationBetween(db::Table& vehicle, const QDate& from, const QDate& to)
{
    DepreciationInput v;
    v.byPercentage = vehicle.field("DEPRTYPE").asBoolean();
    v.rate = money(vehicle, "DEPRRATE");
    if (v.rate == Currency())
        v.rate = Currency::fromInt(1);
    v.purchased = from;
    // A vehicle sold on 10 March with `to` at 31 March loses value up to 10 March; one without a
    // disposal date gets 31 March, because earlierOf passes over invalid dates.
    v.disposed = earlierOf(vehicle.field("D_DISPOSE").asDate(), to);
    v.buyPrice = money(vehicle, "BUYPRICE");
    if (!v.purchased.isValid() || !to.isValid())
        return Currency();
    return CalcDepreciation(v, to);
}

} // namespace

TDMTarq::TDMTarq(QObject* owner)
    : QObject(owner)
    , DSGroup(Group)
    , DSTariff(Tariff)
    , DSVehicle(Vehicle)
    , DSRenter(Renter)
    , DSExtDef(ExtraDef)
    , DSSource(Source)
    , DSPayType(PayType)
    , DSService(Service)
    , DSBooking(Booking)
    , DSExtra(Extra)
    , DSBreakdown(Breakdown)
    , DSCashSum(CashSum)
    , DSQuoteLog(QuoteLog)
    , DSSystem(System)
{
    struct Component {
        db::Table* table;
        const char* name;
        const char* index;
    };
    // Vehicle and VclLookUp are two cursors on the same table, so a look-up by unit need not move
    // the vehicle being reported. An empty index name leaves the table's index unset here.
    const Component components[] = {
        {&Group, "GROUPS.ADT", "VCLTYPE"}, {&Tariff, "TARIFF", "TARIFF"},      {&Vehicle, "Vehicle", ""},
        {&VclLookUp, "Vehicle", "UNIT"},   {&Category, "Vclcat.ADT", "CODE"}, {&Renter, "RENTER", "RENTER"},
        {&Company, "COMPANY.ADT", "ID"},   {&ExtraDef, "EXTDEF", "EXTDEF"},   {&Extra, "EXTRA", "ITEM"},
        {&Source, "SOURCE", "SOURCE"},     {&PayType, "PAYTYPE", "PAYMETH"},  {&Service, "SERVICE", "UNIT"},
        {&Booking, "BOOKING", "RESERVE"},  {&Interim, "INTERIM.ADT", "CASHOUT"}, {&Breakdown, "BREAK", "BREAK"},
        {&System, "SYSTEM", ""},           {&Stats, "STATS", "PERIOD"},       {&SData, "S_DATA", "SDATA"},
        {&SDef, "S_DEF", "INCODE"},        {&Audit, "AUDIT", "BDAT"},         {&Nominal, "NOMINAL", "CODE"},
        {&SeqNo, "SEQNO", ""},             {&CashOut, "CASHOUT", "CASHOUT"},  {&Cash, "CASH", "CASHOUT"},
        {&CashSum, "CASHSUM.ADT", "SUMMARY"}, {&VType, "VTYPE", "TYPE"},      {&R10, "R10.ADT", "TYPE"},
        {&Backup, "BACKUP.ADT", "BACKUP"}, {&VemkoErr, "VEMKOERR.ADT", "PERIOD"},
        {&QuoteLog, "QUOTELOG.ADT", "QUOTELOG"}, {&ClearLog, "CLEARLOG.ADT", "RESNO"},
        {&GCard, "GCARD.ADT", ""},         {&Accident, "ACCIDENT.ADT", ""},
    };
    for (const Component& c : components) {
        c.table->setTableName(QString::fromLatin1(c.name));
        if (*c.index)
            c.table->setIndexName(QString::fromLatin1(c.index));
    }

    // The state of a new module.
    const QDate today = db::today();
    todayYear_ = today.year();
    todayMonth_ = today.month();
    todayDay_ = today.day();
    debug_ = false;
    irish_ = MainState().GetFlags(TMainState::FlagIrish);
    setUpSources();
}

TDMTarq::~TDMTarq() { CloseTables(); }

void TDMTarq::setUpSources()
{
    // The callbacks capture this and call their calculation when they run, so a value follows the
    // record current at that time, and they must not run once the module is gone.
    auto add = [](report::TableSource& s, const char* name, report::TableSource::Calculated f, bool currency = false) {
        s.addCalculatedField(QString::fromLatin1(name), std::move(f), currency);
    };
    add(DSVehicle, "GroupDescription", [this] { return VehicleCalcFields().GroupDescription; });
    add(DSVehicle, "IsAVan", [this] { return VehicleCalcFields().IsAVan; });
    add(DSVehicle, "BreakdownCover", [this] { return VehicleCalcFields().BreakdownCover; });
    add(DSVehicle, "OwnedType", [this] { return VehicleCalcFields().OwnedType; });
    add(DSVehicle, "IsSpare", [this] { return VehicleCalcFields().IsSpare; });
    add(DSVehicle, "IsImmobiliser", [this] { return VehicleCalcFields().IsImmobiliser; });
    add(DSVehicle, "IsTacho", [this] { return VehicleCalcFields().IsTacho; });
    add(DSVehicle, "MakeAndModel", [this] { return VehicleCalcFields().MakeAndModel; });
    add(DSVehicle, "VehicleMake", [this] { return VehicleCalcFields().VehicleMake; });
    add(DSVehicle, "ModelType", [this] { return VehicleCalcFields().ModelType; });
    add(DSVehicle, "EngineType", [this] { return VehicleCalcFields().EngineType; });
    add(DSVehicle, "VehicleStatus", [this] { return VehicleCalcFields().VehicleStatus; });
    add(DSVehicle, "CategoryDesc", [this] { return VehicleCalcFields().CategoryDesc; });
    add(DSRenter, "FullName", [this] { return RenterCalcFields(); });
    add(DSExtDef, "Charge", [this] { return ExtraDefCalcFields().Charge; });
    add(DSExtDef, "AutoPrompt", [this] { return ExtraDefCalcFields().AutoPrompt; });
    add(DSExtDef, "AddRent", [this] { return ExtraDefCalcFields().AddRent; });
    add(DSExtDef, "AddInsure", [this] { return ExtraDefCalcFields().AddInsure; });
    add(DSExtDef, "IsMulti", [this] { return ExtraDefCalcFields().IsMulti; });
    add(DSExtDef, "VATRate", [this] { return ExtraDefCalcFields().VATRate; });
    add(DSExtDef, "RevType", [this] { return ExtraDefCalcFields().RevType; });
    add(DSService, "InvCred", [this] { return ServiceCalcFields().InvCred; });
    add(DSService, "TransactionType", [this] { return ServiceCalcFields().TransactionType; });
    add(DSBooking, "RentalTo", [this] { return BookingCalcFields().RentalTo; });
    add(DSBooking, "IsCOI", [this] { return BookingCalcFields().IsCOI; });
    // Money goes over as the raw value of the Currency, and the true at the end marks it as
    // currency. The two belong together: without the mark the raw number could not be told from a
    // plain one.
    add(DSBooking, "TotalInvoiced", [this] { return QVariant::fromValue(BookingCalcFields().TotalInvoiced.raw); }, true);
    add(DSBooking, "Outstanding", [this] { return QVariant::fromValue(BookingCalcFields().Outstanding.raw); }, true);
    add(DSCashSum, "InterimInvoiceNumber", [this] { return CashSumCalcFields(); });
}

void TDMTarq::CloseTables()
{
    // The isOpen test lets this run at any stage, after an UpdateCreate that stopped half way as
    // well as from the destructor.
    for (db::Table* t : {&Group, &Tariff, &Vehicle, &VclLookUp, &Category, &Renter, &Company, &ExtraDef, &Extra,
                         &Source, &PayType, &Service, &Booking, &Interim, &Breakdown, &System, &Stats, &SData,
                         &SDef, &Audit, &Nominal, &SeqNo, &CashOut, &Cash, &CashSum, &VType, &R10, &Backup,
                         &VemkoErr, &QuoteLog, &ClearLog, &GCard, &Accident})
        if (t->isOpen())
            t->close();
    // Undoes what UpdateCreate asked for, once the tables are closed, so that a later opening is
    // shared again.
    CashOut.setExclusive(false);
    CashSum.setExclusive(false);
    groupLookUp_.reset();
    bookingLookUp_.reset();
    rpt01Records_.reset();
    for (auto* cursor : {&r12_, &serviceLookUp_, &interimLookUp_, &unitBookings_, &extDefLookUp_, &extraLookUp_, &rpt18Bookings_})
        cursor->reset();
    CloseMID();
}

void TDMTarq::ClearTotals(bool group, bool report)
{
    for (int i = 0; i <= HighestTotal; ++i) {
        if (group)
            GroupTotals[static_cast<std::size_t>(i)] = Currency();
        if (report)
            ReportTotals[static_cast<std::size_t>(i)] = Currency();
    }
}

bool TDMTarq::UpdateCreate()
{
    struct Open {
        db::Table* table;
        const char* index;
        const char* caption;
    };
    // Booking goes on TOINV here, in place of the constructor's RESERVE. Tables not listed, such
    // as Tariff and Nominal, are left as they are.
    const Open tables[] = {
        {&Breakdown, "", "Breakdown"},
        {&VType, "", "Vehicle types"},
        {&Vehicle, "", "Vehicle"},
        {&Group, "", "Group"},
        {&Service, "", "Service history"},
        {&Booking, "TOINV", "Booking"},
        {&System, "", "System"},
        {&Stats, "", "Statistics"},
        {&ExtraDef, "", "Extras definitions"},
        {&SData, "", "Statement of income data"},
        {&SDef, "", "Statement of income defs"},
        {&Audit, "", "Audit trail"},
        {&SeqNo, "", "Sequences"},
        {&Cash, "", "Cash"},
        {&CashOut, "", "Cashout"},
        {&CashSum, "", "Cashout summary"},
        {&Renter, "", "Renter"},
        {&Company, "ID", "Company"},
        {&PayType, "", "Payments type"},
        {&Extra, "", "Extras charged"},
        {&Interim, "", "Interim invoices"},
        {&Backup, "", "Backup log"},
        {&R10, "", "Insurance categories"},
        {&VemkoErr, "PERIOD", "Remote server exceptions"},
        {&QuoteLog, "QUOTELOG", "Agreement exceptions"},
        {&ClearLog, "", "Renter clearances"},
    };
    // No cash out may run while the month end works on the cash outs; their scratch summary,
    // rebuilt whole by the run, is its own meanwhile as well.
    CashOut.setExclusive(true);
    CashSum.setExclusive(true);
    // On a database server the shared tables' open locks and first records are asked for
    // together; the cash outs and their summary, opened for this run alone, take their lock
    // by themselves.
    QList<db::TablesOpening::Opened> opened;
    // The index asked for ahead should be the one the table opens on, so an empty entry is filled
    // from the index name the table already carries.
    for (const Open& o : tables)
        if (o.table != &CashOut && o.table != &CashSum)
            opened.append(db::TablesOpening::Opened{o.table->tableName(), *o.index ? QString::fromLatin1(o.index)
                                                                                    : o.table->indexName()});
    // Being a named local, this lives through the loop below; as an unnamed temporary it would be
    // gone before the first OpenTable.
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder), opened);
    bool ok = true;
    for (const Open& o : tables) {
        // The first failure ends the loop and leaves active_ false. Tables opened so far stay
        // open, and the exclusive flags stay set, until CloseTables is called.
        if (!OpenTable(*o.table, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption))) {
            ok = false;
            break;
        }
    }
    active_ = ok;
    return ok;
}

bool TDMTarq::CheckMonths(const QString& startYear, int startMonth, const QString& endYear, int endMonth,
                          int latestMonth)
{
    // Year and month become one running number, so months compare across a year's end: month 12 of
    // 2023 is 2023 * 12 + 12 = 24288 and month 1 of 2024 is 24289. latestMonth must be counted in
    // the same way.
    const int start = Str2Int(startYear) * 12 + startMonth;
    const int end = Str2Int(endYear) * 12 + endMonth;
    QString message;
    // The limit is tested first, so a range that is both too late and reversed gets the first
    // message. Equal start and end months pass.
    if (start > latestMonth || end > latestMonth)
        message = QStringLiteral("This is an invalid month number");
    else if (end < start)
        message = QStringLiteral("The end month cannot be before the start month");
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    return false;
}

Currency TDMTarq::GetCrossHire(int interim, db::Table& extras, db::Table& extraDefs, Currency days, qint64 resno)
{
    // The reservation's extras through a cursor of our own, so that the extras table keeps
    // its index, scope and position (its filter applies here too).
    db::Table lines;
    lines.setDatabase(extras.database());
    lines.setTableName(extras.tableName());
    lines.setFilter(extras.filter());
    // The filter text is copied before the cursor opens; whether it applies, and the index, are
    // set afterwards. The index must be in place before the scope, whose equal ends then admit
    // this reservation's lines alone.
    lines.open();
    lines.setFiltered(extras.filtered());
    lines.setIndexName(QStringLiteral("RESERVE"));
    const QString key = FormatNumber6(std::int64_t(resno));
    lines.setScope(key, key);
    std::vector<ChargedExtra> read;
    for (lines.first(); !lines.eof(); lines.next())
        read.push_back(ChargedExtraOf(lines));
    lines.close();
    return CrossHireOf(interim, read, extraDefs, days);
}

Currency TDMTarq::CalcDepreciation(bool owned)
{
    // A vehicle that is not owned has no depreciation. For the others rpt01EndDate_ must have been
    // set, since an invalid end date gives zero as well.
    if (!owned)
        return Currency();
    return depreciationBetween(Vehicle, Vehicle.field("D_PURCHASE").asDate(), rpt01EndDate_);
}

Currency TDMTarq::MonthlyDepreciation()
{
    const QDate purchased = Vehicle.field("D_PURCHASE").asDate();
    if (!purchased.isValid())
        return Currency();
    // A vehicle bought inside the window starts to lose value on its purchase date, an older one
    // at the window's start.
    const Currency inWindow = depreciationBetween(Vehicle, laterOf(purchased, MonthlyWindowStart), MonthlyWindowEnd);
    // A vehicle is never written down by more than it cost: what it lost up to the window's
    // start (up to its disposal when that came first) leaves only the rest to lose in it.
    if (!MonthlyWindowStart.isValid() || MonthlyWindowStart <= purchased)
        return inWindow;
    // Take a vehicle bought for 10000 that had lost 9900 by the window's start: 100 is left, so a
    // window figure of 250 is cut to 100. Had it lost 10000 or more, the answer would be zero.
    const Currency left = money(Vehicle, "BUYPRICE") - depreciationBetween(Vehicle, purchased, MonthlyWindowStart);
    if (left <= Currency())
        return Currency();
    return inWindow < left ? inWindow : left;
}

Currency TDMTarq::CalcLeaseCost(bool applies, bool temporary, const QDate& periodStart, const QDate& periodEnd)
{
    if (!applies)
        return Currency();
    LeaseCostInput v;
    v.temporary = temporary;
    // A temporary vehicle counts from the day it came on fleet, any other from its purchase date.
    // For a period starting on 1 March, a start of 10 January is moved up to 1 March and one of 12
    // March stays.
    const QDate start = Vehicle.field(temporary ? "D_TON" : "D_PURCHASE").asDate();
    if (!start.isValid() || !periodEnd.isValid())
        return Currency();
    // Only the days within the period count.
    v.onFleet = v.purchased = laterOf(start, periodStart);
    v.offFleet = Vehicle.field("D_TOFF").asDate();
    v.dueBack = Vehicle.field("D_DUEBACK").asDate();
    v.disposed = Vehicle.field("D_DISPOSE").asDate();
    v.rate = money(Vehicle, "LEASEMONTH");
    // The :: is needed: without it the name would find this member, not the free function.
    return ::CalcLeaseCost(v, periodEnd);
}

db::Table* TDMTarq::lookUp(std::unique_ptr<db::Table>& cursor, db::Table& like, const QString& index)
{
    if (!like.isOpen())
        return nullptr;
    // The cursor is built on first use and again when the table has moved to another database. The
    // index is applied only at that point, so a given cursor must be asked for with the same index
    // each time. The caller gets a plain pointer; the unique_ptr keeps ownership, and resetting it
    // ends the pointer's life.
    if (!cursor || cursor->database() != like.database()) {
        cursor = std::make_unique<db::Table>();
        cursor->setDatabase(like.database());
        cursor->setTableName(like.tableName());
        cursor->setIndexName(index);
        cursor->open();
    }
    return cursor.get();
}

QString TDMTarq::rentalName(bool isCompany, qint64 account)
{
    // The flag is part of the key so that a renter and a company with the same account number stay
    // apart. The first answer is kept, and later calls for that account read no table.
    const std::pair key{isCompany, account};
    auto it = namesSeen_.constFind(key);
    if (it == namesSeen_.cend())
        it = namesSeen_.insert(key, RenterOrCompanyName(Renter, Company, isCompany, account));
    return *it;
}

TDMTarq::BookingsRead TDMTarq::bookingsAhead(const std::vector<qint64>& reservations)
{
    BookingsRead bookings;
    if (!Booking.isOpen() || reservations.empty())
        return bookings;
    // Holds every number asked for, found or not. That lets bookingOf tell a reservation known to
    // be missing from one never asked about.
    bookings.read = QSet<qint64>(reservations.cbegin(), reservations.cend());
    const std::shared_ptr<db::Database> database = Booking.database();
    const db::TableDef def = database->tableDef(QStringLiteral("BOOKING"));
    const db::FieldDef& type = def.fields[def.fieldIndex(QStringLiteral("RESTYPE"))];
    const db::FieldDef& renter = def.fields[def.fieldIndex(QStringLiteral("RENTER"))];
    const db::FieldDef& raNo = def.fields[def.fieldIndex(QStringLiteral("RA_NO"))];
    // The order of these columns fixes the positions 0 to 3 read below; change both together.
    const QHash<qint64, QVariantList> found = periodextras::FirstOfEach(
        database, QStringLiteral("BOOKING"), QStringLiteral("RESNO"),
        {QStringLiteral("RESTYPE"), QStringLiteral("RENTER"), QStringLiteral("RA_NO"), QStringLiteral("CREDNOTE")},
        reservations);
    std::vector<std::pair<bool, qint64>> accounts;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QVariant credit = it->value(3);
        const ReservationBooking b{IsCompanyRental(static_cast<int>(db::storedAsInteger(type, it->value(0)))),
                                   db::storedAsInteger(renter, it->value(1)), db::storedAsInteger(raNo, it->value(2)),
                                   !credit.isNull() && credit.toBool()};
        bookings.found.insert(it.key(), b);
        accounts.emplace_back(b.company, b.renter);
    }
    // Fills the name cache for all these accounts together, so that rentalName can answer from
    // memory.
    rentalNamesAhead(accounts);
    return bookings;
}

std::optional<TDMTarq::ReservationBooking> TDMTarq::bookingOf(const BookingsRead& ahead, qint64 reservation)
{
    // A number that was in the batch is answered from it alone, and one in `read` but not in
    // `found` is not on file. No seek is made, so Booking keeps its position.
    if (ahead.read.contains(reservation)) {
        const auto it = ahead.found.constFind(reservation);
        return it == ahead.found.cend() ? std::nullopt : std::optional<ReservationBooking>(*it);
    }
    // Reached only for a number outside the batch. This moves Booking, and needs it on an index
    // keyed by the six-character reservation number.
    if (!Booking.seek(FormatNumber6(reservation), db::SeekMode::Exact))
        return std::nullopt;
    return ReservationBooking{IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                              Booking.field("RENTER").asInteger(), Booking.field("RA_NO").asInteger(),
                              Booking.field("CREDNOTE").asBoolean()};
}

void TDMTarq::rentalNamesAhead(const std::vector<std::pair<bool, qint64>>& accounts)
{
    std::vector<qint64> renters, companies;
    QSet<std::pair<bool, qint64>> wanted;
    for (const auto& key : accounts) {
        // `wanted` drops repeats, and names already cached are passed over. Renter 7 twice and
        // company 7 once give one entry in each list.
        if (namesSeen_.contains(key) || wanted.contains(key))
            continue;
        wanted.insert(key);
        (key.first ? companies : renters).push_back(key.second);
    }
    // With either table closed nothing is read ahead, and the names are left to rentalName's own
    // look-up.
    if (!Renter.isOpen() || !Company.isOpen() || wanted.isEmpty())
        return;
    const std::shared_ptr<db::Database> database = Renter.database();
    const QHash<qint64, QVariantList> people = periodextras::FirstOfEach(
        database, QStringLiteral("RENTER"), QStringLiteral("RENTER"),
        {QStringLiteral("TITLE"), QStringLiteral("SURNAME"), QStringLiteral("FORENAME")}, renters);
    // These entries stand in for the answer of RenterOrCompanyName, so a change to how a renter's
    // name is built there has to be matched here.
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        namesSeen_.insert({false, it.key()}, FullName(it->value(0).toString(), it->value(1).toString(), false,
                                                      it->value(2).toString()));
    const QHash<qint64, QVariantList> firms = periodextras::FirstOfEach(
        Company.database(), QStringLiteral("COMPANY"), QStringLiteral("COMPANY"), {QStringLiteral("CONAME")}, companies);
    for (auto it = firms.cbegin(); it != firms.cend(); ++it)
        namesSeen_.insert({true, it.key()}, it->value(0).toString());
    // An account of six figures or fewer that the searches did not find is not on file for a
    // seek of its key either (no other record has that key). Any other is left to rentalName's
    // own look-up (the key of 0 is also that of an empty number).
    for (const auto& key : wanted)
        if (!namesSeen_.contains(key) && key.second > 0 && key.second <= 999999)
            namesSeen_.insert(key, RentalNameNotOnFile(key.first));
}
