/*
 * Runs the work behind a support toolbox's pages: backing up and restoring the data folder,
 * exchanging archives and rate files with a web server, editing site parameters and testing
 * connections. StartUp has to succeed first, because it finds the folders, takes the control table
 * R1 exclusively and opens the tables the other methods use. A typical handler checks the user's
 * choice, sets currentBackupFolder_, builds or fetches an archive, stores the outcome in success_
 * and lets the view show the result. AddToZip, ExtractFromZip and SendFile are the shared steps,
 * and they depend on the folder the handler has set.
 */
#include "toolbox/ToolboxCore.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SealedFile.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/backup/Leftovers.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "main/settings/SharedSettings.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/InstallSettings.h"
#include "main/shell/ProgramPaths.h"
#include "main/startofday/CheckSettings.h"
#include "main/startofday/ConnectionChecks.h"
#include "platform/FileNames.h"
#include "platform/ServerSettings.h"
#include "toolbox/ToolboxArchive.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace toolbox {

namespace {

// Each transfer passes the site number along with one of these folders, and the delete calls put
// that number in front of the file name. The trailing slash belongs to the value.
const char BackupRemoteFolder[] = "/data/backup/";
const char MonthEndRemoteFolder[] = "/data/monthend/";
const char MidRemoteFolder[] = "/data/mid/";
const char RatesRemoteFolder[] = "/data/rates/";

// Marks the core busy with a zip or transfer while a handler runs.
struct BusyScope {
    // The flag is cleared at the end rather than put back to its earlier value, so two scopes must
    // not overlap: the inner one would report the core idle while the outer was still working.
    // Receive closes its scope before it calls ExtractFromZip, which opens its own.
    bool& busy;
    explicit BusyScope(bool& b) : busy(b) { busy = true; }
    ~BusyScope() { busy = false; }
};

// Asks for a database before opening the folder, and counts a database error as "no", so the
// caller has a single negative case to report.
bool controlTableExists(const QString& folder)
{
    try {
        if (!db::Database::folderHasDatabase(folder))
            return false;
        return db::Database::openFolder(folder)->hasTable("R1");
    } catch (const db::DbError&) {
        return false; // not a data folder of the system
    }
}

// AskBox gives no result here; the answer is fetched afterwards from AskBoxResult. Only 1 counts
// as Proceed, so closing the box with another result is a refusal.
bool askProceed(const QString& text)
{
    AskBox(text, QString(), 0, 14, QColor(Qt::red), true, false, "Proceed", "Cancel");
    return AskBoxResult() == 1;
}

} // namespace

// The range check comes first because labels is indexed straight after it. An index of -1, or one
// equal to the number of labels, gets the prompt to select and a refusal.
bool ArchiveChoiceAccepted(int index, const QStringList& labels)
{
    if (index < 0 || index >= labels.size()) {
        AskOk("Please select the backup file to restore from or press Cancel");
        return false;
    }
    return AskYesNo("Do you really want to restore data from the " + labels[index], false);
}

// StartUp, log and the progress callbacks accept a null view, but page handlers such as Backup and
// Restore call it without a test, so they need a real one.
TToolboxCore::TToolboxCore(TToolboxView* view, TTransferPanel* ftpPanel) : view_(view), transfer_(ftpPanel) {}

TToolboxCore::~TToolboxCore()
{
    Close();
}

QString TToolboxCore::ApplicationTitle() const
{
    return QString(ProductName) + " toolbox";
}

QString TToolboxCore::Descriptions(int page) const
{
    const QString product = ProductName;
    switch (page) {
    case 0:
        return "This option will save your " + product + " data to the backup folder on your computer";
    case 1:
        return "This option will uses the Internet to communicate with " + product + " support";
    default:
        return "This option will copy the " + product + " data stored in the backup folder over your current data";
    }
}

// Lines are dropped when there is no view, which lets StartUp and the archive code log without
// checking first.
void TToolboxCore::log(const QString& line)
{
    if (view_)
        view_->AddLog(line);
}

void TToolboxCore::tell(const QString& text)
{
    log(text);
    AskOk(text);
}

// The order matters. The folders must be known before tables can be routed to a server, routing
// must precede the search for R1, and R1 must be held before leftovers are removed or other tables
// opened. The first step that fails ends the start and returns false.
bool TToolboxCore::StartUp(const TStartOptions& options)
{
    MainState().SetAppName("Marquenta toolbox");
    remote_ = options.remoteSession;
    // A program folder given in the options wins; otherwise it is worked out from the folder of
    // the executable.
    programFolder_ =
        options.programFolder.isEmpty() ? RunProgramFolder(options.executableFolder) : options.programFolder;
    const QnRunIniDetails ini = GetMarquentaInidetails(programFolder_);
    // The settings can switch the remote session on but not off: an option of true stays true even
    // when the settings say false.
    if (ini.present && ini.remote)
        remote_ = true;
    dataFolder_ = ResolveDataFolder(options.commandLineFolder, ini);
    MainState().SetLocation(TMainState::LocDataFolder, dataFolder_);
    MainState().SetLocation(TMainState::LocProgramFolder, programFolder_);
    currentBackupFolder_ = BackupFolder(dataFolder_);
    siteNumber_ = TInstallSettings::Read(programFolder_, dataFolder_).siteNumber;
    if (!routeToServer(ini))
        return false;

    if (!openControlFile())
        return false;
    // Alone on the data folder now: what an interrupted restore or backup left goes.
    for (const QString& path : RemoveLeftovers(dataFolder_))
        log("Removed " + path);
    // If this fails, R1 is still held until Close or the destructor runs.
    if (!OpenFiles())
        return false;
    GetSystemParameters();
    MainState().SetAppName(ApplicationTitle());
    if (view_)
        view_->SetCaption(ApplicationTitle() + " version " + VersionNumber());
    // Both lists wait until the system record has been read, since the regenerate offers are
    // worked out from yearEnd_.
    GetMonthEndFiles();
    GetMIDFiles();
    return true;
}

