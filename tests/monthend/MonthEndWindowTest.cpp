// The month-end window on a real data folder without a main window (so no transfer): the
// pre-month-end backup and its log, the refusal while agreements are uninvoiced, the cash-out
// panel, a whole run (reports saved as PDF, the closing cash out, the period advanced in one
// go, the archive of the reports), a refused question that leaves everything as it was, and
// the resend mode.
#include "ReportFixture.h"
#include "TableFile.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/transfer/FileTransfer.h"
#include "main/transfer/TransferPanel.h"
#include "platform/Settings.h"
#include "platform/ZipArchive.h"
#include "report/ReportPrinter.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/MonthEndRun.h"
#include "schema/Schema.h"
#include "support/FolderTables.h"
#include "support/FtpTestServer.h"
#include "support/SiteCopy.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <functional>
#include <utility>

using namespace reportstest;

namespace {

struct MonthEndWindow : ReportFixture {
    QString printed;

    void SetUp() override
    {
        ReportFixture::SetUp();
        platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", "Site-Data-Pw");
        testsupport::makeSite(folder);
        db::Table system;
        open(system, "SYSTEM");
        monthendtest::closingSeptember2006(system);
        system.post();
        setCounter(5, 27); // the open cash out
        printed = QDir(dir.path()).filePath("printed.pdf");
        TMonthEnd::SetPrinterSetup([this](report::ReportPrinter& p, QWidget*) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(printed);
            return true;
        });
    }

    void TearDown() override
    {
        TMonthEnd::SetPrinterSetup({});
        platform::setSettingsFile(QString());
        ReportFixture::TearDown();
    }

    QVariant systemField(const QString& name)
    {
        db::Table s;
        open(s, "SYSTEM");
        return s.field(name).value();
    }

    QStringList zipEntries(const QString& path)
    {
        platform::ZipReader zip;
        if (!zip.open(path))
            return {};
        return zip.entries();
    }
};

} // namespace

TEST_F(MonthEndWindow, OpensWithTheBackupThePeriodAndTheCashOut)
{
    add("CASH", {{"RA_NO", 5}, {"AMNT_PAID", 120.0}, {"METHOD", "CASH"}, {"CASHOUT", 27}, {"DEPOSIT", 1},
                 {"D_RCV", Today}});
    TMonthEnd window;
    ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
    EXPECT_EQ(window.windowTitle(), "Month end for September 2006");
    EXPECT_EQ(window.MonthEndPeriod->text(), "September 2006");
    EXPECT_EQ(window.Run().FirstCashOut, "    20");
    EXPECT_EQ(window.Run().CurrentCashOut, "    27");
    // The pre-month-end backup, encrypted with the data-table password, and its log entry.
    const QString backup = QDir(folder).filePath("Backup/2007 6.Zip");
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", "-P", "Site-Data-Pw", backup}), 0);
    db::Table log;
    open(log, "BACKUP");
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.field("RUTO").asString(), "Pre month end backup");
    EXPECT_TRUE(log.field("COMPLETE").asBoolean());
    // The cash out of the month, and the banking check as the amounts are entered.
    EXPECT_FALSE(window.CashLabel("TotalReceipts")->text().trimmed().isEmpty());
    window.BankCash->setText("5.00");
    window.BankCashExit();
    EXPECT_EQ(window.CashLabel("TotalBanked")->text().trimmed(), "5.00");
    EXPECT_FALSE(window.DiscrepancyPanel->isHidden());
    // Leaving the reason checks the banking again: put right meanwhile, the reason goes.
    window.F_Reason->setPlainText("Till short");
    window.BankCash->setText(window.CashLabel("TotalReceipts")->text().trimmed());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(window.F_Reason, &out);
    EXPECT_EQ(window.CashLabel("Discrepancy")->text().trimmed(), "0.00");
    EXPECT_TRUE(window.DiscrepancyPanel->isHidden());
    EXPECT_TRUE(window.F_Reason->toPlainText().isEmpty());
}

