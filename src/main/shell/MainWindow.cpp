/*
 * Builds the main window around a TMainCore: the menu tree, the MDI area with its centred logo,
 * the status bar, the hot keys and the dialogs kept for the run. The constructor only wires things
 * up; the first show leads to FormActivate, which runs the core's start-up, then the logon box, or
 * ends the program when start-up fails. A menu command goes by its name through RunMenuCommand,
 * which rereads the site record before CreateChildScreen places the screen in the MDI area. Server
 * trouble is reported on status panel 4, and a lost hold on the data ends the program. closeEvent
 * is the common way out: it asks, closes the screens and lets the core release its tables.
 */
#include "main/shell/MainWindow.h"

#include "main/dialogs/AskBoxDlg.h"
#include "main/dialogs/ExportDialog.h"
#include "main/dialogs/PayBoxDlg.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/TablesClosing.h"
#include "main/backup/DailyBackup.h"
#include "main/genfunc/DateFunctions.h"
#include "main/transfer/TransferPanelWidget.h"
#include "main/startofday/ServerDateRules.h"
#include "main/transfer/OutsideLinks.h"
#include "main/transfer/SageLinkFile.h"
#include "main/dialogs/VatCalcDialog.h"
#include "main/genfunc/CsvFiles.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MenuCommands.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/PasswordEntry.h"
#include "platform/StatusSink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

// Calls an invokable method of a run dialog when the dialog offers it (the placeholders of
// dialogs not built yet do not).
template <typename... Args>
void callIfOffered(QObject* object, const char* signature, const char* name, Args... args)
{
    // The lookup needs the normalized spelling of the signature, while the call needs the bare
    // method name, so the two strings must describe the same method. The direct connection runs
    // the method before this returns.
    if (object && object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection, args...);
}

// Returned by reference so that the constructor and destructor can set the one pointer; it is null
// before the window is made and after it is gone.
TMain*& instance()
{
    static TMain* main = nullptr;
    return main;
}

// A built-in logo: the firm's name on a framed panel.
QPixmap makeLogo(const QString& name, const QColor& colour)
{
    // The 3-pixel pen reaches 1.5 pixels beyond the rectangle, so the frame runs from 0.5 to 359.5
    // across and 0.5 to 119.5 down and just fits the 360 by 120 pixmap.
    QPixmap pixmap(360, 120);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(150), 3));
    p.drawRoundedRect(QRectF(2, 2, 356, 116), 16, 16);
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, name);
    return pixmap;
}

// The file of a folder whose name matches without regard to case.
QString findFile(const QString& folder, const QString& name)
{
    // The names are compared one by one because a file system may be case-sensitive. A missing
    // folder lists nothing and gives the empty result, which callers take as "no such file".
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    return QString();
}

// The dialogs the program block makes after the main window, in this order.
const char* const kRunDialogs[] = {"TVatCalcDialog", "TExportDialog", "TAgQuery", "TAccMce",
                                   "TAskBoxDlg",     "TInsCheck",     "TPayBoxDlg", "TGCMce"};

} // namespace