bool TToolboxCore::routeToServer(const QnRunIniDetails& ini)
{
    // A site whose settings name a database server keeps the data folder's tables there, as
    // the counter program does; the folder still holds the backups and the other files.
    try {
        // The folder is opened at once, with the result discarded, so that a database error shows
        // up here as a message and stops the start. Sites without remote settings skip both calls
        // and count as success.
        if (ini.present && ini.remote && platform::routeFolderToServer(dataFolder_, platform::ServerFolder::Data))
            db::Database::openFolder(dataFolder_);
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return false;
    }
    return true;
}

// Tells two failures apart: no R1 table means the data cannot be found, while an error on opening
// it exclusively is reported as other users being in the system. Closing control_ first allows the
// method to be called again.
bool TToolboxCore::openControlFile()
{
    control_.close();
    if (!controlTableExists(dataFolder_)) {
        // A site kept on a database server has its tables there, not in the data folder.
        db::ServerAddress server;
        const QString where = db::Database::folderRoute(dataFolder_, &server) ? "the " + server.describe() : dataFolder_;
        AskOk("The " + QString(ProductName) + " data cannot be found in " + where);
        return false;
    }
    try {
        control_.setFolder(dataFolder_);
        control_.setTableName("R1");
        // Exclusive use has to be asked for before open. The table then stays open for the whole
        // session, and that hold is what keeps other users out.
        control_.setExclusive(true);
        control_.open();
    } catch (const db::DbError&) {
        AskOk("Access to the program is denied because other users are in the system");
        return false;
    }
    return true;
}

// R1 is released last, so the exclusive hold covers the other tables until they are closed.
void TToolboxCore::Close()
{
    CloseFiles();
    control_.close();
}

// Called by StartUp and again by ExtractFromZip after a restore. It stops at the first table that
// will not open and leaves the earlier ones open for CloseFiles. The BOOKING table is not opened
// here; openBooking does that when quotes are wanted.
bool TToolboxCore::OpenFiles()
{
    system_.setTableName("SYSTEM");
    backup_.setTableName("BACKUP");
    mail_.setTableName("MAIL");
    if (!OpenTable(system_, QString(), ::DataFolder, "System"))
        return false;
    if (!OpenTable(backup_, "BACKUP", ::DataFolder, "Backup log"))
        return false;
    if (!OpenTable(mail_, "MAIL", ::DataFolder, "email log"))
        return false;
    db::Table r15;
    r15.setTableName("R15");
    if (!OpenTable(r15, QString(), ::DataFolder, "FTP details"))
        return false;
    // R15 is needed just long enough to hand its first record to the transfer object, so it is a
    // local table and not a member.
    r15.first();
    transfer_.SetWebDetails(r15);
    r15.close();
    GetSystemParameters();
    return true;
}

// Leaves control_ open on purpose: ExtractFromZip calls this in the middle of a restore, when R1
// must remain held.
void TToolboxCore::CloseFiles()
{
    backup_.close();
    system_.close();
    mail_.close();
    booking_.close();
}

// With the SYSTEM table closed the earlier values stay as they are, including the registry
// details.
void TToolboxCore::GetSystemParameters()
{
    if (!system_.isOpen())
        return;
    // The move to the first record is made only while browsing. After EnterParameters the record
    // is being edited, and moving then would disturb the pending edit, so the fields are read
    // where they stand.
    if (system_.state() == db::TableState::Browse)
        system_.first();
    yearEnd_ = int(system_.field("YEAREND").asInteger());
    accYear_ = int(system_.field("ACC_YEAR").asInteger());
    accPeriod_ = int(system_.field("ACC_PERIOD").asInteger());
    premiumBasis_ =
        system_.field("PERCAR").asBoolean() ? "Flat rate per vehicle per day" : "%age of insurable revenue";
    registry_ = GetRegistryDetails();
}

// ResendMonthEnd and Regenerate take an index into these lists, so a page must show them in this
// order and read them again after each call.
void TToolboxCore::GetMonthEndFiles()
{
    monthEnds_ = MonthEndArchives(dataFolder_, siteNumber_);
    regenerates_ = RegenerateOffers(dataFolder_, siteNumber_, yearEnd_);
}

void TToolboxCore::GetMIDFiles()
{
    mids_ = MidFiles(dataFolder_);
}

QString TToolboxCore::CurrentPeriodText() const
{
    return AccountingPeriodText(accPeriod_, accYear_, yearEnd_);
}

QString TToolboxCore::YearEndText() const
{
    return MonthName(yearEnd_);
}

// Gives an empty text while the SYSTEM table is closed.
QString TToolboxCore::SoftwareVersion()
{
    return system_.isOpen() ? system_.field("VERSION").asString() : QString();
}

