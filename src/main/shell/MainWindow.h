#pragma once
// TMain: the counter program's main window. An MDI frame with the main menu, the status bar
// and the logo; it owns the shared state of the run (forwarding to TMainState), runs the
// start-up on its first activation, guards the menu commands with their program passwords
// and creates their screens as child windows.
#include "main/SharedState.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainCore.h"
#include "main/shell/ProgramAccess.h"
#include "main/transfer/FileTransfer.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QShortcut;
class QTimer;
class TExportDialog;
class TPayBoxDlg;
class TTransferPanelWidget;
class TVatCalcDialog;
struct TMenuEntry;
struct TPaymentRequest;

class TMain : public QMainWindow {
    Q_OBJECT
public:
    // The main window of a start on the data folder given on the command line (may be empty),
    // with the program's own folder.
    TMain(const QString& commandLineFolder, const QString& programFolder, QWidget* parent = nullptr);
    ~TMain() override;

    // The main window of the run; null while there is none.
    static TMain* Instance();

    // The dialogs that live for the run, made in their order after the main window.
    void CreateRunDialogs();
    QDialog* RunDialog(const QString& className) const;
    TVatCalcDialog* VatCalcDialog() const { return vatCalc_; }
    TExportDialog* ExportDialog() const { return export_; }

    // First activation: the start-up sequence (once); every activation places the logo.
    void FormActivate();
    // The display part of the start-up: application name, menu pruning, status text, logo.
    void FormShow();

    // Control table, fatal error, crash-termination switch.
    bool OpenControlFile(bool exclusive, bool startUp) { return core_.OpenControlFile(exclusive, startUp); }
    void SetFatalError(bool on) { MainState().SetFatalError(on); }
    bool GetFatalError() const { return MainState().GetFatalError(); }
    void SetMarquentaException(bool on) { crashTermination_ = on; }
    bool MarquentaException() const { return crashTermination_; }

    // Settings reload; true when the settings were read.
    bool ReadSysData(bool withCashOut);
    void CheckLocalServer(db::Table& system);
    void ShowMainCaption();

    // Menu.
    void SetMenuItems(bool visible, const QString& caption);
    void SortMenuItems();
    void SetMenuOptions();
    void SetF7Status(bool on);
    QAction* MenuAction(const QString& name) const { return actions_.value(name); }
    // Runs a menu command by its handler name ("GenMaint9Click", "About1Click", ...).
    void RunMenuCommand(const QString& name);
    // The password box of the menu commands (replaceable, e.g. by tests).
    void SetPasswordPrompt(PasswordPrompt prompt) { passwordPrompt_ = std::move(prompt); }

    // Child screens: made by class name (see ScreenRegistry.h) and shown in the MDI area.
    QWidget* CreateChildScreen(const QString& className);
    QMdiArea* MdiArea() const { return mdi_; }

    // Logon and about box.
    void Logon1Click();
    void About1Click();

    // Hot keys. F7 shows the insurance pre-check in stand-alone mode: a TInsCheck dialog that
    // offers the invokable SetFormType(int, QString) is set to form type 1 first.
    void VATCalculatorKeyDown();
    void InsurePreCheckKeyDown();
    void HelpKeyKeyDown();

    // The daily backup of the first copy of the day, while this copy holds the control table
    // alone at start-up: the menu hidden, the hourglass and the transfer panel while it runs.
    void TryDailyBackup();
    // The month-end due test: false when a month end is due. Interactive, it tells the user
    // and opens the month end ("The ... month end must be run", or the red reminder of
    // month-end data not submitted from the fifth day after the last month end).
    bool CheckForMonthEnd(bool interactive);
    // Whether insurance quotations may be requested: the red warning of the remote-server and
    // MID deadlines first, when there is one; false while quotations are suspended.
    bool VemkoOk();

    // The payment and deposit dialog: fills every line from the request, shows it modally and
    // hands the banked amounts and the second method back; true when accepted.
    bool GetPayment(TPaymentRequest& request);

