#include "db/FilterSql.h"

#include "db/Statement.h"

#include <QDate>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace db {
namespace {

using Kind = ExprTerm::Kind;
using Op = ExprTerm::Op;

// The evaluator compares numbers after rounding both to 8 decimals, this way.
double round8(double x) { return std::round(x * 1e8); }

// The comparison with its operands swapped: c < F is F > c.
Op swapped(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

// Whether a comparison holds for operands that compare as c (negative, zero, positive).
bool holds(Op op, int c)
{
    switch (op) {
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    case Op::Ge: return c >= 0;
    case Op::Ne: return c != 0;
    case Op::Eq:
    case Op::ExactEq: return c == 0;
    }
    return false;
}

const char* sqlOperator(Op op)
{
    switch (op) {
    case Op::Eq:
    case Op::ExactEq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    }
    return "=";
}

bool isNumberField(FieldType t)
{
    return t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Integer || t == FieldType::ShortInt ||
           t == FieldType::Money;
}

QString rtrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

bool hasSurrogate(const QString& s)
{
    for (QChar c : s)
        if (c.isSurrogate())
            return true;
    return false;
}

// A text that the databases cannot compare as the evaluator does: a NUL ends a text for some
// of the file's functions and cannot be sent to a server at all. Left to the evaluator.
bool untranslatable(const QString& s)
{
    return hasSurrogate(s) || s.contains(QChar(0));
}

// Text whose order by UTF-16 code units (the evaluator's) is the order by code points (the
// database's) against any other text: no unit from the surrogates on.
bool ordersAlike(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0xD800)
            return false;
    return true;
}

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Characters outside ASCII that the evaluator's UPPER turns into ASCII letters; the
// database's upper() changes ASCII letters only, so these are replaced first.
const std::vector<std::pair<QChar, QChar>>& upperIntoAscii()
{
    static const std::vector<std::pair<QChar, QChar>> list = [] {
        std::vector<std::pair<QChar, QChar>> v;
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            const QChar c(static_cast<char16_t>(u));
            if (!c.isSurrogate() && c.toUpper().unicode() < 0x80)
                v.emplace_back(c, c.toUpper());
        }
        return v;
    }();
    return list;
}

// A stored number of a field and its value in expressions: the search for where a comparison
// changes runs over the stored values, in their order.
struct NumberDomain {
    bool whole; // stored as a whole number (Integer, Money), else as a double
    double scale; // value = stored / scale (Money), else 1

    double valueOf(quint64 key) const
    {
        if (whole)
            return static_cast<double>(static_cast<qint64>(key ^ (quint64(1) << 63))) / scale;
        return std::bit_cast<double>(key & (quint64(1) << 63) ? key ^ (quint64(1) << 63) : ~key);
    }
    // Keys of the stored values in their order: whole numbers with the sign bit flipped,
    // doubles from -infinity to +infinity (no NaN).
    quint64 lowest() const { return whole ? 0 : ~std::bit_cast<quint64>(-std::numeric_limits<double>::infinity()); }
    quint64 highest() const
    {
        return whole ? ~quint64(0) : std::bit_cast<quint64>(std::numeric_limits<double>::infinity()) ^ (quint64(1) << 63);
    }
    QVariant stored(quint64 key) const
    {
        if (whole)
            return QVariant(static_cast<qint64>(key ^ (quint64(1) << 63)));
        return QVariant(std::bit_cast<double>(key & (quint64(1) << 63) ? key ^ (quint64(1) << 63) : ~key));
    }
};