TEST_F(MonthEndWindow, ClosedAgreementsNotInvoicedRefuseTheWindow)
{
    addBooking(40, {{"STATUS", 2}, {"LINVOICED", false}, {"UNIT", 3}});
    TMonthEnd window;
    EXPECT_FALSE(window.Opened());
    EXPECT_EQ(texts(), QStringList({"There are agreements closed not invoiced.\nThese must be invoiced before the month end can run"}));
}

// Opening the window and closing it again stores nothing but the pre-month-end backup's log
// entry, whether the window opens or refuses; every other record of every table is as it was.
// On a database server the opening, window and tables, keeps within 45 round trips and the
// closing gives the tables back in a few.
TEST_F(MonthEndWindow, OpeningAndClosingStoreOnlyTheBackupLog)
{
    add("CASH", {{"RA_NO", 5}, {"AMNT_PAID", 120.0}, {"METHOD", "CASH"}, {"CASHOUT", 27}, {"DEPOSIT", 1},
                 {"D_RCV", Today}});
    const auto everyRow = [this] {
        const std::shared_ptr<db::Database> database = db::Database::openFolder(folder);
        QMap<QString, QStringList> rows;
        for (const QString& table : database->tableNames())
            rows.insert(table.toUpper(), testsupport::tableRows(database, table));
        return rows;
    };
    struct Case {
        const char* what;
        bool uninvoiced;
        bool opens;
    };
    for (const Case c : {Case{"opens", false, true}, Case{"refuses", true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.uninvoiced)
            addBooking(40, {{"STATUS", 2}, {"LINVOICED", false}, {"UNIT", 3}});
        const QMap<QString, QStringList> before = everyRow();
        const quint64 tripsBefore = db::PgConnection::roundTrips();
        quint64 opening = 0;
        {
            TMonthEnd window;
            EXPECT_EQ(window.Opened(), c.opens) << texts().join(" | ").toStdString();
            opening = db::PgConnection::roundTrips() - tripsBefore;
            if (c.opens)
                EXPECT_EQ(window.CashLabel("HeldRec")->text().trimmed(), "120.00");
        }
        const quint64 closing = db::PgConnection::roundTrips() - tripsBefore - opening;
        if (testsupport::serverBackend()) {
            EXPECT_LE(opening, 45u);
            EXPECT_LE(closing, 3u);
        }
        QMap<QString, QStringList> after = everyRow();
        const QStringList logged = after.value("BACKUP");
        ASSERT_EQ(logged.size(), before.value("BACKUP").size() + 1);
        EXPECT_TRUE(logged.last().contains("Pre month end backup")) << logged.last().toStdString();
        after["BACKUP"].removeLast();
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        QFile::remove(QDir(folder).filePath("Backup/2007 6.Zip"));
    }
}

TEST_F(MonthEndWindow, ARunSavesTheReportsClosesThePeriodAndBuildsTheArchive)
{
    TMonthEnd window;
    ASSERT_TRUE(window.Opened());
    window.Prepared->setText("ANN");
    window.Checked->setText("BOB");
    // The unit panel is shown while the holding-cost reports (001, 019, 020) work through the
    // fleet, and only then.
    QStringList unitPanel;
    const auto shown = window.Run().UnitProgress;
    ASSERT_TRUE(shown);
    window.Run().UnitProgress = [&](bool on) {
        shown(on);
        unitPanel << QString("%1 %2").arg(window.UnitPanel->isHidden() ? "hidden" : "shown", window.ProcessReport->text());
    };
    window.btnGoClick();
    EXPECT_EQ(unitPanel, QStringList({"shown Holding cost and WIP report", "hidden Holding cost and WIP report",
                                      "shown Holding cost and WIP report", "hidden Holding cost and WIP report",
                                      "shown Holding cost and WIP report", "hidden Holding cost and WIP report"}));
    // No main window, so nothing was downloaded or sent.
    EXPECT_EQ(texts(), QStringList({"The report data transfer was not successful\nMonth end complete"}));
    const QDir monthEnd(QDir(folder).filePath("MonthEnd"));
    for (const char* n : {"014", "015", "001", "019", "020", "004", "005", "006", "009", "016", "017", "002", "003", "008",
                          "007", "011", "012", "013", "018", "022"})
        EXPECT_TRUE(monthEnd.exists(QString::fromLatin1(n) + "2007 6.PDF")) << n;
    // The period moved on, the closing cash out stored once, the next cash out opened once.
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 7);
    EXPECT_EQ(systemField("ACC_YEAR").toInt(), 2007);
    EXPECT_EQ(systemField("COSTART").toInt(), 28);
    EXPECT_TRUE(systemField("AUTOEMAIL").toBool());
    db::Table cashOut;
    open(cashOut, "CASHOUT");
    ASSERT_EQ(cashOut.recordCount(), 1);
    EXPECT_EQ(cashOut.field("CASHOUT").asInteger(), 27);
    EXPECT_EQ(cashOut.field("PREPARED").asString(), "ANN");
    db::Table seqno;
    open(seqno, "SEQNO");
    ASSERT_TRUE(seqno.gotoRecord(5));
    EXPECT_EQ(seqno.field("SEQNO").asInteger(), 28);
    // The archive holds the PDFs in the order they were made.
    const QString archive = QDir(folder).filePath("Backup/     200612.ZIP");
    ASSERT_TRUE(QFile::exists(archive));
    // The extras analysis and the agreement exceptions are saved even with nothing in them,
    // and the vehicle premium report on a site that does not charge per vehicle too.
    EXPECT_EQ(zipEntries(archive),
              QStringList({"0142007 6.PDF", "0152007 6.PDF", "0012007 6.PDF", "0192007 6.PDF", "0202007 6.PDF",
                           "0042007 6.PDF", "0052007 6.PDF", "0062007 6.PDF", "0092007 6.PDF", "0162007 6.PDF",
                           "0172007 6.PDF", "0022007 6.PDF", "0022007 6.QRP", "0032007 6.PDF", "0032007 6.QRP",
                           "0082007 6.PDF", "0072007 6.PDF", "0112007 6.PDF", "0122007 6.PDF", "0132007 6.PDF",
                           "0182007 6.PDF", "0222007 6.PDF", "Insdec.ADT", "Mthsum.ADT"}));
    const QStringList extras = pdfLines(monthEnd.filePath("0142007 6.PDF"));
    EXPECT_TRUE(extras.join('\n').contains("Booking Extras Analysis")) << extras.join('\n').toStdString();
    // The report files of 002 and 003 go into the archive and then are removed.
    EXPECT_FALSE(monthEnd.exists("0022007 6.QRP"));
    EXPECT_FALSE(monthEnd.exists("0032007 6.QRP"));
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", archive}), 0);
    // The printed reports went to the chosen printer.
    EXPECT_TRUE(QFile::exists(printed));
}

