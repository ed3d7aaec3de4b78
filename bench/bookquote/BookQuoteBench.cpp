// Timing of the vehicle exchange's browse on a fleet of 5,000 vehicles: each key typed into
// its search edit (on the group-and-registration order, the registration order and the unit
// order) seeks the vehicle and moves the grid; prints the average and the slowest key.
#include "booking/BookMaint.h"
#include "booking/quotation/Quotes.h"
#include "booking/quotation/VehicleExchange.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Answers every box with Yes (the exchange's own question).
struct Silent : platform::MessageResponder {
    // Printed when the exchange does not open, to show whether boxes came up on the way.
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::Yes;
    }
};

const int Vehicles = 5000;

void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    database->beginTransaction();
    db::Table groups;
    groups.setFolder(folder);
    groups.setTableName("GROUPS");
    groups.open();
    // The same eight codes that the vehicles get below from 'A' + unit % 8 and a 1; a vehicle in
    // any other group would have no GROUPS row.
    for (const char* g : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"}) {
        groups.append();
        groups.field("GROUP").setAsString(g);
        groups.field("DESC").setAsString(QStringLiteral("Group %1").arg(g));
        // The same value as UnitVehicleType in main, so the vehicle type set on the screen agrees
        // with that of every group.
        groups.field("VCLTYPE").setAsString("001");
        groups.post();
    }
    db::Table vtype;
    vtype.setFolder(folder);
    vtype.setTableName("VTYPE");
    vtype.open();
    for (int t = 1; t <= 50; ++t) {
        vtype.append();
        vtype.field("VTYPE").setAsInteger(t);
        vtype.field("MAKE").setAsString(QStringLiteral("Make %1").arg(t));
        vtype.field("MODEL").setAsString(QStringLiteral("Model %1").arg(t));
        vtype.post();
    }
    db::Table vehicles;
    vehicles.setFolder(folder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    // 22 letters, without I, O, Q and U. The 22 in the remainders below must stay equal to this
    // length, or the index runs past the end or leaves letters out.
    const char* const letters = "ABCDEFGHJKLMNPRSTVWXYZ";
    for (int unit = 1; unit <= Vehicles; ++unit) {
        vehicles.append();
        vehicles.field("UNIT").setAsInteger(unit);
        const QString reg = QStringLiteral("%1%2%3 %4")
                                .arg(QChar(letters[unit % 22]))
                                .arg(QChar(letters[(unit / 22) % 22]))
                                .arg(unit % 100, 2, 10, QLatin1Char('0'))
                                .arg(unit, 4, 10, QLatin1Char('0'));
        // The text built above has nine characters and is cut to eight. Unit 4999 gives FH99 4999
        // and is stored as FH99 499.
        vehicles.field("REG_NO").setAsString(reg.left(8));
        vehicles.field("GROUP").setAsString(QStringLiteral("%1").arg(QChar('A' + unit % 8)) + "1");
        vehicles.field("VTYPE").setAsInteger(1 + unit % 50);
        // Every fourth unit has status 1. As the group follows unit % 8, these vehicles are all in
        // A1 and E1.
        vehicles.field("STATUS").setAsInteger(unit % 4 == 0 ? 1 : 0);
        vehicles.field("MILEAGE").setAsInteger(1000 + unit);
        vehicles.post();
    }
    database->commit();
}

// Types each text into the search edit a key at a time; the slowest and the average key.
void keys(QLineEdit* edit, const QStringList& texts, double& slowest, double& total, int& count)
{
    QElapsedTimer t;
    for (const QString& text : texts) {
        // Done before the clock starts, so emptying the edit between two texts is not counted.
        edit->clear();
        for (QChar c : text) {
            // The character travels in the event's text. The key code is exact for digits only;
            // letters and the space all go as Key_A, so a handler that tells letters apart by the
            // code would see the same key each time.
            QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier,
                            QString(c));
            t.start();
            // sendEvent runs the edit's handlers before it returns, and processEvents then
            // delivers what they posted, such as repaints, so the moving of the grid is part of
            // the time.
            QApplication::sendEvent(edit, &press);
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            slowest = std::max(slowest, ms);
            total += ms;
            ++count;
        }
    }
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
    fill(folder);
    std::printf("Data folder: %d vehicles\n", Vehicles);

    auto* screen = new TBookMaint();
    screen->show();
    screen->findChild<QPushButton*>("btnClose28Days")->click();
    screen->StartOperation(TBookingOperation::boNewAgreement, 1, false);
    auto area = std::make_unique<TQuotes>();
    // The plain pointer is taken before the move, because area no longer holds the object
    // afterwards. The screen's services own it from then on.
    TQuotes* quotes = area.get();
    screen->Services().SetQuotes(std::move(area));
    // Stands for an agreement already on screen, since fill writes no bookings. These values and
    // the rental start must be in place before the exchange button is pressed.
    screen->State().CurrentStatus = 1;
    screen->State().CurrentRANumber = 1;
    screen->State().UnitVehicleType = "001";
    // Read once, so that the date and the time belong to the same moment even if midnight passes
    // between the two boxes.
    const QDateTime now = db::now();
    screen->SetText("RentalFromDate", now.date().toString("dd/MM/yyyy"));
    screen->SetText("RentalFromTime", now.time().toString("hh.mm"));
    quotes->Exchange(*screen).btnExchangeClick();
    QApplication::processEvents();
    auto* edit = screen->findChild<QLineEdit*>("ExchangeSearch");
    // The edit is tested first, as keys sends its events straight to it.
    if (!edit || !quotes->Exchange(*screen).Open()) {
        std::printf("the exchange did not open (%d boxes)\n", silent->boxes);
        return 1;
    }
    const struct {
        int column;
        const char* name;
        QStringList texts;
    } orders[] = {
        {2, "group and registration (AVAIL)", {"C1KB", "H1ZZ", "A1AB0", "E1MN", "B1X"}},
        {1, "registration (RAVAIL)", {"KB12", "ZZ99", "AB", "MN45 0", "XY"}},
        {0, "unit number (UAVAIL)", {"4999", "1234", "25", "3001", "7"}},
    };
    for (const auto& o : orders) {
        // The column clicked chooses the order, and the texts fit that order: for column 2 they
        // begin with the group, so C1KB is group C1 and then registration KB.
        quotes->Exchange(*screen).ExchangeGridTitleClick(o.column);
        // Set to zero for each order, which gives three separate figures over 20, 18 and 15 keys.
        double slowest = 0, total = 0;
        int count = 0;
        keys(edit, o.texts, slowest, total, count);
        // The temporary byte array behind constData lives until the end of the whole statement, so
        // the pointer is good for this call but must not be kept.
        std::printf("%-48s average %6.2f ms, slowest %6.2f ms over %d keys   (target < 30 ms)\n",
                    (QStringLiteral("search key on ") + o.name).toLatin1().constData(), total / count, slowest, count);
    }
    // The exchange is rejected before the screen is deleted, so no vehicle is exchanged by the
    // run.
    quotes->Exchange(*screen).btnRejectExchangeClick();
    delete screen;
    return 0;
}