// ---- Parameters page ----

TParameters TToolboxCore::EnterParameters()
{
    TParameters p;
    if (!system_.isOpen())
        return p;
    // Puts the record into edit state and leaves it there; LeaveParameters later posts or cancels
    // it. A record already in edit, as CheckRemote leaves it, is kept so that its pending values
    // survive.
    if (system_.state() == db::TableState::Browse) {
        system_.first();
        system_.edit();
    }
    p.email = system_.field("EMAIL").asString();
    p.web = system_.field("WEB").asString();
    p.siteId = system_.field("RSITEID").asString();
    p.server = system_.field("RCONNECT").asString();
    registry_ = GetRegistryDetails();
    p.serverAddress = registry_.remoteServer;
    p.connection = registry_.autoConnect;
    return p;
}

// Ends the edit that EnterParameters began. Cancel returns false and leaves the record in edit so
// the user can stay on the page; Yes posts the values; any other answer drops them. The last two
// return true.
bool TToolboxCore::LeaveParameters(const TParameters& edits)
{
    switch (AskYesNoCancel("Accept changes to these parameters", 0)) {
    case platform::Answer::Cancel:
        return false;
    case platform::Answer::Yes:
        // In browse state no edit is pending, so there is nothing to write to or post.
        if (system_.state() != db::TableState::Browse) {
            system_.field("EMAIL").setAsString(edits.email);
            system_.field("WEB").setAsString(edits.web);
            system_.field("RSITEID").setAsString(edits.siteId);
            system_.field("RCONNECT").setAsString(edits.server);
            system_.post();
        }
        // Registry values are written only where the key was found when the details were last
        // read.
        if (registry_.keyExists) {
            // Changes go into a copy, and registry_ itself is refreshed from the registry by
            // GetSystemParameters below.
            TRegistryDetails shown = registry_;
            shown.remoteServer = edits.serverAddress;
            // Keeps the connection choice within 0 to 2: -1 is stored as 0 and 5 as 2.
            shown.autoConnect = std::clamp(edits.connection, 0, 2);
            UpdateRegistryDetails(shown, edits.siteId);
        }
        GetSystemParameters();
        return true;
    default:
        if (system_.state() != db::TableState::Browse)
            system_.cancel();
        return true;
    }
}

// ---- Archives ----

bool TToolboxCore::openBooking()
{
    // Closing first makes a repeated call start afresh. Callers that want quotes must run this
    // before AddToZip, which reads the table and then closes it.
    booking_.close();
    booking_.setTableName("BOOKING");
    return OpenTable(booking_, "BOOKOUT", ::DataFolder, "Booking");
}

// Writes one archive into currentBackupFolder_, which the caller must have set. With withData it
// packs the data folder plus the extras asked for; without it, kind selects the files: 0 for error
// logs, 1 for month end reports, anything else for the chosen list. The result is only returned;
// setting success_ and writing the log rows is left to the caller.
bool TToolboxCore::AddToZip(const QString& archiveName, bool withData, int kind, bool withQuotes, bool withFFBack,
                            bool withReports, const QString& reportPattern, const QStringList& chosen)
{
    BusyScope busy(busy_);
    QDir().mkpath(currentBackupFolder_);
    const QString archive = platform::entryIgnoringCase(currentBackupFolder_, archiveName);
    TArchiveLog progress;
    progress.line = [this](const QString& l) { log(l); };
    progress.progress = [this](qint64 done, qint64 total) {
        if (view_)
            view_->SetProgress(done, total);
    };
    progress.step(0, 0);
    bool ok = false;
    if (withData) {
        QStringList extras;
        if (withFFBack)
            extras << TableFiles(dataFolder_, "FFBACK");
        // Quote copies are looked up through the open booking table and are left out without a
        // message if it is closed, so callers check openBooking first.
        if (withQuotes && booking_.isOpen())
            extras << QuoteCopyFiles(booking_, dataFolder_);
        if (withReports)
            extras << MonthEndReportFiles(dataFolder_, accYear_, accPeriod_);
        // Closed only now, after QuoteCopyFiles has used it and before the data folder is packed.
        booking_.close();
        // The archive writer reports a percentage while the view expects amounts, so the size of
        // the files directly in the folder serves as the scale. With a total of 2,000,000 bytes,
        // 25 percent is shown as 500,000.
        qint64 total = 0;
        for (const QFileInfo& f : QDir(dataFolder_).entryInfoList(QDir::Files))
            total += f.size();
        ok = WriteDataArchive(
            dataFolder_, archive, DataTablePassword(),
            [&](int percent) { progress.step(total * percent / 100, total); }, extras, progress.line);
    } else {
        QStringList files;
        QString password = DataTablePassword();
        if (kind == 0) {
            files = FilesMatching(CrashLogFolder(), CrashLogPattern);
            password.clear(); // the error-log archive is not encrypted
        } else if (kind == 1) {
            files = FilesMatching(platform::entryIgnoringCase(dataFolder_, "MonthEnd"), "0??" + reportPattern);
        } else {
            files = chosen;
        }
        // An empty list counts as failure, and the writer is then not called, so an archive
        // already there is left alone. Regenerate relies on this, as it makes no check of its own.
        ok = !files.isEmpty() && WriteFileArchive(files, archive, password, progress);
    }
    return ok;
}