// The tables are not open yet when this runs, so nothing here may depend on the site record; that
// work waits for FormActivate.
TMain::TMain(const QString& commandLineFolder, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent)
    , commandLineFolder_(commandLineFolder)
    , programFolder_(programFolder)
{
    instance() = this;
    setObjectName("TMain");
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MdiArea");
    setCentralWidget(mdi_);
    logo_ = new QLabel(mdi_->viewport());
    logo_->setObjectName("Logo");
    logo_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the filter lets eventFilter see the mouse release on the
    // logo.
    logo_->installEventFilter(this);
    logo_->hide();
    transferPanel_ = new TTransferPanelWidget(this);
    transfer_.SetPanel(transferPanel_);
    Debugging = new QCheckBox(QStringLiteral("Debugging"), this);
    Debugging->setObjectName("Debugging");
    Debugging->hide();
    buildMenu();
    buildStatusBar();
    // Set after buildStatusBar, because SetStatusText writes straight to the panel labels. The
    // callback holds this window, so the destructor takes it away again.
    platform::setStatusSink([this](const QString& text) { SetStatusText(4, text); });
    // While the server is connected to (at start-up, or again after a break) the window stays
    // painted and says so.
    db::PgConnection::setWaitNotice([this](const QString& text) {
        // A waiting text wins. When the wait ends with an empty text, the panel goes back to the
        // out-of-reach message if that state still holds, and is blanked otherwise.
        SetStatusText(4, !text.isEmpty() ? text
                         : serverUnreachable_ ? QStringLiteral("The database server cannot be reached")
                                              : QString());
    });

    // Application-wide shortcuts, so the keys also work while the focus is in a child screen.
    f9_ = new QShortcut(QKeySequence(Qt::Key_F9), this, this, &TMain::VATCalculatorKeyDown, Qt::ApplicationShortcut);
    f7_ = new QShortcut(QKeySequence(Qt::Key_F7), this, this, &TMain::InsurePreCheckKeyDown, Qt::ApplicationShortcut);
    f1_ = new QShortcut(QKeySequence(Qt::Key_F1), this, this, &TMain::HelpKeyKeyDown, Qt::ApplicationShortcut);

    // These hooks must be in place before core_.StartUp runs, since the backup and the transfer
    // login are called for from within the core.
    passwordPrompt_ = [this](const QString& title) { return askPassword(title); };
    core_.DailyBackup = [this] { TryDailyBackup(); };
    core_.WebDetails = [this](db::Table& r15) { SetWebDetails(r15); };

    // Creation: the version text, the MID-submitted flag on, the start-up still to run.
    SetStatusText(1, VersionText());
    // On by default: FormActivate opens TVclValue only if the flag has been switched off by the
    // time start-up is over.
    MainState().SetMID(true);
    firstActivation_ = true;
    resize(1024, 720);
}

bool TMain::DebuggingOn()
{
    // May be asked at any time: with no main window the answer is simply false.
    const TMain* main = Instance();
    return main && main->Debugging && main->Debugging->isChecked();
}

TMain::~TMain()
{
    // The callbacks capture this window and would otherwise outlive it, so they are withdrawn
    // before the members go.
    db::PgConnection::setWaitNotice({});
    platform::setStatusSink(nullptr);
    // Without the main window there is no export dialog to ask with: exports are cancelled.
    SetExportFileChooser([](const QString&, const QString&) { return QString(); });
    // After an ordinary exit closeEvent has already closed the core, so this is a second call; it
    // matters when the window is destroyed without having been closed.
    core_.Close();
    // Cleared only if the pointer is still this window's, so that a window made later keeps its
    // own entry.
    if (instance() == this)
        instance() = nullptr;
}

TMain* TMain::Instance() { return instance(); }

void TMain::CreateRunDialogs()
{
    // Each dialog is made once, hidden, and filed under its class name for RunDialog. The VAT and
    // export dialogs are also kept as typed pointers because this class calls them directly.
    for (const char* name : kRunDialogs) {
        const QString className = QString::fromLatin1(name);
        QDialog* dialog = nullptr;
        if (className == "TVatCalcDialog") {
            dialog = vatCalc_ = new TVatCalcDialog(this);
        } else if (className == "TExportDialog") {
            dialog = export_ = new TExportDialog(this);
            SetExportFileChooser([this](const QString& folder, const QString& proposed) {
                return export_ ? export_->ChooseFile(folder, proposed) : QString();
            });
        } else if (className == "TPayBoxDlg") {
            dialog = new TPayBoxDlg(this);
        } else if (className == "TAskBoxDlg") {
            auto* ask = new TAskBoxDlg(this);
            SetAskBoxDialog(ask);
            dialog = ask;
        } else {
            // The result is used at once, so MakeDialog must know every name in kRunDialogs that
            // has no branch of its own above.
            dialog = MakeDialog(className, *this);
        }
        dialog->hide();
        dialogs_.insert(className, dialog);
    }
}

// Gives null for a name that was not made, so callers test the result before using it.
QDialog* TMain::RunDialog(const QString& className) const { return dialogs_.value(className); }

// ---- menu ---------------------------------------------------------------------------------

void TMain::buildMenu()
{
    for (const TMenuEntry& entry : MainMenuEntries())
        addEntry(menuBar(), entry);
    // Actions are found by their entry name and used without a test, here and in the methods
    // below. Renaming or removing such an entry in the menu table means changing these names as
    // well.
    actions_.value("Logon1Click")->setVisible(false);
}

