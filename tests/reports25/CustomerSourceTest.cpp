// The customer source analysis: twelve months back from the chosen one across a year end,
// counts and shares per source code, credit notes, months without bookings, codes not in the
// source list, and the dialog.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "reports/dialogs/CustSource.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRCustSource.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>

using namespace reportstest;

namespace {

struct CustomerSource : Reports25Fixture {
    void booking(int resno, const char* source, QDate start, int status = 2, bool credit = false)
    {
        addBooking(resno, {{"SOURCE", source}, {"STARTDATE", start}, {"STATUS", status}, {"CREDNOTE", credit}});
    }
    void addBookings()
    {
        booking(1, "ADV", QDate(2008, 1, 3));
        booking(2, "ADV", QDate(2008, 1, 31));
        booking(3, "ADV", QDate(2007, 12, 1));
        booking(4, "ADV", QDate(2007, 2, 28));
        booking(5, "ADV", QDate(2007, 1, 31));           // before the twelve months
        booking(6, "ADV", QDate(2007, 3, 5), 2, true);    // only a credit note in March
        booking(7, "WEB", QDate(2008, 1, 10));
        booking(8, "WEB", QDate(2008, 1, 11), 0);         // not yet booked
        booking(9, "TV", QDate(2008, 1, 12));             // not in the source list
        booking(10, "WEB", QDate(2008, 2, 1));            // after the chosen month
    }
};

TEST_F(CustomerSource, JanuaryCountsBackToFebruaryOfTheYearBefore)
{
    addBookings();
    TDMTarq dm;
    TQRCustSource layout(dm);
    dm.QRCustSource = &layout;
    ASSERT_TRUE(dm.Rpt13Create(false));
    ASSERT_TRUE(dm.Rpt13SetVars(2008, 1));
    dm.Rpt13Initialise();
    QStringList headings;
    for (int i = 1; i <= 12; ++i)
        headings << dm.Rpt13Heading(i);
    EXPECT_EQ(headings, (QStringList{"Jan 2008", "Dec 2007", "Nov 2007", "Oct 2007", "Sep 2007", "Aug 2007", "Jul 2007",
                                     "Jun 2007", "May 2007", "Apr 2007", "Mar 2007", "Feb 2007"}));
    const QStringList lines = printed(layout.report());
    EXPECT_EQ(layout.report().title(), "Customer source analysis");
    EXPECT_TRUE(has(lines, "Source Jan 2008 Dec 2007 Nov 2007 Oct 2007 Sep 2007 Aug 2007 Jul 2007 Jun 2007 May 2007 Apr 2007 "
                           "Mar 2007 Feb 2007 Totals"))
        << dump(lines);
    // Two of the four January bookings, the only one of December, a credit note alone in March.
    EXPECT_TRUE(has(lines, "ADV Advertising 2 50.00 1 100.00 -1 100.00 1 100.00 3")) << dump(lines);
    // A code without bookings: empty months, a total of 0.
    EXPECT_TRUE(has(lines, "GAR Garage 0")) << dump(lines);
    EXPECT_TRUE(has(lines, "WEB Internet 1 25.00 1")) << dump(lines);
    // A code the list does not hold gets its own line after the listed codes.
    EXPECT_TRUE(has(lines, "TV ** not on file ** 1 25.00 1")) << dump(lines);
    EXPECT_GT(lines.indexOf("TV ** not on file ** 1 25.00 1"), lines.indexOf("WEB Internet 1 25.00 1"));
    EXPECT_TRUE(has(lines, "Grand totals 4 1 -1 1 5")) << dump(lines);
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(CustomerSource, AnyNumberOfSourceCodes)
{
    db::Table sources;
    open(sources, "SOURCE", "SOURCE");
    for (int i = 0; i < 250; ++i) {
        sources.append();
        sources.field("SOURCE").setAsString(QString("Z%1").arg(i, 2, 36, QChar('0')).toUpper());
        sources.field("DESC").setAsString(QString("Source %1").arg(i));
        sources.post();
    }
    sources.close();
    booking(1, "ZZZ", QDate(2006, 9, 1)); // not listed: after all 258 listed codes
    booking(2, "Z6X", QDate(2006, 9, 2)); // the 250th new code
    TDMTarq dm;
    TQRCustSource layout(dm);
    dm.QRCustSource = &layout;
    ASSERT_TRUE(dm.Rpt13Create(false));
    dm.Rpt13SetVars(2006, 9);
    dm.Rpt13Initialise();
    ASSERT_EQ(dm.Rpt13Counts().size(), 1u + 258u + 1u);
    EXPECT_EQ(dm.Rpt13Counts().back()[0], Currency::fromInt(1));
    EXPECT_EQ(dm.Rpt13Counts()[0][1], Currency::fromInt(2));
    const QStringList lines = printed(layout.report());
    EXPECT_TRUE(has(lines, "Z6X Source 249 1 50.00 1")) << dump(lines);
    EXPECT_TRUE(has(lines, "ZZZ ** not on file ** 1 50.00 1")) << dump(lines);
    EXPECT_TRUE(has(lines, "Grand totals 2 2")) << dump(lines);
}

TEST_F(CustomerSource, DialogStartsOnThisMonthAndPrints)
{
    addBookings();
    TCustSource dlg;
    ASSERT_TRUE(dlg.Opened());
    EXPECT_EQ(dlg.RunYear->text(), "2006");
    EXPECT_EQ(dlg.MonthSelector->currentIndex(), 8);
    dlg.RunYear->setText("2008");
    dlg.MonthSelector->setCurrentIndex(0);
    const QString pdf = QDir(dir.path()).filePath("source.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    EXPECT_TRUE(has(pdfText(pdf), "Grand totals 4 1 -1 1 5")) << dump(pdfText(pdf));
    // A year that is not a number is refused before anything runs.
    dlg.RunYear->setText("20x8");
    (*boxes)->seen.clear();
    dlg.btnPreviewClick();
    EXPECT_FALSE(texts().isEmpty());
}

} // namespace