// Goes through staging, a copy of the present data, closing the tables, applying and reopening. A
// failure in either of the first two steps returns before any table is closed or any data
// replaced. The reason for a failure is left in restoreProblem_ for the caller to show.
bool TToolboxCore::ExtractFromZip(const QString& archive, const QString& user)
{
    if (archive.isEmpty())
        return false;
    BusyScope busy(busy_);
    TArchiveLog progress;
    progress.line = [this](const QString& l) { log(l); };
    restoreProblem_.clear();
    // Only the first reason is kept, so a follow-on failure cannot hide the one that started the
    // trouble.
    progress.failed = [this](const QString& why) {
        if (restoreProblem_.isEmpty())
            restoreProblem_ = why;
    };
    progress.progress = [this](qint64 done, qint64 total) {
        if (view_)
            view_->SetProgress(done, total);
    };
    // The archive is checked and taken out before anything else is done.
    TStagedRestore staged;
    if (!StageRestore(archive, dataFolder_, DataTablePassword(), {"BACKUP", "MAIL"}, progress, staged))
        return false;
    // The data as they are now are kept, so that a restore can always be undone.
    const QString backupFolder = BackupFolder(dataFolder_);
    QDir().mkpath(backupFolder);
    // The copy goes to the data folder's usual backup folder, not to currentBackupFolder_, which
    // during Restore is whatever folder the user picked.
    const QString keep = QDir(backupFolder).filePath(SafetyCopyName(db::now()));
    log("Keeping a copy of the current data in " + keep);
    if (!WriteDataArchive(dataFolder_, keep, DataTablePassword())) {
        progress.fail("The current data could not be copied, so nothing was restored");
        return false;
    }
    // The tables must be closed before ApplyRestore replaces the data beneath them.
    CloseFiles();
    // backup_ is closed at this point, so the log row is written through a table opened for it
    // alone.
    const bool ok = ApplyRestore(staged, dataFolder_, progress, [&] {
        db::Table row;
        row.setFolder(dataFolder_);
        row.setTableName("BACKUP");
        row.open();
        writeBackupRow(row, false, user, true);
    });
    // Reopened whether or not the restore worked, so the pages can go on. This also reads the
    // system parameters again, which may have changed with the data.
    OpenFiles();
    return ok;
}

// Used for both directions: backup is true for a backup and false for a restore. User and folder
// are cut to 10 and 40 characters, so "Administrator" is stored as "Administra". The folder comes
// from currentBackupFolder_, and database errors are left to the caller.
void TToolboxCore::writeBackupRow(db::Table& log, bool backup, const QString& user, bool complete)
{
    log.append();
    log.field("BUTYPE").setAsBoolean(backup);
    log.field("BUDATE").setAsDate(db::today());
    log.field("BUTIME").setAsString(QnTime(db::now()));
    log.field("BUUSER").setAsString(user.left(10));
    log.field("RUTO").setAsString(currentBackupFolder_.left(40));
    log.field("COMPLETE").setAsBoolean(complete);
    log.post();
}

// Takes the outcome from success_, so that must be set first. An error while logging is shown, but
// the backup result stands.
void TToolboxCore::AddBackup(bool backup, const QString& user)
{
    if (!backup_.isOpen())
        return;
    try {
        writeBackupRow(backup_, backup, user, success_);
    } catch (const db::DbError& e) {
        // Drops the half-filled row so that the table does not stay in the middle of an append.
        backup_.cancel();
        AskOk(e.message());
    }
}

QString TToolboxCore::CrashLogPath() const
{
    return QDir(programFolder_).filePath("QntBackup crash.log");
}

// Handlers call this before sending, so a row records an attempt and not a success. The text is
// cut to 10 characters: "Backup/standalone" becomes "Backup/sta", while "Resend MID" just fits.
void TToolboxCore::AddMailTran(int type, const QString& text)
{
    if (!mail_.isOpen())
        return;
    try {
        mail_.append();
        mail_.field("MAILTYPE").setAsInteger(type);
        mail_.field("MAILDATE").setAsDate(db::today());
        mail_.field("MAILTIME").setAsString(QnTime(db::now()));
        mail_.field("MAILADDR").setAsString(QString());
        mail_.field("USER").setAsString(text.left(10));
        mail_.post();
    } catch (const db::DbError& e) {
        mail_.cancel();
        AskOk(e.message());
    }
}

// ---- Backup and restore ----

