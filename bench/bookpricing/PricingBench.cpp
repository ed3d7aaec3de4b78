// Timing of the agreement screen's pricing on a data folder with 5,000 vehicles: a hire priced
// again on leaving a date, time, days or CDW box (with five extras lines), and the vehicle
// list's search on each key typed (the list works out its make and model for the rows it
// shows only). Prints the figures.
#include "../Median.h"
#include "booking/BookMaint.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers every question box with Yes, so the screen goes on without a user. The count is printed
// if the screen does not open, as a hint that it had something to say.
struct Silent : platform::MessageResponder {
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::Yes;
    }
};

// ms is printed against the target text without being compared with it, so a slow figure does not
// change the exit code.
void line(const char* step, double ms, const char* target)
{
    std::printf("%-60s %9.3f ms   (target %s)\n", step, ms, target);
    std::fflush(stdout);
}

// Indexed by unit % 6 in fill, so it must keep at least six entries. Unit 1 is in group B and unit
// 6 in group A.
const char* const Groups[] = {"A", "B", "C", "V1", "V2", "M"};

void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    database->beginTransaction();
    db::Table types;
    types.setFolder(folder);
    types.setTableName("VTYPE");
    types.open();
    // The make comes from n % 10, so the 50 types share ten makes, with five models each.
    for (int n = 1; n <= 50; ++n) {
        types.append();
        types.field("VTYPE").setAsInteger(n);
        types.field("MAKE").setAsString(QStringLiteral("Make%1").arg(n % 10));
        types.field("MODEL").setAsString(QStringLiteral("Model%1").arg(n));
        types.field("MODELTYPE").setAsString("1.6");
        types.field("DERIVATIVE").setAsString("LX");
        types.post();
    }
    db::Table vehicles;
    vehicles.setFolder(folder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    for (int unit = 1; unit <= 5000; ++unit) {
        vehicles.append();
        vehicles.field("UNIT").setAsInteger(unit);
        // The unit number is padded to four digits, as in BN0037 ABC, so registrations sort as
        // text in the same order as the units do as numbers.
        vehicles.field("REG_NO").setAsString(QStringLiteral("BN%1 ABC").arg(unit, 4, 10, QLatin1Char('0')));
        vehicles.field("GROUP").setAsString(Groups[unit % 6]);
        // Stays within 1 to 50, the types made above: unit 49 has type 50 and unit 50 has type 1.
        vehicles.field("VTYPE").setAsInteger(1 + unit % 50);
        vehicles.field("STATUS").setAsInteger(unit % 3 == 0 ? 1 : 0);
        vehicles.field("MILEAGE").setAsInteger(unit * 7);
        vehicles.field("VEMKOGRP").setAsString("1");
        vehicles.post();
    }
    // The types and the vehicles are committed together, after the last row.
    database->commit();
}

