/*
 * Brings the program from its command line to a state the screens can work with, and copies the
 * site's SYSTEM record into the shared TMainState. StartUp runs its steps in a fixed order and
 * stops at the first that fails, because later steps use the folders, flags and locks set by
 * earlier ones. ReadSysData relies on the settings StartUp loaded and can be repeated to refresh
 * the state. The control table stays open between calls, its lock mode showing other copies
 * whether they may enter, until Close releases it. The date rules are free functions that take
 * today's date as a parameter.
 */
#include "main/shell/MainCore.h"
#include "main/backup/Leftovers.h"

#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/Version.h"

#include "db/Clock.h"
#include "db/DbError.h"
#include "db/TablesClosing.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/ProgramAccess.h"
#include "main/shell/ProgramPaths.h"
#include "platform/ServerSettings.h"
#include "schema/IncomeLines.h"
#include "schema/Site.h"
#include "report/PreviewDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// Stands in for a blank date. QDate::daysTo gives 0 when either date is invalid, which would make
// a blank date look like today; with this value it counts as very long ago.
const QDate kZeroDate(1899, 12, 30);

QDate orZero(const QDate& d) { return d.isValid() ? d : kZeroDate; }


// Whether the folder holds the sales ledger's customer table; any error counts as absent.
bool customerTableExists(const QString& folder)
{
    try {
        // A table file in the folder settles the question without opening a database.
        if (QFileInfo(QDir(folder).filePath("CUSTOMER.ADT")).isFile())
            return true;
        if (!db::Database::folderHasDatabase(folder))
            return false;
        return db::Database::openFolder(folder)->hasTable("CUSTOMER");
    } catch (...) {
        // A failure must not stop the start-up: the caller then leaves the accounts link off.
        return false;
    }
}

// Whether the data folder's database holds the control table; any error counts as absent.
bool controlTableExists(const QString& folder)
{
    try {
        if (!db::Database::folderHasDatabase(folder))
            return false;
        return db::Database::openFolder(folder)->hasTable("R1");
    } catch (...) {
        return false;
    }
}

QString dataFolder(const TMainState& state) { return state.GetLocation(TMainState::LocDataFolder); }

// Said when the site's table holds no site record: the table named where it is kept (on a
// site kept on a database server, the server's table, not a file of the data folder).
QString noSiteRecordText(const QString& folder)
{
    const bool onServer = !PlaceOfTable(folder, "SYSTEM").server.isEmpty();
    return TableRefusedHead(folder, "SYSTEM", "System") + "Reason : The " + (onServer ? "table" : "file")
           + " holds no site record";
}

} // namespace

// Negative when to lies before from. Two blank dates give 0, while a blank from and a date of
// today give more than 40,000 days.
qint64 DaysBetween(const QDate& from, const QDate& to) { return orZero(from).daysTo(orZero(to)); }

// Works out from the two last-contact dates whether the remote server is suspended, and builds the
// warning text that MainCaption appends. It also changes the state: both currency rates are set
// each time, and MID is switched off when overdue but never switched on here.
TServerRules ApplyServerRules(TMainState& state, const QDate& dmid, const QDate& dlocal, double insRate,
                              double coiRate, const QDate& today)
{
    TServerRules r;
    r.midDate = dmid;
    r.midDue = DaysBetween(dmid, today) > 4;
    // A stored rate of 0 is replaced by 1, so that a calculation using the rate is not wiped out
    // by a zero.
    state.SetCurrency(0, insRate == 0 ? Currency::fromInt(1) : Currency::fromDouble(insRate));
    state.SetCurrency(1, coiRate == 0 ? Currency::fromInt(1) : Currency::fromDouble(coiRate));
    r.localDate = dlocal;
    // A blank local date skips this rule altogether, unlike a blank MID date, which counts as long
    // overdue below.
    if (dlocal.isValid()) {
        // The connection is due within seven days of dlocal. With dlocal on 1 March, 5 March
        // leaves 3 days ("in 3 days"), 7 March leaves 1 ("today"), and from 8 March the result is
        // 0: "immediately", with the server suspended. The max keeps later days at 0 instead of
        // going negative.
        const qint64 daysLeft = std::max<qint64>(0, DaysBetween(today, dlocal.addDays(7)));
        QString when;
        if (daysLeft == 0)
            when = QStringLiteral("immediately");
        else if (daysLeft == 1)
            when = QStringLiteral("today");
        else
            when = QStringLiteral("in ") + QString::number(daysLeft) + QStringLiteral(" days");
        r.warnings += QStringLiteral(" Remote server connection required ") + when;
        r.suspended = daysLeft == 0;
    }
    const qint64 sinceMid = DaysBetween(dmid, today);
    // Overdue days are counted from the seventh day after the report. Eight days after it the text
    // says "2 days overdue"; at 14 days it says 8 and the server still runs; from 15 days it is
    // suspended.
    if (sinceMid > 7) {
        r.warnings += QStringLiteral(" MID report ") + QString::number(sinceMid - 6) + QStringLiteral(" days overdue");
        // Keeps a suspension already set by the local date rule.
        r.suspended = r.suspended || sinceMid > 14;
        state.SetMID(false);
    }
    // Added last, so the words follow whichever warnings caused the suspension and appear once
    // even when both rules did.
    if (r.suspended)
        r.warnings += QStringLiteral(" - remote server suspended");
    return r;
}