void TToolboxCore::Backup(const QString& folder, bool includeQuotes)
{
    backingUp_ = true;
    if (folder.isEmpty()) {
        view_->ShowTabs();
        return;
    }
    // An empty warning means there is no objection to the folder; otherwise the user has to
    // confirm it.
    const QString warning = BackupWarning(folder, dataFolder_);
    if (!warning.isEmpty() && !askProceed(warning)) {
        view_->ShowTabs();
        return;
    }
    const QString archive = platform::entryIgnoringCase(folder, BackupArchiveName);
    if (QFileInfo::exists(archive)) {
        if (!AskYesNo("The backup file already exists. Do you want to overwrite this", false)) {
            view_->ShowTabs();
            return;
        }
    } else {
        // With no earlier archive, a trial file is created and removed to show that the folder can
        // be written to before the long work starts. A folder that does not exist fails here,
        // since opening a file does not create its folder.
        QFile probe(archive);
        if (!probe.open(QIODevice::WriteOnly)) {
            AskOk("It is not possible to create the backup file");
            view_->ShowTabs();
            return;
        }
        probe.close();
        if (!probe.remove()) {
            AskOk("Unable to delete the old backup file");
            view_->ShowTabs();
            return;
        }
    }
    // Opened before the progress page appears, so a failure simply returns to the tabs.
    if (includeQuotes && !openBooking()) {
        view_->ShowTabs();
        return;
    }
    view_->ShowProgress("Backup progress");
    log("Backing up data to folder " + folder);
    // Must be set before the next two calls: AddToZip writes into this folder and AddBackup
    // records it.
    currentBackupFolder_ = folder;
    success_ = AddToZip(BackupArchiveName, true, 0, includeQuotes, false, true);
    // A failed backup is logged too, with COMPLETE set to false.
    AddBackup(true, "Manual");
    tell(success_ ? "The backup to folder " + folder + " is complete" : "The backup was not successful");
    view_->ShowTabs();
}

QString TToolboxCore::RestoreFailedText(const QString& why)
{
    return why.isEmpty() ? QStringLiteral("The restore was not successful")
                         : QStringLiteral("The restore was not successful: ") + why;
}

// Asks in stages (folder, archive, final confirmation) and returns to the tabs at the first
// refusal. Nothing is changed until ExtractFromZip runs.
void TToolboxCore::Restore(const QString& folder)
{
    restoreProblem_.clear();
    if (folder.isEmpty()) {
        view_->ShowTabs();
        return;
    }
    const QList<TRestoreEntry> list = GetBackupFiles(folder, accYear_, accPeriod_);
    if (list.isEmpty()) {
        AskOk("There are no backup files in this folder");
        view_->ShowTabs();
        return;
    }
    // Both paths are tidied and put in upper case before comparing, so "c:/data/Backup/" and
    // "C:/Data/backup" count as the same folder. Any other folder needs an extra confirmation.
    if (QDir::cleanPath(folder).toUpper() != QDir::cleanPath(QDir(dataFolder_).filePath("Backup")).toUpper() &&
        !askProceed("Are you sure you do not want to restore from the normal backup folder")) {
        view_->ShowTabs();
        return;
    }
    // The labels keep the order of the list, so the index the view returns also picks the archive.
    QStringList labels;
    for (const TRestoreEntry& e : list)
        labels << e.label;
    const QString product = ProductName;
    const int chosen = view_->ChooseArchive(
        "This option will copy the " + product + " data stored in the backup folder over your current data\n"
        "ALL of your current data will be lost and replaced with the data contained in the backup\n"
        "Only press Proceed if you really want to do this\n"
        "Select the backup to restore from the list below",
        labels);
    if (chosen < 0 || chosen >= list.size()) {
        view_->ShowTabs();
        return;
    }
    backingUp_ = false;
    if (!AskYesNo("Do you really want to proceed with the restore", false)) {
        view_->ShowTabs();
        return;
    }
    view_->ShowProgress("Restore progress");
    currentBackupFolder_ = folder;
    success_ = ExtractFromZip(list[chosen].path, list[chosen].user);
    tell(success_ ? QStringLiteral("The restore is complete") : RestoreFailedText(restoreProblem_));
    view_->ShowTabs();
}

// ---- Transfers ----

bool TToolboxCore::SendDataToWeb(const QString& fileName, const QString& localFolder, const QString& remoteFolder,
                                 bool disconnect, const QString& remoteName)
{
    if (!siteNumberGiven())
        return false;
    BusyScope busy(busy_);
    // Uses a connection that is already open and otherwise makes one; failing to connect ends the
    // upload.
    if (!transfer_.Connected() && !transfer_.ConnectToWeb(0, 0))
        return false;
    if (transfer_.SendDataToWeb(fileName, localFolder, siteNumber_, remoteFolder, 0, 0, disconnect, remoteName))
        return true;
    // After a failed upload the connection may still be open, so it is closed here if the caller
    // asked for that.
    if (disconnect && transfer_.Connected())
        transfer_.DisconnectFromWeb();
    tell("Unable to upload file to the web");
    return false;
}

// Returns one of three results, so callers can tell a file that is not on the server from a failed
// transfer. A missing site number or connection counts as failed.
int TToolboxCore::GetDataFromWeb(const QString& fileName, const QString& localFolder, const QString& remoteFolder,
                                 bool deleteOnServer, bool disconnect)
{
    if (!siteNumberGiven())
        return TFileTransfer::GetFailed;
    BusyScope busy(busy_);
    if (!transfer_.Connected() && !transfer_.ConnectToWeb(0, 0))
        return TFileTransfer::GetFailed;
    // The last argument keeps the connection open whatever the caller asked, because the delete
    // below still needs it.
    const int result = transfer_.GetDataFromWeb(fileName, localFolder, siteNumber_, remoteFolder, 0, 0, false);
    if (result == TFileTransfer::GetFailed && !transfer_.LastError().isEmpty())
        log(transfer_.LastError());
    // The server copy goes only after a successful download, and stays when debugging. Its name is
    // the site number followed by the file name: site 123 and "Rates.adt" give "123Rates.adt". A
    // failed delete is logged but does not change the result.
    if (result == TFileTransfer::GetReceived && deleteOnServer && !debugging_) {
        log("Deleting " + siteNumber_ + fileName);
        if (!transfer_.Client().remove(remoteFolder, siteNumber_ + fileName))
            log(transfer_.Client().errorText());
    }
    if (disconnect && transfer_.Connected())
        transfer_.DisconnectFromWeb();
    return result;
}

