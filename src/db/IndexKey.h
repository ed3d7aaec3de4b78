#pragma once
// An index compiled against its table's fields: the key expression and the FOR condition.
#include "db/Expression.h"
#include "db/TableDef.h"

#include <QVariant>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // The key of a record held in memory (values in stored form) written as the UTF-8 text
    // keyFor gives, straight from the values, for the common key expressions (see
    // Expression::keyParts): Written (the text is then keyText()), Excluded by the FOR
    // condition, or NotWritten: keyFor gives the key (another expression, or a value such
    // as non-ASCII text that this way does not write).
    enum class Write { Written, Excluded, NotWritten };
    Write writeKey(const QList<FieldDef>& fields, const std::vector<QVariant>& values) const;
    std::string_view keyText() const { return text_; }

private:
    bool writeParts(const std::vector<QVariant>& values) const;

    struct Part {
        KeyPart part;
        FieldType type = FieldType::Char; // of the part's field
    };

    IndexDef def_;
    std::shared_ptr<const Expression> key_;
    std::shared_ptr<const Expression> cond_;
    std::vector<Part> parts_; // empty when the key is not written from the values
    mutable std::string text_;
};

} // namespace db
