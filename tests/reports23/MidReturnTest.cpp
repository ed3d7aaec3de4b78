// The fleet insurance and MID report and the MID return: which vehicles the return holds
// (temporary vehicles by their days on fleet), the MID.ADT records, the spreadsheet and the
// zip, the upload to the scheme's FTP service and the marking of the vehicles sent.
#include "Reports23Data.h"
#include "main/genfunc/SealedTables.h"
#include "db/SealedFile.h"

#include "db/Database.h"
#include "main/SharedState.h"
#include "main/transfer/FileTransfer.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/MidReturn.h"
#include "toolbox/ToolboxRules.h"
#include "reports/layouts/QRVclValue.h"
#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace reportstest;
using testsupport::FtpTestServer;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct MidReturn : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRVclValue> layout;

    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        MainState().SetLocation(22, "Quintarell Hire Ltd");
        put(*this, "SYSTEM", "", "", {{"DMID", Today.addDays(-10)}});
        add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Vanta"}, {"MODEL", "Estro"}, {"MODELTYPE", "Estro 1.4"},
                      {"DERIVATIVE", "LX"}, {"INSTYPE", "001"}, {"SEATS", 5}, {"WEIGHT", 1.6}});
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRVclValue>(*dm);
        dm->QRVclValue = layout.get();
    }
    void TearDown() override
    {
        if (dm)
            dm->QRVclValue = nullptr;
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }
    QString exportFolder() { return QDir(folder).filePath("Export"); }
    QStringList midRegs()
    {
        db::Table t;
        EXPECT_TRUE(db::IsSealedFile(QDir(exportFolder()).filePath("MID.ADT"))) << "the table leaves the machine sealed";
        OpenNamedTable(t, QDir(exportFolder()).filePath("MID.ADT"));
        QStringList regs;
        for (t.first(); !t.eof(); t.next())
            regs << t.field("REG_NO").asString() + "|" + t.field("MANUFYEAR").asString();
        t.close();
        db::Database::forget(QDir(exportFolder()).filePath("MID.ADT"));
        return regs;
    }
    QDate vehicleDate(int unit, const char* field)
    {
        db::Table t;
        open(t, "VEHICLE", "UNIT");
        EXPECT_TRUE(t.seek(QString("%1").arg(unit, 6), db::SeekMode::Exact));
        return t.field(field).asDate();
    }
    // The registrations of the additions and disposals the MID return would hold.
    QStringList shownOnMid()
    {
        QStringList shown;
        EXPECT_TRUE(dm->Rpt18Initialise(true, true, true, false, false));
        for (; !dm->Vehicle.eof(); dm->Vehicle.next())
            if (dm->Rpt18ShowOnMID(false))
                shown << dm->Vehicle.field("REG_NO").asString();
        return shown;
    }
    // An owned vehicle never reported; a temporary one on fleet 10 days; one disposed.
    void fleet()
    {
        addVehicle(1, "A", "OWN1", {{"D_PURCHASE", QDate(2006, 3, 1)}, {"D_REG", QDate(2005, 3, 1)}, {"INSVAL", 9000}});
        addVehicle(2, "A", "TEMP2", {{"TEMPORARY", true}, {"D_TON", Today.addDays(-10)}});
        addVehicle(3, "A", "SOLD3", {{"D_PURCHASE", QDate(2004, 3, 1)}, {"D_DISPOSE", Today.addDays(-2)},
                                    {"STATUS", 4}, {"DONMID", QDate(2004, 3, 2)}});
        addVehicle(4, "A", "DONE4", {{"D_PURCHASE", QDate(2004, 3, 1)}, {"DONMID", QDate(2004, 3, 2)}});
    }
};

