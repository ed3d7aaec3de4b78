#pragma once
// The setup program without its window: the run state, the checks of "Proceed with setup
// option", the data installation, the program installation with the quotation-service
// check, shortcuts and settings file, and the removals. Every step is written to the log
// through OnLog; questions and messages go through the message boxes, titled with the
// setup program's title. The window owns one; tests drive it directly.
//
//   setup::TSetupCore core(mediumFolder);
//   core.DataFolder = "/srv/TarqData";
//   core.Site.yearEnd = 3;
//   if (core.CheckOption(setup::OptionData))
//       core.RunOption(setup::OptionData);
#include "main/genfunc/RemoteServerCheck.h"
#include "setup/FolderRemoval.h"
#include "setup/SetupOptions.h"
#include "setup/SiteStartValues.h"
#include "setup/VersionId.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

inline constexpr char DataArchiveName[] = "Data.zip";
inline constexpr char SupportLinkFileName[] = "Quintarell support.desktop";
inline constexpr char SettingsFileName[] = "QnRun.ini";

// The programs the program installation copies from the installation medium.
QStringList InstalledPrograms();

// The menu shortcuts of the program installation, in the order they are made.
struct TShortcut {
    QString program;     // file in the program folder
    QString description; // the shortcut's name
    QString fileName;    // file in the applications folder
};
QList<TShortcut> Shortcuts();

// A folder as typed: "~" stands for the home folder, a relative folder lies in it.
QString NormaliseFolder(const QString& text);
// The name of the accounts folder that the site record of a data folder names, when it lies
// directly inside the data folder (as a new site's does); empty otherwise.
QString InstalledAccountsFolder(const QString& dataFolder);

class TSetupCore {
public:
    // startFolder: the folder of the installation medium ("VER.ID", "Data.zip", the
    // programs and the support link).
    explicit TSetupCore(const QString& startFolder);

    QString StartFolder() const { return startFolder_; }
    const TVersionId& VersionId() const { return versionId_; }
    QString Title() const { return title_; }

    // What the window holds.
    QString DataFolder;
    QString ProgramFolder;
    int SystemEntry = HostEntry;
    TSiteEntries Site;

    // Settings of the run: the password of the data archive, the quotation service's public
    // server (written to the site record and asked by the check), the test site identifier.
    QString ArchivePassword;
    QString QuotationServer;
    QString TestSiteId;
    TRemoteCheckOptions CheckOptions;

    // Reports of the run.
    std::function<void(const QString&)> OnLog;
    std::function<void(bool shown)> OnUnzipShown; // "Unzip progress" and its bar
    std::function<void(int percent)> OnProgress;

    // The checks of "Proceed with setup option" that do not look at the rate edits: a year
    // end for the data installation, a usable system for the installations, and the
    // question when no site identifier was entered. False (after the message) to stop.
    bool CheckOption(int option);
    // Runs the option (0 to 4) once.
    void RunOption(int option);

    // The data installation. True when it ran to its end (with or without errors).
    bool ServerCreate();
    // The program installation. True when it ran to its end.
    bool WSCreate();
    // The removals: "This folder does not exist", or the removal and "Removal complete".
    void ServerErase();
    void WSErase();

    // Steps, each with its log lines and messages; failures are added to Errors().
    bool ExtractFromZip(const QString& name, const QString& folder);
    bool CopyPrograms();
    bool AddShortcut(const TShortcut& shortcut);
    bool WriteIniFile();
    bool AddFavourite(bool desktop);
    // 0 remote server answered, 1 local server answered, 2 failed; only 0 counts as passed.
    int CheckInternetConnection();
    int SendToVemko(const QString& waitText, const QString& server, const QString& siteId);
    // Removal of the data folder (its Export and VemkoQuotes folders, then itself, after the
    // MonthEnd and Backup folders have been moved aside) or of the program folder. False
    // when the folder must not be removed (the reason has been shown and logged).
    bool RemoveServer();
    bool RemoveWorkstation();

    // While an archive is unpacked or the programs are copied.
    bool Busy() const { return busy_; }
    // Failures of the installation or removal in hand.
    const QStringList& Errors() const { return errors_; }
    // Every log line of the run.
    const QStringList& LogLines() const { return log_; }

    void AskOk(const QString& text);
    bool AskYesNo(const QString& text, bool defaultYes);

private:
    void log(const QString& line);
    void fail(const QString& line); // logged, shown and added to the errors
    void finish(const QString& complete, const QString& withErrors);
    bool abortInstallation();
    bool createFolder(const QString& folder);

    QString startFolder_;
    TVersionId versionId_;
    QString title_;
    QStringList errors_;
    QStringList log_;
    bool busy_ = false;
};

} // namespace setup
