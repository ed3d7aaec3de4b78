// The insurance claims history: the accident and theft claims whose incident lies in a date
// range, with each claim's vehicle, agreement and driver, and the number of each kind.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRClaimHist.h"

// With tablesOpen true the caller has the tables open already and nothing is opened here.
// Otherwise the chain stops at the first table that fails. active_ is set only once that has
// succeeded, and the calculated fields stay empty without it.
bool TDMTarq::Gen11Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Accident, QStringLiteral("REQUEST"), DataFolder, QStringLiteral("Insurance claims"))
                || !OpenTable(Booking, QString(), DataFolder, QStringLiteral("Bookings"))
                || !OpenTable(Vehicle, QString(), DataFolder, QStringLiteral("Vehicle")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRClaimHist) {
        QRClaimHist->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRClaimHist->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

// The end date is the first parameter and the start date the second. Equal dates pass as a range
// of one day. On success the dates are kept as text for the title, so this must run before
// Gen11Initialise.
bool TDMTarq::Gen11SetVars(const QDate& endDate, const QDate& startDate)
{
    if (endDate < startDate) {
        platform::showOk(QStringLiteral("This is an invalid insurance claim history date range"));
        return false;
    }
    // The bounds are written year first so that their text order is also date order. An eof
    // straight after the scope is set means that no claim lies inside it.
    SetScope(Accident, FormatDateYMD(startDate), QStringLiteral("REQUEST"), FormatDateYMD(endDate));
    if (Accident.eof()) {
        platform::showOk(QStringLiteral("There is no insurance claim history in this date range"));
        return false;
    }
    genStartText_ = FormatDateDMY(startDate);
    genEndText_ = FormatDateDMY(endDate);
    return true;
}

// Picks the indexes the report depends on, since Gen11Create opens Booking and Vehicle without
// naming one and Gen11GetData seeks vehicles by unit number. Zeroing both counters keeps a second
// run from adding to the first.
void TDMTarq::Gen11Initialise()
{
    Booking.setIndexName(QStringLiteral("RA"));
    Vehicle.setIndexName(QStringLiteral("UNIT"));
    gen11Accidents_ = gen11Thefts_ = 0;
    Accident.first();
    if (QRClaimHist)
        QRClaimHist->report().setTitle(QStringLiteral("Insurance claims history between ") + genStartText_
                                       + QStringLiteral(" and ") + genEndText_);
}

// Fills the labels for the current claim and counts it on the way, so it must run once for each
// record; a repeated call would count the claim twice.
void TDMTarq::Gen11GetData()
{
    const int type = static_cast<int>(Accident.field("ACCTYPE").asInteger());
    QString typeText;
    // A type other than 0 or 1 prints no text and is not counted. With 3 accidents, 2 thefts and
    // one other record, Gen11GetTotals therefore shows 5 claims.
    if (type == 0) {
        ++gen11Accidents_;
        typeText = QStringLiteral("Accident");
    } else if (type == 1) {
        ++gen11Thefts_;
        typeText = QStringLiteral("Theft");
    }
    // The unit number is formatted as text to serve as the index key; a unit not found leaves the
    // registration blank.
    const QString regNo = Vehicle.seek(FormatNumber6(Accident.field("UNIT").asInteger()), db::SeekMode::Exact)
                              ? Vehicle.field("REG_NO").asString()
                              : QString();
    const qint64 ra = Accident.field("RA").asInteger();
    if (TQRClaimHist* l = QRClaimHist) {
        l->label("ClaimType")->setCaption(typeText);
        l->label("RegNo")->setCaption(regNo);
        l->label("RANumber")->setCaption(ra > 0 ? FormatNumber6(ra) : QStringLiteral("N/a"));
    }
}

void TDMTarq::Gen11GetTotals()
{
    if (TQRClaimHist* l = QRClaimHist) {
        const auto count = [](int n) { return FormatCurr(QStringLiteral("%3.0d"), Currency::fromInt(n)); };
        l->label("TotalAccidents")->setCaption(count(gen11Accidents_));
        l->label("TotalThefts")->setCaption(count(gen11Thefts_));
        l->label("TotalClaims")->setCaption(count(gen11Accidents_ + gen11Thefts_));
    }
}
