/*
 * Two report engines share the tables of one data module: one takes service records and adds up
 * their parts and labour, the other tests the vehicles of the fleet for things falling due. A run
 * opens the tables, calls SetRunFilter to narrow the driving table (SERVICE or VEHICLE), then asks
 * IncludeOnReport about the record that table stands on. IncludeOnReport does not step the driving
 * table, so the caller has to. Filters and scopes stay on the shared tables until ClearRunFilter
 * takes them off.
 */
#include "reports/dmreport/ServiceListings.h"

#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dmreport/DMReport.h"

namespace {

QString dmy(db::Table& t, const char* field) { return FormatDateDMY(t.field(field).asDate()); }
QString ctod(const QDate& d) { return QStringLiteral("CTOD(\"") + FormatDateDMY(d) + QStringLiteral("\")"); }
// A missing date counts as reached, so a vehicle without, say, an M.O.T. date is listed as due
// instead of being passed over.
bool onOrBefore(const QDate& d, const QDate& reportDate) { return !d.isValid() || d <= reportDate; }

} // namespace

QString TServiceListEngine::OrderText(int order)
{
    static const char* const texts[] = {"Unit number", "Service type", "Date"};
    // An order outside 0 to 2 falls back to the first text; SetOrder falls back to the first index
    // in the same way, so heading and sorting agree.
    return QString::fromLatin1(texts[order >= 0 && order <= 2 ? order : 0]);
}

QString TServiceListEngine::SelectionText(int selection)
{
    static const char* const texts[] = {"Vehicles currently live", "Disposed vehicles", "All vehicles"};
    return QString::fromLatin1(texts[selection >= 0 && selection <= 2 ? selection : 0]);
}

QString TServiceListEngine::ServiceTypeText(int type)
{
    static const char* const types[] = {"Prefleet", "Service", "M.O.T.", "Mechanical", "Bodywork",
                                        "Tyres",    "Exhaust", "R.F.L.", "Other",      "Estimate"};
    // An unknown type gives an empty string, not the first text as in the two functions above.
    return type >= 0 && type <= 9 ? QString::fromLatin1(types[type]) : QString();
}

TServiceListEngine::TServiceListEngine(TDMReport& module)
    : dm_(module)
{
}

bool TServiceListEngine::OpenTables(QDate* first, QDate* last)
{
    if (!TDMReport::Open(dm_.Breakdown, QString(), QStringLiteral("Breakdown"))
        || !TDMReport::Open(dm_.Service, QStringLiteral("BYDATE"), QStringLiteral("Service history"))
        || !TDMReport::Open(dm_.VType, QStringLiteral("TYPE"), QStringLiteral("Vehicle type"))
        || !TDMReport::Open(dm_.Vehicle, QStringLiteral("UNIT"), QStringLiteral("Vehicle")))
        return false;
    db::Table& service = dm_.Service;
    // Both dates start as today, which is what an empty table reports. Otherwise the range is read
    // from the first and last records, which works only while SERVICE is still on BYDATE; the
    // change to UNIT must come after.
    QDate a = db::today(), b = db::today();
    service.first();
    if (!service.eof()) {
        a = service.field("TRANDATE").asDate();
        service.last();
        b = service.field("TRANDATE").asDate();
    }
    if (first)
        *first = a.isValid() ? a : db::today();
    if (last)
        *last = b.isValid() ? b : db::today();
    service.setIndexName(QStringLiteral("UNIT"));
    return true;
}

void TServiceListEngine::SetOrder(int order)
{
    static const char* const indexes[] = {"MAINT", "BYTYPE", "BYDATE"};
    dm_.Service.setIndexName(QString::fromLatin1(indexes[order >= 0 && order <= 2 ? order : 0]));
}

