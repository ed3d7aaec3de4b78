/*
 * Installs and removes the data folder and the program folder, driven by an option number. The
 * caller sets the public fields, tests them with CheckOption and then calls RunOption, which picks
 * the create or erase steps. An installation over an existing folder first goes through the same
 * removal code as a plain removal. Steps report through log and fail; fail also collects lines in
 * errors_, which finish turns into the closing message. Minor failures therefore let the work go
 * on, while a refusal, a missing file or a failed unpacking or copy ends it.
 */
#include "setup/SetupCore.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/settings/SharedSettings.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/InstallSettings.h"
#include "main/shell/ProgramPaths.h"
#include "main/startofday/CheckSettings.h"
#include "platform/DesktopEntry.h"
#include "platform/DialUp.h"
#include "platform/FileNames.h"
#include "schema/Site.h"
#include "setup/SetupArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {
namespace {

// Clears the busy flag however a step ends.
struct BusyScope {
    // A reference to the owner's flag, which must outlive this object. The destructor sets it to
    // false rather than to its former value, so a scope nested in another would clear the flag
    // while the outer step still ran.
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
};

const QString InstallationAborted = QStringLiteral("Installation aborted");

} // namespace

// CopyPrograms looks for these names in the start folder and gives up before copying when one is
// missing, so a name added here must also be on the installation medium.
QStringList InstalledPrograms() { return {QStringLiteral("qnrun"), QStringLiteral("qntbackup")}; }

// The order in each entry is program file, description, shortcut file name. WSCreate passes over
// an entry whose program file is not in the program folder.
QList<TShortcut> Shortcuts()
{
    return {{"qnrun", "Quintarell", "Quintarell.desktop"},
            {"dravon", "Quintarell system manager", "Quintarell system manager.desktop"},
            {"qntbackup", "Quintarell toolbox", "Quintarell toolbox.desktop"}};
}

// Makes an absolute, cleaned path from typed text, with the home folder as the base and not the
// current folder. With the home folder /home/u, both "~/qn/" and "qn" become /home/u/qn.
QString NormaliseFolder(const QString& text)
{
    QString folder = text.trimmed();
    // Without this test an empty text would count as a relative path and come out as the home
    // folder itself.
    if (folder.isEmpty())
        return folder;
    if (folder == QLatin1String("~"))
        folder = QDir::homePath();
    else if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (QDir::isRelativePath(folder))
        folder = QDir(QDir::homePath()).filePath(folder);
    return QDir::cleanPath(folder);
}

// The start folder is made absolute at once because EraseFilesAndFolder changes the current
// folder, after which a relative path would mean another place. The version is read before the
// title, which is built from it. The password, server and test site set here are starting values
// held in fields that later steps read.
TSetupCore::TSetupCore(const QString& startFolder)
    : startFolder_(QDir::cleanPath(QFileInfo(startFolder).absoluteFilePath()))
{
    versionId_ = ReadVersionId(startFolder_);
    title_ = SetupTitle(versionId_);
    MainState().SetAppName(title_);
    ArchivePassword = SettingsTablePassword();
    const TCheckSettings check = CheckSettings();
    QuotationServer = check.primaryServer;
    TestSiteId = check.testSiteId;
}

// The leading :: selects the free function; without it the method would call itself without end.
void TSetupCore::AskOk(const QString& text) { ::AskOk(text); }

bool TSetupCore::AskYesNo(const QString& text, bool defaultYes) { return ::AskYesNo(text, defaultYes); }

void TSetupCore::log(const QString& line)
{
    log_ << line;
    if (OnLog)
        OnLog(line);
}

// Records an error without stopping anything: the line goes to the log, to errors_ for finish, and
// to the user at once. Whether the step ends is decided by the caller's own return.
void TSetupCore::fail(const QString& line)
{
    log(line);
    errors_ << line;
    AskOk(line);
}

// Besides the lines from fail, errors_ can hold lines that the folder removal added without a
// message box, so the list shown here may be the first the user sees of them.
void TSetupCore::finish(const QString& complete, const QString& withErrors)
{
    if (errors_.isEmpty()) {
        log(complete);
        return;
    }
    log(withErrors);
    AskOk(withErrors + QLatin1Char('\n') + errors_.join(QLatin1Char('\n')));
}

