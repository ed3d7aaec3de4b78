// Timing of a whole month end on five years of data: 100,000 bookings (closed and invoiced,
// booked out, entered), 500 vehicles, 20,000 receipts. It prints the time of the pre-month-end
// backup beside `zip -9` of the same files (the throughput of each), and the time of the run
// from "Run the month end" to the uploaded archive against a local FTP server as the scheme's
// service (rates fetched, archive sent), without printing; the upload of the archive is timed
// again on its own, so that the run's time without the transfer can be given.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/transfer/FileTransfer.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "report/ReportPrinter.h"
#include "reports/monthend/MonthEnd.h"
#include "schema/Schema.h"
#include "monthend/TableFile.h"
#include "support/FtpTestServer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Drives a month end with nobody at the screen: boxes are printed and answered Yes, the clock is
// fixed and printing is switched off. The tables are created first, then fill writes the data in
// one transaction, and the backup and zip are timed on that folder before the month end changes
// it. The state in MainState has to match the SYSTEM record that fill writes. The FTP server must
// hold its rate files, and the window its transfer, before btnGoClick starts the run. At the end
// the tables, the archive and the server's folder are read back to show what the run left.
class Silent : public platform::MessageResponder {
public:
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        std::printf("  [box] %s\n", qPrintable(r.text));
        return platform::Answer::Yes;
    }
};

void fill(const QString& folder, int bookings, int vehicles)
{
    auto database = db::Database::openFolder(folder);
    // One transaction holds all the records, so they are committed once and not one by one.
    db::Transaction tx(*database);
    db::Table b, c, v, s, q;
    for (auto [t, name] : {std::pair{&b, "BOOKING"}, std::pair{&c, "CASH"}, std::pair{&v, "VEHICLE"},
                           std::pair{&s, "SYSTEM"}, std::pair{&q, "SEQNO"}}) {
        t->setDatabase(database);
        t->setTableName(name);
        t->open();
    }
    s.first();
    s.edit();
    s.field("ACC_YEAR").setAsInteger(2007);
    s.field("ACC_PERIOD").setAsInteger(6);
    s.field("YEAREND").setAsInteger(3);
    s.field("COSTART").setAsInteger(59); // the period's cash outs: 59 and the open 60
    s.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
    s.field("AUTOEMAIL").setAsBoolean(false);
    s.post();
    // Missing counter records are appended in rising order, so that record 5 is there to be set
    // below.
    for (int n = 1; n <= 5; ++n)
        if (!q.gotoRecord(n)) {
            q.append();
            q.field("SEQNO").setAsInteger(0);
            q.post();
        }
    q.gotoRecord(5);
    q.edit();
    // Agrees with the highest CASHOUT given to the bookings, the one still open.
    q.field("SEQNO").setAsInteger(60);
    q.post();
    // The period's statistics so far: the invoices of the month and their miles.
    db::Table st;
    st.setDatabase(database);
    st.setTableName("STATS");
    st.open();
    st.append();
    st.field("YEAR").setAsInteger(2007);
    st.field("PERIOD").setAsInteger(6);
    st.field("CLOSED").setAsInteger(1700);
    st.field("TOTMILES").setAsInteger(250000);
    st.post();
    for (int i = 1; i <= vehicles; ++i) {
        v.append();
        v.field("UNIT").setAsInteger(i);
        v.field("GROUP").setAsString(QString("G%1").arg(i % 10));
        // Pads the number to three digits: vehicle 7 becomes AB007XYZ.
        v.field("REG_NO").setAsString(QString("AB%1XYZ").arg(i, 3, 10, QChar('0')));
        v.field("STATUS").setAsInteger(0);
        v.field("D_PURCHASE").setAsDate(QDate(2002, 1, 1).addDays(i));
        v.post();
    }
    const QDate first(2001, 10, 1);
    for (int i = 1; i <= bookings; ++i) {
        // 0: entered, 1: booked out (the last 50 agreements), else closed and invoiced.
        const int kind = i % 50;
        // With 100,000 bookings, 2,000 are entered. Of those with kind 1, only the 50 above 97,500
        // are booked out, and the remaining 97,950 are closed.
        const int status = kind == 0 ? 0 : (kind == 1 && i > bookings - 2500) ? 1 : 2;
        // Spreads the starts evenly over 1,826 days, five years with one leap day. Booking 50,000
        // starts 913 days in, and the last on 1 October 2006, shortly after the fixed clock's
        // date.
        const QDate start = first.addDays(i * 1826 / bookings);
        b.append();
        b.field("RESNO").setAsInteger(i);
        b.field("RA_NO").setAsInteger(status == 0 ? 0 : i);
        b.field("UNIT").setAsInteger(1 + i % vehicles);
        b.field("RENTER").setAsInteger(1 + i % 5000);
        b.field("RESTYPE").setAsInteger(1);
        b.field("STATUS").setAsInteger(status);
        b.field("STARTDATE").setAsDate(start);
        b.field("HIREDAYS").setAsInteger(1 + i % 10);
        b.field("LINVOICED").setAsBoolean(status == 2);
        b.field("INVDATE").setAsDate(start.addDays(1 + i % 10));
        b.field("GRANDTOTAL").setAsFloat(100.0 + i % 500);
        // Equal to GRANDTOTAL, so that no booking has a balance left to pay.
        b.field("TOTALPAID").setAsFloat(100.0 + i % 500);
        // Runs from 1 up to 60. The division rounds down, so only the last of 100,000 bookings
        // reaches 60: 1 + 100,000 * 59 / 100,000.
        b.field("CASHOUT").setAsInteger(1 + i * 59 / bookings);
        b.post();
        // Every fifth booking gets a receipt for its full amount in the same cash out, which makes
        // 20,000 of them.
        if (i % 5 == 0) {
            c.append();
            c.field("RA_NO").setAsInteger(i);
            c.field("AMNT_PAID").setAsFloat(100.0 + i % 500);
            c.field("METHOD").setAsString("CASH");
            c.field("CASHOUT").setAsInteger(1 + i * 59 / bookings);
            c.field("DEPOSIT").setAsInteger(1);
            c.field("D_RCV").setAsDate(start);
            c.post();
        }
    }
    tx.commit();
}

