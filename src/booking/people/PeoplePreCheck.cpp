// The insurance pre-check of a booking's drivers and their clearance codes.
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/inscheck/InsCheck.h"
#include "booking/people/PeoplePages.h"
#include "booking/people/PreCheckRules.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>

#include <optional>

using namespace booking;
using namespace people;

namespace {

// The years each conviction code counts, from the conviction-code list.
QHash<QString, int> ConvictionListYears()
{
    // Keys are trimmed and upper-cased, so a lookup has to fold its code the same way, as the
    // lambda in PreCheckDriver does. If a type appears twice, the later row replaces the earlier
    // one.
    QHash<QString, int> years;
    db::Table r7;
    r7.setTableName(QStringLiteral("R7.ADT"));
    // A table that will not open gives an empty map. The caller then finds no listed years for a
    // code and passes nullopt to ConvictionYears, so that rule decides without the list.
    if (!OpenTable(r7, QStringLiteral("TYPE"), DataFolder, QStringLiteral("Conviction codes")))
        return years;
    for (r7.first(); !r7.eof(); r7.next())
        years.insert(r7.field(QStringLiteral("TYPE")).asString().trimmed().toUpper(),
                     int(r7.field(QStringLiteral("YEARS")).asInteger()));
    return years;
}

// The reservation number a clearance is logged under: the one on screen, or for a booking
// saved for the first time (no number on screen yet) the number of the row just written.
int LoggedReservation(TBookMaint& screen)
{
    // toInt gives 0 for an empty or non-numeric box, which leads to the table lookup below.
    const int shown = screen.Text(QStringLiteral("ReserveNo")).trimmed().toInt();
    if (shown > 0)
        return shown;
    // The Booking table must still stand on the row just written. The checks for open, end of file
    // and record number keep a table without a current row from being read.
    db::Table& booking = screen.Table(QStringLiteral("Booking"));
    if (booking.isOpen() && !booking.eof() && booking.recNo() > 0)
        return int(booking.field(QStringLiteral("RESNO")).asInteger());
    return shown;
}

// Does nothing when there is no main window, so the pre-check can also run without one.
void SetF7(bool on)
{
    if (TMain* main = TMain::Instance())
        main->SetF7Status(on);
}

} // namespace

// Prefers the main window's own dialog and otherwise creates one private window, kept in ownCheck_
// for later calls. The pointer is borrowed, so callers must not delete it. Reusing the window
// matters because AddConvictionClipboard reads the result and clipboard data an earlier check left
// in it.
TInsCheck* TPeople::PreCheckWindow()
{
    if (TMain* main = TMain::Instance())
        if (auto* w = qobject_cast<TInsCheck*>(main->RunDialog(QStringLiteral("TInsCheck"))))
            return w;
    if (!ownCheck_)
        ownCheck_ = std::make_unique<TInsCheck>();
    return ownCheck_.get();
}

// Driver numbers 1 to 3 double as indexes into PersonNumbers. While the renter drives, driver 1 is
// the payer, and the main driver's own slot may not hold that number yet because SavePeople copies
// it across only at saving.
int people::PersonOfDriver(const TBookingState& state, int driver)
{
    if (driver == 1 && state.RenterDriving)
        return state.PersonNumbers[prPayer];
    return state.PersonNumbers[driver];
}

