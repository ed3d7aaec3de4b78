// Two workstations on one data folder: each with its own connection to the folder's database
// (its own record locks and transactions), the second writing between the first screen
// showing a record and its clerk saving it. Every check that decides a write reads the record
// again under its lock: a vehicle goes out on one agreement only, a booked-out vehicle keeps
// its status, a make and model in use stays, and a registration has one live record.
#include "../booking/BookingFixture.h"

#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "dataui/FieldEdit.h"
#include "db/Clock.h"
#include "db/Connections.h"
#include "db/DbError.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "master/fleet/FleetMaint.h"
#include "master/fleet/FleetWrites.h"
#include "master/makes/VTMaint.h"

#include <QCheckBox>
#include <QFrame>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <functional>
#include <map>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

struct TwoWorkstations : BookingFixture {
    // The connections of the two workstations; the first is the one the fixture made.
    std::shared_ptr<db::Database> first, second;

    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        openCounterSite(Currency());
        MainState().SetLocation(TMainState::LocScreenCaption, "Fleet management");
        first = db::Database::openFolder(folder);
        second = db::openAnotherConnection(folder);
    }
    void TearDown() override
    {
        SetLockWaitLimit(10000);
        TLifeCycle::SetPayer({});
        responder->onBox = nullptr;
        for (const QPointer<QWidget>& w : screens)
            delete w.data();
        screens.clear();
        db::makeCurrentConnection(folder, first);
        second.reset();
        first.reset();
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }

    // What follows is done on that workstation: the tables it opens use its connection.
    void at(const std::shared_ptr<db::Database>& workstation) { db::makeCurrentConnection(folder, workstation); }

    // An agreement screen of the workstation, without a quotation service or printed documents.
    TBookMaint* counter(const std::shared_ptr<db::Database>& workstation)
    {
        at(workstation);
        TBookMaint* s = openScreen();
        EXPECT_TRUE(s->Ready()) << texts().join("|").toStdString();
        s->Services().SetQuotes(std::make_unique<TQuoteService>());
        s->Services().SetDocuments(std::make_unique<TDocumentService>());
        return s;
    }
    static TLifeCycle& life(TBookMaint* s) { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    static void click(TBookMaint* s, const char* button) { s->Services().Command(*s, button, ""); }
    // Rejects the operation in hand, as its clerk does, printing nothing.
    void reject(TBookMaint* s)
    {
        responder->script = {Answer::Yes, Answer::No};
        s->findChild<QPushButton*>("btnReject")->click();
        responder->script.clear();
    }

    void vehicle(int unit, const QList<QPair<QString, QVariant>>& more = {})
    {
        QList<QPair<QString, QVariant>> values = {
            {"UNIT", unit},       {"REG_NO", QString("REG%1").arg(unit)}, {"GROUP", "A"}, {"VTYPE", 103},
            {"STATUS", 0},        {"LEASE", false},     {"TEMPORARY", false},  {"VIN", "VF1234"},
            {"VEMKOGRP", "1"},    {"SIZE", 1600},       {"INSVAL", 9000},      {"BUYPRICE", 10000.0},
            {"DUEMILES", 12000},  {"MILEAGE", 5000},    {"DEPRTYPE", true},    {"DEPRRATE", 20.0},
            {"D_PURCHASE", QDate(2023, 1, 15)}, {"CATEGORY", "03"}, {"MTHON", 202301}, {"RA_NO", 0}};
        for (const auto& m : more)
            for (auto& v : values)
                if (v.first == m.first)
                    v.second = m.second;
        for (const auto& m : more)
            if (std::none_of(values.begin(), values.end(), [&](const auto& v) { return v.first == m.first; }))
                values << m;
        add("VEHICLE", values);
    }
    void reservation(int resNo)
    {
        add("BOOKING", {{"RESNO", resNo}, {"STATUS", 0}, {"STARTDATE", QDate(2026, 12, 14)}, {"HIREDAYS", 3},
                        {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0},
                        {"VAT", 18.0}, {"DAMAGE", 250.0}, {"THEFT", 1500.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"},
                        {"RESTYPE", 1}, {"VAT1", 20.0}});
    }
    void agreement(int resNo, int raNo, int unit, int status, bool invoiced = false)
    {
        add("BOOKING", {{"RESNO", resNo}, {"RA_NO", raNo}, {"STATUS", status}, {"UNIT", unit},
                        {"STARTDATE", QDate(2026, 12, 11)}, {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0},
                        {"TIMEIN", 9.0}, {"TOTPRICE", 90.0}, {"GRANDTOTAL", 90.0}, {"VAT", 18.0},
                        {"DAMAGE", 250.0}, {"THEFT", 1500.0}, {"METHOD", "VISA"}, {"PAYTYPE", "001"},
                        {"RESTYPE", 1}, {"VAT1", 20.0}, {"MILESOUT", 1000}, {"LINVOICED", invoiced}});
    }
    static void choose(TBookMaint* s, bool agreementMode, int number)
    {
        numberMode(s, agreementMode);
        auto* box = s->findChild<QLineEdit*>("ResNo");
        box->setText(QString::number(number));
        emit box->returnPressed();
    }
    // Starts booking the reservation out with the unit in its box (as after choosing it).
    void startBookOut(TBookMaint* s, int resNo, int unit)
    {
        choose(s, false, resNo);
        responder->typed = {"JANE"};
        click(s, "btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", "1000");
    }
    QString booking(int resNo, const char* field)
    {
        return stored("BOOKING", "RESNO", QString::number(resNo).rightJustified(6), field).trimmed();
    }
    QString vehicleField(int unit, const char* field)
    {
        return stored("VEHICLE", "UNIT", QString::number(unit).rightJustified(6), field).trimmed();
    }
    // Open agreements (booked out) on the unit.
    int openAgreementsOn(int unit)
    {
        db::Table b;
        open(b, "BOOKING");
        int n = 0;
        for (b.first(); !b.eof(); b.next())
            n += b.field("STATUS").asInteger() == 1 && b.field("UNIT").asInteger() == unit;
        return n;
    }
    // Whether a cursor of the workstation can lock the vehicle now.
    bool canLockVehicle(const std::shared_ptr<db::Database>& workstation, int unit)
    {
        at(workstation);
        db::Table v;
        open(v, "VEHICLE", "UNIT");
        if (!v.seek(FormatNumber6(unit), db::SeekMode::Exact))
            return false;
        try {
            v.edit();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordLocked);
            return false;
        }
        v.cancel();
        return true;
    }
};

