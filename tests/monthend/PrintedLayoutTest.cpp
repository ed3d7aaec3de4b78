// The printed layout of the month end's reports (the cash out's among them), the cash out's
// deposit list and the full fleet list, on a month whose makes and models, renters,
// companies, groups and breakdown covers have names as long as their fields hold: on every
// page no text runs past the page's edge, crosses a rule or is printed over another text,
// and every text is whole in its box.
#include "ReportFixture.h"
#include "TableFile.h"

#include "db/Table.h"
#include "platform/Settings.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/FleetList.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRDepositList.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/MonthEndReports.h"
#include "reports/monthend/MonthEndRun.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QDir>
#include <QMap>
#include <QPrinter>
#include <QRegularExpression>

using namespace reportstest;

namespace {

struct PrintedLayout : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
        testsupport::makeSite(folder);
        db::Table system;
        open(system, "SYSTEM");
        monthendtest::closingSeptember2006(system);
        system.post();
        setCounter(5, 27); // the open cash out
    }

    void TearDown() override
    {
        testsupport::settle();
        platform::setSettingsFile(QString());
        ReportFixture::TearDown();
    }

    // A month of the longest names the fields hold: make and model, renters, a company,
    // groups, breakdown cover, owner, supplier and buyer, damage and codes.
    void addLongMonth()
    {
        add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Mercedes-Benz Vn"}, {"MODEL", "Sprinter 316 CDI LWB"},
                      {"MSERV", 25000}, {"WSERV", 52}, {"DIESEL", true}});
        add("VTYPE", {{"VTYPE", 2}, {"MAKE", "Volkswagen Comm"}, {"MODEL", "Transporter Kombi HR"}, {"MSERV", 20000},
                      {"WSERV", 26}});
        add("BREAK", {{"BREAK", "NRR"}, {"DESC", "Nationwide Roadside Recovery Co"}});
        add("GROUPS", {{"GROUP", "LV"}, {"DESC", "Large van long wheelbase hi-top"}});
        add("GROUPS", {{"GROUP", "MB"}, {"DESC", "Minibus fifteen seats and more"}});
        add("RENTER", {{"RENTER", 1}, {"TITLE", "Mrs"}, {"FORENAME", "Alexandra-Josephine"},
                       {"SURNAME", "Featherstonehaugh-Sm"}, {"HOMETEL", "01632 960 123"}});
        add("RENTER", {{"RENTER", 2}, {"TITLE", "Dr"}, {"FORENAME", "Maximilian Theodore"},
                       {"SURNAME", "Montgomery-Fotheringa"}});
        add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Northumberland & Durham Vehicle Hire Ltd"}, {"PHONE", "0191 496 0000"}});
        db::Table pay;
        open(pay, "PAYTYPE");
        while (!pay.eof())
            pay.deleteRecord();
        for (auto [method, descr] : {std::pair{"CASH", "Cash"}, std::pair{"CHQ", "Cheque"},
                                     std::pair{"VISA", "Visa / Mastercard credit card"}})
            add("PAYTYPE", {{"METHOD", method}, {"DESCR", descr}});
        add("EXTDEF", {{"ITEM", "CDW"}, {"DESC", "Collision damage waiver, full cover"}, {"COST", 12.5}, {"RENTREV", true}});
        const Values vehicle = {{"VTYPE", 1}, {"BREAKDOWN", "NRR"}, {"VIN", "WDB9066331S123456"},
                                {"OWNER", "Northumbrian"}, {"BUYFROM", "Westmorlands"}, {"MILEAGE", 1234567},
                                {"D_REG", QDate(2006, 3, 1)}, {"D_PURCHASE", QDate(2006, 3, 1)},
                                {"D_MOT", QDate(2009, 3, 1)}, {"D_RFL", QDate(2007, 2, 28)},
                                {"D_LSERVICE", QDate(2006, 8, 15)}, {"D_NSERVICE", QDate(2027, 2, 15)},
                                {"DUEMILES", 1259999}, {"D_SELLON", QDate(2027, 6, 15)}, {"SELLMILES", 1999999},
                                {"DAMAGE1", "Scratch along the near side sliding door"},
                                {"DAMAGE2", "Dent in the rear bumper, off side corner"},
                                {"RADIOCODE", "RC-88888888-8888888"}, {"KEYCODE", "KC-88888888-8888888"},
                                {"BUYPRICE", 123456.78}, {"INSVAL", 123456}, {"GENTEXT", "Roof rack fitted"}};
        addVehicle(1, "LV", "WM06WMW", vehicle);
        Values second = vehicle;
        second << QPair<QString, QVariant>{"VTYPE", 2} << QPair<QString, QVariant>{"TACHOGRAPH", true};
        addVehicle(2, "MB", "MW06MWM", second);
        Values sold = vehicle;
        sold << QPair<QString, QVariant>{"STATUS", 4} << QPair<QString, QVariant>{"SOLDTO", "Cumberlandss"}
             << QPair<QString, QVariant>{"SOLDPRICE", 98765.43} << QPair<QString, QVariant>{"D_DISPOSE", QDate(2006, 9, 12)}
             << QPair<QString, QVariant>{"MTHOFF", 200609};
        addVehicle(3, "LV", "WW06WWW", sold);
        Values out = vehicle;
        out << QPair<QString, QVariant>{"STATUS", 1} << QPair<QString, QVariant>{"RA_NO", 654324};
        addVehicle(4, "LV", "MM06MMM", out);

        // Invoices of the open cash out, to a renter, a company and a second renter, one on
        // interim invoices; each with its receipts.
        const QList<std::tuple<int, int, int, int, int>> hires = {
            {100, 654321, 1, 1, 1}, {101, 654322, 7, 0, 2}, {102, 654323, 2, 1, 1}};
        for (const auto& [resno, ra, renter, type, unit] : hires) {
            addBooking(resno, {{"RA_NO", ra}, {"CASHOUT", 27}, {"STATUS", 2}, {"LINVOICED", true}, {"RENTER", renter},
                               {"RESTYPE", type}, {"UNIT", unit}, {"GROUP", unit == 2 ? "MB" : "LV"},
                               {"STARTDATE", QDate(2006, 9, 4)}, {"HIREDAYS", 12}, {"PAYDAYS", 12},
                               {"GRANDTOTAL", 98765.43}, {"VAT", 14709.32}, {"CDWPERDAY", 12.5},
                               {"DEPOSIT", 1500.0}, {"FINAL", 97265.43}, {"TOTALPAID", 50000.0},
                               {"MILESOUT", 1230000}, {"MILESIN", 1234567}, {"INVDATE", QDate(2006, 9, 16)},
                               {"CASHDATE", QDate(2006, 9, 16)}});
            add("EXTRA", {{"RESERVE", resno}, {"ITEM", "CDW"}, {"TOTALCOST", 150.0}, {"COST", 12.5}});
            add("CASH", {{"RA_NO", resno}, {"D_RCV", QDate(2006, 9, 4)}, {"AMNT_PAID", 1500.0}, {"METHOD", "VISA"},
                         {"CASHOUT", 27}, {"DEPOSIT", 1}, {"L_BANK", true}});
            add("CASH", {{"RA_NO", resno}, {"D_RCV", QDate(2006, 9, 16)}, {"AMNT_PAID", 48500.0}, {"METHOD", "CHQ"},
                         {"CASHOUT", 27}, {"DEPOSIT", 0}, {"L_BANK", true}});
        }
        // An agreement still out, with its deposit held.
        addBooking(103, {{"RA_NO", 654324}, {"STATUS", 1}, {"RENTER", 7}, {"RESTYPE", 0}, {"UNIT", 4},
                         {"GROUP", "LV"}, {"STARTDATE", QDate(2006, 9, 18)}, {"HIREDAYS", 7},
                         {"GRANDTOTAL", 98765.43}, {"DEPOSIT", 1500.0}});
        add("CASH", {{"RA_NO", 103}, {"D_RCV", QDate(2006, 9, 18)}, {"AMNT_PAID", 1500.0}, {"METHOD", "CASH"},
                     {"CASHOUT", 27}, {"DEPOSIT", 1}, {"L_BANK", false}});
    }
};