// The numbers here are not those of AddToZip's kind: 0 is the backup archive here but the error
// logs there. Archives come from currentBackupFolder_, month end files from the usual backup
// folder and MID files from Export. Only kinds 2 and 3 use the file argument.
bool TToolboxCore::SendFile(int kind, const QString& file)
{
    const QString backup = BackupFolder(dataFolder_);
    switch (kind) {
    case 0:
        // The local name is taken as it stands on disk, while the server name is a fixed constant,
        // so differences in case do not reach the server.
        return SendDataToWeb(QFileInfo(platform::entryIgnoringCase(currentBackupFolder_, BackupArchiveName)).fileName(),
                             currentBackupFolder_, BackupRemoteFolder, true, BackupRemoteName);
    case 1:
        return SendDataToWeb(QFileInfo(platform::entryIgnoringCase(currentBackupFolder_, ErrorLogArchiveName)).fileName(),
                             currentBackupFolder_, BackupRemoteFolder, true, ErrorLogRemoteName);
    case 2:
        return SendDataToWeb(file, backup, MonthEndRemoteFolder, true);
    case 3:
        return SendDataToWeb(file, platform::entryIgnoringCase(dataFolder_, "Export"), MidRemoteFolder, true);
    default:
        return SendDataToWeb(QFileInfo(platform::entryIgnoringCase(currentBackupFolder_, TransferArchiveName)).fileName(),
                             currentBackupFolder_, BackupRemoteFolder, true, TransferRemoteName);
    }
}

// Server names begin with the site number, so a transfer without one could not be told apart by
// site. Blanks alone count as missing.
bool TToolboxCore::siteNumberGiven()
{
    if (!siteNumber_.trimmed().isEmpty())
        return true;
    tell(QString::fromLatin1(NoSiteNumberText));
    return false;
}

// Reads success_, so call it last. After a failure the progress page stays up with its close
// button, leaving the log readable.
void TToolboxCore::Cleanup()
{
    view_->SetCloseReportVisible(!success_);
    if (success_)
        view_->ShowTabs();
}

void TToolboxCore::SendData(int choice, bool includeQuotes)
{
    if (choice < 0) {
        AskOk("Please select the option to send the data");
        return;
    }
    // Choice 2 sends nothing. Choice 0 makes a new backup first, and any later choice sends the
    // archive already in the backup folder.
    if (choice == 2) {
        view_->ShowTabs();
        return;
    }
    view_->ShowProgress("Backup progress");
    currentBackupFolder_ = BackupFolder(dataFolder_);
    if (choice == 0) {
        if (includeQuotes && !openBooking()) {
            success_ = false;
            Cleanup();
            return;
        }
        // Stopping here matters, because SendFile would otherwise upload whatever archive of that
        // name is in the folder.
        if (!AddToZip(BackupArchiveName, true, 0, includeQuotes, true, false)) {
            success_ = false;
            tell("The backup could not be made, so nothing was sent");
            Cleanup();
            return;
        }
    }
    AddMailTran(1, "Backup/standalone");
    success_ = SendFile(0);
    Cleanup();
}

void TToolboxCore::SendErrorLog()
{
    // Checked before AddToZip so that having no reports gets its own message instead of appearing
    // as a failed archive.
    if (FilesMatching(CrashLogFolder(), CrashLogPattern).isEmpty()) {
        AskOk("There are no exception reports to send");
        return;
    }
    view_->ShowProgress("Backup progress");
    currentBackupFolder_ = BackupFolder(dataFolder_);
    if (!AddToZip(ErrorLogArchiveName, false, 0, false, false, false)) {
        success_ = false;
        tell("The error log archive could not be made, so nothing was sent");
        Cleanup();
        return;
    }
    AddMailTran(1, "Error log");
    success_ = SendFile(1);
    Cleanup();
}

void TToolboxCore::ResendMonthEnd(int index)
{
    // The index refers to the list last built by GetMonthEndFiles; -1, for no selection, is
    // refused.
    if (index < 0 || index >= monthEnds_.size()) {
        AskOk("Please select the month end data to send");
        return;
    }
    AddMailTran(0, "Resend ME");
    success_ = SendFile(2, monthEnds_[index].file);
    Cleanup();
}

void TToolboxCore::ResendMID(int index)
{
    if (index < 0 || index >= mids_.size()) {
        AskOk("Please select the MID data to send");
        return;
    }
    AddMailTran(0, "Resend MID");
    success_ = SendFile(3, mids_[index].file);
    Cleanup();
}

void TToolboxCore::SendSelected(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (!AskYesNo("Do you really want to send the seleced files", false))
        return;
    view_->ShowProgress("Backup progress");
    // Kind 2 makes AddToZip take the files given. The 4 passed to SendFile below reaches its
    // default case, which sends this same archive.
    if (!AddToZip(TransferArchiveName, false, 2, false, false, false, QString(), files)) {
        success_ = false;
        tell("The transfer archive could not be made, so nothing was sent");
    } else {
        AddMailTran(1, "Transfer");
        success_ = SendFile(4);
    }
    log(QString("The transmission was ") + (success_ ? "successful" : "failed"));
    Cleanup();
}

