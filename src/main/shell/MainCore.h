#pragma once
// The part of the main window that needs no widgets: the start-up on a data folder, the
// presence lock on the control table R1, the settings reload from the site record, the
// remote-server and MID rules and the reference tables kept open for the run. TMain owns
// one and forwards to it; tests drive it directly.
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/shell/InstallSettings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

// The state the remote-server and MID rules leave behind.
struct TServerRules {
    QDate localDate;   // first answer of the local quotation server (DLOCAL), null when none
    QDate midDate;     // last MID submission (DMID)
    bool midDue = false;
    bool suspended = false;
    QString warnings;  // appended to the main caption
};

// Days from `from` to `to`; an empty date counts as the day before 31/12/1899.
qint64 DaysBetween(const QDate& from, const QDate& to);

// The remote-server and MID rules for today: insurance rates 0 and 1 from INSRATE and
// COIRATE, the caption warnings, the suspension, and the MID-submitted flag switched off
// when the last MID submission is more than 7 days old.
TServerRules ApplyServerRules(TMainState& state, const QDate& dmid, const QDate& dlocal, double insRate,
                              double coiRate, const QDate& today);

// "&Month end" is enabled when today is later than the last month end + 21 days, or
// month-end data awaits submission, or the month end is forced.
bool MonthEndMenuRule(const QDate& lastRun, bool autoEmail, bool forced, const QDate& today);

// The accounts folder of the site record's ACCLOC for a data folder. A folder on a drive
// ("C:\ACCOUNTS") follows the data folder: with a data folder on a drive, the drive letter is
// replaced by the data folder's; otherwise the drive stands for the folder that holds the data
// folder. A relative folder lies inside the data folder; an absolute one stays as it is.
QString AccountsFolderFor(const QString& accloc, const QString& dataFolder);


// The short names of the insurance categories: for each R10 record in its filter, R12 is
// sought on TYPE + 3 (three digits); found, "004" gets "MHome", "005" "MBike", "006" "LCV".
// Records whose short name changes are posted.
void RewriteInsuranceShortNames(db::Table& r10, db::Table& r12);

// The calculated field VemkoDescription of R12's current record: the quotation service's name
// of the type ("Car", "Van", "MPV", "Minibus", "7.5 tonne", "Van", "MPV", "Car", "Van" for types
// 1 to 9; empty for any other type, and while the table is closed).
QString VemkoDescription(db::Table& r12);


class TMainCore {
public:
    explicit TMainCore(TMainState& state = MainState());
    ~TMainCore();
    TMainCore(const TMainCore&) = delete;
    TMainCore& operator=(const TMainCore&) = delete;

    // The program's version as a.bb.cc.
    static QString VersionText();

    // Called while this copy holds the control table alone at start-up (the daily backup).
    std::function<void()> DailyBackup;
    // Reads the file-transfer login from the open R15 table.
    std::function<void(db::Table& r15)> WebDetails;

    // The start-up up to the reference tables: settings file, data folder, folders, the
    // presence lock, the site record, the reference tables and the insurance short names.
    // False when it failed; its message has been shown and the program must end.
    bool StartUp(const QString& commandLineFolder, const QString& programFolder);

    // Opens the control table R1 of the data folder shared or exclusively. At start-up an
    // exclusive open is tried first without a message (when it succeeds this copy is alone
    // and the daily backup runs), then the table is turned into the mode asked for without
    // closing it in between. Later calls turn the open table into the mode asked for.
    bool OpenControlFile(bool exclusive, bool startUp);
    bool ControlFileOpen() const { return control_.isOpen(); }
    bool ControlFileExclusive() const { return control_.isOpen() && control_.exclusive(); }
    // Whether this copy was alone at start-up (it held the control table exclusively).
    bool WasAloneAtStartUp() const { return aloneAtStartUp_; }

    // The settings reload from SYSTEM.ADT (with the current cash-out number when asked).
    // False when the site record could not be opened (its message has been shown).
    bool ReadSysData(bool withCashOut);
    // The remote-server and MID rules on the current site record.
    void CheckLocalServer(db::Table& system);

    // Display of the start-up: the application name by the scheme flag.
    void ShowStep();
    // Application name + " for " + location 1 + the caption warnings.
    QString MainCaption() const;
    // Status texts: panel 0 (application name and computer), panel 3 (" Link", " Remote").
    QString StatusProductText() const;
    QString StatusLinkText() const;

    const TServerRules& Rules() const { return rules_; }
    bool MidDue() const { return rules_.midDue; }
    bool MonthEndMenuEnabled() const { return monthEndMenuEnabled_; }
    bool RemoteAccess() const { return remoteAccess_; }
    QString ProgramFolder() const { return programFolder_; }
    QString HelpFile() const { return helpFile_; }
    const TInstallSettings& Settings() const { return settings_; }
    TMainState& State() { return state_; }

    // The reference tables kept open for the run.
    db::Table& R12() { return r12_; }
    db::Table& PayType() { return paytype_; }

    // Closes R12, PAYTYPE and the control table (giving the presence lock back).
    void Close();

private:
    bool createFolders();
    bool readSiteRecordAtStartUp();
    bool openReferenceTables();
    void controlFileRefused(bool exclusive);

    TMainState& state_;
    TInstallSettings settings_;
    TServerRules rules_;
    QString programFolder_;
    QString helpFile_;
    bool remoteAccess_ = false;
    bool monthEndMenuEnabled_ = false;
    // The site record's last-use stamp (date and time to the minute) this program last wrote:
    // the same stamp again changes nothing, so it is not written (each write is a trip to a
    // database server, and every menu command reads the site record).
    QString stampedUse_;
    void stampLastUse(db::Table& system);
    bool aloneAtStartUp_ = false;
    db::Table control_;
    db::Table r12_;
    db::Table paytype_;
};
