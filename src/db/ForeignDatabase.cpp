/*
 * Opens a database file read-only and checks its structure and stored values, throwing a DbError
 * at the first objection. The checks go from cheap to costly: the leading bytes, the schema, the
 * catalogue, then one scan of each catalogued table that a layout names. For that scan, badValue
 * turns each field into an SQL condition, and the conditions are joined into a single query. A
 * StepBound on the same connection counts the work through SQLite's progress callback, and the
 * catch block asks it whether a failure came from that limit.
 */
#include "db/ForeignDatabase.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sqlite3.h>

namespace db {

namespace {

// A read-only connection to the file, closed however the check ends.
struct ReadOnly {
    sqlite3* db = nullptr;
    // SQLite usually hands out a connection even when opening fails, so the close depends on the
    // pointer and not on the result of the open.
    ~ReadOnly()
    {
        if (db)
            sqlite3_close(db);
    }
};

// Why a value of the column `c` is not one the engine stores for a field of type `f`: a
// condition that holds for such a value.
QString badValue(const FieldDef& f, const QString& c)
{
    switch (f.type) {
    case FieldType::Char:
        // length() stops at a NUL: qn_characters counts every character, NULs included.
        return QString("NOT (typeof(%1) = 'null' OR (typeof(%1) = 'text' AND qn_characters(%1) <= %2))")
            .arg(c)
            .arg(f.width);
    case FieldType::Time:
    case FieldType::Memo: return QString("typeof(%1) NOT IN ('null', 'text')").arg(c);
    case FieldType::Numeric:
    case FieldType::Double:
        // Finite numbers only (9e999 is infinity to SQLite; a NaN is never stored).
        return QString("NOT (typeof(%1) IN ('null', 'integer') OR (typeof(%1) = 'real' AND abs(%1) < 9e999))").arg(c);
    case FieldType::Integer:
        return QString("NOT (typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647))")
            .arg(c);
    case FieldType::ShortInt:
        return QString("NOT (typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767))").arg(c);
    // Money is held as a whole number, so a real is refused even when it has no fraction.
    case FieldType::Money: return QString("typeof(%1) NOT IN ('null', 'integer')").arg(c);
    case FieldType::Logical:
        return QString("NOT (typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 IN (0, 1)))").arg(c);
    case FieldType::Date:
        // yyyymmdd of a real day (or empty)
        return QString("NOT (typeof(%1) = 'null' OR %1 = '' OR (typeof(%1) = 'text' AND length(%1) = 8 AND "
                       "strftime('%Y%m%d', julianday(substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || substr(%1, 7, 2))) "
                       "= %1))")
            .arg(c);
    case FieldType::TimeStamp:
        // Exactly 17 digits are wanted, so an empty text is refused here, while a null passes.
        return QString("NOT (typeof(%1) = 'null' OR (typeof(%1) = 'text' AND length(%1) = 17 AND "
                       "%1 NOT GLOB '*[^0-9]*'))")
            .arg(c);
    case FieldType::Blob: return QString("typeof(%1) NOT IN ('null', 'blob')").arg(c);
    }
    // A condition that matches no record, for a type the switch does not handle.
    return QString("0");
}

// qn_characters(text): the characters of a text, NULs included (UTF-8: every byte that does
// not continue a character starts one).
void countCharacters(sqlite3_context* context, int, sqlite3_value** argv)
{
    // The text is fetched before its size, so that the size is that of the UTF-8 form. For "é",
    // the bytes C3 A9, only C3 is counted, which gives 1. A null value gives no bytes and counts
    // 0.
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    sqlite3_int64 characters = 0;
    for (int i = 0; bytes && i < size; ++i)
        if ((bytes[i] & 0xC0) != 0x80)
            ++characters;
    sqlite3_result_int64(context, characters);
}

} // namespace

void CheckForeignDatabase(const QString& file, const QList<TableDef>& layouts, const QString& what)
{
    // Both refusals and failed statements arrive in the catch block below as DbError. This flag
    // tells them apart, so that a refusal keeps its own wording.
    bool refused = false; // a refusal of the check itself, as opposed to a failure of reading
    auto refuse = [&](const QString& text) {
        refused = true;
        throw DbError(text, ErrGeneral);
    };
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            refuse("The data of " + what + " cannot be read");
        // SQLite would open an empty file as a database without tables, so it is turned away
        // before that.
        if (f.size() == 0)
            refuse(what.left(1).toUpper() + what.mid(1) + " holds no data");
        // The 16 bytes are the 15 visible characters and the NUL that ends them.
        if (f.read(16) != QByteArray("SQLite format 3", 16))
            refuse("The data of " + what + " are not a database");
    }
    // Declared before the bound, and so destroyed after it: the bound's destructor still uses the
    // connection to take its callback off.
    ReadOnly con;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &con.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        refuse("The data of " + what + " cannot be read");
    // With these two settings off, a double-quoted name that matches no column is an error.
    // Otherwise SQLite may read it as a text constant, and a test would then look at the name
    // instead of the stored value.
    sqlite3_db_config(con.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(con.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(con.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // SQLITE_DIRECTONLY lets only the statements run here call the function, not an expression
    // kept in the file's own schema.
    sqlite3_create_function(con.db, "qn_characters", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                            countCharacters, nullptr, nullptr);
    StepBound bound(con.db, StepBound::forCopyOf(QFileInfo(file).size()));
    try {
        // Only ordinary tables and their indexes: a view or a virtual table may compute
        // rows without end, and a trigger may write where nothing should.
        QHash<QString, QString> tables; // real name by upper-case name
        {
            // The sql column is null for the indexes SQLite makes by itself, hence COALESCE. This
            // loop comes before any table of the file is queried, so that a view cannot stand in
            // for one.
            Statement schema(con.db, "SELECT type, name, COALESCE(sql, '') FROM sqlite_master");
            while (schema.step()) {
                const QString type = schema.columnText(0);
                const QString name = schema.columnText(1);
                if (type == "view" || type == "trigger")
                    refuse("The data of " + what + " hold the " + type + " " + name +
                           ", which this system never writes");
                if (type == "table" && schema.columnText(2).simplified().startsWith("CREATE VIRTUAL", Qt::CaseInsensitive))
                    refuse("The data of " + what + " hold the virtual table " + name + ", which this system never writes");
                if (type == "table")
                    tables.insert(name.toUpper(), name);
            }
        }
        if (!tables.contains("_QN_TABLES"))
            refuse("The data of " + what + " are not tables of this system");
        QSet<QString> catalogued;
        {
            Statement catalog(con.db, "SELECT name FROM _qn_tables");
            while (catalog.step())
                catalogued.insert(catalog.columnText(0).toUpper());
        }
        for (const TableDef& layout : layouts) {
            const QString upper = layout.name.toUpper();
            // A layout the catalogue does not list is passed over without an error; only a
            // catalogued table must exist.
            if (!catalogued.contains(upper))
                continue;
            if (!tables.contains(upper))
                refuse("The table " + layout.name + " of " + what + " cannot be read");
            const QString real = tables.value(upper);
            QSet<QString> columns;
            {
                // table_xinfo also lists generated and hidden columns, which table_info leaves
                // out; hidden is 0 for an ordinary column.
                Statement info(con.db, "SELECT name, hidden FROM pragma_table_xinfo(?1)");
                info.bindText(1, real);
                while (info.step()) {
                    if (info.columnInt(1) != 0)
                        refuse("The table " + layout.name + " of " + what + " has computed columns, which this system never writes");
                    columns.insert(info.columnText(0).toUpper());
                }
            }
            // The record-number test must stay first, because the result columns are later matched
            // to the fields by position. It is only text at this point and runs in the scan, after
            // the column is known to exist.
            QStringList bad = {"typeof(_recno) <> 'integer' OR _recno < 1 OR _recno > " +
                               QString::number(MaxForeignRecordNumber)};
            if (!columns.contains("_RECNO"))
                refuse("The table " + layout.name + " of " + what + " lacks its record numbers");
            for (const FieldDef& f : layout.fields) {
                if (!columns.contains(f.name.toUpper()))
                    refuse("The table " + layout.name + " of " + what + " lacks the field " + f.name);
                bad << badValue(f, quoteIdent(f.name));
            }
            // One pass finds a record with a value the engine never writes; its columns say which.
            QStringList tests;
            for (const QString& b : bad)
                tests << "(" + b + ")";
            // The same tests serve as result columns and, joined by OR, as the filter. LIMIT 1
            // ends the scan at the first match, while a table without one is read to its end. The
            // texts go into one arg call, so that a percent sign inside a test is not taken for a
            // place mark.
            Statement scan(con.db, QString("SELECT _recno, %1 FROM %2 WHERE %3 LIMIT 1")
                                       .arg(tests.join(", "), quoteIdent(real), tests.join(" OR ")));
            if (scan.step()) {
                const QString record = scan.columnText(0);
                if (scan.columnInt(1) != 0)
                    refuse("The table " + layout.name + " of " + what + " holds the record number " + record +
                           ", which this system never gives");
                // Column 0 is the record number and column 1 its test, so field i is at i + 2:
                // with two fields, the second is in column 3.
                for (int i = 0; i < layout.fields.size(); ++i)
                    if (scan.columnInt(i + 2) != 0)
                        refuse("The field " + layout.fields[i].name + " of the table " + layout.name + " of " + what +
                               " holds a value of the wrong kind (record " + record + ")");
                refuse("The table " + layout.name + " of " + what + " holds values of the wrong kind");
            }
        }
    } catch (const DbError& e) {
        // Asked first, because a statement stopped by the bound fails with a general error that
        // would not tell the reason.
        if (bound.tripped())
            refuse("The data of " + what + " take far longer to read than their size allows");
        if (refused)
            throw;
        refused = true;
        throw DbError("The data of " + what + " cannot be read: " + e.message(), ErrGeneral);
    }
}

StepBound::StepBound(sqlite3* handle, qint64 steps) : handle_(handle), left_(steps)
{
    // A connection has one progress callback, so a second bound on the same connection replaces
    // the first. The callback keeps the address of this object, which is why a bound cannot be
    // copied. With a null handle nothing is registered and tripped() stays false.
    if (handle_)
        sqlite3_progress_handler(handle_, Interval, &StepBound::onProgress, this);
}

StepBound::StepBound(Database& database, qint64 steps) : StepBound(database.handle(), steps) {}

StepBound::~StepBound()
{
    if (handle_)
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
}

qint64 StepBound::forCopyOf(qint64 bytes)
{
    // The fixed part leaves room for small files: 1,000,000 bytes give 550,000,000 steps. A
    // negative size counts as 0.
    return qint64(50'000'000) + std::max<qint64>(bytes, 0) * 500;
}

int StepBound::onProgress(void* self)
{
    auto* bound = static_cast<StepBound*>(self);
    // Work is counted in whole intervals, so the limit is rounded up: with 2500 steps, left_ goes
    // to 1500, 500 and -500, and the third call stops the statement.
    bound->left_ -= Interval;
    if (bound->left_ > 0)
        return 0;
    bound->tripped_ = true;
    // A non-zero result makes SQLite interrupt the running statement. left_ is not refilled, so
    // later statements are stopped too at their first call while the bound lives.
    return 1;
}

} // namespace db