void TMain::addEntry(QWidget* bar, const TMenuEntry& entry)
{
    QAction* action = nullptr;
    // An entry with children becomes a submenu and is filled by recursion. Its menuAction is filed
    // like a plain command's action, so a whole submenu can be hidden or disabled by name.
    if (!entry.children.isEmpty()) {
        auto* menu = new QMenu(entry.caption, bar);
        menu->setObjectName(entry.name);
        addEntries(menu, entry.children);
        action = menu->menuAction();
        bar->addAction(action);
    } else {
        action = new QAction(entry.caption, bar);
        // The name is copied into the connection, because the entry is only a reference during the
        // build.
        const QString name = entry.name;
        connect(action, &QAction::triggered, this, [this, name] { RunMenuCommand(name); });
        bar->addAction(action);
    }
    action->setObjectName(entry.name);
    actions_.insert(entry.name, action);
}

void TMain::addEntries(QMenu* menu, const QList<TMenuEntry>& entries)
{
    for (const TMenuEntry& e : entries)
        addEntry(menu, e);
}

QString TMain::askPassword(const QString& title)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText("Enter Password");
    dialog.setTextEchoMode(QLineEdit::Password);
    if (QLineEdit* entry = dialog.findChild<QLineEdit*>())
        platform::MakePasswordEntry(entry);
    // Cancelling gives an empty string, so a caller that tests for emptiness cannot tell it from a
    // blank password.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void TMain::RunMenuCommand(const QString& name)
{
    // These three commands are handled before the table lookup: they open no registered screen and
    // need neither a password nor a fresh site record.
    if (name == "Logon1Click") {
        Logon1Click();
        return;
    }
    if (name == "About1Click") {
        About1Click();
        return;
    }
    if (name == "Exit1Click") {
        close();
        return;
    }
    const TMenuEntry* entry = FindMenuEntry(name);
    // An unknown name, or an entry without a screen class, does nothing.
    if (!entry || entry->screenClass.isEmpty())
        return;
    // The site record read again and the screen opened: on a database server the open locks
    // given back meanwhile go together once the screen stands, and a table the screen opens
    // again that was closed meanwhile is still held.
    const db::TablesClosing closing(GetLocation(TMainState::LocDataFolder));
    // The reload passed in is this window's ReadSysData and not the core's, so the month-end menu
    // and the caption are refreshed with the settings. The screen is made only when the
    // preparation agrees.
    if (PrepareMenuCommand(MainState(), *entry, passwordPrompt_, [this](bool withCashOut) { return ReadSysData(withCashOut); }))
        CreateChildScreen(entry->screenClass);
}

void TMain::SetMenuItems(bool visible, const QString& caption)
{
    // The caption is only tested for being empty, its text is not shown. An empty one also makes
    // the program folder current; the folder from the command line of this window serves while the
    // core has none yet.
    if (caption.isEmpty())
        QDir::setCurrent(core_.ProgramFolder().isEmpty() ? programFolder_ : core_.ProgramFolder());
    for (const char* name : {"Marquenta2Click", "GenMaint", "Reports", "SysProc", "Marquenta5Click"})
        actions_.value(name)->setVisible(visible);
    // This entry needs both: the menu shown and a MID submission due by the core's rules. It
    // therefore follows the rules as they stood at this call, and a later change needs another
    // call.
    actions_.value("Marquenta6Click")->setVisible(visible && core_.MidDue());
    actions_.value("Exit1Click")->setVisible(visible);
    actions_.value("About1Click")->setVisible(visible);
    if (visible)
        ShowMainCaption();
}

void TMain::SortMenuItems()
{
    // These three reports appear only while the scheme flag is off, so this must run again after
    // the flag changes.
    const bool shown = !GetFlags(TMainState::FlagScheme);
    for (const char* name : {"PRpt07Click", "PRpt08Click", "PRpt15Click"})
        actions_.value(name)->setVisible(shown);
}

void TMain::SetMenuOptions()
{
    // PRpt17Click and PRpt18Click exclude each other: exactly one of them is visible, chosen by
    // the per-car flag.
    const bool perCar = GetFlags(TMainState::FlagPerCar);
    actions_.value("PRpt17Click")->setVisible(!perCar);
    actions_.value("PRpt18Click")->setVisible(perCar);
}

void TMain::SetF7Status(bool on) { f7_->setEnabled(on); }

// ---- settings -----------------------------------------------------------------------------

bool TMain::ReadSysData(bool withCashOut)
{
    // On failure the menu state and the caption stay as they were after the last good reload.
    if (!core_.ReadSysData(withCashOut))
        return false;
    actions_.value("SysProc")->setEnabled(core_.MonthEndMenuEnabled());
    ShowMainCaption();
    return true;
}