// The insurable analysis is saved in portrait, as the month end's table of reports has it, and
// its columns fit the page.
TEST_F(MonthEndWindow, TheInsurableAnalysisIsSavedInPortrait)
{
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.btnGoClick();
    }
    const QString pdf = QDir(folder).filePath("MonthEnd/0122007 6.PDF");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble()) << text.toStdString();
    const QString page = pdfLines(pdf).join(' ');
    for (const char* caption : {"RA number", "COI insurable", "Credit note", "Below minimum", "Grace period"})
        EXPECT_TRUE(page.contains(caption)) << caption << "\n" << page.toStdString();
}

// The program ended after the period was closed and before the archive was written: the next
// opening (in resend mode) makes the archive from the saved reports and exchange tables that
// run left, as the run would have made it, so that there is something to resend.
TEST_F(MonthEndWindow, AnArchiveTheRunDidNotWriteIsMadeAtTheNextOpening)
{
    const QString archive = QDir(folder).filePath("Backup/     200612.ZIP");
    const QDir monthEnd(QDir(folder).filePath("MonthEnd"));
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        TMonthEndRun& run = window.Run();
        ASSERT_TRUE(run.SetVars());
        QStringList files;
        QString error;
        ASSERT_TRUE(run.ProduceReports(nullptr, {}, files, &error)) << error.toStdString();
        run.ClosePeriod(run.CashOutFigures(), "ANN", "BOB", QString());
        // Ended here.
    }
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 7);
    EXPECT_TRUE(systemField("AUTOEMAIL").toBool());
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_TRUE(monthEnd.exists("0022007 6.QRP"));

    MainState().SetFlags(TMainState::FlagMonthEndData, true); // as the next start reads AUTOEMAIL
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
        EXPECT_FALSE(window.ReEMailPanel->isHidden());
    }
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_EQ(zipEntries(archive),
              QStringList({"0142007 6.PDF", "0152007 6.PDF", "0012007 6.PDF", "0192007 6.PDF", "0202007 6.PDF",
                           "0042007 6.PDF", "0052007 6.PDF", "0062007 6.PDF", "0092007 6.PDF", "0162007 6.PDF",
                           "0172007 6.PDF", "0022007 6.PDF", "0022007 6.QRP", "0032007 6.PDF", "0032007 6.QRP",
                           "0082007 6.PDF", "0072007 6.PDF", "0112007 6.PDF", "0122007 6.PDF", "0132007 6.PDF",
                           "0182007 6.PDF", "0222007 6.PDF", "Insdec.ADT", "Mthsum.ADT"}));
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", archive}), 0);
    EXPECT_FALSE(monthEnd.exists("0022007 6.QRP"));
    EXPECT_FALSE(monthEnd.exists("0032007 6.QRP"));
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 7);

    // Opened again, the archive is there and stays as it is.
    const QDateTime made = QFileInfo(archive).lastModified();
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
    }
    EXPECT_EQ(QFileInfo(archive).lastModified(), made);
    EXPECT_EQ(zipEntries(archive).size(), 24);
}

