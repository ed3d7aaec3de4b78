// The report windows of the fleet reports and of the MID: their options and refusals, the
// reports offered by the MID window by the date of the last return, the submission from the
// window against the local FTP server and the usability report printed to a PDF file.
#include "Reports23Data.h"

#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/transfer/FileTransfer.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/MasterFleet.h"
#include "reports/dialogs/Usability.h"
#include "reports/dialogs/VclPrem.h"
#include "reports/dialogs/VclValue.h"
#include "reports/dmtarq/DMTarq.h"
#include "schema/Schema.h"
#include "support/FtpTestServer.h"
#include "support/TestPaths.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace reportstest;
using testsupport::settle;

namespace {

// Base for the window tests: they open a real dialog, call its button handlers directly and then
// check the widgets, the recorded message texts or a printed PDF file.
struct FleetDialogs : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        // R12 is asked for by name, in addition to the tables makeTables() provides.
        schema::createTables(folder, schema::FolderKind::Data, {"R12"});
    }
};

// Prints twice from one window, first with a range that must be refused and then with a good one.
// The start defaults to the first of the month and the end to the current test date.
TEST_F(FleetDialogs, UsabilityRangeAndItsRefusal)
{
    addVehicle(1, "A", "AA1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
    TUsability dlg;
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.Opened());
    EXPECT_EQ(dlg.StartDate->text(), "01/09/2006");
    EXPECT_EQ(dlg.EndDate->text(), "20/09/2006");
    // 31 August is one day before the start of 1 September, so the coming print must stop at a
    // message.
    dlg.EndDate->setText("31/08/2006");
    const QString pdf = QDir(dir.path()).filePath("usability.pdf");
    // Sends the output to a PDF file that the test can read back. The path is captured by value
    // because the dialog keeps this function and uses it for the later clicks too.
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    EXPECT_TRUE(texts().contains("The usability start date cannot be before the end date"));
    // The refused click must leave no file behind; otherwise the lines read further down could
    // come from the wrong print.
    EXPECT_FALSE(QFile::exists(pdf));
    dlg.EndDate->setText("03/09/2006");
    dlg.btnPrintClick();
    settle();
    const QStringList lines = pdfLines(pdf);
    EXPECT_TRUE(lines.contains("Usability report between 01/09/2006 and 03/09/2006")) << lines.join("\n").toStdString();
    // The columns are day, on fleet, on rent and usage: one vehicle bought on the 1st and no
    // booking give 1, 0 and 0 of 1, which is 0.00%.
    EXPECT_TRUE(lines.contains("02/09/2006 1 0 0.00%")) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("End of report"));
}

// Current vehicles are ticked when the window opens. Clearing that box leaves nothing to list, and
// the preview answers with a message; comparing the whole list of texts also proves that no other
// message came up.
TEST_F(FleetDialogs, MasterFleetNeedsAChoiceOfVehicles)
{
    TMasterFleet dlg;
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.Opened());
    EXPECT_TRUE(dlg.cbCurrent->isChecked());
    dlg.cbCurrent->setChecked(false);
    dlg.btnPreviewClick();
    EXPECT_EQ(texts(), QStringList({"You have not selected any vehicles"}));
}

// The period is not typed in: the module takes the whole calendar month around the test date, from
// the 1st to the 30th of September.
TEST_F(FleetDialogs, VehiclePremiumHasNoExportAndTakesTheCurrentPeriod)
{
    TVclPrem dlg;
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.Opened());
    EXPECT_FALSE(dlg.btnExcel->isVisible());
    EXPECT_EQ(dlg.Module()->MonthStart(), QDate(2006, 9, 1));
    EXPECT_EQ(dlg.Module()->MonthEnd(), QDate(2006, 9, 30));
}

// Checks both sides of the limit. Four days after the last return the window has five options and
// its MID button is off; at five days a sixth option, index 5, appears and the button is on.
TEST_F(FleetDialogs, TheReturnIsOfferedFiveDaysAfterTheLast)
{
    for (int daysAgo : {4, 5}) {
        // The date has to be stored before the window is built, and each pass builds a new window,
        // so that the options follow the date of that pass.
        put(*this, "SYSTEM", "", "", {{"DMID", Today.addDays(-daysAgo)}});
        TVclValue dlg;
        dlg.show();
        settle();
        ASSERT_TRUE(dlg.Opened());
        EXPECT_EQ(dlg.cbOptions->count(), daysAgo == 4 ? 5 : 6) << daysAgo;
        EXPECT_EQ(dlg.btnMID->isEnabled(), daysAgo == 5) << daysAgo;
        EXPECT_EQ(dlg.LastMID->text(), "MID report last submitted on " + Today.addDays(-daysAgo).toString("dd/MM/yyyy"));
        if (daysAgo == 5)
            EXPECT_EQ(dlg.cbOptions->itemText(5), "MID report - additions and disposals (Internet report)");
    }
}

