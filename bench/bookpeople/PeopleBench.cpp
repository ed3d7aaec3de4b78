// Timing of the people pages of the agreement screen on a large data folder: 100,000
// renters, 5,000 companies and 200,000 bookings. Prints the time of one key typed into the
// renter and company search lists (the list moved and its visible rows read again), and the
// walk back through a renter's earlier bookings for the last agreement.
#include "booking/BookMaint.h"
#include "booking/people/People.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Answers every question box with No at once, so the run never waits for a user, and counts the
// boxes asked.
struct Silent : platform::MessageResponder {
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::No;
    }
};

// The target is only text printed beside the figure; nothing here compares it with ms. The flush
// makes each figure appear as soon as it is measured, even when the output goes to a pipe or a
// file.
void line(const char* step, double ms, const char* target)
{
    std::printf("%-60s %9.3f ms   (target %s)\n", step, ms, target);
    std::fflush(stdout);
}

// Surnames made of syllables, so that typed prefixes narrow the list as real names do.
QString surname(int i)
{
    // The three lists are read like the digits of a number: i % 20 picks the first part, the next
    // factor of 10 the middle and the next the last, which gives 2,000 combinations. The number i
    // / 2000 at the end tells the repeats apart. For i = 4321 the parts are JO (1), AN (216 % 10 =
    // 6), S (21 % 10 = 1) and 2, so the name is JOANS2. The sizes in the divisions must follow the
    // lengths of the lists.
    static const char* const first[] = {"SM", "JO", "WIL", "BRO", "TAY", "DAV", "EV", "THOM", "ROB", "WAL",
                                        "WRI", "GRE", "HAL", "WOO", "HAR", "MAR", "CLA", "PAT", "LEW", "MOR"};
    static const char* const middle[] = {"IT", "NE", "LI", "WN", "LO", "IE", "AN", "SO", "ER", "KE"};
    static const char* const last[] = {"H", "S", "AMS", "ER", "SON", "Y", "TON", "LEY", "WOOD", "ING"};
    return QString::fromLatin1(first[i % 20]) + middle[(i / 20) % 10] + last[(i / 200) % 10] +
           QString::number(i / 2000);
}