// Gathers one driver's details from the screen, runs the check and, for the higher results, opens
// the check window so a clearance can be entered. Returns true when the driver may go on the
// booking: the final result must lie below Declined, or no check was needed.
bool TPeople::PreCheckDriver(TBookMaint& screen, int driver)
{
    Wire(screen);
    TBookingState& st = screen.State();
    const QString D = DriverPrefix(driver);
    auto* list = screen.Find<QPlainTextEdit>(D + "Convictions");
    QStringList lines = ListLines(list);
    // The sorted list goes back to the page before the early return below, so the convictions end
    // up in date order even when no check is made.
    SortByMonthYear(lines);
    SetListLines(list, lines);
    // A booking on the renter's own insurance, or one with a status below 1, needs no check and
    // passes at once.
    if (st.OwnInsuranceRental || st.CurrentStatus < 1)
        return true;

    // F7 stays off until the end of the method. A return added between here and SetF7(true) would
    // leave it off.
    SetF7(false);
    TInsCheck* check = PreCheckWindow();
    const bool loaded = check->ReadStandardData();
    const int person = PersonOfDriver(st, driver);
    // Starting from Declined means that standard data which cannot be read never counts as a pass.
    int result = precheck::Declined;
    if (loaded) {
        TInsCheck::DriverDetails details;
        details.renterNumber = person;
        details.dateOfBirth = screen.Text(D + "DOB");
        details.testPassed = screen.Text(D + "TestPassed");
        details.group = screen.ListIndex(QStringLiteral("ChargedGroup"));
        details.employment = screen.ListIndex(QStringLiteral("cbEmploymentType"));
        details.nonUKLicence = screen.ListIndex(QStringLiteral("cbLicence%1").arg(driver)) == 2;
        auto* any = screen.Find<QCheckBox>(D + "AnyConvictions");
        if (any && any->isChecked()) {
            // The list is read once per check and captured by reference, so the lambdas must not
            // outlive this block.
            const QHash<QString, int> listYears = ConvictionListYears();
            const auto yearsOf = [&](const QString& code) {
                return precheck::ConvictionYears(
                    code,
                    [&](const QString& c) -> std::optional<int> {
                        const auto it = listYears.constFind(c.trimmed().toUpper());
                        return it == listYears.constEnd() ? std::nullopt : std::optional<int>(*it);
                    },
                    st.IrishSite);
            };
            // Dated lines kept from the record without being listed (their code is no longer in
            // the code list) still count: they reach the check, which cannot pass them.
            QStringList checked = lines;
            const BookPage address =
                driver == 1 ? BookPage::Driver1LicenceAddress
                            : driver == 2 ? BookPage::Driver2LicenceAddress : BookPage::Driver3LicenceAddress;
            for (const QString& kept : screen.PageWidget(address)->property("keptConvictions").toStringList()) {
                // A kept line is repaired before it is tested for a date. A line that still has
                // none is left out of the check, though it remains in the page's property.
                const QString line = RepairConvictionLine(kept, nullptr);
                if (HasConvictionDate(line))
                    checked << line;
            }
            // The kept lines were appended at the end, so the combined list needs sorting again.
            // The page's own list is not changed by this.
            SortByMonthYear(checked);
            // LiveConvictions picks the convictions that count for the booking's month, using the
            // years per code. The check works with positions in its code list, so each code is
            // converted on the way.
            for (const precheck::LiveConviction& c : precheck::LiveConvictions(checked, st.ThisMonthIndex, yearsOf))
                details.convictions << TInsCheck::DriverDetails::Row{c.month, c.year, check->CodePosition(c.code)};
        }
        check->SetDriverDetails(details);
        const QString name = FullName(screen.Text(D + "Title"), screen.Text(D + "Surname"), false,
                                      screen.Text(D + "Forename"));
        check->SetFormType(0, name);
        check->CheckTheRenter();
        result = check->ReturnResult();
        if (result == precheck::NotChecked) {
            AskOk(precheck::VerdictText(precheck::NotChecked));
        } else if (result > 2) {
            // The clearance already on the page is handed over before the window opens, together
            // with the reservation number, which is 0 while none is on screen.
            check->SetClearance(screen.Text(D + "Clearance"), screen.Text(D + "ClearExcess"),
                                screen.Text(QStringLiteral("ReserveNo")).trimmed().toInt());
            check->exec();
            // The user's work in the window can change the outcome, so the result is read a second
            // time and replaces the first.
            result = check->ReturnResult();
            if (result == precheck::Cleared) {
                screen.SetText(D + "Clearance", check->ClearanceCode());
                screen.SetText(D + "ClearExcess", check->ClearanceExcess());
                screen.SetText(D + "ClearExpiry", check->ClearanceExpiry());
                const Currency excess = SafeStrToCurr(check->ClearanceExcess());
                db::Table& totals = screen.Table(QStringLiteral("TempFile"));
                const QString damage = QStringLiteral("FLD27");
                // The clearance excess can raise the damage liability but not lower it. With 250
                // in the totals, an excess of 500 makes it 500, while an excess of 100 leaves 250.
                // The box and the totals row are changed together so that they agree.
                if (totals.isOpen() && excess > totals.field(damage).asCurrency()) {
                    screen.SetText(QStringLiteral("DamageLiability"), FormatCurr(QStringLiteral("%5.2f"), excess));
                    totals.field(damage).setAsCurrency(excess);
                }
            }
            // Also runs when the window closed without a clearance, so the labels and the
            // dependent boxes follow whatever code is now on the page.
            ShowClearanceLabels(screen, driver);
        }
    }
    // Worked out before the window's result is set to 0 on the next line.
    const bool passed = loaded && result < precheck::Declined;
    check->SetResult(0);
    SetF7(true);
    return passed;
}

