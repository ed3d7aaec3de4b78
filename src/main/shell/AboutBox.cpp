/*
 * Serves as either the logon prompt or the program information pages, a role fixed when the box is
 * built. Closing does the real work: closeEvent lets FormCloseQuery insist on a name, then
 * FormClose runs the start-of-day checks at the first logon, records the user and gives the menus
 * back. ok_ and cancelled_ carry the outcome of the keys and checks through that close, and ok_
 * decides whether the main window goes on or is closed. The connection buttons work apart from
 * this and pass their checks what they need.
 */
#include "main/shell/AboutBox.h"

#include "db/Clock.h"
#include "db/Table.h"
#include "db/PgConnection.h"
#include "db/TablesClosing.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "main/startofday/CheckSettings.h"
#include "main/startofday/ConnectionChecks.h"
#include "main/startofday/OverdueReport.h"
#include "main/startofday/StartOfDayChecks.h"
#include "main/startofday/SystemInformation.h"
#include "platform/PageControl.h"
#include "report/PreviewDialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The release date of this build of the program.
const char* const kReleaseDate = __DATE__;

// Made without a parent: buildInformationTabs gives the list its owner in either mode, through
// addTab or setParent.
QTreeWidget* infoList(const QString& name)
{
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return list;
}

void fillList(QTreeWidget* list, const TInfoLines& lines)
{
    // Clearing deletes the items of the last filling, which the list owns, so it can be refilled
    // on every tab change.
    list->clear();
    for (const auto& line : lines)
        list->addTopLevelItem(new QTreeWidgetItem({line.first, line.second}));
}

// Opens a table of the data folder afresh (closed first when open).
bool reopen(db::Table& table, const QString& name, const QString& caption)
{
    table.close();
    table.setTableName(name);
    return OpenTable(table, QString(), DataFolder, caption);
}
} // namespace

TAboutBox::TAboutBox(TMain& main)
    : main_(main)
{
    setObjectName("TAboutBox");
    TMainState& state = MainState();
    // Both flags are copied once, so the box keeps its role while open even though FormClose
    // writes FlagStartUp itself.
    logonMode_ = state.GetFlags(TMainState::FlagLogonMode);
    firstLogon_ = state.GetFlags(TMainState::FlagStartUp);

    Options = new platform::PageControl(this);
    Options->setObjectName("Options");
    Options->addTab(buildAboutPage(), logonMode_ ? "Logon" : "About");
    buildInformationTabs();
    // Connected after the pages are built: OptionTabChange fills the lists and memory rows, so a
    // change signalled while tabs are still being added would find them missing.
    connect(Options, &platform::PageControl::currentChanged, this, [this] { OptionTabChange(); });

    btnClose = new QPushButton("Return to main menu", this);
    connect(btnClose, &QPushButton::clicked, this, &TAboutBox::CloseBox);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Options);
    layout->addLayout(bar);
    // At logon the box is left with Return, Enter or Escape in the name field instead.
    btnClose->setVisible(!logonMode_);

    setWindowTitle(logonMode_ ? "System logon" : "About... program information");
    // Undone by the SetMenuItems(true, ...) in FormClose, so the box has to close by way of
    // closeEvent for the menus to come back.
    main_.SetMenuItems(false, windowTitle());
}

QWidget* TAboutBox::buildAboutPage()
{
    auto* page = new QWidget;
    ProductName = new QLabel(main_.StatusText(0), page);
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(main_.VersionText(), page);
    SiteNumber = new QLabel(main_.SiteNumber(), page);
    auto* form = new QFormLayout;
    form->addRow("Version", Version);
    form->addRow("Last updated on", new QLabel(QString::fromLatin1(kReleaseDate), page));
    form->addRow("Site number", SiteNumber);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(ProductName);
    pageLayout->addLayout(form);
    pageLayout->addWidget(new QLabel("GDS Enabled", page));

    auto* namePanel = new QWidget(page);
    auto* nameLayout = new QHBoxLayout(namePanel);
    LogonName = new QLineEdit(namePanel);
    LogonName->setObjectName("LogonName");
    LogonName->setMaxLength(10);
    nameLayout->addWidget(new QLabel("Please enter your name", namePanel));
    nameLayout->addWidget(LogonName);
    pageLayout->addWidget(namePanel);
    pageLayout->addStretch();
    // The name field is built in both modes and merely hidden here, because FormCloseQuery uses
    // LogonName whichever mode is on.
    namePanel->setVisible(logonMode_);
    // setText puts the cursor at the end, so its place is restored; otherwise a letter typed in
    // the middle of a name would send the next one to the end. textEdited is not emitted by
    // setText, so this does not call itself.
    connect(LogonName, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int pos = LogonName->cursorPosition();
        LogonName->setText(text.toUpper());
        LogonName->setCursorPosition(pos);
    });
    LogonName->installEventFilter(this);
    return page;
}