// With a last run on 1 March the menu is still closed on 22 March (21 days) and opens on 23 March
// (22 days). A blank last run opens it at once, and either flag opens it whatever the date.
bool MonthEndMenuRule(const QDate& lastRun, bool autoEmail, bool forced, const QDate& today)
{
    return DaysBetween(lastRun, today) > 21 || autoEmail || forced;
}

QString AccountsFolderFor(const QString& accloc, const QString& dataFolderPath)
{
    return schema::accountsFolderFor(accloc, dataFolderPath);
}

// Brings SHORTNAME of each insurance type into line with the vehicle types on file. Both tables
// must be open, and r12 must be ordered on TYPE for the seek; filters the caller has set on r10
// limit which records are visited.
void RewriteInsuranceShortNames(db::Table& r10, db::Table& r12)
{
    for (r10.first(); !r10.eof(); r10.next()) {
        const QString type = r10.field("TYPE").asString().trimmed();
        // Adding 1003 and keeping the last three digits moves the type up by three and keeps the
        // leading zeros: "004" becomes 1007 and then "007", the key looked up in r12.
        const QString key = QString::number(Str2Int(type) + 1003).right(3);
        // Remains empty when r12 has no match or the type is not one of the three below, so an
        // outdated short name is cleared.
        QString shortName;
        if (r12.seek(key, db::SeekMode::Exact)) {
            if (type == QLatin1String("004"))
                shortName = QStringLiteral("MHome");
            else if (type == QLatin1String("005"))
                shortName = QStringLiteral("MBike");
            else if (type == QLatin1String("006"))
                shortName = QStringLiteral("LCV");
        }
        // Only a changed name is locked and written, so a normal start leaves the records alone
        // and does not wait for other workstations.
        if (shortName != r10.field("SHORTNAME").asString().trimmed()) {
            LockRecord(r10, QStringLiteral("insurance types"), true);
            r10.field("SHORTNAME").setAsString(shortName);
            PostRecord(r10);
        }
    }
}

// Describes the record r12 currently stands on, so the caller must position the table first. A
// closed table or one at its end gives an empty text.
QString VemkoDescription(db::Table& r12)
{
    if (!r12.isOpen() || r12.eof())
        return QString();
    return VemkoTypeDescription(r12.field("TYPE").asString());
}

// The state is held by reference and used again by Close from the destructor, so it must outlive
// this object.
TMainCore::TMainCore(TMainState& state)
    : state_(state)
{
    state_.SetProgramNames(ProgramCodes());
}

TMainCore::~TMainCore() { Close(); }

QString TMainCore::VersionText() { return VersionNumber(); }

