#pragma once
// A service-history entry and what it moves on, without widgets: the entry types and their
// texts, the road-licence expiry, and the writing of an entry together with the vehicle's
// dates and maintenance total, the period statistics and the statement of income.
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace master {

// Entry types (SERVICE.TRANTYPE).
enum ServiceType {
    ServicePrefleet = 0,
    ServiceService = 1,
    ServiceMot = 2,
    ServiceMechanical = 3,
    ServiceBodywork = 4,
    ServiceTyres = 5,
    ServiceExhaust = 6,
    ServiceRoadLicence = 7,
    ServiceOther = 8,
    ServiceEstimate = 9,
};
// The entries of the type list, in type order.
QStringList ServiceTypeList();
// The short text of a type followed by " invoice" or " credit"; empty for an unknown type.
QString TransactionTypeText(int type, bool credit);
// The last day of the month 12 (or 6) months after the date.
QDate RoadLicenceExpiry(const QDate& date, bool twelveMonths);
// "RFL for 12 months" or "RFL for 6 months".
QString RoadLicenceDetails(bool twelveMonths);

struct ServiceEntry {
    int type = -1;
    QDate date;
    qint64 mileage = 0;
    Currency parts;
    Currency labour;
    bool credit = false;
    QString certificate;       // MOT certificate number (type 2)
    bool twelveMonths = false; // road licence for 12 months (type 7)
    QString details;
};

// What the vehicle's next dates are worked out from: its make and model's service
// intervals and its group's years between MOT tests.
struct ServiceIntervals {
    qint64 serviceMiles = 0; // MSERV
    int serviceWeeks = 0;    // WSERV
    int yearsBetweenMots = 0; // MOT2
};

struct ServiceTables {
    db::Table& service;
    db::Table& stats;
    db::Table& sdata;
};

// Writes the entry for the vehicle, whose record is locked in edit state, in one
// transaction with the vehicle's update (posted here), the statistics and the statement of
// income:
// - every type but bodywork adds the total (parts + labour, negative for a credit note) to
//   MAINTCOST; prefleet and service entries set the last and next service dates and the next
//   service mileage; an MOT entry sets the next MOT date and the certificate number; a road
//   licence entry sets the licence's expiry; the vehicle's mileage stays as it is;
// - every type but bodywork and road licence adds its parts and labour to PREPARTS and
//   PRELABOUR (prefleet) or PARTS and LABOUR, taken off again for a credit note;
// - the total goes to the statement-of-income line "1" with code "2" (bodywork), "6" (road
//   licence) or "4" (the others).
void RecordServiceEntry(ServiceTables& t, db::Table& vehicle, const ServiceEntry& e, const ServiceIntervals& iv);

} // namespace master