// Follows a submission from the stored date of the last return to the zip file on the server and
// the mark left on the vehicle.
TEST_F(FleetDialogs, SubmitFromTheMenuCommand)
{
    testsupport::FtpTestServer server;
    ASSERT_TRUE(server.ok());
    // The upload is expected in this directory, so it is made before the window starts sending.
    QDir().mkpath(server.path("data/mid"));
    TFileTransfer transfer;
    transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server.host()});
    // Thirty days is well past the five-day limit, so a return is due.
    put(*this, "SYSTEM", "", "", {{"DMID", Today.addDays(-30)}});
    addVehicle(1, "A", "NEW1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
    // The run mode is set before the window is built; it is what makes the submission start
    // without a click on the window.
    MainState().SetLocation(TMainState::LocRunMode, "MID");
    // Created on the heap so that the test can choose when it goes: it has to be deleted before
    // the vehicles can be opened again below.
    auto* dlg = new TVclValue;
    // The window gets only a pointer, so the transfer object must outlive it. The number becomes
    // the start of the uploaded name: 00042, then 20060920, then MID.zip.
    dlg->SetTransfer(&transfer, "00042");
    (*boxes)->fallback = platform::Answer::Yes;
    dlg->show();
    settle(); // the submission starts by itself
    EXPECT_EQ(texts().first(), "Do you want to submit the MID report");
    EXPECT_EQ((*boxes)->lastText(), "The MID information has now been submitted and updated");
    EXPECT_TRUE(QFile::exists(server.path("data/mid/0004220060920MID.zip")));
    // The return was zipped with its progress shown, file by file.
    const QString zipped = dlg->ZipMemo->toPlainText();
    EXPECT_TRUE(zipped.contains("Processing ") && zipped.contains("20060920MID.xlsx") && zipped.contains("MID.ADT"))
        << zipped.toStdString();
    EXPECT_EQ(dlg->ZipProgress->value(), 100);
    // The progress panel is hidden again once the work is done, though its text and its value of
    // 100 can still be read.
    EXPECT_TRUE(dlg->ZipPanel->isHidden());
    // The window holds the vehicle table for itself, so opening VEHICLE below would fail while it
    // still exists.
    delete dlg;
    db::Table v;
    open(v, "VEHICLE");
    // A submitted vehicle carries the date of the return that reported its addition.
    EXPECT_EQ(v.field("DONMID").asDate(), Today);
}