void TMain::CheckLocalServer(db::Table& system) { core_.CheckLocalServer(system); }

void TMain::ShowMainCaption() { setWindowTitle(core_.MainCaption()); }

// ---- start-up -----------------------------------------------------------------------------

void TMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once before FormActivate clears firstActivation_, so the
    // second flag keeps start-up from being handed over twice.
    if (firstActivation_ && !startUpQueued_) {
        startUpQueued_ = true;
        db::PgConnection::whenNotWaiting(this, [this] { FormActivate(); });
    }
}

bool TMain::event(QEvent* event)
{
    // Coming back to the window clears the fatal-error flag. Code that wants to end the program
    // must therefore set the flag after its message box, directly before close().
    if (event->type() == QEvent::WindowActivate && !firstActivation_) {
        SetFatalError(false);
        PositionLogo();
    }
    return QMainWindow::event(event);
}

void TMain::watchServerConnection()
{
    // Only a remote data folder is watched, and the timer is made once however often this is
    // called.
    if (!core_.RemoteAccess() || serverWatch_)
        return;
    serverWatch_ = new QTimer(this);
    serverWatch_->setInterval(2000);
    connect(serverWatch_, &QTimer::timeout, this, &TMain::checkServerConnection);
    serverWatch_->start();
}

void TMain::checkServerConnection()
{
    // The message box below runs its own event loop, so a check can arrive while the program is
    // already ending; these flags stop it.
    if (serverWarned_ || closing_)
        return;
    bool mustStop = false;
    const QString message = db::Database::checkServerConnections(&mustStop);
    if (!mustStop) {
        // Out of reach for now: said on the status bar until the connection stands again.
        const bool unreachable = !message.isEmpty();
        // Written only when the state changes, since panel 4 also carries other messages. The
        // first failed check puts the text up, further failures leave the panel alone, and the
        // first good check blanks it.
        if (unreachable != serverUnreachable_) {
            serverUnreachable_ = unreachable;
            SetStatusText(4, unreachable ? QStringLiteral("The database server cannot be reached") : QString());
        }
        return;
    }
    // Another workstation took over what this one held while it was cut off: its screens
    // would show and save data that are no longer its own. Say so, and end.
    serverWarned_ = true;
    serverWatch_->stop();
    AskOk(message);
    // Set after the box because the window's re-activation clears it; closeEvent then asks no
    // questions.
    SetFatalError(true);
    close();
}

QString TMain::ServerOutOfReachText()
{
    // The server's name is put in brackets when known; otherwise the sentence reads on without it.
    const QString server = db::PgConnection::serverInUse();
    const QString named = server.isEmpty() ? QStringLiteral("The database server")
                                           : QStringLiteral("The database server (%1)").arg(server);
    return named + QStringLiteral(" cannot be reached, so this could not be done now. Please try again in a moment: "
                                  "the workstation connects again by itself at the next step. If it stays out of "
                                  "reach, check this workstation's network connection, or ask whoever looks after "
                                  "the server whether it is running.");
}

void TMain::ServerOutOfReach(const QString& what)
{
    // Called when an operation has failed for want of the server. The connections are checked
    // first, to tell a break that may pass from a lost hold that must end the program.
    bool mustStop = false;
    const QString state = db::Database::checkServerConnections(&mustStop);
    if (mustStop) {
        // The idle check ends the program with this message.
        if (serverWarned_ || closing_)
            return;
        // Claims the warning for this call and stops the timer, so the idle check does not repeat
        // it behind the open box.
        serverWarned_ = true;
        if (serverWatch_)
            serverWatch_->stop();
        // The caller's text is used only when the check gave no message of its own.
        AskOk(state.isEmpty() ? what : state);
        SetFatalError(true);
        close();
        return;
    }
    // Only raises the state; taking it back is left to the timer's check, which blanks the panel
    // when the connection stands again.
    if (!state.isEmpty() && !serverUnreachable_) {
        serverUnreachable_ = true;
        SetStatusText(4, QStringLiteral("The database server cannot be reached"));
    }
    AskOk(ServerOutOfReachText());
}

