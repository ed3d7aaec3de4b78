// A month end run from the main menu whose downloaded rates change the premium percentage:
// the premiums, the insurance declaration's return and the insurable revenue analysis are
// worked out at the new rate, and the debugging switch keeps the printer out of it.
#include "ReportFixture.h"
#include "TableFile.h"

#include "main/genfunc/SealedTables.h"
#include "main/shell/MainWindow.h"
#include "main/transfer/FileTransfer.h"
#include "platform/FileNames.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/monthend/MonthEnd.h"
#include "schema/Schema.h"
#include "support/FtpTestServer.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/TestPaths.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

using namespace reportstest;
using testsupport::settle;

namespace {

struct MonthEndRates : ReportFixture {
    std::unique_ptr<TMain> main;
    std::unique_ptr<testsupport::FtpTestServer> server;
    TFileTransfer transfer;
    QString printed;

    void SetUp() override
    {
        ReportFixture::SetUp();
        RegisterReportScreens();
        testsupport::makeSite(folder);
        db::Table system;
        open(system, "SYSTEM");
        monthendtest::closingSeptember2006(system);
        system.field("INSRATE").setAsFloat(5.0);
        system.field("INSTAXRATE").setAsFloat(0.0);
        system.field("MIN_INS").setAsFloat(0.0);
        system.post();
        system.close();
        setCounter(5, 27);
        // Vehicle type 001 carries a minimum premium of 5.00 a day.
        add("R12", {{"TYPE", "001"}, {"DESCR", "Car"}, {"THRESHRATE", 5}, {"LOWRATE", 5.0}, {"HIGHRATE", 5.0},
                    {"APPLYMIN", true}});
        add("GROUPS", {{"GROUP", "A"}, {"VCLTYPE", "001"}});
        addVehicle(1, "A", "AB12CDE", {});
        // A 3-day courtesy car (no hire price) and a 3-day hire at 210.00, both invoiced in
        // this month's cash outs.
        const Values common = {{"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 27}, {"RACASHOUT", 27}, {"UNIT", 1},
                               {"GROUPCHRG", "A"}, {"PAYDAYS", 3}, {"HIREDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0},
                               {"STARTDATE", QDate(2006, 9, 5)}, {"INVDATE", QDate(2006, 9, 8)}};
        addBooking(1, Values{{"RA_NO", 801}, {"RESTYPE", 8}, {"TOTPRICE", 0.0}} + common);
        addBooking(2, Values{{"RA_NO", 802}, {"RESTYPE", 1}, {"TOTPRICE", 210.0}} + common);

        // A main window of an earlier test may have left the process in a folder since
        // removed; the server starts in one that exists.
        QDir::setCurrent(dir.path());
        server = std::make_unique<testsupport::FtpTestServer>();
        ASSERT_TRUE(server->ok()) << server->errors().toStdString();
        QDir().mkpath(server->path("data/rates"));
        QDir().mkpath(server->path("data/monthend"));
        transfer.SetLogin({testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password, server->host()});
        // The scheme's rates from September 2006, the month being closed: 10% instead of 5%.
        monthendtest::writeTableFile(
            server->path("data/rates/00123Rates.adt"),
            "D_FROM,D;MIN_AGE,N,3,0;MAX_AGE,N,3,0;R_RATE,N,8,2;L_RATE,N,8,2;M_RATE,N,8,2;D_HM,D;INSTAXRATE,N,8,2;"
            "INSRATE,N,8,2",
            {{"D_FROM", QDate(2006, 9, 1)}, {"MIN_AGE", 21}, {"MAX_AGE", 75}, {"INSRATE", 10.0}}, "RATES");

        printed = QDir(dir.path()).filePath("printed.pdf");
        TMonthEnd::SetPrinterSetup([this](report::ReportPrinter& p, QWidget*) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(printed);
            return true;
        });
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
        ASSERT_NE(main, nullptr);
        (*boxes)->seen.clear();
    }
    void TearDown() override
    {
        TMonthEnd::SetPrinterSetup({});
        testsupport::closeQuietly(main);
        settle();
        ReportFixture::TearDown();
    }
    // Opens the month end from the menu and runs it against the scheme's server.
    void runMonthEnd()
    {
        main->RunMenuCommand("SysProc1Click");
        settle();
        const auto children = main->MdiArea()->subWindowList();
        ASSERT_EQ(children.size(), 1) << texts().join('|').toStdString();
        auto* window = qobject_cast<TMonthEnd*>(children[0]->widget());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->Opened()) << texts().join('|').toStdString();
        window->SetTransfer(&transfer, "00123");
        window->btnGoClick();
        settle();
    }
    double insureRev(int resno)
    {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        EXPECT_TRUE(t.seek(QString("%1").arg(resno, 6), db::SeekMode::Exact));
        return t.field("INSUREREV").asFloat();
    }
};

} // namespace

TEST_F(MonthEndRates, PremiumsAndReturnsTakeTheRatesDownloadedForTheMonth)
{
    EXPECT_EQ(main->GetCurrency(0), Currency::fromInt(5));
    runMonthEnd();
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer is complete\nMonth end complete")
        << texts().join('|').toStdString() << transfer.LastError().toStdString();
    // The courtesy car's minimum is 5.00 * 100 / 10 = 50.00 a day, not 100.00 at the old 5%.
    EXPECT_DOUBLE_EQ(insureRev(1), 150.0);
    EXPECT_DOUBLE_EQ(insureRev(2), 210.0);
    EXPECT_EQ(main->GetCurrency(0), Currency::fromInt(10));
    // The insurance declaration's return: the revenue and the premium at 10%.
    db::Table insdec;
    OpenNamedTable(insdec, platform::entryIgnoringCase(QDir(folder).filePath("MonthEnd"), "Insdec.adt"));
    ASSERT_FALSE(insdec.eof());
    EXPECT_EQ(exchangeFieldText(insdec.field("I_REV")), "360.00");
    EXPECT_EQ(exchangeFieldText(insdec.field("R_THIRD")), "10.00");
    EXPECT_EQ(exchangeFieldText(insdec.field("P_THIRD")), "36.00");
    insdec.close();
    // The insurable revenue analysis: each agreement's revenue and its premium at 10%.
    const QString analysis = pdfLines(QDir(folder).filePath("MonthEnd/0122007 6.PDF")).join('\n');
    EXPECT_TRUE(analysis.contains("150.00 15.00")) << analysis.toStdString();
    EXPECT_TRUE(analysis.contains("210.00 21.00")) << analysis.toStdString();
    EXPECT_FALSE(analysis.contains("300.00")) << analysis.toStdString();
    // Not debugging: the month's printed reports went to the printer.
    EXPECT_TRUE(QFile::exists(printed));
}

TEST_F(MonthEndRates, WithTheDebuggingSwitchNothingIsPrinted)
{
    main->Debugging->setChecked(true);
    runMonthEnd();
    EXPECT_EQ((*boxes)->lastText(), "The report data transfer is complete\nMonth end complete")
        << texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(printed));
    // The reports are saved and the period is closed as usual.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("MonthEnd/0092007 6.PDF")));
    db::Table system;
    open(system, "SYSTEM");
    EXPECT_EQ(system.field("ACC_PERIOD").asInteger(), 7);
}
