// Timing of the agreement screen on a large data folder: 200,000 bookings (a few hundred of
// them agreements open for more than 28 days) and 1,000 vehicles. Prints the time to open the
// screen with its 28-day list, to mark the mandatory boxes when a booking starts, and to go
// to the next page and back with the page checks.
#include "booking/BookMaint.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Answers every box silently (the bench types valid data; any box would be a fault).
struct Silent : platform::MessageResponder {
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::Yes;
    }
};

void line(const char* step, double ms, const char* target)
{
    std::printf("%-52s %9.2f ms   (target %s)\n", step, ms, target);
    std::fflush(stdout);
}

void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    database->beginTransaction();
    db::Table vehicles;
    vehicles.setFolder(folder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    for (int unit = 1; unit <= 1000; ++unit) {
        vehicles.append();
        vehicles.field("UNIT").setAsInteger(unit);
        vehicles.field("REG_NO").setAsString(QStringLiteral("BN%1 ABC").arg(unit, 4, 10, QLatin1Char('0')));
        vehicles.field("STATUS").setAsInteger(unit % 3 == 0 ? 1 : 0);
        vehicles.post();
    }
    db::Table booking;
    booking.setFolder(folder);
    booking.setTableName("BOOKING");
    booking.open();
    const QDate today = db::today();
    for (int i = 1; i <= 200000; ++i) {
        booking.append();
        booking.field("RESNO").setAsInteger(i);
        booking.field("RA_NO").setAsInteger(i % 2 ? i : 0);
        // Most bookings are invoiced; one in 400 is still out, one in 500 closed waiting.
        const int status = i % 400 == 0 ? 1 : 2;
        booking.field("STATUS").setAsInteger(status);
        booking.field("LINVOICED").setAsBoolean(!(i % 400 == 0 || i % 500 == 0));
        booking.field("STARTDATE").setAsDate(today.addDays(-(i % 90)));
        booking.field("INVDAYS").setAsInteger(i % 20);
        booking.field("UNIT").setAsInteger(1 + i % 1000);
        booking.field("HIREDAYS").setAsInteger(7);
        booking.post();
    }
    database->commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    auto silent = std::make_shared<Silent>();
    platform::setResponder(silent);
    schema::createFolderTables(folder, schema::FolderKind::Data);
    const QString accounts = QDir(folder).filePath("Accounts");
    QDir().mkpath(accounts);
    schema::createFolderTables(accounts, schema::FolderKind::Accounts);
    MainState().SetLocation(TMainState::LocProgramFolder, QDir(dir.path()).filePath("Program"));
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    QElapsedTimer t;
    t.start();
    fill(folder);
    std::printf("Data folder: 200,000 bookings, 1,000 vehicles, made in %.1f s\n", t.elapsed() / 1000.0);

    // Opening: the constructor runs the whole start-up with the 28-day list.
    double openMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        auto* screen = new TBookMaint();
        const double ms = t.nsecsElapsed() / 1e6;
        if (!screen->Ready())
            std::printf("the screen did not open (%d boxes)\n", silent->boxes);
        openMs = std::min(openMs, ms);
        delete screen;
    }
    line("open the screen with the 28-day list (best of 3)", openMs, "< 200 ms");
    {
        // Parts of the opening: the three working tables, and the 28-day list on its own.
        TWorkingTables working;
        t.restart();
        working.CreateWorkingTables();
        std::printf("  of which the three working tables                  %9.2f ms\n", t.nsecsElapsed() / 1e6);
        working.DeleteWorkingTables();
        auto* screen = new TBookMaint();
        screen->findChild<QPushButton*>("btnClose28Days")->click();
        t.restart();
        screen->Check28Days();
        const double ms = t.nsecsElapsed() / 1e6;
        const int rows = screen->findChild<QTableView*>("DBG28Days")->model()->rowCount();
        std::printf("  of which the 28-day list (%d agreements listed)     %9.2f ms\n", rows, ms);
        delete screen;
    }

    // Opened and shown as a clerk meets it: the window laid out, painted and ready for input.
    double shownMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        auto* shown = new TBookMaint();
        shown->resize(1280, 960);
        shown->show();
        shown->grab(); // lays out and paints the whole window
        QApplication::processEvents();
        shownMs = std::min(shownMs, t.nsecsElapsed() / 1e6);
        delete shown;
    }
    line("open and show the screen ready for input (best of 3)", shownMs, "< 300 ms");
    {
        // A page change: the next tab laid out and painted.
        auto* shown = new TBookMaint();
        shown->resize(1280, 960);
        shown->show();
        shown->findChild<QPushButton*>("btnClose28Days")->click();
        shown->StartOperation(TBookingOperation::boNewAgreement, 1, false);
        shown->grab();
        auto* tabs = shown->findChild<QTabWidget*>("MaintTab");
        double worst = 0, total = 0;
        int changes = 0;
        for (int round = 0; round < 5; ++round)
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                t.restart();
                tabs->setCurrentIndex(i);
                shown->grab();
                QApplication::processEvents();
                const double ms = t.nsecsElapsed() / 1e6;
                worst = std::max(worst, ms);
                total += ms;
                ++changes;
            }
        line("change page, laid out and painted (average)", total / std::max(changes, 1), "< 50 ms");
        line("change page, laid out and painted (slowest)", worst, "< 50 ms");
        delete shown;
    }

    auto* screen = new TBookMaint();
    screen->findChild<QPushButton*>("btnClose28Days")->click();
    screen->StartOperation(TBookingOperation::boNewReservation, 1, false);
    const int rounds = 200;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        screen->SetMandatory();
    line("mark the mandatory boxes (average)", t.nsecsElapsed() / 1e6 / rounds, "< 20 ms");

    for (const auto& [box, text] : {std::pair{"RentalFromTime", "09.00"}, std::pair{"RentalToTime", "09.00"},
                                    std::pair{"CreateDaysText", "3"}, std::pair{"DaysCharged", "3"},
                                    std::pair{"RDHireCharge", "90.00"}, std::pair{"RenterSurname", "Smith"},
                                    std::pair{"RenterTitle", "Mr"}, std::pair{"RenterForename", "John"}})
        screen->findChild<QLineEdit*>(box)->setText(text);
    const int before = silent->boxes;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        screen->btnNextClick(booking::MainPage::BookDet);
        screen->btnBackClick();
    }
    line("next page and back with the page checks (average)", t.nsecsElapsed() / 1e6 / rounds, "< 20 ms");
    if (silent->boxes != before)
        std::printf("note: %d message boxes came up while paging\n", silent->boxes - before);
    delete screen;
    return 0;
}
