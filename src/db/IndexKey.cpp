#include "db/IndexKey.h"

#include "db/DbError.h"
#include "db/RecordBuffer.h"

namespace db {

IndexKey::IndexKey(const QList<FieldDef>& fields, const IndexDef& def)
    : def_(def)
{
    key_ = Expression::parse(def.expression, fields);
    if (!def.condition.trimmed().isEmpty()) {
        cond_ = Expression::parse(def.condition, fields);
        if (cond_->resultType() != ValueType::Logical)
            throw DbError(QString("The condition \"%1\" of index %2 is not a logical expression").arg(def.condition, def.tag),
                          ErrExpression);
    }
}

QVariant IndexKey::keyFor(const RecordContext& rec) const
{
    if (cond_ && !cond_->evaluateLogical(rec))
        return {};
    return keyFromValue(key_->evaluate(rec));
}

QVariant IndexKey::normalise(const QVariant& key) const
{
    switch (key_->resultType()) {
    case ValueType::Number:
        return QVariant(key.toDouble());
    case ValueType::Date:
        if (key.typeId() == QMetaType::QDate)
            return QVariant(key.toDate().isValid() ? key.toDate().toString("yyyyMMdd") : QString(8, ' '));
        return QVariant(key.toString());
    case ValueType::Logical:
        if (key.typeId() == QMetaType::Bool)
            return QVariant(QString(key.toBool() ? "T" : "F"));
        return QVariant(key.toString());
    default:
        if (key.typeId() == QMetaType::QDate)
            return QVariant(key.toDate().toString("yyyyMMdd"));
        return QVariant(key.toString());
    }
}

} // namespace db