// Returns false so that a step can end with "return abortInstallation()". Nothing is undone:
// folders and files made so far stay on the disk.
bool TSetupCore::abortInstallation()
{
    log(InstallationAborted);
    return false;
}

bool TSetupCore::createFolder(const QString& folder)
{
    if (QDir().mkpath(folder))
        return true;
    fail(QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be created"));
    return false;
}

// Tests the input for one option, stops at the first problem with a message, and changes nothing.
// The data checks come first, then the system entry, and last the question about an empty site id,
// so the user is asked that only when the rest is in order.
bool TSetupCore::CheckOption(int option)
{
    if (InstallsData(option) && (Site.yearEnd < 1 || Site.yearEnd > 12)) {
        AskOk(QStringLiteral("You must enter the year end month before proceeding"));
        return false;
    }
    if (InstallsData(option) && Site.siteNumber.trimmed().isEmpty()) {
        AskOk(QStringLiteral("You must enter the site number before proceeding"));
        return false;
    }
    if (InstallsData(option) && !ValidSiteNumber(Site.siteNumber.trimmed())) {
        AskOk(QStringLiteral("The site number must be a number of up to 10 digits"));
        return false;
    }
    // A range test on the option numbers, so it depends on the order of those constants; a new
    // option numbered between the two would be covered as well.
    if (option >= OptionProgramAndData && option <= OptionProgram) {
        if (SystemEntry < 0) {
            AskOk(QStringLiteral("Please select your version of Windows"));
            return false;
        }
        if (SystemEntry == NoSystemEntry) {
            AskOk(QStringLiteral("You cannot run Quintarell on this version of Windows"));
            return false;
        }
    }
    if (InstallsData(option) && Site.siteId.trimmed().isEmpty()
        && !AskYesNo(QStringLiteral("Are you really not running Vemko"), false))
        return false;
    return true;
}

// Does not call CheckOption, so the caller has to do so beforehand. The results of the steps are
// not passed on; the user learns them from the log and the messages. An unknown option does
// nothing.
void TSetupCore::RunOption(int option)
{
    switch (option) {
    case OptionProgramAndData:
        ServerCreate();
        WSCreate(); // also when the data installation was aborted
        break;
    case OptionData:
        ServerCreate();
        break;
    case OptionProgram:
        WSCreate();
        break;
    case OptionRemoveData:
        ServerErase();
        break;
    case OptionRemoveProgram:
        WSErase();
        break;
    default:
        break;
    }
}

// ---- data installation ----------------------------------------------------------------------

bool TSetupCore::ServerCreate()
{
    // Lines left from an earlier run would make finish report errors for this one. With the
    // combined option each installation therefore closes with its own list.
    errors_.clear();
    const QString data = DataFolder;
    if (QFileInfo::exists(data)) {
        if (!AskYesNo(QStringLiteral("The Quintarell data file folder already exists. Do you want to overwrite these "
                                     "files\nAll files will be erased in this folder"),
                      false))
            return abortInstallation();
        // False here means the removal was refused. Files that could not be deleted do not stop
        // the installation; they stay in errors_, and finish then reports completion with errors.
        if (!RemoveServer())
            return abortInstallation();
    }

    if (!createFolder(data) || !createFolder(QDir(data).filePath(QStringLiteral("MonthEnd")))
        || !createFolder(QDir(data).filePath(QStringLiteral("Backup"))))
        return abortInstallation();
    // Written before the unpacking, so that a folder left behind by an aborted installation
    // already carries the marker RemovalRefusal looks for. A failure to write it is reported but
    // does not end the installation.
    if (!WriteInstallMarker(data, TInstalledFolder::Data, versionId_.version))
        fail(QStringLiteral("Unable to write ") + QDir(data).filePath(QString::fromLatin1(InstallMarkerName)));

    if (OnUnzipShown)
        OnUnzipShown(true);
    // The result is kept in a variable so that the unzip display is hidden again on success and on
    // failure alike, before the abort is logged.
    const bool unzipped = ExtractFromZip(QString::fromLatin1(DataArchiveName), data);
    if (OnUnzipShown)
        OnUnzipShown(false);
    if (!unzipped)
        return abortInstallation();

    log(QStringLiteral("Updating system file"));
    try {
        db::Table system;
        system.setFolder(data);
        system.setTableName(QStringLiteral("SYSTEM"));
        system.open();
        system.first();
        // An empty table is turned into the same exception as a database failure, so the handler
        // below reports both in one way.
        if (system.eof())
            throw db::DbError(QStringLiteral("The system file holds no site record"), db::ErrNotFound);
        // Has to come before completeSite further down, which makes the accounts folder named in
        // this record. The start dates are worked out from today's date and the chosen year end
        // month.
        WriteSiteRecord(system, Site, SiteStartDates(db::today(), Site.yearEnd), versionId_, QuotationServer);
        system.close();
    } catch (const db::DbError& e) {
        fail(QStringLiteral("The system file cannot be updated - ") + e.message());
    }
    // The site number goes where every workstation's counter program and toolbox read it.
    if (!TInstallSettings::WriteSiteNumber(data, Site.siteNumber.trimmed()))
        fail(QStringLiteral("Unable to write ") + QDir(data).filePath(QString::fromLatin1(InstallSettingsFileName)));

    log(QStringLiteral("Updating sequence file"));
    // A try block of its own, so a failure in the system file does not keep the sequence file from
    // being updated.
    try {
        db::Table seqno;
        seqno.setFolder(data);
        seqno.setTableName(QStringLiteral("SEQNO"));
        seqno.open();
        WriteCashOutCounter(seqno);
        seqno.close();
    } catch (const db::DbError& e) {
        fail(QStringLiteral("The sequence file cannot be updated - ") + e.message());
    }

    // The accounts folder that the site record names, with its ledger in the site's period.
    log(QStringLiteral("Creating accounts folder"));
    try {
        schema::completeSite(data);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("The accounts folder cannot be created - ") + e.message());
    }

    finish(QStringLiteral("Installation complete"), QStringLiteral("Installation completed with errors"));
    return true;
}

