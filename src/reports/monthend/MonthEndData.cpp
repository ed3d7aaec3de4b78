/*
 * Checks for uninvoiced agreements, brings downloaded rate tables into the database and moves the
 * accounting period on. FetchRateFiles gets the files through the caller's callback, then the two
 * Update functions copy the ones that apply to the month into the single SYSTEM record. Every
 * write to SYSTEM follows the same path: LockSystem finds and locks the record, fields are set,
 * PostRecord stores it. AdvancePeriod and RollStatementOfIncomeYear open no transaction of their
 * own, so the caller must hold one if they are to succeed or fail together, while
 * ImportDownloadedTable and ClearSubmissionFlags open theirs.
 */
#include "reports/monthend/MonthEndData.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/genfunc/SealedTables.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace monthend {

namespace {

// The rates copied from a rates table, in two groups: an older table may lack the second
// group's later fields, and the first field missing ends that group.
const char* const RateFieldsFirst[] = {"MIN_AGE", "MAX_AGE",    "R_RATE",   "L_RATE",  "M_RATE",  "D_HM",
                                       "INSTAXRATE", "INSRATE", "SYSTHRESH", "COIRATE", "MIN_INS", "R_RATE1",
                                       "L_RATE1",  "M_RATE1",    "LRATE",    "LRATE1"};
// Copied by a call of its own, so a table that stops short in the first group still gives its
// fields here. The order matters: if MDEPOSIT is missing, PERCAR to MMAXAGE are copied and
// everything from MDEPOSIT on keeps SYSTEM's old value.
const char* const RateFieldsSecond[] = {"PERCAR", "PERCARREV", "MMINAGE", "MMAXAGE", "MDEPOSIT", "MEXP",
                                        "MDEPOSIT2", "MINAGE2", "MAXAGE2", "MEXP1", "MEXP2"};
const char* const UnderwriterFields[] = {"POLICY",  "IPTNO",   "IPTNAME", "IPTADD1", "IPTADD2",
                                         "IPTADD3", "IPTADD4", "IPTADD5", "HEADVAT"};

// Opens a downloaded standalone table found in the data folder whatever its case; false
// when there is none or it cannot be read.
bool OpenDownload(db::Table& table, const QString& dataFolder, const QString& name)
{
    if (!platform::existsIgnoringCase(dataFolder, name))
        return false;
    try {
        OpenNamedTable(table, platform::entryIgnoringCase(dataFolder, name)); // sealed or in clear
        table.first();
        // An empty table counts as no download. On true the table is left on its first record,
        // which the callers read without moving.
        return !table.eof();
    } catch (const db::DbError&) {
        return false;
    }
}

// Copies the fields from the download into SYSTEM's record in edit, stopping at the first
// field the download (or SYSTEM) does not have.
template <std::size_t N>
void CopyFields(db::Table& from, db::Table& system, const char* const (&names)[N])
{
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        if (!from.hasField(name) || !system.hasField(name))
            return;
        system.field(name).setValue(from.field(name).value());
    }
}

// Gives a null date when the table has no D_FROM field; RatesApply then decides with that.
QDate StartDate(db::Table& t)
{
    return t.hasField(QStringLiteral("D_FROM")) ? t.field(QStringLiteral("D_FROM")).asDate() : QDate();
}

// Leaves SYSTEM on its first record and locked, so each caller must finish with PostRecord. An
// empty SYSTEM throws before any field is touched.
void LockSystem(db::Table& system)
{
    system.first();
    if (system.eof())
        throw db::DbError(QStringLiteral("The site record of SYSTEM is missing"), db::ErrNotFound);
    LockRecord(system, QStringLiteral("System file"), true);
}

} // namespace

QString UninvoicedMessage()
{
    return QStringLiteral("There are agreements closed not invoiced.\nThese must be invoiced before the month end can run");
}

bool HasUninvoicedAgreements(db::Table& booking)
{
    booking.setIndexName(QStringLiteral("TOINV"));
    booking.first();
    return !booking.eof();
}

QStringList RateFiles()
{
    return {QStringLiteral("Rates.adt"), QStringLiteral("R12.adt"), QStringLiteral("R12.adi"), QStringLiteral("srates.adt"),
            QStringLiteral("Under.adt")};
}

// Suppose Rates gives 2, R12.adt gives 0 and the last file, Under.adt, gives 2: the result is 2
// although one file failed, and only `received` shows which came. A Rates file that gives 1 does
// not stop the loop; only 0 does.
int FetchRateFiles(const std::function<int(const QString& file)>& get, QStringList& received)
{
    const QStringList files = RateFiles();
    int result = 0;
    for (int i = 0; i < files.size(); ++i) {
        result = get(files[i]);
        if (result == 2)
            received << files[i];
        if (i == 0 && result == 0)
            break;
    }
    return result;
}