// The agreement race: screen A shows unit 12 available for reservation 5; between A's clerk
// confirming and A's save, screen B books unit 12 out on reservation 6. A's save reads the
// vehicle under its lock, refuses it with what it is now and writes nothing; A then takes
// another vehicle.
TEST_F(TwoWorkstations, AVehicleBookedOutElsewhereBeforeTheSaveIsRefusedAndNothingIsWritten)
{
    vehicle(12);
    vehicle(13);
    reservation(5);
    reservation(6);
    TBookMaint* a = counter(first);
    TBookMaint* b = counter(second);
    at(first);
    startBookOut(a, 5, 12);
    at(second);
    startBookOut(b, 6, 12);
    bool raced = false;
    responder->onBox = [&](const platform::BoxRequest& r) {
        if (raced || r.text != "Confirm record changes")
            return;
        raced = true;
        at(second);
        life(b).SaveBooking(*b);
        at(first);
    };
    at(first);
    responder->seen.clear();
    life(a).SaveBooking(*a);
    ASSERT_TRUE(raced);
    EXPECT_EQ(texts().last(), "This vehicle is Booked out on RA     1") << texts().join("|").toStdString();
    // B's agreement holds the vehicle; nothing of A's was written, not even its number.
    EXPECT_EQ(booking(6, "STATUS"), "1");
    EXPECT_EQ(booking(6, "RA_NO"), "1");
    EXPECT_EQ(vehicleField(12, "STATUS"), "1");
    EXPECT_EQ(vehicleField(12, "RA_NO"), "1");
    EXPECT_EQ(booking(5, "STATUS"), "0");
    EXPECT_EQ(booking(5, "RA_NO"), "");
    EXPECT_EQ(booking(5, "UNIT"), "");
    EXPECT_EQ(openAgreementsOn(12), 1);
    // A's operation stays open without the vehicle, for its clerk to choose again.
    EXPECT_EQ(a->State().OperationType, Op::boBookOut);
    EXPECT_EQ(a->Text("UnitNumber"), "0");
    responder->onBox = nullptr;
    setBox(a, "UnitNumber", "13");
    setBox(a, "MileageOut", "1000");
    life(a).SaveBooking(*a);
    EXPECT_EQ(booking(5, "STATUS"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(booking(5, "RA_NO"), "2"); // the refused save kept no number
    EXPECT_EQ(vehicleField(13, "RA_NO"), "2");
    EXPECT_EQ(vehicleField(12, "RA_NO"), "1");
    EXPECT_EQ(openAgreementsOn(12), 1);
    EXPECT_EQ(openAgreementsOn(13), 1);
}

// Book-in and the credit note hold the vehicle from the moment they start: another
// workstation cannot lock it until the operation is saved or rejected.
TEST_F(TwoWorkstations, BookInAndCreditNoteHoldTheVehicleFromTheirStart)
{
    struct Case {
        const char* what;
        int status;
        bool invoiced;
        const char* button;
        QList<Answer> answers; // after the user name
        Op op;
    } cases[] = {
        {"book-in", 1, false, "btnBookIn", {Answer::Yes, Answer::No}, Op::boBookIn},
        {"credit note", 2, true, "btnCredit", {}, Op::boCreditNote},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(c.what);
        at(first);
        vehicle(20 + n, {{"STATUS", c.status == 1 ? 1 : 0}, {"RA_NO", c.status == 1 ? 40 + n : 0}});
        agreement(30 + n, 40 + n, 20 + n, c.status, c.invoiced);
        TBookMaint* a = counter(first);
        choose(a, true, 40 + n);
        responder->typed = {"JANE"};
        responder->script.clear();
        if (QString(c.button) == "btnCredit")
            responder->script.push_back(Answer::Yes); // add a credit note
        responder->script.push_back(Answer::Yes); // the user name
        for (Answer x : c.answers)
            responder->script.push_back(x);
        click(a, c.button);
        ASSERT_EQ(a->State().OperationType, c.op) << texts().join("|").toStdString();
        EXPECT_FALSE(canLockVehicle(second, 20 + n));
        at(first);
        reject(a);
        EXPECT_EQ(a->State().OperationType, Op::boIdle);
        EXPECT_TRUE(canLockVehicle(second, 20 + n));
    }
}

// The fleet screen decides on the vehicle as stored now: a vehicle booked out on another
// workstation after the screen showed it keeps its status and fields, whatever the clerk does.
TEST_F(TwoWorkstations, TheFleetScreenRefusesAVehicleBookedOutSinceItShowedIt)
{
    add("VTYPE", {{"VTYPE", 103}, {"MAKE", "Ford"}, {"MODEL", "Focus 1.6 Zetec"}, {"MODELTYPE", "Focus 1.6 Zetec"},
                  {"DERIVATIVE", "Zetec"}, {"INSTYPE", "003"}, {"MFIRSTSERV", 12000}, {"MSERV", 9000}, {"WSERV", 26}});
    struct Case {
        const char* what;
        QList<QPair<QString, QVariant>> kind;
        std::function<void(TFleetMaint*)> act;
        QStringList told;
    } cases[] = {
        {"status change",
         {},
         [](TFleetMaint* f) { f->ChangeStatusClick(); },
         {"This vehicle cannot be amended whilst booked out"}},
        {"editing a field",
         {},
         [](TFleetMaint* f) {
             mastertest::focus(f->Vin);
             mastertest::type(f->Vin, "X");
         },
         {"This vehicle cannot be amended whilst booked out"}},
        {"disposal",
         {},
         [](TFleetMaint* f) {
             f->DisposeAmount->setText("100.00");
             f->Buyer->setText("JONES");
             f->btnPurWOClick();
         },
         {"Do you really want to dispose of this vehicle",
          "This vehicle is no longer available and cannot be disposed of; it must first be made available again"}},
        {"lease return",
         {{"LEASE", true}, {"DEPRTYPE", false}},
         [](TFleetMaint* f) { f->btnReturnVehicleClick(); },
         {"Do you really want to return this leased vehicle",
          "This vehicle is no longer available and cannot be returned; it must first be made available again"}},
        {"removal of a temporary vehicle",
         {{"TEMPORARY", true}},
         [](TFleetMaint* f) { f->btnRemoveTempClick(); },
         {"Do you really want to remove this temporary vehicle",
          "This vehicle is no longer available and cannot be removed; it must first be made available again"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(c.what);
        at(first);
        const int unit = 50 + n;
        vehicle(unit, c.kind);
        reservation(60 + n);
        TFleetMaint* fleet = keep(new TFleetMaint());
        fleet->rgShowClick(0);
        ASSERT_TRUE(fleet->MainLink().seek(QString("REG%1").arg(unit).leftJustified(8), db::SeekMode::Exact));
        fleet->ShowDetail();
        mastertest::settle();
        // The other workstation books the vehicle out while the fleet screen shows it available.
        TBookMaint* b = counter(second);
        startBookOut(b, 60 + n, unit);
        life(b).SaveBooking(*b);
        const QString ra = booking(60 + n, "RA_NO");
        ASSERT_EQ(vehicleField(unit, "STATUS"), "1") << texts().join("|").toStdString();
        at(first);
        responder->seen.clear();
        responder->script.clear();
        c.act(fleet);
        EXPECT_EQ(texts(), c.told);
        EXPECT_EQ(vehicleField(unit, "STATUS"), "1");
        EXPECT_EQ(vehicleField(unit, "RA_NO"), ra);
        EXPECT_EQ(vehicleField(unit, "VIN"), "VF1234");
        EXPECT_EQ(vehicleField(unit, "D_TOFF"), "");
        EXPECT_FALSE(fleet->MainLink().isEditing());
        EXPECT_EQ(fleet->Mode(), master::MaintMode::Read);
        // The screen shows the vehicle as it is now.
        EXPECT_EQ(fleet->MainLink().text("VehicleStatus").left(14), "Booked out on ");
        fleet->close();
        delete b;
    }
}

namespace {

// Tables of the fleet's writers on the workstation's connection.
struct FleetWriters {
    db::Table vehicle, seqno, stats, sdata, system;
    master::FleetTables tables{vehicle, seqno, stats, sdata, system, 202612};
    explicit FleetWriters(mastertest::MasterFixture& f)
    {
        f.open(vehicle, "VEHICLE", "UNIT");
        f.open(seqno, "SEQNO");
        f.open(stats, "STATS", "PERIOD");
        f.open(sdata, "S_DATA");
        f.open(system, "SYSTEM");
    }
};

master::NewVehicle newVehicle(const QString& reg, qint64 makeModel)
{
    master::NewVehicle n;
    n.regNo = reg;
    n.group = "A";
    n.vtype = makeModel;
    n.firstRegistered = QDate(2024, 1, 1);
    n.mot = QDate(2027, 1, 1);
    n.rfl = QDate(2027, 1, 31);
    n.nextService = QDate(2027, 6, 1);
    n.sellOn = QDate(2027, 6, 1);
    n.buyPrice = Currency::fromInt(9000);
    n.mileage = 10;
    n.dueMiles = 12000;
    n.insuranceValue = 9000;
    n.engineSize = 1600;
    n.breakdown = "AA";
    n.vemkoGroup = "1";
    return n;
}

} // namespace

// A make and model shown deletable on one workstation, given to a vehicle on the other: the
// delete looks for its use under the lock and keeps it.
TEST_F(TwoWorkstations, AMakeAndModelGivenToAVehicleElsewhereIsNotDeleted)
{
    add("VTYPE", {{"VTYPE", 200}, {"MAKE", "Skoda"}, {"MODEL", "Octavia"}, {"MODELTYPE", "Octavia"},
                  {"DERIVATIVE", "SE"}, {"INSTYPE", "003"}, {"MFIRSTSERV", 12000}, {"MSERV", 9000}, {"WSERV", 26}});
    MainState().SetLocation(TMainState::LocScreenCaption, "Make and model maintenance");
    at(first);
    auto* makes = keep(new TVTMaint());
    dataui::DataLink& link = makes->MainLink();
    for (link.first(); link.hasRecord() && makes->MainTable().field("VTYPE").asInteger() != 200;)
        if (!link.next() || makes->MainTable().eof())
            break;
    ASSERT_EQ(makes->MainTable().field("VTYPE").asInteger(), 200);
    ASSERT_TRUE(makes->btnDelete->isEnabled());
    at(second);
    {
        FleetWriters w(*this);
        master::NewVehicle n = newVehicle("SK1ODA", 200);
        master::WriteNewVehicle(w.tables, n);
    }
    at(first);
    responder->seen.clear();
    responder->script = {Answer::Yes};
    makes->btnDeleteClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this vehicle type",
                                    "This make and model is now used by a vehicle and cannot be deleted"}));
    EXPECT_TRUE(exists("VTYPE", "TYPE", "   200"));
    EXPECT_FALSE(makes->btnDelete->isEnabled());
    EXPECT_EQ(makes->Mode(), master::MaintMode::Read);
}

// One registration added on two workstations at once, and one removed temporary vehicle
// reinstated on both: the second write is refused inside its transaction, and the
// registration has one live record.
TEST_F(TwoWorkstations, ARegistrationGetsOneLiveRecordWhenTwoWorkstationsAddIt)
{
    add("VTYPE", {{"VTYPE", 103}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "Focus"},
                  {"DERIVATIVE", "Zetec"}, {"INSTYPE", "003"}, {"MFIRSTSERV", 12000}, {"MSERV", 9000}, {"WSERV", 26}});
    vehicle(30, {{"REG_NO", "TMP30"}, {"TEMPORARY", true}, {"STATUS", 4}, {"D_TON", QDate(2026, 11, 1)},
                 {"D_TOFF", QDate(2026, 11, 5)}});
    const auto live = [this](const QString& reg) {
        db::Table v;
        open(v, "VEHICLE");
        int n = 0;
        for (v.first(); !v.eof(); v.next())
            n += v.field("REG_NO").asString().trimmed() == reg && v.field("STATUS").asInteger() != 4
                 && v.field("STATUS").asInteger() != 5;
        return n;
    };
    struct Case {
        const char* what;
        std::function<void(master::FleetTables&)> write;
        QString reg;
        QString refused;
    } cases[] = {
        {"addition",
         [](master::FleetTables& t) { master::WriteNewVehicle(t, newVehicle("AB12CDE", 103)); },
         "AB12CDE",
         "This vehicle is currently on your fleet"},
        {"reinstatement", [](master::FleetTables& t) { master::ReinstateTemporaryVehicle(t, 30); }, "TMP30",
         "This registration number is currently reinstated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both workstations saw the registration free; the second one writes first.
        at(second);
        {
            FleetWriters w(*this);
            EXPECT_NO_THROW(c.write(w.tables));
        }
        at(first);
        FleetWriters w(*this);
        try {
            c.write(w.tables);
            ADD_FAILURE() << "a second live record was written";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), c.refused);
        }
        EXPECT_EQ(live(c.reg), 1);
    }
    // The removed temporary vehicle keeps its record as it was.
    EXPECT_EQ(vehicleField(30, "STATUS"), "4");
}