TEST_F(MonthEndWindow, TheSilentRiskTableGoesUpOnlyWhenThisRunMadeIt)
{
    // An older SilentRisk table, and first no silent-risk rate: it is neither archived nor kept.
    QDir().mkpath(QDir(folder).filePath("MonthEnd"));
    const QString older = QDir(folder).filePath("MonthEnd/SILENTRISK.ADT");
    monthendtest::writeTableFile(older, "RATE,N,9,2", {{"RATE", 9.0}}, "SILENTRISK");
    struct Case {
        double rate;
        bool archived;
    } cases[] = {{0.0, false}, {2.0, true}};
    for (const Case& c : cases) {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("ACC_PERIOD").setAsInteger(6);
        system.field("SILENTRISK").setAsFloat(c.rate);
        system.field("AUTOEMAIL").setAsBoolean(false);
        system.post();
        system.close();
        MainState().SetFlags(TMainState::FlagMonthEndData, false);
        {
            TMonthEnd window;
            ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
            window.btnGoClick();
        }
        const QStringList entries = zipEntries(QDir(folder).filePath("Backup/     200612.ZIP"));
        ASSERT_GE(entries.size(), 2);
        EXPECT_EQ(entries.contains("SilentRisk.ADT") || entries.contains("SILENTRISK.ADT"), c.archived) << c.rate;
        EXPECT_EQ(entries.mid(entries.indexOf("Insdec.ADT")).size(), c.archived ? 3 : 2) << entries.join(",").toStdString();
    }
}

TEST_F(MonthEndWindow, AReportThatFailsLeavesThePeriodOpen)
{
    // 1,000,000,000.00 of revenue (far beyond any site) does not fit the Mthsum table: the
    // monthly summary fails.
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"GRANDTOTAL", 1000000000.0}});
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.show();
        window.btnGoClick();
        // The window, left with its progress panel only, closes; the month end is opened again
        // to rerun it.
        EXPECT_FALSE(window.isVisible());
    }
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains("field RENTREV")) << texts()[0].toStdString();
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 6);
    EXPECT_EQ(systemField("COSTART").toInt(), 20);
    db::Table cashOut;
    open(cashOut, "CASHOUT");
    EXPECT_EQ(cashOut.recordCount(), 0);
    db::Table seqno;
    open(seqno, "SEQNO");
    ASSERT_TRUE(seqno.gotoRecord(5));
    EXPECT_EQ(seqno.field("SEQNO").asInteger(), 27);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Backup/     200612.ZIP")));
    // The records the summary held are free again.
    db::Table system;
    open(system, "SYSTEM");
    EXPECT_NO_THROW({
        system.edit();
        system.cancel();
    });
}

