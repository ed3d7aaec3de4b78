/*
 * Reads the records for a set of numbers with few queries. SearchEach chooses between one range
 * query and batches from InBatches, and passes each prepared query to a callback. FirstOfEach and
 * AllOfEach differ only in that callback: the first keeps one row per number, the second adds what
 * the query finds to a FoundRecords.
 */
#include "db/FirstOfEach.h"

#include "db/Database.h"
#include "db/FoundRecords.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"

#include <QSet>
#include <algorithm>

namespace db {

namespace {

// So many numbers go into one statement: well within what either database binds.
constexpr int kPerStatement = 500;

} // namespace

void InBatches(const std::vector<qint64>& numbers, const std::function<void(const QList<QVariant>&)>& each)
{
    QList<QVariant> wanted;
    QSet<qint64> seen;
    for (qint64 n : numbers)
        if (!seen.contains(n)) {
            seen.insert(n);
            wanted << QVariant(n);
        }
    for (qsizetype at = 0; at < wanted.size(); at += kPerStatement)
        each(wanted.mid(at, kPerStatement));
}

void SearchEach(const std::shared_ptr<Database>& database, const QString& table, const QString& numberField,
                const std::vector<qint64>& numbers, const std::function<void(RecordQuery&, bool ranged)>& run)
{
    const QSet<qint64> wanted(numbers.cbegin(), numbers.cend());
    if (wanted.size() > kPerStatement) {
        const auto [low, high] = std::minmax_element(numbers.cbegin(), numbers.cend());
        // With 600 distinct numbers the range may span 2400 values: 1 to 2400 goes as a range, 1
        // to 2401 in batches. The subtraction is done in double because the difference of two
        // far-apart qint64 values could overflow.
        if (double(*high) - double(*low) + 1 <= 4.0 * double(wanted.size())) {
            RecordQuery q(database, table);
            q.between(numberField, QVariant(*low), QVariant(*high));
            run(q, true);
            return;
        }
    }
    InBatches(numbers, [&](const QList<QVariant>& batch) {
        RecordQuery q(database, table);
        q.oneOf(numberField, batch);
        run(q, false);
    });
}

QHash<qint64, QVariantList> FirstOfEach(const std::shared_ptr<Database>& database, const QString& table,
                                        const QString& numberField, const QStringList& fields,
                                        const std::vector<qint64>& numbers)
{
    QHash<qint64, QVariantList> found;
    const TableDef def = database->tableDef(table);
    const FieldDef& number = def.fields[def.fieldIndex(numberField)];
    const QSet<qint64> wanted(numbers.cbegin(), numbers.cend());
    SearchEach(database, table, numberField, numbers, [&](RecordQuery& q, bool ranged) {
        q.orderBy(numberField);
        for (const QVariantList& row : q.select(QStringList{numberField} + fields)) {
            const qint64 n = storedAsInteger(number, row.value(0));
            // A range search also brings numbers nobody asked for, which are dropped here. Rows
            // come sorted by number, so the first row met for a number is the one kept, and mid(1)
            // cuts off the number column that was selected in front of the fields.
            if ((!ranged || wanted.contains(n)) && !found.contains(n))
                found.insert(n, row.mid(1));
        }
    });
    return found;
}

void AllOfEach(FoundRecords& found, const std::shared_ptr<Database>& database, const QString& table,
               const QString& numberField, const std::vector<qint64>& numbers)
{
    SearchEach(database, table, numberField, numbers, [&](RecordQuery& q, bool) { found.add(q); });
}

} // namespace db