TEST_F(MidReturn, TemporaryVehiclesShowWhenOnFleetFourteenDays)
{
    fleet();
    ASSERT_TRUE(dm->Rpt18Create(false));
    EXPECT_EQ(shownOnMid(), QStringList({"OWN1", "SOLD3"}));
    // Its agreement runs to day 20 of its time on fleet: shown.
    addBooking(7, {{"RA_NO", 7}, {"UNIT", 2}, {"STATUS", 1}, {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", 15}});
    EXPECT_EQ(shownOnMid(), QStringList({"OWN1", "TEMP2", "SOLD3"}));
    EXPECT_EQ(layout->report().title(), "M.I.D. additions and disposals since 10/09/2006");
}

TEST_F(MidReturn, ATemporaryVehicleGoesByItsLastAgreementNotItsReservations)
{
    // Each on fleet 10 days (none without an on-fleet date); the bookings by reservation number.
    struct Case {
        const char* reg;
        bool hasOnDate;
        QList<std::pair<int, int>> bookings; // status, days the booking runs from 5 days ago
        bool shown;
    } cases[] = {
        // A reservation to day 20 does not count; the agreement before it ended on day 8.
        {"RESV5", true, {{2, 3}, {0, 15}}, false},
        // The agreement to day 20 counts, whatever reservation follows it.
        {"AGRE6", true, {{1, 15}, {0, 1}}, true},
        // Only reservations: nothing keeps it beyond its 10 days.
        {"ONLY7", true, {{0, 15}}, false},
        // No on-fleet date: on fleet since before anyone can tell.
        {"NOON8", false, {}, true},
    };
    int unit = 5, resno = 100;
    for (const Case& c : cases) {
        Values v = {{"TEMPORARY", true}};
        if (c.hasOnDate)
            v << qMakePair(QString("D_TON"), QVariant(Today.addDays(-10)));
        addVehicle(unit, "A", c.reg, v);
        for (const auto& [status, days] : c.bookings) {
            ++resno;
            addBooking(resno, {{"RA_NO", status == 0 ? 0 : resno}, {"UNIT", unit}, {"STATUS", status},
                               {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", days}});
        }
        ++unit;
    }
    ASSERT_TRUE(dm->Rpt18Create(false));
    const QStringList shown = shownOnMid();
    for (const Case& c : cases)
        EXPECT_EQ(shown.contains(c.reg), c.shown) << c.reg;
}

TEST_F(MidReturn, PreparedTwiceWritesEachVehicleOnce)
{
    fleet();
    addVehicle(5, "A", "NOREG5", {{"D_PURCHASE", QDate(2006, 9, 1)}}); // no registration date
    ASSERT_TRUE(dm->Rpt18Create(false));
    layout->SetValues(true, true, true, true, false, false, Today.addDays(-10));
    ASSERT_TRUE(dm->CreateMID(exportFolder()));
    layout->report().prepare();
    layout->report().prepare();
    dm->CloseMID();
    QStringList regs = midRegs();
    regs.sort();
    EXPECT_EQ(regs, QStringList({"NOREG5|", "OWN1|2005", "SOLD3|"}));
}

struct MidSubmission : MidReturn {
    FtpTestServer server;
    TFileTransfer transfer;
    void SetUp() override
    {
        MidReturn::SetUp();
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server.host()});
        for (const char* f : {"data/mid", "data/test/mid"})
            QDir().mkpath(server.path(f));
        fleet();
        ASSERT_TRUE(dm->Rpt18Create(false));
    }
};

TEST_F(MidSubmission, SentReturnMarksTheVehiclesWrittenToIt)
{
    TMidReturn mid(*dm, *layout, transfer);
    ASSERT_TRUE(mid.Submit("00123", false));
    EXPECT_EQ(texts(), QStringList({"This file has been sent successfully",
                                    "The MID information has now been submitted and updated"}));
    const QString remote = server.path("data/mid/0012320060920MID.zip");
    ASSERT_TRUE(QFile::exists(remote));
    const QString zip = QDir(exportFolder()).filePath("20060920MID.zip");
    EXPECT_EQ(QFile(remote).size(), QFile(zip).size());
    const QString listing = run("unzip", {"-l", zip});
    EXPECT_TRUE(listing.contains("20060920MID.xlsx")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("MID.ADT")) << listing.toStdString();
    const QString info = run("zipinfo", {zip});
    EXPECT_TRUE(info.contains("defX") || info.contains("defN")) << info.toStdString(); // deflated, level 9
    EXPECT_FALSE(info.contains(" stor ")) << info.toStdString();
    // Marked: the additions with today, the disposal's DOFFMID; the temporary vehicle was not sent.
    EXPECT_EQ(vehicleDate(1, "DONMID"), Today);
    EXPECT_EQ(vehicleDate(3, "DONMID"), QDate(2004, 3, 2));
    EXPECT_EQ(vehicleDate(3, "DOFFMID"), Today);
    EXPECT_FALSE(vehicleDate(2, "DONMID").isValid());
    EXPECT_FALSE(vehicleDate(4, "DOFFMID").isValid());
    db::Table system;
    open(system, "SYSTEM");
    EXPECT_EQ(system.field("DMID").asDate(), Today);
    QStringList regs = midRegs();
    regs.sort();
    EXPECT_EQ(regs, QStringList({"OWN1|2005", "SOLD3|"}));
}

// The toolbox offers the spreadsheet the submission wrote for a resend, dated by its name.
TEST_F(MidSubmission, TheToolboxOffersTheReturnTheSubmissionWrote)
{
    EXPECT_TRUE(toolbox::MidFiles(folder).isEmpty());
    TMidReturn mid(*dm, *layout, transfer);
    ASSERT_TRUE(mid.Submit("00123", false));
    const QList<toolbox::TMonthOffer> offers = toolbox::MidFiles(folder);
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].file, mid.SheetName());
    EXPECT_TRUE(QFile::exists(QDir(mid.ExportFolder()).filePath(offers[0].file)));
    EXPECT_EQ(offers[0].label, "20/09/2006");
}

TEST_F(MidSubmission, DebuggingSendsToTheTestFolder)
{
    TMidReturn mid(*dm, *layout, transfer);
    ASSERT_TRUE(mid.Submit("00123", true));
    EXPECT_TRUE(QFile::exists(server.path("data/test/mid/0012320060920MID.zip")));
}

TEST_F(MidSubmission, AFailedSendKeepsTheVehiclesUnreported)
{
    server.kill();
    (*boxes)->fallback = platform::Answer::No; // no retry of the connection
    TMidReturn mid(*dm, *layout, transfer);
    EXPECT_FALSE(mid.Submit("00123", false));
    EXPECT_EQ((*boxes)->lastText(), "The MID information was not sent");
    EXPECT_FALSE(vehicleDate(1, "DONMID").isValid());
    EXPECT_FALSE(vehicleDate(3, "DOFFMID").isValid());
    db::Table system;
    open(system, "SYSTEM");
    EXPECT_EQ(system.field("DMID").asDate(), Today.addDays(-10));
    // The files stay in the export folder.
    EXPECT_TRUE(QFile::exists(QDir(exportFolder()).filePath("20060920MID.zip")));
}

TEST_F(MidSubmission, ACutTransferIsNotSent)
{
    // A slow server killed while the archive is on its way.
    FtpTestServer slow(2000);
    ASSERT_TRUE(slow.ok());
    QDir().mkpath(slow.path("data/mid"));
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, slow.host()});
    transfer.Client().setTimeouts(5, 2);
    transfer.Client().setProgress([&slow](qint64 done, qint64) {
        if (done > 0)
            slow.kill();
    });
    (*boxes)->fallback = platform::Answer::No;
    TMidReturn mid(*dm, *layout, transfer);
    EXPECT_FALSE(mid.Submit("00123", false));
    EXPECT_EQ((*boxes)->lastText(), "The MID information was not sent");
    EXPECT_FALSE(vehicleDate(1, "DONMID").isValid());
}

} // namespace
