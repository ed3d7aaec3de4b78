/*
 * Turns the text of an xBase-style expression into a tree of typed nodes and computes its value
 * for a record. Expression::parse lets the Parser split the whole text into tokens and then
 * descend through the operator levels; types are checked while nodes are built, and parts that
 * depend on no field and no clock are replaced by their value at once. Evaluation starts at the
 * root and asks each operand for the kind of value the parser established. The finished tree can
 * also be described to a caller as terms or as the parts of an index key, which looks at node
 * classes and so relies on the folding done before.
 */
#include "db/Expression.h"

#include "db/Clock.h"
#include "db/DbError.h"
#include "db/ExpressionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace db {

using namespace exprtext;

// ---------------------------------------------------------------------------------------------
// Tree

namespace expr {

// Reached through the base getters of Node when a value of another kind is asked than the node
// makes, for example evaluateNumber on a comparison. The checks of the parser keep the nodes from
// asking this of one another.
[[noreturn]] void wrongType(const char* wanted, ValueType have)
{
    throw DbError(QStringLiteral("Expression evaluation: a %1 value was asked of a %2 expression")
                      .arg(QLatin1String(wanted), valueTypeName(have)),
                  ErrExpression);
}


// Base of the tree. A derived node sets its type once, when it is built, and overrides the getter
// for that type; the getters it leaves alone throw. Constant and field nodes override all four
// getters, so they answer for other types as well.
struct Node {
    ValueType type = ValueType::Null;
    int width = 0;         // fixed width of a String result, 0 when unknown
    bool constant = true;  // reads no field and no clock
    virtual ~Node() = default;
    virtual double num(const RecordContext&) const { wrongType("Number", type); }
    virtual QString str(const RecordContext&) const { wrongType("String", type); }
    virtual QDate date(const RecordContext&) const { wrongType("Date", type); }
    virtual bool logic(const RecordContext&) const { wrongType("Logical", type); }
    virtual void collectFields(QList<int>&) const {}

    // Calls the one getter that fits the node's type and wraps its result, so a caller that does
    // not know the type never meets wrongType. A node of type Null gives an empty Value.
    Value value(const RecordContext& rec) const
    {
        switch (type) {
        case ValueType::String: return Value::str(str(rec));
        case ValueType::Number: return Value::num(num(rec));
        case ValueType::Date: return Value::date(date(rec));
        case ValueType::Logical: return Value::logical(logic(rec));
        case ValueType::Null: break;
        }
        return Value();
    }
};

} // namespace expr

using expr::Node;
using NodePtr = std::unique_ptr<Node>;

namespace {

// The longest text SPACE, REPLICATE, PADL, PADR, STR and STRZERO make.
constexpr int MaxTextLength = 1 << 20;

// Refuses a text of `length` characters from `function` when it is longer than MaxTextLength.
void checkTextLength(qint64 length, const char* function)
{
    // The length comes as 64 bits so that a product such as REPLICATE's is compared before it
    // could overflow. Zero and negative lengths pass; the callers deal with them.
    if (length > MaxTextLength)
        throw DbError(QStringLiteral("Expression evaluation: %1 would make a text of %2 characters; the most is %3")
                          .arg(QLatin1String(function), QString::number(length), QString::number(MaxTextLength)),
                      ErrExpression);
}

// A fixed width worked out at parse time, kept within what a text may hold.
int cappedWidth(qint64 width)
{
    // A negative count becomes 0, which elsewhere reads as "width unknown". The clamp also makes
    // the narrowing to int lossless.
    return static_cast<int>(std::clamp<qint64>(width, 0, MaxTextLength));
}

// Days a date can move and still be a date of the calendar the tables hold.
constexpr double MaxDateShift = 1e7;

// A literal, or the value a constant subtree was folded to. Its width is the real length of the
// text, so the empty text has width 0 and looks the same as an unknown width.
struct ConstNode : Node {
    Value v;
    explicit ConstNode(Value val) : v(std::move(val))
    {
        type = v.type;
        width = type == ValueType::String ? static_cast<int>(v.s.size()) : 0;
    }
    double num(const RecordContext&) const override { return v.n; }
    QString str(const RecordContext&) const override { return v.s; }
    QDate date(const RecordContext&) const override { return v.d; }
    bool logic(const RecordContext&) const override { return v.b; }
};

// Decides which operators and functions accept a field. A TimeStamp counts as a Date and so
// compares and subtracts by days, while a Time is plain text.
ValueType typeOfField(FieldType t)
{
    switch (t) {
    case FieldType::Char:
    case FieldType::Memo:
    case FieldType::Time:
    case FieldType::Blob: return ValueType::String;
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Money:
    case FieldType::Double: return ValueType::Number;
    case FieldType::Date:
    case FieldType::TimeStamp: return ValueType::Date;
    case FieldType::Logical: return ValueType::Logical;
    }
    return ValueType::String;
}

// A field of the current record. Values of another type than the field's are converted.
struct FieldNode : Node {
    // Position in the field list given to the parser; the same number is handed to
    // RecordContext::fieldValue, so a record must number its fields in that order.
    int index;
    int pad; // Char fields: padded (and cut) to this width
    FieldNode(int i, const FieldDef& f) : index(i), pad(f.type == FieldType::Char ? std::max(0, f.width) : 0)
    {
        type = typeOfField(f.type);
        width = pad;
        constant = false;
    }
    void collectFields(QList<int>& out) const override { out.append(index); }

    // Gives the text of the field at its full width, whatever the record returned. A Char field of
    // width 5 that holds "AB" gives "AB" and three blanks, and one without a value gives five
    // blanks, so concatenated fields keep their columns and the width promised at parse time
    // holds.
    QString str(const RecordContext& rec) const override
    {
        Value v = rec.fieldValue(index);
        QString s = v.type == ValueType::String ? std::move(v.s)
                    : v.type == ValueType::Null ? QString()
                    : v.type == ValueType::Date ? xbase::dtos(v.d)
                                                : valueText(v);
        // With pad 0 (a Memo or Time, say) the text keeps its own length.
        if (pad > 0 && s.size() != pad) {
            if (s.size() < pad)
                s.resize(pad, u' ');
            else
                s.truncate(pad);
        }
        return s;
    }
    // Follows the value the record returned, not the declared type: text is read by xbase::val,
    // and a date or a missing value counts as 0.
    double num(const RecordContext& rec) const override
    {
        const Value v = rec.fieldValue(index);
        switch (v.type) {
        case ValueType::Number: return v.n;
        case ValueType::String: return xbase::val(v.s);
        case ValueType::Logical: return v.b ? 1 : 0;
        default: return 0;
        }
    }
    QDate date(const RecordContext& rec) const override
    {
        const Value v = rec.fieldValue(index);
        switch (v.type) {
        case ValueType::Date: return v.d;
        // Text is tried as the form of STOD first, and only when that gives no valid date as the
        // form of CTOD.
        case ValueType::String: {
            const QDate d = xbase::stod(v.s);
            return d.isValid() ? d : xbase::ctod(v.s);
        }
        default: return QDate();
        }
    }
    bool logic(const RecordContext& rec) const override
    {
        const Value v = rec.fieldValue(index);
        switch (v.type) {
        case ValueType::Logical: return v.b;
        case ValueType::Number: return v.n != 0;
        // Blanks around the text and its case do not matter. Text other than these four, the empty
        // one included, counts as false.
        case ValueType::String: {
            const QString t = v.s.trimmed().toUpper();
            return t == u"T" || t == u"Y" || t == u"TRUE" || t == u"1";
        }
        default: return false;
        }
    }
};

struct NegNode : Node {
    NodePtr a;
    explicit NegNode(NodePtr x) : a(std::move(x)) { type = ValueType::Number; constant = a->constant; }
    double num(const RecordContext& r) const override { return -a->num(r); }
    void collectFields(QList<int>& o) const override { a->collectFields(o); }
};

struct NotNode : Node {
    NodePtr a;
    explicit NotNode(NodePtr x) : a(std::move(x)) { type = ValueType::Logical; constant = a->constant; }
    bool logic(const RecordContext& r) const override { return !a->logic(r); }
    void collectFields(QList<int>& o) const override { a->collectFields(o); }
};

// Owns both operands and is constant only when both are, so one field anywhere below keeps the
// whole node from being folded.
struct BinaryNode : Node {
    NodePtr a, b;
    BinaryNode(NodePtr x, NodePtr y) : a(std::move(x)), b(std::move(y)) { constant = a->constant && b->constant; }
    void collectFields(QList<int>& o) const override
    {
        a->collectFields(o);
        b->collectFields(o);
    }
};

struct AndNode : BinaryNode {
    AndNode(NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)) { type = ValueType::Logical; }
    // The right operand is not computed when the left one is false, so an error that its
    // evaluation would throw does not appear then. OrNode does the same when its left operand is
    // true.
    bool logic(const RecordContext& r) const override { return a->logic(r) && b->logic(r); }
};

