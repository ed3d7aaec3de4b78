#pragma once
// A search over one table of a database by conditions on its fields, all of which must
// hold, in an order of its fields: one statement, every value bound as a parameter, so that
// what a user types never becomes part of the statement's text. It gives the record numbers
// found (for a cursor's gotoRecord) or chosen fields of them.
//
// Values are given as for Field::setValue and compared in the field's stored form: text
// without trailing blanks, dates by day, logical fields with an empty one counting false.
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class RecordQuery {
public:
    // Throws DbError (ErrNotFound) when the database has no such table.
    RecordQuery(std::shared_ptr<Database> database, const QString& table);
    ~RecordQuery();

    // Conditions. An unknown field name throws DbError.
    void equals(const QString& field, const QVariant& value);
    void oneOf(const QString& field, const QList<QVariant>& values);
    // low <= field <= high; an invalid (null) bound leaves that side open.
    void between(const QString& field, const QVariant& low, const QVariant& high);
    void isTrue(const QString& field);
    void isFalse(const QString& field); // false or empty
    // A text field that begins with `prefix`, taken literally (no character is a wildcard).
    void beginsWith(const QString& field, const QString& prefix);
    // The day `dateField` + `daysField` + `offset` lies between low and high (an invalid
    // bound leaves that side open). An empty date never matches; empty days count 0.
    void dayOffsetBetween(const QString& dateField, const QString& daysField, int offset, const QDate& low,
                          const QDate& high);

    // The record's key in an index of the table lies between low and high (an invalid bound
    // leaves that side open): a search that the index makes quick. Throws DbError for an
    // unknown index.
    void keyBetween(const QString& indexTag, const QVariant& low, const QVariant& high);

    // Order: the fields in the order given, each ascending or descending; records in the
    // same place keep record-number order.
    void orderBy(const QString& field, bool descending = false);

    // Runs the search.
    std::vector<qint64> recordNumbers();
    // The chosen fields of each record found, in their stored form (see RecordBuffer.h).
    // With `recordNumbers`, the record number of each row goes there in the same order.
    QList<QVariantList> select(const QStringList& fields, std::vector<qint64>* recordNumbers = nullptr);

private:
    QString column(const QString& field, int* index = nullptr) const;
    QVariant bindable(int fieldIndex, const QVariant& value) const;
    QString statementText(const QString& columns) const;
    void bindAll(class Statement& st) const;

    std::shared_ptr<Database> db_;
    TableDef def_;
    QStringList where_;
    QVariantList params_;
    QStringList order_;
};

} // namespace db
