#pragma once
// An index compiled against its table's fields: the key expression and the FOR condition.
#include "db/Expression.h"
#include "db/TableDef.h"

#include <QVariant>
#include <memory>

namespace db {

class IndexKey {
public:
    IndexKey(const QList<FieldDef>& fields, const IndexDef& def); // throws DbError on a bad expression

    const IndexDef& def() const { return def_; }
    ValueType keyType() const { return key_->resultType(); }
    int keyWidth() const { return key_->resultWidth(); }
    // The key stored for a record, or a null value when the FOR condition excludes it.
    QVariant keyFor(const RecordContext& rec) const;
    // A key value handed in by a caller (text, number or date) in the stored form of this index.
    QVariant normalise(const QVariant& key) const;

private:
    IndexDef def_;
    std::shared_ptr<const Expression> key_;
    std::shared_ptr<const Expression> cond_;
};

} // namespace db