    // File transfer (the one FTP client and its panel), dial-up and outside links.
    void SetWebDetails(db::Table& r15) { transfer_.SetWebDetails(r15); }
    bool ConnectToWeb(int panelTop, int panelLeft) { return transfer_.ConnectToWeb(panelTop, panelLeft); }
    void DisconnectFromWeb() { transfer_.DisconnectFromWeb(); }
    bool SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                       const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect);
    int GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remotePrefix,
                       const QString& remoteFolder, int panelTop, int panelLeft, bool disconnect);
    void ConnectToInternet();
    bool OpenSageFile();
    void CloseSageFile();
    bool ShellProgram(const QString& fileName, const QString& parameters);
    bool BrowseURL(const QString& address);
    TFileTransfer& FileTransfer() { return transfer_; }
    TTransferPanelWidget* TransferPanel() const { return transferPanel_; }
    // The logo pictures: the insurance service's (scheme sites) and the scheme firm's; a click
    // opens the firm's web site (addresses are settings of the installation).
    void VemkoLogoClick();
    void TARQLogoClick();

    // Message boxes (titled with the application name).
    static void AskOk(const QString& message) { ::AskOk(message); }
    static bool AskYesNo(const QString& message, bool defaultYes) { return ::AskYesNo(message, defaultYes); }
    static platform::Answer AskYesNoCancel(const QString& message, int defaultButton = 0)
    {
        return ::AskYesNoCancel(message, defaultButton);
    }
    static QString AskBox(const QString& message, const QString& defaultText, int editLength, int fontSize,
                          const QColor& fontColour, bool showReject, bool rejectLooksLikeAccept,
                          const QString& acceptCaption = QString(), const QString& rejectCaption = QString())
    {
        return ::AskBox(message, defaultText, editLength, fontSize, fontColour, showReject, rejectLooksLikeAccept,
                        acceptCaption, rejectCaption);
    }

    // The shared state.
    QString GetLocation(int n) const { return MainState().GetLocation(n); }
    void SetLocation(int n, const QString& text) { MainState().SetLocation(n, text); }
    bool GetFlags(int n) const { return MainState().GetFlags(n); }
    void SetFlags(int n, bool on) { MainState().SetFlags(n, on); }
    int PeriodNumbers(int n) const { return MainState().PeriodNumbers(n); }
    void SetPeriodNumbers(int n, int value) { MainState().SetPeriodNumbers(n, value); }
    Currency VATRates(int n) const { return MainState().VATRates(n); }
    int VATCodes(int n) const { return MainState().VATCodes(n); }
    QString NominalCodes(int n) const { return MainState().NominalCodes(n); }
    int Cars(int n) const { return MainState().Cars(n); }
    int Vans(int n) const { return MainState().Vans(n); }
    QDate GetDates(int n) const { return MainState().GetDates(n); }
    Currency GetCurrency(int n) const { return MainState().GetCurrency(n); }
    QString GetUser() const { return MainState().GetUser(); }
    void SetUser(const QString& name) { MainState().SetUser(name); }
    QString GetAppName() const { return MainState().GetAppName(); }
    QString GetCashOut() const { return MainState().GetCashOut(); }
    void SetAgreementNumber(std::int32_t n) { MainState().SetAgreementNumber(n); }
    std::int32_t GetAgreementNumber() const { return MainState().GetAgreementNumber(); }
    void SetMonthEndStatus(bool on) { MainState().SetMonthEndStatus(on); }
    bool GetMonthEndStatus() const { return MainState().GetMonthEndStatus(); }
    void SetMID(bool on) { MainState().SetMID(on); }
    void ResetAgreementVAT() { MainState().ResetAgreementVAT(); }
    void AgreementVAT(db::Table& booking) { MainState().AgreementVAT(booking); }
    static QString ReturnFolder(const QString& folder) { return TMainState::ReturnFolder(folder); }
    bool ProceedWithReport() const { return true; }
    bool ShowThumbs() const { return false; }
    QString VersionText() const { return TMainCore::VersionText(); }
    QString SiteNumber() const { return core_.Settings().siteNumber; }
    // The claim-log switch: on for the whole run.
    bool Accident() const { return true; }

    // A step of the clerk's found the database server out of reach (the exception left the
    // step): the clerk is told, the status bar says so until the server is back, and the
    // window stays; the next step connects again. A workstation whose locks were taken over
    // meanwhile is told so and ends, as the idle check does.
    void ServerOutOfReach(const QString& what);
    static QString ServerOutOfReachText();

    // Status bar panels 0 to 4.
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

    // The picture that confirmations, agreements and invoices print.
    QPixmap DocumentLogo() const { return documentLogo_; }
    QLabel* Logo() const { return logo_; }
    void PositionLogo();

    TMainCore& Core() { return core_; }

    // The developer's switch (hidden): ticked when the program was started with "DEBUG" as
    // its second argument. Screens read it as they open.
    QCheckBox* Debugging = nullptr;
    // Whether the main window of the run has its debugging switch ticked (false without one).
    static bool DebuggingOn();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void addEntries(class QMenu* menu, const QList<TMenuEntry>& entries);
    void addEntry(QWidget* bar, const TMenuEntry& entry);
    void buildStatusBar();
    void openLogoSite();
    QString askPassword(const QString& title);
    // With the tables on a database server: a look at the connection every few seconds, so
    // that a server restart is noticed while the workstation sits idle too.
    void watchServerConnection();
    void checkServerConnection();

    TMainCore core_;
    QString commandLineFolder_;
    QString programFolder_;
    QMdiArea* mdi_ = nullptr;
    QLabel* status_[5] = {};
    QLabel* logo_ = nullptr;
    QPixmap documentLogo_;
    QHash<QString, QAction*> actions_;
    QShortcut* f1_ = nullptr;
    QShortcut* f7_ = nullptr;
    QShortcut* f9_ = nullptr;
    TTransferPanelWidget* transferPanel_ = nullptr;
    TFileTransfer transfer_;
    TVatCalcDialog* vatCalc_ = nullptr;
    TExportDialog* export_ = nullptr;
    QHash<QString, QPointer<QDialog>> dialogs_;
    PasswordPrompt passwordPrompt_;
    bool firstActivation_ = true;
    bool startUpQueued_ = false;
    bool crashTermination_ = false;
    bool closing_ = false;
    QTimer* serverWatch_ = nullptr;
    bool serverWarned_ = false;
    bool serverUnreachable_ = false;
};
