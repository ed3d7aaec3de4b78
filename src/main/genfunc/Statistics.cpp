/*
 * Maintains the monthly statistics, the statement of income, the mail log and the last-use and
 * DLOCAL marks of the site record. Changes to existing records follow one pattern: position the
 * cursor, lock the record, write the fields and post, with a cancel and rethrow when something
 * fails, so no half-made edit stays pending. Statistics and income records are created on first
 * use, and the cursor is left on them for the lock that follows. The accounting year and period
 * come from the shared state at the time of each call.
 */
#include "main/genfunc/Statistics.h"

#include "db/Clock.h"
#include "db/Database.h"

#include <functional>
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"

namespace {

// Field += amount, kept to four decimals so that repeated additions do not drift.
void addTo(db::Field f, bool add, Currency amount)
{
    // Without add the old value counts as 0, so the amount replaces it. Going through Currency
    // drops binary tails: 0.1 plus 0.2 is stored as 0.3, not 0.30000000000000004.
    const Currency before = add ? Currency::fromDouble(f.asFloat()) : Currency();
    const Currency after = before + amount;
    if (f.def().type == db::FieldType::Money)
        f.setAsCurrency(after);
    else
        f.setAsFloat(after.toDouble());
}

// Seeks `key`; when it is missing, the record is made by `create` inside a transaction, in
// which no other workstation can write: two workstations never make the same record twice.
void findOrCreate(db::Table& table, const QString& key, const std::function<void()>& create)
{
    // The usual case, a record that exists, is settled here without opening a transaction.
    if (table.seek(key, db::SeekMode::Exact))
        return;
    db::Transaction tx(*table.database());
    // Sought again because another workstation may have made the record between the first seek and
    // the start of the transaction.
    if (!table.seek(key, db::SeekMode::Exact)) {
        table.last();
        table.insert();
        create();
        table.post();
    }
    tx.commit(); // the cursor stays on the record found or made
}

int accYear() { return MainState().PeriodNumbers(TMainState::PeriodAccYear); }
int accPeriod() { return MainState().PeriodNumbers(TMainState::PeriodAccPeriod); }

} // namespace

namespace {

// Finds the current period's record, made with every number at 0 when it has none yet, and
// locks it for a change.
void lockPeriodRecord(db::Table& stats)
{
    // Both parts are blank-padded to fixed widths: year 2024 and period 3 give "2024 3", period 12
    // gives "202412".
    const QString key = QString::asprintf("%4d%2d", accYear(), accPeriod());
    findOrCreate(stats, key, [&] {
        // Every number of the new period starts at 0; the dates and the cash-out stay empty.
        for (int i = 0; i < stats.fieldCount(); ++i) {
            db::Field f = stats.field(i);
            const QString n = f.name().toUpper();
            if (n == "CASHOUT")
                continue;
            switch (f.def().type) {
            case db::FieldType::Numeric:
            case db::FieldType::Double:
            case db::FieldType::Integer:
            case db::FieldType::ShortInt:
            case db::FieldType::Money: f.setAsInteger(0); break;
            default: break;
            }
        }
        // Must come after the loop, which would otherwise set both key fields back to 0.
        stats.field("YEAR").setAsInteger(accYear());
        stats.field("PERIOD").setAsInteger(accPeriod());
    });
    LockRecord(stats, "monthly statistics", true);
}

} // namespace

void UpdateStats(db::Table& stats, const QString& fieldName, bool add, Currency amount)
{
    lockPeriodRecord(stats);
    try {
        stats.field("VERSION").setAsString(VersionNumber());
        addTo(stats.field(fieldName), add, amount);
        PostRecord(stats);
    } catch (...) {
        stats.cancel();
        throw;
    }
}

void SetStats(db::Table& stats, const QList<std::pair<QString, Currency>>& figures)
{
    lockPeriodRecord(stats);
    try {
        stats.field("VERSION").setAsString(VersionNumber());
        // All figures go into one post, so they are stored together or, when one field fails, not
        // at all.
        for (const auto& [fieldName, amount] : figures)
            addTo(stats.field(fieldName), false, amount);
        PostRecord(stats);
    } catch (...) {
        stats.cancel();
        throw;
    }
}

void UpdateIncomeStatement(db::Table& sdata, const QString& category, bool add, Currency amount, const QString& code)
{
    // The category text is used in the key as passed, blanks included, but CAT holds its number: "
    // 5" is stored as 5, and text that is no number as 0.
    findOrCreate(sdata, category + code, [&] {
        bool ok = false;
        const int cat = category.trimmed().toInt(&ok);
        sdata.field("CAT").setAsInteger(ok ? cat : 0);
        sdata.field("INCODE").setAsString(code);
        for (int m = 1; m <= 12; ++m) {
            sdata.field("M" + QString::number(m)).setAsInteger(0);
            sdata.field("L" + QString::number(m)).setAsInteger(0);
        }
    });
    LockRecord(sdata, "statement of income", true);
    try {
        // The accounting period picks the column, so period 3 goes to M3; only M1 to M12 are set
        // up above.
        addTo(sdata.field("M" + QString::number(accPeriod())), add, amount);
        PostRecord(sdata);
    } catch (...) {
        sdata.cancel();
        throw;
    }
}

void AddMailTran(db::Table& mail, int type)
{
    mail.insert();
    mail.field("MAILTYPE").setAsInteger(type);
    mail.field("MAILDATE").setAsDate(db::today());
    mail.field("MAILTIME").setAsString(QnTime(db::now()));
    mail.field("MAILADDR").setAsString(QString());
    mail.field("USER").setAsString(MainState().GetUser());
    mail.post();
}

LastUse StampLastUse(db::Table& system, bool stamp)
{
    system.first();
    LockRecord(system, "location information", true);
    // Date and time are read once the lock is held, and the caller gets these same values whether
    // or not they are stored.
    LastUse r{db::today(), QnTime(db::now())};
    try {
        if (stamp) {
            system.field("DLAST").setAsDate(r.date);
            system.field("TLAST").setAsString(r.time);
            system.field("VERSION").setAsString(VersionNumber());
            PostRecord(system);
        } else {
            // Nothing is to be stored, so the edit begun for the lock is dropped.
            system.cancel();
        }
    } catch (...) {
        system.cancel();
        throw;
    }
    return r;
}

QString TimeNowStamped(db::Table& system)
{
    const QString t = StampLastUse(system, true).time;
    // Takes characters 1-2 and 4-5 and skips the separator between them, so a time of "14:35"
    // becomes "14.35".
    return t.mid(0, 2) + '.' + t.mid(3, 2);
}

void UpdateDLocal(db::Table& system, bool local)
{
    system.first();
    LockRecord(system, "location information", true);
    try {
        // DLOCAL keeps the day on which local answers began: further local answers leave a valid
        // date alone, and a remote answer empties it so that the next local one starts afresh.
        if (!local)
            system.field("DLOCAL").setAsDate(QDate());
        else if (!system.field("DLOCAL").asDate().isValid())
            system.field("DLOCAL").setAsDate(db::today());
        PostRecord(system);
    } catch (...) {
        system.cancel();
        throw;
    }
}