// Downloads, checks, replaces the manual backup and then restores from it. It talks to transfer_
// directly, since GetDataFromWeb would delete the server copy before the archive had been checked.
void TToolboxCore::Receive()
{
    restoreProblem_.clear();
    view_->ShowProgress("Backup progress");
    log("Retrieving backup file from the Internet");
    currentBackupFolder_ = BackupFolder(dataFolder_);
    QDir().mkpath(currentBackupFolder_);
    // The download goes to a folder of its own and replaces the manual backup only when it
    // is a complete archive that can be restored from.
    QTemporaryDir stage(QDir(currentBackupFolder_).filePath(".receive-XXXXXX"));
    success_ = false;
    int result = TFileTransfer::GetFailed;
    QString received;
    if (stage.isValid() && siteNumberGiven()) {
        BusyScope busy(busy_);
        if (transfer_.Connected() || transfer_.ConnectToWeb(0, 0)) {
            result = transfer_.GetDataFromWeb(BackupArchiveName, stage.path(), siteNumber_, BackupRemoteFolder, 0, 0, false,
                                              BackupRemoteName);
            received = QDir(stage.path()).filePath(BackupArchiveName);
            QString problem;
            // An archive that fails the check is turned into a failed download, so it neither
            // replaces the manual backup nor causes the server copy to be deleted.
            if (result == TFileTransfer::GetReceived && !CheckArchive(received, DataTablePassword(), &problem)) {
                log(problem);
                restoreProblem_ = problem;
                result = TFileTransfer::GetFailed;
            } else if (result == TFileTransfer::GetReceived && !debugging_) {
                log("Deleting " + siteNumber_ + BackupRemoteName);
                if (!transfer_.Client().remove(BackupRemoteFolder, siteNumber_ + BackupRemoteName))
                    log(transfer_.Client().errorText());
            } else if (result == TFileTransfer::GetNotOnServer) {
                restoreProblem_ = QStringLiteral("There is no backup file waiting on the Internet");
                log(restoreProblem_);
            } else if (result == TFileTransfer::GetFailed && !transfer_.LastError().isEmpty()) {
                restoreProblem_ = transfer_.LastError();
                log(restoreProblem_);
            }
            // Disconnects before the question below, so the line is not held while the user
            // decides.
            if (transfer_.Connected())
                transfer_.DisconnectFromWeb();
        }
    }
    if (result == TFileTransfer::GetReceived) {
        const QString manual = platform::entryIgnoringCase(currentBackupFolder_, BackupArchiveName);
        // QFile::rename does not overwrite, so the old archive has to go first.
        QFile::remove(manual);
        const QString target = QDir(currentBackupFolder_).filePath(BackupArchiveName);
        if (!QFile::rename(received, target)) {
            log("Unable to erase the file " + manual);
        } else {
            backingUp_ = false;
            view_->ShowProgress("Restore progress");
            // On refusal the downloaded archive stays as the manual backup and the method returns
            // without a failure message.
            if (AskYesNo("Do you really want to proceed with the restore", false)) {
                success_ = ExtractFromZip(target, "Internet");
            } else {
                view_->ShowTabs();
                return;
            }
        }
    }
    tell(success_ ? QStringLiteral("The restore is complete") : RestoreFailedText(restoreProblem_));
    view_->SetCloseReportVisible(!success_);
    if (success_)
        view_->ShowTabs();
}