void TMain::FormActivate()
{
    if (firstActivation_) {
        // Cleared before start-up runs, so a nested call cannot start it again and resize and
        // activation events get their normal handling from here on.
        firstActivation_ = false;
        // The insurance pre-check forgets its last result.
        callIfOffered(RunDialog("TInsCheck"), "SetResult(int)", "SetResult", Q_ARG(int, 0));
        const bool ok = core_.StartUp(commandLineFolder_, programFolder_);
        if (ok) {
            // The site record read again and the logon box made: on a database server the
            // open locks given back meanwhile go together at the end.
            const db::TablesClosing closing(GetLocation(TMainState::LocDataFolder));
            SetStatusText(1, VersionText());
            SetStatusText(3, core_.StatusLinkText());
            // FormShow reads the scheme flag and the firm names, so it has to follow a successful
            // StartUp.
            FormShow();
            move(0, 0);
            showMaximized();
            SetLocation(TMainState::LocRunMode, "3");
            ReadSysData(false);
            Logon1Click();
            ShowMainCaption();
            QApplication::setApplicationName(GetAppName());
            crashTermination_ = true;
            // The watch begins only now because RemoteAccess is known after start-up.
            watchServerConnection();
        } else {
            // With the flag set, closeEvent neither asks for confirmation nor offers the screens a
            // chance to refuse.
            SetFatalError(true);
            close();
            return;
        }
        // The flag was put on in the constructor, so finding it off means it was switched off
        // during start-up or the reload above. TVclValue is then opened in the "AUTO" run mode,
        // which must be set before the screen is made.
        if (!MainState().GetMID()) {
            ReadSysData(true);
            SetLocation(TMainState::LocRunMode, "AUTO");
            CreateChildScreen("TVclValue");
            // The screen can raise the fatal flag while it is being made; this has to be tested
            // before the flag is cleared below.
            if (GetFatalError()) {
                close();
                return;
            }
        }
    }
    SetFatalError(false);
    PositionLogo();
}

void TMain::FormShow()
{
    core_.ShowStep();
    SortMenuItems();
    SetStatusText(0, core_.StatusProductText());
    const bool scheme = GetFlags(TMainState::FlagScheme);
    // The document logo starts as a blank white panel under the scheme flag and as the firm's name
    // otherwise.
    if (scheme) {
        documentLogo_ = QPixmap(360, 120);
        documentLogo_.fill(Qt::white);
    } else {
        documentLogo_ = makeLogo(core_.Settings().schemeFirmName, QColor(0, 70, 140));
    }
    // A logo.bmp in the data folder replaces either one, but an image that does not load leaves
    // the built-in logo. The logo in the window is not affected, as PositionLogo draws its own.
    const QString siteLogo = findFile(GetLocation(TMainState::LocDataFolder), "logo.bmp");
    if (!siteLogo.isEmpty()) {
        QPixmap own(siteLogo);
        if (!own.isNull())
            documentLogo_ = own;
    }
}

void TMain::PositionLogo()
{
    const bool scheme = GetFlags(TMainState::FlagScheme);
    logo_->hide();
    logo_->setPixmap(scheme ? makeLogo(core_.Settings().insuranceFirmName, QColor(150, 20, 30))
                            : makeLogo(core_.Settings().schemeFirmName, QColor(0, 70, 140)));
    // The label must take the pixmap's size before the centre is worked out from it. In an area of
    // 1024 by 600 a logo of 360 by 120 goes to (332, 240).
    logo_->adjustSize();
    // Centred in the client area: the window's outer size less its frame, title, menu and
    // status bar (the 8 and 65 pixels of the outer measure) is the area below the menu.
    const QSize area = mdi_->viewport()->size();
    logo_->move((area.width() - logo_->width()) / 2, (area.height() - logo_->height()) / 2);
    // The label shares the viewport with the child windows, so it is put at the bottom to stay
    // behind them.
    logo_->lower();
    logo_->show();
}

void TMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Until start-up begins the scheme flag and the firm names are not loaded, so the
    // constructor's own resize must not draw the logo.
    if (!firstActivation_)
        PositionLogo();
}

bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed here; everything else goes on to the base class.
    if (watched == logo_ && event->type() == QEvent::MouseButtonRelease) {
        openLogoSite();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMain::openLogoSite()
{
    if (GetFlags(TMainState::FlagScheme))
        VemkoLogoClick();
    else
        TARQLogoClick();
}

// The leading :: picks the free function of the same name; without it the method would call
// itself. The same holds for the other forwarding methods below.
void TMain::VemkoLogoClick() { ::VemkoLogoClick(); }

void TMain::TARQLogoClick() { ::TARQLogoClick(); }

void TMain::closeEvent(QCloseEvent* event)
{
    // Quitting can send the window another close event; once the shutdown has begun it is accepted
    // without asking again.
    if (closing_) {
        event->accept();
        return;
    }
    // Evaluated from left to right, so the question appears only when there is no fatal error and
    // the start-up flag is off.
    const bool allowed = GetFatalError() || GetFlags(TMainState::FlagStartUp)
                         || AskYesNo("Do you really want to exit " + GetAppName(), false);
    if (!allowed) {
        event->ignore();
        return;
    }
    // Each screen is closed as its own Close button closes it: a pending change is asked
    // about, and a screen that stays open keeps the program running. The logon box is
    // simply ended with the program.
    if (!GetFatalError()) {
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (qobject_cast<TAboutBox*>(sub->widget()))
                continue;
            // One refusal stops the whole exit. Screens closed earlier in the loop stay closed,
            // but the core is untouched and the program runs on.
            if (!sub->close()) {
                event->ignore();
                return;
            }
        }
    }
    // Set before the tables are closed, so the server check does nothing from here on.
    closing_ = true;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        sub->hide();
    // Closes the core's tables and gives back the presence lock before the event loop ends.
    core_.Close();
    event->accept();
    QApplication::quit();
}

// ---- child windows -----------------------------------------------------------------------

QWidget* TMain::CreateChildScreen(const QString& className)
{
    QWidget* screen = MakeScreen(className, *this);
    // A class name that yields no screen leaves the MDI area unchanged, and the caller gets null.
    if (!screen)
        return nullptr;
    QMdiSubWindow* sub = mdi_->addSubWindow(screen);
    // Closing the child window deletes it together with the screen, so the returned pointer is
    // good only until then.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(screen->windowTitle());
    sub->showMaximized();
    return screen;
}

void TMain::Logon1Click()
{
    // The same box class serves the logon and About, so the flag is set before the box is made.
    // The logon form has a fixed size, About fills the area.
    SetFlags(TMainState::FlagLogonMode, true);
    auto* box = new TAboutBox(*this);
    QMdiSubWindow* sub = mdi_->addSubWindow(box);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(box->windowTitle());
    sub->setGeometry(208, 60, 520, 360);
    sub->showNormal();
    box->LogonName->setFocus();
}

void TMain::About1Click()
{
    SetFlags(TMainState::FlagLogonMode, false);
    auto* box = new TAboutBox(*this);
    QMdiSubWindow* sub = mdi_->addSubWindow(box);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(box->windowTitle());
    sub->showMaximized();
}

// ---- hot keys -----------------------------------------------------------------------------

void TMain::VATCalculatorKeyDown()
{
    // The shortcut may fire while the dialog is already up; running it a second time is avoided by
    // the visibility test.
    if (vatCalc_ && !vatCalc_->isVisible())
        vatCalc_->exec();
}

void TMain::InsurePreCheckKeyDown()
{
    QDialog* check = RunDialog("TInsCheck");
    if (check && !check->isVisible()) {
        // The form type is set on every opening because the dialog is kept and reused; a dialog
        // without that method is opened as it is.
        callIfOffered(check, "SetFormType(int,QString)", "SetFormType", Q_ARG(int, 1), Q_ARG(QString, QString()));
        check->exec();
    }
}