// Finds the archive in the start folder whatever the case of its name and unpacks it with
// ArchivePassword. The handlers translate unpacking events into log lines, progress and fail.
// Since ExtractArchive stops at the first failure, one call brings up at most one message about a
// skipped file.
bool TSetupCore::ExtractFromZip(const QString& name, const QString& folder)
{
    const QString archive = platform::entryIgnoringCase(startFolder_, name);
    if (!QFileInfo(archive).isFile()) {
        fail(QStringLiteral("The ZIP file ") + name + QStringLiteral(" cannot be found"));
        return false;
    }
    BusyScope busy(busy_);
    TUnzipEvents events;
    events.fileStarted = [this](const QString& file) { log(QStringLiteral("Extracting ") + file); };
    events.progress = [this](int percent) {
        if (OnProgress)
            OnProgress(percent);
    };
    events.fileSkipped = [this](const QString& file, const QString& reason) {
        fail(QStringLiteral("File ") + file + QStringLiteral(" cannot be opened - ") + reason);
    };
    return ExtractArchive(archive, folder, ArchivePassword, events);
}

// ---- program installation -------------------------------------------------------------------

bool TSetupCore::WSCreate()
{
    // Starts a fresh error list, so errors of a data installation run just before are not repeated
    // here.
    errors_.clear();
    const QString program = ProgramFolder;
    if (QFileInfo::exists(program)) {
        if (!AskYesNo(QStringLiteral("The Quintarell program folder already exists. Do you want to overwrite these "
                                     "files\nAll files will be erased in this folder"),
                      false))
            return abortInstallation();
        // As with the data folder, false means a refusal; leftovers of the old program folder are
        // reported at the end instead.
        if (!RemoveWorkstation())
            return abortInstallation();
    }

    // This computer needs no prerequisite installers: the check alone decides.
    if (CheckInternetConnection() != RemoteServerAnswered
        && !AskYesNo(QStringLiteral("Do you really want to proceed with this installation\n"
                                    "The Vemko connection check failed"),
                     false))
        return abortInstallation();

    if (!createFolder(program))
        return abortInstallation();
    // Comes before the copying for the same reason as in the data folder: a half-finished program
    // folder can be recognised and removed later.
    if (!WriteInstallMarker(program, TInstalledFolder::Program, versionId_.version))
        fail(QStringLiteral("Unable to write ") + QDir(program).filePath(QString::fromLatin1(InstallMarkerName)));
    if (OnUnzipShown)
        OnUnzipShown(true);
    const bool copied = CopyPrograms();
    if (OnUnzipShown)
        OnUnzipShown(false);
    if (!copied)
        return abortInstallation();

    // A shortcut only to a program that is there: the system manager is not installed by this
    // program and has none unless it is in the program folder.
    for (const TShortcut& s : Shortcuts())
        if (QFileInfo(QDir(ProgramFolder).filePath(s.program)).isFile())
            AddShortcut(s);
    // The results of these last steps are not tested, because each reports its own failure through
    // fail and finish picks it up from errors_.
    WriteIniFile();
    AddFavourite(true);
    AddFavourite(false);

    finish(QStringLiteral("Installation complete"), QStringLiteral("Installation completed with errors"));
    return true;
}

