// The per-vehicle premium of a calendar month (sites insured per vehicle): each vehicle's
// days in the month (days on rent or days on fleet, by the site's setting) times the daily
// rate of its insurance type, and report 022, which lists it vehicle by vehicle.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVclPrem.h"

#include <algorithm>

// Turns the current Vehicle record into days within one month and those days into a premium.
// Rpt22SetVars must run first, because the date and day calculations read the monthStart_ and
// monthEnd_ it sets. For the printed report, Rpt22Initialise then clears the totals and goes to
// the first vehicle, Rpt22GetDetails handles the current vehicle and adds to GroupTotals, and
// Rpt22Totals prints and clears them. TotalVehiclePremium gets a month's sum without the report by
// walking Vehicle itself. Both ways rely on CalcVehiclePremium, so they price a vehicle alike.
TDMTarq::FleetDates TDMTarq::VehicleFleetDates()
{
    FleetDates d;
    const QDate ton = Vehicle.field("D_TON").asDate();
    const QDate purchase = Vehicle.field("D_PURCHASE").asDate();
    d.on = ton;
    // The on date is the earlier of the two dates, or the only valid one; it stays invalid when
    // neither is set.
    if ((ton.isValid() && purchase.isValid() && ton > purchase) || !ton.isValid())
        d.on = purchase;
    const QDate toff = Vehicle.field("D_TOFF").asDate();
    const QDate dispose = Vehicle.field("D_DISPOSE").asDate();
    d.off = toff;
    // The off date is the later of the two, so a vehicle taken off on the 3rd and disposed of on
    // the 20th stays on fleet until the 20th.
    if (dispose.isValid() && (!toff.isValid() || dispose > toff))
        d.off = dispose;
    // Only the off date decides here: leaving on the first of the month still counts. A vehicle
    // that joins after the month end is counted too, but gets 0 fleet days in CalcVehiclePremium.
    d.counted = !d.off.isValid() || d.off >= monthStart_;
    return d;
}

Currency TDMTarq::DaysOnRent(qint64 unit)
{
    // A second table object on the bookings, opened once and kept for later calls, lets the scope
    // and the loop below run without moving Booking or changing its index.
    if (!unitBookings_) {
        unitBookings_ = std::make_unique<db::Table>();
        unitBookings_->setDatabase(Booking.database());
        unitBookings_->setTableName(Booking.tableName());
        unitBookings_->open();
        unitBookings_->setIndexName(QStringLiteral("VCLUSE"));
    }
    db::Table& b = *unitBookings_;
    // Every hire of the vehicle that started by the month end: one that began before the
    // month can still run into it.
    const QString key = FormatNumber6(std::int64_t(unit));
    // The lower bound is the unit number alone, which sorts before the same number followed by a
    // date.
    b.setScope(key, key + FormatDateYMD(monthEnd_));
    qint64 days = 0;
    for (b.first(); !b.eof(); b.next()) {
        const qint64 status = b.field("STATUS").asInteger();
        if (status != 1 && status != 2)
            continue; // a reservation is not on rent
        const QDate start = b.field("STARTDATE").asDate();
        const qint64 hire = b.field("HIREDAYS").asInteger();
        if (!start.isValid() || hire < 1)
            continue;
        // The charged days are the start day and the days after it; those within the month count.
        const QDate first = std::max(start, monthStart_);
        // The start day is itself a hire day, hence the minus 1. A 10-day hire from 28 May ends on
        // 6 June, so for June it runs from the 1st to the 6th and gives 6 days. A hire that ended
        // before the month gives 0.
        const QDate last = std::min(start.addDays(hire - 1), monthEnd_);
        const qint64 d = first <= last ? first.daysTo(last) + 1 : 0;
        // A credit note takes its days off again, cancelling the same days of the booking it
        // credits.
        days += b.field("CREDNOTE").asBoolean() ? -d : d;
    }
    b.cancelScope();
    return Currency::fromInt(days);
}