// Returns false when the program must not go on. Database and standard exceptions from any step
// end here as a message box, so the steps may throw or return false.
bool TMainCore::StartUp(const QString& commandLineFolder, const QString& programFolder)
{
    try {
        // No remote-desktop session test on this platform: remote access comes from QnRun.ini.
        remoteAccess_ = false;
        // Boxes shown before the show step carry this name, those of the general functions
        // (titled with the application's name) as well.
        state_.SetAppName(QStringLiteral("Marquenta"));
        QCoreApplication::setApplicationName(state_.GetAppName());
        // Warnings of an earlier run are dropped; ReadSysData works out new ones.
        rules_ = TServerRules();
        state_.SetMonthEndStatus(true);

        programFolder_ = QDir::cleanPath(QDir(programFolder).absolutePath());
        state_.SetLocation(TMainState::LocProgramFolder, programFolder_);
        helpFile_ = QDir(programFolder_).filePath("QnRun.hlp");
        state_.SetFlags(9, true); // GDS ordering is always enabled

        const QnRunIniDetails ini = GetMarquentaInidetails(programFolder_);
        // A missing QnRun.ini is acceptable, but one that exists and cannot be read stops the
        // start: going on could open another data folder than the one it names.
        if (ini.present && !ini.readable) {
            AskOk("The settings file " + QDir(programFolder_).filePath("QnRun.ini") + " cannot be read");
            return false;
        }
        if (ini.remote)
            remoteAccess_ = true;
        // A relative data folder is taken from the current directory and made absolute here, so a
        // later change of directory cannot redirect the program.
        const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(ResolveDataFolder(commandLineFolder, ini)));

        // The installation's settings: the workstation's, else those the site's data folder keeps.
        settings_ = TInstallSettings::Read(programFolder_, folder);
        // Must be set before ReadSysData and ShowStep, which choose the firm's name and the
        // program's name by this flag.
        state_.SetFlags(TMainState::FlagScheme, settings_.schemeSite);

        state_.SetFlags(TMainState::FlagStartUp, true);
        state_.SetLocation(TMainState::LocDataFolder, folder);
        state_.SetLocation(25, QSysInfo::machineHostName());
        // With remote access, a site whose settings name a database server keeps the tables
        // of its data folder there; the folder itself still holds the other files.
        // A server that cannot be reached is named here (its error, never its password),
        // rather than reported as a missing control file.
        if (remoteAccess_ && platform::routeFolderToServer(folder, platform::ServerFolder::Data))
            db::Database::openFolder(folder);
        // On a database server the tables the start-up opens and closes one after the other
        // give their open locks back together when it is over.
        const db::TablesClosing closing(folder);

        if (!createFolders())
            return false;
        // Reports are saved to the export folder unless the user picks another.
        report::PreviewDialog::setSaveFolder(QDir(folder).filePath(QStringLiteral("Export")));
        // Asks for shared use with the start-up steps. This has to come before the site record is
        // read, because it finds out whether this copy is alone.
        if (!OpenControlFile(false, true))
            return false;
        if (!readSiteRecordAtStartUp())
            return false;
        // A folder made before a statement-of-income line was known gains its definition,
        // so that the statement prints the line.
        schema::addMissingIncomeLines(*db::Database::openFolder(folder));
        return openReferenceTables();
    } catch (const db::DbError& e) {
        AskOk(e.message());
    } catch (const std::exception& e) {
        AskOk(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TMainCore::createFolders()
{
    const QString data = dataFolder(state_);
    // mkpath also succeeds for a folder that already exists, so this list can be run at every
    // start. Parent folders are created as needed, the data folder included.
    const QStringList folders = {programFolder_,
                                 QDir(programFolder_).filePath(SageLinkFolderName),
                                 QDir(data).filePath("Export"),
                                 QDir(data).filePath("Backup"),
                                 QDir(data).filePath("MonthEnd"),
                                 QDir(data).filePath("VemkoQuotes")};
    for (const QString& f : folders) {
        if (!QDir().mkpath(f)) {
            AskOk("The folder " + f + " cannot be created");
            return false;
        }
    }
    // An existing folder passes mkpath even when it is read-only, hence the separate test.
    if (!QFileInfo(data).isWritable()) {
        AskOk("The data folder " + data + " cannot be written to");
        return false;
    }
    return true;
}

// Uses the lock on table R1 to control entry: normal copies hold it shared, and a task that must
// be alone holds it exclusively. At start-up it first tries to be alone for the housekeeping;
// later calls switch the mode of the open table. Each refusal is reported here, so callers need
// only stop.
bool TMainCore::OpenControlFile(bool exclusive, bool startUp)
{
    const QString folder = dataFolder(state_);
    if (!controlTableExists(folder)) {
        // Named where it is kept: a file of the data folder, or the table on the site's server.
        const TablePlace control = PlaceOfTable(folder, "R1");
        AskOk(control.server.isEmpty() ? "The control file " + control.name + " cannot be found"
                                       : "The control file (" + control.name + ") cannot be found in the "
                                             + control.server);
        return false;
    }

    // Closes first, so it can be called again with the other mode after a failed attempt. A
    // database error is returned as false because being refused is an ordinary outcome here.
    auto openAs = [&](bool asExclusive) {
        try {
            control_.close();
            control_.setFolder(folder);
            control_.setTableName("R1");
            control_.setExclusive(asExclusive);
            control_.open();
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    };

    if (startUp) {
        // Tried exclusively even when shared use was asked for: success proves that no other copy
        // has the table open. The answer is kept for readSiteRecordAtStartUp, which completes an
        // older site only in that case.
        aloneAtStartUp_ = openAs(true);
        if (aloneAtStartUp_) {
            // Both jobs run under the exclusive lock, before others are let in by the downgrade
            // below.
            RemoveLeftovers(folder);
            if (DailyBackup)
                DailyBackup();
            // Turned into the mode asked for without closing, so that no other copy can
            // slip in between.
            if (exclusive || control_.downgradeToShared())
                return true;
        } else if (openAs(exclusive)) {
            return true;
        }
        controlFileRefused(exclusive);
        return false;
    }

    // An open table changes its lock in place, so no other copy can get in between a close and a
    // reopen.
    if (control_.isOpen()) {
        const bool ok = exclusive ? control_.upgradeToExclusive() : control_.downgradeToShared();
        if (!ok)
            controlFileRefused(exclusive);
        return ok;
    }
    if (openAs(exclusive))
        return true;
    controlFileRefused(exclusive);
    return false;
}

void TMainCore::controlFileRefused(bool exclusive)
{
    // The reason follows from the mode asked for: exclusive use is blocked by anyone inside,
    // whereas shared use is blocked only by a copy holding the table exclusively.
    AskOk(QStringLiteral("Access to the program is denied because ")
          + (exclusive ? QStringLiteral("other users are in the system") : QStringLiteral("an update is in progress")));
}

// Reads only what the rest of the start-up needs from SYSTEM; ReadSysData loads the remainder. It
// settles the accounts folder and whether the link to the sales ledger is on.
bool TMainCore::readSiteRecordAtStartUp()
{
    db::Table system;
    system.setTableName("SYSTEM");
    if (!OpenTable(system, QString(), DataFolder, "System"))
        return false;
    system.first();
    if (system.eof()) {
        AskOk(noSiteRecordText(dataFolder(state_)));
        return false;
    }
    state_.SetLocation(TMainState::LocSiteName, system.field("NAME").asString());
    // Cleared first, so a site without an accounts folder ends with the link off.
    state_.SetFlags(TMainState::FlagAccountsLink, false);
    state_.SetFlags(15, system.field("VATINC").asBoolean());
    state_.SetFlags(18, system.field("MIDCOI").asBoolean());
    state_.SetFlags(19, system.field("MID10974").asBoolean());
    const QString accounts = AccountsFolderFor(system.field("ACCLOC").asString(), dataFolder(state_));
    state_.SetLocation(TMainState::LocAccountsFolder, accounts);
    // Routed before the checks below, which would otherwise look for the ledger in the folder
    // instead of on the server.
    if (remoteAccess_ && !accounts.isEmpty())
        platform::routeFolderToServer(accounts, platform::ServerFolder::Accounts);
    // A site installed before its accounts folder was part of a new site gains it now, with
    // its ledger in the site's period; only when no other workstation is using the site.
    if (aloneAtStartUp_ && !accounts.isEmpty()) {
        try {
            schema::completeSite(dataFolder(state_));
        } catch (const db::DbError& e) {
            AskOk(e.message());
            return false;
        }
    }
    if (!accounts.isEmpty())
        state_.SetFlags(TMainState::FlagAccountsLink, customerTableExists(accounts) && system.field("AGREE").asBoolean());
    stampLastUse(system);
    system.close();
    return true;
}

// Records date, time and program version of the last use, with two checks that avoid needless
// locking: the stamp this object last made or found, then the one in the record. It may move the
// table, leaving it on the first record when it returns early from the second check.
void TMainCore::stampLastUse(db::Table& system)
{
    const QDate day = db::today();
    const QString time = QnTime(db::now());
    const QString stamp = day.toString(Qt::ISODate) + ' ' + time;
    if (stamp == stampedUse_)
        return;
    // Stamped already in this minute by this version (by another screen or workstation): the
    // stamp would lock the site record only to write it back as it is.
    system.first();
    if (!system.eof() && system.field("DLAST").asDate() == day && system.field("TLAST").asString().trimmed() == time &&
        system.field("VERSION").asString().trimmed() == VersionNumber().trimmed()) {
        stampedUse_ = stamp;
        return;
    }
    StampLastUse(system, true);
    stampedUse_ = stamp;
}

// Opens the tables used throughout the run and checks that the others can be opened. r12_ and
// paytype_ stay open until Close; the rest are local and closed here. The || chain stops at the
// first table that is refused.
bool TMainCore::openReferenceTables()
{
    db::Table seqno, r15, r10;
    seqno.setTableName("SEQNO");
    r12_.setTableName("R12");
    paytype_.setTableName("PAYTYPE");
    r15.setTableName("R15.adt");
    r10.setTableName("R10");
    if (!OpenTable(seqno, QString(), DataFolder, "Sequence numbers")
        || !OpenTable(r12_, "TYPE", DataFolder, "Types of vehicle")
        || !OpenTable(paytype_, "PAYMETH", DataFolder, "Payment methods")
        || !OpenTable(r15, QString(), DataFolder, "FTP details")
        || !OpenTable(r10, "TYPE", DataFolder, "Insurance types"))
        return false;

    // Both filters must be set before the rewrite, which walks r10 and looks up r12 through them.
    SetFilter(r12_, "Lowrate > 0", true);
    SetFilter(r10, "Type > \"003\"", true);
    RewriteInsuranceShortNames(r10, r12_);
    r10.close();
    seqno.close();
    // The state keeps a pointer to this member, so Close has to take it back before the object
    // goes.
    state_.SetR12(&r12_);

    if (WebDetails)
        WebDetails(r15);
    r15.close();
    return true;
}

// Reloads the shared state from the SYSTEM record. Values are set as they are read, so a failure
// part-way leaves the state partly renewed and the caller must heed the false result.
bool TMainCore::ReadSysData(bool withCashOut)
{
    state_.SetFatalError(false);
    try {
        db::Table system;
        system.setTableName("SYSTEM");
        if (!OpenTable(system, QString(), DataFolder, "System"))
            return false;
        system.first();
        if (system.eof()) {
            AskOk(noSiteRecordText(dataFolder(state_)));
            return false;
        }
        // Done before the fields are read, so the values below come from the record as it stands
        // after the stamp.
        stampLastUse(system);
        auto text = [&](const char* name) { return system.field(name).asString(); };
        auto number = [&](const char* name) { return static_cast<int>(system.field(name).asInteger()); };
        auto flag = [&](const char* name) { return system.field(name).asBoolean(); };
        auto date = [&](const char* name) { return system.field(name).asDate(); };

        // VAT rates: the site's, and the same for the agreement in hand.
        for (int i = 0; i < 5; ++i)
            state_.SetVATRates(i, Currency::fromDouble(system.field(QString("VAT%1").arg(i + 1)).asFloat()));
        state_.ResetAgreementVAT();

        // The position in this and the following lists is the index in the state: RENTVAT goes to
        // 0 and WARN_AGE to 11. Reordering a name would silently hand its value to another
        // setting, and a new one needs the loop bound raised as well.
        static const char* const vatCodes[] = {"RENTVAT", "XSVAT",  "INSVAT",  "COIVAT", "PAIVAT", "GITVAT",
                                               "PA8VAT",  "PEVAT",  "SFVAT",   "CAROVER", "VANVAT", "WARN_AGE"};
        for (int i = 0; i < 12; ++i)
            state_.SetVATCodes(i, number(vatCodes[i]));
        state_.SetVATCodes(TMainState::VATCodeLongHire, TMainState::LongHireDays);

        static const char* const periods[] = {"ACC_YEAR", "ACC_PERIOD", "YEAREND",  "MIN_AGE", "MAX_AGE",
                                              "MMINAGE",  "MMAXAGE",    "MDEPOSIT", "MEXP",    "MDEPOSIT2",
                                              "MINAGE2",  "MAXAGE2",    "MEXP1",    "MEXP2"};
        for (int i = 0; i < 14; ++i)
            state_.SetPeriodNumbers(i, number(periods[i]));

        static const char* const nominals[] = {"VAT1NOM", "VAT2NOM", "VAT3NOM", "VAT4NOM", "VAT5NOM",
                                               "CONTNOM", "BANKNOM", "RENTNOM", "XSNOM"};
        for (int i = 0; i < 9; ++i)
            state_.SetNominalCodes(i, text(nominals[i]));
        for (int i = 0; i < 9; ++i) {
            state_.SetCars(i, static_cast<int>(system.field(QString("DCAR%1").arg(i + 1)).asInteger()));
            state_.SetVans(i, static_cast<int>(system.field(QString("DVAN%1").arg(i + 1)).asInteger()));
        }

        state_.SetFlags(TMainState::FlagOldPriceList, flag("HIRETYPE"));
        state_.SetFlags(TMainState::FlagMonthEndForced, flag("NEG_BOOK"));
        state_.SetFlags(TMainState::FlagIrish, flag("IRISH"));
        state_.SetFlags(TMainState::FlagAskDailyRate, flag("CONFIRM"));
        state_.SetFlags(TMainState::FlagMonthEndData, flag("AUTOEMAIL"));
        state_.SetFlags(TMainState::FlagInvoice, flag("INVOICE"));
        state_.SetFlags(TMainState::FlagPerCar, flag("PERCAR"));
        // Revenue per car counts only while PERCAR itself is on, so a leftover PERCARREV has no
        // effect.
        state_.SetFlags(TMainState::FlagPerCarRevenue, flag("PERCAR") && flag("PERCARREV"));

        static const char* const texts[] = {"NAME", "ADD1", "ADD2",  "ADD3",   "ADD4",     "ADD5",   "PHONE",
                                            "FAX",  "EMAIL", "WEB",  "VAT_NO", "ISSUEDBY", "SUNDACC"};
        // These go one place higher than their position: NAME to location 1, SUNDACC to location
        // 13.
        for (int i = 0; i < 13; ++i)
            state_.SetLocation(i + 1, text(texts[i]));
        state_.SetLocation(TMainState::LocDefleetDays, QString::number(system.field("DEFLEET").asInteger()));
        // Padded on the left to two characters, so 7 is stored as " 7".
        state_.SetLocation(TMainState::LocMonthlyRateDays, QString::number(number("LOW_WEEK")).rightJustified(2, ' '));
        state_.SetLocation(TMainState::LocReportSiteName, text("NAME"));
        state_.SetLocation(22, text("LICENSEE"));
        state_.SetLocation(23, GetGUID(text("RSITEID")));
        state_.SetLocation(24, text("RCONNECT"));
        state_.SetLocation(26, text("POLICY"));
        // FlagIrish has just been set from this record and FlagScheme comes from StartUp, so this
        // choice must stay below the flags.
        const bool insuranceFirm = state_.GetFlags(TMainState::FlagScheme) || state_.GetFlags(TMainState::FlagIrish);
        state_.SetLocation(27, insuranceFirm ? settings_.insuranceFirmName : settings_.schemeFirmName);
        state_.SetLocation(28, settings_.schemeFirmAddress + '\n' + settings_.schemeFirmPhoneLine);

        static const char* const documents[] = {"BOOKTEXT", "ENQTEXT",  "AGREETEXT", "INVTEXT",
                                                "AMENDTEXT", "INVRTEXT", "INTTEXT",   "INTRTEXT"};
        for (int i = 0; i < TMainState::DocumentTextCount; ++i)
            state_.SetDocumentText(static_cast<TMainState::DocumentText>(i), text(documents[i]));

        static const char* const dates[] = {"D_LASTRUN", "D_LASTCASH", "D_HM",   "D_PREVCO",
                                            "D_START",   "D_LASTUP",   "D_NOM"};
        for (int i = 0; i < 7; ++i)
            state_.SetDates(i, date(dates[i]));

        CheckLocalServer(system);

        // Program passwords; plain ones of an earlier installation are stored hashed from now on.
        const QString remarks = text("REMARKS");
        bool hashed = false;
        // Gives the passwords in the form to be kept and reports through hashed whether any was
        // still plain.
        const QStringList passwords = PasswordsFromRemarks(remarks, &hashed);
        if (hashed) {
            QStringList lines = RemarksLines(remarks);
            // Only lines holding a plain password are replaced; other lines of REMARKS, and those
            // beyond the password list, are written back as they were.
            for (int i = 0; i < lines.size() && i < passwords.size(); ++i)
                if (IsPlainPassword(lines[i]))
                    lines[i] = passwords[i];
            LockRecord(system, QStringLiteral("location information"), true);
            system.field("REMARKS").setAsString(RemarksText(lines));
            PostRecord(system);
        }
        state_.SetProgramNames(ProgramCodes());
        state_.SetPasswords(passwords);

        // Taken out before the table is closed, as the month-end rule further down still needs
        // them.
        const QDate lastRun = date("D_LASTRUN");
        const bool autoEmail = flag("AUTOEMAIL");
        system.close();
        state_.SetLocation(TMainState::LocProductName, QStringLiteral("Quintarell"));

        if (withCashOut) {
            db::Table seqno;
            seqno.setTableName("SEQNO");
            if (!OpenTable(seqno, QString(), DataFolder, "Sequence numbers"))
                return false;
            // The cash-out number is in the fifth record of SEQNO, found by record number and not
            // by key. If that record does not exist, 0 is used.
            const qint64 cashOut = seqno.gotoRecord(5) ? seqno.field("SEQNO").asInteger() : 0;
            state_.SetLocation(TMainState::LocCashOut, FormatNumber6(static_cast<std::int64_t>(cashOut)));
            seqno.close();
        }

        monthEndMenuEnabled_ =
            MonthEndMenuRule(lastRun, autoEmail, state_.GetFlags(TMainState::FlagMonthEndForced), db::today());
        return true;
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    return false;
}

// Replaces rules_ as a whole, so a warning disappears from the caption once the dates in SYSTEM
// are renewed.
void TMainCore::CheckLocalServer(db::Table& system)
{
    rules_ = ApplyServerRules(state_, system.field("DMID").asDate(), system.field("DLOCAL").asDate(),
                              system.field("INSRATE").asFloat(), system.field("COIRATE").asFloat(), db::today());
}

// Replaces the provisional name set by StartUp. It depends on FlagScheme, so StartUp must have
// run: a scheme site shows "Quintarell", any other "Ferrowick Quintarell".
void TMainCore::ShowStep()
{
    const QString name = QStringLiteral("Quintarell");
    state_.SetAppName(state_.GetFlags(TMainState::FlagScheme) ? name : QStringLiteral("Ferrowick ") + name);
    QCoreApplication::setApplicationName(state_.GetAppName());
}

QString TMainCore::MainCaption() const
{
    // No separator is needed before the warnings, since each begins with its own space.
    return state_.GetAppName() + " for " + state_.GetLocation(TMainState::LocSiteName) + rules_.warnings;
}

// Location 25 holds the host name of this computer, stored by StartUp.
QString TMainCore::StatusProductText() const { return state_.GetAppName() + " (" + state_.GetLocation(25) + ")"; }

QString TMainCore::StatusLinkText() const
{
    QString text;
    if (state_.GetFlags(TMainState::FlagAccountsLink))
        text += QStringLiteral(" Link");
    if (remoteAccess_)
        text += QStringLiteral(" Remote");
    return text;
}

// Called by the destructor as well, so it must cope with tables that are already closed.
void TMainCore::Close()
{
    // Withdrawn before the table closes, and only if it is still ours, so that a table another
    // owner has registered is left in place.
    if (state_.R12() == &r12_)
        state_.SetR12(nullptr);
    r12_.close();
    paytype_.close();
    control_.close();
}