TEST_F(MonthEndWindow, NotAllOptionalReportsAndNoLeavesEverythingAsItWas)
{
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.Optionals[0]->setChecked(false);
        (*boxes)->script.push_back(platform::Answer::No);
        window.btnGoClick();
    }
    EXPECT_EQ(texts(), QStringList({"You have not selected all of the optional reports. Are you sure you want to proceed"}));
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 6);
    EXPECT_FALSE(QDir(QDir(folder).filePath("MonthEnd")).exists("0012007 6.PDF"));
    db::Table cashOut;
    open(cashOut, "CASHOUT");
    EXPECT_EQ(cashOut.recordCount(), 0);
}

TEST_F(MonthEndWindow, UnsentDataOffersOnlyTheResend)
{
    MainState().SetFlags(TMainState::FlagMonthEndData, true);
    TMonthEnd window;
    ASSERT_TRUE(window.Opened());
    EXPECT_TRUE(window.EOMPanel->isHidden());
    EXPECT_TRUE(window.UpdatePanel->isHidden());
    EXPECT_FALSE(window.ReEMailPanel->isHidden());
    EXPECT_FALSE(window.btnPrint->isEnabled());
    // Last month end 31/08/2006, today 20/09/2006: the deadline has passed.
    EXPECT_EQ(window.ResendMessage->text(), "This must be submitted to ensure continued running of this program");
    // No backup is taken in resend mode.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Backup/2007 6.Zip")));
}

namespace {

const QString kRetry = "No Internet connection was made. Do you want to try again";

// The window against the local FTP server as the scheme's service, site "00123".
struct MonthEndTransfer : MonthEndWindow {
    std::unique_ptr<testsupport::FtpTestServer> server;
    TFileTransfer transfer;

    void SetUp() override
    {
        MonthEndWindow::SetUp();
        server = std::make_unique<testsupport::FtpTestServer>();
        ASSERT_TRUE(server->ok()) << server->errors().toStdString();
        QDir().mkpath(server->path("data/rates"));
        QDir().mkpath(server->path("data/monthend"));
        transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server->host()});
    }

    // The scheme's rate files for the site: rates from October 2006 (the month after the one
    // closed), a silent-risk rate, the underwriter and a two-line R12.
    void publishRates()
    {
        using monthendtest::writeTableFile;
        writeTableFile(server->path("data/rates/00123Rates.adt"), "D_FROM,D;MIN_AGE,N,3,0;MAX_AGE,N,3,0",
                       {{"D_FROM", QDate(2006, 10, 1)}, {"MIN_AGE", 23}, {"MAX_AGE", 76}}, "RATES");
        writeTableFile(server->path("data/rates/00123srates.adt"), "SILENTRISK,N,8,2", {{"SILENTRISK", 2.5}}, "SRATES");
        writeTableFile(server->path("data/rates/00123Under.adt"), "D_FROM,D;POLICY,C,20",
                       {{"D_FROM", QDate(2006, 1, 1)}, {"POLICY", "NEW-POLICY"}}, "UNDER");
        db::Table r12;
        open(r12, "R12");
        const QString r12File = server->path("data/rates/00123R12.adt");
        {
            auto file = db::Database::openFile(r12File, true);
            db::TableDef def;
            def.name = "R12";
            def.fields = r12.tableDef().fields;
            file->createTable(def);
            db::Table t;
            t.setFile(r12File);
            t.open();
            for (int i = 0; i < 2; ++i) {
                t.append();
                t.post();
            }
        }
        db::Database::forget(r12File);
        QFile index(server->path("data/rates/00123R12.adi"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("index");
    }
};

} // namespace

