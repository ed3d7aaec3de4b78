#pragma once
// xBase expressions of the table engine: index keys (`STR(UNIT,6)+DTOS(INVDATE)`), index FOR
// conditions and filters (`STATUS <> 4 .AND. EMPTY(D_TOFF)`), with Clipper semantics and
// SET EXACT OFF. An expression is parsed once into a compact typed tree (every node's type is
// known at parse time) and evaluated per record against a RecordContext.
//
// Operators, lowest precedence first: OR/.OR.; AND/.AND.; NOT/.NOT./!; comparisons
// = == <> != # < <= > >= $; + -; * / %; ^ **; unary - +. Literals "text", 'text', 12.50, .5,
// .T. .F. .Y. .N.; fields by name in any case, optionally as ALIAS->FIELD (the alias is ignored).
// Functions: DATE TODAY CTOD DTOC DTOS STOD EMPTY UPPER LOWER TRIM RTRIM LTRIM ALLTRIM LEFT RIGHT
// SUBSTR SUBSTRING LEN SPACE REPLICATE AT VAL STR STRZERO PADL PADR TRANSFORM IIF IF YEAR MONTH
// DAY DOW ABS INT ROUND MAX MIN CHR ASC DELETED.
//
// Notes on the semantics chosen:
// - String `=` (and `<>`, `!=`, `#` as its negation): "" on the right is always true; a right
//   operand shorter than the left one compares over its own length ("SMITH" = "SMI"); otherwise
//   both are compared with the shorter padded with blanks. `==` is exact (lengths too).
//   `<`, `<=`, `>`, `>=` compare the code units with the shorter operand padded with blanks.
// - Numbers are compared exactly after rounding both to 8 decimals.
// - Dates: the empty date equals the empty date and is less than any date. Empty date plus or
//   minus days stays empty; in date - date an empty date counts as day 0 (Clipper).
// - Division or modulo by zero gives 0.
// - Dates are written dd/mm/yyyy and numbers with '.', whatever the locale.
#include "db/FieldDef.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace db {

enum class ValueType { Null, String, Number, Date, Logical };

// Name of a type as used in messages ("String", "Number", ...).
QString valueTypeName(ValueType t);

struct Value {
    ValueType type = ValueType::Null;
    QString s;
    double n = 0;
    QDate d; // invalid = empty date
    bool b = false;

    static Value str(QString v);
    static Value num(double v);
    static Value date(QDate v);
    static Value logical(bool v);

    // Same type and same content (numbers rounded to 8 decimals, strings exact).
    bool operator==(const Value& o) const;
    // Readable form for messages and test output: "text" in quotes, numbers, dd/mm/yyyy, .T./.F.
    QString toDisplayString() const;
};

// What an expression reads: fields of the current record, by index.
class RecordContext {
public:
    virtual ~RecordContext() = default;
    virtual Value fieldValue(int index) const = 0;
};

namespace expr {
struct Node;
}

// An expression's tree as plain terms, for translating a filter into a database's own
// condition. Parts the translation need not look into are Other.
struct ExprTerm {
    enum class Kind { Fieldless, Field, Not, And, Or, Compare, Contains, Empty, Upper, Other };
    enum class Op { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };
    Kind kind = Kind::Other;
    ValueType type = ValueType::Null;
    int field = -1;             // Field: the field's index
    Op op = Op::Eq;             // Compare
    bool constant = false;      // Fieldless: reads no clock either, so its value never changes
    std::vector<ExprTerm> args; // operands, in the order of the text
    const expr::Node* node = nullptr;
};

// One part of a text key expression that can be written straight from a record's stored
// values (see Expression::keyParts): the parts' texts one after the other are the key.
struct KeyPart {
    enum class Kind {
        Text,      // a text field: a Char field padded with blanks or cut to its width (pad)
        UpperText, // UPPER() of such a field
        Str,       // STR(number field, len, dec) with a fixed length and decimals
        Dtos,      // DTOS() of a date field (or a date field as the whole key)
        Literal,   // a text of ASCII characters
    };
    Kind kind = Kind::Literal;
    int field = -1;
    int pad = 0;
    int len = 0;
    int dec = 0;
    std::string literal;
};

class Expression {
public:
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // Parses text; field names are resolved (case-insensitively) against `fields` into indexes.
    // Throws DbError(ErrExpression) naming the text and what is wrong (unknown field "XYZ",
    // unknown function, syntax at position n, type mismatch, wrong argument count).
    static std::shared_ptr<const Expression> parse(const QString& text, const QList<FieldDef>& fields);
    // The same with bound text values: each "?" outside quotes stands for the next value of
    // `params`, taken as a text literal whatever it holds (it is never read as expression
    // text, so a quote or an operator in it changes nothing). A "?" without a value, or a
    // value left over, is a syntax error.
    static std::shared_ptr<const Expression> parse(const QString& text, const QList<FieldDef>& fields,
                                                   const QStringList& params);

    Value evaluate(const RecordContext& rec) const; // may throw DbError for type errors at run time
    ValueType resultType() const;                    // static type, worked out at parse time
    // For String results: the fixed width of the key (STR(UNIT,6) -> 6, a C field of width 30
    // -> 30, concatenations add); 0 when unknown (TRIM(), memo fields, ...) and for other types.
    int resultWidth() const;
    QList<int> fieldsUsed() const; // indexes of the fields it reads, ascending, no repeats
    // Filter/condition helper: true only for a Logical true.
    bool evaluateLogical(const RecordContext& rec) const;
    QString text() const;

    // True when the expression reads no field and no clock: its value never changes.
    bool isConstant() const;

    // The tree as terms (valid while this expression lives), and the value of a Fieldless term.
    ExprTerm terms() const;
    static Value termValue(const ExprTerm& term);

    // The parts of a key expression made only of text fields, UPPER() of a text field, STR()
    // of a number field with a fixed length and decimals, DTOS() of a date field, ASCII text
    // literals and "+" of these, or of a date field alone; false for any other expression.
    bool keyParts(std::vector<KeyPart>& parts) const;

    // Typed fast paths, valid only when resultType() is that type (else they throw DbError).
    double evaluateNumber(const RecordContext& rec) const;
    QString evaluateString(const RecordContext& rec) const;
    QDate evaluateDate(const RecordContext& rec) const;

private:
    Expression();
    static std::shared_ptr<const Expression> parse(const QString& text, const QList<FieldDef>& fields,
                                                   const QStringList& params, bool bound);
    QString text_;
    std::unique_ptr<expr::Node> root_;
    QList<int> fields_;
};

// Helpers with the evaluator's formats, for the engine and the tests.
namespace xbase {
QString str(double n, int len = 10, int dec = 0); // STR(): right-aligned, half away from zero, '*' on overflow
QString dtos(const QDate& d);                     // "yyyymmdd", 8 blanks for the empty date
// The same two as characters appended to `out`.
void appendStr(std::string& out, double n, int len = 10, int dec = 0);
void appendDtos(std::string& out, const QDate& d);
QString dtoc(const QDate& d);                     // "dd/mm/yyyy", "  /  /    " for the empty date
QDate ctod(const QString& s);                     // dd/mm/yyyy (also d/m/yy); empty/invalid -> empty date
QDate stod(const QString& s);                     // yyyymmdd; blank/invalid -> empty date
double val(const QString& s);                     // leading number of the text, 0 when none
QString transform(const Value& v, const QString& picture);
double roundHalfAway(double n, int dec);          // ROUND()
} // namespace xbase

} // namespace db