// Keeps every sample instead of a running sum, since the median and the worst need the single
// values. The average and the worst of no samples are 0.
struct Timing {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double average() const
    {
        double s = 0;
        for (double v : ms)
            s += v;
        // Without the test an empty series would divide 0 by 0 and print a NaN.
        return ms.empty() ? 0 : s / ms.size();
    }
    // On an empty vector max_element returns end(), which must not be dereferenced.
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const { return bench::median(ms); }
};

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
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    QElapsedTimer t;
    t.start();
    fill(folder);
    std::printf("Data folder: 5,000 vehicles, made in %.1f s\n", t.elapsed() / 1000.0);

    auto* screen = new TBookMaint();
    // Checked before anything is looked up on the screen, as the steps below need its boxes and
    // services.
    if (!screen->Ready()) {
        std::printf("the screen did not open (%d boxes)\n", silent->boxes);
        return 1;
    }
    screen->show();
    if (auto* close28 = screen->findChild<QPushButton*>("btnClose28Days"))
        close28->click();
    screen->StartOperation(TBookingOperation::boNewReservation, 1, false);
    auto& pricing = dynamic_cast<TPricing&>(screen->Services().Pricing());
    // Fills a box by its object name, which must be that of a QLineEdit on the screen. setText
    // does not move the focus, so leaving a box is played by calling its Exit method after this.
    auto set = [&](const char* box, const QString& text) { screen->findChild<QLineEdit*>(box)->setText(text); };
    screen->findChild<QComboBox*>("ChargedGroup")->setCurrentIndex(0);
    set("RentalFromDate", FormatDateDMY(db::today().addDays(1)));
    set("RentalToDate", FormatDateDMY(db::today().addDays(8)));
    set("RentalFromTime", "10.00");
    set("RentalToTime", "10.00");
    // Both dates and times must be filled in first. The hire runs from tomorrow at 10.00 to the
    // same time seven days later.
    pricing.RentalToTimeExit(*screen);
    // Five extras lines, two of them per day.
    for (const char* code : {"CSE", "SNV", "ADR", "DEL", "COL"}) {
        // Each extra goes through the same steps as at the desk: the sell button, the code,
        // leaving the code box, then accepting the line. The five lines stay on the hire and are
        // part of the work timed below.
        pricing.Command(*screen, "btnSellExtra");
        set("ChargeCode", code);
        pricing.ChargeCodeExit(*screen);
        pricing.AcceptCharge(*screen);
    }
    set("CDWPerDay", "5.00");

    const int rounds = 200;
    Timing leaveTime, leaveDays, leaveCdw;
    for (int i = 0; i < rounds; ++i) {
        set("RentalToTime", i % 2 ? "10.00" : "10.01"); // the days on rent change each time
        // Restarted after the box is filled, so that the time covers the Exit method and not the
        // setText.
        t.restart();
        pricing.RentalToTimeExit(*screen);
        leaveTime.add(t.nsecsElapsed() / 1e6);
        set("DaysCharged", QString::number(5 + i % 3));
        t.restart();
        // The days go round 5, 6, 7, so no round sets the same text as the one before.
        pricing.DaysChargedExit(*screen);
        leaveDays.add(t.nsecsElapsed() / 1e6);
        set("CDWPerDay", i % 2 ? "5.00" : "6.00");
        t.restart();
        // Even rounds set 6.00 and odd rounds 5.00. As the box held 5.00 before the loop, the
        // first round is a change too.
        pricing.CDWPerDayExit(*screen);
        leaveCdw.add(t.nsecsElapsed() / 1e6);
    }
    line("price again on leaving the return time (average)", leaveTime.average(), "< 5 ms");
    // The 200 in these labels is written out, so it has to be changed together with rounds.
    line("  median of 200", leaveTime.median(), "< 5 ms");
    line("  worst of 200", leaveTime.worst(), "< 5 ms");
    line("price again on leaving the days charged (average)", leaveDays.average(), "< 5 ms");
    line("  median of 200", leaveDays.median(), "< 5 ms");
    line("  worst of 200", leaveDays.worst(), "< 5 ms");
    line("re-price the CDW and extras on leaving CDW per day (average)", leaveCdw.average(), "< 5 ms");
    line("  median of 200", leaveCdw.median(), "< 5 ms");
    line("  worst of 200", leaveCdw.worst(), "< 5 ms");

    // The vehicle list: open it, then type registrations and unit numbers key by key.
    screen->StartOperation(TBookingOperation::boNewAgreement, 1, false);
    pricing.UnitNumberEnter(*screen);
    Timing keys;
    for (int round = 0; round < 20; ++round) {
        pricing.VclTitleClick(*screen, 1); // by registration
        // Goes from BN0100 to BN3881 (100 + 19 * 199), all of them beginnings of registrations in
        // the fleet, with six keys each.
        const QString reg = QStringLiteral("BN%1").arg(100 + round * 199, 4, 10, QLatin1Char('0'));
        for (QChar c : reg) {
            t.restart();
            // Only the new character is passed, so the text typed so far is not kept by this loop.
            pricing.VclSearchKey(*screen, QString(c), false);
            keys.add(t.nsecsElapsed() / 1e6);
        }
        // Three calls without a character and with the last argument true follow each
        // registration, and they count as keys in the same series.
        for (int b = 0; b < 3; ++b) {
            t.restart();
            pricing.VclSearchKey(*screen, QString(), true);
            keys.add(t.nsecsElapsed() / 1e6);
        }
        pricing.VclTitleClick(*screen, 0); // by unit
        // Unit numbers from 37 to 4,616, all in the fleet, of two to four digits: 75 keys over the
        // 20 rounds.
        for (QChar c : QString::number(37 + round * 241)) {
            t.restart();
            pricing.VclSearchKey(*screen, QString(c), false);
            keys.add(t.nsecsElapsed() / 1e6);
        }
        pricing.VclTitleClick(*screen, 2); // by group and registration
        for (QChar c : QStringLiteral("B BN2")) {
            t.restart();
            pricing.VclSearchKey(*screen, QString(c), false);
            keys.add(t.nsecsElapsed() / 1e6);
        }
    }
    char what[96];
    // The count comes from the samples themselves: 20 rounds of 6 + 3 + 5 keys and the 75 digits
    // of the unit numbers make 355. snprintf cuts the text to the buffer if it grows.
    std::snprintf(what, sizeof what, "vehicle list search per key, 5,000 vehicles (avg of %zu)", keys.ms.size());
    line(what, keys.average(), "< 30 ms");
    line("  median key", keys.median(), "< 30 ms");
    line("  worst key", keys.worst(), "< 30 ms");
    // The screen must go while the QApplication is still alive.
    delete screen;
    return 0;
}
