/*
 * Converts between stored field values and the text users see and type. valueText() formats by
 * field type, and parseValue() goes the other way, reporting bad input through a message and a
 * false result. setFieldText() parses first and touches the field only on success. The choice
 * functions map a list position to its code and back. Numbers go through the C locale, so the
 * user's regional settings do not alter them.
 */
#include "dataui/FieldText.h"

#include "db/Currency.h"
#include "db/Table.h"

#include <QLocale>
#include <QRegularExpression>
#include <limits>

namespace dataui {

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

QDate parseDate(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *ok = true;
        return {};
    }
    // The pattern checks the form only; QDate then checks the calendar. "1/2/2024" is 1 February
    // 2024, while "31/2/2024" matches but is no real date and gives *ok false.
    static const QRegularExpression form("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$");
    const auto m = form.match(t);
    if (!m.hasMatch()) {
        *ok = false;
        return {};
    }
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    *ok = d.isValid();
    return d;
}

bool isNumeric(db::FieldType t)
{
    using db::FieldType;
    return t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Integer || t == FieldType::ShortInt
           || t == FieldType::Money;
}

QString valueText(const db::FieldDef& def, const QVariant& stored, int decimals)
{
    using db::FieldType;
    if (!stored.isValid() || stored.isNull())
        return QString();
    const QLocale c = QLocale::c();
    switch (def.type) {
    // A caller's decimals win over the field's own; 0 counts as a choice, and only a negative
    // number means none.
    case FieldType::Numeric: return c.toString(stored.toDouble(), 'f', decimals >= 0 ? decimals : def.decimals);
    case FieldType::Double:
        // The shortest form has just enough digits to read back as the same double, so 0.1 shows
        // as "0.1".
        return decimals >= 0 ? c.toString(stored.toDouble(), 'f', decimals)
                             : c.toString(stored.toDouble(), 'f', QLocale::FloatingPointShortest);
    case FieldType::Integer:
    case FieldType::ShortInt: return QString::number(stored.toLongLong());
    case FieldType::Money: return Currency::fromRaw(stored.toLongLong()).toString(decimals >= 0 ? decimals : 2);
    case FieldType::Logical: return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: return dateText(stored.toDate());
    case FieldType::TimeStamp: return stored.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case FieldType::Blob: return QString();
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Memo: return stored.toString();
    }
    return stored.toString();
}

// A failed parse leaves *value untouched and writes to *error, so error must not be null.
bool parseValue(const db::FieldDef& def, const QString& text, QVariant* value, QString* error)
{
    using db::FieldType;
    // Only the parsed types use the trimmed text; text fields keep leading and trailing blanks.
    const QString t = text.trimmed();
    switch (def.type) {
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Memo: *value = text; return true;
    case FieldType::Blob: *value = text.toLatin1(); return true;
    case FieldType::Numeric:
    case FieldType::Double: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        bool ok = false;
        // Neither the field's width nor its decimals are checked here.
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok) {
            *error = QString("'%1' is not a valid number").arg(t);
            return false;
        }
        *value = d;
        return true;
    }
    case FieldType::Integer:
    case FieldType::ShortInt: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        bool ok = false;
        // Parsing in 64 bits lets the range test below see the real number. For a ShortInt,
        // "40000" parses and is then refused, as the range is -32768 to 32767. Text beyond 64 bits
        // already fails here and gets the "whole number" message.
        const qlonglong n = t.toLongLong(&ok);
        const qlonglong lo = def.type == FieldType::ShortInt ? std::numeric_limits<qint16>::min()
                                                             : std::numeric_limits<qint32>::min();
        const qlonglong hi = def.type == FieldType::ShortInt ? std::numeric_limits<qint16>::max()
                                                             : std::numeric_limits<qint32>::max();
        if (!ok) {
            *error = QString("'%1' is not a valid whole number").arg(t);
            return false;
        }
        if (n < lo || n > hi) {
            *error = QString("'%1' is too large a number").arg(t);
            return false;
        }
        *value = n;
        return true;
    }
    case FieldType::Money: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        // The value is a whole count of ten-thousandths, the form valueText() reads: "1.25"
        // becomes 12500.
        Currency c;
        if (!Currency::parse(t, &c)) {
            *error = QString("'%1' is not a valid amount").arg(t);
            return false;
        }
        *value = QVariant::fromValue(static_cast<qlonglong>(c.raw)); // ten-thousandths
        return true;
    }
    case FieldType::Logical: {
        const QString u = t.toUpper();
        if (u.isEmpty()) {
            *value = QVariant();
            return true;
        }
        // Case is ignored, so the "True" and "False" that valueText() shows can be read back.
        if (u == "T" || u == "Y" || u == "TRUE" || u == "YES") {
            *value = true;
            return true;
        }
        if (u == "F" || u == "N" || u == "FALSE" || u == "NO") {
            *value = false;
            return true;
        }
        *error = QString("'%1' is not a valid logical value").arg(t);
        return false;
    }
    case FieldType::Date: {
        bool ok = false;
        // Blank text comes back as ok with an invalid date, which is stored as an empty value
        // below.
        const QDate d = parseDate(t, &ok);
        if (!ok) {
            *error = QString("'%1' is not a valid date").arg(t);
            return false;
        }
        *value = d.isValid() ? QVariant(d) : QVariant();
        return true;
    }
    case FieldType::TimeStamp: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        // The whole pattern must match, so a date without a time is refused.
        const QDateTime dt = QDateTime::fromString(t, "dd/MM/yyyy HH:mm:ss");
        if (!dt.isValid()) {
            *error = QString("'%1' is not a valid date and time").arg(t);
            return false;
        }
        *value = dt;
        return true;
    }
    }
    *value = text;
    return true;
}

bool setFieldText(db::Field field, const QString& text, QString* error)
{
    QVariant v;
    if (!parseValue(field.def(), text, &v, error))
        return false;
    // Money is handed over as a Currency rebuilt from the raw integer, so the amount does not pass
    // through a double here. An empty amount takes the setValue path like the other types.
    if (field.def().type == db::FieldType::Money && !v.isNull())
        field.setAsCurrency(Currency::fromRaw(v.toLongLong()));
    else
        field.setValue(v);
    return true;
}

int editMaxLength(const db::FieldDef& def)
{
    using db::FieldType;
    switch (def.type) {
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Numeric: return def.width;
    case FieldType::Date: return 10;
    // FieldEdit takes 0 as no limit and sets a maximum of 32767 instead.
    default: return 0;
    }
}

QString choiceCode(int index)
{
    // Three digits are a minimum width: index 11 gives "012", but index 999 gives "1000".
    return index < 0 ? QString() : QString("%1").arg(index + 1, 3, 10, QChar('0'));
}

int choiceIndex(const QString& code, int count)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // With five entries, "003" gives 2 and "006" gives -1. Leading zeros are optional, so "3" also
    // gives 2. Blank text fails the conversion, and an empty list has no valid code.
    if (!ok || n < 1 || n > count)
        return -1;
    return n - 1;
}

} // namespace dataui