// Adds up the sizes of the files in the folder and its subfolders; main divides this by the times
// to get the throughputs.
qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        total += QFileInfo(it.next()).size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, since that is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
    platform::setResponder(std::make_shared<Silent>());
    db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(10, 0)));
    TMainState& st = MainState();
    st.SetAppName("Quintarell");
    st.SetLocation(TMainState::LocDataFolder, folder);
    st.SetUser("BENCH");
    // The year, period and year end repeat what fill stores in SYSTEM; change them in both places
    // together.
    st.SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    st.SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    st.SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    schema::createFolderTables(folder, schema::FolderKind::Data);
    QElapsedTimer t;
    t.start();
    fill(folder, 100000, 500);
    std::printf("%-44s %9.1f s\n", "making 100,000 bookings, 500 vehicles", t.elapsed() / 1000.0);
    // Measured before either archive is made. Both archives go beside the folder and not into it,
    // so they neither change this size nor pack themselves.
    const double megabytes = folderBytes(folder) / 1048576.0;

    t.restart();
    const bool backup = WriteDataArchive(folder, QDir(dir.path()).filePath("backup.zip"), "pw");
    const double backupS = t.nsecsElapsed() / 1e9;
    t.restart();
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start("zip", {"-9", "-q", "-r", QDir(dir.path()).filePath("reference.zip"), "."});
    zip.waitForFinished(-1);
    const double zipS = t.nsecsElapsed() / 1e9;
    std::printf("%-44s %9.2f s  %6.1f MB/s  (%s)\n", "pre-month-end backup (encrypted, level 9)", backupS,
                megabytes / backupS, backup ? "complete" : "FAILED");
    // The size cancels out, so the ratio of the throughputs is zip's time over the backup's: 4 s
    // against 5 s gives 0.80. Below 0.50 the backup takes more than twice as long as zip.
    std::printf("%-44s %9.2f s  %6.1f MB/s  ratio %.2f (target >= 0.50)\n", "zip -9 of the same folder", zipS,
                megabytes / zipS, zipS / backupS);

    // The scheme's service: rates in force from this month and the underwriter's details.
    testsupport::FtpTestServer server;
    if (!server.ok()) {
        std::printf("the local FTP server did not start: %s\n", qPrintable(server.errors()));
        return 1;
    }
    QDir().mkpath(server.path("data/rates"));
    QDir().mkpath(server.path("data/monthend"));
    // The 00123 in front of the file name is the code given to SetTransfer below; the two have to
    // stay the same.
    monthendtest::writeTableFile(server.path("data/rates/00123Rates.adt"), "D_FROM,D;MIN_AGE,N,3,0;MAX_AGE,N,3,0",
                                 {{"D_FROM", QDate(2006, 9, 1)}, {"MIN_AGE", 23}, {"MAX_AGE", 76}}, "RATES");
    monthendtest::writeTableFile(server.path("data/rates/00123Under.adt"), "D_FROM,D;POLICY,C,20",
                                 {{"D_FROM", QDate(2006, 1, 1)}, {"POLICY", "BENCH-POLICY"}}, "UNDER");
    TFileTransfer transfer;
    transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server.host()});

    // Returns true without showing a dialog, so that the run does not wait for a printer to be
    // chosen.
    TMonthEnd::SetPrinterSetup([](report::ReportPrinter&, QWidget*) { return true; });
    t.restart();
    // The pre-month-end backup is made while the window is constructed, so it counts towards openS
    // and not towards runS.
    TMonthEnd window;
    const double openS = t.nsecsElapsed() / 1e9;
    if (!window.Opened()) {
        std::printf("the month end did not open\n");
        return 1;
    }
    window.Run().Debugging = true; // nothing to the printer
    window.SetTransfer(&transfer, "00123");
    t.restart();
    window.btnGoClick();
    const double runS = t.nsecsElapsed() / 1e9;
    const QString archive = window.Run().ArchivePath();
    t.restart();
    // Sends the run's own archive once more, to the same directory under the same code, so that
    // its time can stand for the upload within the run. Fetching the rates is not covered and
    // stays in the difference printed below.
    const bool again = transfer.SendDataToWeb(QFileInfo(archive).fileName(), QFileInfo(archive).absolutePath(), "00123",
                                              "/data/monthend/", 0, 0, true);
    const double uploadS = t.nsecsElapsed() / 1e9;
    std::printf("%-44s %9.2f s  (with its pre-month-end backup)\n", "opening the month end", openS);
    std::printf("%-44s %9.2f s  (rates fetched, reports, period, archive, upload)\n", "the run against the FTP server",
                runS);
    std::printf("%-44s %9.2f s  (%s)\n", "the archive's upload on its own", uploadS, again ? "sent" : "FAILED");
    std::printf("%-44s %9.2f s  (target < 30 s)\n", "the run without the transfer", runS - uploadS);
    // What the run left: the period moved on, the saved reports and the archive.
    db::Table s;
    s.setFolder(folder);
    s.setTableName("SYSTEM");
    s.open();
    s.first();
    QProcess list;
    // Lists one name per line, so the number of non-empty lines is the number of entries in the
    // archive.
    list.start("unzip", {"-Z1", archive});
    list.waitForFinished(-1);
    const int entries = QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
    std::printf("%-44s period %lld of %lld, %lld saved reports, archive of %d files\n", "after the run",
                static_cast<long long>(s.field("ACC_PERIOD").asInteger()),
                static_cast<long long>(s.field("ACC_YEAR").asInteger()),
                static_cast<long long>(QDir(QDir(folder).filePath("MonthEnd")).entryList({"*.PDF"}).size()), entries);
    // The file on the server carries the code in front of its name: an archive X.zip is looked for
    // as 00123X.zip.
    const QString remote = server.path("data/monthend/00123" + QFileInfo(archive).fileName());
    std::printf("%-44s %s (%lld bytes); policy now %s, submission flag %s\n", "on the scheme's server",
                QFileInfo::exists(remote) ? "archive received" : "NO ARCHIVE",
                static_cast<long long>(QFileInfo(remote).size()), qPrintable(s.field("POLICY").asString().trimmed()),
                s.field("AUTOEMAIL").asBoolean() ? "still set" : "cleared");
    return 0;
}