TEST_F(MonthEndTransfer, RatesComeInAndTheArchiveGoesUp)
{
    publishRates();
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.SetTransfer(&transfer, "00123");
        window.btnGoClick();
    }
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer is complete\nMonth end complete");
    // The archive reached the scheme under the site number, whole.
    const QString remote = server->path("data/monthend/0012300123200612.ZIP");
    ASSERT_TRUE(QFile::exists(remote)) << texts().join(" | ").toStdString() << " / " << transfer.LastError().toStdString();
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", remote}), 0);
    // The rates start in October: not applied to September, applied for the new period.
    EXPECT_EQ(systemField("MIN_AGE").toInt(), 23);
    EXPECT_EQ(systemField("MAX_AGE").toInt(), 76);
    EXPECT_EQ(systemField("POLICY").toString().trimmed(), "NEW-POLICY");
    db::Table r12;
    open(r12, "R12");
    EXPECT_EQ(r12.recordCount(), 2);
    // Sent: the submission flags are cleared and the mail log has its row.
    EXPECT_FALSE(systemField("AUTOEMAIL").toBool());
    db::Table mail;
    open(mail, "MAIL");
    EXPECT_EQ(mail.recordCount(), 1);
}

TEST_F(MonthEndTransfer, NoConnectionClosesThePeriodButSendsNothing)
{
    publishRates();
    server->kill();
    (*boxes)->fallback = platform::Answer::No; // "try again?" answered No
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.SetTransfer(&transfer, "00123");
        window.btnGoClick();
    }
    EXPECT_TRUE(texts().contains(kRetry));
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer was not successful\nMonth end complete");
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 7);
    EXPECT_TRUE(systemField("AUTOEMAIL").toBool());
    // The archive is built for a later resend.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("Backup/00123200612.ZIP")));
}

TEST_F(MonthEndTransfer, ResendSendsThePreviousPeriodsArchive)
{
    // The period moved on to 7 after last month's run; its archive waits in Backup.
    db::Table system;
    open(system, "SYSTEM");
    system.edit();
    system.field("ACC_PERIOD").setAsInteger(7);
    system.field("AUTOEMAIL").setAsBoolean(true);
    system.post();
    system.close();
    QDir().mkpath(QDir(folder).filePath("Backup"));
    QFile archive(QDir(folder).filePath("Backup/00123200612.ZIP"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("zip");
    archive.close();
    MainState().SetFlags(TMainState::FlagMonthEndData, true);
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.SetTransfer(&transfer, "00123");
        window.btnResendEMailClick();
    }
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer is complete");
    EXPECT_TRUE(QFile::exists(server->path("data/monthend/0012300123200612.ZIP")));
    EXPECT_FALSE(systemField("AUTOEMAIL").toBool());
}

namespace {

// A transfer panel that cuts the connection once bytes have gone.
struct CuttingPanel : TTransferPanel {
    std::function<void()> cut;
    void MovePanel(int, int) override {}
    void ShowPanel() override {}
    void HidePanel() override {}
    void SetStatus(const QString&) override {}
    void SetProgressMax(qint64) override {}
    void SetProgress(qint64 position) override
    {
        if (position > 0 && cut)
            std::exchange(cut, {})();
    }
};

} // namespace

TEST_F(MonthEndWindow, AnUploadCutOffLeavesTheDataToSendAgain)
{
    // A slow server (no rates on it), cut off as soon as the archive starts to go.
    testsupport::FtpTestServer server(16 * 1024);
    ASSERT_TRUE(server.ok());
    QDir().mkpath(server.path("data/rates"));
    QDir().mkpath(server.path("data/monthend"));
    CuttingPanel panel;
    panel.cut = [&server] { server.kill(); };
    TFileTransfer transfer(&panel);
    transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server.host()});
    (*boxes)->fallback = platform::Answer::No;
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened());
        window.SetTransfer(&transfer, "00123");
        window.btnGoClick();
    }
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer was not successful\nMonth end complete");
    EXPECT_FALSE(texts().contains("The report data transfer is complete"));
    // The period is closed; the data wait to be sent again from the whole archive kept here.
    EXPECT_EQ(systemField("ACC_PERIOD").toInt(), 7);
    EXPECT_TRUE(systemField("AUTOEMAIL").toBool());
    const QString archive = QDir(folder).filePath("Backup/00123200612.ZIP");
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_EQ(QProcess::execute("unzip", {"-tqq", archive}), 0);
    db::Table mail;
    open(mail, "MAIL");
    EXPECT_EQ(mail.recordCount(), 0);
}