// Copies the programs into the program folder in blocks, in two passes: the first finds each
// source and adds up the sizes, so a missing program is noticed before a file is written and the
// percentages cover the whole set. With files of 300 and 100 KB the bar stands at 75 after the
// first.
bool TSetupCore::CopyPrograms()
{
    QStringList sources;
    qint64 total = 0;
    for (const QString& name : InstalledPrograms()) {
        const QString source = QDir(startFolder_).filePath(name);
        if (!QFileInfo(source).isFile()) {
            fail(QStringLiteral("The program file ") + name + QStringLiteral(" cannot be found"));
            return false;
        }
        sources << source;
        total += QFileInfo(source).size();
    }

    BusyScope busy(busy_);
    qint64 done = 0;
    int shown = -1;
    auto progress = [&](int percent) {
        if (percent != shown && OnProgress) {
            shown = percent;
            OnProgress(percent);
        }
    };
    progress(0);
    for (const QString& source : sources) {
        const QString name = QFileInfo(source).fileName();
        const QString target = QDir(ProgramFolder).filePath(name);
        log(QStringLiteral("Copying ") + name);
        QFile in(source);
        // QSaveFile writes to a temporary file and puts it in place of the target at commit, so
        // leaving early does not leave a half-written program under the real name.
        QSaveFile out(target);
        if (!in.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("File ") + name + QStringLiteral(" cannot be opened - ") + in.errorString());
            return false;
        }
        if (!out.open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("File ") + target + QStringLiteral(" cannot be opened - ") + out.errorString());
            return false;
        }
        QByteArray block;
        for (;;) {
            // An empty block means the end of the file or a read error; the test after the loop
            // tells them apart. A short write also leaves the loop, and commit then fails because
            // QSaveFile remembers the write error.
            block = in.read(1 << 16);
            if (block.isEmpty())
                break;
            if (out.write(block) != block.size())
                break;
            done += block.size();
            progress(UnzipPercent(done, total));
        }
        // The read error is tested first, so after a failed read commit is not called and the
        // incomplete copy is discarded.
        if (in.error() != QFileDevice::NoError || !out.commit()) {
            const QString reason = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
            fail(QStringLiteral("File ") + target + QStringLiteral(" cannot be written - ") + reason);
            return false;
        }
        // The newly created file does not take over the source's rights by itself; without this
        // the copy would lack the execute right that the shortcuts rely on.
        QFile::setPermissions(target, QFile::permissions(source));
    }
    progress(100);
    return true;
}

