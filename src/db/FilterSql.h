#pragma once
// The part of a filter expression that the database can decide itself, written as a condition
// for a query's WHERE clause, so that a filtered scan reads only the records that pass.
//
// Only what has an exact equivalent on the database is translated: the record set must be the
// same as the engine's own evaluation gives. Translated are AND, OR, NOT, logical fields,
// comparisons of a number, date or text field (or UPPER of a text field) with a value that
// reads no field, EMPTY() of a field, and "text" $ field. A value that reads the clock (Date())
// is taken when the condition is bound, at each scan. Anything else stays with the engine: an
// AND keeps the half that translates as a condition every passing record meets, and the
// engine then evaluates the whole expression on the records the database returns. A text
// value with a NUL stays with the engine too.
//
// The condition relies on what the engine writes: text fields right-trimmed and within their
// width, dates as yyyymmdd or empty, logicals as 0 or 1.
#include "db/Expression.h"
#include "db/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Statement;

class FilterCondition {
public:
    FilterCondition() = default;
    // `server`: the condition is for a database server, else for a database file.
    FilterCondition(std::shared_ptr<const Expression> expression, const QList<FieldDef>& fields, bool server);

    bool any() const { return !sql_.isEmpty(); }
    // The condition alone decides which records pass: the engine need not evaluate anything.
    bool exact() const { return exact_; }
    const QString& sql() const { return sql_; } // with "?" marks
    // Binds the condition's values from parameter p on (p moves past them).
    void bind(Statement& st, int& p) const;
    // The values bind would bind now, in order.
    QVariantList values() const;

private:
    std::shared_ptr<const Expression> expression_; // keeps the terms' tree alive
    QString sql_;
    bool exact_ = false;
    std::vector<std::function<QVariant()>> params_;
};

} // namespace db