void TMain::HelpKeyKeyDown()
{
    // Found without regard to case in the program folder; when the file is missing the key does
    // nothing.
    const QString help = findFile(core_.ProgramFolder(), "QnRun.hlp");
    if (!help.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

// ---- hooks ----------------------------------------------------------------------------------

void TMain::TryDailyBackup()
{
    // Hides the menus so no command can start during the backup, and the empty caption also makes
    // the program folder current. A later SetMenuItems call has to show them again.
    SetMenuItems(false, QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel hidden and the pointer back however the backup ends.
    struct Restore {
        TTransferPanelWidget* panel;
        ~Restore()
        {
            panel->HidePanel();
            QApplication::restoreOverrideCursor();
        }
    } restore{transferPanel_};
    const QSize area = mdi_->size();
    // The first value is the distance from the top, which includes the MDI area's own offset, the
    // second the distance from the left. With the area at y 22 and 640 high, a panel 100 high goes
    // to 22 + 270 = 292. The lower bound of 0 keeps a panel larger than the area from starting
    // outside the window.
    transferPanel_->MovePanel(std::max(0, mdi_->y() + (area.height() - transferPanel_->height()) / 2),
                              std::max(0, (area.width() - transferPanel_->width()) / 2));
    show();
    ::TryDailyBackup(transferPanel_);
}

// Returns true when no month end is due. The answer does not depend on what the user does: a due
// month end gives false even when the screen has been opened.
bool TMain::CheckForMonthEnd(bool interactive)
{
    const QDate today = db::today();
    const bool dataAwaiting = GetFlags(TMainState::FlagMonthEndData);
    const bool due = MonthEndDue(PeriodNumbers(TMainState::PeriodAccPeriod), PeriodNumbers(TMainState::PeriodYearEnd),
                                 PeriodNumbers(TMainState::PeriodAccYear), today,
                                 GetFlags(TMainState::FlagMonthEndForced), dataAwaiting);
    if (due && interactive) {
        bool open = false;
        if (dataAwaiting) {
            // Waiting data is mentioned only when a reminder is due by the last run date;
            // otherwise nothing is shown and no screen opens.
            if (MonthEndDataReminderDue(GetDates(TMainState::DateLastRun), today)) {
                AskBox(MonthEndDataMessage(), QString(), 0, 12, QColor(Qt::red), false, false);
                open = true;
            }
        } else {
            AskOk(MonthEndDueMessage(GetAppName(), AccountingPeriod(PeriodNumbers(TMainState::PeriodAccPeriod))));
            open = true;
        }
        if (open) {
            SetMonthEndStatus(false);
            // The month-end screen needs freshly read settings, so a failed reload opens nothing.
            // The caption is stored before the screen is made.
            if (ReadSysData(true)) {
                SetLocation(TMainState::LocScreenCaption, QStringLiteral("Month end"));
                CreateChildScreen(QStringLiteral("TMonthEnd"));
            }
        }
    }
    return !due;
}

bool TMain::VemkoOk()
{
    // Text and result are separate: a warning may be shown and the answer still be true, as only
    // the suspension gives false.
    const QString text = VemkoOkText(core_.Rules(), db::today());
    if (!text.isEmpty())
        AskBox(text, QString(), 0, 12, QColor(Qt::red), false, false);
    return !core_.Rules().suspended;
}

bool TMain::GetPayment(TPaymentRequest& request)
{
    // Works even when CreateRunDialogs has not run: the dialog is then made here and filed, so the
    // next payment uses the same one.
    auto* dialog = qobject_cast<TPayBoxDlg*>(RunDialog(QStringLiteral("TPayBoxDlg")));
    if (!dialog) {
        dialog = new TPayBoxDlg(this);
        dialogs_.insert(QStringLiteral("TPayBoxDlg"), dialog);
    }
    return dialog->Run(request, core_.PayType());
}

// ---- file transfer and outside links -------------------------------------------------------

bool TMain::SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                          const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect)
{
    // The transfer object reports through the panel it was given in the constructor.
    return transfer_.SendDataToWeb(fileName, localFolder, remotePrefix, remoteFolder, panelTop, panelLeft, disconnect);
}

int TMain::GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                          const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect)
{
    return transfer_.GetDataFromWeb(fileName, localFolder, remotePrefix, remoteFolder, panelTop, panelLeft, disconnect);
}

void TMain::ConnectToInternet() { ::ConnectToInternet(); }

bool TMain::OpenSageFile() { return ::OpenSageFile(core_.ProgramFolder()); }

void TMain::CloseSageFile() { ::CloseSageFile(); }

bool TMain::ShellProgram(const QString& fileName, const QString& parameters)
{
    return ::ShellProgram(fileName, parameters);
}

bool TMain::BrowseURL(const QString& address) { return ::BrowseURL(address); }

// ---- status bar --------------------------------------------------------------------------

void TMain::buildStatusBar()
{
    // Panel 4 takes the spare width because it carries the running messages; the others keep to
    // their contents, with at least 80 pixels.
    for (int i = 0; i < 5; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        status_[i]->setMinimumWidth(i == 4 ? 200 : 80);
        statusBar()->addWidget(status_[i], i == 4 ? 1 : 0);
    }
}

QString TMain::StatusText(int panel) const
{
    // A panel number outside 0 to 4 reads as empty text, and SetStatusText ignores it in the same
    // way.
    return panel >= 0 && panel < 5 ? status_[panel]->text() : QString();
}

void TMain::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 5)
        status_[panel]->setText(text);
}