void TAboutBox::buildInformationTabs()
{
    SystemInfo = infoList("SystemInfo");
    AdditionalInfo = infoList("AdditionalInfo");

    auto* memory = new QWidget;
    auto* memoryLayout = new QFormLayout(memory);
    // The captions are not kept in a list as the bars and texts are: OptionTabChange finds them by
    // the object names MemoryCaption0 to MemoryCaption2, so the names must match there.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(memory);
        auto* bar = new QProgressBar(memory);
        bar->setRange(0, 100);
        auto* text = new QLabel(memory);
        auto* row = new QVBoxLayout;
        row->addWidget(bar);
        row->addWidget(text);
        memoryLayout->addRow(caption, row);
        MemoryBars << bar;
        MemoryTexts << text;
        caption->setObjectName(QString("MemoryCaption%1").arg(i));
        text->setObjectName(QString("MemoryText%1").arg(i));
    }

    auto* remote = new QWidget;
    auto* remoteLayout = new QVBoxLayout(remote);
    btnCheckVemko = new QPushButton("Check remote server connection", remote);
    btnCheckInternet = new QPushButton("Check Internet connection", remote);
    btnCheckFTP = new QPushButton("Check FTP connection", remote);
    for (QPushButton* b : {btnCheckVemko, btnCheckInternet, btnCheckFTP})
        remoteLayout->addWidget(b, 0, Qt::AlignLeft);
    remoteLayout->addStretch();
    connect(btnCheckVemko, &QPushButton::clicked, this, &TAboutBox::btnCheckVemkoClick);
    connect(btnCheckInternet, &QPushButton::clicked, this, &TAboutBox::btnCheckInternetClick);
    connect(btnCheckFTP, &QPushButton::clicked, this, &TAboutBox::btnCheckFTPClick);

    // Shown only in about mode.
    if (logonMode_) {
        // Without tabs the pages still become children of the box, which frees them with it and
        // lets OptionTabChange find the captions; hidden, they do not lie over the logon page.
        for (QWidget* w : {static_cast<QWidget*>(SystemInfo), static_cast<QWidget*>(AdditionalInfo), memory, remote})
            w->setParent(this), w->hide();
        return;
    }
    Options->addTab(SystemInfo, "System");
    Options->addTab(AdditionalInfo, "Additional");
    Options->addTab(memory, "Memory");
    Options->addTab(remote, "Remote server");
}

// Refills all the information pages whichever tab was chosen, so their figures date from the last
// tab change.
void TAboutBox::OptionTabChange()
{
    const QString dataFolder = MainState().GetLocation(TMainState::LocDataFolder);
    fillList(SystemInfo, SystemInformationLines(dataFolder));
    fillList(AdditionalInfo, AdditionalInformationLines(dataFolder));
    const QList<TMemoryLine> memory = MemoryLines();
    // Stops at the shorter of the two lists: with two memory lines the third row stays as it was,
    // and a fourth line would not be shown.
    for (int i = 0; i < memory.size() && i < MemoryBars.size(); ++i) {
        findChild<QLabel*>(QString("MemoryCaption%1").arg(i))->setText(memory[i].caption);
        // The bar shows the share that is free, so at 80 it is nearly full and there is plenty
        // left.
        MemoryBars[i]->setValue(memory[i].percentFree());
        MemoryTexts[i]->setText(memory[i].text());
    }
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (logonMode_)
        LogonName->setFocus();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LogonName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            LogonNameKeyPress(key);
            // The key ends here and does not reach the name field; other keys go on to it as
            // usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutBox::LogonNameKeyPress(int key)
{
    // Escape lets FormCloseQuery accept an empty name. At the first logon it also clears ok_, so
    // the checks are skipped and the main window closes; at a later logon the present user simply
    // stays. Both are set before CloseBox because the close reads them.
    if (key == Qt::Key_Escape) {
        cancelled_ = true;
        if (firstLogon_)
            ok_ = false;
    } else if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return;
    }
    CloseBox();
}

void TAboutBox::CloseBox() { CloseChildScreen(this); }

bool TAboutBox::FormCloseQuery()
{
    // A name of blanks counts as none. After Escape or a fatal error the box may close without
    // one, as the user could not get out otherwise.
    if (logonMode_ && LogonName->text().trimmed().isEmpty() && !cancelled_ && !MainState().GetFatalError()) {
        AskOk("Please enter your user name");
        return false;
    }
    // The name is read again during and after the start-of-day checks, so it must not change from
    // here on.
    LogonName->setEnabled(false);
    return true;
}

// ---- start-of-day checks ------------------------------------------------------------------