// Every text of every page lies on the page, crosses no rule, covers no other text and is
// whole in its box; and so do the words of the PDF file written from it.
void expectClearPages(const report::PreparedReport& prepared, const QString& what, const QString& folder)
{
    EXPECT_GT(prepared.pageCount(), 0) << what.toStdString();
    expectWholeTexts(prepared, what);
    expectClearLayout(prepared, what);
    const QString pdf = QDir(folder).filePath(QString(what).replace(QRegularExpression("[^A-Za-z0-9]"), "_") + ".pdf");
    QString error;
    ASSERT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
    EXPECT_GT(expectPdfWordsClear(pdf, what), 0) << what.toStdString();
}

// The texts printed on the report's pages.
QStringList printedTexts(const report::PreparedReport& prepared)
{
    QStringList texts;
    for (const report::PreparedPage& page : prepared.pages)
        for (const report::PageItem& it : page.items)
            if (it.kind == report::PageItem::Text)
                texts << it.text;
    return texts;
}

const QString Renter1 = QStringLiteral("Mrs Alexandra-Josephine Featherstonehaugh-Sm");
const QString Renter2 = QStringLiteral("Dr Maximilian Theodore Montgomery-Fothering");
const QString Company = QStringLiteral("Northumberland & Durham Vehicle Hire Ltd");
const QString Van = QStringLiteral("Mercedes-Benz V Sprinter 316 CDI LWB");