bool TServiceListEngine::SetRunFilter(const Options& options)
{
    options_ = options;
    ClearTotals();
    if (options_.order == TypeOrder)
        optionsLine_ = QStringLiteral("Report for ") + ServiceTypeText(options_.serviceType);
    else
        optionsLine_ = QStringLiteral("Report in ") + OrderText(options_.order) + QStringLiteral(" sequence");
    optionsLine_ += QStringLiteral(", including ") + SelectionText(options_.selection) + QStringLiteral(", ")
                    + (options_.temporaries ? QStringLiteral("in") : QStringLiteral("ex"))
                    + QStringLiteral("cluding temporary vehicles between ") + FormatDateDMY(options_.start)
                    + QStringLiteral(" and ") + FormatDateDMY(options_.end);
    db::Table& service = dm_.Service;
    // The index comes before the scope, since scope keys are matched against the index in use.
    // Cancelling the old scope stops an earlier single-vehicle run from limiting this one.
    SetOrder(options_.order);
    service.cancelScope();
    QString key;
    // Type 2 becomes " 2", padded to two characters. In date order, or in unit order for all
    // vehicles, the key stays empty and no scope is set.
    if (options_.order == UnitOrder && options_.singleVehicle)
        key = FormatNumber6(options_.unit);
    else if (options_.order == TypeOrder)
        key = QString::number(options_.serviceType).rightJustified(2, ' ');
    if (!key.isEmpty())
        SetScope(service, key, QString(), key);
    // Both end dates are included. Selection and temporaries depend on the vehicle, not on the
    // service record, so IncludeOnReport tests them later; a run that passes here may still have
    // no record to print.
    SetFilter(service,
              QStringLiteral("((TRANDATE >= ") + ctod(options_.start) + QStringLiteral(") and (") + ctod(options_.end)
                  + QStringLiteral(" >= TRANDATE))"),
              true);
    if (service.eof()) {
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    // Works out the vehicle lines for the first record without touching the totals. The result is
    // ignored: a first record that is refused does not stop the run.
    IncludeOnReport(false);
    return true;
}

void TServiceListEngine::ClearRunFilter()
{
    dm_.Service.cancelScope();
    SetFilter(dm_.Service, QString(), false);
}

bool TServiceListEngine::IncludeOnReport(bool add)
{
    db::Table& vehicle = dm_.Vehicle;
    db::Table& service = dm_.Service;
    // The look-up needs VEHICLE on its UNIT index, as OpenTables leaves it, and moves that table
    // to the vehicle found. A service record whose unit is not on file is left out.
    if (service.eof() || !vehicle.seek(FormatNumber6(service.field("UNIT").asInteger()), db::SeekMode::Exact))
        return false;
    if (vehicle.field("TEMPORARY").asBoolean() && !options_.temporaries)
        return false;
    const bool disposed = vehicle.field("D_DISPOSE").asDate().isValid();
    if ((options_.selection == Live && disposed) || (options_.selection == Disposed && !disposed))
        return false;
    GetVehicle();
    // Pass true once per printed record, or it is counted twice. With parts of 100 for one vehicle
    // and 50 for the next, and ClearSubTotal called between them, VehicleParts ends at 50 and
    // ReportParts at 150.
    if (add) {
        const Currency parts = service.field("PARTS").asCurrency();
        const Currency labour = service.field("LABOUR").asCurrency();
        VehicleParts += parts;
        VehicleLabour += labour;
        ReportParts += parts;
        ReportLabour += labour;
    }
    return true;
}

void TServiceListEngine::GetVehicle()
{
    db::Table& v = dm_.Vehicle;
    const bool lease = v.field("LEASE").asBoolean();
    if (lease)
        lines_.bought = QStringLiteral("Lease started on ") + dmy(v, "D_PURCHASE");
    else
        lines_.bought = QStringLiteral("Vehicle bought for ") + FormatCurr(QStringLiteral("%5.2f"), v.field("BUYPRICE").asCurrency())
                        + QStringLiteral(" on ") + dmy(v, "D_PURCHASE");
    lines_.sold.clear();
    if (v.field("D_DISPOSE").asDate().isValid())
        lines_.sold = lease ? QStringLiteral("Lease completed on ") + dmy(v, "D_DISPOSE")
                            : QStringLiteral("Vehicle sold for ") + FormatCurr(QStringLiteral("%5.2f"), v.field("SOLDPRICE").asCurrency())
                                  + QStringLiteral(" on ") + dmy(v, "D_DISPOSE");
    // This comes last because it replaces both lines set above: for a temporary vehicle the fleet
    // dates take over from purchase and disposal, and the second line is empty while there is no
    // off-fleet date.
    if (v.field("TEMPORARY").asBoolean()) {
        lines_.bought = QStringLiteral("Temporary vehicle on fleet on ") + dmy(v, "D_TON") + ' ' + v.field("T_TON").asString().trimmed();
        lines_.sold = v.field("D_TOFF").asDate().isValid()
                          ? QStringLiteral("Off fleet on ") + dmy(v, "D_TOFF") + ' ' + v.field("T_TOFF").asString().trimmed()
                          : QString();
    }
    lines_.unit = FormatNumber6(v.field("UNIT").asInteger());
    lines_.regNo = v.field("REG_NO").asString().trimmed();
    lines_.makeAndModel = dm_.VehicleCalcFields().MakeAndModel;
}

// ---- vehicles due for servicing -------------------------------------------------------------

TDueServEngine::TDueServEngine(TDMReport& module)
    : dm_(module)
{
}

bool TDueServEngine::OpenTables()
{
    return TDMReport::Open(dm_.Breakdown, QString(), QStringLiteral("Breakdown"))
           && TDMReport::Open(dm_.VType, QStringLiteral("TYPE"), QStringLiteral("Vehicle type"))
           && TDMReport::Open(dm_.Vehicle, QStringLiteral("UNIT"), QStringLiteral("Vehicle"))
           && TDMReport::Open(dm_.Booking, QStringLiteral("RA"), QStringLiteral("Booking"));
}

bool TDueServEngine::SetRunFilter(const Options& options)
{
    options_ = options;
    optionsLine_ = QStringLiteral("Report date ") + FormatDateDMY(options_.date) + QStringLiteral(" safety mileage ")
                   + options_.mileageText;
    // Disposed and temporary vehicles are dropped here, so IncludeOnReport has no test for them.
    SetFilter(dm_.Vehicle, QStringLiteral("!TEMPORARY and (STATUS <> 4) and (STATUS <> 5)"), true);
    if (dm_.Vehicle.eof()) {
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    return true;
}

void TDueServEngine::ClearRunFilter() { SetFilter(dm_.Vehicle, QString(), false); }

bool TDueServEngine::IncludeOnReport(bool* bookedOut)
{
    db::Table& v = dm_.Vehicle;
    if (bookedOut)
        *bookedOut = v.field("STATUS").asInteger() == 1;
    const QDate date = options_.date;
    bool due = false;
    // Date or mileage alone is enough. With 12000 due miles and a safety mileage of 500, a vehicle
    // at 12500 is due by mileage and one at 12499 is not.
    if (options_.service) {
        // The safety mileage is added to the due mileage, not to the vehicle's mileage.
        if (onOrBefore(v.field("D_NSERVICE").asDate(), date)
            || v.field("MILEAGE").asInteger() >= v.field("DUEMILES").asInteger() + options_.safetyMileage)
            due = true;
    }
    if (options_.mot && onOrBefore(v.field("D_MOT").asDate(), date))
        due = true;
    if (options_.rfl && onOrBefore(v.field("D_RFL").asDate(), date))
        due = true;
    if (options_.sell) {
        // A lease with no due-back date counts as due, through onOrBefore, while an owned vehicle
        // with no sell-on date does not; hence the separate validity test below.
        if (v.field("LEASE").asBoolean()) {
            if (onOrBefore(v.field("D_DUEBACK").asDate(), date))
                due = true;
        } else {
            const QDate sellOn = v.field("D_SELLON").asDate();
            if (sellOn.isValid() && sellOn <= date)
                due = true;
        }
    }
    return due;
}
