// Speed of the reservations calendar, the agreement query and the search-as-you-type entries
// on a site of 1,000 vehicles and 200,000 bookings (20,000 renters; the tests' big site, made
// as Setup makes a site and filled as testsupport::fillBigSite fills it): on the folder's
// database file, and with --server also on a throwaway database server (as the tests start
// one), the two side by side with their ratio.
//   qnbench_bookwindows [bookings] [--server]
#include "booking/calendar/CalendarCore.h"
#include "booking/query/AgQueryCore.h"
#include "booking/query/AgResultModel.h"
#include "dataui/DataLink.h"
#include "dataui/IncrementalSearch.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/StatusSink.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/SiteCopy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kVehicles = 1000;
constexpr int kRenters = 20000;
// The bench's own today. main also fixes the program's clock to noon on this day, so the dates
// counted from it fall in the same place in every run.
const QDate kToday(2008, 6, 16);

// Runs from the moment it is declared, so it must be declared right before the work it measures.
// ms can be read more than once and does not stop it.
struct Timer {
    QElapsedTimer t;
    Timer() { t.start(); }
    double ms() const { return t.nsecsElapsed() / 1e6; }
};

// One measured step: what, its time, its target.
struct Figure {
    QString what;
    double ms = 0;
    double target = 0;
};
using Figures = QList<Figure>;

void print(const char* what, double ms, double target)
{
    // A time equal to the target still counts as ok. The verdict is only printed and does not
    // affect the exit code.
    std::printf("%-58s %9.1f ms   (target %6.0f ms) %s\n", what, ms, target, ms <= target ? "ok" : "SLOW");
}

