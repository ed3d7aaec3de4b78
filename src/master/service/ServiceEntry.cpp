/*
 * Writes a service-history entry together with everything that moves with it, and supplies the
 * texts and expiry date that go with such entries. RecordServiceEntry takes a filled ServiceEntry
 * and works through the history record, the vehicle, the period statistics and the statement of
 * income inside one transaction, which it commits as its last step. The entry type decides which
 * vehicle fields, statistics and income code are touched, and the credit flag turns the amounts
 * negative on the way.
 */
#include "master/service/ServiceEntry.h"

#include "db/Database.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"

namespace master {

// The position in this list is the type number itself, so the order must stay that of ServiceType:
// index 7 has to be the road fund licence.
QStringList ServiceTypeList()
{
    return {QStringLiteral("Prefleet"),   QStringLiteral("Service"), QStringLiteral("M.O.T."),
            QStringLiteral("Mechanical"), QStringLiteral("Bodywork"), QStringLiteral("Tyres"),
            QStringLiteral("Exhaust"),    QStringLiteral("Road fund licence"), QStringLiteral("Other"),
            QStringLiteral("Estimate")};
}

QString TransactionTypeText(int type, bool credit)
{
    // Keeps the list lookup below within its ten entries; -1, the type of an unfilled
    // ServiceEntry, ends here too.
    if (type < 0 || type > 9)
        return QString();
    const QString shortText = type == ServiceRoadLicence ? QStringLiteral("R.F.L.") : ServiceTypeList().at(type);
    return shortText + (credit ? QStringLiteral(" credit") : QStringLiteral(" invoice"));
}

QDate RoadLicenceExpiry(const QDate& date, bool twelveMonths)
{
    if (!date.isValid())
        return QDate();
    // Counting from the first of the month keeps the day out of the sum: 31 August 2024 with six
    // months gives 1 February 2025, and so 28 February 2025.
    const QDate month = QDate(date.year(), date.month(), 1).addMonths(twelveMonths ? 12 : 6);
    return LastDayOfMonth(month.month(), month.year());
}

QString RoadLicenceDetails(bool twelveMonths)
{
    return twelveMonths ? QStringLiteral("RFL for 12 months") : QStringLiteral("RFL for 6 months");
}

void RecordServiceEntry(ServiceTables& t, db::Table& vehicle, const ServiceEntry& e, const ServiceIntervals& iv)
{
    // A credit of 100 parts and 50 labour makes this -150, while the history record keeps the
    // amounts as entered beside its CREDIT flag.
    const Currency total = e.credit ? -(e.parts + e.labour) : e.parts + e.labour;
    db::Transaction tx(*vehicle.database());
    try {
        t.service.append();
        t.service.field(QStringLiteral("UNIT")).setAsInteger(vehicle.field(QStringLiteral("UNIT")).asInteger());
        t.service.field(QStringLiteral("TRANDATE")).setAsDate(e.date);
        t.service.field(QStringLiteral("TRANTYPE")).setAsInteger(e.type);
        t.service.field(QStringLiteral("MILEAGE")).setAsInteger(e.mileage);
        t.service.field(QStringLiteral("PARTS")).setAsCurrency(e.parts);
        t.service.field(QStringLiteral("LABOUR")).setAsCurrency(e.labour);
        t.service.field(QStringLiteral("DETAILS")).setAsString(e.details);
        t.service.field(QStringLiteral("CREDIT")).setAsBoolean(e.credit);
        t.service.post();

        if (e.type != ServiceBodywork) {
            db::Field cost = vehicle.field(QStringLiteral("MAINTCOST"));
            cost.setAsCurrency(cost.asCurrency() + total);
        }
        switch (e.type) {
        case ServicePrefleet:
        case ServiceService:
            vehicle.field(QStringLiteral("D_LSERVICE")).setAsDate(e.date);
            vehicle.field(QStringLiteral("D_NSERVICE")).setAsDate(e.date.addDays(7 * qint64(iv.serviceWeeks)));
            // An entry at 20000 with an interval of 10000 makes the next service due at 30000.
            vehicle.field(QStringLiteral("DUEMILES")).setAsInteger(e.mileage + iv.serviceMiles);
            break;
        case ServiceMot:
            vehicle.field(QStringLiteral("D_MOT")).setAsDate(AddMonths(0, 12 * iv.yearsBetweenMots, e.date, 0));
            vehicle.field(QStringLiteral("MOTNO")).setAsString(e.certificate);
            break;
        case ServiceRoadLicence:
            vehicle.field(QStringLiteral("D_RFL")).setAsDate(RoadLicenceExpiry(e.date, e.twelveMonths));
            break;
        default: break;
        }
        PostRecord(vehicle);

        if (e.type != ServiceBodywork && e.type != ServiceRoadLicence) {
            const bool prefleet = e.type == ServicePrefleet;
            // A credit note takes its amounts off the period's costs again.
            const auto signedAmount = [&e](Currency amount) { return e.credit ? -amount : amount; };
            // The test is on the unsigned amount, so a credit's parts still get through and are
            // negated afterwards; a zero amount writes no statistic.
            if (e.parts > Currency())
                UpdateStats(t.stats, prefleet ? QStringLiteral("PREPARTS") : QStringLiteral("PARTS"), true,
                            signedAmount(e.parts));
            if (e.labour > Currency())
                UpdateStats(t.stats, prefleet ? QStringLiteral("PRELABOUR") : QStringLiteral("LABOUR"), true,
                            signedAmount(e.labour));
        }
        const QString code = e.type == ServiceBodywork      ? QStringLiteral("2")
                             : e.type == ServiceRoadLicence ? QStringLiteral("6")
                                                            : QStringLiteral("4");
        UpdateIncomeStatement(t.sdata, QStringLiteral("1"), true, total, code);
        tx.commit();
    } catch (...) {
        // A failure before or in the post leaves the appended record open, and it is dropped here;
        // after a completed post there is nothing to cancel. The vehicle is not cancelled here, so
        // its edit state is left to the caller, who gets the exception again.
        if (t.service.state() != db::TableState::Browse)
            t.service.cancel();
        throw;
    }
}

} // namespace master
