#pragma once
// Records of a table read by their numbers together instead of one seek each: the numbers are
// searched for a few hundred to a statement, or as their range when they lie close together.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class FoundRecords;
class RecordQuery;

// Hands the numbers on in lists of a few hundred (as many as one statement binds well), each
// number once, in the order first given: a search of a table for records of any of them (see
// RecordQuery::oneOf) goes in as few statements as that takes.
void InBatches(const std::vector<qint64>& numbers, const std::function<void(const QList<QVariant>&)>& each);

// The searches of `table` for the records whose `numberField` holds one of `numbers`, each run
// by `run`. More numbers than one statement takes, lying close together (at least a quarter of
// the numbers between the lowest and the highest): the records of that range, in one search
// (`ranged`: records of numbers not asked for come too), which reads no more than a few times
// the records wanted. Others a few hundred to a search.
void SearchEach(const std::shared_ptr<Database>& database, const QString& table, const QString& numberField,
                const std::vector<qint64>& numbers, const std::function<void(RecordQuery&, bool ranged)>& run);

// The first record of each number (in the order of the number, then of the record) that
// searches of `table` found: the record an exact seek on the number's index finds. Its
// `fields` by number, in the stored form. Many numbers close together are read as their range
// in one search, others a few hundred to a search.
QHash<qint64, QVariantList> FirstOfEach(const std::shared_ptr<Database>& database, const QString& table,
                                        const QString& numberField, const QStringList& fields,
                                        const std::vector<qint64>& numbers);

// Every record of `table` whose `numberField` holds one of `numbers`, its fields as `found` reads
// them, added to `found` (a table of that database and name). Many numbers close together are
// read as their range in one search, so that records of numbers between them come too; others
// a few hundred to a search. The records come in no particular order.
void AllOfEach(FoundRecords& found, const std::shared_ptr<Database>& database, const QString& table,
               const QString& numberField, const std::vector<qint64>& numbers);

} // namespace db
