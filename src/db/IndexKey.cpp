/*
 * Makes index keys in two ways that must agree: keyFor evaluates the parsed expression, while
 * writeKey joins ready-made parts straight from the stored values. The constructor decides whether
 * the second way exists by filling parts_ or leaving it empty, and a caller told NotWritten falls
 * back on keyFor. writeKey leaves its text in the shared buffer text_, so the view from keyText()
 * holds only until the next writeKey, and two threads must not call writeKey on one object at
 * once.
 */
#include "db/IndexKey.h"

#include "db/DbError.h"
#include "db/RecordBuffer.h"

#include <QDateTime>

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
    std::vector<KeyPart> parts;
    if (!key_->keyParts(parts))
        return;
    // The field's type is kept beside each part because writeParts checks the stored value against
    // it before reading the value.
    for (KeyPart& p : parts) {
        Part part{std::move(p), FieldType::Char};
        if (part.part.kind != KeyPart::Kind::Literal) {
            part.type = fields.at(part.part.field).type;
            // Text from a blob is read as Latin-1 by the expression: that way is not this one.
            const bool text = part.type == FieldType::Char || part.type == FieldType::Memo || part.type == FieldType::Time;
            // One unsuitable part drops them all: a key written in part would be of no use, and an
            // empty parts_ sends the whole index to keyFor.
            if ((part.part.kind == KeyPart::Kind::Text || part.part.kind == KeyPart::Kind::UpperText) && !text) {
                parts_.clear();
                return;
            }
        }
        parts_.push_back(std::move(part));
    }
}

QVariant IndexKey::keyFor(const RecordContext& rec) const
{
    if (cond_ && !cond_->evaluateLogical(rec))
        return {};
    return keyFromValue(key_->evaluate(rec));
}

IndexKey::Write IndexKey::writeKey(const QList<FieldDef>& fields, const std::vector<QVariant>& values) const
{
    // This comes before the condition, so NotWritten says nothing about whether the record belongs
    // in the index; keyFor tests the condition itself.
    if (parts_.empty())
        return Write::NotWritten;
    if (cond_ && !cond_->evaluateLogical(BufferContext(fields, values)))
        return Write::Excluded;
    return writeParts(values) ? Write::Written : Write::NotWritten;
}

// Each part as the expression makes it from the value toExprValue gives for the stored
// value; false on a stored value of another type than the field's or on non-ASCII text.
bool IndexKey::writeParts(const std::vector<QVariant>& values) const
{
    text_.clear();
    for (const Part& p : parts_) {
        const KeyPart& k = p.part;
        if (k.kind == KeyPart::Kind::Literal) {
            text_ += k.literal;
            continue;
        }
        // The part's field number indexes the values directly, so they must stand in the order of
        // the fields the index was compiled with.
        const QVariant& v = values[k.field];
        const QVariant::Private& d = v.data_ptr();
        const bool empty = surelyEmpty(v);
        // An empty value gets type 0 and its data is not touched: it is written as empty text, the
        // number 0 or a null date. For the others the type is compared before each cast below,
        // since the cast itself checks nothing.
        const int type = empty ? 0 : d.typeId();
        switch (k.kind) {
        case KeyPart::Kind::Text:
        case KeyPart::Kind::UpperText: {
            QStringView s;
            if (!empty) {
                if (type != QMetaType::QString)
                    return false;
                s = *static_cast<const QString*>(v.constData());
            }
            // A width above 0 cuts as well as fills: with 5, ABCDEFG becomes ABCDE, and AB gets
            // three spaces after it. With 0 the text goes in at its own length.
            const qsizetype n = k.pad > 0 ? std::min<qsizetype>(s.size(), k.pad) : s.size();
            const size_t at = text_.size();
            text_.resize(at + static_cast<size_t>(n));
            char* out = text_.data() + at;
            // Gathers the bits of all characters copied, so that one test after the loop finds any
            // outside ASCII: é is 0xE9 and leaves the sum at 0x80 or above. Characters cut off by
            // the width are not looked at. On false, text_ holds an unfinished key that must not
            // be used.
            char16_t any = 0;
            const bool upper = k.kind == KeyPart::Kind::UpperText;
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = s[i].unicode();
                any |= c;
                out[i] = static_cast<char>(upper && c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
            }
            if (any >= 0x80)
                return false;
            if (k.pad > n)
                text_.append(static_cast<size_t>(k.pad - n), ' ');
            break;
        }
        case KeyPart::Kind::Str: {
            double n = 0;
            if (!empty) {
                // Money is stored as a whole number of ten-thousandths, so 123400 is written as
                // 12.34. Other fields give their number unscaled, whether stored as integer or
                // double.
                if (p.type == FieldType::Money && type == QMetaType::LongLong)
                    n = static_cast<double>(*static_cast<const qint64*>(v.constData())) / 10000.0;
                else if (p.type != FieldType::Money && type == QMetaType::Double)
                    n = *static_cast<const double*>(v.constData());
                else if (p.type != FieldType::Money && type == QMetaType::LongLong)
                    n = static_cast<double>(*static_cast<const qint64*>(v.constData()));
                else
                    return false;
            }
            xbase::appendStr(text_, n, k.len, k.dec);
            break;
        }
        case KeyPart::Kind::Dtos: {
            QDate date;
            if (!empty) {
                if (p.type == FieldType::Date && type == QMetaType::QDate)
                    date = *static_cast<const QDate*>(v.constData());
                else if (p.type == FieldType::TimeStamp && type == QMetaType::QDateTime)
                    date = static_cast<const QDateTime*>(v.constData())->date();
                else
                    return false;
            }
            xbase::appendDtos(text_, date);
            break;
        }
        case KeyPart::Kind::Literal: break;
        }
    }
    return true;
}

// The key expression's type, not the caller's value, chooses the form. For a date key, 5 March
// 2024 becomes 20240305, which sorts as text in date order, and an invalid date becomes eight
// spaces. Text given for a date or logical key passes unchanged, so it must already be in the
// stored form.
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