// Works on the current Vehicle record and hands back the days through outDays. A vehicle that
// isn't counted leaves days and premium at their defaults. On success the rate table stays on the
// record used, which Rpt22GetDetails relies on.
Currency TDMTarq::CalcVehiclePremium(bool silentRisk, Currency& outDays)
{
    Currency days;
    Currency premium;
    const FleetDates dates = VehicleFleetDates();
    if (dates.counted) {
        if (MainState().GetFlags(TMainState::FlagPerCarRevenue)) {
            days = DaysOnRent(Vehicle.field("UNIT").asInteger());
        } else {
            const QDate last = dates.off.isValid() ? std::min(dates.off, monthEnd_) : monthEnd_;
            const QDate first = dates.on.isValid() ? std::max(dates.on, monthStart_) : monthStart_;
            const qint64 d = first.daysTo(last) + 1;
            // Both end days count, and the floor of 0 catches a vehicle that joined later: on
            // fleet from 5 July, June gives -5 + 1 = -4, which becomes 0.
            days = Currency::fromInt(std::max<qint64>(d, 0));
        }
        Currency rate;
        db::Table* groups = lookUp(groupLookUp_, Group, QStringLiteral("GROUP"));
        // The group code is cut or padded to two characters because an exact seek needs the key at
        // its full width.
        if (groups && groups->seek(Vehicle.field("GROUP").asString().left(2).leftJustified(2, QLatin1Char(' ')),
                                   db::SeekMode::Exact)) {
            db::Table* rates = rateTable();
            if (rates) {
                rates->seek(groups->field("VCLTYPE").asString(), db::SeekMode::Soft);
                // The rate chosen applies to all the days, not just those above the threshold, and
                // a count equal to the threshold still takes LOWRATE. With a threshold of 20, a
                // low rate of 2.00 and a high rate of 1.50, 20 days cost 40.00 and 21 days cost
                // 31.50.
                if (!rates->eof())
                    rate = days > rates->field("THRESHRATE").asCurrency() ? rates->field("HIGHRATE").asCurrency()
                                                                          : rates->field("LOWRATE").asCurrency();
            }
            // The silent risk rate replaces the insurance type's rate, but only for a vehicle
            // whose group was found.
            if (silentRisk) {
                System.first();
                rate = System.eof() ? Currency() : System.field("SILENTRISK").asCurrency();
            }
        }
        premium = RoundMoney(rate * days);
    }
    outDays = days;
    return premium;
}

// Moves Vehicle past its last record, so code that needs a current vehicle must position the table
// again. Each premium is already rounded when added, so the sum agrees with the printed lines.
Currency TDMTarq::TotalVehiclePremium(bool silentRisk)
{
    Booking.setFiltered(false);
    Booking.cancelScope();
    Currency total;
    for (Vehicle.first(); !Vehicle.eof(); Vehicle.next()) {
        Currency days;
        total = RoundMoney(total + CalcVehiclePremium(silentRisk, days));
    }
    return total;
}

bool TDMTarq::Rpt22Create(bool tablesOpen)
{
    try {
        if (!tablesOpen && !openReportTables({{&Group, "", "Vehicle groups"},
                                              {&System, "", "System"},
                                              {&Breakdown, "", "Breakdown"},
                                              {&VType, "", "Vehicle types"},
                                              {&Vehicle, "CATEGORY", "Vehicle"},
                                              {&Booking, "", "Bookings"}}))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRVclPrem)
        setHeader(QRVclPrem->report(), QString());
    return true;
}

// The month runs from 1 to 12. With setTitle false only the dates change, which is enough for the
// calculations.
void TDMTarq::Rpt22SetVars(int year, int month, bool setTitle)
{
    monthStart_ = QDate(year, month, 1);
    monthEnd_ = LastDayOfMonth(month, year);
    if (setTitle && QRVclPrem)
        setHeader(QRVclPrem->report(), QStringLiteral("Vehicle premium report for ") + MonthName(month)
                                           + QStringLiteral(" ") + QString::number(year));
}

void TDMTarq::Rpt22Initialise()
{
    ClearTotals(true, true);
    Group.setIndexName(QStringLiteral("GROUP"));
    Vehicle.setFiltered(false);
    Vehicle.cancelScope();
    Vehicle.setIndexName(QStringLiteral("UNIT"));
    Vehicle.first();
    Booking.setFiltered(false);
    Booking.cancelScope();
}

// Returns false for a vehicle that left before the month, with totals and labels untouched.
// Otherwise GroupTotals[0] gathers the premium and GroupTotals[1] the days, even when there is no
// layout to fill.
bool TDMTarq::Rpt22GetDetails()
{
    const FleetDates dates = VehicleFleetDates();
    if (!dates.counted)
        return false;
    Currency days;
    const Currency premium = CalcVehiclePremium(false, days);
    GroupTotals[0] = RoundMoney(GroupTotals[0] + premium);
    GroupTotals[1] = RoundMoney(GroupTotals[1] + days);
    if (!QRVclPrem)
        return true;
    auto set = [this](const char* name, const QString& text) {
        QRVclPrem->label(QString::fromLatin1(name))->setCaption(text);
    };
    set("UNIT", QString::number(Vehicle.field("UNIT").asInteger()));
    set("REG_NO", Vehicle.field("REG_NO").asString());
    set("MakeAndModel", VehicleCalcFields().MakeAndModel);
    // The description is read from the record the seek in CalcVehiclePremium left current, so this
    // must stay after that call.
    db::Table* rates = rateTable();
    set("DESCR", rates && !rates->eof() ? rates->field("DESCR").asString() : QString());
    set("OnFleet", FormatDateDMY(dates.on));
    set("OffFleet", FormatDateDMY(dates.off));
    set("Premium", FormatAmount7(premium));
    set("Days", FormatCurr(QStringLiteral("%4.0f"), days));
    return true;
}

void TDMTarq::Rpt22Totals()
{
    if (QRVclPrem) {
        QRVclPrem->label("TotalPremium")->setCaption(FormatAmount7(GroupTotals[0]));
        QRVclPrem->label("TotalDays")->setCaption(FormatCurr(QStringLiteral("%4.0f"), GroupTotals[1]));
    }
    // Cleared after printing so that nothing carries over into a later run.
    ClearTotals(true, true);
}
