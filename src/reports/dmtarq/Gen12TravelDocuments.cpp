// The European travel document history: the travel-document (green card) requests of a date
// range with the renter, agreement and vehicle of each, and their number.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRGCHist.h"

// Opens the five tables in turn unless the caller already has them open, and gives up at the first
// failure. Gen12GetData depends on active_ being set here, because RenterCalcFields returns an
// empty name without it.
bool TDMTarq::Gen12Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(GCard, QStringLiteral("REQUEST"), DataFolder, QStringLiteral("European travel document"))
                || !OpenTable(Renter, QStringLiteral("RENTER"), DataFolder, QStringLiteral("Renter"))
                || !OpenTable(Booking, QStringLiteral("RESNO"), DataFolder, QStringLiteral("Bookings"))
                || !OpenTable(Vehicle, QString(), DataFolder, QStringLiteral("Vehicle"))
                || !OpenTable(Company, QString(), DataFolder, QStringLiteral("Company")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRGCHist) {
        QRGCHist->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRGCHist->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

// Takes the end date before the start date, refuses a reversed range, and limits GCard to the
// requests between the two. The date texts are stored only when there is something to print, and
// Gen12Initialise puts them in the title.
bool TDMTarq::Gen12SetVars(const QDate& endDate, const QDate& startDate)
{
    if (endDate < startDate) {
        platform::showOk(QStringLiteral("This is an invalid European travel document history date range"));
        return false;
    }
    SetScope(GCard, FormatDateYMD(startDate), QStringLiteral("REQUEST"), FormatDateYMD(endDate));
    if (GCard.eof()) {
        platform::showOk(QStringLiteral("There is no European travel document history in this date range"));
        return false;
    }
    genStartText_ = FormatDateDMY(startDate);
    genEndText_ = FormatDateDMY(endDate);
    return true;
}

// The indexes are set even where Gen12Create named them, because tables the caller had open may
// stand on others. Each one must match a key sought in Gen12GetData.
void TDMTarq::Gen12Initialise()
{
    Vehicle.setIndexName(QStringLiteral("UNIT"));
    Booking.setIndexName(QStringLiteral("RESNO"));
    Renter.setIndexName(QStringLiteral("RENTER"));
    Company.setIndexName(QStringLiteral("ID"));
    gen12Count_ = 0;
    GCard.first();
    if (QRGCHist)
        QRGCHist->report().setTitle(QStringLiteral("European travel document history between ") + genStartText_
                                    + QStringLiteral(" and ") + genEndText_);
}

// Follows the request to its booking by reservation number, and from there to the company or
// renter. It raises the count on each call, so it must run once for each request.
void TDMTarq::Gen12GetData()
{
    ++gen12Count_;
    // This text stays when the booking is missing, and also when the booking's company or renter
    // is.
    QString name = QStringLiteral("** not found **");
    QString agreement, regNo;
    if (Booking.seek(FormatNumber6(GCard.field("RESNO").asInteger()), db::SeekMode::Exact)) {
        const QString account = FormatNumber6(Booking.field("RENTER").asInteger());
        // The same account number is a key into either Company or Renter; the booking's type
        // decides which table it belongs to.
        if (IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger()))) {
            if (Company.seek(account, db::SeekMode::Exact))
                name = Company.field("CONAME").asString();
        } else if (Renter.seek(account, db::SeekMode::Exact)) {
            name = RenterCalcFields();
        }
        // A booking without a positive agreement number leaves the label blank.
        if (Booking.field("RA_NO").asInteger() > 0)
            agreement = FormatNumber6(Booking.field("RA_NO").asInteger());
        // The unit comes from the request, not the booking, but it is looked up only once the
        // booking has been found, so a request without one shows no registration.
        if (Vehicle.seek(FormatNumber6(GCard.field("UNIT").asInteger()), db::SeekMode::Exact))
            regNo = Vehicle.field("REG_NO").asString();
    }
    if (TQRGCHist* l = QRGCHist) {
        l->label("RenterName")->setCaption(name);
        l->label("RANumber")->setCaption(agreement);
        l->label("RegNo")->setCaption(regNo);
    }
}

// The number includes requests whose booking was not found, as Gen12GetData counts before it looks
// anything up.
void TDMTarq::Gen12GetTotals()
{
    if (QRGCHist)
        QRGCHist->label("TotalDocuments")->setCaption(QStringLiteral("Total European travel documents requested = ")
                                                      + QString::number(gen12Count_));
}
