#pragma once
// The toolbox window without widgets: start-up on the data folder, the toolbox's tables, the
// Parameters page's values, and every handler of the pages (backup, restore, the transfers
// and the connection checks). The window shows what the core tells its view and passes the
// user's choices (folders, list entries, edits) in; tests drive the core directly.
//
// Every handler runs to its end synchronously. Questions and messages go through the
// message boxes of the shared responder, titled with the application title.
#include "db/Table.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/transfer/FileTransfer.h"
#include "toolbox/ToolboxRegistry.h"
#include "toolbox/ToolboxRules.h"

#include <QString>
#include <QStringList>

struct QnRunIniDetails;

namespace toolbox {

// What the window shows for the core.
class TToolboxView {
public:
    virtual ~TToolboxView() = default;
    // The progress view in front of the pages, with its caption and an empty log.
    virtual void ShowProgress(const QString& caption) = 0;
    virtual void AddLog(const QString& line) = 0;
    // The zip progress bar, by bytes.
    virtual void SetProgress(qint64 done, qint64 total) = 0;
    // Back to the pages, on "Close toolbox".
    virtual void ShowTabs() = 0;
    virtual void SetCloseReportVisible(bool visible) = 0;
    // The question box with the list of archives: the index of the archive accepted and
    // confirmed, or -1 when the box was refused.
    virtual int ChooseArchive(const QString& text, const QStringList& labels) = 0;
    // The window caption.
    virtual void SetCaption(const QString& caption) = 0;
};

// The values of the Parameters page.
struct TParameters {
    QString email;         // EMAIL
    QString web;           // WEB
    QString siteId;        // RSITEID
    QString server;        // RCONNECT
    QString serverAddress; // "Remote Server" of the quotation client
    int connection = 1;    // "Auto Connect"
};

// The question box's Accept with the archive list shown: nothing chosen gives "Please select
// the backup file to restore from or press Cancel"; a choice asks for its confirmation. True
// when the box closes as accepted.
bool ArchiveChoiceAccepted(int index, const QStringList& labels);

class TToolboxCore {
public:
    TToolboxCore(TToolboxView* view, TTransferPanel* ftpPanel);
    ~TToolboxCore();
    TToolboxCore(const TToolboxCore&) = delete;
    TToolboxCore& operator=(const TToolboxCore&) = delete;

    struct TStartOptions {
        QString commandLineFolder; // the first argument
        QString programFolder;     // given: used as it is (instead of the executable's)
        bool remoteSession = false;
        // The folder the toolbox runs from. It is the program folder when Setup installed the
        // programs there (a QnRun.ini lies in it), as for the counter program; else the
        // default program folder is.
        QString executableFolder;
    };
    // The start-up: data folder, control table, tables, site parameters, lists. False when the
    // toolbox cannot work on the data folder (the reason was shown); the program then ends.
    bool StartUp(const TStartOptions& options);
    // Closes the control table and the toolbox's tables.
    void Close();

    // Run state.
    QString DataFolder() const { return dataFolder_; }
    QString ProgramFolder() const { return programFolder_; }
    QString CurrentBackupFolder() const { return currentBackupFolder_; }
    QString SiteNumber() const { return siteNumber_; }
    bool RemoteServer() const { return remote_; }
    bool Success() const { return success_; }
    // The box that ends a restore that failed: with its reason, when the log gave one.
    static QString RestoreFailedText(const QString& why);
    bool Busy() const { return busy_; }
    bool BackingUp() const { return backingUp_; }
    int YearEnd() const { return yearEnd_; }
    int AccYear() const { return accYear_; }
    int AccPeriod() const { return accPeriod_; }
    QString PremiumBasis() const { return premiumBasis_; }
    const TRegistryDetails& Registry() const { return registry_; }
    void SetDebugging(bool on) { debugging_ = on; }
    // How the quotation checks reach the service (its port and time-outs).
    void SetCheckOptions(const TRemoteCheckOptions& options) { checkOptions_ = options; }
    QString ApplicationTitle() const;
    QString Descriptions(int page) const; // 0 backup, 1 transfer, 2 restore

