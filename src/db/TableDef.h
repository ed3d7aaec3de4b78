#pragma once
// A table's layout: its fields and its indexes (xBase key expressions with optional
// FOR conditions).
#include "db/FieldDef.h"

#include <QList>
#include <QString>

namespace db {

struct IndexDef {
    QString tag;          // index name, matched without regard to case
    QString expression;   // key expression, e.g. STR(UNIT,6)+DTOS(INVDATE)
    QString condition;    // optional FOR condition
    bool unique = false;
    bool descending = false;
};

struct TableDef {
    QString name;         // table name without extension, e.g. BOOKING
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    int fieldIndex(const QString& fieldName) const; // -1 when absent
    const IndexDef* index(const QString& tag) const; // nullptr when absent

    // The field-definition text: each field as name,type[,length[,decimals]]; e.g.
    // "NAME,C,30;AMOUNT,N,10,2;DATE,D;". Lengths are written for C and N (and T).
    QString definitionText() const;
    // Parses a field-definition text into fields; throws DbError naming the bad entry.
    static QList<FieldDef> parseDefinition(const QString& text);
    // Builds a definition text from four parallel lists (names, type letters, lengths, decimals).
    static QString definitionFromLists(const QStringList& names, const QStringList& types,
                                       const QList<int>& lengths, const QList<int>& decimals);
};

// Convenience builders for layouts declared in code.
FieldDef charField(const QString& name, int width);
FieldDef numField(const QString& name, int width, int decimals = 0);
FieldDef intField(const QString& name);
FieldDef shortField(const QString& name);
FieldDef logicalField(const QString& name);
FieldDef dateField(const QString& name);
FieldDef timeField(const QString& name, int width = 5);
FieldDef memoField(const QString& name);
FieldDef moneyField(const QString& name);
FieldDef blobField(const QString& name);
FieldDef doubleField(const QString& name);
FieldDef timeStampField(const QString& name);

} // namespace db
