// The four booking lists on one layout: which bookings each lists (unclaimed from today,
// advanced up to a date, due in on the exact day, overdue with every closed agreement not
// yet invoiced), the company-paid line, the charged group, titles and the empty lists; and the
// logon box's overdue list on the same layout with the booking's own group.
#include "Reports26Fixture.h"

#include "main/startofday/OverdueReport.h"
#include "report/PreviewDialog.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/MissBook.h"
#include "reports/layouts/QRMissBook.h"

#include "reports/dmreport/BookingLists.h"
#include "reports/dmreport/DMReport.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace reportstest;
using testsupport::settle;

namespace {

struct BookingLists : Reports26Fixture {
    std::unique_ptr<TMissBook> dlg;

    void TearDown() override
    {
        dlg.reset();
        settle();
        Reports26Fixture::TearDown();
    }
    // A booking: status, start date, hire days, renter, rental type, group and charged group.
    void booking(int resno, int ra, int status, QDate start, int days, int renter = 1, int type = 1,
                 const QString& group = "A", const QString& charged = "B", bool invoiced = false)
    {
        addBooking(resno, {{"RA_NO", ra}, {"STATUS", status}, {"STARTDATE", start}, {"HIREDAYS", days},
                           {"RENTER", renter}, {"RESTYPE", type}, {"GROUP", group}, {"GROUPCHRG", charged},
                           {"TIMEIN", 9.30}, {"BOOKDATE", QDate(2006, 9, 1)}, {"ENTERED", "ANN"},
                           {"DEPOSIT", 25.0}, {"LINVOICED", invoiced}});
    }
    void open(int mode)
    {
        MainState().SetLocation(TMainState::LocRunMode, QString::number(mode));
        dlg = std::make_unique<TMissBook>();
        dlg->show();
        settle();
    }
    static bool listed(const QStringList& lines, const QString& number)
    {
        for (const QString& l : lines)
            if (l.contains(QRegularExpression(" " + number + " ")))
                return true;
        return false;
    }
};

TEST_F(BookingLists, UnclaimedBookingsIncludeThoseStartingToday)
{
    addPeople();
    booking(101, 0, 0, Today, 3);             // starts today
    booking(102, 0, 0, Today.addDays(-5), 3); // should have started
    booking(103, 0, 0, Today.addDays(1), 3);  // tomorrow: advanced
    booking(104, 501, 1, Today.addDays(-1), 3); // booked out
    open(1);
    ASSERT_TRUE(dlg->Opened());
    EXPECT_EQ(dlg->windowTitle(), "Unclaimed bookings");
    EXPECT_FALSE(dlg->AdvPanel->isVisibleTo(dlg.get()));
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Unclaimed bookings")) << all.toStdString();
    // A caption that wraps makes its header band deeper: "Contact phone" on two lines, above
    // the rule.
    EXPECT_TRUE(all.contains("From Booking to At Vehicle group Res. no. Renter name Home phone Work phone Contact "
                             "Booked on Booked by Booking fee\nphone\n"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("20/09/2006 23/09/2006 9.30 Medium car 101 Mr John Smith 0121 111111 0121 222222 "
                             "07700 333333 01/09/2006 ANN 25.00"))
        << all.toStdString();
    EXPECT_TRUE(listed(lines, "102"));
    EXPECT_FALSE(listed(lines, "103"));
    EXPECT_FALSE(listed(lines, "104"));
    EXPECT_TRUE(all.contains("End of report"));
    EXPECT_TRUE(all.contains("User : ANN"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(BookingLists, AdvancedBookingsUpToTheDateButNotToday)
{
    addPeople();
    booking(101, 0, 0, Today, 3);
    booking(102, 0, 0, Today.addDays(1), 3);
    booking(103, 0, 0, Today.addDays(2), 3);
    booking(104, 0, 0, Today.addDays(3), 3);
    open(2);
    ASSERT_TRUE(dlg->Opened());
    EXPECT_EQ(dlg->AdvCaption->text(), "Show advanced bookings up to");
    EXPECT_EQ(dlg->AdvTo->text(), "22/09/2006");
    QStringList lines = printed(*dlg);
    EXPECT_TRUE(lines.join('\n').contains("Advanced bookings To 22/09/2006")) << lines.join('\n').toStdString();
    EXPECT_FALSE(listed(lines, "101"));
    EXPECT_TRUE(listed(lines, "102"));
    EXPECT_TRUE(listed(lines, "103"));
    EXPECT_FALSE(listed(lines, "104"));
    dlg->AdvTo->setText("23/09/2006");
    lines = printed(*dlg, "second.pdf");
    EXPECT_TRUE(listed(lines, "104"));
    EXPECT_TRUE(lines.join('\n').contains("Advanced bookings To 23/09/2006"));
}

TEST_F(BookingLists, DueInOnTheExactDay)
{
    addPeople();
    booking(101, 501, 1, QDate(2006, 9, 15), 5); // due back today
    booking(102, 502, 1, QDate(2006, 9, 15), 6); // tomorrow
    booking(103, 503, 1, QDate(2006, 9, 14), 5); // yesterday
    booking(104, 0, 0, QDate(2006, 9, 15), 5);   // a reservation
    open(4);
    ASSERT_TRUE(dlg->Opened());
    EXPECT_EQ(dlg->windowTitle(), "Agreements due");
    EXPECT_EQ(dlg->AdvCaption->text(), "Due in date");
    QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Agreements due On 20/09/2006")) << all.toStdString();
    EXPECT_TRUE(all.contains("Ag. no.")) << all.toStdString();
    EXPECT_TRUE(listed(lines, "501"));
    EXPECT_FALSE(listed(lines, "502"));
    EXPECT_FALSE(listed(lines, "503"));
    dlg->AdvTo->setText("21/09/2006");
    lines = printed(*dlg, "second.pdf");
    EXPECT_TRUE(listed(lines, "502"));
    EXPECT_FALSE(listed(lines, "501"));
}

TEST_F(BookingLists, OverdueIncludesEveryClosedAgreementNotYetInvoiced)
{
    addPeople();
    booking(101, 501, 1, QDate(2006, 9, 10), 5);          // ended 15/09
    booking(102, 502, 1, QDate(2006, 9, 18), 5);          // ends 23/09
    booking(103, 503, 2, QDate(2006, 9, 19), 10);         // closed, not invoiced
    booking(104, 504, 2, QDate(2006, 9, 1), 2, 1, 1, "A", "B", true); // invoiced: not in BOOKOUT
    booking(105, 505, 1, QDate(2006, 9, 10), 2, 7, 0);    // company paid, overdue
    open(3);
    ASSERT_TRUE(dlg->Opened());
    EXPECT_EQ(dlg->windowTitle(), "Overdue/not invoiced agreements");
    const QStringList lines = printed(*dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Overdue/not invoiced agreements To 20/09/2006")) << all.toStdString();
    EXPECT_TRUE(listed(lines, "501"));
    EXPECT_FALSE(listed(lines, "502"));
    EXPECT_TRUE(listed(lines, "503"));
    EXPECT_FALSE(listed(lines, "504"));
    // A company-paid agreement: the company's name and telephone under "Work phone" only. Run
    // mode 3 shows the booking's own vehicle group, as the logon box's list does.
    EXPECT_TRUE(all.contains("10/09/2006 12/09/2006 9.30 Small car 505 Acme Hire Ltd 0113 999999 01/09/2006 ANN 25.00"))
        << all.toStdString();
    expectExcelWritesItsFile(*dlg, folder, "OverdueList.xlsx");
}

TEST_F(BookingLists, AnAccountNotOnFileShowsNoTelephones)
{
    // Renter 0 and company 5 are not on file; renter 1 and company 7 come after them.
    addPeople();
    booking(101, 0, 0, Today, 3, 0, 1);
    booking(102, 0, 0, Today, 3, 5, 0);
    open(1);
    ASSERT_TRUE(dlg->Opened());
    const QString all = printed(*dlg).join('\n');
    EXPECT_TRUE(all.contains("20/09/2006 23/09/2006 9.30 Medium car 101 Renter name not on file 01/09/2006 ANN 25.00"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("20/09/2006 23/09/2006 9.30 Medium car 102 Company name not on file 01/09/2006 ANN 25.00"))
        << all.toStdString();
    EXPECT_FALSE(all.contains("0121 111111"));
    EXPECT_FALSE(all.contains("0113 999999"));
}

// Every line of the overdue list as it prints, in the list's order (the agreements'): renters with their
// telephones, one of them twice, a renter and a company not on file (the next account on file
// after each gives neither name nor telephones), a company with its telephone, and the
// logon box's list of the same agreements.
TEST_F(BookingLists, TheOverdueListsLinesWithTheirNamesAndTelephones)
{
    addPeople();
    add("RENTER", {{"RENTER", 9}, {"TITLE", "Dr"}, {"FORENAME", "Eve"}, {"SURNAME", "Brown"}, {"WORKTEL", "0114 555555"}});
    booking(101, 501, 1, QDate(2006, 9, 10), 5, 1);
    booking(102, 502, 1, QDate(2006, 9, 11), 5, 2);
    booking(103, 503, 2, QDate(2006, 9, 12), 3, 1);
    booking(104, 504, 1, QDate(2006, 9, 9), 2, 7, 0);
    booking(105, 505, 1, QDate(2006, 9, 8), 4, 5);
    booking(106, 506, 1, QDate(2006, 9, 7), 4, 6, 2);
    booking(107, 507, 2, QDate(2006, 9, 13), 1, 9);
    const QStringList expected = {
        "10/09/2006 15/09/2006 9.30 Small car 501 Mr John Smith 0121 111111 0121 222222 07700 333333 01/09/2006 ANN "
        "25.00",
        "11/09/2006 16/09/2006 9.30 Small car 502 Mrs Ann Jones 0161 444444 01/09/2006 ANN 25.00",
        "12/09/2006 15/09/2006 9.30 Small car 503 Mr John Smith 0121 111111 0121 222222 07700 333333 01/09/2006 ANN "
        "25.00",
        "09/09/2006 11/09/2006 9.30 Small car 504 Acme Hire Ltd 0113 999999 01/09/2006 ANN 25.00",
        "08/09/2006 12/09/2006 9.30 Small car 505 Renter name not on file 01/09/2006 ANN 25.00",
        "07/09/2006 11/09/2006 9.30 Small car 506 Company name not on file 01/09/2006 ANN 25.00",
        "13/09/2006 14/09/2006 9.30 Small car 507 Dr Eve Brown 0114 555555 01/09/2006 ANN 25.00",
    };
    open(3);
    ASSERT_TRUE(dlg->Opened());
    QStringList lines;
    for (const QString& l : printed(*dlg))
        if (l.contains(" ANN 25.00"))
            lines << l;
    EXPECT_EQ(lines, expected);

    // The logon box's list: the same lines.
    TDMReport module;
    TQRMissBook layout(module);
    ASSERT_TRUE(OpenOverdueList(module, Today));
    layout.SetNumberColumn("Ag. no.", "RA_NO");
    layout.SetTitle("Overdue agreements");
    const QString pdf = QDir(dir.path()).filePath("overdue.pdf");
    report::ReportPrinter printer;
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(pdf);
    ASSERT_TRUE(printer.print(layout.report().prepare(), nullptr));
    QStringList logonLines;
    for (QString l : pdfLines(pdf))
        if (l.contains(" ANN 25.00"))
            logonLines << l.replace(QChar(0xFB01), "fi"); // the PDF's ligature read back
    EXPECT_EQ(logonLines, expected);
}

TEST_F(BookingLists, NothingToListClosesTheWindowOrKeepsIt)
{
    addPeople();
    open(1);
    EXPECT_FALSE(dlg->Opened());
    EXPECT_EQ(texts(), QStringList{"There are no Unclaimed bookings to list"});
    dlg.reset();
    settle();
    (*boxes)->seen.clear();
    booking(101, 0, 0, Today.addDays(1), 3);
    open(2);
    ASSERT_TRUE(dlg->Opened());
    dlg->AdvTo->setText("20/09/2006");
    bool setUp = false;
    dlg->SetPrinterSetup([&](report::ReportPrinter&, QWidget*, int) { return setUp = true; });
    dlg->btnPrintClick();
    EXPECT_FALSE(setUp);
    EXPECT_EQ(texts(), QStringList{"There are no Advanced bookings to list"});
    EXPECT_TRUE(dlg->Opened());
    (*boxes)->seen.clear();
    dlg->AdvTo->setText("31/02/2006");
    dlg->btnPrintClick();
    EXPECT_EQ(texts(), QStringList{"This is an invalid date for the date"});
}

TEST_F(BookingLists, TheLogonBoxListShowsTheBookingsOwnGroup)
{
    addPeople();
    booking(101, 501, 1, QDate(2006, 9, 10), 5);
    booking(102, 502, 2, QDate(2006, 9, 19), 10, 2);
    booking(103, 503, 1, QDate(2006, 9, 19), 10);
    RegisterReportScreens();
    ASSERT_TRUE(static_cast<bool>(GetOverdueListPreview()));
    QStringList seen;
    int pages = 0;
    testsupport::onModal([&](QWidget* w) {
        auto* p = qobject_cast<report::PreviewDialog*>(w);
        ASSERT_NE(p, nullptr);
        seen << p->objectName();
        pages = p->pageCount();
        p->reject();
    });
    GetOverdueListPreview()(nullptr, "BOB");
    EXPECT_EQ(seen, QStringList{"OverduePreview"});
    EXPECT_EQ(pages, 1);

    // The same layout prepared as the logon box prepares it.
    TDMReport module;
    TQRMissBook layout(module);
    ASSERT_TRUE(OpenOverdueList(module, Today));
    layout.SetNumberColumn("Ag. no.", "RA_NO");
    layout.SetTitle("Overdue agreements");
    layout.CompanyName->setCaption("Quintarell Test Site");
    layout.UserName->setCaption("User : BOB");
    const QString pdf = QDir(dir.path()).filePath("overdue.pdf");
    report::ReportPrinter printer;
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(pdf);
    ASSERT_TRUE(printer.print(layout.report().prepare(), nullptr));
    const QString all = pdfLines(pdf).join('\n');
    EXPECT_TRUE(all.contains("Overdue agreements")) << all.toStdString();
    EXPECT_TRUE(all.contains("User : BOB"));
    EXPECT_TRUE(all.contains("Ag. no."));
    EXPECT_TRUE(all.contains("10/09/2006 15/09/2006 9.30 Small car 501 Mr John Smith")) << all.toStdString();
    EXPECT_TRUE(all.contains("19/09/2006 29/09/2006 9.30 Small car 502 Mrs Ann Jones 0161 444444")) << all.toStdString();
    EXPECT_FALSE(all.contains(" 503 "));
}

} // namespace
