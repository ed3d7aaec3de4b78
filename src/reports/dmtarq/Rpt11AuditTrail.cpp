// The agreement audit trail: the saved changes of agreements' days and values in a date range
// (all of them, or only those whose old values were all set), the pricing exceptions of the
// agreements invoiced in the range, and the errors of the remote insurance-quotation server.
#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRAuditTrail.h"

// Prepares and fills a listing in one of four modes, chosen by an option number from 0 to 3.
// Rpt11Create opens the tables and hands back date limits, Rpt11SetVars keeps the option and
// range, and Rpt11Initialise then narrows the table that option walks, so it has to run after
// Rpt11SetVars. For the row a table stands on, Rpt11GetData (audit and server error rows) or
// Rpt11PriceLine (bookings) writes the labels. They share the table cursors and the stored option,
// and the layout may be absent, so each use of it is guarded.
QString TDMTarq::Rpt11Title(int option)
{
    static const char* const titles[] = {"Agreement audit trail full listing", "Agreement audit trail exception report",
                                         "Pricing exceptions", "Remote server exception errors"};
    return option >= 0 && option <= 3 ? QString::fromLatin1(titles[option]) : QString();
}

// With tablesOpen set, the caller's open tables are used as they stand. A database error while
// opening or reading is shown to the user and gives false, with the dates then possibly only
// partly filled.
bool TDMTarq::Rpt11Create(Rpt11Dates& dates, bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Renter, QStringLiteral("RENTER"), DataFolder, QStringLiteral("Renter"))
                || !OpenTable(Company, QStringLiteral("ID"), DataFolder, QStringLiteral("Company"))
                || !OpenTable(Booking, QStringLiteral("RESNO"), DataFolder, QStringLiteral("Booking"))
                || !OpenTable(Audit, QStringLiteral("BDAT"), DataFolder, QStringLiteral("Audit trail"))
                || !OpenTable(VemkoErr, QStringLiteral("PERIOD"), DataFolder, QStringLiteral("Remote server exceptions")))
                return false;
        }
        active_ = true;
        // The date order makes the last and first records carry the latest and earliest change
        // dates.
        Audit.setIndexName(QStringLiteral("BDAT"));
        Audit.last();
        // Standing at the end straight after last() means there are no records, so the caller gets
        // a null date.
        dates.end = Audit.eof() ? QDate() : Audit.field("ADATE").asDate();
        Audit.first();
        dates.start = Audit.eof() ? QDate() : Audit.field("ADATE").asDate();
        VemkoErr.last();
        dates.lastError = VemkoErr.eof() ? QDate() : VemkoErr.field("ERRDATE").asDate();
        VemkoErr.first();
        dates.firstError = VemkoErr.eof() ? QDate() : VemkoErr.field("ERRDATE").asDate();
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    const CurrentPeriod period = CurrentPeriodMonthYear();
    const int year = Str2Int(period.yearText);
    // monthIndex counts from 0 and QDate counts months from 1: index 0 gives 1 January.
    dates.periodStart = QDate(year, period.monthIndex + 1, 1);
    dates.periodEnd = LastDayOfMonth(period.monthIndex + 1, year);
    if (QRAuditTrail) {
        QRAuditTrail->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRAuditTrail->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

// Equal dates pass, as a range of one day. A refused range leaves the earlier option, dates and
// title in place.
bool TDMTarq::Rpt11SetVars(int option, const QDate& startDate, const QDate& endDate)
{
    if (endDate < startDate) {
        platform::showOk(QStringLiteral("The audit trail start date cannot be before the end date"));
        return false;
    }
    rpt11Option_ = option;
    rpt11Start_ = startDate;
    rpt11End_ = endDate;
    if (QRAuditTrail)
        QRAuditTrail->report().setTitle(Rpt11Title(option) + QStringLiteral(" from ") + FormatDateDMY(startDate)
                                        + QStringLiteral(" to ") + FormatDateDMY(endDate));
    return true;
}

// Removes what a previous run left behind, whichever option it used. Only Audit is ever given a
// scope here, so only its scope is cancelled.
void TDMTarq::Rpt11ResetTables()
{
    Audit.cancelScope();
    SetFilter(Audit, QString(), false);
    SetFilter(VemkoErr, QString(), false);
    SetFilter(Booking, QString(), false);
}

void TDMTarq::Rpt11Initialise()
{
    ClearTotals(true, true);
    namesSeen_.clear();
    rpt11Bookings_ = {};
    Rpt11ResetTables();
    Booking.setIndexName(QStringLiteral("RESNO"));
    // The dates become text in the form DTOS gives, so comparing text compares dates: 20240131
    // sorts before 20240201.
    const QString start = FormatDateYMD(rpt11Start_);
    const QString end = FormatDateYMD(rpt11End_);
    switch (rpt11Option_) {
    case 0:
    case 1:
        Audit.setIndexName(QStringLiteral("BDAT"));
        Audit.setScope(start, end);
        // All three must be non-zero: a change with ODAYS 3, OINV 120 and ORINV 0 is left out.
        if (rpt11Option_ == 1)
            SetFilter(Audit, QStringLiteral("ODAYS <> 0 .AND. OINV <> 0 .AND. ORINV <> 0"), false);
        // rpt11BookingsAhead reads from the current row onwards, so the cursor must first stand on
        // the range's first row.
        Audit.first();
        rpt11BookingsAhead();
        break;
    case 2:
        // The closed agreements invoiced in the range, in reservation order.
        SetFilter(Booking, QStringLiteral("STATUS = 2 .AND. DTOS(INVDATE) >= '%1' .AND. DTOS(INVDATE) <= '%2'").arg(start, end),
                  true);
        break;
    case 3:
        SetFilter(VemkoErr, QStringLiteral("DTOS(ERRDATE) >= '%1' .AND. DTOS(ERRDATE) <= '%2'").arg(start, end), true);
        break;
    default:
        break;
    }
    if (QRAuditTrail)
        QRAuditTrail->SetVariant(rpt11Option_);
}

// Collects the reservation of each audit row in the range and reads their bookings together, so
// that Rpt11GetData needs no search per row.
void TDMTarq::rpt11BookingsAhead()
{
    std::vector<qint64> reservations;
    const int resno = Audit.fieldIndex(QStringLiteral("RES_NO"));
    for (; !Audit.eof(); Audit.next())
        reservations.push_back(Audit.field(resno).asInteger());
    // The report walks this same cursor, so it is rewound before the early return below can leave
    // it at the end.
    Audit.first();
    if (!Booking.isOpen() || reservations.empty())
        return;
    rpt11Bookings_ = bookingsAhead(reservations);
}

// Returns the renter's name for audit rows only; the other options give an empty string. A booking
// not on file leaves the agreement blank, which also clears the previous row's number from the
// label.
QString TDMTarq::Rpt11GetData()
{
    QString name, agreement;
    if (rpt11Option_ == 0 || rpt11Option_ == 1) {
        const qint64 resno = Audit.field("RES_NO").asInteger();
        if (const std::optional<ReservationBooking> booking = bookingOf(rpt11Bookings_, resno)) {
            name = rentalName(booking->company, booking->renter);
            agreement = FormatNumber6(booking->raNo);
        }
        if (QRAuditTrail)
            QRAuditTrail->label("RANumber")->setCaption(agreement.trimmed());
    } else if (rpt11Option_ == 3) {
        const qint64 resno = VemkoErr.field("RESNO").asInteger();
        QString text = QString::number(resno);
        // Reservation 1234 with agreement 567 prints as 1234/567; without a booking or a positive
        // agreement number it prints as 1234.
        if (Booking.seek(FormatNumber6(resno), db::SeekMode::Exact) && Booking.field("RA_NO").asInteger() > 0)
            text += '/' + QString::number(Booking.field("RA_NO").asInteger());
        if (QRAuditTrail)
            QRAuditTrail->label("ResRANumber")->setCaption(text);
    }
    return name;
}

// Tells whether the booking the table stands on belongs in the exceptions list; the labels are
// written only when it does.
bool TDMTarq::Rpt11PriceLine()
{
    // At least one day, so the division below never meets zero: a price of 90 with no pay days
    // gives a rate of 90.
    const Currency payDays = Currency::fromInt(std::max<qint64>(Booking.field("PAYDAYS").asInteger(), 1));
    // The multiplier and divisor are both Currency values, so their scale cancels out: 90 over 3
    // days gives 30.
    const Currency bookInRate = RoundMoney(Currency::mulDiv(Booking.field("TOTPRICE").asCurrency(), Currency::fromInt(1), payDays));
    const Currency boRate = Booking.field("BORATE").asCurrency();
    // One condition is enough, and equal amounts are no exception. The zero test on boRate is
    // needed because a rate of 30 is not below 0 and would otherwise pass.
    const bool exception = Booking.field("TOTALPAID").asCurrency() < Booking.field("BOAMOUNT").asCurrency()
                           || bookInRate < boRate || boRate == Currency() || bookInRate == Currency();
    if (!exception)
        return false;
    if (QRAuditTrail) {
        QRAuditTrail->label("PriceRenter")
            ->setCaption(rentalName(IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                                    Booking.field("RENTER").asInteger()));
        QRAuditTrail->label("BookInRate")->setCaption(FormatAmount7(bookInRate));
    }
    return true;
}
