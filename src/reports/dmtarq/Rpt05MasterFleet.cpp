// Report 005, the master fleet list: the current and/or sold vehicles with their purchase
// price including pre-fleet costs; and report 006, fleet sales: the sold or written-off
// owned vehicles with their capital cost, sale price and profit or loss.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetSales.h"
#include "reports/layouts/QRMFList.h"

namespace {

// A vehicle is off the fleet when STATUS is 4 or 5; any other value counts as current. Both
// reports go by this one test, so a vehicle that report 006 lists as a sale is never a current one
// in report 005.
bool offFleet(db::Table& vehicle)
{
    const qint64 status = vehicle.field("STATUS").asInteger();
    return status == 4 || status == 5;
}

QString amount(Currency v) { return FormatCurr(QStringLiteral("%7.2f"), v); }

} // namespace

// Returns the pre-fleet cost of the vehicle the Vehicle cursor stands on, so the cursor must be on
// the wanted record. The sums per unit stay in preFleetCosts_ until Rpt05Initialise drops them.
Currency TDMTarq::PreFleetCost()
{
    // The pre-fleet entries of all the vehicles, in one search, the first time a run asks.
    if (!preFleetCosts_) {
        // When the look-up gives no table the cost is zero and the cache stays unset, so the next
        // vehicle tries again.
        db::Table* entries = lookUp(serviceLookUp_, Service, QStringLiteral("PREFLEET"));
        if (!entries)
            return Currency();
        QHash<qint64, Currency> costs;
        const std::shared_ptr<db::Database> database = entries->database();
        const db::TableDef def = database->tableDef(QStringLiteral("SERVICE"));
        db::RecordQuery all(database, QStringLiteral("SERVICE"));
        all.keyBetween(QStringLiteral("PREFLEET"), QStringLiteral(""), QVariant());
        // The order of these names fixes the positions read below: 0 is the unit, 1 the parts, 2
        // the labour and 3 the credit flag. Change the two together.
        const QStringList fields{QStringLiteral("UNIT"), QStringLiteral("PARTS"), QStringLiteral("LABOUR"),
                                 QStringLiteral("CREDIT")};
        for (const QVariantList& row : all.select(fields)) {
            const qint64 unit = db::storedAsInteger(def.fields[def.fieldIndex(fields[0])], row.value(0));
            const Currency cost = db::storedAsCurrency(def.fields[def.fieldIndex(fields[1])], row.value(1))
                                  + db::storedAsCurrency(def.fields[def.fieldIndex(fields[2])], row.value(2));
            // A null CREDIT is taken as an ordinary charge.
            const bool credit = !row.value(3).isNull() && row.value(3).toBool();
            // Charges add and credits subtract: an entry with parts 100 and labour 50, then a
            // credit of 30, leaves 120 for the unit.
            costs[unit] = credit ? costs.value(unit) - cost : costs.value(unit) + cost;
        }
        // Stored only once the whole loop has finished, so an exception part way cannot leave
        // half-summed costs behind.
        preFleetCosts_ = std::move(costs);
    }
    // A unit without pre-fleet entries is not in the hash and gets a zero amount.
    return preFleetCosts_->value(Vehicle.field("UNIT").asInteger());
}

// With tablesOpen true the opening is skipped and the caller must have the tables open already. A
// false result leaves active_ as it was.
bool TDMTarq::Rpt05Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !openReportTables({{&Breakdown, "", "Breakdown"},
                                              {&VType, "", "Vehicle types"},
                                              {&Vehicle, "", "Vehicle"},
                                              {&Group, "", "Group"},
                                              {&Service, "", "Service history"}}))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    // The layout may be absent; the run then still selects and totals, but sets no captions.
    if (QRMFList)
        setHeader(QRMFList->report(), QString());
    return true;
}

// Must run before Rpt05GetData, which selects by the two flags kept here. When neither is ticked
// the call fails and the flags of the previous run stay.
bool TDMTarq::Rpt05SetVars(bool current, bool sold)
{
    if (!current && !sold) {
        platform::showOk(QStringLiteral("You have not selected any vehicles"));
        return false;
    }
    rpt05Current_ = current;
    rpt05Sold_ = sold;
    // Each part brings its own trailing space, so both choices give "Master fleet list including
    // current and sold vehicles".
    QString title = QStringLiteral("Master fleet list including ");
    if (current)
        title += QStringLiteral("current ");
    if (current && sold)
        title += QStringLiteral("and ");
    if (sold)
        title += QStringLiteral("sold ");
    title += QStringLiteral("vehicles");
    if (QRMFList)
        setHeader(QRMFList->report(), title);
    return true;
}

// Report 006 starts through this method as well, so a change here affects both reports.
void TDMTarq::Rpt05Initialise()
{
    Group.setIndexName(QStringLiteral("GROUP"));
    // A filter or scope left on Vehicle would silently drop vehicles from the list, so both go
    // before the cursor moves to the first unit.
    Vehicle.setFiltered(false);
    Vehicle.cancelScope();
    Vehicle.setIndexName(QStringLiteral("UNIT"));
    Vehicle.first();
    ClearTotals(true, true);
    // Makes the next run read the service entries again, so entries changed between two runs are
    // picked up.
    preFleetCosts_.reset();
}