// The agreement screen reinstating a removed temporary vehicle while the fleet screen of
// another workstation reinstates it: the agreement screen's write is refused in its
// transaction and the registration keeps one live record.
TEST_F(TwoWorkstations, AReinstatementOnTheAgreementScreenAfterOneElsewhereIsRefused)
{
    vehicle(30, {{"REG_NO", "TMP30"}, {"TEMPORARY", true}, {"STATUS", 4}, {"D_TON", QDate(2026, 11, 1)},
                 {"D_TOFF", QDate(2026, 11, 5)}});
    at(first);
    TBookMaint* a = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(a->Ready());
    a->Services().SetQuotes(std::make_unique<TQuoteService>());
    a->Services().SetDocuments(std::make_unique<TDocumentService>());
    TPricing& pricing = dynamic_cast<TPricing&>(a->Services().Pricing());
    pricing.UnitNumberEnter(*a);
    responder->script = {Answer::Yes};
    pricing.ReinstateClick(*a);
    ASSERT_TRUE(a->Find<QFrame>("ReinstatePanel")->isVisible());
    responder->onBox = [&](const platform::BoxRequest& r) {
        if (r.text != "Do you want to reinstate this removed temporary vehicle")
            return;
        at(second);
        FleetWriters w(*this);
        master::ReinstateTemporaryVehicle(w.tables, 30);
        at(first);
    };
    responder->seen.clear();
    responder->script = {Answer::Yes};
    setBox(a, "TempReg", "TMP30");
    EXPECT_FALSE(pricing.CheckReinstateTemp(*a));
    EXPECT_EQ(texts(), QStringList({"Do you want to reinstate this removed temporary vehicle",
                                    "This registration number is currently reinstated"}));
    EXPECT_FALSE(a->State().TemporaryReinstated);
    db::Table v;
    open(v, "VEHICLE");
    int records = 0, live = 0;
    for (v.first(); !v.eof(); v.next())
        if (v.field("REG_NO").asString().trimmed() == "TMP30") {
            ++records;
            live += v.field("STATUS").asInteger() == 0;
        }
    EXPECT_EQ(records, 2);
    EXPECT_EQ(live, 1);
}