struct OrNode : BinaryNode {
    OrNode(NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)) { type = ValueType::Logical; }
    bool logic(const RecordContext& r) const override { return a->logic(r) || b->logic(r); }
};

enum class Arith { Add, Sub, Mul, Div, Mod, Pow };

struct ArithNode : BinaryNode {
    Arith op;
    ArithNode(Arith o, NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)), op(o) { type = ValueType::Number; }
    double num(const RecordContext& r) const override
    {
        const double x = a->num(r), y = b->num(r);
        switch (op) {
        case Arith::Add: return x + y;
        case Arith::Sub: return x - y;
        case Arith::Mul: return x * y;
        // Division by zero gives 0 instead of infinity, and so does the remainder below. The
        // remainder takes the sign of the left operand: -7 % 3 is -1.
        case Arith::Div: return y == 0 ? 0 : x / y;
        case Arith::Mod: return y == 0 ? 0 : std::fmod(x, y);
        case Arith::Pow: return std::pow(x, y);
        }
        return 0;
    }
};

struct ConcatNode : BinaryNode {
    bool minus; // "-": the left operand's trailing blanks go to the end
    ConcatNode(bool m, NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)), minus(m)
    {
        type = ValueType::String;
        // Known only when both widths are known. The sum is formed in 64 bits so that two large
        // field widths cannot overflow before the cap is applied.
        width = (a->width > 0 && b->width > 0) ? cappedWidth(qint64(a->width) + b->width) : 0;
    }
    QString str(const RecordContext& r) const override
    {
        QString l = a->str(r);
        const QString rr = b->str(r);
        if (!minus)
            return l + rr;
        // Example for "-": "AB" with two trailing blanks minus "CD" gives "ABCD" with two blanks
        // after it. The total length is the same as for "+", which is why one width serves both
        // operators.
        const qsizetype full = l.size();
        l = rtrim(l);
        const qsizetype blanks = full - l.size();
        l += rr;
        if (blanks > 0)
            l.append(QString(blanks, u' '));
        return l;
    }
};

struct DateAddNode : BinaryNode { // date +/- days; a is the date, b the number
    int sign;
    DateAddNode(int s, NodePtr dateNode, NodePtr numNode) : BinaryNode(std::move(dateNode), std::move(numNode)), sign(s)
    {
        type = ValueType::Date;
    }
    QDate date(const RecordContext& r) const override
    {
        const QDate d = a->date(r);
        const double n = b->num(r);
        // Written as a negated "less than" so that a NaN, for which the comparison is false, also
        // ends in the empty date.
        if (!d.isValid() || !(std::fabs(n) < MaxDateShift)) // far out of range: the empty date
            return QDate();
        // The fraction is dropped before the sign is applied, so adding 1.9 moves one day forward
        // and subtracting 1.9 one day back.
        return d.addDays(static_cast<qint64>(std::trunc(n)) * sign);
    }
};

// Date minus date, in days.
struct DateDiffNode : BinaryNode {
    DateDiffNode(NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)) { type = ValueType::Number; }
    double num(const RecordContext& r) const override
    {
        const QDate x = a->date(r), y = b->date(r);
        // An empty or invalid date counts as day 0. Two empty dates therefore differ by 0, while 1
        // January 2000 minus an empty date gives its whole Julian day number, 2451545.
        const qint64 jx = x.isValid() ? x.toJulianDay() : 0;
        const qint64 jy = y.isValid() ? y.toJulianDay() : 0;
        return static_cast<double>(jx - jy);
    }
};

// termOf casts these values to ExprTerm::Op by their number, so the two enumerations must keep the
// same order.
enum class Cmp { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };

// Turns a three-way result (below 0, 0, above 0) into the answer of one operator. Numbers, dates,
// logicals and the ordering of texts share it, so an operator means the same for each of them.
inline bool fromOrder(Cmp op, int c)
{
    switch (op) {
    case Cmp::Eq:
    case Cmp::ExactEq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Gt: return c > 0;
    case Cmp::Ge: return c >= 0;
    }
    return false;
}

// Three-way comparison that needs nothing but "<" of the type; two values of which neither is less
// count as equal.
template <typename T>
inline int order(const T& x, const T& y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

struct CompareNode : BinaryNode {
    Cmp op;
    ValueType operand;
    // The type is read from the member `a`, not from x, because x was already moved into the base
    // class and is null by now. One type is enough: parseRelation refuses operands of different
    // types before it builds this node.
    CompareNode(Cmp o, NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)), op(o), operand(a->type)
    {
        type = ValueType::Logical;
    }
    bool logic(const RecordContext& r) const override
    {
        switch (operand) {
        // Both sides pass through round8 first, so two results that differ only in what it rounds
        // away compare as equal, and neither counts as less.
        case ValueType::Number: return fromOrder(op, order(round8(a->num(r)), round8(b->num(r))));
        case ValueType::Date: return fromOrder(op, order(dateKey(a->date(r)), dateKey(b->date(r))));
        case ValueType::Logical: return fromOrder(op, order(int(a->logic(r)), int(b->logic(r))));
        case ValueType::String: {
            const QString l = a->str(r);
            const QString rr = b->str(r);
            switch (op) {
            // "=" and "<>" both go by softEquals and are exact opposites. "==" compares the texts
            // whole, so "A" and "A" with a trailing blank differ there. The ordering operators go
            // by padCompare instead.
            case Cmp::Eq: return softEquals(l, rr);
            case Cmp::Ne: return !softEquals(l, rr);
            case Cmp::ExactEq: return l == rr;
            default: return fromOrder(op, padCompare(l, rr));
            }
        }
        case ValueType::Null: break;
        }
        return false;
    }
};

struct ContainsNode : BinaryNode { // a $ b: a is contained in b
    ContainsNode(NodePtr x, NodePtr y) : BinaryNode(std::move(x), std::move(y)) { type = ValueType::Logical; }
    bool logic(const RecordContext& r) const override
    {
        const QString needle = a->str(r);
        // Needed because QString::contains finds the empty text in every text; here an empty left
        // operand is contained in nothing.
        if (needle.isEmpty())
            return false;
        return b->str(r).contains(needle);
    }
};

// The condition is computed for each record and then just the chosen branch, so the other branch
// cannot throw.
struct IifNode : Node {
    NodePtr c, a, b;
    IifNode(NodePtr cond, NodePtr x, NodePtr y) : c(std::move(cond)), a(std::move(x)), b(std::move(y))
    {
        // One branch can stand for both because makeFunction has checked that their types agree.
        // Their widths may differ, and then the width of the result is unknown.
        type = a->type;
        width = a->width == b->width ? a->width : 0;
        constant = c->constant && a->constant && b->constant;
    }
    double num(const RecordContext& r) const override { return c->logic(r) ? a->num(r) : b->num(r); }
    QString str(const RecordContext& r) const override { return c->logic(r) ? a->str(r) : b->str(r); }
    QDate date(const RecordContext& r) const override { return c->logic(r) ? a->date(r) : b->date(r); }
    bool logic(const RecordContext& r) const override { return c->logic(r) ? a->logic(r) : b->logic(r); }
    void collectFields(QList<int>& o) const override
    {
        c->collectFields(o);
        a->collectFields(o);
        b->collectFields(o);
    }
};

// A number handed to a function as a count or a length: its whole part, kept within +-1e9.
int wholeArgument(double v)
{
    // The bounds come before the cast because casting a double that does not fit an int is
    // undefined. A NaN fails both comparisons and comes out as the negative limit, which the text
    // functions treat like other counts below 1.
    if (!(v > -1e9 && v < 1e9))
        return v > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(std::trunc(v));
}

// Iif stands here so that it can be listed in the function table; makeFunction builds an IifNode
// for it, and no FuncNode carries it.
enum class Fn {
    Date, Ctod, Dtos, Dtoc, Stod, Empty, Upper, Lower, Trim, Ltrim, Alltrim, Left, Right, Substr, Len,
    Space, Replicate, At, Val, Str, StrZero, PadL, PadR, Transform, Year, Month, Day, Dow, Abs, Int,
    Round, Max, Min, Chr, Asc, Deleted, Iif,
};