void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    // One transaction is held open from before the first renter until the commit after the last
    // booking, so the 305,000 rows are not committed one at a time.
    database->beginTransaction();
    db::Table renter;
    renter.setFolder(folder);
    renter.setTableName("RENTER");
    renter.open();
    for (int i = 1; i <= 100000; ++i) {
        renter.append();
        renter.field("RENTER").setAsInteger(i);
        renter.field("SURNAME").setAsString(surname(i));
        renter.field("FORENAME").setAsString("ANN");
        // Has the form of a postcode: renter 77 gets AB77 5CD. As 9 divides 99, the two remainders
        // move together and only 99 different values occur.
        renter.field("HOMEP").setAsString(QStringLiteral("AB%1 %2CD").arg(i % 99).arg(i % 9));
        // Adding to 1,000,000,000 keeps ten digits after the 0 for every renter and still fits an
        // int.
        renter.field("HOMETEL").setAsString(QStringLiteral("0%1").arg(1000000000 + i));
        renter.post();
    }
    db::Table company;
    company.setFolder(folder);
    company.setTableName("COMPANY");
    company.open();
    for (int i = 1; i <= 5000; ++i) {
        company.append();
        // Company numbers run from 100,001 to 105,000, above the renters' 1 to 100,000, so no
        // number belongs to both.
        company.field("COMPANY").setAsInteger(100000 + i);
        // Steps of 7 spread the companies over the same syllables as the renters: company 1 takes
        // surname(7), THOMITH0 LTD.
        company.field("CONAME").setAsString(surname(i * 7) + " LTD");
        company.post();
    }
    db::Table booking;
    booking.setFolder(folder);
    booking.setTableName("BOOKING");
    booking.open();
    for (int i = 1; i <= 200000; ++i) {
        booking.append();
        booking.field("RESNO").setAsInteger(i);
        // Renter 77 has a booking in every hundred (2,000, the newest a reservation, the others
        // agreements paid by card); renter 78 as many, all reservations paid in cash.
        const int renter = i % 100 == 0 ? 77 : i % 100 == 50 ? 78 : 1 + i % 100000;
        // Booking 200,000 is renter 77's newest and a reservation; the one before it in the
        // hundreds, 199,900, is an agreement. Bookings outside the two special renters are
        // reservations when their number is even.
        const bool reservation = renter == 78 || (renter == 77 && i == 200000) || (renter != 77 && i % 2 == 0);
        booking.field("RA_NO").setAsInteger(reservation ? 0 : i);
        booking.field("RENTER").setAsInteger(renter);
        // 199,900 leaves 1 when divided by 3, so renter 77's newest agreement is paid by VISA and
        // gives both the agreement and the card at the second step of the walk.
        booking.field("METHOD").setAsString(renter == 78 || i % 3 == 0 ? "CASH" : "VISA");
        booking.field("STATUS").setAsInteger(2);
        booking.field("LINVOICED").setAsBoolean(true);
        booking.post();
    }
    database->commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform plugin when it is built. The
    // offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    auto silent = std::make_shared<Silent>();
    platform::setResponder(silent);
    // The tables have to exist before fill opens them by name.
    schema::createFolderTables(folder, schema::FolderKind::Data);
    const QString accounts = QDir(folder).filePath("Accounts");
    QDir().mkpath(accounts);
    schema::createFolderTables(accounts, schema::FolderKind::Accounts);
    // The locations all lie under the temporary folder and are put in the shared state before the
    // screen is built, so the screen works on the bench's own data.
    MainState().SetLocation(TMainState::LocProgramFolder, QDir(dir.path()).filePath("Program"));
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    QElapsedTimer t;
    t.start();
    fill(folder);
    std::printf("Data folder: 100,000 renters, 5,000 companies, 200,000 bookings, made in %.1f s\n",
                t.elapsed() / 1000.0);

    auto* screen = new TBookMaint();
    if (!screen->Ready()) {
        std::printf("the screen did not open\n");
        return 1;
    }
    screen->findChild<QPushButton*>("btnClose28Days")->click();
    screen->StartOperation(TBookingOperation::boNewAgreement, 4, false);
    // A cast to a reference throws std::bad_cast if the service is of another type, so the timings
    // can't run on something else.
    auto& people = dynamic_cast<TPeople&>(screen->Services().People());

    // Renter search by surname: each key moves the list and reads the rows in view.
    const QStringList words = {"SMITH", "WALKE", "MORAN", "THOMSO", "ROBERT", "HALLEY"};
    double worst = 0;
    double total = 0;
    int keys = 0;
    // Six words of 33 letters in all, typed five times, make 165 timed keys.
    for (int round = 0; round < 5; ++round)
        for (const QString& word : words) {
            people.RenterBrowse(*screen, 1);
            QString text;
            for (const QChar c : word) {
                // The box is given the text typed so far before the clock is restarted, so only
                // SearchKey is measured. What SearchKey returns becomes the box's text for the
                // next key.
                screen->SetText("RenterSearchText", text);
                t.restart();
                text = people.SearchKey(*screen, false, QString(c), false);
                // nsecsElapsed keeps fractions of a millisecond, which elapsed would drop.
                const double ms = t.nsecsElapsed() / 1e6;
                worst = std::max(worst, ms);
                total += ms;
                ++keys;
            }
            people.CancelSearch(*screen, false);
        }
    line("renter search by surname, one key (average)", total / keys, "< 30 ms");
    line("renter search by surname, one key (slowest)", worst, "< 30 ms");

    // By number, and the companies.
    people.RenterBrowse(*screen, 1);
    people.SetSearchOrder(*screen, TPersonSearch::ByNumber);
    total = 0;
    worst = 0;
    keys = 0;
    for (int round = 0; round < 20; ++round) {
        QString text;
        // The numbers go from 12,345 to 12,345 + 19 * 3,001 = 69,364: always five digits and
        // always a renter that fill has made, for 100 timed keys.
        for (const QChar c : QString::number(12345 + round * 3001)) {
            screen->SetText("RenterSearchText", text);
            t.restart();
            text = people.SearchKey(*screen, false, QString(c), false);
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++keys;
        }
    }
    // Unlike the surname rounds, the 20 numbers share one opened list, each starting again from an
    // empty text, so the search is cancelled only once.
    people.CancelSearch(*screen, false);
    line("renter search by number, one key (average)", total / keys, "< 30 ms");
    line("renter search by number, one key (slowest)", worst, "< 30 ms");

    total = 0;
    worst = 0;
    keys = 0;
    for (int round = 0; round < 5; ++round)
        for (const QString& word : words) {
            people.CompanyBrowse(*screen, 1);
            QString text;
            for (const QChar c : word) {
                screen->SetText("CompanySearchText", text);
                t.restart();
                // The second argument, true here and false for renters, goes with the company list
                // and must match the box filled above.
                text = people.SearchKey(*screen, true, QString(c), false);
                const double ms = t.nsecsElapsed() / 1e6;
                worst = std::max(worst, ms);
                total += ms;
                ++keys;
            }
            people.CancelSearch(*screen, true);
        }
    line("company search by name, one key (average)", total / keys, "< 30 ms");
    line("company search by name, one key (slowest)", worst, "< 30 ms");

    // The last agreement of a renter with 2,000 earlier bookings: the walk stops at the
    // newest booking that gives the agreement and the card.
    screen->State().CardPayTypes = {"VISACC "};
    screen->State().PersonNumbers[prPayer] = 77;
    const int rounds = 50;
    // The clock runs over all 50 calls and the sum is divided afterwards, because a single short
    // walk would be a poor sample.
    t.restart();
    for (int i = 0; i < rounds; ++i)
        people.GetPreviousRenter(*screen);
    line("last agreement, 2,000 bookings, found at the 2nd (average)", t.nsecsElapsed() / 1e6 / rounds,
         "stops at the first match");
    // Shows which agreement the timed walk ended on, as left in the box by the last call.
    std::printf("  last agreement found: %s\n", qPrintable(screen->Text("LastRa").trimmed()));
    // Nothing to find: the whole walk back.
    screen->State().PersonNumbers[prPayer] = 78;
    t.restart();
    // Each booking of renter 78 has RA_NO 0, so no agreement ends the walk early and ten calls are
    // enough for an average.
    for (int i = 0; i < 10; ++i)
        people.GetPreviousRenter(*screen);
    line("last agreement, 2,000 reservations, nothing found (average)", t.nsecsElapsed() / 1e6 / 10, "whole walk");
    // Widgets have to be destroyed while the QApplication still exists, so the screen goes before
    // main's locals do.
    delete screen;
    return 0;
}