bool UpdateRatesFromDownload(db::Table& system, const QString& dataFolder, int year, int month)
{
    bool copied = false;
    {
        db::Table rates;
        if (!OpenDownload(rates, dataFolder, QStringLiteral("rates.adt")))
            return false;
        // When the rates do not apply to the month, SYSTEM is not locked and the silent-risk table
        // is not looked at either.
        if (RatesApply(year, month, StartDate(rates))) {
            LockSystem(system);
            CopyFields(rates, system, RateFieldsFirst);
            CopyFields(rates, system, RateFieldsSecond);
            PostRecord(system);
            copied = true;
        }
    }
    if (!copied)
        return false;
    db::Table silent;
    // The silent-risk rate is optional: without the file or the field, the result is still true
    // because the rates themselves were copied.
    if (OpenDownload(silent, dataFolder, QStringLiteral("srates.adt")) && silent.hasField(QStringLiteral("SILENTRISK"))) {
        LockSystem(system);
        system.field(QStringLiteral("SILENTRISK")).setValue(silent.field(QStringLiteral("SILENTRISK")).value());
        PostRecord(system);
    }
    return true;
}

bool UpdateUnderwriterFromDownload(db::Table& system, const QString& dataFolder, int year, int month)
{
    db::Table under;
    // The order of the tests matters, since StartDate may only read a table that OpenDownload has
    // opened.
    if (!OpenDownload(under, dataFolder, QStringLiteral("under.adt")) || !RatesApply(year, month, StartDate(under)))
        return false;
    LockSystem(system);
    CopyFields(under, system, UnderwriterFields);
    PostRecord(system);
    return true;
}

void ImportDownloadedTable(db::Table& live, const QString& file)
{
    db::Table source;
    // Opened before the transaction starts, so an unreadable file throws while the live records
    // are still untouched.
    OpenNamedTable(source, file); // sealed or in clear
    db::Transaction tx(*live.database());
    live.first();
    // There is no next() here: the loop counts on each delete leaving the table on the following
    // record, until none is left.
    while (!live.eof())
        live.deleteRecord();
    for (source.first(); !source.eof(); source.next()) {
        live.append();
        for (int i = 0; i < source.fieldCount(); ++i) {
            const QString name = source.tableDef().fields[i].name;
            if (live.hasField(name))
                live.field(name).setValue(source.field(i).value());
        }
        live.post();
    }
    tx.commit();
}

void PutDownloadInPlace(const QString& downloaded, const QString& target)
{
    const QByteArray from = QFile::encodeName(downloaded), to = QFile::encodeName(target);
    // std::rename replaces an existing target on POSIX systems, where QFile::rename would refuse
    // to.
    if (std::rename(from.constData(), to.constData()) != 0)
        throw db::DbError(QStringLiteral("The downloaded file %1 cannot take the place of %2").arg(downloaded, target),
                          db::ErrGeneral);
}

TNextPeriod AdvancePeriod(db::Table& system, Currency nextCashOut, bool yearEnd, const QDate& today)
{
    LockSystem(system);
    // Worked out after the lock and before the fields below are overwritten, so it starts from the
    // period being closed.
    const TNextPeriod next = NextAccountingPeriod(int(system.field("ACC_YEAR").asInteger()),
                                                  int(system.field("ACC_PERIOD").asInteger()), yearEnd);
    system.field("D_LASTCASH").setAsDate(today);
    system.field("D_PREVCO").setAsDate(today);
    system.field("COSTART").setAsCurrency(nextCashOut);
    system.field("D_LASTRUN").setAsDate(today);
    system.field("ACC_YEAR").setAsInteger(next.accYear);
    system.field("ACC_PERIOD").setAsInteger(next.accPeriod);
    // Stays on until ClearSubmissionFlags turns it off after a good submission.
    system.field("AUTOEMAIL").setAsBoolean(true);
    system.field("NEG_BOOK").setAsBoolean(false);
    PostRecord(system);
    return next;
}

// Must run once per year end: a second pass would copy the zeroed months over last year's figures.
void RollStatementOfIncomeYear(db::Table& sdata)
{
    for (sdata.first(); !sdata.eof(); sdata.next()) {
        LockRecord(sdata, QStringLiteral("Statement of income"), true);
        for (int m = 1; m <= 12; ++m) {
            // Copy first, then zero: with M3 at 120.00, L3 becomes 120.00 and M3 becomes 0. The
            // other order would lose the month.
            sdata.field(QStringLiteral("L%1").arg(m)).setValue(sdata.field(QStringLiteral("M%1").arg(m)).value());
            sdata.field(QStringLiteral("M%1").arg(m)).setAsCurrency(Currency());
        }
        PostRecord(sdata);
    }
}

void ClearSubmissionFlags(db::Table& system, db::Table& mail)
{
    // The mail row and the cleared flags are committed together, so neither is stored without the
    // other.
    db::Transaction tx(*system.database());
    AddMailTran(mail, 0);
    LockSystem(system);
    system.field("AUTOEMAIL").setAsBoolean(false);
    system.field("NEG_BOOK").setAsBoolean(false);
    PostRecord(system);
    tx.commit();
}

} // namespace monthend