// Two workstations booking vehicles out and in at random, each step of one workstation's
// operation between steps of the other's: every vehicle ends on at most one open agreement,
// and a vehicle booked out names that agreement. QN_TEST_RANDOM_SECONDS sets the run's length
// (20 seconds unless given).
TEST_F(TwoWorkstations, ARandomRunLeavesEveryVehicleOnAtMostOneOpenAgreement)
{
    const int seconds = qEnvironmentVariableIsSet("QN_TEST_RANDOM_SECONDS")
                            ? qEnvironmentVariableIntValue("QN_TEST_RANDOM_SECONDS")
                            : 20;
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    SetLockWaitLimit(50);
    const QList<int> units = {71, 72, 73, 74};
    for (int unit : units)
        vehicle(unit);
    int nextResNo = 100;
    for (int i = 0; i < 6; ++i)
        reservation(nextResNo++);
    struct Workstation {
        std::shared_ptr<db::Database> connection;
        TBookMaint* screen = nullptr;
        int booking = 0; // the reservation or agreement in hand, 0 when idle
    };
    Workstation ws[2] = {{first}, {second}};
    for (Workstation& w : ws)
        w.screen = counter(w.connection);
    // Answers: the damage question No, a wait given up at once; everything else Yes.
    responder->onBox = [this](const platform::BoxRequest& r) {
        if (r.text == "Has the vehicle been damaged" || r.text.endsWith("Do you want to keep waiting"))
            responder->script.push_front(Answer::No);
    };
    const auto bookingsWith = [this](int status) {
        db::Table b;
        open(b, "BOOKING");
        QList<QPair<int, int>> found; // reservation, agreement numbers
        for (b.first(); !b.eof(); b.next())
            if (b.field("STATUS").asInteger() == status && !b.field("CREDNOTE").asBoolean())
                found << qMakePair(int(b.field("RESNO").asInteger()), int(b.field("RA_NO").asInteger()));
        return found;
    };
    // After every save: each vehicle on at most one open agreement, and booked out on it.
    QString firstFault;
    const auto checkVehicles = [&](int step) {
        db::Table b;
        open(b, "BOOKING");
        std::map<int, QList<int>> open; // agreements booked out, by unit
        for (b.first(); !b.eof(); b.next())
            if (b.field("STATUS").asInteger() == 1)
                open[int(b.field("UNIT").asInteger())] << int(b.field("RA_NO").asInteger());
        for (int unit : units) {
            const QList<int> ras = open[unit];
            const QString status = vehicleField(unit, "STATUS");
            const QString ra = vehicleField(unit, "RA_NO");
            const bool sound = ras.size() <= 1 && status == (ras.isEmpty() ? "0" : "1")
                               && ra == QString::number(ras.isEmpty() ? 0 : ras.first());
            if (!sound && firstFault.isEmpty())
                firstFault = QString("step %1: unit %2 on %3 open agreements, status %4, RA_NO %5")
                                 .arg(step).arg(unit).arg(ras.size()).arg(status, ra);
        }
    };
    int bookedOut = 0, bookedIn = 0, refused = 0, steps = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) {
        Workstation& w = ws[random.bounded(2)];
        Workstation& other = &w == &ws[0] ? ws[1] : ws[0];
        at(w.connection);
        TBookMaint* s = w.screen;
        responder->script.clear();
        if (w.booking == 0) {
            // Idle: book a reservation out on any unit, or book an open agreement in.
            if (random.bounded(2) == 0) {
                QList<QPair<int, int>> free = bookingsWith(0);
                free.erase(std::remove_if(free.begin(), free.end(),
                                          [&](const auto& p) { return p.first == other.booking; }),
                           free.end());
                if (free.isEmpty()) {
                    reservation(nextResNo++);
                    continue;
                }
                const int resNo = free[random.bounded(int(free.size()))].first;
                startBookOut(s, resNo, units[random.bounded(int(units.size()))]);
                w.booking = resNo;
            } else {
                QList<QPair<int, int>> open = bookingsWith(1);
                open.erase(std::remove_if(open.begin(), open.end(),
                                          [&](const auto& p) { return p.first == other.booking; }),
                           open.end());
                if (open.isEmpty())
                    continue;
                const auto [resNo, raNo] = open[random.bounded(int(open.size()))];
                choose(s, true, raNo);
                responder->typed = {"JANE"};
                click(s, "btnBookIn");
                if (s->State().OperationType != Op::boBookIn)
                    continue; // the wait for its vehicle was given up
                setBox(s, "MileageIn", "1300");
                w.booking = resNo;
            }
            continue;
        }
        // An operation in hand is saved; one refused is rejected.
        const Op op = s->State().OperationType;
        responder->seen.clear();
        life(s).SaveBooking(*s);
        if (s->State().OperationType == op) {
            ++refused;
            reject(s);
        } else {
            (op == Op::boBookOut ? bookedOut : bookedIn) += 1;
        }
        EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        w.booking = 0;
        checkVehicles(++steps);
    }
    EXPECT_EQ(firstFault, QString());
    at(first);
    for (int unit : units) {
        SCOPED_TRACE(unit);
        EXPECT_LE(openAgreementsOn(unit), 1);
        db::Table b;
        open(b, "BOOKING");
        int ra = 0;
        for (b.first(); !b.eof(); b.next())
            if (b.field("STATUS").asInteger() == 1 && b.field("UNIT").asInteger() == unit)
                ra = int(b.field("RA_NO").asInteger());
        EXPECT_EQ(vehicleField(unit, "STATUS"), ra > 0 ? "1" : "0");
        EXPECT_EQ(vehicleField(unit, "RA_NO"), QString::number(ra));
    }
    EXPECT_GT(bookedOut, 0);
    RecordProperty("booked_out", bookedOut);
    RecordProperty("booked_in", bookedIn);
    RecordProperty("refused", refused);
}

} // namespace
