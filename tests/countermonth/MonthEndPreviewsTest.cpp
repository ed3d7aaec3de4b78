// The monthly summary and the insurance declaration of January 2027 printed from their own
// windows, line by line, on a site whose December was closed by its month end: December's
// invoices and credit note lie before the period, January's inside it; hires still out carry
// their extras (per day and once only, rental revenue and not, cross hire) into the work in
// progress, an interim invoice of January counts as invoiced, and one closed hire waits for its
// invoice. Every booking is made, booked out, in, credited and interim-invoiced through the
// agreement screen's own save; December's month end runs through its window. On a data folder's
// database file and on a schema of a database server.
#include "CounterMonth.h"

#include "reports/dialogs/InsDec.h"
#include "reports/dialogs/MonthSum.h"

using namespace countermonthtest;

namespace {

struct MonthEndPreviews : CounterMonth {
    void SetUp() override
    {
        CounterMonth::SetUp();
        if (HasFatalFailure())
            return;
        // The scheme's rates: 6% of insurable revenue, 4% of own-insurance revenue, premium tax
        // at 5%.
        db::Table system;
        MasterFixture::open(system, "SYSTEM");
        system.first();
        system.edit();
        system.field("INSRATE").setAsFloat(6);
        system.field("COIRATE").setAsFloat(4);
        system.field("INSTAXRATE").setAsFloat(5);
        system.field("R_RATE").setAsFloat(10);
        system.field("L_RATE").setAsFloat(8);
        system.field("M_RATE").setAsFloat(2);
        system.post();
    }

    // A hire from today of the days on the site's insurance or the customer's own, with the
    // extras sold (code and unit cost, or its own cost), booked out on the unit at the mileage.
    int hireWith(int days, int unit, int mileage, bool ours, std::initializer_list<std::pair<const char*, const char*>> extras)
    {
        start(false, ours, 0);
        hire(days);
        for (const auto& [code, cost] : extras)
            sell(code, cost);
        card();
        save();
        const int res = lastReservation();
        bookOut(res, unit, mileage);
        return res;
    }

    // What the two reports store: January's statistics (period 10 of the year to March 2027),
    // the month's statement-of-income lines, and the insurable revenue of every booking and
    // interim invoice.
    QStringList stored()
    {
        QStringList out;
        db::Table st;
        MasterFixture::open(st, "STATS", "PERIOD");
        EXPECT_TRUE(st.seek("202710", db::SeekMode::Exact));
        for (const char* f : {"RENTREV", "LEASEREV", "WIPBF", "WIPCF", "XWIPBF", "XWIPCF", "IWIPBF", "IWIPCF", "CWIPBF",
                              "CWIPCF", "INSREV", "COIVAL", "CRTREV", "CRTCOIREV", "SUNDINC", "REVDAYS", "OCOST"})
            out << QString(f) + "=" + st.field(f).asCurrency().toString();
        db::Table sdata;
        MasterFixture::open(sdata, "S_DATA", "SDATA");
        for (sdata.first(); !sdata.eof(); sdata.next())
            out << "S_DATA " + QString::number(sdata.field("CAT").asInteger()) + "/" + sdata.field("INCODE").asString()
                       + "=" + sdata.field("M10").asCurrency().toString();
        db::Table booking;
        MasterFixture::open(booking, "BOOKING", "RESNO");
        for (booking.first(); !booking.eof(); booking.next())
            out << "BOOKING " + QString::number(booking.field("RESNO").asInteger()) + "="
                       + booking.field("INSUREREV").asCurrency().toString();
        db::Table interim;
        MasterFixture::open(interim, "INTERIM", "RES");
        for (interim.first(); !interim.eof(); interim.next())
            out << "INTERIM " + QString::number(interim.field("RESNO").asInteger()) + "/"
                       + QString::number(interim.field("INTERIM").asInteger()) + "="
                       + interim.field("INSUREREV").asCurrency().toString();
        return out;
    }

    // A report printed from its window to a PDF file: the file's lines.
    template <typename Dialog>
    QStringList printedFrom(const char* file)
    {
        const QString pdf = QDir(dir.path()).filePath(file);
        Dialog dialog;
        EXPECT_TRUE(dialog.Opened()) << texts().join("|").toStdString();
        dialog.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dialog.btnPrintClick();
        EXPECT_TRUE(dialog.LastPrintDone()) << texts().join("|").toStdString();
        // The PDF's text as read, its ligatures ("fi", "fl") as letters.
        QStringList lines;
        for (const QString& l : reportstest::pdfLines(pdf))
            lines << l.normalized(QString::NormalizationForm_KC);
        return lines;
    }
};

} // namespace

