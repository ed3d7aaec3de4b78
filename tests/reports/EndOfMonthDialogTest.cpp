// The holding cost and WIP report's dialog: opening with its defaults, the year and month
// checks, preview, printing to a PDF file read back with pdftotext, the spreadsheet export
// read back from the .xlsx file, and the menu command that opens it.
#include "HoldingCostData.h"

#include "main/dialogs/ExportDialog.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/EndOfMonth.h"
#include "schema/Schema.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include "support/SiteCopy.h"
#include "support/UserInput.h"
#include <functional>

using namespace reportstest;

namespace {

using testsupport::onModal;
using testsupport::settle;


// Fixture that puts a TEndOfMonth on top of HoldingCost's tables and drives it through its own
// widgets and click handlers. Message boxes are collected in boxes->seen and read back through
// texts(), so a test clears that list before a step whose messages it wants to see alone. Tests
// that need other tables, or the whole main window, skip openDialog() and build what they need
// themselves.
struct Dialog : HoldingCost {
    std::unique_ptr<TEndOfMonth> dlg;

    void SetUp() override
    {
        HoldingCost::SetUp();
        // Has to be set before a test builds the dialog: the first test expects these same words
        // as the window title.
        MainState().SetLocation(TMainState::LocScreenCaption, "Holding cost and WIP report");
    }
    void TearDown() override
    {
        // Derived part first: the dialog goes and its pending events run while the base fixture
        // still stands. A test that already reset dlg, or never filled it, loses nothing, as
        // resetting an empty pointer does nothing.
        dlg.reset();
        settle();
        HoldingCost::TearDown();
    }
    // The fleet of HoldingCostData.h, and the dialog on July to August 2006.
    void openDialog(bool julyToAugust = true)
    {
        // Tables come before the rows, and both before the dialog, which looks for its tables when
        // it opens and closes again if one is missing.
        makeTables();
        addCashOuts();
        addFleet();
        dlg = std::make_unique<TEndOfMonth>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
        if (julyToAugust) {
            // The combo boxes count from 0, so 6 is July and 7 is August. The years keep their
            // default of 2006, which gives the range the fleet's figures are worked out for.
            dlg->StartMonth->setCurrentIndex(6);
            dlg->EndMonth->setCurrentIndex(7);
        }
    }
    static QString joined(const QStringList& l) { return l.join('\n'); }
};

TEST_F(Dialog, OpensWithTheCurrentPeriodAndItsOptions)
{
    openDialog(false);
    EXPECT_EQ(dlg->windowTitle(), "Holding cost and WIP report");
    EXPECT_EQ(dlg->StartMonth->count(), 12);
    EXPECT_EQ(dlg->StartMonth->itemText(0), "January");
    EXPECT_EQ(dlg->StartYear->text(), "2006");
    EXPECT_EQ(dlg->EndYear->text(), "2006");
    // The current period is September 2006, month index 8, and both ends of the range start on it.
    EXPECT_EQ(dlg->StartMonth->currentText(), "September");
    EXPECT_EQ(dlg->EndMonth->currentText(), "September");
    EXPECT_TRUE(dlg->cbOrder->isChecked());
    EXPECT_EQ(dlg->cbOrder->text(), "Print in unit number sequence");
    EXPECT_FALSE(dlg->cbCurrent->isChecked());
    EXPECT_EQ(dlg->cbCurrent->text(), "Current fleet only");
    EXPECT_TRUE(dlg->Module()->Active());
    EXPECT_EQ(dlg->btnPreview->toolTip(), "Print the report on screen");
    EXPECT_EQ(dlg->btnPrint->toolTip(), "Print the report");
    EXPECT_EQ(dlg->btnExcel->toolTip(), "Export the report to Excel");
    EXPECT_EQ(dlg->btnClose->toolTip(), "Return to main menu");
    // isVisibleTo() asks whether the panel would show along with the dialog, so this tests the
    // panel's own hidden state and not that of the window around it.
    EXPECT_FALSE(dlg->PanelProgress->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->ProgressCaption->text(), "Processing unit");
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(Dialog, AMissingTableClosesTheDialog)
{
    // The list names the table to leave out. openDialog() is no use here, since it makes the full
    // set and asserts that the dialog opened.
    makeTables({"SERVICE"});
    dlg = std::make_unique<TEndOfMonth>();
    dlg->show();
    settle();
    // Closing does not delete the dialog: dlg still owns it, so its state can be asked for
    // afterwards.
    EXPECT_FALSE(dlg->Opened());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(texts(), QStringList{"The file Service history (" + folder
                                   + "/SERVICE.ADT) cannot be opened\nReason : The file cannot be found"});
    EXPECT_EQ(dlg->Module(), nullptr); // freed on closing
}

TEST_F(Dialog, YearsAreCheckedWhenLeftAndBeforeARun)
{
    openDialog();
    struct Case {
        const char* typed;
        const char* message; // null: accepted
        const char* shown;
    };
    // 1997 and 2051 lie just outside the limits, 1998 and 2050 are the limits themselves. The last
    // column equals the first in each row because a refused year stays in the edit as typed.
    const Case cases[] = {{"abc", "This is an invalid number", "abc"},
                          {"1997", "The minimum value is 1998", "1997"},
                          {"2051", "The maximum value is 2050", "2051"},
                          {"1998", nullptr, "1998"},
                          {"2050", nullptr, "2050"}};
    for (const Case& c : cases) {
        // An accepted year leaves the focus in EndYear, so each pass must first bring it back;
        // without that, the next setFocus() would be no leaving and no check would run.
        testsupport::focus(dlg->StartYear);
        (*boxes)->seen.clear();
        dlg->StartYear->setText(c.typed);
        dlg->EndYear->setFocus(Qt::TabFocusReason); // the user leaves for the next edit
        settle();
        EXPECT_EQ(texts(), c.message ? QStringList{c.message} : QStringList{}) << c.typed;
        EXPECT_EQ(dlg->StartYear->text(), c.shown) << c.typed;
    }
    // A message box taking the focus is no leaving.
    (*boxes)->seen.clear();
    dlg->StartYear->setText("abc");
    // Only the reason differs from the Tab case above. sendEvent() delivers the event before it
    // returns, so the messages can be read without settle().
    QFocusEvent popup(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dlg->StartYear, &popup);
    EXPECT_TRUE(texts().isEmpty());
    // A run checks the years again and stops at a bad one.
    dlg->btnPreviewClick();
    EXPECT_EQ(texts(), QStringList{"This is an invalid number"});
    // The edit still holds "abc", so the run ended at the message and no preview was left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Dialog, ARefusedYearIsToldOnceAndNotAgainOnClosing)
{
    openDialog();
    testsupport::focus(dlg->StartYear);
    (*boxes)->seen.clear();
    dlg->StartYear->setText("1997");
    dlg->EndYear->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(texts(), QStringList{"The minimum value is 1998"});
    // The focus is back in the refused year; closing the window tells nothing more.
    (*boxes)->seen.clear();
    // Button, close() and destruction are each a moment when the focus could leave the refused
    // year and set off its check again; the list is read after all three.
    dlg->btnCloseClick();
    settle();
    dlg->close();
    dlg.reset();
    settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
}

TEST_F(Dialog, ARefusedMonthRangeRunsNothing)
{
    openDialog();
    // Index 9 against the current period's 8: one month too late is enough to be refused.
    dlg->StartMonth->setCurrentIndex(9); // October 2006, after the current period
    const QString pdf = QDir(dir.path()).filePath("refused.pdf");
    bool setUpShown = false;
    // The assignment is also the return value, so the set-up would answer true and let printing go
    // on if it were ever reached.
    dlg->SetPrinterSetup([&](report::ReportPrinter&, QWidget*, int) { return setUpShown = true; });
    dlg->btnPrintClick();
    EXPECT_FALSE(setUpShown);
    EXPECT_EQ(texts(), QStringList{"This is an invalid month number"});
    (*boxes)->seen.clear();
    // August to July: both months lie before the current period, so only the order of the two can
    // be refused. Using the Excel button shows that the export is held back by the same checks as
    // printing.
    dlg->StartMonth->setCurrentIndex(7);
    dlg->EndMonth->setCurrentIndex(6);
    dlg->btnExcelClick();
    EXPECT_EQ(texts(), QStringList{"The end month cannot be before the start month"});
}

TEST_F(Dialog, PreviewShowsTheReportModally)
{
    openDialog();
    int pages = 0;
    QString title, page;
    bool enabledMeanwhile = true;
    // The handler is set before the click because btnPreviewClick() returns only once the modal
    // preview is closed; accept() is what lets the test go on. The starting values, 0 pages and
    // enabled, are ones the checks below reject, so a handler that never ran makes the test fail.
    onModal([&](QWidget* w) {
        auto* preview = qobject_cast<report::PreviewDialog*>(w);
        ASSERT_NE(preview, nullptr);
        pages = preview->pageCount();
        title = preview->windowTitle();
        page = preview->pageCaption();
        enabledMeanwhile = dlg->isEnabled();
        preview->accept();
    });
    dlg->btnPreviewClick();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Holding cost and WIP report from July 2006 to August 2006 in Unit Number Sequence");
    EXPECT_EQ(page, "Page 1 of 1");
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(Dialog, PrintsToAPdfFile)
{
    openDialog();
    const QString pdf = QDir(dir.path()).filePath("holding.pdf");
    int pagesOffered = 0;
    bool panelShown = false;
    // Takes the place of the printer set-up. It is called with the page count already known and
    // the progress panel still showing, sends the output to a PDF file, and returns true to go on
    // printing.
    dlg->SetPrinterSetup([&](report::ReportPrinter& p, QWidget*, int pages) {
        pagesOffered = pages;
        panelShown = dlg->PanelProgress->isVisible();
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg->btnPrintClick();
    EXPECT_EQ(pagesOffered, 1);
    EXPECT_TRUE(panelShown);
    EXPECT_FALSE(dlg->PanelProgress->isVisible());
    const QStringList lines = pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty()) << pdf.toStdString();
    const QString text = joined(lines);
    EXPECT_TRUE(text.contains("Quintarell Test Site")) << text.toStdString();
    EXPECT_TRUE(text.contains("User : ANN"));
    EXPECT_TRUE(text.contains("Page : 1"));
    EXPECT_TRUE(text.contains("Holding cost and WIP report from July 2006 to August 2006 in Unit Number Sequence"));
    // Some of unit 1's figures: service 150.00 less the 20.00 credit gives 130.00; 10000.00 less
    // 2833.33 depreciation leaves 7166.67; cross-hire not yet invoiced is 100.00 + 30.00 = 130.00,
    // and invoiced 25.00 less 5.00 credited is 20.00.
    EXPECT_TRUE(text.contains("1 AA01AAA Small car 10000.00 18.0 130.00 2833.33 250.00 7166.67 2235.00 12345 130.00 20.00 500"))
        << text.toStdString();
    // Temporary unit at 70.00 a day for the 31 days of August: 2170.00.
    EXPECT_TRUE(text.contains("3 AA03CCC Small car 1.2 0.00 0.00 2170.00 0.00 0 0.00 0.00")) << text.toStdString();
    // The purchase total is units 1, 5 and 6: 10000 + 3000 + 5000 = 18000. The 310.00 is leased
    // unit 2, at 70.00 a week or 10.00 a day for 31 days.
    EXPECT_TRUE(text.contains("Report totals 18000.00 130.00 4662.50 465.00 13337.50 2170.00 310.00 2235.00 130.00 35.00 1"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));
    // Unit 4 was sold in May, before the range starts.
    EXPECT_FALSE(text.contains("BB04DDD"));

    // A cancelled printer set-up prints nothing.
    QFile::remove(pdf);
    // The first file was removed above, so one found after this click could only come from the
    // cancelled run.
    dlg->SetPrinterSetup([](report::ReportPrinter&, QWidget*, int) { return false; });
    dlg->btnPrintClick();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(Dialog, ExportsTheSpreadsheetToTheExportFolder)
{
    openDialog();
    dlg->cbOrder->setChecked(false); // group sequence
    QString proposed;
    // Reads the proposed path before pressing the button, since the export dialog is not available
    // once btnExcelClick() has returned.
    onModal([&](QWidget* w) {
        auto* export_ = qobject_cast<TExportDialog*>(w);
        ASSERT_NE(export_, nullptr);
        proposed = export_->ExportLocation->text();
        export_->btnExportGo->click();
    });
    dlg->btnExcelClick();
    const QString expected = QDir(folder).filePath("Export/HoldCost.xlsx");
    // The edit shows the path with the platform's separators, while QDir builds it with forward
    // slashes.
    EXPECT_EQ(proposed, QDir::toNativeSeparators(expected));
    EXPECT_EQ(texts(), QStringList{"The Excel document has now been created"});
    ASSERT_TRUE(QFileInfo::exists(expected));
    const QList<QStringList> rows = xlsxRows(expected);
    QStringList flat;
    // Each row becomes one string of its filled cells with single spaces between, so the checks do
    // not depend on empty columns or padding.
    for (const QStringList& r : rows) {
        QStringList cells;
        for (const QString& c : r)
            if (!c.trimmed().isEmpty())
                cells << c.trimmed();
        flat << cells.join(' ');
    }
    const QString all = flat.join('\n');
    EXPECT_TRUE(all.contains("Holding cost and WIP report from July 2006 to August 2006 in Group Sequence")) << all.toStdString();
    // The totals are number cells.
    EXPECT_TRUE(flat.contains("Group totals 10000 130 2833.33 250 7166.67 2170 0 2235 130 20 1"))
        << all.toStdString();
    // On the list, contains() matches a whole row, not a part of one. As numbers the cells lose
    // their trailing zeros: 4662.50 on paper is 4662.5 here.
    EXPECT_TRUE(flat.contains("Report totals 18000 130 4662.5 465 13337.5 2170 310 2235 130 35 1"))
        << all.toStdString();
    // Unit 6 was sold on 10/08/2006, inside the range, and so is still listed.
    EXPECT_TRUE(flat.contains("BB06FFF") || all.contains("BB06FFF"));

    // Cancelled: nothing written and nothing said.
    QFile::remove(expected);
    (*boxes)->seen.clear();
    onModal([](QWidget* w) {
        if (auto* export_ = qobject_cast<TExportDialog*>(w))
            export_->btnExportCancel->click();
    });
    dlg->btnExcelClick();
    EXPECT_FALSE(QFileInfo::exists(expected));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(Dialog, OpensFromTheMenuAndClosesBackToIt)
{
    // The report screens are registered before the menu command below asks for one.
    RegisterReportScreens();
    // The tables come from this new site folder and not from makeTables(), so it must exist before
    // the main window is built on it.
    testsupport::makeSite(folder);
    const QString programFolder = QDir(dir.path()).filePath("Program");
    auto main = std::make_unique<TMain>(folder, programFolder);
    main->CreateRunDialogs();
    main->show();
    main->FormActivate();
    settle();
    // The about box takes the logon name; ANN entered here is the user printed on the report
    // further down.
    TAboutBox* box = main->findChild<TAboutBox*>();
    ASSERT_NE(box, nullptr);
    box->LogonName->setText("ANN");
    box->LogonNameKeyPress(Qt::Key_Return);
    settle();
    // Cash outs and fleet are added to the site's own tables before the report is opened on them.
    addCashOuts();
    addFleet();
    (*boxes)->seen.clear();

    main->RunMenuCommand("PRpt01Click");
    settle();
    const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* report = qobject_cast<TEndOfMonth*>(children[0]->widget());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Opened());
    EXPECT_EQ(children[0]->windowTitle(), report->windowTitle());
    EXPECT_TRUE(report->windowTitle().contains("Holding cost and WIP report"));
    // The Reports menu is hidden while the report is open and is expected back after it closes.
    EXPECT_FALSE(main->MenuAction("Reports")->isVisible());
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();

    // Preview and print on the new folder's starting data with the fleet added.
    int pages = 0;
    onModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<report::PreviewDialog*>(w)) {
            pages = preview->pageCount();
            preview->accept();
        }
    });
    report->btnPreviewClick();
    EXPECT_EQ(pages, 1);
    // The modal preview must leave the report's window maximized as it was.
    EXPECT_TRUE(children[0]->isMaximized());
    const QString pdf = QDir(dir.path()).filePath("menu.pdf");
    report->SetPrinterSetup([&](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    report->btnPrintClick();
    const QString printed = pdfLines(pdf).join('\n');
    // The months are left at their defaults and the site has data of its own, so only the fixed
    // wording is checked, not the range or the amounts.
    EXPECT_TRUE(printed.contains("Holding cost and WIP report from ")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("User : ANN")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Report totals")) << printed.toStdString();

    // Through the main window's export dialog.
    onModal([](QWidget* w) {
        if (auto* export_ = qobject_cast<TExportDialog*>(w))
            export_->btnExportGo->click();
    });
    report->btnExcelClick();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("Export/HoldCost.xlsx")));

    // Closing takes the window out of the MDI area, so report and children are not used after
    // this.
    report->btnCloseClick();
    settle();
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(main->MenuAction("Reports")->isVisible());
    MainState().SetFatalError(true); // leave without the exit question
    // The main window is destroyed and its events run here, before TearDown() takes the fixture
    // apart.
    main.reset();
    settle();
}

} // namespace