bool TAboutBox::RunStartOfDayChecks()
{
    TStartOfDayHooks hooks;
    // The hooks hold a pointer to this box and must not be called once it is gone.
    hooks.showOverdue = [this] { ShowOverdue(); };
    hooks.remoteCheck = [this](db::Table& system, const QString& status, const QString& host, const QString& siteId) {
        return CheckRemoteServer(system, status, false, host, siteId, options_);
    };
    hooks.checkLocalServer = [this](db::Table& system) { main_.CheckLocalServer(system); };
    // The leading :: picks the free function; a plain name would find this method, which takes no
    // arguments.
    return ::RunStartOfDayChecks(main_.VersionText(), main_.GetAppName(), hooks);
}

void TAboutBox::ShowOverdue()
{
    // With no preview set the list is passed over and the checks carry on.
    const OverdueListPreview& preview = GetOverdueListPreview();
    if (!preview)
        return;
    // At the first logon the user is the one logging on now.
    const QString user = logonMode_ ? LogonName->text().trimmed().toUpper() : MainState().GetUser();
    // Null when the box does not sit in an MDI sub-window; then it is neither minimized nor
    // maximized again.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub)
        sub->showMinimized();
    // Keeps keys and clicks in the box from acting for as long as the preview call lasts.
    setEnabled(false);
    preview(&main_, user);
    setEnabled(true);
    if (sub)
        sub->showMaximized();
}

void TAboutBox::FormClose()
{
    TMainState& state = MainState();
    {
        // The start-of-day checks open and close tables one after the other: on a database
        // server their open locks are given back together when they are over.
        const db::TablesClosing closing(state.GetLocation(TMainState::LocDataFolder));
        // Runs before SetUser below, which is why ShowOverdue takes the name from the field. The
        // result replaces ok_, so a failed check ends the same way as Escape at the first logon.
        if (firstLogon_ && ok_)
            ok_ = RunStartOfDayChecks();
    }
    if (logonMode_) {
        if (!cancelled_) {
            state.SetUser(LogonName->text().trimmed().toUpper());
            main_.SetStatusText(2, state.GetUser());
        }
        // Start-up stays marked as pending when the logon failed or was given up.
        state.SetFlags(TMainState::FlagStartUp, !ok_);
    }
    main_.SetMenuOptions();
    main_.SetMenuItems(true, QString());
    // The closing lambda holds the main window and not this box, which may be gone by the time it
    // runs.
    if (ok_)
        main_.CheckForMonthEnd(true);
    else
        db::PgConnection::whenNotWaiting(&main_, [m = &main_] { m->close(); });
}

void TAboutBox::closeEvent(QCloseEvent* event)
{
    // closed_ is set before FormClose, so a second close event arriving while the checks run is
    // accepted at once and does not start them again. A refused close leaves it unset, and the
    // next try asks again.
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    FormClose();
    event->accept();
}

// ---- connection checks --------------------------------------------------------------------

void TAboutBox::btnCheckVemkoClick()
{
    db::Table system, seqno;
    // The second table is not tried when the first fails, so the user gets one message, after
    // which the box closes.
    if (!reopen(system, "SYSTEM", "System") || !reopen(seqno, "SEQNO", "Sequences")) {
        CloseBox();
        return;
    }
    TTestQuoteSetup setup;
    setup.host = main_.GetLocation(24);
    setup.siteId = main_.GetLocation(23);
    setup.versionText = main_.VersionText();
    setup.siteNumber = main_.SiteNumber();
    setup.postcode = CheckSettings().testPostcode;
    setup.options = options_;
    const bool ok = CheckRemoteServerConnection(system, seqno, setup);
    // The tables are closed before CloseBox, so they are not held open while FormClose goes on.
    system.close();
    seqno.close();
    if (!ok)
        CloseBox();
}

void TAboutBox::btnCheckInternetClick()
{
    db::Table system;
    if (!reopen(system, "SYSTEM", "System")) {
        CloseBox();
        return;
    }
    const TCheckSettings settings = CheckSettings();
    // No result is read here, so the box stays open whatever the check finds; just a SYSTEM table
    // that cannot be opened closes it.
    CheckInternetConnection(system, settings.primaryServer, settings.testSiteId, options_);
    system.close();
}

void TAboutBox::btnCheckFTPClick()
{
    TMain& main = main_;
    // Opens no table itself: the check gets a callback that sends its file through the main
    // window's SendDataToWeb.
    CheckFtpConnection(main.SiteNumber(), [&main](const QString& fileName, const QString& localFolder,
                                                  const QString& prefix, const QString& remoteFolder) {
        return main.SendDataToWeb(fileName, localFolder, prefix, remoteFolder, 100, 100, true);
    });
}
