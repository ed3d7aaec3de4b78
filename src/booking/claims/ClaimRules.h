#pragma once
// The rules of an accident or theft claim without a screen: the period an incident must lie
// in (the rental, or the vehicle's time on the fleet), the checks of a driver who is not on
// file, and the driver details a new claim takes from the renter record.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace claims {

// A time of day as the claim window keeps it: hh.mm as a number, held as hh * 100 + mm.
int TimeValue(double hhmm);
int TimeOfDay(const QTime& t);
QString TimeText(int time); // "%2.2f": "9.00", "14.30"

struct ClaimPeriod {
    QDate startDate;
    int startTime = 0; // hh * 100 + mm
    QDate endDate;
    int endTime = 0;
    bool offFleet = false; // a fleet period that ends when the vehicle left the fleet
};

// The rental: from the start date at the out time to the start date + hire days at the in
// time, one day earlier when the out time is earlier than the in time; while the agreement
// is out (status 1) it ends now.
ClaimPeriod AgreementPeriod(const QDate& start, int hireDays, double timeOut, double timeIn, int status,
                            const QDateTime& now);
// The vehicle's time on the fleet: from its on-fleet date (D_TON for a temporary vehicle,
// else D_PURCHASE) at 0.00 to now, or to its off-fleet date (D_TOFF or D_DISPOSE) when it is
// off the fleet (status 4 or 5).
struct FleetDates {
    bool temporary = false;
    int status = 0;
    QDate dTon, dToff, dPurchase, dDispose;
};
ClaimPeriod FleetPeriod(const FleetDates& v, const QDateTime& now);
QDate OnFleetDate(bool temporary, const QDate& dTon, const QDate& dPurchase);

// "Between 01/06/2006 at 10.00 and 04/06/2006 at 9.00", or "Vehicle put on fleet on ..."
// (with " off fleet on ..." when it has left).
QString AgreementPeriodLine(const ClaimPeriod& p);
QString FleetPeriodLine(const ClaimPeriod& p);

// Whether an incident at that date and time lies in the period (both ends included).
bool WithinPeriod(const ClaimPeriod& p, const QDate& date, int time);
QString OutsidePeriodMessage(bool fromAgreement);

// A driver not on file, as typed on the entry panel (dates already read from their edits).
struct UnlistedDriver {
    QString nameAndAddress;
    QDate birth;
    QDate passed; // may be empty
    QString licence;
};
// The first fault of a typed driver, in the order the panel checks them; the date entries
// themselves are checked by their edits before.
std::optional<QString> UnlistedDriverFault(const UnlistedDriver& d, const QDate& incident);

// Driver details of a renter record for a new claim.
struct RenterAddress {
    QString title, forename, surname;
    QString home[6]; // HOME1 to HOME6
    QString postcode;
};
QString PackDriverName(const RenterAddress& r);
// The descriptions (in TYPE order) whose letter in the renter's medical letters is "Y",
// each followed by a blank.
QString MedicalConditions(const QString& letters, const QStringList& descriptionsInTypeOrder);
// Conviction lines, each cut or padded to 13 characters, joined with blanks.
QString UnpackConvict(const QString& memo);
// Memo lines joined with blanks.
QString UnpackMemo(const QString& memo);
// Lines of a memo joined with ", " (the printed form).
QString GetFromMemo(const QString& memo);
// Whole years from birth to today, a birthday on today counting as reached; 0 without a date.
int DriverAge(const QDate& birth, const QDate& today);

} // namespace claims