// Handles only the current Vehicle record and does not move on; that is left to the caller. False
// means the vehicle does not belong in the list and has touched no total.
bool TDMTarq::Rpt05GetData()
{
    const bool off = offFleet(Vehicle);
    if (!((rpt05Current_ && !off) || (rpt05Sold_ && off)))
        return false;
    const bool temporary = Vehicle.field("TEMPORARY").asBoolean();
    // A temporary vehicle is priced at zero and its pre-fleet cost is not asked for, yet it still
    // counts as a vehicle below. An owned one with BUYPRICE 8000 and pre-fleet costs of 250 shows
    // 8250.
    const Currency price = temporary ? Currency() : Vehicle.field("BUYPRICE").asCurrency() + PreFleetCost();
    ReportTotals[0] += price;
    // The second total is a plain count held as Currency, which is why Rpt05GrandTotals prints it
    // without decimals.
    ReportTotals[1] += Currency::fromInt(1);
    if (!QRMFList)
        return true;
    const VehicleFields calc = VehicleCalcFields();
    auto set = [this](const char* name, const QString& text) { QRMFList->label(QString::fromLatin1(name))->setCaption(text); };
    set("Marker", off ? QStringLiteral("#") : QStringLiteral(" "));
    set("UNIT", QString::number(Vehicle.field("UNIT").asInteger()));
    set("OwnedType", calc.OwnedType);
    set("DateOnFleet", FormatDateDMY(Vehicle.field(temporary ? "D_TON" : "D_PURCHASE").asDate()));
    set("MakeAndModel", calc.MakeAndModel);
    set("REG_NO", Vehicle.field("REG_NO").asString());
    set("PurchasePrice", amount(price));
    set("BUYFROM", Vehicle.field("BUYFROM").asString());
    set("SoldFor", off ? amount(Vehicle.field("SOLDPRICE").asCurrency()) : QString());
    set("DateOffFleet", FormatDateDMY(Vehicle.field("D_DISPOSE").asDate()));
    set("SOLDTO", Vehicle.field("SOLDTO").asString());
    return true;
}

// Call once after the last vehicle: the totals are cleared as soon as they have been shown.
void TDMTarq::Rpt05GrandTotals()
{
    if (QRMFList) {
        QRMFList->label("TotalPrice")->setCaption(amount(ReportTotals[0]));
        QRMFList->label("VehicleCount")->setCaption(FormatCurr(QStringLiteral("%6.0f"), ReportTotals[1]));
    }
    ClearTotals(true, true);
}

// Opens the same tables as report 005, because the pre-fleet costs come from Service here too.
bool TDMTarq::Rpt06Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !openReportTables({{&Breakdown, "", "Breakdown"},
                                              {&VType, "", "Vehicle types"},
                                              {&Vehicle, "", "Vehicle"},
                                              {&Group, "", "Group"},
                                              {&Service, "", "Service history"}}))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRFleetSales)
        setHeader(QRFleetSales->report(), QString());
    return true;
}

void TDMTarq::Rpt06Initialise()
{
    // Puts the vehicles in unit order, clears the totals and drops the cached pre-fleet costs.
    Rpt05Initialise();
    if (QRFleetSales)
        setHeader(QRFleetSales->report(), QStringLiteral("Fleet sales"));
}

// True for owned vehicles that are off the fleet. Nothing is added to ReportTotals, so without a
// layout only the selection is left to do.
bool TDMTarq::Rpt06GetData()
{
    if (!offFleet(Vehicle) || Vehicle.field("TEMPORARY").asBoolean())
        return false;
    const Currency buy = Vehicle.field("BUYPRICE").asCurrency();
    const Currency preFleet = PreFleetCost();
    // Profit is measured against this sum: bought for 8000 with 250 pre-fleet and sold for 7000
    // gives 8250 and a profit of -1250. The asking price is shown but takes no part.
    const Currency total = buy + preFleet;
    const Currency sold = Vehicle.field("SOLDPRICE").asCurrency();
    if (!QRFleetSales)
        return true;
    auto set = [this](const char* name, const QString& text) {
        QRFleetSales->label(QString::fromLatin1(name))->setCaption(text);
    };
    set("UNIT", QString::number(Vehicle.field("UNIT").asInteger()));
    set("MakeAndModel", VehicleCalcFields().MakeAndModel);
    set("CapitalCost", amount(buy));
    set("Prefleet", amount(preFleet));
    set("TotalCost", amount(total));
    set("AskingPrice", amount(Vehicle.field("SELLPRICE").asCurrency()));
    set("SoldPrice", amount(sold));
    set("Profit", amount(sold - total));
    set("DateSold", FormatDateDMY(Vehicle.field("D_DISPOSE").asDate()));
    set("SOLDTO", Vehicle.field("SOLDTO").asString());
    return true;
}
