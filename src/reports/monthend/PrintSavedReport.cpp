/*
 * Lets the user pick a year, month and report, then shows or prints the copy that an earlier month
 * end saved. The constructor fills the lists and takes over the main window's menu items, which
 * FormClose gives back when the window is destroyed. Preview and Print both lead to
 * OpenSavedReport, which turns the choices into a file stem and looks for a PDF first, then a QRP
 * file. The two report lists share one index, so they must be filled in step.
 */
#include "reports/monthend/PrintSavedReport.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MonthEndNames.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "platform/Desktop.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/FileNames.h"
#include "report/PreparedReport.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/monthend/MonthEndRules.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The function-local static is created on first use, and returning it by reference lets
// SetPrinterSetup replace the very object that OpenSavedReport later reads. Until something is
// installed it is an empty function, which tests false.
TPrintSavedReport::PrinterSetup& PrinterSetupHook()
{
    static TPrintSavedReport::PrinterSetup setup;
    return setup;
}

// Title shown to the user, then the number used in the saved file's name. Numbers are text so that
// their leading zeros survive, and they don't follow the list position: "Statement of income" is
// at index 6 but has number 008.
const std::pair<const char*, const char*> SavedReports[] = {
    {"Holding cost and WIP report", "001"}, {"Monthly summary", "002"},        {"Insurance declaration", "003"},
    {"Usability report", "004"},            {"Master fleet list", "005"},      {"Fleet sales", "006"},
    {"Statement of income", "008"},         {"Cashout revenue analysis", "009"}, {"Aged debtors list", "010"},
    {"Booking extras analysis", "014"},     {"Booked out", "015"},             {"Cashout cash receipts", "016"},
    {"Cashout banking summary", "017"},     {"Location statistics report", "007"}, {"MID report", "011"},
    {"Agreement exceptions", "013"},        {"Price tariff", "018"},
};

} // namespace

void TPrintSavedReport::SetPrinterSetup(PrinterSetup setup) { PrinterSetupHook() = std::move(setup); }

QString TPrintSavedReport::SavedReportStem(const QString& number, int month, int year, int yearEnd)
{
    // Files are named by accounting year and period, so the calendar month is first converted with
    // the year-end month. The result has no extension; the caller adds .PDF or .QRP.
    const TSavedPeriod p = SavedReportPeriod(month, year, yearEnd);
    return SavedReportName(number, p.accYear, p.accPeriod, QString());
}

