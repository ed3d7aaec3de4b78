/*
 * Puts an index, a scope and a date filter on the module's Booking table, so that whoever walks it
 * afterwards meets only the bookings of the chosen list. Opening and running a list both take
 * their mode from BookingListFor, so a mode outside the range falls back to the same list in both.
 * A run in modes 2 to 4 replaces only the filter and relies on the index and scope left by the
 * opening. The logon list stands apart and opens its own tables.
 */
#include "reports/dmreport/BookingLists.h"

#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/startofday/OverdueAgreements.h"
#include "reports/dmreport/DMReport.h"

namespace {

QString ctod(const QDate& d) { return QStringLiteral("CTOD(\"") + FormatDateDMY(d) + QStringLiteral("\")"); }

bool any(db::Table& booking)
{
    booking.first();
    return !booking.eof();
}

} // namespace

BookingListMode BookingListFor(int mode, const QDate& today)
{
    BookingListMode m;
    m.mode = mode >= 1 && mode <= 4 ? mode : 1;
    m.numberHeading = QStringLiteral("Res. no.");
    m.numberField = QStringLiteral("RESNO");
    m.runTitleJoin = QStringLiteral(" To ");
    switch (m.mode) {
    case 1: m.caption = QStringLiteral("Unclaimed bookings"); break;
    case 2:
        m.caption = QStringLiteral("Advanced bookings");
        m.dateShown = true;
        m.dateCaption = QStringLiteral("Show advanced bookings up to");
        m.defaultDate = today.addDays(2);
        break;
    case 3:
        m.caption = QStringLiteral("Overdue/not invoiced agreements");
        m.dateShown = true;
        m.dateCaption = QStringLiteral("Show overdue agreements up to");
        m.defaultDate = today;
        m.numberHeading = QStringLiteral("Ag. no.");
        m.numberField = QStringLiteral("RA_NO");
        break;
    default:
        m.caption = QStringLiteral("Agreements due");
        m.dateShown = true;
        m.dateCaption = QStringLiteral("Due in date");
        m.defaultDate = today;
        m.numberHeading = QStringLiteral("Ag. no.");
        m.numberField = QStringLiteral("RA_NO");
        m.runTitleJoin = QStringLiteral(" On ");
        break;
    }
    return m;
}

bool OpenBookingList(TDMReport& module, int mode, const QDate& today)
{
    db::Table& booking = module.Booking;
    const BookingListMode m = BookingListFor(mode, today);
    booking.setIndexName(QStringLiteral("STATUS"));
    // The scope holds modes 1 and 2 to STATUS key 0 and the others to key 1; the date filters
    // below narrow that further.
    SetScope(booking, m.mode <= 2 ? QStringLiteral("0") : QStringLiteral("1"), QString(),
             m.mode <= 2 ? QStringLiteral("0") : QStringLiteral("1"));
    switch (m.mode) {
    case 1: SetFilter(booking, ctod(today) + QStringLiteral(" >= STARTDATE"), true); break;
    case 2: SetFilter(booking, QStringLiteral("STARTDATE > ") + ctod(today), true); break;
    case 3:
        SetFilter(booking, OverdueFilter(today), true);
        // The scope's keys belong to the STATUS index, so it is dropped before the list moves to
        // BOOKOUT; from then on the overdue filter alone picks the agreements.
        booking.cancelScope();
        booking.setIndexName(QStringLiteral("BOOKOUT"));
        break;
    default: SetFilter(booking, ctod(today) + QStringLiteral(" >= (STARTDATE + HIREDAYS)"), true); break;
    }
    return any(booking);
}

QString RunBookingList(TDMReport& module, int mode, const QDate& today, const QDate& date, bool* found)
{
    db::Table& booking = module.Booking;
    const BookingListMode m = BookingListFor(mode, today);
    QString title = m.caption;
    if (m.mode != 1) {
        switch (m.mode) {
        case 2:
            // With today the 10th and a date of the 12th, starts on the 11th and 12th are listed
            // and one on the 10th is not.
            SetFilter(booking, QStringLiteral("(STARTDATE > ") + ctod(today) + QStringLiteral(") AND (") + ctod(date)
                                   + QStringLiteral(" >= STARTDATE)"),
                      true);
            break;
        case 3: SetFilter(booking, OverdueFilter(date), true); break;
        // A run matches one day, while the opening filter takes everything due by today: a start
        // on 1 March with 3 hire days is listed for 4 March only.
        default: SetFilter(booking, ctod(date) + QStringLiteral(" = (STARTDATE + HIREDAYS)"), true); break;
        }
        title += m.runTitleJoin + FormatDateDMY(date);
    }
    const bool some = any(booking);
    if (found)
        *found = some;
    // The names and telephones of the lines, read before the report walks them.
    if (some)
        module.DetailsAhead();
    return title;
}

bool OpenOverdueList(TDMReport& module, const QDate& today)
{
    const QString folder = MainState().GetLocation(TMainState::LocDataFolder);
    // When an open throws, the tables already opened stay open until the module closes them. An
    // empty list still gives true.
    try {
        // Each table opens straight on the index the list needs.
        for (auto [t, index] : {std::pair{&module.Group, "GROUP"}, std::pair{&module.Renter, "RENTER"},
                                std::pair{&module.Company, "ID"}, std::pair{&module.Booking, "BOOKOUT"}}) {
            t->setFolder(folder);
            t->setIndexName(QString::fromLatin1(index));
            t->open();
        }
        module.SetActive(true, 3);
        module.Booking.cancelScope();
        SetFilter(module.Booking, OverdueFilter(today), true);
        // This walks Booking, so the overdue filter has to be on before it.
        module.DetailsAhead();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}
