#pragma once
// Chosen fields of the records that searches of one table found, kept in memory and read as a
// cursor's fields read them (Field::asInteger, asFloat, asCurrency, asBoolean, asDate,
// asString): what is read set-wise is then walked without asking the database again.
#include "db/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Database;
class RecordQuery;
struct FieldDef;

class FoundRecords {
public:
    FoundRecords(const std::shared_ptr<Database>& database, const QString& table, const QStringList& fields);
    ~FoundRecords();
    // Runs the search (of this table) and keeps what it found after what was kept before.
    void add(RecordQuery& query);
    int size() const { return int(rows_.size()); }
    qint64 recNo(int row) const { return recnos_[std::size_t(row)]; }
    qint64 integer(int row, const char* field) const;
    double number(int row, const char* field) const;
    Currency money(int row, const char* field) const;
    bool logical(int row, const char* field) const;
    QDate date(int row, const char* field) const;
    QString text(int row, const char* field) const;
    // A field's value in its stored form, as Field::value gives it; an invalid value for a field
    // that was not read.
    QVariant stored(int row, const QString& field) const;
    // Whether writing the amount into the field with Field::setAsCurrency would leave the
    // record as it is.
    bool holds(int row, const char* field, Currency amount) const;

private:
    int column(const char* field) const;
    const FieldDef& def(int column) const;

    struct Shape;
    std::unique_ptr<Shape> shape_;
    QList<QVariantList> rows_;
    std::vector<qint64> recnos_;
};

} // namespace db