    // The pick lists of the transfer pages.
    const QList<TMonthOffer>& MonthEndList() const { return monthEnds_; }
    const QList<TMonthOffer>& RegenerateList() const { return regenerates_; }
    const QList<TMonthOffer>& MidList() const { return mids_; }
    void GetMonthEndFiles();
    void GetMIDFiles();

    // Parameters page.
    TParameters EnterParameters();
    // Asks "Accept changes to these parameters": Yes saves, No drops the changes; false on
    // Cancel (the page stays, the record in editing).
    bool LeaveParameters(const TParameters& edits);
    QString CurrentPeriodText() const;
    QString YearEndText() const;
    QString SoftwareVersion();

    // Backup your data / Restore ("Proceed" after the folder browser; an empty folder: the
    // browser was closed).
    void Backup(const QString& folder, bool includeQuotes);
    void Restore(const QString& folder);

    // Data transfer pages. Indexes are those of the pick lists; -1 for no choice.
    void SendData(int choice, bool includeQuotes);
    void SendErrorLog();
    void ResendMonthEnd(int index);
    void ResendMID(int index);
    void SendSelected(const QStringList& files);
    void Receive();
    void ReceiveRates();
    void Regenerate(int index);

    // Parameters page checks; `edits` are the page's values, saved or not.
    void CheckFtp();
    int CheckRemote(const TParameters& edits);
    int CheckInternet();

    // Steps the handlers use (public for tests).
    bool AddToZip(const QString& archiveName, bool withData, int kind, bool withQuotes, bool withFFBack,
                  bool withReports, const QString& reportPattern = QString(), const QStringList& chosen = {});
    // Checks the archive and takes it out, keeps a copy of the current data, then restores;
    // the restore's BACKUP row (by `user`) is written with the tables.
    bool ExtractFromZip(const QString& archive, const QString& user = QString());
    void AddBackup(bool backup, const QString& user);
    void AddMailTran(int type, const QString& text);
    // remoteName, when given, names the file on the server (after the site number).
    bool SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remoteFolder, bool disconnect,
                       const QString& remoteName = QString());
    int GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remoteFolder,
                       bool deleteOnServer, bool disconnect);
    bool SendFile(int kind, const QString& file = QString());
    void Cleanup();
    bool OpenFiles();
    void CloseFiles();
    void GetSystemParameters();
    QString CrashLogFolder() const { return programFolder_; }
    // The crash logs the programs write into their folder ("QnRun crash.log", ...).
    static constexpr const char* CrashLogPattern = "* crash.log";
    // The toolbox's own crash log.
    QString CrashLogPath() const;

    TFileTransfer& Transfer() { return transfer_; }
    db::Table& System() { return system_; }

private:
    bool routeToServer(const QnRunIniDetails& ini);
    bool openControlFile();
    bool openBooking();
    void writeBackupRow(db::Table& log, bool backup, const QString& user, bool complete);
    void log(const QString& line);
    void tell(const QString& text); // log and OK box
    // False (after telling why) when the installation has no site number to send under.
    bool siteNumberGiven();

    TToolboxView* view_;
    TFileTransfer transfer_;
    db::Table control_;
    db::Table system_;
    db::Table backup_;
    db::Table mail_;
    db::Table booking_;
    QString dataFolder_;
    QString programFolder_;
    QString currentBackupFolder_;
    QString siteNumber_;
    QString premiumBasis_;
    bool remote_ = false;
    bool success_ = false;
    QString restoreProblem_; // why the last restore was given up, as its log says
    bool busy_ = false;
    bool backingUp_ = false;
    bool debugging_ = false;
    int yearEnd_ = 12;
    int accYear_ = 0;
    int accPeriod_ = 1;
    TRegistryDetails registry_;
    TRemoteCheckOptions checkOptions_;
    QList<TMonthOffer> monthEnds_;
    QList<TMonthOffer> regenerates_;
    QList<TMonthOffer> mids_;
};

} // namespace toolbox