// The first key for which pred holds, pred being false and then true over the keys; none
// when it never holds.
template <typename Pred>
std::optional<quint64> firstWhere(quint64 lo, quint64 hi, Pred pred)
{
    if (!pred(hi))
        return std::nullopt;
    while (lo < hi) {
        const quint64 mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

struct Part {
    QString sql;
    bool exact = true;
};

class Translator {
public:
    Translator(const QList<FieldDef>& fields, bool server, std::vector<std::function<QVariant()>>& params)
        : fields_(fields), server_(server), params_(params)
    {
    }

    // A translated logical term, or none (and then none of its values are kept either).
    std::optional<Part> logical(const ExprTerm& t)
    {
        const size_t mark = params_.size();
        // A condition nested deeper than the database's parser follows is left to the engine.
        std::optional<Part> part;
        if (depth_ < MaxDepth) {
            ++depth_;
            part = translate(t);
            --depth_;
        }
        if (!part)
            params_.resize(mark);
        return part;
    }

private:
    std::optional<Part> translate(const ExprTerm& t)
    {
        switch (t.kind) {
        case Kind::Fieldless: {
            if (t.type != ValueType::Logical)
                return std::nullopt;
            if (t.constant)
                return Part{truth(Expression::termValue(t).b)};
            return Part{"(" + param([t] { return QVariant(qint64(Expression::termValue(t).b ? 1 : 0)); }) + " <> 0)"};
        }
        case Kind::Field:
            if (fields_[t.field].type != FieldType::Logical)
                return std::nullopt;
            return Part{"(COALESCE(" + column(t.field) + ", 0) <> 0)"};
        case Kind::Not: {
            // NOT NOT x is x in SQL as here (an unknown stays unknown): pairs of negations
            // are dropped, so that a chain of them does not nest the condition.
            const ExprTerm* inner = &t.args[0];
            int count = 1;
            while (inner->kind == Kind::Not) {
                inner = &inner->args[0];
                ++count;
            }
            negations_ += count;
            auto a = logical(*inner);
            negations_ -= count;
            if (!a || !a->exact)
                return std::nullopt; // the negation of a weaker condition is no condition
            return count % 2 ? Part{"(NOT " + a->sql + ")"} : *a;
        }
        case Kind::And:
        case Kind::Or: {
            // A chain of ANDs (or of ORs) becomes one flat list, however long, rather than one
            // bracket level per operator, which the database's parser could not follow.
            std::vector<const ExprTerm*> operands;
            chain(t, t.kind, operands);
            QStringList parts;
            bool exact = true;
            for (const ExprTerm* operand : operands) {
                auto a = logical(*operand);
                if (!a) {
                    if (t.kind == Kind::Or)
                        return std::nullopt;
                    exact = false; // an AND keeps the halves that translate
                    continue;
                }
                parts << a->sql;
                exact = exact && a->exact;
            }
            if (parts.isEmpty())
                return std::nullopt;
            if (parts.size() == 1)
                return Part{parts.first(), exact};
            return Part{joined(parts, t.kind == Kind::And ? " AND " : " OR "), exact};
        }
        case Kind::Compare: return compare(t);
        case Kind::Contains: return contains(t.args[0], t.args[1]);
        case Kind::Empty: return empty(t.args[0]);
        default: return std::nullopt;
        }
    }

    // The operands of a chain of one kind of operator (AND or OR), in the order of the text.
    static void chain(const ExprTerm& t, ExprTerm::Kind kind, std::vector<const ExprTerm*>& out)
    {
        std::vector<const ExprTerm*> pending = {&t};
        while (!pending.empty()) {
            const ExprTerm* next = pending.back();
            pending.pop_back();
            if (next->kind == kind) {
                for (auto it = next->args.rbegin(); it != next->args.rend(); ++it)
                    pending.push_back(&*it);
            } else {
                out.push_back(next);
            }
        }
    }

    QString truth(bool b) const { return b ? "(1 = 1)" : "(1 = 0)"; }

    // The operands joined by one operator. A database file parses a chain of them as a tree
    // as deep as the chain is long and refuses one of a thousand: there a long chain is
    // bracketed in groups of ChainGroup operands, level by level, in the same order.
    QString joined(QStringList parts, const QString& op) const
    {
        while (!server_ && parts.size() > ChainGroup) {
            QStringList grouped;
            for (qsizetype i = 0; i < parts.size(); i += ChainGroup) {
                const QStringList group = parts.mid(i, ChainGroup);
                grouped << (group.size() == 1 ? group.first() : "(" + group.join(op) + ")");
            }
            parts = grouped;
        }
        return "(" + parts.join(op) + ")";
    }

    // A field that may be empty, as a comparison reads it: empty counts as `emptyValue`. Where
    // an empty field fails the comparison anyway and no negation is above it, the column is
    // compared as it is, which the database reads more cheaply: its empty value then makes the
    // comparison unknown, which a condition without negation takes as false, as it should.
    QString orEmpty(int field, const char* emptyValue, bool emptyPasses) const
    {
        if (!emptyPasses && negations_ % 2 == 0)
            return column(field);
        return QString("COALESCE(%1, %2)").arg(column(field), emptyValue);
    }

    QString column(int field) const { return quoteIdent(fields_[field].name); }

    QString param(std::function<QVariant()> value)
    {
        params_.push_back(std::move(value));
        return "?";
    }
    QString param(const QVariant& v)
    {
        return param([v] { return v; });
    }

    std::optional<Part> compare(const ExprTerm& t)
    {
        const ExprTerm* a = &t.args[0];
        const ExprTerm* b = &t.args[1];
        Op op = t.op;
        bool fieldLeft = true;
        if (a->kind == Kind::Fieldless) {
            std::swap(a, b);
            fieldLeft = false;
        }
        if (b->kind != Kind::Fieldless)
            return std::nullopt;
        switch (a->type) {
        case ValueType::Number:
            if (a->kind != Kind::Field || !b->constant)
                return std::nullopt;
            return numberCompare(a->field, fieldLeft ? op : swapped(op), Expression::termValue(*b).n);
        case ValueType::Date:
            if (a->kind != Kind::Field || fields_[a->field].type != FieldType::Date)
                return std::nullopt;
            return dateCompare(a->field, fieldLeft ? op : swapped(op), *b);
        case ValueType::String:
            if (!b->constant)
                return std::nullopt;
            return textCompare(*a, op, fieldLeft, Expression::termValue(*b).s);
        default: return std::nullopt;
        }
    }

    // The evaluator: round8(value) compared with round8(c). Rounding keeps the order, so the
    // records that pass are a range of stored values, found here once.
    std::optional<Part> numberCompare(int field, Op op, double c)
    {
        const FieldType type = fields_[field].type;
        const double r = round8(c);
        if (!std::isfinite(r))
            return std::nullopt;
        const bool whole = type != FieldType::Numeric && type != FieldType::Double;
        const NumberDomain d{whole, type == FieldType::Money ? 10000.0 : 1.0};
        const auto lo = firstWhere(d.lowest(), d.highest(), [&](quint64 k) { return round8(d.valueOf(k)) >= r; });
        const auto above = firstWhere(d.lowest(), d.highest(), [&](quint64 k) { return round8(d.valueOf(k)) > r; });
        // Whether an empty field, which counts 0, passes (the negation of an equality is made below).
        const bool zeroPasses = holds(op, r > 0 ? -1 : r < 0 ? 1 : 0);
        const QString v = op == Op::Ne ? "COALESCE(" + column(field) + ", 0)" : orEmpty(field, "0", zeroPasses);
        // hi: the last stored value whose rounded value is r or less.
        std::optional<quint64> hi;
        if (!above)
            hi = d.highest();
        else if (*above > d.lowest())
            hi = *above - 1;
        QString sql;
        switch (op) {
        case Op::Lt: sql = lo ? v + " < " + param(d.stored(*lo)) : truth(true); break;
        case Op::Ge: sql = lo ? v + " >= " + param(d.stored(*lo)) : truth(false); break;
        case Op::Le: sql = hi ? v + " <= " + param(d.stored(*hi)) : truth(false); break;
        case Op::Gt: sql = hi ? v + " > " + param(d.stored(*hi)) : truth(true); break;
        case Op::Eq:
        case Op::ExactEq:
        case Op::Ne: {
            QString in = truth(false);
            if (lo && hi && *lo == *hi) {
                // One stored value rounds to c: the database compares once.
                in = "(" + v + " = " + param(d.stored(*lo)) + ")";
            } else if (lo && hi && *lo < *hi) {
                // The value is read once for both bounds.
                in = "(" + v + " BETWEEN " + param(d.stored(*lo));
                in += " AND " + param(d.stored(*hi)) + ")";
            }
            sql = op == Op::Ne ? "(NOT " + in + ")" : in;
            break;
        }
        }
        // A server's double may be NaN, which the evaluator finds equal to every number.
        const bool nanPasses = op == Op::Eq || op == Op::ExactEq || op == Op::Le || op == Op::Ge;
        if (server_ && !whole)
            sql = QString("(CASE WHEN %1 = 'NaN'::float8 THEN %2 ELSE %3 END)").arg(column(field), truth(nanPasses), sql);
        return Part{"(" + sql + ")"};
    }

    // Dates are stored as yyyymmdd, whose order is the order of the dates; the empty date
    // (stored empty) comes before every date, as the evaluator has it.
    std::optional<Part> dateCompare(int field, Op op, const ExprTerm& value)
    {
        const auto stored = [value] {
            const QDate d = Expression::termValue(value).d;
            return d.isValid() ? xbase::dtos(d) : QString("");
        };
        // Whether the empty date passes, known here for a constant date.
        bool emptyPasses = true;
        if (value.constant) {
            emptyPasses = holds(op, QString().compare(stored()));
        }
        const QString bound = param([stored] { return QVariant(stored()); });
        return Part{QString("(%1 %2 %3)").arg(orEmpty(field, "''", emptyPasses), sqlOperator(op), bound)};
    }

    // The text an operand stands for, right-trimmed, as SQL: a text field or UPPER of one.
    // Its width is the field's (the evaluator pads it with blanks to that width).
    std::optional<QString> textOperand(const ExprTerm& t, bool constantIsAscii, int& width) const
    {
        const ExprTerm* f = &t;
        const bool upper = t.kind == Kind::Upper;
        if (upper) {
            if (!constantIsAscii || !databaseUpperIsAscii())
                return std::nullopt;
            f = &t.args[0];
        }
        if (f->kind != Kind::Field || fields_[f->field].type != FieldType::Char || fields_[f->field].width <= 0)
            return std::nullopt;
        width = fields_[f->field].width;
        QString sql = "COALESCE(" + column(f->field) + ", '')";
        if (!upper)
            return sql;
        for (const auto& [from, to] : upperIntoAscii())
            sql = QString("replace(%1, '%2', '%3')").arg(sql, QString(from), QString(to));
        return server_ ? "upper(" + sql + " COLLATE \"C\")" : "upper(" + sql + ")";
    }

    bool databaseUpperIsAscii() const { return server_ || !sqlite3_compileoption_used("ENABLE_ICU"); }

    std::optional<Part> textCompare(const ExprTerm& operand, Op op, bool fieldLeft, const QString& c)
    {
        if (untranslatable(c))
            return std::nullopt;
        int width = 0;
        const auto s = textOperand(operand, isAscii(c), width);
        if (!s)
            return std::nullopt;
        const QString trimmed = rtrimmed(c);
        auto equalsTrimmed = [&](const QString& text) { return Part{"(" + *s + " = " + param(QVariant(text)) + ")"}; };
        auto negated = [](std::optional<Part> p) {
            if (p)
                p->sql = "(NOT " + p->sql + ")";
            return p;
        };
        switch (op) {
        case Op::ExactEq:
            if (c.size() != width)
                return Part{truth(false)};
            return equalsTrimmed(trimmed);
        case Op::Eq:
        case Op::Ne: {
            std::optional<Part> eq;
            if (!fieldLeft) // "c" = F: c over the field's width against the field
                eq = equalsTrimmed(rtrimmed(width <= c.size() ? c.left(width) : c));
            else if (c.isEmpty()) // F = "": always true
                eq = Part{truth(true)};
            else if (c.size() > width)
                eq = equalsTrimmed(trimmed);
            else
                eq = prefix(*s, trimmed, c.size() - trimmed.size());
            return op == Op::Ne ? negated(eq) : eq;
        }
        default: {
            if (!ordersAlike(c))
                return std::nullopt;
            // Both sides padded with more blanks than either is long compare as the evaluator
            // compares them padded to the same length.
            const QString blanks(std::max<qsizetype>(width, trimmed.size()) + 1, u' ');
            const Op o = fieldLeft ? op : swapped(op);
            QString lhs = "(" + *s + " || " + param(QVariant(blanks)) + ")";
            if (server_)
                lhs = "(" + lhs + " COLLATE \"C\")";
            return Part{"(" + lhs + " " + sqlOperator(o) + " " + param(QVariant(trimmed + blanks)) + ")"};
        }
        }
    }

    // F = "c" with c no longer than the field: the field begins with c's text, followed by
    // `blanks` blanks or the end.
    Part prefix(const QString& s, const QString& text, qsizetype blanks)
    {
        QStringList parts;
        if (!text.isEmpty())
            parts << QString("substr(%1, 1, %2) = %3").arg(s).arg(text.size()).arg(param(QVariant(text)));
        if (blanks > 0)
            parts << QString("rtrim(substr(%1, %2, %3)) = ''").arg(s).arg(text.size() + 1).arg(blanks);
        if (parts.isEmpty())
            return Part{truth(true)};
        return Part{"(" + parts.join(" AND ") + ")"};
    }

    // "c" $ F: c is found in the field.
    std::optional<Part> contains(const ExprTerm& needle, const ExprTerm& hay)
    {
        if (needle.kind != Kind::Fieldless || !needle.constant || hay.kind != Kind::Field)
            return std::nullopt;
        const FieldType type = fields_[hay.field].type;
        const QString c = Expression::termValue(needle).s;
        if (untranslatable(c))
            return std::nullopt;
        if (c.isEmpty())
            return Part{truth(false)};
        // A text field is padded with blanks: text ending in a blank may be found across the end.
        if (!(type == FieldType::Memo || (type == FieldType::Char && !c.endsWith(u' '))))
            return std::nullopt;
        const QString f = "COALESCE(" + column(hay.field) + ", '')";
        return Part{QString(server_ ? "(strpos(%1, %2) > 0)" : "(instr(%1, %2) > 0)").arg(f, param(QVariant(c)))};
    }

    std::optional<Part> empty(const ExprTerm& t)
    {
        if (t.kind != Kind::Field)
            return std::nullopt;
        const FieldType type = fields_[t.field].type;
        const QString c = column(t.field);
        if (type == FieldType::Char || type == FieldType::Memo || type == FieldType::Time)
            return Part{QString("(rtrim(COALESCE(%1, ''), %2) = '')").arg(c, param(QVariant(QString(" \t\r\n"))))};
        if (isNumberField(type) || type == FieldType::Logical)
            return Part{QString("(COALESCE(%1, 0) = 0)").arg(c)};
        if (type == FieldType::Date)
            return Part{QString("(COALESCE(%1, '') = '')").arg(c)};
        return std::nullopt;
    }

    const QList<FieldDef>& fields_;
    bool server_;
    std::vector<std::function<QVariant()>>& params_;
    int negations_ = 0; // negations above the term being translated
    // Logical terms being translated, one inside the other. Each adds a bracket level (and a
    // comparison a few more); the database's parser follows about a hundred.
    static constexpr int MaxDepth = 24;
    static constexpr qsizetype ChainGroup = 16;
    int depth_ = 0;
};

} // namespace

FilterCondition::FilterCondition(std::shared_ptr<const Expression> expression, const QList<FieldDef>& fields, bool server)
    : expression_(std::move(expression))
{
    if (!expression_ || expression_->resultType() != ValueType::Logical)
        return;
    Translator tr(fields, server, params_);
    const auto part = tr.logical(expression_->terms());
    if (!part) {
        params_.clear();
        return;
    }
    sql_ = part->sql;
    exact_ = part->exact;
}

void FilterCondition::bind(Statement& st, int& p) const
{
    for (const auto& value : params_)
        st.bind(p++, value());
}

QVariantList FilterCondition::values() const
{
    QVariantList list;
    for (const auto& value : params_)
        list << value();
    return list;
}

} // namespace db