// A fleet list window whose run is made the way its Print command makes it.
struct FleetListRun : TFleetList {
    report::PreparedReport prepareAsPrinted()
    {
        report::PreparedReport prepared;
        if (ReportSetVars()) {
            ReportInitialise();
            prepared = Layout().prepare();
        }
        ReportDone();
        return prepared;
    }
};

} // namespace

TEST_F(PrintedLayout, EveryMonthEndReportWithLongNamesPrintsClear)
{
    addLongMonth();
    TMonthEnd window;
    ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
    TMonthEndRun& run = window.Run();
    run.IncludeSold = true; // the master fleet list with the sold vehicle too
    ASSERT_TRUE(run.SetVars()) << texts().join(" | ").toStdString();
    run.Figures = run.CashOutFigures();
    run.Prepared = QStringLiteral("ANN");
    run.Checked = QStringLiteral("BOB");
    // The reports as the run makes them: each prepared in its orientation.
    run.Module().RecalculatePremium();
    // The long names each of these prints whole.
    const QMap<QString, QStringList> names = {
        {"005", {Van, "Volkswagen Comm Transporter Kombi HR"}},
        {"006", {Van, "Cumberlandss"}},
        {"010", {Renter1, Renter2, Company}},
        {"015", {Van, Company}},
        {"016", {Renter1, Renter2, Company}},
        {"022", {Van}},
    };
    QStringList made;
    for (const TMonthEndReport& r : MonthEndReports(run)) {
        if (r.wanted && !r.wanted())
            continue;
        report::Report* layout = r.prepare ? r.prepare() : nullptr;
        if (!layout)
            continue;
        layout->setOrientation(r.orientation);
        const report::PreparedReport prepared = layout->prepare();
        expectClearPages(prepared, r.number + QLatin1Char(' ') + layout->title(), dir.path());
        const QStringList texts = printedTexts(prepared);
        for (const QString& name : names.value(r.number))
            EXPECT_TRUE(texts.contains(name)) << r.number.toStdString() << ": " << name.toStdString();
        made << r.number;
        if (r.after)
            r.after();
    }
    EXPECT_EQ(made, QStringList({"014", "015", "001", "019", "020", "004", "005", "006", "009", "016", "017", "002",
                                 "010", "003", "008", "007", "011", "012", "013", "018", "022"}));
}

TEST_F(PrintedLayout, TheDepositListWithLongNamesPrintsClear)
{
    addLongMonth();
    TDMTarq dm;
    TQRDepositList deposits(dm);
    dm.QRDepositList = &deposits;
    ASSERT_TRUE(dm.Rpt09Create(false));
    const report::PreparedReport prepared = deposits.report().prepare();
    dm.QRDepositList = nullptr;
    expectClearPages(prepared, "deposit list", dir.path());
    EXPECT_TRUE(printedTexts(prepared).contains(Company));
}

TEST_F(PrintedLayout, TheFullFleetListWithLongNamesPrintsClear)
{
    addLongMonth();
    FleetListRun dlg;
    dlg.show();
    testsupport::settle();
    ASSERT_TRUE(dlg.Opened());
    dlg.ReportSelection->click(2); // all vehicles
    dlg.IncludeTemporary->setChecked(true);
    const report::PreparedReport prepared = dlg.prepareAsPrinted();
    expectClearPages(prepared, "full fleet list", dir.path());

    // Printed through the window's own Print command: each long value whole on its line.
    const QString pdf = QDir(dir.path()).filePath("printed fleet list.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    EXPECT_GT(expectPdfWordsClear(pdf, "printed full fleet list"), 0);
    // The PDF's text may carry the font's ligatures.
    const QString text = pdfLines(pdf)
                             .join('\n')
                             .replace(QChar(0xFB00), QStringLiteral("ff"))
                             .replace(QChar(0xFB01), QStringLiteral("fi"))
                             .replace(QChar(0xFB02), QStringLiteral("fl"));
    for (const char* line :
         {"Reg. number WM06WMW Unit number 1 Mercedes-Benz V Sprinter 316 CDI LWB Group Large van long VIN WDB9066331S123456",
          "Due back on 15/06/2027 1999999",
          "Damage Scratch along the near side sliding door Dent in the rear bumper, off side corner Breakdown Nationwide "
          "Roadside Recovery C",
          "Radio code RC-88888888-8888888 Key code KC-88888888-8888888",
          "Spare/tools/radio No Immobiliser No Odo. km No Engine Diesel Booked out on RA654324",
          "Vehicle sold to Cumberlandss for £98765.43 on 12/09/2006"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}