TPrintSavedReport::TPrintSavedReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TPrintSavedReport"));
    setWindowTitle(QStringLiteral("Print saved reports"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    btnPreview = reportdialogs::toolButton(bar, "btnPreview", QStringLiteral("Preview"), QStringLiteral("Print the report on screen"));
    btnPrint = reportdialogs::toolButton(bar, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print the report"));
    btnClose = reportdialogs::toolButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("Return to main menu"));
    top->addWidget(bar);
    auto* form = new QFormLayout;
    RunYear = new QLineEdit(this);
    RunYear->setObjectName(QStringLiteral("RunYear"));
    RunMonth = new QComboBox(this);
    RunMonth->setObjectName(QStringLiteral("RunMonth"));
    for (int m = 1; m <= 12; ++m)
        RunMonth->addItem(MonthName(m));
    ReportOption = new QComboBox(this);
    ReportOption->setObjectName(QStringLiteral("ReportOption"));
    ReportNo = new QComboBox(this);
    ReportNo->setObjectName(QStringLiteral("ReportNo"));
    // Kept out of the form layout as well as hidden; as a child of this window it is still deleted
    // with it.
    ReportNo->hide();
    form->addRow(QStringLiteral("Select year"), RunYear);
    form->addRow(QStringLiteral("Month"), RunMonth);
    form->addRow(QStringLiteral("Select month end report"), ReportOption);
    top->addLayout(form);
    top->addStretch();
    connect(btnPreview, &QToolButton::clicked, this, &TPrintSavedReport::btnPreviewClick);
    connect(btnPrint, &QToolButton::clicked, this, &TPrintSavedReport::btnPrintClick);
    connect(btnClose, &QToolButton::clicked, this, &TPrintSavedReport::btnCloseClick);

    TMainState& st = MainState();
    if (TMain* main = TMain::Instance())
        main->SetMenuItems(false, st.GetLocation(TMainState::LocScreenCaption));
    for (const auto& [title, number] : SavedReports) {
        ReportOption->addItem(QString::fromLatin1(title));
        ReportNo->addItem(QString::fromLatin1(number));
    }
    // Exactly one of the two reports is offered, depending on the flag. Either way one title and
    // one number are added, which keeps the lists aligned.
    if (st.GetFlags(TMainState::FlagPerCar)) {
        ReportOption->addItem(QStringLiteral("Vehicle premium report"));
        ReportNo->addItem(QStringLiteral("022"));
    } else {
        ReportOption->addItem(QStringLiteral("Insurable analysis"));
        ReportNo->addItem(QStringLiteral("012"));
    }
    const QDate today = db::today();
    // In May this gives index 3, April. In January it gives -1, which clears the selection, so
    // OpenSavedReport asks for a month until one is chosen.
    RunMonth->setCurrentIndex(today.month() - 2); // the month before this one; none in January
    RunYear->setText(QString::number(today.year()));
}

TPrintSavedReport::~TPrintSavedReport()
{
    // closed_ keeps FormClose from running a second time.
    if (!closed_)
        FormClose();
}

void TPrintSavedReport::OpenSavedReport(bool preview)
{
    bool ok = false;
    // Surrounding blanks are ignored; empty or non-numeric text leaves ok false.
    const int year = RunYear->text().trimmed().toInt(&ok);
    if (!ok) {
        AskOk(QStringLiteral("This is an invalid year"));
        return;
    }
    if (RunMonth->currentIndex() < 0 || ReportOption->currentIndex() < 0) {
        AskOk(QStringLiteral("Please select the month and the report"));
        return;
    }
    const int month = RunMonth->currentIndex() + 1;
    const QString periodText = RunMonth->currentText() + QLatin1Char(' ') + RunYear->text();
    const QString title = ReportOption->currentText();
    // Taken at the title's index, since ReportNo's own selection is never used.
    const QString number = ReportNo->itemText(ReportOption->currentIndex());
    const int yearEnd = MainState().PeriodNumbers(TMainState::PeriodYearEnd);
    const QString stem = SavedReportStem(number, month, year, yearEnd);
    const QString dataFolder = MainState().GetLocation(TMainState::LocDataFolder);
    const QString folder = platform::entryIgnoringCase(dataFolder, QStringLiteral("MonthEnd"));
    const bool pdf = platform::existsIgnoringCase(folder, stem + QStringLiteral(".PDF"));
    const bool qrp = platform::existsIgnoringCase(folder, stem + QStringLiteral(".QRP"));
    if (!pdf && !qrp) {
        AskOk(QStringLiteral("This report cannot be found"));
        return;
    }
    // A PDF wins when both files exist, and preview makes no difference to it: either button opens
    // the document and returns before this window is minimised or disabled.
    if (pdf) {
        const QString path = platform::entryIgnoringCase(folder, stem + QStringLiteral(".PDF"));
        platform::openDocument(path);
        return;
    }
    showMinimized();
    // Stops the buttons from starting a second report while the dialogs below run their own event
    // loops. From here on no branch may return early, because the window is enabled and maximised
    // again only at the end.
    setEnabled(false);
    report::PreparedReport saved;
    QString error;
    // Stays false after a preview, a cancelled set-up or a failure, so the closing message appears
    // only after a successful print.
    bool printed = false;
    if (!saved.load(platform::entryIgnoringCase(folder, stem + QStringLiteral(".QRP")), &error)) {
        AskOk(QStringLiteral("Unable to print ") + title + QStringLiteral(" - ") + error);
    } else if (preview) {
        report::PreviewDialog dialog(saved, this);
        dialog.exec();
    } else {
        report::ReportPrinter printer;
        const PrinterSetup& setup = PrinterSetupHook();
        // An installed set-up replaces the printer's own, which is also given the page count.
        // False from either means cancelled: nothing is printed and no message is shown.
        if (setup ? setup(printer, this) : printer.setup(this, saved.pageCount())) {
            if (printer.print(saved, &error))
                printed = true;
            else
                AskOk(QStringLiteral("Unable to print ") + title + QStringLiteral(" - ") + error);
        }
    }
    if (printed)
        AskOk(QStringLiteral("The ") + title + QStringLiteral(" report for ") + periodText + QStringLiteral(" has been reprinted"));
    setEnabled(true);
    showMaximized();
}

void TPrintSavedReport::btnCloseClick() { CloseChildScreen(this); }

void TPrintSavedReport::FormClose()
{
    closed_ = true;
    if (TMain* main = TMain::Instance())
        main->SetMenuItems(true, QString());
}