// The screens' work on one data folder; each figure is also printed as it is measured.
Figures measure(const QString& folder)
{
    Figures figures;
    // Prints a figure and keeps it for the comparison in main. The label is copied into a QString
    // because callers pass a local buffer that is gone or written over by the next step; trimming
    // takes off the indent.
    auto note = [&](const char* what, double ms, double target) {
        print(what, ms, target);
        figures << Figure{QString::fromUtf8(what).trimmed(), ms, target};
    };
    auto database = db::Database::openFolder(folder);
    // Ties a table to the one database opened above, so the steps share it. The index is chosen
    // after the table is open, and an empty name is passed where no named index is wanted.
    auto open = [&](db::Table& t, const char* name, const char* index) {
        t.setDatabase(database);
        t.setTableName(name);
        t.open();
        t.setIndexName(index);
    };
    std::printf("Reservations calendar (one refresh: counts and both lists)\n");
    {
        // Declared before data, which is built on them, so that they are destroyed after it.
        db::Table booking, renter, vehicle, vtype, groups;
        open(booking, "BOOKING", "VCLUSE");
        open(renter, "RENTER", "RENTER");
        open(vehicle, "VEHICLE", "LIVEUNIT");
        open(vtype, "VTYPE", "TYPE");
        open(groups, "GROUPS", "GROUP");
        calendar::CalendarData data(booking, renter, vehicle, vtype, groups);
        QString firstGroup;
        // Puts the cursor on the first row in the order of the GROUP index, to have a group code
        // that exists in this site. It must be read before the steps, which copy it.
        groups.first();
        firstGroup = groups.field("GROUP").asString().trimmed();
        // The steps run in this order on a single CalendarData, each one a change from the step
        // before: the +7 goes from kToday + 1 to kToday + 8.
        struct Step {
            const char* what;
            QDate day;
            calendar::ViewMode mode;
            QString group;
        } steps[] = {
            {"first fill (today, available, all groups)", kToday, calendar::AvailableView, QString()},
            {"change of day (+1)", kToday.addDays(1), calendar::AvailableView, QString()},
            {"change of day (+7)", kToday.addDays(8), calendar::AvailableView, QString()},
            {"change of group", kToday.addDays(8), calendar::AvailableView, firstGroup},
            {"change of view (on rent)", kToday.addDays(8), calendar::OnRentView, firstGroup},
            {"change of view (overdue), all groups", kToday, calendar::OverdueView, QString()},
        };
        double worst = 0;
        for (const Step& s : steps) {
            Timer t;
            const calendar::CalendarView v = data.fill(s.day, kToday, s.mode, s.group);
            // Read before the label is put together, so the formatting is not timed.
            const double ms = t.ms();
            worst = std::max(worst, ms);
            char label[160];
            std::snprintf(label, sizeof label, "  %s: %d on fleet, %d on rent, %d reserved", s.what, v.onFleet, v.onRent,
                          v.reserved);
            note(label, ms, 500);
        }
        note("  slowest refresh", worst, 500);
    }

    std::printf("\nAgreement query (the search, then the 30 rows on screen worked out)\n");
    {
        db::Table booking;
        open(booking, "BOOKING", "");
        // lookups and booking are handed to the model by address and are declared before it, so
        // they outlive it.
        agquery::Lookups lookups;
        lookups.open(folder);
        TAgResultModel model;
        model.setSources(&booking, &lookups);
        struct Case {
            const char* what;
            agquery::Criteria c;
            agquery::Sort s;
        };
        // Left as constructed it limits nothing and finds all bookings. Each of the other criteria
        // sets one field of its own.
        agquery::Criteria all;
        agquery::Criteria open1;
        open1.status = agquery::OpenOnly;
        agquery::Criteria renter;
        renter.renter = 777;
        agquery::Criteria outOn;
        // 100 days before the fixed today is 8 March 2008.
        outOn.outOn = kToday.addDays(-100);
        agquery::Criteria card;
        card.card = "4929000000001";
        agquery::Criteria ended;
        // A range of dates counted back from the fixed today: 13 May 2007 to 21 August 2007.
        ended.rentalEnd = {kToday.addDays(-400), kToday.addDays(-300)};
        // A sort lists up to six column numbers, the most important first, with -1 in the places
        // not used; the flag after them asks for descending order. {3, 2, -1, ...} with true is by
        // group and then start date, descending.
        const Case cases[] = {
            {"all bookings by reservation number", all, {{0, -1, -1, -1, -1, -1}, false}},
            {"all bookings by group, start date descending", all, {{3, 2, -1, -1, -1, -1}, true}},
            {"all bookings by renter, main driver, vehicle", all, {{4, 5, 8, -1, -1, -1}, false}},
            {"open agreements by start date", open1, {{2, -1, -1, -1, -1, -1}, true}},
            {"one renter's rentals", renter, {{0, -1, -1, -1, -1, -1}, false}},
            {"out on a date", outOn, {{0, -1, -1, -1, -1, -1}, false}},
            {"rental end date range", ended, {{2, -1, -1, -1, -1, -1}, false}},
            {"card number begins with", card, {{12, -1, -1, -1, -1, -1}, false}},
        };
        double worst = 0;
        for (const Case& c : cases) {
            Timer t;
            std::vector<qint64> rows = agquery::RunQuery(database, c.c, c.s);
            // Must be read here, because rows is moved into the model below and can't be counted
            // on afterwards.
            const size_t found = rows.size();
            model.setColumns(agquery::GridColumns(c.s));
            model.setRows(std::move(rows));
            // Asks for each cell of the first 30 rows, as a grid would when painting, so working
            // out the shown values is timed with the search. With fewer rows it stops at the last
            // one, and with none it does nothing.
            for (int r = 0; r < std::min(30, model.rowCount()); ++r)
                for (int col = 0; col < model.columnCount(); ++col)
                    model.data(model.index(r, col));
            const double ms = t.ms();
            worst = std::max(worst, ms);
            char label[160];
            std::snprintf(label, sizeof label, "  %s (%zu found)", c.what, found);
            note(label, ms, 1000);
        }
        note("  slowest query", worst, 1000);
    }

    std::printf("\nSearch as you type (one keystroke: seek, refused or kept)\n");
    {
        db::Table renters, vehicles;
        open(renters, "RENTER", "RENTNAME");
        open(vehicles, "VEHICLE", "REGNO");
        // The links are declared before the searches that work through them, so they are destroyed
        // after them.
        dataui::DataLink renterLink(renters), vehicleLink(vehicles);
        dataui::IncrementalSearch renterSearch(renterLink), vehicleSearch(vehicleLink);
        // A character that matches no row is refused, so the text returned may be shorter than
        // what was typed.
        renterSearch.setRefuseUnmatched(true);
        vehicleSearch.setRefuseUnmatched(true);
        double worst = 0, total = 0;
        int keys = 0;
        // Types a text key by key and then takes it back to empty, timing both ways. Each key
        // starts from the text the search returned for the one before, not from the full word.
        auto typeText = [&](dataui::IncrementalSearch& s, const QString& typed) {
            QString text;
            for (QChar ch : typed) {
                Timer t;
                text = s.type(text, ch);
                const double ms = t.ms();
                worst = std::max(worst, ms);
                total += ms;
                ++keys;
            }
            // Ends when the text is empty, so backspace has to shorten it on each call. If every
            // character was refused, the loop does not run.
            while (!text.isEmpty()) {
                Timer t;
                text = s.backspace(text);
                const double ms = t.ms();
                worst = std::max(worst, ms);
                total += ms;
                ++keys;
            }
        };
        for (const char* name : {"SMITH12", "ROBINSON7", "WXQ", "GREEN99", "TAYLOR"})
            typeText(renterSearch, QString::fromLatin1(name));
        for (const char* reg : {"AB0999", "AB05", "ZZ"})
            typeText(vehicleSearch, QString::fromLatin1(reg));
        char label[160];
        // The 44 characters typed are always counted, but the backspaces depend on how many were
        // kept, so the count is taken from the run.
        std::snprintf(label, sizeof label, "  average of %d keystrokes (renters, vehicles)", keys);
        // Printed without being noted, so the average does not appear in the side-by-side table;
        // the slowest keystroke does.
        print(label, total / keys, 30);
        note("  slowest keystroke", worst, 30);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen in the environment is respected, so the bench can also be run with visible
    // windows. It must be settled before the QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll both tells whether the option was given and takes it out, so the number of
    // bookings is the first argument left, whichever order they came in. A text that is not a
    // number gives 0.
    const bool withServer = args.removeAll(QStringLiteral("--server")) > 0;
    const int bookings = args.isEmpty() ? 200000 : args.first().toInt();
    platform::setStatusSink(nullptr);
    // Set before the site is made, so that filling it and querying it go by the same day.
    db::setFixedNow(QDateTime(kToday, QTime(12, 0)));

    QTemporaryDir dir;
    // Declared after dir, so the server is done with before the temporary folder is deleted.
    testsupport::ServerFolder server;
    QList<Figures> runs;
    for (const bool onServer : {false, true}) {
        if (onServer && !withServer)
            break;
        const QString folder = QDir(dir.path()).filePath(onServer ? "ServerData" : "TarqData");
        QDir().mkpath(folder);
        QString whyNot;
        // The folder is routed before makeSite, so that the site is made on the server. On the
        // file pass the first test is false and the server is not touched. If it can't be had, the
        // reason is printed and the figures for the file still stand.
        if (onServer && !server.route(folder, &whyNot)) {
            std::printf("No database server: %s\n", qPrintable(whyNot));
            break;
        }
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        // Covers both the making and the filling of the site, as printed in the next line of
        // output.
        Timer t;
        testsupport::makeSite(folder);
        testsupport::fillBigSite(folder, {kVehicles, kRenters, bookings});
        std::printf("\n== %s: %d vehicles, %d renters, %d bookings, made in %.1f s\n\n",
                    onServer ? "Database server" : "Database file", kVehicles, kRenters, bookings, t.ms() / 1000.0);
        runs << measure(folder);
    }
    // Two sets exist only if --server was given and the server could be used.
    if (runs.size() == 2) {
        std::printf("\nSide by side (target: the server within 3x of the file)\n");
        std::printf("%-58s %10s %10s %7s\n", "", "file ms", "server ms", "ratio");
        // The sets are matched by position, which works because measure notes the same steps in
        // the same order on each pass. A step noted on only one of them would shift all pairs
        // after it.
        for (int i = 0; i < runs[0].size() && i < runs[1].size(); ++i) {
            // A file time of 0 gives a ratio of 0 instead of a division by zero. 100 ms on the
            // file and 250 ms on the server give 2.50x, which is ok; 350 ms would be SLOW.
            const double ratio = runs[0][i].ms > 0 ? runs[1][i].ms / runs[0][i].ms : 0;
            std::printf("%-58s %10.1f %10.1f %6.2fx %s\n", qPrintable(runs[0][i].what.left(58)), runs[0][i].ms,
                        runs[1][i].ms, ratio, ratio <= 3.0 ? "ok" : "SLOW");
        }
    }
    return 0;
}