// Tests the exclusive hold from both directions: an open table keeps the window from opening, and
// an open window keeps the table from being opened. The inner blocks matter, as leaving one is
// what releases its tables.
TEST_F(FleetDialogs, TheWindowHoldsTheVehiclesAlone)
{
    addVehicle(1, "A", "NEW1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
    {
        // Someone has the vehicles open: the window does not open.
        db::Table other;
        open(other, "VEHICLE");
        TVclValue dlg;
        EXPECT_FALSE(dlg.Opened());
        ASSERT_EQ(texts().size(), 1);
        // Only the end of the message is compared, because its beginning names the place of the
        // file.
        EXPECT_TRUE(texts()[0].endsWith("Reason : Other users have this file open or you do not have access to this file"))
            << texts()[0].toStdString();
    }
    (*boxes)->seen.clear();
    {
        TVclValue dlg;
        ASSERT_TRUE(dlg.Opened()) << texts().join('|').toStdString();
        // While it is open nobody else gets at the vehicles.
        db::Table other;
        // Folder and name are set step by step so that the exception is expected from open()
        // itself and from nothing before it.
        other.setFolder(folder);
        other.setTableName("VEHICLE");
        EXPECT_THROW(other.open(), db::DbError);
    }
    // The window has been destroyed with its block, so the table must open normally again and
    // still hold its vehicle.
    db::Table after;
    open(after, "VEHICLE");
    EXPECT_FALSE(after.eof());
}

// The MID return overdue when the counter program starts: the window opens by itself and wants
// the vehicles to itself, while another counter is in agreement processing with a vehicle held.
// It says so, naming where the vehicles are kept (on a server: the table there), and the
// program is told to end.
struct MidAtStartUp : FleetDialogs {};

// The competing counter is a real second process, so the lock is not held by a table of this
// program. The order is essential: the other process must report its lock before the window is
// built.
TEST_F(MidAtStartUp, AnotherCounterHoldingTheVehiclesEndsTheProgram)
{
    put(*this, "SYSTEM", "", "", {{"DMID", Today.addDays(-30)}});
    addVehicle(1, "A", "NEW1", {{"D_PURCHASE", QDate(2006, 9, 1)}});
    QTemporaryDir settings;
    // With a server backend the second process needs the connection settings too; with table files
    // the folder passed on its command line is enough.
    if (testsupport::serverBackend())
        server.shareWithPeers(QDir(settings.path()).filePath("Quintarell.ini"));
    QProcess counter;
    counter.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "VEHICLE", "1", "30000"});
    ASSERT_TRUE(counter.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    // Waits in steps of 100 ms until a complete line has arrived or ten seconds have passed.
    // Testing for a whole line keeps a partly received word from being read as the answer.
    while (!counter.canReadLine() && waited.elapsed() < 10000)
        counter.waitForReadyRead(100);
    // Without this confirmation the window could open before the lock is taken, and the test would
    // depend on timing.
    ASSERT_EQ(counter.readLine().trimmed(), "locked") << counter.readAllStandardError().toStdString();

    MainState().SetLocation(TMainState::LocRunMode, "AUTO");
    // Cleared first, so that the flag found set below can only come from this attempt to open the
    // window.
    MainState().SetFatalError(false);
    {
        TVclValue dlg;
        EXPECT_FALSE(dlg.Opened());
    }
    // The complete list is compared, so exactly one message may appear. Its wording depends on the
    // backend: a server names its address and the table, files name the path.
    EXPECT_EQ(texts(), QStringList{testsupport::serverBackend()
                                       ? "The file Vehicle (table VEHICLE) cannot be opened from the "
                                             + server.address().describe()
                                             + "\nReason : Another workstation has this table open"
                                       : "The file Vehicle (" + folder + "/Vehicle.ADT) cannot be opened\n"
                                         "Reason : Other users have this file open or you do not have access to this file"});
    EXPECT_TRUE(MainState().GetFatalError());
    // The flag lives in state shared by the whole program, so it is put back for whatever runs
    // next.
    MainState().SetFatalError(false);
    // The peer would go on holding the vehicle; it is ended and waited for before the test's
    // folders are removed.
    counter.kill();
    counter.waitForFinished(5000);
}

} // namespace