// One node class serves the functions, with a switch over `fn` in the getter of each result type.
// The arguments are used without further checks, because makeFunction has verified their number
// and types; a function missing from a getter's switch falls back to the throwing getter of Node.
struct FuncNode : Node {
    Fn fn;
    std::vector<NodePtr> args;
    FuncNode(Fn f, std::vector<NodePtr> a, ValueType t) : fn(f), args(std::move(a))
    {
        type = t;
        // DATE() has no arguments and would otherwise look constant; folding it would freeze the
        // day on which the expression was parsed.
        constant = f != Fn::Date;
        for (const auto& x : args)
            constant = constant && x->constant;
    }
    void collectFields(QList<int>& o) const override
    {
        for (const auto& x : args)
            x->collectFields(o);
    }
    // `dflt` stands in for an optional argument that was not written.
    int intArg(const RecordContext& r, size_t i, int dflt) const
    {
        return i < args.size() ? wholeArgument(args[i]->num(r)) : dflt;
    }

    double num(const RecordContext& r) const override
    {
        switch (fn) {
        case Fn::Len: return static_cast<double>(args[0]->str(r).size());
        case Fn::At: {
            const QString needle = args[0]->str(r);
            if (needle.isEmpty())
                return 0;
            // indexOf counts from 0 and gives -1 for "not found", so adding 1 gives both the
            // position counted from 1 and the 0 for a miss: "C" in "ABC" is 2 + 1 = 3.
            return static_cast<double>(args[1]->str(r).indexOf(needle) + 1);
        }
        case Fn::Val: return xbase::val(args[0]->str(r));
        case Fn::Year: {
            const QDate d = args[0]->date(r);
            return d.isValid() ? d.year() : 0;
        }
        case Fn::Month: {
            const QDate d = args[0]->date(r);
            return d.isValid() ? d.month() : 0;
        }
        case Fn::Day: {
            const QDate d = args[0]->date(r);
            return d.isValid() ? d.day() : 0;
        }
        case Fn::Dow: {
            const QDate d = args[0]->date(r);
            // Qt numbers Monday 1 to Sunday 7, the result runs from Sunday 1 to Saturday 7: Sunday
            // is 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7. An empty date gives 0.
            return d.isValid() ? d.dayOfWeek() % 7 + 1 : 0;
        }
        case Fn::Abs: return std::fabs(args[0]->num(r));
        case Fn::Int: return std::trunc(args[0]->num(r));
        case Fn::Round: return xbase::roundHalfAway(args[0]->num(r), intArg(r, 1, 0));
        case Fn::Max: return std::max(args[0]->num(r), args[1]->num(r));
        case Fn::Min: return std::min(args[0]->num(r), args[1]->num(r));
        case Fn::Asc: {
            const QString s = args[0]->str(r);
            // The UTF-16 code of the first character, the counterpart of CHR; 0 for an empty text.
            return s.isEmpty() ? 0 : s[0].unicode();
        }
        default: return Node::num(r);
        }
    }

    QString str(const RecordContext& r) const override
    {
        switch (fn) {
        case Fn::Dtos: return xbase::dtos(args[0]->date(r));
        case Fn::Dtoc: return xbase::dtoc(args[0]->date(r));
        case Fn::Upper: return upperSameLength(args[0]->str(r));
        case Fn::Lower: return lowerSameLength(args[0]->str(r));
        case Fn::Trim: return rtrim(args[0]->str(r));
        case Fn::Ltrim: return ltrim(args[0]->str(r));
        case Fn::Alltrim: return ltrim(rtrim(args[0]->str(r)));
        case Fn::Left: {
            // The test for n <= 0 is needed because QString::left and right return the whole text
            // for a negative count.
            const int n = intArg(r, 1, 0);
            return n <= 0 ? QString() : args[0]->str(r).left(n);
        }
        case Fn::Right: {
            const int n = intArg(r, 1, 0);
            return n <= 0 ? QString() : args[0]->str(r).right(n);
        }
        case Fn::Substr: {
            const QString s = args[0]->str(r);
            // Positions count from 1, and 0 is taken like 1. A negative start counts from the end:
            // for "ABCDE", -2 gives 5 - 2 = 3 and so "DE", and -9 is held at the beginning.
            int start = intArg(r, 1, 1);
            qsizetype from;
            if (start > 0)
                from = start - 1;
            else if (start == 0)
                from = 0;
            else
                from = std::max<qsizetype>(0, s.size() + start);
            // A start behind the end gives the empty text, and so does an empty operand.
            if (from >= s.size())
                return QString();
            if (args.size() < 3)
                return s.mid(from);
            const int len = intArg(r, 2, 0);
            return len <= 0 ? QString() : s.mid(from, len);
        }
        case Fn::Space: {
            const int n = intArg(r, 0, 0);
            // Checked before the text is made, so that a huge count is refused and not allocated.
            checkTextLength(n, "SPACE");
            return n <= 0 ? QString() : QString(n, u' ');
        }
        case Fn::Replicate: {
            const int n = intArg(r, 1, 0);
            const QString s = args[0]->str(r);
            if (n <= 0 || s.isEmpty())
                return QString();
            // The product is formed in 64 bits: the count can be as large as 1e9, and times the
            // length of the text it would overflow an int.
            checkTextLength(qint64(n) * s.size(), "REPLICATE");
            return s.repeated(n);
        }
        case Fn::Str: {
            // Without further arguments the number takes 10 characters and no decimals. STRZERO
            // below has the same defaults.
            const int len = intArg(r, 1, 10);
            checkTextLength(len, "STR");
            return xbase::str(args[0]->num(r), len, intArg(r, 2, 0));
        }
        case Fn::StrZero: {
            const int len = intArg(r, 1, 10);
            checkTextLength(len, "STRZERO");
            QString s = xbase::str(args[0]->num(r), len, intArg(r, 2, 0));
            // A result beginning with a star is handed on as it is, with no zeros put into it.
            if (s.startsWith(u'*'))
                return s;
            // The sign is taken out before the blanks become zeros and is put back in front. If
            // STR gives four blanks and "-5", the steps are five blanks and "5", then "000005",
            // then "-00005"; the length stays the same.
            const bool negative = s.contains(u'-');
            if (negative)
                s.replace(u'-', u' ');
            s.replace(u' ', u'0');
            if (negative)
                s[0] = u'-';
            return s;
        }
        case Fn::PadL:
        case Fn::PadR: {
            // The argument may have any type; valueText turns it into text before it is padded.
            const QString s = valueText(args[0]->value(r));
            const int n = intArg(r, 1, 0);
            if (n <= 0)
                return QString();
            checkTextLength(n, fn == Fn::PadL ? "PADL" : "PADR");
            QChar fill = u' ';
            if (args.size() > 2) {
                const QString f = args[2]->str(r);
                if (!f.isEmpty())
                    fill = f[0];
            }
            // A text that is too long loses its end in both functions: PADL("ABCDE", 3) gives
            // "ABC", not "CDE".
            if (s.size() >= n)
                return s.left(n);
            return fn == Fn::PadL ? s.rightJustified(n, fill) : s.leftJustified(n, fill);
        }
        case Fn::Transform: return xbase::transform(args[0]->value(r), args[1]->str(r));
        case Fn::Max:
        case Fn::Min: {
            const QString x = args[0]->str(r), y = args[1]->str(r);
            // When the two compare as equal though they are not identical, MAX returns the first
            // and MIN the second.
            const int c = padCompare(x, y);
            return (fn == Fn::Max) == (c >= 0) ? x : y;
        }
        case Fn::Chr: {
            const int n = intArg(r, 0, 0);
            // Outside 1 to 65535 the result is the NUL character and not an empty text, so the
            // result is one character long in each case, as makeFunction promises with width 1.
            return (n > 0 && n < 0x10000) ? QString(QChar(char16_t(n))) : QString(QChar(u'\0'));
        }
        default: return Node::str(r);
        }
    }

    QDate date(const RecordContext& r) const override
    {
        switch (fn) {
        case Fn::Date: return db::today();
        case Fn::Ctod: return xbase::ctod(args[0]->str(r));
        case Fn::Stod: return xbase::stod(args[0]->str(r));
        case Fn::Max:
        case Fn::Min: {
            const QDate x = args[0]->date(r), y = args[1]->date(r);
            // The dates are ordered by dateKey, as in CompareNode, so that empty dates have a
            // place in the order too. Of two equal keys MAX takes the first date and MIN the
            // second.
            const bool xFirst = dateKey(x) >= dateKey(y);
            return (fn == Fn::Max) == xFirst ? x : y;
        }
        default: return Node::date(r);
        }
    }