TEST_F(MonthEndPreviews, JanuarysSummaryAndDeclarationFromTheirWindows)
{
    // December: two days on unit 12 with a child seat and 40.00 of cross hire, invoiced on
    // 16/12, one day of it credited on 18/12; a month on unit 14 on the customer's own
    // insurance with satellite navigation, still out at the month end.
    const int december = hireWith(2, 12, 12000, true, {{"CSE", nullptr}, {"XXX", "40.00"}});
    bookIn(december, QDate(2026, 12, 16), 12250);
    now(QDate(2026, 12, 18));
    credit(december, "1", "35.00");
    const int month = hireWith(30, 14, 2000, false, {{"SNV", nullptr}});
    closeScreen();
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;

    // January: the month's hire has an interim invoice on 08/01; three days on unit 12 with
    // delivery, a child seat and 25.00 of cross hire go out on 05/01 and are invoiced on 08/01,
    // one day of them credited on 09/01; a fortnight on unit 16 with delivery and 30.00 of
    // cross hire goes out on 10/01; two days on unit 12 with satellite navigation from 12/01
    // come back on 14/01 to be invoiced later; a reservation for 25/01 is not yet out.
    now(QDate(2027, 1, 5));
    reopenScreen();
    const int january = hireWith(3, 12, 12300, true, {{"DEL", nullptr}, {"CSE", "4.00"}, {"XXX", "25.00"}});
    bookIn(january, QDate(2027, 1, 8), 12500);
    interimOn(month, QDate(2027, 1, 8), 2900);
    now(QDate(2027, 1, 9));
    credit(january, "1", "30.00");
    now(QDate(2027, 1, 10));
    hireWith(14, 16, 3000, true, {{"DEL", nullptr}, {"XXX", "30.00"}});
    now(QDate(2027, 1, 12));
    const int closed = hireWith(2, 12, 12600, true, {{"SNV", nullptr}});
    bookIn(closed, QDate(2027, 1, 14), 12800, false);
    now(QDate(2027, 1, 15));
    start(false, true, 0);
    setBox(s, "RentalFromDate", "25/01/2027");
    setBox(s, "RentalToDate", "27/01/2027");
    pricing().RentalToTimeExit(*s);
    card();
    save();
    closeScreen();

    now(QDate(2027, 1, 20));
    const QStringList summary = printedFrom<TMonthSum>("summary.pdf");
    const QStringList declaration = printedFrom<TInsDec>("declaration.pdf");
    // Page by page, every line as the clerk reads it.
    const QStringList expectedSummary = {
        "20/01/2027",
        "09:00",
        "User : JANE",
        "Page : 1",
        "Monthly summary (interim report)",
        "VAT Reg. No.",
        "Demonstration rental site Version 1.00.00",
        "1 High Street Send reports Yes",
        "Town",
        "VAT No. Remote server enabled Yes",
        "Submit MID Yes",
        "Remote server localhost",
        "Site identifier",
        "Location January 2027",
        "01/01/2027 to 20/01/2027 Cashout range from 44 to 44",
        "Fleet Cars Minibuses Vans Total Average fleet 3.00",
        "Owned 3 0 0 3 Depreciation 0.00",
        "Leased 0 0 0 0 Lease cost 0.00",
        "Temporary 0 0 0 0 Temporary vehicles 0.00",
        "Total 3 0 0 3",
        "Income statistics",
        "Revenue days 34 Revenue per revenue day 41.75",
        "Invoices 3 Usability 59.65%",
        "Average rental period 11 Revenue per vehicle 473.17",
        "Total miles 100 Average vehicles on rent 1.8",
        "Open over 28 days 1",
        "Revenue Rental Cross hire Total",
        "Work in progress b/f 637.50 0.00 637.50",
        "Invoiced 979.50 25.00 1004.50",
        "Work in progress c/f 1022.50 30.00 1052.50",
        "Revenue 1364.50 55.00 1419.50",
        "Sundry/damage income 0.00",
        "Grand total revenue 1419.50",
        "Fees Amount Rate Net VAT Total",
        "System fees 1364.50 @ 10.00% 136.45 27.29 163.74",
        "Cross hire fees 55.00 @ 8.00% 4.40 0.88 5.28",
        "Marketing fees 1364.50 @ 2.00% 27.29 5.46 32.75",
        "TOTAL 168.14 33.63 201.77",
        "The VAT on these fees is output tax of the firm named above and may be claimed by the location as input tax.",
        "Last month",
        "Run on Last RA Rental revenue Cross hire revenue Version",
        "01/01/2027 3 52.50 40.00 1.00.00",
        "20/01/2027",
        "09:00",
        "User : JANE",
        "Page : 2",
        "Monthly summary (interim report)",
        "Credit notes",
        "RA Number Credit date Amount credited Against RA",
        "5 09/01/2027 30.00 4",
        "Agreement sequence exceptions",
        "Uninvoiced agreements",
        "RA Number Closed on",
        "7 14/01/2027",
    };
    EXPECT_EQ(summary.join('\n').toStdString(), expectedSummary.join('\n').toStdString());
    const QStringList expectedDeclaration = {
        "20/01/2027",
        "09:00",
        "User : JANE",
        "Page : 1",
        "Insurance declaration (interim report)",
        "Combined Invoice/Insurance Declaration",
        "The Ferrowick Insurance Scheme Licence number",
        "Site identifier",
        "January 2027",
        "1. Location Name : Demonstration rental site Cashout range from 44 to 44",
        "1 High Street, Town 01/01/2027 to 20/01/2027",
        "2. Fleet size at month end is 3 vehicles",
        "Commercial 0 Non-Commercial 3",
        "Revenue Assessment",
        "3a. Work in progress brought forward £ 0.00",
        "3b. Insurable revenue for the month £ 1470.00",
        "3c. Work in progress carried forward £ 455.00",
        "3d. Total for the month (Items 3c + 3b - 3a) £ 1925.00",
        "4a. Customer own insurance work in progress brought forward £ 525.00",
        "4b. Customer own insurance revenue for the month £ 10500.00",
        "4c. Customer own insurance work in progress carried forward £ 455.00",
        "4d. Total customer own insurance for the month (Items 4c + 4b - 4a) £ 10430.00",
        "Total insurable revenue (Items 3d and 4d) £ 12355.00",
        "Premium Assessment (composite rate of 4.31%)",
        "6. Insurance Premium due (6.00% of Item 3d) £ 115.50",
        "7. Customer Own Insurance Premium due (4.00% of Item 4d) £ 417.20",
        "8. Total Insurance Premium due (Items 6 and 7) net of IPT £ 532.70",
        "9. Insurance Premium Tax (5.00% of Item 8) £ 26.64",
        "Tax collected on extras £ 0.00",
        "Personal accident £ 0.00",
        "Personal accident (over 8 seats) £ 0.00",
        "Personal effects £ 0.00",
        "Goods in transit £ 0.00",
        "10. Total premium due £ 559.34",
        "Version 1.00.00 Minimum rental age 21 To be read with:",
        "Remote server localhost Maximum rental age 75 Holding cost report",
        "Remote site identifier Send reports Yes Insurable revenue analysis",
        "Minimum monthly premium 0 Remote server enabled Yes Agreement exception reports",
        "Extras analysis report",
        "Honeymoon period ends Submit MID Yes Agreements overdue/not invoiced",
    };
    EXPECT_EQ(declaration.join('\n').toStdString(), expectedDeclaration.join('\n').toStdString());
    // And what they stored: the invoiced revenue and cross hire of January, the work in
    // progress brought forward from December and carried forward, the statement lines of the
    // month, the insurable revenue of every booking and of the interim invoice.
    const QStringList expectedStored = {
        "RENTREV=979.50", "LEASEREV=25.00", "WIPBF=637.50", "WIPCF=1022.50", "XWIPBF=0.00", "XWIPCF=30.00",
        "IWIPBF=0.00", "IWIPCF=455.00", "CWIPBF=525.00", "CWIPCF=455.00", "INSREV=1470.00", "COIVAL=10500.00",
        "CRTREV=0.00", "CRTCOIREV=0.00", "SUNDINC=0.00", "REVDAYS=34.00", "OCOST=0.00", "S_DATA 0/0=-637.50",
        "S_DATA 0/0A=0.00", "S_DATA 0/1=1004.50", "S_DATA 0/2=25.00", "S_DATA 0/6=0.00", "S_DATA 0/7=0.00",
        "S_DATA 0/8=1022.50", "S_DATA 0/8A=30.00", "S_DATA 1/3=559.34", "S_DATA 1/7=136.45", "S_DATA 1/8=27.29",
        "S_DATA 1/9=0.00", "S_DATA 1/A=0.00", "BOOKING 1=1007.50", "BOOKING 2=35.00", "BOOKING 3=15000.00",
        "BOOKING 4=1500.00", "BOOKING 5=30.00", "BOOKING 6=7000.00", "BOOKING 7=1000.00", "BOOKING 8=0.00",
        "INTERIM 3/1=10500.00",
    };
    EXPECT_EQ(stored().join('\n').toStdString(), expectedStored.join('\n').toStdString());

    // Worked out again with nothing new, both print and store the same, and no row changes.
    const Rows before = everyRow();
    EXPECT_EQ(printedFrom<TMonthSum>("summary2.pdf"), summary);
    EXPECT_EQ(printedFrom<TInsDec>("declaration2.pdf"), declaration);
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList());
}
