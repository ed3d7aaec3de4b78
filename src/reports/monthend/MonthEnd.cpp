/*
 * Runs the month end from one screen: prints the period's reports, closes the period, zips the
 * results and sends them. Opening takes the control file, writes a backup, opens the tables and
 * refuses while uninvoiced agreements exist; a refusal closes the screen again. The run button
 * then goes through rate download, reports, closing, archive, transfer and the next period's
 * rates, in that order. If the month-end data flag is set at opening, the screen offers only to
 * resend the previous month's archive. The run object holds tables, period and switches, while
 * flags in the shared state remember an archive not yet sent.
 */
#include "reports/monthend/MonthEnd.h"

#include "dataui/DataLink.h"
#include "dataui/EnterMovesOn.h"
#include "dataui/FieldLabel.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "db/TablesClosing.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/settings/SharedSettings.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "main/transfer/TransferPanelWidget.h"
#include "platform/FileNames.h"
#include "report/ReportPrinter.h"
#include "report/WorkTurns.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/monthend/MonthEndData.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

using reportdialogs::guarded;

namespace {

// The static inside the function is created on first use, and every month-end window shares it.
// While it is empty, RunTheMonthEnd calls the printer's own set-up instead.
TMonthEnd::PrinterSetup& PrinterSetupHook()
{
    static TMonthEnd::PrinterSetup setup;
    return setup;
}

// The cash-out figures of the panel: label name, caption, row, column.
struct CashCell {
    const char* name;
    int row;
    int column;
};
// The row is an index into CashRows and the column a position under the headings, 1 for Held to 4
// for Total. DepCC with 3, 2 therefore stands beside "Credit cards" under "Deposits". The names
// become object names, by which ShowCashOut and CashoutTotals find the labels, so a renamed cell
// must be renamed there too.
const CashCell CashCells[] = {
    {"HeldBF", 0, 1},   {"DepBF", 0, 2},     {"SalesBF", 0, 3},    {"SalesCO", 1, 3},   {"HeldRec", 2, 1},
    {"DepCC", 3, 2},    {"SalesCC", 3, 3},   {"DepCash", 4, 2},    {"SalesCash", 4, 3}, {"DepChq", 5, 2},
    {"SalesChq", 5, 3}, {"HeldRCus", 6, 1},  {"DepRCus", 6, 2},    {"HeldRInv", 7, 1},  {"DepRInv", 7, 2},
    {"HeldCF", 8, 1},   {"DepCF", 8, 2},     {"SalesCF", 8, 3},    {"DepTotal", 9, 2},  {"SalesTotal", 9, 3},
    {"TotalCC", 3, 4},  {"TotalCash", 4, 4}, {"TotalChq", 5, 4},   {"TotalTotal", 9, 4}, {"TotalReceipts", 10, 4},
    {"TotalBanked", 11, 4}, {"Discrepancy", 12, 4},
};
// BuildScreen loops over exactly 13 captions; a row added here needs that loop, the rows of the
// cells after it and the grid rows below it changed as well.
const char* const CashRows[] = {"Brought forward", "Sales cash out", "Received", "Credit cards", "Cash", "Cheques",
                                "Refunded to customers", "Refunded on invoices", "Carried forward", "Totals",
                                "Total receipts", "Total banked", "Discrepancy"};

QString Money(Currency v) { return FormatAmount7(v); }

} // namespace

void TMonthEnd::SetPrinterSetup(PrinterSetup setup) { PrinterSetupHook() = std::move(setup); }

// The constructor has already put the main window's site number into the run, so a call made
// afterwards replaces it.
void TMonthEnd::SetTransfer(TFileTransfer* transfer, const QString& siteNumber)
{
    transfer_ = transfer;
    run_->SiteNumber = siteNumber;
}

// A transfer given through SetTransfer wins over the main window's. The result is null when there
// is neither, and the callers then treat the transfer as failed.
TFileTransfer* TMonthEnd::Transfer() const
{
    if (transfer_)
        return transfer_;
    TMain* main = TMain::Instance();
    return main ? &main->FileTransfer() : nullptr;
}

// The run object must exist before BuildScreen, which links a label to its vehicle table, and the
// widgets must exist before FormCreate, which fills them. opened_ records whether FormCreate went
// through; if not, the window arranges its own closing.
TMonthEnd::TMonthEnd(QWidget* parent) : QWidget(parent), run_(std::make_unique<TMonthEndRun>())
{
    setObjectName(QStringLiteral("TMonthEnd"));
    setWindowTitle(QStringLiteral("Month End Processing"));
    BuildScreen();
    new dataui::EnterMovesOn(this);
    opened_ = guarded([this] { return FormCreate(); });
    if (!opened_)
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
}

// A window destroyed without a close event still has to close its tables and give up the control
// file; closed_ keeps that from running twice.
TMonthEnd::~TMonthEnd()
{
    if (!closed_)
        FormClose();
}