    bool logic(const RecordContext& r) const override
    {
        switch (fn) {
        case Fn::Empty: {
            // What counts as empty depends on the argument's type: a blank text, the number 0, no
            // valid date, or false.
            const Node& a = *args[0];
            switch (a.type) {
            case ValueType::String: return isBlank(a.str(r));
            case ValueType::Number: return a.num(r) == 0;
            case ValueType::Date: return !a.date(r).isValid();
            case ValueType::Logical: return !a.logic(r);
            case ValueType::Null: return true;
            }
            return true;
        }
        // Answers without looking at the record, so the call is constant and is folded while
        // parsing.
        case Fn::Deleted: return false;
        default: return Node::logic(r);
        }
    }
};

// Context for evaluating nodes that read no field, as in folding. Should a field be asked for all
// the same, it has no value.
struct NoRecord : RecordContext {
    Value fieldValue(int) const override { return Value(); }
};

// Replaces a subtree that reads no field and no clock by its value.
NodePtr fold(NodePtr n)
{
    // A ConstNode is returned as it is, as there is nothing left to compute. Folding evaluates
    // during the parse, so SPACE(2000000) is refused there and not at the first record. It can
    // also make a width known: TRIM has none by itself, but on a literal it becomes a constant
    // with its real length.
    if (!n->constant || dynamic_cast<ConstNode*>(n.get()))
        return n;
    const NoRecord none;
    return std::make_unique<ConstNode>(n->value(none));
}

// ---------------------------------------------------------------------------------------------
// Lexer and parser

enum class Tok {
    End, Number, String, Ident, True, False, And, Or, Not, LParen, RParen, Comma, Arrow,
    Plus, Minus, Star, Slash, Percent, Power, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Dollar,
};

// `pos` and `len` give the token's place in the source text, so that messages can quote what was
// written even where `text` holds an upper-case or unquoted form.
struct Token {
    Tok kind = Tok::End;
    int pos = 0;
    int len = 0;
    QString text; // identifier (upper case) or string contents
    double number = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
// QChar::isDigit would accept digits of other scripts as well, which do not survive the narrowing
// to char in lex.
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Recursive descent with one method for each level of precedence, from loosest to tightest: or,
// and, not, relation, additive, multiplicative, power, unary, primary. The operators of one level
// group from the left. The parser keeps references to the text and the field list, so both must
// outlive it, and one object serves one run.
class Parser {
public:
    Parser(const QString& text, const QList<FieldDef>& fields, const QStringList* params = nullptr)
        : text_(text), fields_(fields), params_(params)
    {
    }

    NodePtr run()
    {
        // The text is split completely before parsing begins, so an unreadable character at the
        // end is reported ahead of a syntax error near the start, and the number of places for
        // bound values is known at the next step.
        lex();
        // Values left over are an error; too few are already reported by lex at the place that
        // finds none.
        if (params_ && nextParam_ < params_->size())
            syntax(static_cast<int>(text_.size()), QStringLiteral("%1 bound values for %2 places")
                                                       .arg(params_->size())
                                                       .arg(nextParam_));
        NodePtr n = parseOr();
        // The top level stops at the first token that cannot continue the expression. Without this
        // test "A B" would be accepted as "A".
        if (cur().kind != Tok::End)
            syntax(cur().pos, QStringLiteral("unexpected %1").arg(describe(cur())));
        return n;
    }

private:
    const QString& text_;
    const QList<FieldDef>& fields_;
    // Null when the expression takes no bound values; then "?" is an unexpected character.
    const QStringList* params_ = nullptr;
    qsizetype nextParam_ = 0;
    std::vector<Token> toks_;
    size_t at_ = 0;
    int nesting_ = 0;

    // Bounds the recursion of the parser (and so of the tree) so that no text can exhaust the stack.
    static constexpr int MaxNesting = 200;
    // Also bounds the depth of the tree for long chains: A + A + A adds no nesting, but each
    // operator puts one more level on the left side of the tree, which evaluation walks
    // recursively.
    static constexpr size_t MaxTokens = 10000;
    // Counts one level for as long as the guard lives. When the constructor throws, the destructor
    // does not run and the count stays too high, which does not matter because the error ends the
    // parse.
    struct Nest {
        Parser& p;
        Nest(Parser& parser, int pos) : p(parser)
        {
            if (++p.nesting_ > MaxNesting)
                p.syntax(pos, QStringLiteral("the expression is nested too deeply"));
        }
        ~Nest() { --p.nesting_; }
    };

    // The text as named in messages (cut when very long).
    QString shown() const { return text_.size() > 300 ? text_.left(300) + QStringLiteral("...") : text_; }

    [[noreturn]] void syntax(int pos, const QString& what) const
    {
        // The texts are filled in by a single arg call, which does not look for places inside what
        // it inserts. In a chain of calls an expression such as "A%2" would have its own "%2"
        // replaced. Positions count from 0.
        throw DbError(QStringLiteral("Expression \"%1\" : syntax error at position %2: %3").arg(shown(), QString::number(pos), what),
                      ErrExpression);
    }
    [[noreturn]] void typeError(int pos, const QString& what) const
    {
        throw DbError(QStringLiteral("Type mismatch in expression \"%1\" at position %2: %3").arg(shown(), QString::number(pos), what),
                      ErrExpression);
    }

    QString describe(const Token& t) const
    {
        if (t.kind == Tok::End)
            return QStringLiteral("end of the expression");
        return u'"' + text_.mid(t.pos, t.len) + u'"';
    }

    // Needs the End token that lex puts last: the token list is not empty then, and take() does
    // not move past it.
    const Token& cur() const { return toks_[at_]; }
    const Token& peek(size_t k = 1) const { return toks_[std::min(at_ + k, toks_.size() - 1)]; }
    // Returns a copy, so a caller can keep the operator for its messages while the parse goes on.
    // At the End token it returns that token again without advancing.
    Token take() { return toks_[at_ < toks_.size() - 1 ? at_++ : at_]; }

    void push(Tok k, int pos, int len, QString text = QString(), double num = 0)
    {
        Token t;
        t.kind = k;
        t.pos = pos;
        t.len = len;
        t.text = std::move(text);
        t.number = num;
        // The End token counts as well, so a text may have 9999 tokens of its own.
        if (toks_.size() >= MaxTokens)
            syntax(pos, QStringLiteral("the expression is too long"));
        toks_.push_back(std::move(t));
    }