bool TSetupCore::AddShortcut(const TShortcut& shortcut)
{
    log(QStringLiteral("Adding ") + shortcut.description + QStringLiteral(" shortcut"));
    platform::DesktopEntry entry;
    entry.name = shortcut.description;
    entry.program = QDir(ProgramFolder).filePath(shortcut.program);
    // The data folder is handed to the program as its one argument, so a shortcut keeps pointing
    // at the folder that was set when it was made.
    entry.arguments = {DataFolder};
    entry.workingFolder = ProgramFolder;
    const QString folder = platform::applicationsFolder();
    const QString path = QDir(folder).filePath(shortcut.fileName);
    // Filled either here or by writeDesktopEntry, so both kinds of failure end in the one message
    // below.
    QString error;
    if (!QDir().mkpath(folder))
        error = QStringLiteral("the folder cannot be created");
    else if (platform::writeDesktopEntry(path, entry, &error))
        return true;
    fail(QStringLiteral("Unable to create the shortcut ") + path + QStringLiteral(" - ") + error);
    return false;
}

bool TSetupCore::WriteIniFile()
{
    log(QStringLiteral("Writing QnRun.ini file"));
    const QString path = QDir(ProgramFolder).filePath(QString::fromLatin1(SettingsFileName));
    QSaveFile file(path);
    // The whole content is the data folder's path in UTF-8 and a line end. The length is compared
    // in bytes after the conversion, as a path with accented letters has more bytes than
    // characters.
    const QByteArray line = (DataFolder + QLatin1Char('\n')).toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.commit())
        return true;
    fail(QStringLiteral("Unable to write ") + path + QStringLiteral(" - ") + file.errorString());
    return false;
}

// Copies the support link file from the start folder to the desktop (true) or the applications
// folder (false). WSCreate calls it once for each, and a failure of one does not prevent the
// other.
bool TSetupCore::AddFavourite(bool desktop)
{
    log(QStringLiteral("Adding Quintarell support Internet shortcut"));
    QFile in(QDir(startFolder_).filePath(QString::fromLatin1(SupportLinkFileName)));
    if (!in.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Unable to open favorite (input) file"));
        return false;
    }
    // The desktop, or the applications folder in place of a favourites folder.
    const QString folder = desktop ? platform::desktopFolder() : platform::applicationsFolder();
    const QString target = QDir(folder).filePath(QString::fromLatin1(SupportLinkFileName));
    QSaveFile out(target);
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("Unable to open favorite (output) file"));
        return false;
    }
    char block[2048];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        // A negative count is a read error and 0 is the end of the file, handled below. Cancelling
        // drops the partial copy, so an earlier link file of that name stays as it was.
        if (n < 0 || (n > 0 && out.write(block, n) != n)) {
            out.cancelWriting();
            fail(QStringLiteral("Unable to open favorite (output) file"));
            return false;
        }
        if (n == 0)
            break;
    }
    if (!out.commit()) {
        fail(QStringLiteral("Unable to open favorite (output) file"));
        return false;
    }
    // Adds the owner's execute right to the rights the new file already has, instead of replacing
    // them.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

// Dials only when no connection is active, and does not look at how the dialling went: the answer
// of the server check decides. WSCreate goes on without a question only for RemoteServerAnswered.
int TSetupCore::CheckInternetConnection()
{
    if (!platform::dialUpConnectionActive()) {
        log(QStringLiteral("Please wait... connecting to Internet"));
        platform::dialDefaultConnection();
    }
    const int result = SendToVemko(QStringLiteral("Please wait... checking Internet connection"), QuotationServer,
                                   TestSiteId);
    log(RemoteCheckResultText(result));
    return result;
}

// Runs the remote check with the given server and site id and returns its result code unchanged.
// The table passed on is given no folder or name and is not opened here.
int TSetupCore::SendToVemko(const QString& waitText, const QString& server, const QString& siteId)
{
    log(waitText);
    db::Table noSiteRecord; // the site record is left alone
    const int result = CheckRemoteServer(noSiteRecord, waitText, true, server, siteId, CheckOptions);
    log(QStringLiteral("Vemko check complete"));
    return result;
}

// ---- removal --------------------------------------------------------------------------------

void TSetupCore::ServerErase()
{
    errors_.clear();
    if (!QFileInfo::exists(DataFolder)) {
        log(QStringLiteral("This folder does not exist"));
        AskOk(QStringLiteral("This folder does not exist"));
        return;
    }
    // After a refusal there is nothing to add, since RemoveServer has already logged and shown the
    // reason.
    if (RemoveServer())
        finish(QStringLiteral("Removal complete"), QStringLiteral("Removal completed with errors"));
}