void TMonthEnd::BuildScreen()
{
    // The panels scroll when the window is smaller than they are (a 1024x768 screen), so that
    // the buttons below them stay in view; on a large screen they show as they are.
    auto* outer = new QVBoxLayout(this);
    auto* body = new QWidget;
    auto* top = new QVBoxLayout(body);
    top->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("BodyScroll"));
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    // The panels start as children of the window, but adding them to the layout of the scroll body
    // moves them into it. MainPanel goes into the outer layout instead, which keeps its buttons
    // outside the scrolling part.
    EOMPanel = new QFrame(this);
    EOMPanel->setObjectName(QStringLiteral("EOMPanel"));
    auto* eom = new QGridLayout(EOMPanel);
    eom->addWidget(new QLabel(QStringLiteral("Month end for"), EOMPanel), 0, 0);
    MonthEndPeriod = new QLabel(EOMPanel);
    MonthEndPeriod->setObjectName(QStringLiteral("MonthEndPeriod"));
    eom->addWidget(MonthEndPeriod, 0, 1);
    auto* optional = new QGroupBox(QStringLiteral("Optional reports"), EOMPanel);
    optional->setObjectName(QStringLiteral("Optionals"));
    auto* ol = new QVBoxLayout(optional);
    // The position in this list is the index RunTheMonthEnd copies into the run's Optionals, so
    // the order of the names carries meaning.
    const char* const optionalNames[] = {"Usability", "Master fleet listing", "Fleet sales", "Aged debtors",
                                         "Cashout cash receipts", "Cashout banking summary"};
    for (int i = 0; i < 6; ++i) {
        Optionals[i] = new QCheckBox(QString::fromLatin1(optionalNames[i]), optional);
        Optionals[i]->setObjectName(QStringLiteral("Optionals%1").arg(i));
        ol->addWidget(Optionals[i]);
    }
    eom->addWidget(optional, 1, 0);
    auto* options = new QGroupBox(QStringLiteral("Report Options"), EOMPanel);
    options->setObjectName(QStringLiteral("ReportOptions"));
    auto* rl = new QVBoxLayout(options);
    // Read by position in RunTheMonthEnd: 0 is the unit sequence, 1 the current vehicles, 2 the
    // sold ones.
    const char* const optionNames[] = {"Print in unit number sequence", "Include current vehicles", "Include sold vehicles"};
    for (int i = 0; i < 3; ++i) {
        ReportOptions[i] = new QCheckBox(QString::fromLatin1(optionNames[i]), options);
        ReportOptions[i]->setObjectName(QStringLiteral("ReportOptions%1").arg(i));
        rl->addWidget(ReportOptions[i]);
    }
    eom->addWidget(options, 1, 1);
    auto* mandatory = new QGroupBox(QStringLiteral("Mandatory reports"), EOMPanel);
    auto* ml = new QVBoxLayout(mandatory);
    for (const char* name : {"Booking extras analysis", "Booked out report", "End of month summary",
                             "Cashout revenue analysis", "Monthly summary"})
        ml->addWidget(new QLabel(QString::fromLatin1(name), mandatory));
    // This label, LocStat and VclPremReport are kept as members because FormCreate shows or hides
    // them to match what the run will print for the site.
    SIPrint = new QLabel(QStringLiteral("Statement of income print"), mandatory);
    SIPrint->setObjectName(QStringLiteral("SIPrint"));
    LocStat = new QLabel(QStringLiteral("Location statistics report"), mandatory);
    LocStat->setObjectName(QStringLiteral("LocStat"));
    ml->addWidget(SIPrint);
    ml->addWidget(LocStat);
    ml->addWidget(new QLabel(QStringLiteral("Price tariff"), mandatory));
    InsurancePanel = new QWidget(mandatory);
    InsurancePanel->setObjectName(QStringLiteral("InsurancePanel"));
    auto* il = new QVBoxLayout(InsurancePanel);
    il->setContentsMargins(0, 0, 0, 0);
    for (const char* name : {"Insurance declaration", "MID report", "Insurance revenue"})
        il->addWidget(new QLabel(QString::fromLatin1(name), InsurancePanel));
    VclPremReport = new QLabel(QStringLiteral("Vehicle premium report"), InsurancePanel);
    VclPremReport->setObjectName(QStringLiteral("VclPremReport"));
    il->addWidget(VclPremReport);
    ml->addWidget(InsurancePanel);
    eom->addWidget(mandatory, 1, 2);
    top->addWidget(EOMPanel);

    UpdatePanel = new QFrame(this);
    UpdatePanel->setObjectName(QStringLiteral("UpdatePanel"));
    auto* up = new QGridLayout(UpdatePanel);
    up->addWidget(new QLabel(QStringLiteral("Cashout details"), UpdatePanel), 0, 0);
    const char* const heads[] = {"Held", "Deposits", "Sales", "Total"};
    for (int c = 0; c < 4; ++c)
        up->addWidget(new QLabel(QString::fromLatin1(heads[c]), UpdatePanel), 1, c + 1);
    // Grid row 0 holds the title and row 1 the headings, hence the offset of 2: the 13 captions
    // fill rows 2 to 14, and the form follows at row 15. The cash cells below use the same offset.
    for (int r = 0; r < 13; ++r)
        up->addWidget(new QLabel(QString::fromLatin1(CashRows[r]), UpdatePanel), r + 2, 0);
    for (const CashCell& cell : CashCells) {
        auto* l = new QLabel(UpdatePanel);
        l->setObjectName(QString::fromLatin1(cell.name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        up->addWidget(l, cell.row + 2, cell.column);
    }
    auto* form = new QFormLayout;
    BankCash = new QLineEdit(QStringLiteral("0.00"), UpdatePanel);
    BankCash->setObjectName(QStringLiteral("BankCash"));
    BankCC = new QLineEdit(QStringLiteral("0.00"), UpdatePanel);
    BankCC->setObjectName(QStringLiteral("BankCC"));
    Prepared = new QLineEdit(UpdatePanel);
    Prepared->setObjectName(QStringLiteral("Prepared"));
    Checked = new QLineEdit(UpdatePanel);
    Checked->setObjectName(QStringLiteral("Checked"));
    form->addRow(QStringLiteral("Banked - Cash and cheques"), BankCash);
    form->addRow(QStringLiteral("Banked - Credit cards"), BankCC);
    form->addRow(QStringLiteral("Prepared by"), Prepared);
    form->addRow(QStringLiteral("Checked by"), Checked);
    up->addLayout(form, 15, 0, 1, 5);
    DiscrepancyPanel = new QFrame(UpdatePanel);
    DiscrepancyPanel->setObjectName(QStringLiteral("DiscrepancyPanel"));
    auto* dl = new QVBoxLayout(DiscrepancyPanel);
    dl->addWidget(new QLabel(QStringLiteral("Reason for discrepancy"), DiscrepancyPanel));
    F_Reason = new QPlainTextEdit(DiscrepancyPanel);
    F_Reason->setObjectName(QStringLiteral("F_Reason"));
    dl->addWidget(F_Reason);
    up->addWidget(DiscrepancyPanel, 16, 0, 1, 5);
    LocationDetails = new QPlainTextEdit(UpdatePanel);
    LocationDetails->setObjectName(QStringLiteral("LocationDetails"));
    LocationDetails->setReadOnly(true);
    // Spans rows 0 to 16, beside everything from the title down to the reason for a discrepancy; a
    // further row in the grid needs a larger span.
    up->addWidget(LocationDetails, 0, 5, 17, 1);
    top->addWidget(UpdatePanel);
    connect(BankCash, &QLineEdit::editingFinished, this, &TMonthEnd::BankCashExit);
    connect(BankCC, &QLineEdit::editingFinished, this, &TMonthEnd::BankCCExit);
    connect(Prepared, &QLineEdit::editingFinished, this, &TMonthEnd::PreparedExit);
    connect(Checked, &QLineEdit::editingFinished, this, &TMonthEnd::PreparedExit);
    // QPlainTextEdit has no editingFinished signal, so leaving the box is watched for instead.
    reportdialogs::onLeaving(F_Reason, [this] { PreparedExit(); });

    ReEMailPanel = new QFrame(this);
    ReEMailPanel->setObjectName(QStringLiteral("ReEMailPanel"));
    auto* rel = new QVBoxLayout(ReEMailPanel);
    rel->addWidget(new QLabel(QStringLiteral("The previous month's data has not yet been submitted"), ReEMailPanel));
    ResendMessage = new QLabel(ReEMailPanel);
    ResendMessage->setObjectName(QStringLiteral("ResendMessage"));
    rel->addWidget(ResendMessage);
    rel->addWidget(new QLabel(QStringLiteral("To send this data, click on the button below"), ReEMailPanel));
    btnResendEMail = new QPushButton(QStringLiteral("Resend"), ReEMailPanel);
    btnResendEMail->setObjectName(QStringLiteral("btnResendEMail"));
    rel->addWidget(btnResendEMail);
    ReEMailPanel->hide();
    top->addWidget(ReEMailPanel);
    connect(btnResendEMail, &QPushButton::clicked, this, &TMonthEnd::btnResendEMailClick);

    PanelProgress = new QFrame(this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    auto* pl = new QVBoxLayout(PanelProgress);
    ZipPanel = new QFrame(PanelProgress);
    ZipPanel->setObjectName(QStringLiteral("ZipPanel"));
    auto* zl = new QVBoxLayout(ZipPanel);
    zl->addWidget(new QLabel(QStringLiteral("Zip progress"), ZipPanel));
    zl->addWidget(new QLabel(QStringLiteral("File progress"), ZipPanel));
    ZipProgress = new QProgressBar(ZipPanel);
    ZipProgress->setObjectName(QStringLiteral("ZipProgress"));
    zl->addWidget(ZipProgress);
    BUMemo = new QPlainTextEdit(ZipPanel);
    BUMemo->setObjectName(QStringLiteral("BUMemo"));
    BUMemo->setReadOnly(true);
    zl->addWidget(BUMemo);
    ZipPanel->hide();
    pl->addWidget(ZipPanel);
    // The vehicle in hand while the holding-cost reports work through the fleet.
    UnitPanel = new QFrame(PanelProgress);
    UnitPanel->setObjectName(QStringLiteral("UnitPanel"));
    auto* ul = new QHBoxLayout(UnitPanel);
    ul->addWidget(new QLabel(QStringLiteral("Processing unit"), UnitPanel));
    // The link follows the run's own vehicle table, so ProcessUnit shows the unit of whichever
    // record the reports have reached.
    unitLink_ = std::make_unique<dataui::DataLink>(run_->Module().Vehicle);
    ProcessUnit = new dataui::FieldLabel(unitLink_.get(), QStringLiteral("UNIT"), UnitPanel);
    ProcessUnit->setObjectName(QStringLiteral("ProcessUnit"));
    ul->addWidget(ProcessUnit, 1);
    UnitPanel->hide();
    pl->addWidget(UnitPanel);
    // The unit and report in hand show as the run's turns come (see RunTheMonthEnd): the work
    // the window puts off for later waits until the run is over.
    unitLink_->afterScroll = [this] {
        // The vehicle table can also move while no unit is being shown, and such moves need no
        // turn. The panel counts as visible only when PanelProgress around it is shown too.
        if (UnitPanel->isVisible())
            report::workTurn();
    };
    // The run switches the unit panel on and off through this callback, and with it the turns
    // given in afterScroll. It captures the window, so the run must not call it once the window is
    // gone.
    run_->UnitProgress = [this](bool on) {
        UnitPanel->setVisible(on);
        report::workTurnNow();
    };
    auto* process = new QHBoxLayout;
    process->addWidget(new QLabel(QStringLiteral("Processing report"), PanelProgress));
    ProcessReport = new QLabel(PanelProgress);
    ProcessReport->setObjectName(QStringLiteral("ProcessReport"));
    process->addWidget(ProcessReport);
    pl->addLayout(process);
    PanelProgress->hide();
    top->addWidget(PanelProgress);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* bl = new QHBoxLayout(MainPanel);
    btnClose = new QPushButton(QStringLiteral("Return to main menu"), MainPanel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnPrint = new QPushButton(QStringLiteral("Run the month end"), MainPanel);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    bl->addWidget(btnClose);
    bl->addWidget(btnPrint);
    outer->addWidget(MainPanel);
    connect(btnClose, &QPushButton::clicked, this, &TMonthEnd::btnCloseClick);
    connect(btnPrint, &QPushButton::clicked, this, &TMonthEnd::btnGoClick);
}

// Finds a cash figure by its object name. The callers use the result without a test, so the name
// has to be one listed in CashCells.
QLabel* TMonthEnd::CashLabel(const QString& name) const { return UpdatePanel->findChild<QLabel*>(name); }

// Without a main window there is no control file to take, and the hold counts as granted.
// holdsControl_ remembers the outcome for ReleaseControlFile and for the next press of the run
// button.
bool TMonthEnd::HoldControlFile()
{
    TMain* main = TMain::Instance();
    holdsControl_ = !main || main->OpenControlFile(true, false);
    return holdsControl_;
}

// May be called at any time and more than once: the file is given back only if this window holds
// it, and the mark is then cleared. Both the button handler and FormClose rely on that.
void TMonthEnd::ReleaseControlFile()
{
    if (TMain* main = TMain::Instance(); main && holdsControl_)
        main->OpenControlFile(false, false);
    holdsControl_ = false;
}

// Prepares the screen, and returns false at the first step that refuses, which makes the
// constructor close the window. The order matters: the control file is taken before the backup,
// and the backup is written before the run opens its tables.
bool TMonthEnd::FormCreate()
{
    TMainState& st = MainState();
    const QString caption = st.GetLocation(TMainState::LocScreenCaption);
    TMain* main = TMain::Instance();
    if (main)
        main->SetMenuItems(false, caption);
    TMonthEndRun& run = *run_;
    // The run gets its folder, site and flags before OpenTables and before the labels that depend
    // on them are shown or hidden.
    run.DataFolder = st.GetLocation(TMainState::LocDataFolder);
    run.SiteNumber = main ? main->SiteNumber() : QString();
    run.IndependentSite = st.GetFlags(TMainState::FlagScheme);
    run.PerCarPremium = st.GetFlags(TMainState::FlagPerCar);
    run.Today = db::today();
    run.Debugging = TMain::DebuggingOn();
    // RunTheMonthEnd sets this flag once the period is closed, and ClearSubmissionFlags takes it
    // back after a successful transfer. Found set here, it means that the last archive still has
    // to go out.
    resendMode_ = st.GetFlags(TMainState::FlagMonthEndData);

    if (!HoldControlFile())
        return false;
    // Resending closes no period, so it needs no backup. In a normal opening a backup that could
    // not be completed stops the month end here.
    if (!resendMode_ && !PreMonthEndBackup())
        return false;
    if (!run.OpenTables())
        return false;
    // The email log stays open for the life of the window, because ClearSubmissionFlags works on
    // it after a transfer.
    mail_ = std::make_unique<db::Table>();
    mail_->setTableName(QStringLiteral("MAIL"));
    if (!OpenTable(*mail_, QStringLiteral("MAIL"), 1, QStringLiteral("email log")))
        return false;
    if (monthend::HasUninvoicedAgreements(run.Module().Booking)) {
        AskOk(monthend::UninvoicedMessage());
        return false;
    }

    InsurancePanel->show();
    ReportOptions[0]->setChecked(true);
    ReportOptions[1]->setChecked(true);
    ReportOptions[2]->setChecked(false);
    for (QCheckBox* box : Optionals)
        box->setChecked(true);
    SIPrint->setVisible(run.SIPrintShown());
    LocStat->setVisible(run.LocStatShown());
    VclPremReport->setVisible(run.PerCarPremium);
    db::Table& system = run.Module().System;
    QStringList lines;
    for (const char* f : {"NAME", "ADD1", "ADD2", "ADD3", "ADD4", "ADD5"})
        lines << system.field(QString::fromLatin1(f)).asString();
    lines << QStringLiteral("Site number ") + run.SiteNumber;
    LocationDetails->setPlainText(lines.join(QLatin1Char('\n')));

    // Resending needs neither the report engines nor the cash-out figures, so this branch returns
    // before both and leaves the run button disabled.
    if (resendMode_) {
        EOMPanel->hide();
        UpdatePanel->hide();
        ReEMailPanel->show();
        btnPrint->setEnabled(false);
        ResendMessage->setText(SubmissionDeadlineText(run.LastRun, run.Today));
        // Tried already at opening, so that the archive is there when the clerk presses Resend;
        // nothing happens if it exists.
        MakeMissingArchive();
        return true;
    }
    MonthEndPeriod->setText(run.Period.Caption());
    setWindowTitle(QStringLiteral("Month end for ") + run.Period.Caption());
    if (!run.CreateEngines())
        return false;
    ShowCashOut();
    return true;
}

// Writes the data folder into an archive named after the period about to be closed. It opens the
// SYSTEM table for itself, since the run's tables are not open yet, and reads only the year,
// period and year end that make up the name. False means that no complete backup exists.
bool TMonthEnd::PreMonthEndBackup()
{
    TMonthEndRun& run = *run_;
    db::Table system;
    system.setTableName(QStringLiteral("SYSTEM"));
    if (!OpenTable(system, QString(), 1, QStringLiteral("System")))
        return false;
    system.first();
    const TMonthEndPeriod period = ::MonthEndPeriod(int(system.field("ACC_YEAR").asInteger()),
                                                  int(system.field("ACC_PERIOD").asInteger()),
                                                  int(system.field("YEAREND").asInteger()));
    // Closed again before the data folder is archived, so that this method holds no table open
    // meanwhile.
    system.close();
    const QString path = QDir(BackupFolder(run.DataFolder)).filePath(period.BackupName());
    // Creates the folder the file itself lies in, not just the backup folder, so a backup name
    // with a subfolder in it works too.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The window is not on screen yet: the main window's transfer panel shows the progress.
    TTransferPanel* panel = TMain::Instance() ? TMain::Instance()->TransferPanel() : nullptr;
    if (panel) {
        panel->SetStatus(QStringLiteral("Pre month end backup... please wait"));
        panel->SetProgressMax(100);
        panel->SetProgress(0);
        panel->ShowPanel();
    }
    // The panel's maximum is set to 100 above, so the percentage is passed on unchanged. Without a
    // main window the backup runs with no progress shown.
    const bool complete = WriteDataArchive(run.DataFolder, path, DataTablePassword(), [panel](int percent) {
        if (panel)
            panel->SetProgress(percent);
    });
    if (panel)
        panel->HidePanel();
    // Only a complete archive is entered in the backup log.
    if (complete)
        AddBackup(MainState().GetUser(), QStringLiteral("Pre month end backup"), true);
    return complete;
}

// Reads the cash-out figures once and keeps them in figures_, from which CashoutTotals and
// RunTheMonthEnd later work without asking the run again. The two cells that depend on the banked
// amounts are left to CashoutTotals.
void TMonthEnd::ShowCashOut()
{
    figures_ = run_->CashOutFigures();
    const TDMTarq::CashOutFigures& f = figures_;
    const std::pair<const char*, Currency> values[] = {
        {"HeldBF", f.HELDBF},       {"DepBF", f.DEPBF},           {"SalesBF", f.SALESBF},
        {"SalesCO", f.SALESCO},     {"HeldRec", f.HELDREC},       {"DepCC", f.DEPCC},
        {"SalesCC", f.SALESCC},     {"DepCash", f.DEPCASH},       {"SalesCash", f.SALESCASH},
        {"DepChq", f.DEPCHQ},       {"SalesChq", f.SALESCHQ},     {"HeldRCus", f.HELDRCUS},
        {"DepRCus", f.DEPRCUS},     {"HeldRInv", f.HELDRINV},     {"DepRInv", f.DEPRINV},
        {"HeldCF", f.HELDCF},       {"DepCF", f.DEPCF},           {"SalesCF", f.SALESCF},
        {"DepTotal", f.DepositsTotal()}, {"SalesTotal", f.SalesTotal()}, {"TotalCC", f.TotalCards()},
        {"TotalCash", f.TotalCash()}, {"TotalChq", f.TotalCheques()}, {"TotalTotal", f.TotalReceipts()},
        {"TotalReceipts", f.ReceiptsLessRefunds()}};
    for (const auto& [name, value] : values)
        CashLabel(QString::fromLatin1(name))->setText(Money(value));
    CashoutTotals();
}

// Compares the stored figures with the two banked amounts as typed at this moment, so it can be
// called after any edit. The result decides whether a reason is asked for: the panel shows only
// while the amounts do not balance.
void TMonthEnd::CashoutTotals()
{
    const TDMTarq::BankingCheck check =
        TDMTarq::Rpt09CashoutTotals(figures_, SafeStrToCurr(BankCash->text()), SafeStrToCurr(BankCC->text()));
    CashLabel(QStringLiteral("TotalBanked"))->setText(Money(check.banked));
    CashLabel(QStringLiteral("Discrepancy"))->setText(Money(check.discrepancy));
    // Balanced: no reason is kept for a discrepancy that is not there.
    if (check.balanced)
        F_Reason->clear();
    DiscrepancyPanel->setVisible(!check.balanced);
}

void TMonthEnd::BankCashExit()
{
    // Amounts from -999999.99 to 9999999.99 are accepted. When the check refuses the entry, the
    // totals stay as they were.
    if (ValidateCurrencyEdit(BankCash, QStringLiteral("%7.2f"), SafeStrToCurr(QStringLiteral("9999999.99")),
                             SafeStrToCurr(QStringLiteral("-999999.99"))))
        CashoutTotals();
}

void TMonthEnd::BankCCExit()
{
    if (ValidateCurrencyEdit(BankCC, QStringLiteral("%7.2f"), SafeStrToCurr(QStringLiteral("9999999.99")),
                             SafeStrToCurr(QStringLiteral("-999999.99"))))
        CashoutTotals();
}

void TMonthEnd::PreparedExit() { CashoutTotals(); }

// Fetches the rate files and puts them in place. The result is that of the fetch, or 0 without a
// transfer; RunTheMonthEnd keeps it and does not send the archive when it is 0.
int TMonthEnd::DownloadRates()
{
    TFileTransfer* transfer = Transfer();
    if (!transfer)
        return 0;
    TMonthEndRun& run = *run_;
    // The files come into a folder of their own; each one received whole then takes the
    // place of the site's copy.
    const QString staging = QDir(run.DataFolder).filePath(QStringLiteral("Temp/RatesDownload"));
    // Emptied before the download as well as after it, so files left by an interrupted run are not
    // taken for new ones.
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    QStringList fetched;
    const int result = monthend::FetchRateFiles(
        [&](const QString& file) {
            return transfer->GetDataFromWeb(file, staging, run.SiteNumber, QStringLiteral("/data/rates/"), 0, 0, true);
        },
        fetched);
    // Putting files in place depends on what arrived, not on the result: files that were fetched
    // are used even if others were not.
    if (!fetched.isEmpty()) {
        guarded([&] {
            // R12 is imported into its table in one transaction first; only then do the rates,
            // silent-risk and underwriter tables (read as files of the data folder) take the
            // place of the older ones, each by an atomic rename, never by copying over them.
            for (const QString& name : fetched) {
                // Names are compared without regard to case, and entryIgnoringCase looks up the
                // real entry, because the case of a file name counts on some systems.
                if (name.compare(QStringLiteral("R12.adt"), Qt::CaseInsensitive) != 0)
                    continue;
                db::Table r12;
                r12.setTableName(QStringLiteral("R12"));
                if (OpenTable(r12, QString(), 1, QStringLiteral("R12")))
                    monthend::ImportDownloadedTable(r12, platform::entryIgnoringCase(staging, name));
            }
            for (const QString& name : fetched) {
                // R12 was dealt with in the first loop. Files ending in .adi are not put in place
                // either; they disappear with the staging folder.
                if (name.compare(QStringLiteral("R12.adt"), Qt::CaseInsensitive) == 0
                    || name.endsWith(QStringLiteral(".adi"), Qt::CaseInsensitive))
                    continue;
                const QString target = platform::entryIgnoringCase(run.DataFolder, name);
                // Comes before the replacement, so that the database layer does not go on with
                // what it knows of the older file.
                db::Database::forget(target);
                monthend::PutDownloadInPlace(platform::entryIgnoringCase(staging, name), target);
            }
            return true;
        });
    }
    QDir(staging).removeRecursively();
    return result;
}

// Takes the rates for one month from the downloaded files into the site record. A run calls it
// twice: for the period being closed, before its reports, and for the following month at the very
// end.
void TMonthEnd::ApplyDownloadedRates(int year, int month)
{
    TMonthEndRun& run = *run_;
    bool changed = false;
    guarded([&] {
        changed = monthend::UpdateRatesFromDownload(run.Module().System, run.DataFolder, year, month);
        // The call stands to the left of the "or" deliberately in effect: the other way round, a
        // change in the rates would skip the underwriter update altogether. If this call throws,
        // changed keeps the result of the first, and the reload below still happens.
        changed = monthend::UpdateUnderwriterFromDownload(run.Module().System, run.DataFolder, year, month) || changed;
        return true;
    });
    // The premiums and reports that follow read the rates from the shared state: it is
    // reloaded from the site record as soon as the downloaded rates are in it.
    if (TMain* main = TMain::Instance(); main && changed)
        main->ReadSysData(false);
}

// Does the whole run. The caller has to look at both results: an empty message means that the
// period was not closed, while a filled one means that it was, and the return value then tells
// whether the data was also sent.
bool TMonthEnd::RunTheMonthEnd(QString& message)
{
    TMonthEndRun& run = *run_;
    TMain* main = TMain::Instance();
    run.UnitSequence = ReportOptions[0]->isChecked();
    run.IncludeCurrent = ReportOptions[1]->isChecked();
    run.IncludeSold = ReportOptions[2]->isChecked();
    for (int i = 0; i < 6; ++i)
        run.Optionals[i] = Optionals[i]->isChecked();
    if (!guarded([&] { return run.SetVars(); }))
        return false;
    report::ReportPrinter printer;
    const PrinterSetup& setup = PrinterSetupHook();
    // An installed hook replaces the printer dialog. Refusing either one returns before
    // reportsStarted_ is set, so the window stays open for another try.
    if (!(setup ? setup(printer, this) : printer.setup(this)))
        return false;

    // The download and its rates come before the first report, since the premiums printed are
    // worked out from them.
    const int download = DownloadRates();
    ApplyDownloadedRates(run.Period.year, run.Period.month);
    PanelProgress->show();
    EOMPanel->hide();
    MainPanel->hide();
    // From here on a failure can no longer return to the entry screen, whose panels are hidden;
    // btnGoClick reads this mark to close the window instead.
    reportsStarted_ = true;
    // Lets the changed panels paint before the long work starts, while clicks and keys are held
    // back.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // figures_ came from the run without the banked amounts, so these are added from the edit
    // boxes. The reports and ClosePeriod then work from the same set of figures.
    run.Figures = figures_;
    run.Figures.BANKCASH = SafeStrToCurr(BankCash->text());
    run.Figures.BANKCC = SafeStrToCurr(BankCC->text());
    run.Prepared = Prepared->text();
    run.Checked = Checked->text();
    run.Reason = F_Reason->toPlainText();
    QStringList archive;
    QString error;
    // Reports of a whole month take a while to prepare and print: the window keeps painting
    // meanwhile (what the clerk clicks waits until the run is over).
    const report::WindowTurns turns;
    const bool produced = guarded([&] {
        return run.ProduceReports(&printer, [this](const QString& text) {
            ProcessReport->setText(text);
            report::workTurnNow();
        }, archive, &error);
    });
    if (!produced) {
        if (!error.isEmpty())
            AskOk(error);
        return false;
    }
    // The period closes in one transaction; until then nothing of it is stored.
    Currency next;
    if (!guarded([&] {
            // The returned amount is put into the shared state below as the new cash-out figure.
            next = run.ClosePeriod(run.Figures, run.Prepared, run.Checked, run.Reason);
            return true;
        }))
        return false;
    if (main) {
        main->ReadSysData(true);
        MainState().SetLocation(TMainState::LocCashOut, FormatNumber6(next));
    }
    // Set before the archive is made or sent. If either fails, the flag stays, and the next
    // opening offers the resend instead of another month end.
    MainState().SetFlags(TMainState::FlagMonthEndData, true);
    MainState().SetFlags(TMainState::FlagMonthEndForced, false);
    // The period is closed by now, so others need not wait for the zip and the transfer.
    ReleaseControlFile();

    archive << run.ExchangeFiles();
    ZipPanel->show();
    BUMemo->clear();
    ZipProgress->setValue(0);
    // While this is set, closeEvent refuses to close the window.
    zipping_ = true;
    QString problem;
    bool success = run.WriteArchive(archive, &problem, [this](const QString& line, int percent) {
        // A progress call can carry a line, a percentage or both: an empty line adds nothing to
        // the memo, and a negative percentage leaves the bar where it is.
        if (!line.isEmpty())
            BUMemo->appendPlainText(line);
        if (percent >= 0)
            ZipProgress->setValue(percent);
    });
    zipping_ = false;
    if (!success)
        BUMemo->appendPlainText(problem);
    // No attempt is made to send after a download that returned 0; the archive stays on disk for
    // the resend.
    if (download == 0)
        success = false;
    if (success)
        success = SendMonthEndData();
    // The first point at which message is filled. The period is closed whatever became of the
    // transfer, so both texts end with the same line.
    message = (success ? QStringLiteral("The report data transfer is complete")
                       : QStringLiteral("The report data transfer was not successful")) +
              QStringLiteral("\nMonth end complete");
    for (const char* number : {"002", "003"})
        QFile::remove(run.SavedReportPath(QString::fromLatin1(number), QStringLiteral(".QRP")));
    if (success)
        ClearSubmissionFlags();
    // The rates of the new period.
    int year = run.Period.year;
    int month = run.Period.month;
    // Moves the two local copies on to the following month and leaves run.Period as it is.
    NextCalendarMonth(year, month);
    ApplyDownloadedRates(year, month);
    if (main) {
        main->ReadSysData(true);
        main->SortMenuItems();
    }
    return success;
}

// Starts the run and sorts its outcome into three cases. If nothing had begun, the window stays
// open and gives up the control file; if a report or the closing failed, it closes with the period
// still open; if the period was closed, it tells how the transfer went and closes.
void TMonthEnd::btnGoClick()
{
    bool allTicked = true;
    for (QCheckBox* box : Optionals)
        allTicked = allTicked && box->isChecked();
    TMain* main = TMain::Instance();
    bool result = false;
    // Every press takes the data for itself again first: a press after a refusal or a
    // cancelled printer set-up must not run on shared data.
    if ((holdsControl_ || HoldControlFile()) &&
        (allTicked ||
         AskYesNo(QStringLiteral("You have not selected all of the optional reports. Are you sure you want to proceed"), false))) {
        QString message;
        const bool ran = RunTheMonthEnd(message);
        if (message.isEmpty() && reportsStarted_) {
            // A report failed once the run had begun: the period stays open and the failure
            // has been told. The window holds only its progress panel and the run's report
            // state by now, so it closes; the month end is opened afresh to run again.
            if (main)
                main->SetMonthEndStatus(false);
            ReleaseControlFile();
            CloseChildScreen(this);
            return;
        }
        // A message exists only once the period is closed. The status passed to the main window is
        // then that of the transfer, so it can be false although the month end itself is complete.
        if (!message.isEmpty()) {
            result = ran;
            if (main)
                main->SetMonthEndStatus(result);
            AskOk(message);
            ReleaseControlFile();
            CloseChildScreen(this);
            return;
        }
    }
    // Reached when the control file was refused, the question was answered with no, or the run
    // stopped before its reports. Giving the file up here is why each press has to take it again.
    if (main)
        main->SetMonthEndStatus(result);
    ReleaseControlFile();
}

// Sends the archive of the period now in the run, since ArchivePath follows run.Period. A caller
// that means the previous month has to set that period first, as btnResendEMailClick does.
bool TMonthEnd::SendMonthEndData()
{
    TFileTransfer* transfer = Transfer();
    if (!transfer)
        return false;
    const QString archive = run_->ArchivePath();
    return transfer->SendDataToWeb(QFileInfo(archive).fileName(), QFileInfo(archive).absolutePath(), run_->SiteNumber,
                               QStringLiteral("/data/monthend/"), 0, 0, true);
}

// Clears the marks in the tables and those in the shared state together; FormCreate chooses its
// mode from the shared state, so clearing the tables alone would leave this session in resend
// mode.
void TMonthEnd::ClearSubmissionFlags()
{
    guarded([&] {
        monthend::ClearSubmissionFlags(run_->Module().System, *mail_);
        return true;
    });
    MainState().SetFlags(TMainState::FlagMonthEndForced, false);
    MainState().SetFlags(TMainState::FlagMonthEndData, false);
}

// Builds the previous month's archive from the files its run saved, if the archive is not there.
// The paths all follow run.Period, so the period is switched for the length of this method and
// restored on the last line; an early return added in between would leave the run on the wrong
// month.
void TMonthEnd::MakeMissingArchive()
{
    TMonthEndRun& run = *run_;
    const TMonthEndPeriod current = run.Period;
    run.Period = PreviousMonthEndPeriod(current.accYear, current.accPeriod, current.yearEnd);
    if (!QFileInfo::exists(run.ArchivePath())) {
        const QStringList files = run.SavedRunFiles();
        // With no saved files there is nothing to pack, and no empty archive is written.
        if (!files.isEmpty()) {
            zipping_ = true;
            QString problem;
            const bool written = run.WriteArchive(files, &problem, [this](const QString& line, int percent) {
                if (!line.isEmpty())
                    BUMemo->appendPlainText(line);
                if (percent >= 0)
                    ZipProgress->setValue(percent);
            });
            zipping_ = false;
            // The saved reports go only once they are in the archive; after a failure they stay,
            // so that the Resend button can try again.
            if (written) {
                for (const char* number : {"002", "003"})
                    QFile::remove(run.SavedReportPath(QString::fromLatin1(number), QStringLiteral(".QRP")));
            } else {
                BUMemo->appendPlainText(problem);
            }
        }
    }
    run.Period = current;
}

// Tries once more to make the archive, in case the attempt at opening failed, then sends it. The
// submission flags are cleared only after a successful transfer; otherwise the next opening offers
// the resend again.
void TMonthEnd::btnResendEMailClick()
{
    TMonthEndRun& run = *run_;
    MakeMissingArchive();
    // MakeMissingArchive has put the current period back, so it is moved here again for the
    // sending. It is not restored afterwards because the window closes at the end.
    run.Period = PreviousMonthEndPeriod(run.Period.accYear, run.Period.accPeriod, run.Period.yearEnd);
    BUMemo->clear();
    const bool success = SendMonthEndData();
    if (success)
        ClearSubmissionFlags();
    if (TMain* main = TMain::Instance()) {
        main->ReadSysData(true);
        main->SortMenuItems();
    }
    AskOk(success ? QStringLiteral("The report data transfer is complete")
                  : QStringLiteral("The report data transfer was not successful"));
    CloseChildScreen(this);
}

void TMonthEnd::btnCloseClick() { CloseChildScreen(this); }

// Refuses to close while an archive is being written, since the writing still reports to this
// window's memo and progress bar. Otherwise the closing work is done here, and closed_ keeps the
// destructor from repeating it.
void TMonthEnd::closeEvent(QCloseEvent* event)
{
    if (zipping_) {
        AskOk(QStringLiteral("Please wait for the current ZIP operation to complete"));
        event->ignore();
        return;
    }
    if (!closed_)
        FormClose();
    QWidget::closeEvent(event);
}

// Gives back all that FormCreate took, and copes with an opening that stopped halfway: mail_ may
// still be null, and the control file may not be held. The tables are closed before the control
// file is released, so others do not get in while they are open.
void TMonthEnd::FormClose()
{
    closed_ = true;
    // On a database server the open locks of the run's tables are given back in one request.
    const db::TablesClosing closing(MainState().GetLocation(TMainState::LocDataFolder));
    if (mail_)
        mail_->close();
    run_->Close();
    if (TMain* main = TMain::Instance())
        main->SetMenuItems(true, QString());
    ReleaseControlFile();
}