    void lex()
    {
        const QString& s = text_;
        const int n = static_cast<int>(s.size());
        int i = 0;
        while (i < n) {
            const QChar c = s[i];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                ++i;
                continue;
            }
            const int start = i;
            // A point begins a number only when a digit follows, as in ".5"; otherwise it is left
            // for the dotted words below.
            if (isAsciiDigit(c) || (c == u'.' && i + 1 < n && isAsciiDigit(s[i + 1]))) {
                std::string num;
                while (i < n && isAsciiDigit(s[i]))
                    num.push_back(char(s[i++].unicode()));
                // A point belongs to the number unless a dotted word (.AND.) follows it.
                if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1].isLetter())) {
                    // So "1.5" is one number, while in "1.AND.X" the point is left to begin
                    // ".AND.".
                    num.push_back('.');
                    ++i;
                    while (i < n && isAsciiDigit(s[i]))
                        num.push_back(char(s[i++].unicode()));
                }
                // Brings the digits into the usual form: ".5" becomes "0.5" and "5." becomes "5".
                if (num.front() == '.')
                    num.insert(0, 1, '0');
                if (num.back() == '.')
                    num.pop_back();
                double v = 0;
                // from_chars reads the point as decimal sign whatever the locale of the
                // workstation is.
                std::from_chars(num.data(), num.data() + num.size(), v);
                push(Tok::Number, start, i - start, QString(), v);
                continue;
            }
            if (c == u'.') {
                int j = i + 1;
                while (j < n && s[j].isLetter())
                    ++j;
                // At least one letter must stand between the points, so ".." ends in the error
                // below.
                if (j < n && s[j] == u'.' && j > i + 1) {
                    const QString w = s.mid(i + 1, j - i - 1).toUpper();
                    Tok k = Tok::End;
                    if (w == u"T" || w == u"Y")
                        k = Tok::True;
                    else if (w == u"F" || w == u"N")
                        k = Tok::False;
                    else if (w == u"AND")
                        k = Tok::And;
                    else if (w == u"OR")
                        k = Tok::Or;
                    else if (w == u"NOT")
                        k = Tok::Not;
                    if (k != Tok::End) {
                        push(k, start, j + 1 - start);
                        i = j + 1;
                        continue;
                    }
                }
                syntax(start, QStringLiteral("unknown operator \"%1\"").arg(s.mid(start, std::max(1, j + 1 - start))));
            }
            if (c == u'?' && params_) {
                // A bound value: a text literal that is never lexed.
                if (nextParam_ >= params_->size())
                    syntax(start, QStringLiteral("no bound value for this place"));
                // The places take the values in the order they stand in the text. A value may
                // contain quotes or operators without any effect on the parse, because it becomes
                // the contents of the token directly.
                push(Tok::String, start, 1, params_->at(nextParam_++));
                ++i;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                // The text runs to the next quote of the same kind and there is no escape, so a
                // text holding one kind of quote must be enclosed in the other.
                const qsizetype end = s.indexOf(c, i + 1);
                if (end < 0)
                    syntax(start, QStringLiteral("the text beginning here has no closing quote"));
                push(Tok::String, start, static_cast<int>(end) + 1 - start, s.mid(i + 1, end - i - 1));
                i = static_cast<int>(end) + 1;
                continue;
            }
            if (isIdentStart(c)) {
                while (i < n && isIdentChar(s[i]))
                    ++i;
                // Words are compared in upper case, so case does not matter. AND, OR and NOT are
                // operators without points too, and a field with such a name cannot be written; T,
                // F, Y and N are values only between points and are names otherwise.
                const QString w = s.mid(start, i - start).toUpper();
                if (w == u"AND")
                    push(Tok::And, start, i - start);
                else if (w == u"OR")
                    push(Tok::Or, start, i - start);
                else if (w == u"NOT")
                    push(Tok::Not, start, i - start);
                else
                    push(Tok::Ident, start, i - start, w);
                continue;
            }
            // At the end of the text this is the null character, which matches none of the second
            // characters tested below.
            const QChar nx = i + 1 < n ? s[i + 1] : QChar();
            // Pushes the operator and steps over it. Where two operators begin alike the longer
            // one is taken, so "<=" does not become "<" and "=".
            auto op = [&](Tok k, int len) {
                push(k, start, len);
                i += len;
            };
            switch (c.unicode()) {
            case u'(': op(Tok::LParen, 1); break;
            case u')': op(Tok::RParen, 1); break;
            case u',': op(Tok::Comma, 1); break;
            case u'+': op(Tok::Plus, 1); break;
            case u'-': nx == u'>' ? op(Tok::Arrow, 2) : op(Tok::Minus, 1); break;
            case u'*': nx == u'*' ? op(Tok::Power, 2) : op(Tok::Star, 1); break;
            case u'^': op(Tok::Power, 1); break;
            case u'/': op(Tok::Slash, 1); break;
            case u'%': op(Tok::Percent, 1); break;
            case u'$': op(Tok::Dollar, 1); break;
            case u'#': op(Tok::Ne, 1); break;
            case u'!': nx == u'=' ? op(Tok::Ne, 2) : op(Tok::Not, 1); break;
            case u'=': nx == u'=' ? op(Tok::ExactEq, 2) : op(Tok::Eq, 1); break;
            case u'<':
                if (nx == u'>')
                    op(Tok::Ne, 2);
                else if (nx == u'=')
                    op(Tok::Le, 2);
                else
                    op(Tok::Lt, 1);
                break;
            case u'>': nx == u'=' ? op(Tok::Ge, 2) : op(Tok::Gt, 1); break;
            default: syntax(start, QStringLiteral("unexpected character \"%1\"").arg(c));
            }
        }
        push(Tok::End, n, 0);
    }

    QString opText(const Token& t) const { return text_.mid(t.pos, t.len).toUpper(); }

    NodePtr parseOr()
    {
        // Parentheses and function arguments come back to parseOr, so each level of them counts
        // once here.
        const Nest nest(*this, cur().pos);
        NodePtr l = parseAnd();
        while (cur().kind == Tok::Or) {
            const Token t = take();
            NodePtr r = parseAnd();
            // The check must come before the operands are moved into the new node, as in the loops
            // of the other levels. The result is the new left operand, so A OR B OR C groups as (A
            // OR B) OR C.
            needLogical(t, *l, *r);
            l = fold(std::make_unique<OrNode>(std::move(l), std::move(r)));
        }
        return l;
    }

    NodePtr parseAnd()
    {
        NodePtr l = parseNot();
        while (cur().kind == Tok::And) {
            const Token t = take();
            NodePtr r = parseNot();
            needLogical(t, *l, *r);
            l = fold(std::make_unique<AndNode>(std::move(l), std::move(r)));
        }
        return l;
    }

    void needLogical(const Token& t, const Node& l, const Node& r) const
    {
        if (l.type != ValueType::Logical || r.type != ValueType::Logical)
            typeError(t.pos, QStringLiteral("operator \"%1\" needs two Logical operands, found %2 and %3")
                                 .arg(opText(t), valueTypeName(l.type), valueTypeName(r.type)));
    }

    // Stands above the relations, so !A = B means !(A = B).
    NodePtr parseNot()
    {
        if (cur().kind == Tok::Not) {
            const Token t = take();
            // A row of negations recurses here without passing through parseOr, so it needs a
            // count of its own.
            const Nest nest(*this, t.pos);
            NodePtr a = parseNot();
            if (a->type != ValueType::Logical)
                typeError(t.pos, QStringLiteral("operator \"%1\" needs a Logical operand, found %2")
                                     .arg(opText(t), valueTypeName(a->type)));
            return fold(std::make_unique<NotNode>(std::move(a)));
        }
        return parseRelation();
    }

    // Relations can be chained from the left: A = B = C compares the Logical result of A = B with
    // C, and so needs a Logical C.
    NodePtr parseRelation()
    {
        NodePtr l = parseAdditive();
        for (;;) {
            const Tok k = cur().kind;
            Cmp op;
            switch (k) {
            case Tok::Eq: op = Cmp::Eq; break;
            case Tok::ExactEq: op = Cmp::ExactEq; break;
            case Tok::Ne: op = Cmp::Ne; break;
            case Tok::Lt: op = Cmp::Lt; break;
            case Tok::Le: op = Cmp::Le; break;
            case Tok::Gt: op = Cmp::Gt; break;
            case Tok::Ge: op = Cmp::Ge; break;
            // Has no effect on the result: "$" builds a ContainsNode below, which takes no
            // operator.
            case Tok::Dollar: op = Cmp::Eq; break;
            default: return l;
            }
            const Token t = take();
            NodePtr r = parseAdditive();
            if (k == Tok::Dollar) {
                if (l->type != ValueType::String || r->type != ValueType::String)
                    typeError(t.pos, QStringLiteral("operator \"$\" needs two String operands, found %1 and %2")
                                         .arg(valueTypeName(l->type), valueTypeName(r->type)));
                l = fold(std::make_unique<ContainsNode>(std::move(l), std::move(r)));
                continue;
            }
            // The types must be identical, since CompareNode reads both operands by the type of
            // the left one.
            if (l->type != r->type)
                typeError(t.pos, QStringLiteral("cannot compare %1 with %2 (operator \"%3\")")
                                     .arg(valueTypeName(l->type), valueTypeName(r->type), opText(t)));
            l = fold(std::make_unique<CompareNode>(op, std::move(l), std::move(r)));
        }
    }

    NodePtr parseAdditive()
    {
        NodePtr l = parseMultiplicative();
        while (cur().kind == Tok::Plus || cur().kind == Tok::Minus) {
            const Token t = take();
            const bool minus = t.kind == Tok::Minus;
            NodePtr r = parseMultiplicative();
            // Copied before the branches move the operands away; the error message at the end
            // still needs them.
            const ValueType a = l->type, b = r->type;
            // The types choose the node. Number + Date is built with its operands swapped, because
            // DateAddNode expects the date first; Number - Date has no meaning and is refused, as
            // is any other mix.
            if (a == ValueType::Number && b == ValueType::Number)
                l = std::make_unique<ArithNode>(minus ? Arith::Sub : Arith::Add, std::move(l), std::move(r));
            else if (a == ValueType::String && b == ValueType::String)
                l = std::make_unique<ConcatNode>(minus, std::move(l), std::move(r));
            else if (a == ValueType::Date && b == ValueType::Number)
                l = std::make_unique<DateAddNode>(minus ? -1 : 1, std::move(l), std::move(r));
            else if (!minus && a == ValueType::Number && b == ValueType::Date)
                l = std::make_unique<DateAddNode>(1, std::move(r), std::move(l));
            else if (minus && a == ValueType::Date && b == ValueType::Date)
                l = std::make_unique<DateDiffNode>(std::move(l), std::move(r));
            else
                typeError(t.pos, QStringLiteral("operator \"%1\" cannot combine %2 and %3")
                                     .arg(opText(t), valueTypeName(a), valueTypeName(b)));
            l = fold(std::move(l));
        }
        return l;
    }

    NodePtr parseMultiplicative()
    {
        NodePtr l = parsePower();
        while (cur().kind == Tok::Star || cur().kind == Tok::Slash || cur().kind == Tok::Percent) {
            const Token t = take();
            NodePtr r = parsePower();
            needNumbers(t, *l, *r);
            const Arith op = t.kind == Tok::Star ? Arith::Mul : t.kind == Tok::Slash ? Arith::Div : Arith::Mod;
            l = fold(std::make_unique<ArithNode>(op, std::move(l), std::move(r)));
        }
        return l;
    }

    // Groups from the left, and a sign binds tighter than the power: 2^3^2 is (2^3)^2 = 64, and
    // -2^2 is 4.
    NodePtr parsePower()
    {
        NodePtr l = parseUnary();
        while (cur().kind == Tok::Power) {
            const Token t = take();
            NodePtr r = parseUnary();
            needNumbers(t, *l, *r);
            l = fold(std::make_unique<ArithNode>(Arith::Pow, std::move(l), std::move(r)));
        }
        return l;
    }

    void needNumbers(const Token& t, const Node& l, const Node& r) const
    {
        if (l.type != ValueType::Number || r.type != ValueType::Number)
            typeError(t.pos, QStringLiteral("operator \"%1\" needs two Number operands, found %2 and %3")
                                 .arg(opText(t), valueTypeName(l.type), valueTypeName(r.type)));
    }

    NodePtr parseUnary()
    {
        if (cur().kind == Tok::Minus || cur().kind == Tok::Plus) {
            const Token t = take();
            // Rows of signs recurse here directly, so they are counted like the negations in
            // parseNot.
            const Nest nest(*this, t.pos);
            NodePtr a = parseUnary();
            if (a->type != ValueType::Number)
                typeError(t.pos, QStringLiteral("operator \"%1\" needs a Number operand, found %2")
                                     .arg(opText(t), valueTypeName(a->type)));
            // A plus sign leaves no node behind; it has done its work once the operand is known to
            // be a Number.
            if (t.kind == Tok::Plus)
                return a;
            return fold(std::make_unique<NegNode>(std::move(a)));
        }
        // parseNot takes the whole relation that follows, so X = !Y = Z reads as X = !(Y = Z).
        if (cur().kind == Tok::Not) // "X = !Y": a negation as an operand
            return parseNot();
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        // A reference into the token list stays valid while take() moves on, because the list does
        // not grow after lex.
        const Token& t = cur();
        switch (t.kind) {
        case Tok::Number: return std::make_unique<ConstNode>(Value::num(take().number));
        case Tok::String: return std::make_unique<ConstNode>(Value::str(take().text));
        case Tok::True: take(); return std::make_unique<ConstNode>(Value::logical(true));
        case Tok::False: take(); return std::make_unique<ConstNode>(Value::logical(false));
        // Parentheses only steer the grouping; the inner tree is returned without a node of its
        // own.
        case Tok::LParen: {
            take();
            NodePtr e = parseOr();
            if (cur().kind != Tok::RParen)
                syntax(cur().pos, QStringLiteral("\")\" expected, found %1").arg(describe(cur())));
            take();
            return e;
        }
        // What follows the name decides: "(" makes it a function, "->" makes it an alias before a
        // field, and anything else a field. A field may therefore share its name with a function.
        case Tok::Ident: {
            const Token name = take();
            if (cur().kind == Tok::LParen)
                return parseCall(name);
            if (cur().kind == Tok::Arrow) { // ALIAS->FIELD: the alias is ignored
                take();
                if (cur().kind != Tok::Ident)
                    syntax(cur().pos, QStringLiteral("a field name is expected after \"->\", found %1").arg(describe(cur())));
                return field(take());
            }
            return field(name);
        }
        case Tok::End: syntax(t.pos, QStringLiteral("a value is missing at the end"));
        default: syntax(t.pos, QStringLiteral("a value is expected, found %1").arg(describe(t)));
        }
    }

    // The first field whose name matches wins; blanks around the stored name and case do not
    // matter. The error quotes the name as it was written, not in upper case.
    NodePtr field(const Token& name) const
    {
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.trimmed().compare(name.text, Qt::CaseInsensitive) == 0)
                return std::make_unique<FieldNode>(i, fields_[i]);
        throw DbError(QStringLiteral("Unknown field \"%1\" in expression \"%2\"").arg(text_.mid(name.pos, name.len), shown()),
                      ErrExpression);
    }

    NodePtr parseCall(const Token& name)
    {
        take(); // (
        std::vector<NodePtr> args;
        std::vector<int> argPos;
        // An empty pair of parentheses means no arguments, as in DATE(). After a comma parseOr
        // insists on a value, so LEFT(A,) is an error.
        if (cur().kind != Tok::RParen) {
            for (;;) {
                argPos.push_back(cur().pos);
                args.push_back(parseOr());
                if (cur().kind == Tok::Comma) {
                    take();
                    continue;
                }
                break;
            }
        }
        if (cur().kind != Tok::RParen)
            syntax(cur().pos, QStringLiteral("\",\" or \")\" expected in the arguments of %1, found %2")
                                  .arg(name.text, describe(cur())));
        take();
        return fold(makeFunction(name, std::move(args)));
    }

    struct FunctionInfo {
        const char* name;
        Fn fn;
        int minArgs, maxArgs;
    };

    // Finds the function by its upper-case name, checks the number and types of the arguments,
    // works out the fixed width of a text result where the arguments allow it, and builds the
    // node. FuncNode relies on these checks, so a new function needs an entry in the table, a case
    // here and one in the getter for its result type.
    NodePtr makeFunction(const Token& nameTok, std::vector<NodePtr> args)
    {
        // Several names may lead to one function: TODAY is DATE, RTRIM is TRIM, SUBSTRING is
        // SUBSTR and IF is IIF.
        static const FunctionInfo functionInfos[] = {
            {"DATE", Fn::Date, 0, 0},       {"TODAY", Fn::Date, 0, 0},         {"CTOD", Fn::Ctod, 1, 1},
            {"DTOS", Fn::Dtos, 1, 1},       {"DTOC", Fn::Dtoc, 1, 1},          {"STOD", Fn::Stod, 1, 1},
            {"EMPTY", Fn::Empty, 1, 1},     {"UPPER", Fn::Upper, 1, 1},        {"LOWER", Fn::Lower, 1, 1},
            {"TRIM", Fn::Trim, 1, 1},       {"RTRIM", Fn::Trim, 1, 1},         {"LTRIM", Fn::Ltrim, 1, 1},
            {"ALLTRIM", Fn::Alltrim, 1, 1}, {"LEFT", Fn::Left, 2, 2},          {"RIGHT", Fn::Right, 2, 2},
            {"SUBSTR", Fn::Substr, 2, 3},   {"SUBSTRING", Fn::Substr, 2, 3},   {"LEN", Fn::Len, 1, 1},
            {"SPACE", Fn::Space, 1, 1},     {"REPLICATE", Fn::Replicate, 2, 2}, {"AT", Fn::At, 2, 2},
            {"VAL", Fn::Val, 1, 1},         {"STR", Fn::Str, 1, 3},            {"STRZERO", Fn::StrZero, 1, 3},
            {"PADL", Fn::PadL, 2, 3},       {"PADR", Fn::PadR, 2, 3},          {"TRANSFORM", Fn::Transform, 2, 2},
            {"IIF", Fn::Iif, 3, 3},         {"IF", Fn::Iif, 3, 3},             {"YEAR", Fn::Year, 1, 1},
            {"MONTH", Fn::Month, 1, 1},     {"DAY", Fn::Day, 1, 1},            {"DOW", Fn::Dow, 1, 1},
            {"ABS", Fn::Abs, 1, 1},         {"INT", Fn::Int, 1, 1},            {"ROUND", Fn::Round, 2, 2},
            {"MAX", Fn::Max, 2, 2},         {"MIN", Fn::Min, 2, 2},            {"CHR", Fn::Chr, 1, 1},
            {"ASC", Fn::Asc, 1, 1},         {"DELETED", Fn::Deleted, 0, 0},
        };
        const QString& name = nameTok.text;
        const FunctionInfo* info = nullptr;
        for (const FunctionInfo& s : functionInfos)
            if (name == QLatin1String(s.name)) {
                info = &s;
                break;
            }
        if (!info)
            throw DbError(QStringLiteral("Unknown function \"%1\" in expression \"%2\"")
                              .arg(text_.mid(nameTok.pos, nameTok.len), shown()),
                          ErrExpression);
        const int count = static_cast<int>(args.size());
        if (count < info->minArgs || count > info->maxArgs) {
            QString wanted = info->minArgs == info->maxArgs
                                 ? QString::number(info->minArgs)
                                 : QStringLiteral("%1 to %2").arg(info->minArgs).arg(info->maxArgs);
            throw DbError(QStringLiteral("Function \"%1\" in expression \"%2\" takes %3 argument%4, %5 given")
                              .arg(name, shown(), wanted, info->maxArgs == 1 ? QString() : QStringLiteral("s"),
                                   QString::number(count)),
                          ErrExpression);
        }
        // An optional argument that was not given passes, so the cases below can check it without
        // looking at the count.
        auto need = [&](int i, ValueType t) {
            if (i < count && args[i]->type != t)
                throw DbError(QStringLiteral("Type mismatch in expression \"%1\": argument %2 of %3 must be %4, found %5")
                                  .arg(shown(), QString::number(i + 1), name, valueTypeName(t),
                                       valueTypeName(args[i]->type)),
                              ErrExpression);
        };
        // Gives the whole part of a constant argument, and false when it is missing or depends on
        // a field or the clock. A value out of range gives 0, which makes the width below unknown.
        auto constInt = [&](int i, int& out) -> bool {
            if (i >= count || !args[i]->constant)
                return false;
            const NoRecord none;
            const double v = args[i]->num(none);
            out = (v > -1e9 && v < 1e9) ? static_cast<int>(std::trunc(v)) : 0;
            return true;
        };
        const Fn fn = info->fn;

        // Gets a node class of its own, since its result may have any of the types and one of its
        // branches must stay unevaluated.
        if (fn == Fn::Iif) {
            need(0, ValueType::Logical);
            if (args[1]->type != args[2]->type)
                throw DbError(QStringLiteral("Type mismatch in expression \"%1\": the two results of %2 must have the "
                                             "same type, found %3 and %4")
                                  .arg(shown(), name, valueTypeName(args[1]->type), valueTypeName(args[2]->type)),
                              ErrExpression);
            return std::make_unique<IifNode>(std::move(args[0]), std::move(args[1]), std::move(args[2]));
        }

        ValueType result = ValueType::Null;
        // Stays 0, unknown, where the length depends on the record, as it does for the trimming
        // functions.
        int width = 0;
        switch (fn) {
        case Fn::Date: result = ValueType::Date; break;
        case Fn::Ctod:
        case Fn::Stod:
            need(0, ValueType::String);
            result = ValueType::Date;
            break;
        case Fn::Dtos:
        case Fn::Dtoc:
            need(0, ValueType::Date);
            result = ValueType::String;
            width = fn == Fn::Dtos ? 8 : 10;
            break;
        case Fn::Empty: result = ValueType::Logical; break;
        case Fn::Deleted: result = ValueType::Logical; break;
        case Fn::Upper:
        case Fn::Lower:
            need(0, ValueType::String);
            result = ValueType::String;
            // The change of case keeps the length, so the width of the argument carries over.
            width = args[0]->width;
            break;
        case Fn::Trim:
        case Fn::Ltrim:
        case Fn::Alltrim:
            need(0, ValueType::String);
            result = ValueType::String;
            break;
        case Fn::Left:
        case Fn::Right: {
            need(0, ValueType::String);
            need(1, ValueType::Number);
            result = ValueType::String;
            int n = 0;
            // LEFT of a text of width 10 with 4 has width 4, and with 20 it has width 10, since
            // there is no more to take.
            if (constInt(1, n) && args[0]->width > 0)
                width = std::clamp(n, 0, args[0]->width);
            break;
        }
        case Fn::Substr: {
            need(0, ValueType::String);
            need(1, ValueType::Number);
            need(2, ValueType::Number);
            result = ValueType::String;
            int start = 0, len = 0;
            const int w = args[0]->width;
            // A start below 1 depends on the length of the text or is special, and leaves the
            // width unknown. With width 10 and start 4, 10 - 4 + 1 = 7 characters remain: a length
            // of 5 gives width 5 and a length of 9 gives 7. A start of 12 leaves 0.
            if (w > 0 && constInt(1, start) && start >= 1) {
                const int rest = std::max(0, w - start + 1);
                if (count < 3)
                    width = rest;
                else if (constInt(2, len))
                    width = std::clamp(len, 0, rest);
            }
            break;
        }
        case Fn::Len:
            need(0, ValueType::String);
            result = ValueType::Number;
            break;
        case Fn::Space: {
            need(0, ValueType::Number);
            result = ValueType::String;
            int n = 0;
            if (constInt(0, n))
                width = cappedWidth(n);
            break;
        }
        case Fn::Replicate: {
            need(0, ValueType::String);
            need(1, ValueType::Number);
            result = ValueType::String;
            int n = 0;
            if (args[0]->width > 0 && constInt(1, n))
                width = cappedWidth(qint64(args[0]->width) * n);
            break;
        }
        case Fn::At:
            need(0, ValueType::String);
            need(1, ValueType::String);
            result = ValueType::Number;
            break;
        case Fn::Val:
        case Fn::Asc:
            need(0, ValueType::String);
            result = ValueType::Number;
            break;
        case Fn::Str:
        case Fn::StrZero: {
            need(0, ValueType::Number);
            need(1, ValueType::Number);
            need(2, ValueType::Number);
            result = ValueType::String;
            int len = 10;
            // With one argument the default of 10 stands; otherwise constInt replaces it in `len`
            // as part of the test. A length taken from a field leaves the width unknown.
            if (count < 2 || constInt(1, len))
                width = cappedWidth(len);
            break;
        }
        case Fn::PadL:
        case Fn::PadR: {
            // The first argument is not checked, because a value of any type can be padded.
            need(1, ValueType::Number);
            need(2, ValueType::String);
            result = ValueType::String;
            int n = 0;
            if (constInt(1, n))
                width = cappedWidth(n);
            break;
        }
        case Fn::Transform: {
            need(1, ValueType::String);
            result = ValueType::String;
            // The width can be told only from a picture that is the same for every record.
            if (args[1]->constant) {
                const NoRecord none;
                const QString pic = args[1]->str(none);
                QString tmpl = pic;
                // A picture may begin with a part introduced by "@" that ends at the first blank
                // and takes no room in the result: "@R 999.99" leaves "999.99", width 6. With "@!"
                // alone nothing is left; a text then keeps its own width, and for a Number the
                // width is unknown.
                if (pic.startsWith(u'@')) {
                    const qsizetype sp = pic.indexOf(u' ');
                    tmpl = sp < 0 ? QString() : pic.mid(sp + 1);
                }
                switch (args[0]->type) {
                case ValueType::String: width = tmpl.isEmpty() ? args[0]->width : static_cast<int>(tmpl.size()); break;
                case ValueType::Number: width = static_cast<int>(tmpl.size()); break;
                case ValueType::Date: width = 10; break;
                case ValueType::Logical: width = 1; break;
                case ValueType::Null: break;
                }
            }
            break;
        }
        case Fn::Year:
        case Fn::Month:
        case Fn::Day:
        case Fn::Dow:
            need(0, ValueType::Date);
            result = ValueType::Number;
            break;
        case Fn::Abs:
        case Fn::Int:
            need(0, ValueType::Number);
            result = ValueType::Number;
            break;
        case Fn::Round:
            need(0, ValueType::Number);
            need(1, ValueType::Number);
            result = ValueType::Number;
            break;
        case Fn::Max:
        case Fn::Min: {
            // Both arguments must share one type that the getters of FuncNode can order; Logical
            // is not among them.
            const ValueType a = args[0]->type;
            if (a == ValueType::Logical || a == ValueType::Null || args[1]->type != a)
                throw DbError(QStringLiteral("Type mismatch in expression \"%1\": %2 needs two Numbers, two Dates or two "
                                             "Strings, found %3 and %4")
                                  .arg(shown(), name, valueTypeName(a), valueTypeName(args[1]->type)),
                              ErrExpression);
            result = a;
            if (a == ValueType::String && args[0]->width == args[1]->width)
                width = args[0]->width;
            break;
        }
        case Fn::Chr:
            need(0, ValueType::Number);
            result = ValueType::String;
            width = 1;
            break;
        case Fn::Iif: break;
        }
        // Moves the arguments away, so their widths and types must have been read before this.
        auto node = std::make_unique<FuncNode>(fn, std::move(args), result);
        node->width = width;
        return node;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Expression

Expression::Expression() = default;
Expression::~Expression() = default;

// Without bound values "?" has no meaning in the text. The overload with a list accepts it even
// when the list is empty and then reports the missing value, which is why `bound` is passed
// separately.
std::shared_ptr<const Expression> Expression::parse(const QString& text, const QList<FieldDef>& fields)
{
    return parse(text, fields, QStringList(), false);
}

std::shared_ptr<const Expression> Expression::parse(const QString& text, const QList<FieldDef>& fields,
                                                    const QStringList& params)
{
    return parse(text, fields, params, true);
}

std::shared_ptr<const Expression> Expression::parse(const QString& text, const QList<FieldDef>& fields,
                                                    const QStringList& params, bool bound)
{
    std::shared_ptr<Expression> e(new Expression);
    e->text_ = text;
    // The parser refers to the copy of the text inside the expression, so text_ must be set before
    // this.
    Parser p(e->text_, fields, bound ? &params : nullptr);
    e->root_ = p.run();
    QList<int> used;
    // A field is listed once for each use, so A + A gives its number twice; sorting brings equal
    // numbers together for unique to drop. Fields are collected from the folded tree.
    e->root_->collectFields(used);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    e->fields_ = used;
    return e;
}

Value Expression::evaluate(const RecordContext& rec) const { return root_->value(rec); }

ValueType Expression::resultType() const { return root_->type; }

// 0 means that the result is no text or that its length is not fixed.
int Expression::resultWidth() const { return root_->type == ValueType::String ? root_->width : 0; }

QList<int> Expression::fieldsUsed() const { return fields_; }

// An expression of another type counts as false here instead of raising an error, so a filter that
// must be Logical has to be checked through resultType.
bool Expression::evaluateLogical(const RecordContext& rec) const
{
    return root_->type == ValueType::Logical && root_->logic(rec);
}

QString Expression::text() const { return text_; }

bool Expression::isConstant() const { return root_->constant; }

namespace {

// Describes a node and, through its operands, the tree below it, so that a caller can work with a
// filter without knowing the node classes. A node with none of the forms below gets its type and
// node and no arguments, and keeps the kind ExprTerm starts with.
ExprTerm termOf(const Node& n)
{
    using K = ExprTerm::Kind;
    ExprTerm t;
    t.type = n.type;
    // Points into the tree of the expression, so a term may be used only as long as its Expression
    // lives.
    t.node = &n;
    QList<int> used;
    n.collectFields(used);
    // A part that reads no field is not taken apart: its value can be had from termValue.
    // `constant` is false when it reads the clock, as DATE() - 30 does, and such a value holds
    // only for the day.
    if (used.isEmpty()) {
        t.kind = K::Fieldless;
        t.constant = n.constant;
        return t;
    }
    auto operands = [&t](std::initializer_list<const Node*> nodes) {
        for (const Node* x : nodes)
            t.args.push_back(termOf(*x));
    };
    if (const auto* f = dynamic_cast<const FieldNode*>(&n)) {
        t.kind = K::Field;
        t.field = f->index;
    } else if (const auto* x = dynamic_cast<const NotNode*>(&n)) {
        t.kind = K::Not;
        operands({x->a.get()});
    } else if (const auto* x = dynamic_cast<const AndNode*>(&n)) {
        t.kind = K::And;
        operands({x->a.get(), x->b.get()});
    } else if (const auto* x = dynamic_cast<const OrNode*>(&n)) {
        t.kind = K::Or;
        operands({x->a.get(), x->b.get()});
    } else if (const auto* x = dynamic_cast<const CompareNode*>(&n)) {
        t.kind = K::Compare;
        // Relies on Cmp and ExprTerm::Op listing their operators in the same order.
        t.op = static_cast<ExprTerm::Op>(x->op);
        operands({x->a.get(), x->b.get()});
    } else if (const auto* x = dynamic_cast<const ContainsNode*>(&n)) {
        t.kind = K::Contains;
        operands({x->a.get(), x->b.get()});
    } else if (const auto* x = dynamic_cast<const FuncNode*>(&n); x && (x->fn == Fn::Empty || x->fn == Fn::Upper)) {
        t.kind = x->fn == Fn::Empty ? K::Empty : K::Upper;
        operands({x->args[0].get()});
    }
    return t;
}

// The key parts of a text node, appended to `parts`; false when it has other nodes.
bool appendKeyParts(const Node& n, std::vector<KeyPart>& parts)
{
    using K = KeyPart::Kind;
    // The field behind a node when it is a field of a text type, otherwise null; a computed text
    // does not count.
    auto textField = [](const Node& x) {
        const auto* f = dynamic_cast<const FieldNode*>(&x);
        return f && f->type == ValueType::String ? f : nullptr;
    };
    // Accepts a folded constant. A negative number qualifies too, because the sign was folded into
    // it during the parse.
    auto constNumber = [](const Node& x, int& out) {
        const auto* c = dynamic_cast<const ConstNode*>(&x);
        if (!c || c->type != ValueType::Number)
            return false;
        out = wholeArgument(c->v.n);
        return true;
    };
    // The parts are appended from left to right, in the order of the key. "-" is refused because
    // the place of the blanks it moves depends on each record. When the right side fails, parts of
    // the left side may already be in the list; keyParts clears it.
    if (const auto* c = dynamic_cast<const ConcatNode*>(&n))
        return !c->minus && appendKeyParts(*c->a, parts) && appendKeyParts(*c->b, parts);
    KeyPart part;
    if (const auto* c = dynamic_cast<const ConstNode*>(&n)) {
        if (c->type != ValueType::String)
            return false;
        for (QChar ch : c->v.s) {
            // A literal is kept as plain bytes, one for each character, so text outside ASCII
            // cannot be taken over.
            if (ch.unicode() >= 0x80)
                return false;
            part.literal += static_cast<char>(ch.unicode());
        }
        part.kind = K::Literal;
    } else if (const FieldNode* f = textField(n)) {
        part.kind = K::Text;
        part.field = f->index;
        part.pad = f->pad;
    } else if (const auto* x = dynamic_cast<const FuncNode*>(&n)) {
        // Functions qualify when applied directly to a field. UPPER(NAME) + DTOS(DAY) gives an
        // UpperText and a Dtos part, while UPPER(TRIM(NAME)) makes the whole key fail.
        if (x->fn == Fn::Upper && textField(*x->args[0])) {
            part.kind = K::UpperText;
            part.field = textField(*x->args[0])->index;
            part.pad = textField(*x->args[0])->pad;
        } else if (x->fn == Fn::Dtos && dynamic_cast<const FieldNode*>(x->args[0].get())
                   && x->args[0]->type == ValueType::Date) {
            part.kind = K::Dtos;
            part.field = static_cast<const FieldNode&>(*x->args[0]).index;
        } else if (x->fn == Fn::Str && dynamic_cast<const FieldNode*>(x->args[0].get())
                   && x->args[0]->type == ValueType::Number) {
            part.kind = K::Str;
            part.field = static_cast<const FieldNode&>(*x->args[0]).index;
            // The default length of STR, as in FuncNode::str; the two must agree, or the parts
            // would describe another key than the expression computes.
            part.len = 10;
            if (x->args.size() > 1 && !constNumber(*x->args[1], part.len))
                return false;
            if (x->args.size() > 2 && !constNumber(*x->args[2], part.dec))
                return false;
            if (part.len > MaxTextLength) // the expression refuses it when evaluated
                return false;
        } else {
            return false;
        }
    } else {
        return false;
    }
    parts.push_back(std::move(part));
    return true;
}

} // namespace

// Tells how the key can be put together from fields and literals without evaluating the tree.
// False, with an empty list, means that the expression holds something else and must be evaluated.
bool Expression::keyParts(std::vector<KeyPart>& parts) const
{
    parts.clear();
    // A key that is just a Date field is described as its DTOS text, although the expression
    // itself gives a Date.
    if (root_->type == ValueType::Date && dynamic_cast<const FieldNode*>(root_.get())) {
        KeyPart part;
        part.kind = KeyPart::Kind::Dtos;
        part.field = static_cast<const FieldNode&>(*root_).index;
        parts.push_back(part);
        return true;
    }
    if (root_->type != ValueType::String || !appendKeyParts(*root_, parts)) {
        parts.clear();
        return false;
    }
    return true;
}

ExprTerm Expression::terms() const { return termOf(*root_); }

Value Expression::termValue(const ExprTerm& term)
{
    // Meant for Fieldless terms: with no record behind it, a field would have no value here. The
    // value is computed at each call, so a part that reads the clock gives the current day.
    const NoRecord none;
    return term.node->value(none);
}

// This getter and the two after it skip the Value wrapper and ask the root directly. The caller
// should know the result type: a computed node of another type throws, whereas a single field
// converts its value.
double Expression::evaluateNumber(const RecordContext& rec) const { return root_->num(rec); }

QString Expression::evaluateString(const RecordContext& rec) const { return root_->str(rec); }

QDate Expression::evaluateDate(const RecordContext& rec) const { return root_->date(rec); }

} // namespace db