// The clearance code decides everything here: with a code, label and caption are shown; with a
// blank one they are hidden, and the excess and expiry are reset so that no values remain without
// a code.
void TPeople::ShowClearanceLabels(TBookMaint& screen, int driver)
{
    Wire(screen);
    const QString D = DriverPrefix(driver);
    const bool shown = !screen.Text(D + "Clearance").trimmed().isEmpty();
    if (auto* label = screen.Find<QLabel>(D + "Clearance"))
        label->setVisible(shown);
    if (auto* caption = screen.Find<QLabel>(ClearanceCaptionName(driver)))
        caption->setVisible(shown);
    if (!shown) {
        screen.SetText(D + "ClearExcess", QStringLiteral("0"));
        screen.SetText(D + "ClearExpiry", QStringLiteral("  /  /    "));
    }
}

void TPeople::TidyClearance(TBookMaint& screen)
{
    for (int d = 1; d <= 3; ++d)
        ShowClearanceLabels(screen, d);
}

// Loads the clearance logged for this reservation and person into the driver's boxes. Without a
// person, or without a log row, the three boxes are emptied and ShowClearanceLabels then puts in
// its blank values.
void TPeople::ShowClearance(TBookMaint& screen, int driver, int person)
{
    Wire(screen);
    const QString D = DriverPrefix(driver);
    db::Table& log = screen.Table(QStringLiteral("ClearLog"));
    const int reservation = screen.Text(QStringLiteral("ReserveNo")).trimmed().toInt();
    Currency excess;
    // The seek key is the reservation followed by the person, both through FormatNumber6.
    // WriteClearanceLog builds its key the same way, and the two must stay alike or logged codes
    // will not be found.
    log.setIndexName(QStringLiteral("RESNO"));
    if (person > 0 && log.seek(FormatNumber6(std::int64_t(reservation)) + FormatNumber6(std::int64_t(person)),
                               db::SeekMode::Exact)) {
        screen.SetText(D + "Clearance", log.field(QStringLiteral("CLEARCODE")).asString().trimmed());
        excess = Currency::fromInt(log.field(QStringLiteral("EXCESS")).asInteger());
        screen.SetText(D + "ClearExcess", FormatNumber6(excess));
        const QDate expiry = log.field(QStringLiteral("EXPIRY")).asDate();
        screen.SetText(D + "ClearExpiry", expiry.isValid() ? FormatDateDMY(expiry) : QStringLiteral("  /  /    "));
    } else {
        screen.SetText(D + "Clearance", QString());
        screen.SetText(D + "ClearExcess", QString());
        screen.SetText(D + "ClearExpiry", QString());
    }
    // The state holds the highest excess met so far. If one driver brings 300 and the next 200, it
    // stays 300.
    if (excess > screen.State().ClearanceExcess)
        screen.State().ClearanceExcess = excess;
    ShowClearanceLabels(screen, driver);
}