namespace {

// Adds a helper that prints one option of the vehicle value window and returns the text lines of
// the PDF.
struct FleetInsurance : FleetDialogs {
    // Opens a new window for each call, picks the option by its index and prints it. The index is
    // also part of the file name, so two prints in one test do not overwrite each other. If
    // nothing is printed the list comes back empty.
    QStringList print(int item)
    {
        TVclValue dlg;
        dlg.show();
        settle();
        EXPECT_TRUE(dlg.Opened());
        dlg.cbOptions->setCurrentIndex(item);
        const QString pdf = QDir(dir.path()).filePath(QString("fleet%1.pdf").arg(item));
        dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg.btnPrintClick();
        settle();
        QStringList lines = pdfLines(pdf);
        for (QString& l : lines)
            l.replace(QChar(0xFB02), "fl"); // the PDF text's ligature
        return lines;
    }
};

// The months are stored as year times 100 plus month, so 200609 is September 2006. A vehicle sold
// this month is still listed and still counts in the value, while one sold the month before is
// left out.
TEST_F(FleetInsurance, DisposalsOfTheMonthAreListedAndTotalled)
{
    put(*this, "GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "002"}});
    addVehicle(1, "A", "KEEP1", {{"CATEGORY", "01"}, {"INSVAL", 9000}, {"MTHON", 200609}, {"MILEAGE", 5000}});
    addVehicle(2, "A", "SOLD2", {{"CATEGORY", "01"}, {"INSVAL", 7000}, {"STATUS", 4}, {"MTHOFF", 200609}});
    addVehicle(3, "A", "GONE3", {{"CATEGORY", "01"}, {"INSVAL", 5000}, {"STATUS", 4}, {"MTHOFF", 200608}});
    // KEEP1 went out at 1000 miles and came back at 1400.
    addBooking(1, {{"RA_NO", 1}, {"UNIT", 1}, {"STATUS", 2}, {"MILESOUT", 1000}, {"MILESIN", 1400},
                   {"STARTDATE", QDate(2006, 9, 1)}, {"HIREDAYS", 2}});
    const QStringList lines = print(0);
    const QString all = lines.join("\n");
    EXPECT_TRUE(lines.contains("Fleet insurance report - current fleet only")) << all.toStdString();
    EXPECT_TRUE(all.contains("KEEP1")) << all.toStdString();
    EXPECT_TRUE(all.contains("SOLD2"));
    EXPECT_FALSE(all.contains("GONE3")) << "sold last month";
    EXPECT_TRUE(all.contains("Disposals Unit Reg no")) << all.toStdString();
    EXPECT_TRUE(all.contains("2 SOLD2")) << all.toStdString();
    EXPECT_TRUE(all.contains("1 KEEP1")) << "added this month";
    // 9000 for KEEP1 and 7000 for SOLD2 make 16000; with the 5000 of GONE3 it would be 21000.
    EXPECT_TRUE(all.contains("Category total 16000")) << all.toStdString();
    EXPECT_TRUE(all.contains("Total vehicle value 16000")) << all.toStdString();
    EXPECT_TRUE(all.contains("End of report"));
}

// With an empty vehicle table the window still opens, but the print ends in a message and no PDF
// lines.
TEST_F(FleetInsurance, NoVehicleNoReport)
{
    const QStringList lines = print(0);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(texts(), QStringList({"There is no data to print"}));
}

} // namespace

namespace {

TEST_F(FleetInsurance, MidReportAndInsuranceGroups)
{
    MainState().SetLocation(22, "Quintarell Hire Ltd");
    // The group's type is 003 while the vehicle type below has 002. The MPVS expected in the
    // report belongs to 002, so it shows that the insurance type of VTYPE is used, not the type of
    // the group.
    put(*this, "GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "003"}, {"DESC", "People mover"}});
    put(*this, "R10", "TYPE", "002", {{"SHORTNAME", "MPVS"}});
    add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Vanta"}, {"MODEL", "Estro"}, {"MODELTYPE", "Estro 7"},
                  {"DERIVATIVE", "GLX"}, {"INSTYPE", "002"}, {"SEATS", 7}, {"WEIGHT", 0.0}});
    addVehicle(1, "A", "MPV1", {{"D_PURCHASE", QDate(2006, 2, 1)}, {"D_REG", QDate(2005, 12, 30)}, {"SIZE", 1998},
                                {"INSVAL", 12000}, {"VIN", "VIN0001"}});
    QStringList lines = print(3);
    QString all = lines.join("\n");
    EXPECT_TRUE(lines.contains("M.I.D. report - current fleet only")) << all.toStdString();
    // The year 2005 comes from the registration date, the date 01/02/2006 from the purchase, and
    // the line ends with the company name set at the top of the test.
    EXPECT_TRUE(all.contains("MPV1 MPVS Vanta Estro 7 GLX 1998 2005 12000 7 01/02/2006 VIN0001 Quintarell Hire Ltd"))
        << all.toStdString();
    lines = print(2);
    all = lines.join("\n");
    EXPECT_TRUE(lines.contains("Insurance group report")) << all.toStdString();
    EXPECT_TRUE(all.contains("MPV")) << all.toStdString();
}

// The last return was on 1 September. LATE1 was rented on the 10th, after it, and is held back;
// EARLY2 was last rented on 20 August and is included, though both were bought on the same day.
TEST_F(FleetInsurance, WithFlag19AVehicleRentedSinceTheLastReturnWaits)
{
    MainState().SetFlags(19, true);
    put(*this, "SYSTEM", "", "", {{"DMID", QDate(2006, 9, 1)}});
    addVehicle(1, "A", "LATE1", {{"D_PURCHASE", QDate(2006, 8, 1)}, {"LASTRENT", QDate(2006, 9, 10)}});
    addVehicle(2, "A", "EARLY2", {{"D_PURCHASE", QDate(2006, 8, 1)}, {"LASTRENT", QDate(2006, 8, 20)}});
    TDMTarq dm;
    ASSERT_TRUE(dm.Rpt18Create(false));
    ASSERT_TRUE(dm.Rpt18Initialise(true, true, true, false, false));
    QStringList regs;
    // Rpt18Initialise() leaves the table on the first vehicle of its selection, so the loop walks
    // on from there without going to the start itself.
    for (; !dm.Vehicle.eof(); dm.Vehicle.next())
        regs << dm.Vehicle.field("REG_NO").asString();
    EXPECT_EQ(regs, QStringList({"EARLY2"}));
}

} // namespace