// Handles the files one at a time: download to a temporary folder, copy into the database if it is
// a table, then keep the file in the data folder. A failure stops the loop; a file that is not on
// the server does not.
void TToolboxCore::ReceiveRates()
{
    view_->ShowProgress("Backup progress");
    log("Retrieving current rates from the Internet");
    struct RateFile {
        const char* file;
        const char* name;
    };
    static const RateFile files[] = {{"Rates.adt", "rates"},
                                     {"R12.adt", "vehicle type rates database"},
                                     {"R12.adi", "vehicle type rates index"},
                                     {"srates.adt", "silent risk"}};
    int overall = TFileTransfer::GetReceived;
    for (const RateFile& f : files) {
        int result = TFileTransfer::GetFailed;
        // Each file has its own folder inside the data folder, so the rename stays on one volume
        // and a rejected file disappears with it.
        QTemporaryDir stage(QDir(dataFolder_).filePath(".rates-XXXXXX"));
        if (stage.isValid())
            result = GetDataFromWeb(f.file, stage.path(), RatesRemoteFolder, false, true);
        if (result == TFileTransfer::GetReceived) {
            const QString got = QDir(stage.path()).filePath(f.file);
            const QString table = QFileInfo(f.file).completeBaseName();
            // A rate table replaces the folder's table of that name in one transaction.
            if (QString(f.file).endsWith(".adt", Qt::CaseInsensitive)) {
                try {
                    auto target = db::Database::openFolder(dataFolder_);
                    // A table the database does not have is not added; the file alone is kept.
                    if (target->hasTable(table)) {
                        // A rate table may come sealed with the data-table password or in clear.
                        QString readable = got;
                        if (db::IsSealedFile(got)) {
                            // The readable copy lives in the temporary folder and is deleted with
                            // it, while the file kept later is the one received.
                            readable = QDir(stage.path()).filePath("clear-" + QString(f.file));
                            db::UnsealFile(got, readable, DataTablePassword());
                        }
                        QString error;
                        TArchiveLog quiet;
                        if (!CopyTablesFrom(*target, readable, {table}, quiet, &error, {},
                                            "the file " + QString(f.file))) {
                            log(error);
                            result = TFileTransfer::GetFailed;
                        }
                    }
                } catch (const db::DbError& e) {
                    log(e.message());
                    result = TFileTransfer::GetFailed;
                }
            }
            // Tested again because the import above can turn a good download into a failure, and
            // then the old file must stay.
            if (result == TFileTransfer::GetReceived) {
                const QString kept = platform::entryIgnoringCase(dataFolder_, f.file);
                QFile::remove(kept);
                QFile::rename(got, QDir(dataFolder_).filePath(f.file));
            }
        }
        const QString name = QString("The ") + f.name;
        if (result == TFileTransfer::GetFailed)
            log(name + " file could not be downloaded");
        else if (result == TFileTransfer::GetNotOnServer)
            log(name + " file was not available to download");
        else
            log(name + " file was downloaded correctly");
        // The first result other than received sticks. If "R12.adi" is not on the server, a later
        // success with "srates.adt" does not bring the overall result back to received.
        if (overall == TFileTransfer::GetReceived)
            overall = result;
        if (result == TFileTransfer::GetFailed)
            break;
    }
    static const char* const outcome[] = {"The rates could not be downloaded", "Some rates were downloaded successfully",
                                          "All rates were downloaded correctly"};
    // The result value is the index, so the order of the texts must match the values of the
    // TFileTransfer results.
    tell(outcome[overall]);
    success_ = overall == TFileTransfer::GetReceived;
    view_->SetCloseReportVisible(!success_);
    if (success_)
        view_->ShowTabs();
}

void TToolboxCore::Regenerate(int index)
{
    if (index < 0 || index >= regenerates_.size()) {
        AskOk("Please select the month end data to regenerate");
        return;
    }
    const TMonthOffer offer = regenerates_[index];
    view_->ShowProgress("Backup progress");
    // The archive goes where the month end keeps its archives, so that it is found again.
    currentBackupFolder_ = BackupFolder(dataFolder_);
    success_ = AddToZip(offer.file, false, 1, false, false, false, offer.reportPattern);
    view_->SetCloseReportVisible(!success_);
    tell(QString("The regeneration was ") + (success_ ? "successful" : "failed"));
    if (success_)
        view_->ShowTabs();
    // The new archive can alter both lists, so they are rebuilt, and an index taken before this
    // call no longer counts.
    GetMonthEndFiles();
}

// ---- Checks ----

void TToolboxCore::CheckFtp()
{
    // The check uploads through SendDataToWeb, so it meets the same site number test and
    // connection steps as a real transfer. The third argument offered by the check is not used.
    CheckFtpConnection(siteNumber_, [this](const QString& fileName, const QString& localFolder, const QString&,
                                           const QString& remoteFolder) {
        return SendDataToWeb(fileName, localFolder, remoteFolder, true);
    });
}

// Tests the server and site id as typed on the page, not as stored. Any result but NoAnswer also
// saves the page's values, and declining them later in LeaveParameters does not undo that.
int TToolboxCore::CheckRemote(const TParameters& edits)
{
    const int result = CheckRemoteServer(system_, "Please wait... checking remote server connection", true,
                                         edits.server.trimmed(), edits.siteId.trimmed(), checkOptions_);
    if (result != NoAnswer && system_.isOpen()) {
        // The page's pending edits are saved with the server's answer.
        try {
            if (system_.state() == db::TableState::Browse) {
                system_.first();
                system_.edit();
            }
            system_.field("EMAIL").setAsString(edits.email);
            system_.field("WEB").setAsString(edits.web);
            system_.field("RSITEID").setAsString(edits.siteId);
            system_.field("RCONNECT").setAsString(edits.server);
            // An answer from the remote server clears DLOCAL. Any other result sets it to today
            // only if it is empty, so the first such date is kept.
            if (result == RemoteServerAnswered)
                system_.field("DLOCAL").setAsDate(QDate());
            else if (!system_.field("DLOCAL").asDate().isValid())
                system_.field("DLOCAL").setAsDate(db::today());
            system_.post();
            // Goes back to edit state because the page is still open and LeaveParameters expects
            // an edit to post or cancel.
            system_.edit();
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
    }
    static const char* const texts[] = {"The remote server connection check was successful (remote server)",
                                        "The remote server connection check was successful (local server)",
                                        "The remote server connection check failed"};
    // The clamp keeps the index inside the three texts, so a result above 2 is reported as failed.
    AskOk(texts[std::clamp(result, 0, 2)]);
    return result;
}

// Uses the same server check as CheckRemote, but with the server and site id from CheckSettings,
// and writes nothing to the system record itself.
int TToolboxCore::CheckInternet()
{
    const TCheckSettings settings = CheckSettings();
    const int result = CheckRemoteServer(system_, "Please wait... checking Internet connection", true,
                                         settings.primaryServer, settings.testSiteId, checkOptions_);
    AskOk(RemoteCheckResultText(result));
    return result;
}

} // namespace toolbox