// Logs a clearance once per reservation and person. An existing row is left as it is, so saving a
// booking again adds no second row and keeps the first code, date and time.
void TPeople::WriteClearanceLog(TBookMaint& screen, const QString& code, const QString& excess, int person)
{
    // A person not yet numbered has 0 or -1 here and is skipped, so new people must have been
    // given their numbers before the log is written.
    if (person <= 0)
        return;
    db::Table& log = screen.Table(QStringLiteral("ClearLog"));
    const int reservation = LoggedReservation(screen);
    log.setIndexName(QStringLiteral("RESNO"));
    if (log.seek(FormatNumber6(std::int64_t(reservation)) + FormatNumber6(std::int64_t(person)), db::SeekMode::Exact))
        return;
    log.append();
    log.field(QStringLiteral("RESNO")).setAsInteger(reservation);
    log.field(QStringLiteral("RENTER")).setAsInteger(person);
    log.field(QStringLiteral("CLEARCODE")).setAsString(code.trimmed());
    log.field(QStringLiteral("CLEARDATE")).setAsDate(db::today());
    log.field(QStringLiteral("CLEARTIME")).setAsString(QnTime(db::now()));
    log.field(QStringLiteral("CASHOUT")).setAsInteger(MainState().GetCashOut().trimmed().toLongLong());
    // The clearance is logged as running to the end of the rental, taken from the rental's date
    // box and not from the driver's own expiry box.
    SetDateField(log, QStringLiteral("EXPIRY"), QDate::fromString(screen.Text(QStringLiteral("RentalToDate")).trimmed(),
                                                                  QStringLiteral("dd/MM/yyyy")));
    // The excess is whole pounds; an unreadable one counts as none.
    log.field(QStringLiteral("EXCESS")).setAsInteger(SafeStrToCurr(excess).wholeUnits());
    log.field(QStringLiteral("DEPOSIT")).setAsInteger(0);
    log.post();
}

// Takes the codes from the driver pages and skips drivers without one. When the renter drives, the
// first driver's code is logged under the payer's number.
void TPeople::LogClearanceCodes(TBookMaint& screen)
{
    Wire(screen);
    const TBookingState& st = screen.State();
    for (int d = 1; d <= 3; ++d) {
        const QString D = DriverPrefix(d);
        const QString code = screen.Text(D + "Clearance").trimmed();
        if (!code.isEmpty())
            WriteClearanceLog(screen, code, screen.Text(D + "ClearExcess"), PersonOfDriver(st, d));
    }
}

// Offers to copy what was entered in the check window to a driver page. A valid date of birth on
// the page marks the driver as already filled in, and without an earlier result there is nothing
// to offer.
void TPeople::AddConvictionClipboard(TBookMaint& screen, int driver)
{
    Wire(screen);
    const QString D = DriverPrefix(driver);
    const QDate dob = QDate::fromString(screen.Text(D + "DOB").trimmed(), QStringLiteral("dd/MM/yyyy"));
    TInsCheck* check = PreCheckWindow();
    const int last = check->ReturnResult();
    if (dob.isValid() || last < 1 || last == precheck::NotChecked)
        return;
    if (!AskYesNo(QStringLiteral("Do you want to copy the conviction code information from the clipboard to this driver"),
                  true))
        return;
    const TInsCheck::Clipboard& clip = check->ClipboardData();
    screen.SetText(D + "DOB", clip.dateOfBirth);
    screen.SetText(D + "TestPassed", clip.testPassed);
    auto* list = screen.Find<QPlainTextEdit>(D + "Convictions");
    QStringList lines = ListLines(list);
    bool added = false;
    // The clipboard has four conviction rows, and a row without a month is unused. Month 3, year
    // 2019 and a code position inside the list give "03/2019 " followed by that list item; a
    // position outside the list gives an empty item.
    for (int i = 0; i < 4; ++i) {
        const QString month = clip.month[i].trimmed();
        if (month.isEmpty())
            continue;
        const int code = clip.code[i];
        const QString item = code >= 0 && code < check->CodeItems().size() ? check->CodeItems().at(code) : QString();
        lines << month.rightJustified(2, QLatin1Char('0')) + "/" + clip.year[i].trimmed() + " " + item;
        added = true;
    }
    // The copied lines are added after those already on the page.
    SetListLines(list, lines);
    if (auto* any = screen.Find<QCheckBox>(D + "AnyConvictions"))
        any->setChecked(added);
    // Cleared only after the copy is made. Answering no returns earlier and leaves the data there
    // for another driver.
    check->ClearData();
}