void TSetupCore::WSErase()
{
    errors_.clear();
    if (!QFileInfo::exists(ProgramFolder)) {
        log(QStringLiteral("This folder does not exist"));
        AskOk(QStringLiteral("This folder does not exist"));
        return;
    }
    // Completion is reported only when the removal was allowed to run; a refusal has already been
    // shown.
    if (RemoveWorkstation())
        finish(QStringLiteral("Removal complete"), QStringLiteral("Removal completed with errors"));
}

// Gives the bare name of the accounts folder, and only when it lies directly inside the data
// folder. For /srv/qn, an accounts folder /srv/qn/Accounts gives "Accounts", while /srv/Accounts
// gives an empty string, so RemoveServer does not erase a folder that lies elsewhere.
QString InstalledAccountsFolder(const QString& dataFolder)
{
    QString folder;
    try {
        folder = schema::siteAccountsFolder(dataFolder);
    } catch (const db::DbError&) {
        // An unreadable database counts as no known accounts folder. Removal can then still go on,
        // but an accounts folder inside is not emptied, and the data folder is reported as not
        // removable.
        return QString();
    }
    if (folder.isEmpty() || QFileInfo(folder).absolutePath() != QFileInfo(dataFolder).absoluteFilePath())
        return QString();
    return QFileInfo(folder).fileName();
}

// Returns false only for a refusal, before anything is touched; failures later on go into errors_
// and the result stays true. ServerCreate and ServerErase both depend on this difference.
bool TSetupCore::RemoveServer()
{
    const QString data = DataFolder;
    const QString refusal = RemovalRefusal(data, TInstalledFolder::Data, startFolder_);
    if (!refusal.isEmpty()) {
        log(refusal);
        AskOk(refusal);
        return false;
    }
    // The accounts folder that the data installation made inside the data folder goes with it.
    QStringList subfolders = {QStringLiteral("Export"), QStringLiteral("VemkoQuotes"), QStringLiteral("MonthEnd"),
                              QStringLiteral("Backup")};
    // The name comes from the site's own database, so it has to be read before that database is
    // let go and deleted.
    const QString accounts = InstalledAccountsFolder(data);
    if (!accounts.isEmpty())
        subfolders << accounts;
    // This program lets go of the folders' databases before their files go.
    db::Database::forget(db::Database::folderDatabasePath(data));
    if (!accounts.isEmpty())
        db::Database::forget(db::Database::folderDatabasePath(QDir(data).filePath(accounts)));
    auto logLine = [this](const QString& line) { log(line); };
    // MonthEnd and Backup are also in the list of subfolders, so this must run before the loop
    // below; once moved away, they leave nothing there to erase.
    MoveAside(data, {QStringLiteral("MonthEnd"), QStringLiteral("Backup")}, db::now(), logLine, errors_);
    // EraseFilesAndFolder does not descend into subfolders and can remove a folder only when it is
    // empty, so the subfolders go first and the data folder last.
    for (const QString& sub : subfolders)
        EraseFilesAndFolder(platform::entryIgnoringCase(data, sub), startFolder_, logLine, errors_);
    EraseFilesAndFolder(data, startFolder_, logLine, errors_);
    return true;
}

// The program folder's counterpart of RemoveServer, with the same meaning of the result: false for
// a refusal, true once the removal has run, even if errors_ has gained lines.
bool TSetupCore::RemoveWorkstation()
{
    const QString refusal = RemovalRefusal(ProgramFolder, TInstalledFolder::Program, startFolder_);
    if (!refusal.isEmpty()) {
        log(refusal);
        AskOk(refusal);
        return false;
    }
    const auto logLine = [this](const QString& line) { log(line); };
    // The folders the counter program made in its folder go when empty; one still holding
    // files (accounts-link files not yet taken into the accounts) stays and is reported.
    RemoveEmptySubfolders(ProgramFolder, ProgramMadeFolders(), logLine);
    // Runs after the empty subfolders are gone, because one still present would keep the program
    // folder from being removed.
    EraseFilesAndFolder(ProgramFolder, startFolder_, logLine, errors_);
    return true;
}

} // namespace setup
