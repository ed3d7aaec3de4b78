/*
 * Parses xBase-style expression texts against lists of fields and checks the value, static type,
 * key width or exact error message that comes out. A Rec plays the record: it is built from a
 * field list, filled through set, and read back by field index during evaluation, so an expression
 * must be parsed with the same list the record was built from. The eval helpers take care of that
 * by parsing afresh with the record's own list, while tests that count reads or measure time keep
 * one parsed expression. Texts with a fixed expected result for today's date need a FixedClock
 * alive while they are evaluated. Near the end, filter and index key texts run against table
 * layouts, first for type and width, then for chosen records.
 */
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Expression.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHash>

using namespace db;

namespace db {
// Readable values in failure messages.
void PrintTo(const Value& v, std::ostream* os) { *os << v.toDisplayString().toStdString(); }
} // namespace db

namespace {

// Width and decimals may be left at 0 where the type alone settles the result: DTOS of a Date
// field declared without a width still counts as 8 characters. For Char fields the width matters,
// because values are padded to it and key widths are added up from it.
FieldDef F(const char* name, FieldType t, int width = 0, int dec = 0)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = t;
    f.width = width;
    f.decimals = dec;
    return f;
}

// One-letter names let a field list read like a table. They are visible in the rest of the file,
// so a local variable with one of these names would hide the field type from any F call in its
// scope.
constexpr FieldType C = FieldType::Char, N = FieldType::Numeric, D = FieldType::Date, L = FieldType::Logical,
                    I = FieldType::Integer, M = FieldType::Memo, T = FieldType::Time, Y = FieldType::Money;

// A record: field values by name (names as in the field list, any case).
class Rec : public RecordContext {
public:
    // The list is held by value, so a record may be built from a temporary such as the result of
    // testFields() and still be used afterwards.
    explicit Rec(const QList<FieldDef>& f) : fields(f) {}
    // Finds the field by name and stores the value under its index, the form in which fieldValue
    // is asked for it. Setting a field again replaces the old value, which lets a test change one
    // field between two evaluations. Returning the record itself allows calls to be chained.
    Rec& set(const QString& name, Value v)
    {
        // The search stops at the first match, so if a list held the same name twice, the later
        // field could not be set by name.
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                values[i] = std::move(v);
                return *this;
            }
        // A misspelt name marks the test as failed but lets the chain go on. The fatal FAIL()
        // cannot be used here, because it returns without a value and this method must return the
        // record.
        ADD_FAILURE() << "no field " << name.toStdString();
        return *this;
    }
    // Called by the evaluator with a position in the field list. It stays const like the method it
    // overrides, which is why the counter it raises is mutable.
    Value fieldValue(int index) const override
    {
        ++reads;
        // QHash::value gives a default-made Value when the index has no entry, so a field that was
        // not set reads as Null. The tests on empty records depend on this.
        return values.value(index);
    }
    QList<FieldDef> fields;
    // Keyed by position in fields, not by name. An absent entry means Null, so a new record needs
    // no filling.
    QHash<int, Value> values;
    // Counts field reads so that a test can prove a branch was skipped. A test sets it to 0 just
    // before the evaluation it wants to measure.
    mutable int reads = 0;
};

// The test field list for the expression forms (a made-up table).
QList<FieldDef> testFields()
{
    // The order is part of the tests: FieldsUsedAndText expects UNIT at 2, INVDATE at 5 and FLAG
    // at 7, so a new field belongs at the end. The field called DATE shares its name with the
    // DATE() function; the brackets tell the two apart.
    return {F("NAME", C, 10),     F("SURNAME", C, 20),  F("UNIT", N, 6),      F("STATUS", N, 1),
            F("AMOUNT", N, 10, 2), F("INVDATE", D, 8),  F("STARTDATE", D, 8), F("FLAG", L, 1),
            F("NOTES", M, 10),    F("TIMEIN", T, 5),    F("COUNT", I, 4),     F("PRICE", Y, 8),
            F("CODE", C, 3),      F("EMPTYD", D, 8),    F("DATE", D, 8),      F("HIREDAYS", N, 3)};
}

// The values are picked so that the expected results can be worked out by hand. INVDATE and
// STARTDATE lie on either side of 29 February 2024, so their difference is 6 days and not 5.
// EMPTYD holds an invalid QDate, which is how an empty date is written here.
Rec sampleRecord()
{
    Rec r(testFields());
    // NAME is stored at its full width of 10, while SURNAME and CODE are stored short. CODE "AB"
    // reads as "AB " at width 3, so CODE - 'Z' moves that blank to the end and gives "ABZ ", four
    // characters long.
    r.set("NAME", Value::str("SMITH     "))
        .set("SURNAME", Value::str("Jones")) // shorter than its width: the evaluator pads
        .set("UNIT", Value::num(42))
        .set("STATUS", Value::num(2))
        .set("AMOUNT", Value::num(1234.5))
        .set("INVDATE", Value::date(QDate(2024, 3, 5)))
        .set("STARTDATE", Value::date(QDate(2024, 2, 28)))
        .set("FLAG", Value::logical(true))
        .set("NOTES", Value::str("a memo"))
        .set("TIMEIN", Value::str("09.30"))
        .set("COUNT", Value::num(7))
        .set("PRICE", Value::num(19.99))
        .set("CODE", Value::str("AB"))
        .set("EMPTYD", Value::date(QDate()))
        .set("DATE", Value::date(QDate(2024, 2, 1)))
        .set("HIREDAYS", Value::num(3));
    return r;
}

// Parses with the record's own field list, so the indexes in the expression and in the record
// agree. An error from parsing or evaluating leaves as a DbError; a caller that expects one has to
// catch it.
Value eval(const QString& text, const Rec& rec)
{
    return Expression::parse(text, rec.fields)->evaluate(rec);
}

// Builds a new sample record for each call, so nothing one test sets can reach another. A loop
// over many texts builds the record once and uses the other overload.
Value eval(const QString& text)
{
    const Rec rec = sampleRecord();
    return eval(text, rec);
}

// Gives back the message of a failed parse so that tests can compare it word for word. The
// expression is not evaluated, so this reports what is found while reading the text. The default
// field list is made anew at each call.
QString parseError(const QString& text, const QList<FieldDef>& fields = testFields())
{
    try {
        Expression::parse(text, fields);
    } catch (const DbError& e) {
        // The code is checked here for the callers, as a non-fatal expectation, so the message is
        // still returned and compared when the code is wrong.
        EXPECT_EQ(e.code(), ErrExpression) << text.toStdString();
        return e.message();
    }
    // Reached when the text parsed after all. This marker matches none of the expected messages,
    // so the caller's comparison fails and shows why.
    return QStringLiteral("(no error)");
}

using testsupport::FixedClock;

} // namespace

// --- the expression forms ---------------------------------------------------------------------

struct EvalCase {
    // Read as UTF-8 by the loop in FormsTable.
    const char* text;
    Value expected;
};

// Each row is parsed and evaluated on its own against the same record. Some results are rules of
// this language rather than plain arithmetic: dividing by zero gives 0, a date that does not exist
// becomes the empty date, adding days to an empty date leaves it empty, and an empty text is not
// contained in NAME.
TEST(Expression, FormsTable)
{
    // Must live until the loop below has finished, because DATE() and TODAY() are read at
    // evaluation. With 15/03/2024 as today, Date() - 28 goes back 15 days to 29/02 and 13 more to
    // 16/02/2024.
    const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    const QDate d0305(2024, 3, 5);
    // Comparison allows a small difference: 1.000000001 equals 1, but 1.00000001 does not. EMPTY
    // is stricter, as 0.000000001 is not empty. In "2.AND.UNIT" the point belongs to the operator
    // and not to the number. Subtracting texts moves trailing blanks to the end, so 'AB  ' - 'CD '
    // is "ABCD" plus three blanks. NOT applies after a comparison, so NOT UNIT = 41 negates the
    // whole test. SUBSTRING with a start of -2 counts from the end and gives "EF".
    const EvalCase cases[] = {
        // literals
        {"123", Value::num(123)},
        {"12.50", Value::num(12.5)},
        {".5", Value::num(0.5)},
        {"\"text\"", Value::str("text")},
        {"'text'", Value::str("text")},
        {"'say \"hi\"'", Value::str("say \"hi\"")},
        {".T.", Value::logical(true)},
        {".f.", Value::logical(false)},
        {".Y.", Value::logical(true)},
        {".n.", Value::logical(false)},
        // fields, any case, with an alias
        {"name", Value::str("SMITH     ")},
        {"SurName", Value::str("Jones               ")},
        {"BOOKING->UNIT", Value::num(42)},
        {"notes", Value::str("a memo")},
        {"TIMEIN", Value::str("09.30")},
        {"FLAG", Value::logical(true)},
        {"INVDATE", Value::date(d0305)},
        {"DATE", Value::date(QDate(2024, 2, 1))}, // a field named DATE
        // arithmetic and precedence
        {"1 + 2 * 3", Value::num(7)},
        {"(1 + 2) * 3", Value::num(9)},
        {"-2 * 3", Value::num(-6)},
        {"- -2", Value::num(2)},
        {"+UNIT", Value::num(42)},
        {"10 / 4", Value::num(2.5)},
        {"10 % 4", Value::num(2)},
        {"2 ^ 3", Value::num(8)},
        {"2 ** 3 * 2", Value::num(16)},
        {"10 - 2 - 3", Value::num(5)},
        {"UNIT / 0", Value::num(0)},
        {"AMOUNT + PRICE + COUNT", Value::num(1261.49)},
        // strings
        {"NAME + 'X'", Value::str("SMITH     X")},
        {"'AB  ' - 'CD '", Value::str("ABCD   ")},
        {"CODE - 'Z'", Value::str("ABZ ")},
        // dates
        {"INVDATE + 30", Value::date(QDate(2024, 4, 4))},
        {"30 + INVDATE", Value::date(QDate(2024, 4, 4))},
        {"INVDATE - 5", Value::date(QDate(2024, 2, 29))},
        {"INVDATE - STARTDATE", Value::num(6)},
        {"STARTDATE + HIREDAYS", Value::date(QDate(2024, 3, 2))},
        {"EMPTYD + 5", Value::date(QDate())},
        {"Date() - 28", Value::date(QDate(2024, 2, 16))},
        {"TODAY()", Value::date(QDate(2024, 3, 15))},
        // comparisons and logic
        {"UNIT = 42", Value::logical(true)},
        {"UNIT == 42", Value::logical(true)},
        {"UNIT <> 42", Value::logical(false)},
        {"UNIT != 41", Value::logical(true)},
        {"UNIT # 41", Value::logical(true)},
        {"UNIT < 43 .AND. UNIT <= 42 .AND. UNIT > 41 .AND. UNIT >= 42", Value::logical(true)},
        {"0.1 + 0.2 = 0.3", Value::logical(true)},
        {"1.000000001 = 1", Value::logical(true)},
        {"1.00000001 = 1", Value::logical(false)},
        {"'MIT' $ NAME", Value::logical(true)},
        {"'mit' $ NAME", Value::logical(false)},
        {"'' $ NAME", Value::logical(false)},
        {"FLAG = .T.", Value::logical(true)},
        {"NOT FLAG", Value::logical(false)},
        {".NOT. FLAG", Value::logical(false)},
        {"!FLAG", Value::logical(false)},
        {"!FLAG OR UNIT = 42", Value::logical(true)},
        {"NOT UNIT = 41", Value::logical(true)},
        {"FLAG and UNIT = 1", Value::logical(false)},
        {"FLAG .And. UNIT = 42", Value::logical(true)},
        {".F. .or. .T. and .F.", Value::logical(false)},
        {"(.F. .or. .T.) and .T.", Value::logical(true)},
        {"FLAG = !FLAG", Value::logical(false)},
        {"STATUS = 2.AND.UNIT = 42", Value::logical(true)},
        {"INVDATE > STARTDATE", Value::logical(true)},
        {"EMPTYD < STARTDATE", Value::logical(true)},
        {"EMPTYD = CTOD('')", Value::logical(true)},
        // functions
        {"DTOS(INVDATE)", Value::str("20240305")},
        {"DTOS(EMPTYD)", Value::str("        ")},
        {"DTOC(INVDATE)", Value::str("05/03/2024")},
        {"DTOC(EMPTYD)", Value::str("  /  /    ")},
        {"CTOD('01/02/2024')", Value::date(QDate(2024, 2, 1))},
        {"CTOD('1/2/24')", Value::date(QDate(2024, 2, 1))},
        {"CTOD('31/02/2024')", Value::date(QDate())},
        {"CTOD('')", Value::date(QDate())},
        {"CTOD('  /  /    ')", Value::date(QDate())},
        {"STOD('20240305')", Value::date(d0305)},
        {"STOD('        ')", Value::date(QDate())},
        {"EMPTY(EMPTYD)", Value::logical(true)},
        {"EMPTY(INVDATE)", Value::logical(false)},
        {"EMPTY('   ')", Value::logical(true)},
        {"EMPTY(NAME)", Value::logical(false)},
        {"EMPTY(0)", Value::logical(true)},
        {"EMPTY(UNIT)", Value::logical(false)},
        {"EMPTY(0.000000001)", Value::logical(false)},
        {"EMPTY(.F.)", Value::logical(true)},
        {"UPPER(SURNAME)", Value::str("JONES               ")},
        {"LOWER(NAME)", Value::str("smith     ")},
        {"TRIM(NAME)", Value::str("SMITH")},
        {"RTRIM(NAME) + '!'", Value::str("SMITH!")},
        {"LTRIM('  x ')", Value::str("x ")},
        {"ALLTRIM('  x ')", Value::str("x")},
        {"LEFT(NAME, 3)", Value::str("SMI")},
        {"RIGHT(TRIM(NAME), 2)", Value::str("TH")},
        {"SUBSTR(NAME, 2, 3)", Value::str("MIT")},
        {"SUBSTR(NAME, 4)", Value::str("TH     ")},
        {"SUBSTRING('ABCDEF', -2)", Value::str("EF")},
        {"SUBSTR('ABC', 5, 2)", Value::str("")},
        {"LEN(NAME)", Value::num(10)},
        {"LEN(NOTES)", Value::num(6)},
        {"SPACE(3)", Value::str("   ")},
        {"REPLICATE('ab', 3)", Value::str("ababab")},
        {"AT('IT', NAME)", Value::num(3)},
        {"AT('X', NAME)", Value::num(0)},
        {"VAL('  12.50xyz')", Value::num(12.5)},
        {"VAL('-3')", Value::num(-3)},
        {"VAL('.5')", Value::num(0.5)},
        {"VAL('abc')", Value::num(0)},
        {"VAL('')", Value::num(0)},
        {"STR(UNIT)", Value::str("        42")},
        {"STR(UNIT, 6)", Value::str("    42")},
        {"STR(AMOUNT, 10, 2)", Value::str("   1234.50")},
        {"STRZERO(UNIT, 6)", Value::str("000042")},
        {"STRZERO(-5, 4)", Value::str("-005")},
        {"PADL('ab', 4)", Value::str("  ab")},
        {"PADR('ab', 4, '.')", Value::str("ab..")},
        {"TRANSFORM(NAME, '@!')", Value::str("SMITH     ")},
        {"TRANSFORM('abc', '@!')", Value::str("ABC")},
        {"TRANSFORM(AMOUNT, '999999.99')", Value::str("  1234.50")},
        {"IIF(FLAG, 'yes', 'no!')", Value::str("yes")},
        {"IIF(!FLAG, 1, 2)", Value::num(2)},
        {"IF(FLAG, INVDATE, EMPTYD)", Value::date(d0305)},
        {"YEAR(INVDATE)", Value::num(2024)},
        {"MONTH(INVDATE)", Value::num(3)},
        {"DAY(INVDATE)", Value::num(5)},
        {"YEAR(EMPTYD)", Value::num(0)},
        {"DOW(INVDATE)", Value::num(3)}, // a Tuesday; 1 = Sunday
        {"ABS(-3.5)", Value::num(3.5)},
        {"INT(-3.7)", Value::num(-3)},
        {"INT(3.7)", Value::num(3)},
        {"ROUND(2.675, 2)", Value::num(2.68)},
        {"ROUND(-2.5, 0)", Value::num(-3)},
        {"ROUND(1250, -2)", Value::num(1300)},
        {"MAX(UNIT, 50)", Value::num(50)},
        {"MIN(UNIT, 50)", Value::num(42)},
        {"MAX(INVDATE, STARTDATE)", Value::date(d0305)},
        {"MIN(EMPTYD, STARTDATE)", Value::date(QDate())},
        {"CHR(65) + 'B'", Value::str("AB")},
        {"ASC('A')", Value::num(65)},
        {"DELETED()", Value::logical(false)},
        {"upper(left(name, 2))", Value::str("SM")},
    };
    const Rec rec = sampleRecord();
    for (const EvalCase& c : cases) {
        // Adds the expression text to any failure reported in this pass, since the line number
        // alone would be the same for all rows.
        SCOPED_TRACE(c.text);
        Value got;
        // An error in one row is recorded and the loop moves on, so one broken function does not
        // hide the state of the rest. The continue also keeps the unset result from being compared
        // and reported a second time.
        try {
            got = eval(QString::fromUtf8(c.text), rec);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Result types are known from the text and the field list alone; no record exists in this test.
// The type depends on the operands and not just on the operator: a Date minus a Number is a Date,
// while a Date minus a Date is a Number of days.
TEST(Expression, StaticTypes)
{
    const auto fields = testFields();
    // The type is taken before the parsed expression, a temporary here, goes away at the end of
    // the statement.
    auto type = [&](const char* t) { return Expression::parse(QString::fromLatin1(t), fields)->resultType(); };
    EXPECT_EQ(type("NAME"), ValueType::String);
    EXPECT_EQ(type("NOTES + TIMEIN"), ValueType::String);
    EXPECT_EQ(type("UNIT + COUNT + PRICE"), ValueType::Number);
    EXPECT_EQ(type("INVDATE - 1"), ValueType::Date);
    EXPECT_EQ(type("INVDATE - STARTDATE"), ValueType::Number);
    EXPECT_EQ(type("FLAG"), ValueType::Logical);
    EXPECT_EQ(type("UNIT = 1"), ValueType::Logical);
    // The two results of IIF must share one type, or there would be no single answer to give
    // before evaluation. ParseErrors has the refused case with 'A' and 2.
    EXPECT_EQ(type("IIF(FLAG, INVDATE, DATE())"), ValueType::Date);
}

// --- string comparison rules (SET EXACT OFF) --------------------------------------------------

TEST(Expression, StringComparisonRules)
{
    // Equality and ordering follow different rules, so one cannot be worked out from the other. =
    // looks at as many characters as the right side has, which makes 'SMITH' equal to 'SMI'. <=
    // pads the shorter text with blanks and compares all of it, so 'SMITH' against 'SMI  ' is
    // decided at the fourth character, where T comes after a blank, and the answer is false. ==
    // takes both texts as they are, trailing blanks included.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"'SMITH  ' = 'SMI'", true},   // right shorter: compared over its length
        {"'SMITH' = ''", true},        // empty right: always true
        {"'' = 'SMITH'", false},
        {"'SMI' = 'SMITH'", false},    // right longer: the left is padded with blanks
        {"'SMI' = 'SMI  '", true},
        {"'SMITH' <> 'SMI'", false},
        {"'SMITH' != 'SMX'", true},
        {"'SMITH' # 'SMI'", false},
        {"'SMITH  ' == 'SMITH'", false}, // exact: no trimming
        {"'SMITH' == 'SMITH'", true},
        {"'SMI' == 'SMITH'", false},
        {"'AB' < 'AB '", false},       // padded with blanks: equal
        {"'AB' <= 'AB '", true},
        {"'AB' >= 'AB '", true},
        {"'AB' < 'ABC'", true},
        {"'ABC' > 'AB'", true},
        {"'SMITH' <= 'SMI'", false},   // ordering uses the full, padded texts
        {"'a' > 'B'", true},           // binary: lower case after upper case
        {"'B' > 'a'", false},
        {"NAME = 'SMITH'", true},      // NAME is "SMITH     " (C 10)
        {"NAME == 'SMITH'", false},
        {"NAME == 'SMITH     '", true},
        {"TRIM(NAME) == 'SMITH'", true},
        {"UPPER(SURNAME) = 'JON'", true},
        {"SURNAME = 'Jones'", true},
        {"'SMI' $ 'SMITH'", true},
    };
    // Needed for the rows that name NAME and SURNAME; the rows made of constants ignore it.
    const Rec rec = sampleRecord();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eval(QString::fromLatin1(c.text), rec), Value::logical(c.expected));
    }
}

// --- date arithmetic and comparisons ----------------------------------------------------------

TEST(Expression, DateArithmetic)
{
    // A list of its own, with names typed in capitals, while the texts below write StartDate and
    // InvDays: field names match in any case.
    const QList<FieldDef> fields = {F("STARTDATE", D), F("INVDAYS", N, 3), F("HIREDAYS", N, 3), F("D_TOFF", D)};
    Rec rec(fields);
    rec.set("STARTDATE", Value::date(QDate(2024, 2, 10)))
        .set("INVDAYS", Value::num(5))
        .set("HIREDAYS", Value::num(20))
        .set("D_TOFF", Value::date(QDate()));
    {
        // The braces end this clock's life before the next block sets another day, so the two
        // never overlap.
        const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0))); // Date() - 28 = 16/02/2024
        EXPECT_EQ(eval("Date() - 28", rec), Value::date(QDate(2024, 2, 16)));
        EXPECT_EQ(eval("Date() - 28 > StartDate + InvDays", rec), Value::logical(true)); // 16/02 > 15/02
        // Moves the right side to 10/02 plus 6 days, which is the same day as the left side. The
        // comparison is strict, so the answer turns to false.
        rec.set("INVDAYS", Value::num(6));
        EXPECT_EQ(eval("Date() - 28 > StartDate + InvDays", rec), Value::logical(false)); // 16/02 = 16/02
        // From 10/02 to 10/03 is 29 days in a leap year, and 5 more reach 15/03.
        EXPECT_EQ(eval("Date() - STARTDATE", rec), Value::num(34));
    }
    {
        const FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(10, 0))); // leap year: 29/02 exists
        EXPECT_EQ(eval("DATE() - 1", rec), Value::date(QDate(2024, 2, 29)));
        // The leap day of 2024 is already behind 1 March, so 365 days lead to the same day of the
        // next year.
        EXPECT_EQ(eval("DTOS(DATE() + 365)", rec), Value::str("20250301"));
    }
    // The empty date: equal to itself, less than any date; stays empty under +/- days.
    EXPECT_EQ(eval("D_TOFF < STARTDATE", rec), Value::logical(true));
    // The empty date takes part in ordering instead of giving an error, so a filter that compares
    // a date nobody filled in still has a definite answer.
    EXPECT_EQ(eval("D_TOFF >= STARTDATE", rec), Value::logical(false));
    EXPECT_EQ(eval("D_TOFF = CTOD('')", rec), Value::logical(true));
    EXPECT_EQ(eval("D_TOFF <= CTOD('')", rec), Value::logical(true));
    EXPECT_EQ(eval("EMPTY(D_TOFF + 3)", rec), Value::logical(true));
    EXPECT_EQ(eval("STARTDATE - CTOD('01/02/2024')", rec), Value::num(9));
    // 29/02/2024 lies between the two, hence 2 and not 1.
    EXPECT_EQ(eval("CTOD('01/03/2024') - CTOD('28/02/2024')", rec), Value::num(2));
    EXPECT_EQ(eval("CTOD('01/01/2025') - 1", rec), Value::date(QDate(2024, 12, 31)));
    // The fraction of a day is dropped, not rounded: 1.9 counts as 1, giving 11/02. Rounding would
    // give 12/02.
    EXPECT_EQ(eval("STARTDATE + 1.9", rec), Value::date(QDate(2024, 2, 11)));
    // As the empty date is the least of all, MAX picks the real date and MIN the empty one, as the
    // row MIN(EMPTYD, STARTDATE) in FormsTable shows.
    EXPECT_EQ(eval("MAX(D_TOFF, STARTDATE) = STARTDATE", rec), Value::logical(true));
}

// --- STR, DTOS, TRANSFORM formats -------------------------------------------------------------

TEST(Expression, StrFormat)
{
    // The width is the full length of the result, with the number set to the right and blanks
    // before it.
    EXPECT_EQ(xbase::str(42, 6), "    42");
    // Without a width the result is 10 characters long; without decimals it is rounded to a whole
    // number.
    EXPECT_EQ(xbase::str(42), "        42");
    EXPECT_EQ(xbase::str(-42, 6), "   -42");
    EXPECT_EQ(xbase::str(2.5, 3), "  3");   // half away from zero
    EXPECT_EQ(xbase::str(-2.5, 3), " -3");
    EXPECT_EQ(xbase::str(0.4, 3), "  0");
    EXPECT_EQ(xbase::str(-0.4, 3), "  0");  // no "-0"
    // The double nearest to 2.675 lies slightly below it, so rounding the stored value plainly
    // would give 2.67. The expected 2.68 follows the number as written. The next line does the
    // same for 1.005.
    EXPECT_EQ(xbase::str(2.675, 6, 2), "  2.68");
    EXPECT_EQ(xbase::str(1.005, 6, 2), "  1.01");
    EXPECT_EQ(xbase::str(0.125, 5, 2), " 0.13");
    // Fits exactly: the leading zero, the point and two decimals fill all four places.
    EXPECT_EQ(xbase::str(0.05, 4, 2), "0.05");
    // A number that does not fit is replaced by as many asterisks as the width, so the length
    // stays right and no digits are lost unseen. Keys made by joining STR results rely on that
    // fixed length.
    EXPECT_EQ(xbase::str(1234567, 6), "******"); // overflow
    // The sign takes a place too: five digits and a minus need six characters.
    EXPECT_EQ(xbase::str(-99999, 5), "*****");
    EXPECT_EQ(xbase::str(12.5, 6, 1), "  12.5");
    EXPECT_EQ(xbase::str(3.7, 6), "     4");
    // Twelve digits are more than a 32-bit integer can hold, so a conversion through int on the
    // way would break this line.
    EXPECT_EQ(xbase::str(123456789012.0, 12), "123456789012");

    // Two joined numbers, "    42" and "2", form one text of 7 characters. This is how the index
    // keys further down are made.
    EXPECT_EQ(eval("STR(UNIT, 6) + STR(STATUS, 1)"), Value::str("    422"));
    EXPECT_EQ(eval("STR(AMOUNT, 8, 1)"), Value::str("  1234.5"));
    // 1234.5 needs four digits without decimals and the width allows three, so the overflow rule
    // also holds when STR is called from an expression.
    EXPECT_EQ(eval("STR(AMOUNT, 3)"), Value::str("***"));
}

TEST(Expression, DtosDtocCtodFormats)
{
    EXPECT_EQ(xbase::dtos(QDate(2024, 1, 9)), "20240109");
    // Eight blanks keep the length of a real date. A blank sorts before any digit, so empty dates
    // come first in a key, in line with the empty date being less than any other.
    EXPECT_EQ(xbase::dtos(QDate()), "        ");
    EXPECT_EQ(xbase::dtoc(QDate(2024, 1, 9)), "09/01/2024");
    EXPECT_EQ(xbase::dtoc(QDate()), "  /  /    ");
    EXPECT_EQ(xbase::ctod("09/01/2024"), QDate(2024, 1, 9));
    // Blanks around the text are ignored, and day and month may have one digit.
    EXPECT_EQ(xbase::ctod(" 9/1/2024 "), QDate(2024, 1, 9));
    EXPECT_EQ(xbase::ctod("09.01.2024"), QDate(2024, 1, 9));
    // Two-digit years fall in different centuries: 99 becomes 1999 here, while '1/2/24' in
    // FormsTable becomes 2024. The year at which this changes is not fixed by these tests.
    EXPECT_EQ(xbase::ctod("09/01/99"), QDate(1999, 1, 9));
    // Text that cannot be read as a date gives an invalid QDate instead of an error, so a bad
    // entry acts like an empty date. The lines below add a day out of range, a missing year and
    // plain letters.
    EXPECT_FALSE(xbase::ctod("2024-01-09x").isValid());
    EXPECT_FALSE(xbase::ctod("32/01/2024").isValid());
    EXPECT_FALSE(xbase::ctod("09/01").isValid());
    EXPECT_FALSE(xbase::ctod("abc").isValid());
    EXPECT_EQ(xbase::stod("20240109"), QDate(2024, 1, 9));
    // Eight digits are not enough by themselves: month 13 is refused.
    EXPECT_FALSE(xbase::stod("20241309").isValid());
    EXPECT_FALSE(xbase::stod("").isValid());
}

TEST(Expression, TransformPictures)
{
    // The picture gives the length of the result: nine places for "999999.99", of which one is the
    // point.
    EXPECT_EQ(xbase::transform(Value::num(1234.5), "999999.99"), "  1234.50");
    EXPECT_EQ(xbase::transform(Value::num(0.004), "999999.99"), "     0.00");
    // A negative amount that rounds to zero loses its sign, as it does in STR.
    EXPECT_EQ(xbase::transform(Value::num(-0.004), "999999.99"), "     0.00");
    EXPECT_EQ(xbase::transform(Value::num(0.005), "999999.99"), "     0.01");
    EXPECT_EQ(xbase::transform(Value::num(-12.345), "999999.99"), "   -12.35");
    EXPECT_EQ(xbase::transform(Value::num(0.5), "999.99"), "  0.50");
    // Seven digits do not fit in six digit places, so the whole picture, comma included, is filled
    // with asterisks. With "999.99" below, the point stays in place between them.
    EXPECT_EQ(xbase::transform(Value::num(1234567), "999,999"), "*******");
    EXPECT_EQ(xbase::transform(Value::num(1234), "999,999"), "  1,234");
    // The comma turns into a blank when no digit stands before it, so short numbers still line up
    // on the right.
    EXPECT_EQ(xbase::transform(Value::num(12), "999,999"), "     12");
    EXPECT_EQ(xbase::transform(Value::num(12345), "999.99"), "***.**");
    EXPECT_EQ(xbase::transform(Value::num(42), "@Z 999"), " 42");
    // @Z shows zero as blanks, while 42 on the line above is printed as usual.
    EXPECT_EQ(xbase::transform(Value::num(0), "@Z 999"), "   ");
    EXPECT_EQ(xbase::transform(Value::num(12.5), ""), "12.5");
    // @B sets the number to the left and puts the blanks after it.
    EXPECT_EQ(xbase::transform(Value::num(42), "@B 9999"), "42  ");
    EXPECT_EQ(xbase::transform(Value::str("abc def"), "@!"), "ABC DEF");
    // @! turns the text into capitals, and the five X places set the length, so "abc" gains two
    // blanks.
    EXPECT_EQ(xbase::transform(Value::str("abc"), "@! XXXXX"), "ABC  ");
    // Each character of the picture acts on its own place: ! makes the "a" a capital, X leaves the
    // "b" alone, and the hyphen is inserted without using up a character of the value.
    EXPECT_EQ(xbase::transform(Value::str("ab12"), "!X-99"), "Ab-12");
    EXPECT_EQ(xbase::transform(Value::str("abc"), ""), "abc");
    EXPECT_EQ(xbase::transform(Value::date(QDate(2024, 3, 5)), ""), "05/03/2024");
    EXPECT_EQ(xbase::transform(Value::logical(true), ""), "T");
    EXPECT_EQ(xbase::transform(Value::logical(false), "Y"), "N");

    // @! has nothing to change in a number and is accepted without effect; the rest of the picture
    // formats 1234.5 in nine places.
    EXPECT_EQ(eval("TRANSFORM(AMOUNT, '@! 99,999.99')"), Value::str(" 1,234.50"));
    // The difference is 0.004, which the picture turns into 0.00 and VAL reads back as 0. The
    // debtors filter further down uses this pair of calls to ignore fractions of a penny.
    EXPECT_EQ(eval("VAL(TRANSFORM(AMOUNT - 1234.496, '999999.99'))"), Value::num(0));
    EXPECT_EQ(eval("TRANSFORM(INVDATE, '@D')"), Value::str("05/03/2024"));
}

TEST(Expression, ValAndRound)
{
    // Reading stops at the first character that cannot belong to the number. A comma is not a
    // decimal point here, so the 5 is lost.
    EXPECT_EQ(xbase::val(" 1,5"), 1);
    EXPECT_EQ(xbase::val("+7"), 7);
    EXPECT_EQ(xbase::val("   -0.25 "), -0.25);
    // Exponents are not understood: reading stops at the e, which leaves 1 and not 1000.
    EXPECT_EQ(xbase::val("1e3"), 1);
    EXPECT_EQ(xbase::roundHalfAway(2.675, 2), 2.68);
    EXPECT_EQ(xbase::roundHalfAway(-2.675, 2), -2.68);
    EXPECT_EQ(xbase::roundHalfAway(1.2345, 3), 1.235);
    // 0.1 + 0.2 is slightly more than 0.3 as a double. The comparison is exact, so rounding has to
    // give the very double that the literal 0.3 stands for.
    EXPECT_EQ(xbase::roundHalfAway(0.1 + 0.2, 1), 0.3);
}

// --- key widths -------------------------------------------------------------------------------

TEST(Expression, ResultWidth)
{
    // The width is worked out from the field list without any record. 0 means that there is no
    // fixed width, either because the text varies in length or because the result is not a String.
    const QList<FieldDef> fields = {F("UNIT", N, 6), F("INVDATE", D), F("SURNAME", C, 20), F("FORENAME", C, 15),
                                    F("NOTES", M), F("RESNO", N, 6), F("AMOUNT", N, 10, 2), F("TIMEIN", T, 5),
                                    F("NAME", C, 30), F("FLAG", L)};
    // Widths follow the functions: STR 6 and DTOS 8 make 14, LEFT cannot make a field of 20
    // longer, and SUBSTR from the third character leaves 18. SURNAME - FORENAME keeps 35, as its
    // blanks are moved and not removed. An IIF has a width when both results agree, so 20 against
    // 15 gives 0. One part without a fixed width, such as NOTES, makes the whole sum 0.
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"STR(UNIT,6)+DTOS(INVDATE)", 14},
        {"UPPER(SURNAME)", 20},
        {"NAME", 30},
        {"SURNAME + FORENAME", 35},
        {"UPPER(SURNAME + FORENAME)", 35},
        {"SURNAME - FORENAME", 35},
        {"STR(RESNO,6)", 6},
        {"STR(UNIT)", 10},
        {"STR(AMOUNT, 10, 2)", 10},
        {"STRZERO(UNIT, 8)", 8},
        {"DTOS(INVDATE)", 8},
        {"DTOC(INVDATE)", 10},
        {"LEFT(SURNAME, 5)", 5},
        {"LEFT(SURNAME, 50)", 20},
        {"RIGHT(SURNAME, 3)", 3},
        {"SUBSTR(SURNAME, 3, 4)", 4},
        {"SUBSTR(SURNAME, 3)", 18},
        {"SPACE(4) + 'AB'", 6},
        {"REPLICATE('ab', 3)", 6},
        {"PADL(TRIM(SURNAME), 12)", 12},
        {"TRANSFORM(AMOUNT, '999999.99')", 9},
        {"TRANSFORM(SURNAME, '@!')", 20},
        {"IIF(FLAG, SURNAME, SPACE(20))", 20},
        {"'1' + STR(RESNO,6)", 7},
        {"TRIM(SURNAME)", 0},      // variable
        {"NOTES", 0},              // memo
        {"TIMEIN", 0},             // time: unpadded text
        {"SURNAME + NOTES", 0},
        {"LEFT(NOTES, 5)", 0},
        {"IIF(FLAG, SURNAME, FORENAME)", 0},
        {"UNIT", 0},               // not a String
        {"INVDATE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Expression::parse(QString::fromLatin1(c.text), fields)->resultWidth(), c.width);
    }
}

TEST(Expression, CharFieldsArePaddedToTheirWidth)
{
    const QList<FieldDef> fields = {F("CODE", C, 6), F("MEMO", M), F("T", T, 5)};
    Rec rec(fields);
    // All three values are shorter than they could be, but CODE alone is filled up with blanks.
    // The '|' added below makes the end of each text visible.
    rec.set("CODE", Value::str("AB")).set("MEMO", Value::str("xy")).set("T", Value::str("9.30"));
    EXPECT_EQ(eval("CODE", rec), Value::str("AB    "));
    EXPECT_EQ(eval("CODE + '|'", rec), Value::str("AB    |"));
    EXPECT_EQ(eval("MEMO + '|'", rec), Value::str("xy|"));
    EXPECT_EQ(eval("T + '|'", rec), Value::str("9.30|"));
    rec.set("CODE", Value()); // a null value is the empty value of the field's type
    // A Null has no text to pad, yet the result is still six blanks, so a key built on this field
    // keeps its length.
    EXPECT_EQ(eval("CODE", rec), Value::str("      "));
    EXPECT_EQ(eval("EMPTY(CODE)", rec), Value::logical(true));
}

TEST(Expression, NullFieldValuesAreEmptyValues)
{
    const QList<FieldDef> fields = {F("N1", N, 5), F("D1", D), F("L1", L), F("I1", I, 4)};
    const Rec rec(fields); // every value Null
    // Each type has its own empty value: 0 for numbers, false for Logical, the empty date for
    // dates. Arithmetic on fields that were not set therefore works without a check for Null.
    EXPECT_EQ(eval("N1 + I1", rec), Value::num(0));
    EXPECT_EQ(eval("EMPTY(D1)", rec), Value::logical(true));
    EXPECT_EQ(eval("L1", rec), Value::logical(false));
    // Eight blanks from the date and "    0" from the number join to 13 characters, the same
    // length as for a filled record.
    EXPECT_EQ(eval("DTOS(D1) + STR(N1, 5)", rec), Value::str("            0"));
}

// --- fields used, constants, short-circuits ---------------------------------------------------

TEST(Expression, FieldsUsedAndText)
{
    const auto fields = testFields();
    const auto e = Expression::parse("STR(UNIT,6) + DTOS(INVDATE) + STR(unit, 2)", fields);
    // UNIT occurs twice, in different case, and is listed once. The numbers are positions in
    // testFields().
    EXPECT_EQ(e->fieldsUsed(), (QList<int>{2, 5}));
    // The text comes back as it was written, with its blanks and lower case letters.
    EXPECT_EQ(e->text(), "STR(UNIT,6) + DTOS(INVDATE) + STR(unit, 2)");
    EXPECT_FALSE(e->isConstant());
    EXPECT_TRUE(Expression::parse("CTOD('01/02/2024') + 3", fields)->fieldsUsed().isEmpty());
    EXPECT_TRUE(Expression::parse("CTOD('01/02/2024') + 3", fields)->isConstant());
    // Uses no field, yet is not constant, because its value changes with the clock. Treating it as
    // constant would freeze the date at the moment of parsing.
    EXPECT_FALSE(Expression::parse("DATE()", fields)->isConstant());
    // FLAG stands first in the text but last in the result: positions are given in rising order,
    // and both branches count even though one of them is evaluated.
    EXPECT_EQ(Expression::parse("IIF(FLAG, NAME, SURNAME)", fields)->fieldsUsed(), (QList<int>{0, 1, 7}));
}

TEST(Expression, IifEvaluatesOnlyTheChosenBranch)
{
    const auto fields = testFields();
    Rec rec = sampleRecord();
    const auto e = Expression::parse("IIF(FLAG, UNIT, COUNT)", fields);
    // Starts the count right before the evaluation, so the expected number belongs to this
    // expression alone. The same is done again for the second one.
    rec.reads = 0;
    EXPECT_EQ(e->evaluate(rec), Value::num(42));
    EXPECT_EQ(rec.reads, 2); // FLAG and UNIT
    const auto andExpr = Expression::parse("!FLAG .AND. UNIT = 1", fields);
    rec.reads = 0;
    EXPECT_FALSE(andExpr->evaluateLogical(rec));
    // !FLAG is already false, which settles the AND, so UNIT is not read.
    EXPECT_EQ(rec.reads, 1);
}

TEST(Expression, EvaluateLogical)
{
    const auto fields = testFields();
    const Rec rec = sampleRecord();
    EXPECT_TRUE(Expression::parse("UNIT = 42", fields)->evaluateLogical(rec));
    EXPECT_FALSE(Expression::parse("UNIT = 41", fields)->evaluateLogical(rec));
    // UNIT is 42, but a number other than zero does not count as true. A result that is not
    // Logical gives false without an error, so a filter of the wrong type selects nothing.
    EXPECT_FALSE(Expression::parse("UNIT", fields)->evaluateLogical(rec)); // not a Logical
    EXPECT_FALSE(Expression::parse("'T'", fields)->evaluateLogical(rec));
}

TEST(Expression, ConvertsFieldValuesOfAnotherType)
{
    // The engine should give each field its own type; a stray other type is converted, not a crash.
    const QList<FieldDef> fields = {F("N1", N, 5), F("C1", C, 4), F("D1", D), F("L1", L)};
    Rec rec(fields);
    // Each value has a type other than its field's. The text " 12" is read as a number, 7 becomes
    // text and is padded to four places, the date text is in the order year, month, day, and the
    // number 1 becomes true.
    rec.set("N1", Value::str(" 12")).set("C1", Value::num(7)).set("D1", Value::str("20240102")).set("L1", Value::num(1));
    EXPECT_EQ(eval("N1 + 1", rec), Value::num(13));
    EXPECT_EQ(eval("C1", rec), Value::str("7   "));
    EXPECT_EQ(eval("D1", rec), Value::date(QDate(2024, 1, 2)));
    EXPECT_EQ(eval("L1", rec), Value::logical(true));
}

// --- parse errors -----------------------------------------------------------------------------

TEST(Expression, ParseErrors)
{
    // Positions count from 0: in "STATUS <> " the end of the text is position 10. For operators
    // the position is that of the operator, as in "NAME * 2" with 5. The last row contains %2,
    // which QString::arg would take for a place marker, so it also checks that the text of the
    // expression reaches the message unchanged.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"STATUS <> ", "Expression \"STATUS <> \" : syntax error at position 10: a value is missing at the end"},
        {"XYZ = 1", "Unknown field \"XYZ\" in expression \"XYZ = 1\""},
        {"B->XYZ = 1", "Unknown field \"XYZ\" in expression \"B->XYZ = 1\""},
        {"FOO(1)", "Unknown function \"FOO\" in expression \"FOO(1)\""},
        {"\"A\" + 1",
         "Type mismatch in expression \"\"A\" + 1\" at position 4: operator \"+\" cannot combine String and Number"},
        {"INVDATE + INVDATE",
         "Type mismatch in expression \"INVDATE + INVDATE\" at position 8: operator \"+\" cannot combine Date and Date"},
        {"NAME * 2",
         "Type mismatch in expression \"NAME * 2\" at position 5: operator \"*\" needs two Number operands, found String "
         "and Number"},
        {"STATUS = '2'",
         "Type mismatch in expression \"STATUS = '2'\" at position 7: cannot compare Number with String (operator \"=\")"},
        {"STATUS and FLAG",
         "Type mismatch in expression \"STATUS and FLAG\" at position 7: operator \"AND\" needs two Logical operands, "
         "found Number and Logical"},
        {"!NAME", "Type mismatch in expression \"!NAME\" at position 0: operator \"!\" needs a Logical operand, found String"},
        {"-NAME", "Type mismatch in expression \"-NAME\" at position 0: operator \"-\" needs a Number operand, found String"},
        {"UNIT $ NAME",
         "Type mismatch in expression \"UNIT $ NAME\" at position 5: operator \"$\" needs two String operands, found "
         "Number and String"},
        {"(STATUS = 1", "Expression \"(STATUS = 1\" : syntax error at position 11: \")\" expected, found end of the expression"},
        {"STATUS = 1)", "Expression \"STATUS = 1)\" : syntax error at position 10: unexpected \")\""},
        {"STATUS = 1 2", "Expression \"STATUS = 1 2\" : syntax error at position 11: unexpected \"2\""},
        {"NAME = \"abc", "Expression \"NAME = \"abc\" : syntax error at position 7: the text beginning here has no closing quote"},
        {"STATUS @ 1", "Expression \"STATUS @ 1\" : syntax error at position 7: unexpected character \"@\""},
        {"FLAG .XOR. FLAG", "Expression \"FLAG .XOR. FLAG\" : syntax error at position 5: unknown operator \".XOR.\""},
        {"", "Expression \"\" : syntax error at position 0: a value is missing at the end"},
        {"STATUS = = 1", "Expression \"STATUS = = 1\" : syntax error at position 9: a value is expected, found \"=\""},
        {"LEFT(NAME, 2", "Expression \"LEFT(NAME, 2\" : syntax error at position 12: \",\" or \")\" expected in the "
                         "arguments of LEFT, found end of the expression"},
        {"LEFT(NAME)", "Function \"LEFT\" in expression \"LEFT(NAME)\" takes 2 arguments, 1 given"},
        {"UPPER()", "Function \"UPPER\" in expression \"UPPER()\" takes 1 argument, 0 given"},
        {"STR(1,2,3,4)", "Function \"STR\" in expression \"STR(1,2,3,4)\" takes 1 to 3 arguments, 4 given"},
        {"UPPER(STATUS)", "Type mismatch in expression \"UPPER(STATUS)\": argument 1 of UPPER must be String, found Number"},
        {"DTOS('20240101')",
         "Type mismatch in expression \"DTOS('20240101')\": argument 1 of DTOS must be Date, found String"},
        {"IIF(FLAG, 'A', 2)",
         "Type mismatch in expression \"IIF(FLAG, 'A', 2)\": the two results of IIF must have the same type, found String "
         "and Number"},
        {"IIF(UNIT, 1, 2)", "Type mismatch in expression \"IIF(UNIT, 1, 2)\": argument 1 of IIF must be Logical, found Number"},
        {"MAX(UNIT, NAME)",
         "Type mismatch in expression \"MAX(UNIT, NAME)\": MAX needs two Numbers, two Dates or two Strings, found Number and "
         "String"},
        {"X%2 = 1", "Unknown field \"X\" in expression \"X%2 = 1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole message is compared, so any change of wording has to be made in this table as
        // well. Both sides are std::string, which prints as plain text when they differ.
        EXPECT_EQ(parseError(QString::fromLatin1(c.text)).toStdString(), std::string(c.message));
    }
}

TEST(Expression, PathologicalTextsGiveErrorsNotCrashes)
{
    // 3000 brackets would mean 3000 nested calls in a parser that calls itself for each one,
    // enough to threaten the stack. The error comes at position 200, long before the end, and the
    // message shows the first 300 characters followed by three dots.
    const QString deep = QString(3000, u'(') + "1" + QString(3000, u')');
    // Long texts are shown cut in messages.
    EXPECT_EQ(parseError(deep).toStdString(),
              ("Expression \"" + QString(300, u'(') + "...\" : syntax error at position 200: the expression is nested "
                                                       "too deeply").toStdString());
    // A row of ! or - nests just like brackets do, so the limit has to hold for these signs too.
    // Only the end of the message is compared here.
    EXPECT_TRUE(parseError(QString(5000, u'!') + "FLAG").endsWith("the expression is nested too deeply"));
    EXPECT_TRUE(parseError(QString(5000, u'-') + "1").endsWith("the expression is nested too deeply"));
    QString longSum = "UNIT";
    // Makes a sum of 6001 terms. No brackets are nested, so it is refused under a separate limit,
    // on length.
    for (int i = 0; i < 6000; ++i)
        longSum += " + UNIT";
    EXPECT_TRUE(parseError(longSum).endsWith("the expression is too long"));
    // Long but allowed: 2000 terms evaluate without trouble.
    QString sum = "UNIT";
    // 1999 additions to the first term make 2000, and 42 * 2000 is 84000.
    for (int i = 0; i < 1999; ++i)
        sum += "+UNIT";
    EXPECT_EQ(eval(sum), Value::num(42 * 2000));
    // 150 pairs of brackets stay below the depth limit and evaluate as usual.
    EXPECT_EQ(eval(QString(150, u'(') + "1" + QString(150, u')')), Value::num(1));
}

// Inputs that once converted out of range, overflowed or asked for gigabytes.
TEST(Expression, HugeNumbersStayWithinLimits)
{
    // Like parseError, but it evaluates as well, since a limit on the length of a text may show up
    // in either step. The return type is spelled out because the branches return a QString and a
    // string literal type.
    auto evalError = [](const QString& text) -> QString {
        try {
            eval(text);
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrExpression) << text.toStdString();
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    // A date moved out of the calendar is the empty date.
    for (const char* text : {"INVDATE + 10^300", "INVDATE - 10^300", "INVDATE + 10^18", "INVDATE + 10^308 * 10",
                             "INVDATE - 9300000000000000000", "INVDATE + 10000000"}) {
        SCOPED_TRACE(text);
        // The amounts cover several kinds of excess: too large for any integer, too large even for
        // a double, and 10000000 days, which fits in an int but is about 27,000 years. All end as
        // the empty date, with no error.
        EXPECT_EQ(eval(text), Value::date(QDate()));
    }
    // An ordinary shift still works: ten years hold 3652 days here, with the leap days of 2028 and
    // 2032, so 3650 days stop two days short of 5 March.
    EXPECT_EQ(eval("INVDATE + 3650"), Value::date(QDate(2034, 3, 3)));

    // Texts up to the longest one are made; past it there is an error, not gigabytes.
    EXPECT_EQ(eval("LEN(SPACE(1048576))"), Value::num(1048576));
    // 2 characters times 524288 is 1048576, exactly the longest text allowed. One more repetition
    // makes 1048578 and is refused in the table below.
    EXPECT_EQ(eval("LEN(REPLICATE('ab', 524288))"), Value::num(1048576));
    EXPECT_EQ(eval("LEN(PADL('x', 1048576))"), Value::num(1048576));
    EXPECT_EQ(eval("LEN(STR(1, 1048576))"), Value::num(1048576));
    // The width bounds the result, so a huge number of decimals builds no long text; it simply
    // does not fit in five places and gives asterisks. Three decimals just fit: "1.000".
    EXPECT_EQ(eval("STR(1, 5, 1000000000)"), Value::str("*****"));
    EXPECT_EQ(eval("STR(1, 5, 3)"), Value::str("1.000"));
    // The sizes in the messages show that very large arguments are first brought down to
    // 1000000000. REPLICATE with 2147483647 copies of three characters therefore reports
    // 3000000000, and STR with a width of 10^12 reports 1000000000.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"SPACE(1048577)", "Expression evaluation: SPACE would make a text of 1048577 characters; the most is 1048576"},
        {"REPLICATE('ab', 524289)",
         "Expression evaluation: REPLICATE would make a text of 1048578 characters; the most is 1048576"},
        {"REPLICATE('abc', 2147483647)",
         "Expression evaluation: REPLICATE would make a text of 3000000000 characters; the most is 1048576"},
        {"PADL('x', 1000000000)",
         "Expression evaluation: PADL would make a text of 1000000000 characters; the most is 1048576"},
        {"PADR(NAME, 10^9, '*')",
         "Expression evaluation: PADR would make a text of 1000000000 characters; the most is 1048576"},
        {"STR(1, 10^12)", "Expression evaluation: STR would make a text of 1000000000 characters; the most is 1048576"},
        {"STRZERO(1, 999999999, 2)",
         "Expression evaluation: STRZERO would make a text of 999999999 characters; the most is 1048576"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evalError(c.text), c.message) << c.text;

    // Widths worked out at parse time do not overflow.
    const QList<FieldDef> fields = {F("SURNAME", C, 20)};
    // 20 * 999999999 is almost 20 thousand million, more than a 32-bit integer holds. The width
    // stops at the longest text allowed, and the sum of two such widths below stops there as well.
    EXPECT_EQ(Expression::parse("REPLICATE(SURNAME, 999999999)", fields)->resultWidth(), 1048576);
    EXPECT_EQ(Expression::parse("REPLICATE(SURNAME, 999999999) + REPLICATE(SURNAME, 999999999)", fields)->resultWidth(),
              1048576);
    // A constant past the limit is refused when the expression is read.
    try {
        // The argument is a constant, so the text would be made while parsing, and the error comes
        // without any record.
        Expression::parse("SPACE(999999999)", fields);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Expression evaluation: SPACE would make a text of 999999999 characters; the most is 1048576");
    }
    // This one depends on a field, so it parses and has a capped width. The length of the text
    // itself is a matter for evaluation.
    EXPECT_EQ(Expression::parse("PADL(SURNAME, 999999999)", fields)->resultWidth(), 1048576);
}

TEST(Expression, ErrorsAreDbErrorsWithTheExpressionCode)
{
    try {
        Expression::parse("NOSUCHFIELD", testFields());
        // Leaves the test when parsing succeeds; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrExpression);
        // what() must hold the same sentence as message(), for callers that catch the error as a
        // standard exception.
        EXPECT_STREQ(e.what(), "Unknown field \"NOSUCHFIELD\" in expression \"NOSUCHFIELD\"");
    }
}

// --- every filter and index expression the system uses ----------------------------------

namespace {

// A text in expressionCases that names a field missing from this list fails with an unknown field,
// so a new BOOKING filter may need a field added here. The widths of the Char fields enter the key
// widths: SOURCE with 3 and STR(RESNO,6) make 9.
QList<FieldDef> bookingFields()
{
    return {F("RESNO", N, 6),     F("RA_NO", N, 6),      F("UNIT", N, 6),       F("STATUS", N, 1),
            F("STARTDATE", D, 8), F("HIREDAYS", N, 3),   F("INVDAYS", N, 3),    F("PAYDAYS", N, 3),
            F("INTERIM", N, 2),   F("CASHOUT", N, 6),    F("INVDATE", D, 8),    F("RESTYPE", N, 1),
            F("CREDNOTE", L, 1),  F("LINVOICED", L, 1),  F("CDWPERDAY", N, 9, 2), F("GRANDTOTAL", N, 10, 2),
            F("IPTCHARGED", N, 9, 2), F("VAT", N, 9, 2), F("TOTALPAID", N, 10, 2), F("INVOICETD", N, 10, 2),
            F("VATTD", N, 9, 2),  F("IPTTD", N, 9, 2),   F("SOURCE", C, 3),     F("GROUP", C, 2),
            F("GROUPCHRG", C, 2), F("RENTER", N, 6),     F("BOOKDATE", D, 8),   F("TIMEIN", T, 5),
            F("TIMEOUT", T, 5),   F("CREDITRA", N, 6)};
}

// Char widths count towards the expected keys: GROUP 2 and REG_NO 8 make 10, and MAKE 15 with
// REG_NO makes 23. Changing one means changing those rows.
QList<FieldDef> vehicleFields()
{
    return {F("UNIT", N, 6),     F("REG_NO", C, 8),    F("STATUS", N, 1),    F("TEMPORARY", L, 1),
            F("LEASE", L, 1),    F("D_TOFF", D, 8),    F("D_TON", D, 8),     F("D_DISPOSE", D, 8),
            F("MTHOFF", N, 6),   F("DONMID", D, 8),    F("DOFFMID", D, 8),   F("LASTRENT", D, 8),
            F("GROUP", C, 2),    F("VTYPE", N, 6),     F("MAKE", C, 15),     F("RA_NO", N, 6)};
}

// The keys must match the table column of expressionCases letter for letter, as QHash compares
// text exactly. Several names, such as CASHOUT, INTERIM and VAT, are both a table and a field, so
// the name alone does not say which is meant. The whole set is built again at each call, so a test
// that loops keeps its own copy.
QHash<QString, QList<FieldDef>> tableLayouts()
{
    QHash<QString, QList<FieldDef>> t;
    t["BOOKING"] = bookingFields();
    t["VEHICLE"] = vehicleFields();
    t["EXTRA"] = {F("RESERVE", N, 6), F("ITEM", C, 3), F("INTERIM", N, 2), F("TOTALCOST", N, 9, 2), F("VAT", N, 9, 2),
                  F("IPT", N, 9, 2), F("INVDATE", D, 8)};
    t["TEMPEXTRA"] = {F("ITEM", C, 3), F("COST", N, 9, 2), F("VAT", N, 9, 2), F("TOTALCOST", N, 9, 2),
                      F("RENTDAYS", N, 3), F("INTERIM", N, 2), F("INVDATE", D, 8), F("DESCR", C, 15)};
    t["EXTDEF"] = {F("ITEM", C, 3), F("DESC", C, 30), F("RENTREV", L, 1), F("INSURE", L, 1), F("NOMINAL", C, 8),
                   F("VAT", N, 1), F("IPTRATE", N, 5, 2)};
    t["R10"] = {F("TYPE", C, 3), F("DESCR", C, 30), F("SHORTNAME", C, 10)};
    t["R12"] = {F("TYPE", C, 3), F("DESCR", C, 30), F("THRESHRATE", N, 3), F("LOWRATE", N, 9, 2),
                F("HIGHRATE", N, 9, 2), F("APPLYMIN", L, 1)};
    t["PAYTYPE"] = {F("METHOD", C, 4), F("PAYTYPE", C, 3), F("DESCR", C, 20), F("SHOWCCARD", L, 1)};
    t["SERVICE"] = {F("UNIT", N, 6), F("TRANDATE", D, 8), F("TRANTYPE", N, 2), F("CREDIT", L, 1)};
    t["QUOTELOG"] = {F("LOGTYPE", N, 2), F("LOGDATE", D, 8), F("RESNO", N, 6)};
    t["BACKUP"] = {F("BUTYPE", L, 1), F("BUDATE", D, 8)};
    t["AUDIT"] = {F("ODAYS", N, 3), F("OINV", N, 10, 2), F("ORINV", N, 10, 2), F("BDAT", D, 8)};
    t["VEMKOERR"] = {F("ERRDATE", D, 8), F("RESNO", N, 6)};
    // INTERIM is three digits wide here but two in BOOKING and EXTRA. The key of this table writes
    // it with STR(INTERIM,3), giving 6 + 3 = 9.
    t["INTERIM"] = {F("RESNO", N, 6), F("INTERIM", N, 3), F("CASHOUT", N, 6), F("INVDATE", D, 8)};
    t["RENTER"] = {F("RENTER", N, 6),   F("SURNAME", C, 20), F("FORENAME", C, 20), F("NOMAIL", L, 1),
                   F("BADRENT", L, 1),  F("HOMEP", C, 8),    F("HOMETEL", C, 15),  F("HOME4", C, 20),
                   F("HOME5", C, 20)};
    t["COMPANY"] = {F("ID", N, 6), F("CONAME", C, 30), F("COPOSTCODE", C, 8), F("PHONE", C, 15), F("COTOWN", C, 20),
                    F("COCOUNTY", C, 20)};
    t["STATS"] = {F("YEAR", N, 4), F("PERIOD", N, 2), F("CASHOUT", N, 6)};
    t["S_DATA"] = {F("CAT", N, 1), F("INCODE", C, 3)};
    t["S_DEF"] = {F("CAT", N, 1), F("INCODE", C, 3), F("DESC", C, 30)};
    t["TARIFF"] = {F("GROUP", C, 2), F("TARIFF", C, 3)};
    t["ACCIDENT"] = {F("ACC1", D, 8), F("RENTER", N, 6), F("ICLAIM", N, 6)};
    t["GCARD"] = {F("REQUESTED", D, 8), F("RESNO", N, 6)};
    t["VAT"] = {F("RATE", N, 1), F("YEAR", N, 4), F("PERIOD", N, 2)};
    t["CASH"] = {F("RA_NO", N, 6), F("CASHOUT", N, 6), F("METHOD", C, 4), F("D_RCV", D, 8)};
    t["CASHOUT"] = {F("YEAR", N, 4), F("PERIOD", N, 2), F("CASHOUT", N, 6)};
    t["SALTRANS"] = {F("POSTTYPE", C, 1), F("POSTREF", C, 10)};
    // Has a field named DATE, so "DATE >= CTOD(...)" in its filter must read the field and not
    // call the function of that name.
    t["BRIEF"] = {F("NAME", C, 30), F("DATE", D, 8), F("STATUS", N, 1), F("D_TOFF", D, 8)};
    return t;
}

// One text, the layout to parse it against, and what should be known before any record is read.
// Filters give Logical and leave the width at -1; index keys give String with the exact number of
// characters.
struct ExpressionCase {
    const char* table;
    const char* text;
    ValueType type;
    int width; // for keys; -1: not checked
};

// Filter texts as the screens and reports build them (dates as CTOD("dd/mm/yyyy"), numbers as
// FormatNumber6 or "%6.0f" as each screen writes them), index FOR conditions, and the key
// expressions of the tables' indexes.
const ExpressionCase expressionCases[] = {
    // 28-day list
    {"BOOKING", "Date() - 28 > StartDate + InvDays", ValueType::Logical, -1},
    // overdue agreements at logon
    {"BOOKING", "(CTOD(\"15/03/2024\") > (STARTDATE + HIREDAYS)) or (Status = 2)", ValueType::Logical, -1},
    // available temporary vehicles
    {"VEHICLE", "(Status = 0) and (Temporary)", ValueType::Logical, -1},
    // R12 and R10 at start-up
    {"R12", "Lowrate > 0", ValueType::Logical, -1},
    {"R10", "Type > \"003\"", ValueType::Logical, -1},
    // clear nil dated agreements
    {"BOOKING", "EMPTY(STARTDATE)", ValueType::Logical, -1},
    {"BOOKING", "PAYDAYS = 0", ValueType::Logical, -1},
    // insurance types with a short name
    {"R10", "!Empty(Shortname)", ValueType::Logical, -1},
    // fleet screen "Show"
    {"VEHICLE", "(STATUS <> 4) and (STATUS <> 5)", ValueType::Logical, -1},
    {"VEHICLE", "(STATUS = 4) or (STATUS = 5)", ValueType::Logical, -1},
    // card payment types
    {"PAYTYPE", "ShowCCard", ValueType::Logical, -1},
    // extras without CDW
    {"EXTDEF", "ITEM <> \"CDW\"", ValueType::Logical, -1},
    // payer kinds
    {"PAYTYPE", "PAYTYPE = \"001\"", ValueType::Logical, -1},
    {"PAYTYPE", "PAYTYPE = \"003\"", ValueType::Logical, -1},
    // extras of an interim invoice
    {"EXTRA", "Interim = 0", ValueType::Logical, -1},
    {"EXTRA", "Interim = 2", ValueType::Logical, -1},
    {"EXTRA", "Interim =      2", ValueType::Logical, -1}, // "%6.0f"
    {"EXTRA", "INTERIM = 3", ValueType::Logical, -1},
    {"TEMPEXTRA", "Interim = 0", ValueType::Logical, -1},
    // removed temporary vehicles; CheckReinstateTemp
    {"VEHICLE", "(TEMPORARY) and (!EMPTY(D_TOFF))", ValueType::Logical, -1},
    {"VEHICLE", "Temporary", ValueType::Logical, -1},
    // reservations calendar
    {"BOOKING", "STATUS = 0", ValueType::Logical, -1},
    // bookings without interims, CDW, credit notes, restores
    {"BOOKING", "Interim = 0", ValueType::Logical, -1},
    {"BOOKING", "CDWPERDAY > 0", ValueType::Logical, -1},
    {"BOOKING", "CREDNOTE", ValueType::Logical, -1},
    {"BACKUP", "!BUType", ValueType::Logical, -1},
    {"BOOKING", "STATUS = 2", ValueType::Logical, -1},
    {"BOOKING", "STATUS = 1", ValueType::Logical, -1},
    {"BOOKING", "STATUS <> 0", ValueType::Logical, -1},
    // agreement exceptions by kind
    {"QUOTELOG", "LogType = 0", ValueType::Logical, -1},
    {"QUOTELOG", "LogType = 4", ValueType::Logical, -1},
    // Service history
    {"SERVICE", "((TRANDATE >= CTOD(\"01/01/2024\")) and (CTOD(\"31/03/2024\") >= TRANDATE))", ValueType::Logical, -1},
    // Vehicles due
    {"VEHICLE", "!TEMPORARY and (STATUS <> 4) and (STATUS <> 5)", ValueType::Logical, -1},
    // Full fleet list
    {"VEHICLE", "!TEMPORARY", ValueType::Logical, -1},
    {"VEHICLE", "!TEMPORARY and (EMPTY(D_DISPOSE))", ValueType::Logical, -1},
    {"VEHICLE", "!TEMPORARY and (!EMPTY(D_DISPOSE))", ValueType::Logical, -1},
    {"VEHICLE", "(EMPTY(D_DISPOSE))", ValueType::Logical, -1},
    {"VEHICLE", "(!EMPTY(D_DISPOSE))", ValueType::Logical, -1},
    // Vehicles by status, off-fleet types
    {"VEHICLE", "!LEASE AND !TEMPORARY", ValueType::Logical, -1},
    {"VEHICLE", "LEASE", ValueType::Logical, -1},
    {"VEHICLE", "TEMPORARY", ValueType::Logical, -1},
    // Fleet report, current fleet
    {"VEHICLE", "(Status < 4) or (Status > 5) or (MthOff = 202403)", ValueType::Logical, -1},
    // MID report
    {"VEHICLE", "((Status < 3) or (Status > 5) or (MthOff = 202403))", ValueType::Logical, -1},
    {"VEHICLE",
     "((EMPTY(DOnMID)) or (((Status = 4) or (Status = 5)) and (!EMPTY(DOnMID)) and (EMPTY(DOffMID))))",
     ValueType::Logical, -1},
    {"VEHICLE",
     "((EMPTY(DOnMID) and (!EMPTY(LastRent)) and (CTOD(\"01/03/2024\") >= LastRent)) or (((Status = 4) or "
     "(Status = 5)) and (!EMPTY(DOnMID)) and (EMPTY(DOffMID))))",
     ValueType::Logical, -1},
    {"VEHICLE", "((Status < 3) or (Status > 5))", ValueType::Logical, -1},
    // Invoices report
    {"BOOKING", "((Status = 2) and LInvoiced) or (Interim > 0)", ValueType::Logical, -1},
    {"INTERIM", "(CASHOUT >= 120) and (150 >= CASHOUT)", ValueType::Logical, -1},
    // Revenue analysis (numbers as FormatNumber6)
    {"INTERIM", "((CASHOUT >=    120) and (   150 >= CASHOUT))", ValueType::Logical, -1},
    {"BOOKING", "(((CASHOUT >=    120) and (   150 >= CASHOUT) and (STATUS = 2)) or ((STATUS = 1) and (INTERIM > 0)))",
     ValueType::Logical, -1},
    {"BOOKING",
     "(((CASHOUT >=    120) and (   150 >= CASHOUT) and (STATUS = 2)) or ((STATUS = 1) and (INTERIM > 0))) and "
     "((ResType = 1) or (ResType = 4) or (ResType = 5) or (ResType = 6))",
     ValueType::Logical, -1},
    {"BOOKING",
     "(((CASHOUT >=    120) and (   150 >= CASHOUT) and (STATUS = 2)) or ((STATUS = 1) and (INTERIM > 0))) and "
     "((ResType = 0) or (ResType = 2) or (ResType = 3) or (ResType = 7))",
     ValueType::Logical, -1},
    // Missed bookings, modes 1 to 4, at opening and at each run
    {"BOOKING", "CTOD(\"15/03/2024\") >= STARTDATE", ValueType::Logical, -1},
    {"BOOKING", "STARTDATE > CTOD(\"15/03/2024\")", ValueType::Logical, -1},
    {"BOOKING", "(STARTDATE > CTOD(\"15/03/2024\")) AND (CTOD(\"17/03/2024\") >= STARTDATE)", ValueType::Logical, -1},
    {"BOOKING", "(CTOD(\"15/03/2024\") > (STARTDATE + HIREDAYS)) or (Status = 2)", ValueType::Logical, -1},
    {"BOOKING", "CTOD(\"15/03/2024\") >= (STARTDATE + HIREDAYS)", ValueType::Logical, -1},
    {"BOOKING", "CTOD(\"15/03/2024\") = (STARTDATE + HIREDAYS)", ValueType::Logical, -1},
    // Aged debtors, set exactly
    {"BOOKING",
     "((STATUS = 2) and (VAL(TRANSFORM(GRANDTOTAL + IPTCHARGED + VAT - TOTALPAID,\"999999.99\")) <> 0)) or "
     "((Status = 1) and (Interim <> 0) and (InvoiceTD + VATTD + IPTTD  - TOTALPAID <> 0))",
     ValueType::Logical, -1},
    // Audit trail variants (described in words)
    {"AUDIT", "(ODAYS <> 0) and (OINV <> 0) and (ORINV <> 0)", ValueType::Logical, -1},
    {"BOOKING", "(STATUS = 2) and (INVDATE >= CTOD(\"01/03/2024\")) and (INVDATE <= CTOD(\"31/03/2024\"))",
     ValueType::Logical, -1},
    {"VEMKOERR", "(ERRDATE >= CTOD(\"01/03/2024\")) and (ERRDATE <= CTOD(\"31/03/2024\"))", ValueType::Logical, -1},
    // Source analysis column condition (described in words)
    {"BOOKING", "(STATUS > 0) and (YEAR(STARTDATE) = 2024) and (MONTH(STARTDATE) = 3)", ValueType::Logical, -1},
    // Fleet service report options (described in words)
    {"VEHICLE", "((STATUS < 4) or (STATUS > 5))", ValueType::Logical, -1},
    {"VEHICLE", "((STATUS < 4) or (STATUS > 5)) and LEASE", ValueType::Logical, -1},
    {"VEHICLE", "((STATUS < 4) or (STATUS > 5)) and !LEASE and !TEMPORARY", ValueType::Logical, -1},
    {"VEHICLE", "((STATUS < 4) or (STATUS > 5)) and TEMPORARY", ValueType::Logical, -1},
    // Mailshot labels (described in words: fields begin with the texts entered)
    {"RENTER",
     "!NOMAIL and !BADRENT and (HOMEP = \"AB1\") and (HOMETEL = \"01224\") and (HOME4 = \"ABERDEEN\") and "
     "(HOME5 = \"ABERDEENSHIRE\")",
     ValueType::Logical, -1},
    {"COMPANY",
     "(COPOSTCODE = \"AB1\") and (PHONE = \"01224\") and (COTOWN = \"ABERDEEN\") and (COCOUNTY = \"ABERDEENSHIRE\")",
     ValueType::Logical, -1},
    // The brief's examples
    {"BRIEF", "STATUS <> 4 .AND. EMPTY(D_TOFF)", ValueType::Logical, -1},
    {"BRIEF", "UPPER(NAME) = \"SMI\" and DATE >= CTOD('01/02/2024')", ValueType::Logical, -1},
    // Index FOR conditions 
    {"VEHICLE", "STATUS < 4 .OR. STATUS > 5", ValueType::Logical, -1},      // LIVEUNIT: still on the fleet
    {"BOOKING", "STATUS = 1 .OR. STATUS = 2", ValueType::Logical, -1},      // BOOKOUT: not yet invoiced
    {"VEHICLE", "STATUS = 0 .AND. !TEMPORARY", ValueType::Logical, -1},     // AVAIL
    // Index keys of the installed tables
    {"BOOKING", "STR(UNIT,6)+DTOS(INVDATE)", ValueType::String, 14},
    {"BOOKING", "STR(RESNO,6)", ValueType::String, 6},                          // RESNO
    {"BOOKING", "STR(RA_NO,6)", ValueType::String, 6},                          // RA, BOOKOUT
    {"BOOKING", "STR(STATUS,1)", ValueType::String, 1},                         // STATUS
    {"BOOKING", "STR(CASHOUT,6)", ValueType::String, 6},                        // CASHOUT
    {"BOOKING", "STR(UNIT,6)+STR(CASHOUT,6)+DTOS(INVDATE)+STR(RESNO,6)", ValueType::String, 26}, // EOMRPT
    {"BOOKING", "STR(UNIT,6)+DTOS(STARTDATE)", ValueType::String, 14},          // VCLUSE
    {"BOOKING", "DTOS(STARTDATE)", ValueType::String, 8},                       // RESUSE
    {"BOOKING", "DTOS(STARTDATE+HIREDAYS)", ValueType::String, 8},              // USAGE
    {"BOOKING", "SOURCE+STR(RESNO,6)", ValueType::String, 9},                   // SRCRES
    {"BOOKING", "STR(RENTER,6)+STR(RESNO,6)", ValueType::String, 12},           // RENTRES
    {"BOOKING", "GROUP+STR(RESNO,6)", ValueType::String, 8},                    // GROUPRES
    {"BOOKING", "STR(UNIT,6)+STR(RESNO,6)", ValueType::String, 12},             // UNITRES
    {"BOOKING", "DTOS(INVDATE)+STR(RA_NO,6)", ValueType::String, 14},           // INVOICED
    {"VEHICLE", "STR(UNIT,6)", ValueType::String, 6},                           // UNIT, LIVEUNIT, UAVAIL
    {"VEHICLE", "REG_NO", ValueType::String, 8},                                // REGNO
    {"VEHICLE", "UPPER(REG_NO)", ValueType::String, 8},
    {"VEHICLE", "GROUP+REG_NO", ValueType::String, 10},                         // TARQGRP
    {"VEHICLE", "STR(VTYPE,6)", ValueType::String, 6},                          // MAKE
    {"VEHICLE", "STR(STATUS,1)", ValueType::String, 1},                         // STATUS
    {"VEHICLE", "UPPER(MAKE)+REG_NO", ValueType::String, 23},                   // AVAIL
    {"STATS", "STR(YEAR,4)+STR(PERIOD,2)", ValueType::String, 6},               // PERIOD
    {"CASHOUT", "STR(YEAR,4)+STR(PERIOD,2)", ValueType::String, 6},             // PERIOD
    {"S_DATA", "STR(CAT,1)+INCODE", ValueType::String, 4},                      // SDATA
    {"S_DEF", "STR(CAT,1)+INCODE", ValueType::String, 4},                       // INCODE
    {"TARIFF", "GROUP+TARIFF", ValueType::String, 5},                           // GROUP
    {"INTERIM", "STR(RESNO,6)+STR(INTERIM,3)", ValueType::String, 9},           // RES
    {"INTERIM", "STR(CASHOUT,6)", ValueType::String, 6},                        // CASHOUT
    {"EXTRA", "ITEM+DTOS(INVDATE)", ValueType::String, 11},                     // INVOICE
    {"EXTRA", "STR(RESERVE,6)", ValueType::String, 6},                          // RESERVE
    {"TEMPEXTRA", "ITEM", ValueType::String, 3},                                // ITEM
    {"ACCIDENT", "DTOS(ACC1)", ValueType::String, 8},                           // REQUEST
    {"ACCIDENT", "STR(RENTER,6)+STR(ICLAIM,6)", ValueType::String, 12},         // RENTER
    {"GCARD", "DTOS(REQUESTED)", ValueType::String, 8},                         // REQUEST
    {"VAT", "STR(RATE,1)+STR(YEAR,4)+STR(PERIOD,2)", ValueType::String, 7},     // RATE
    {"RENTER", "UPPER(SURNAME)", ValueType::String, 20},
    {"RENTER", "UPPER(SURNAME+FORENAME)", ValueType::String, 40},
    {"RENTER", "STR(RENTER,6)", ValueType::String, 6},                          // RENTER
    {"COMPANY", "STR(ID,6)", ValueType::String, 6},                             // ID
    {"COMPANY", "UPPER(CONAME)", ValueType::String, 30},
    {"PAYTYPE", "METHOD", ValueType::String, 4},                                // PAYMETH
    {"PAYTYPE", "METHOD+PAYTYPE", ValueType::String, 7},
    {"CASH", "STR(RA_NO,6)", ValueType::String, 6},                             // RA
    {"CASH", "STR(CASHOUT,6)+METHOD", ValueType::String, 10},                   // CASHOUT
    {"R12", "TYPE", ValueType::String, 3},
    {"EXTDEF", "ITEM", ValueType::String, 3},                                   // EXTDEF
    {"SERVICE", "STR(UNIT,6)", ValueType::String, 6},                           // UNIT
    {"SERVICE", "STR(UNIT,6)+DTOS(TRANDATE)", ValueType::String, 14},           // MAINT
    {"SERVICE", "STR(TRANTYPE,2)+DTOS(TRANDATE)", ValueType::String, 10},       // BYTYPE
    {"SERVICE", "DTOS(TRANDATE)", ValueType::String, 8},                        // BYDATE
    {"SALTRANS", "POSTTYPE+POSTREF", ValueType::String, 11},                    // POSTREF
};

} // namespace

TEST(Expression, ScreenAndReportExpressionsParse)
{
    const auto tables = tableLayouts();
    // Runs each text through the steps a screen or an index would need: parse, result type, width,
    // fields used and one evaluation.
    for (const ExpressionCase& c : expressionCases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.text);
        // Stops the test at a wrong table name. The const operator[] of QHash would otherwise
        // return an empty list, and the mistake would show up as a misleading unknown field.
        ASSERT_TRUE(tables.contains(c.table));
        try {
            const auto e = Expression::parse(QString::fromLatin1(c.text), tables[c.table]);
            EXPECT_EQ(e->resultType(), c.type);
            // The filters carry -1 and skip this check. Keys need it, since an index has to know
            // the length of its entries before the first record.
            if (c.width >= 0) {
                EXPECT_EQ(e->resultWidth(), c.width);
            }
            // A filter or key that uses no field would give the same answer for every record,
            // which points to a mistake in the row.
            EXPECT_FALSE(e->fieldsUsed().isEmpty());
            // Evaluates on an empty record without throwing.
            const Rec empty(tables[c.table]);
            (void)e->evaluate(empty);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// Parsing alone does not show that a filter picks the right records, so three of the texts are
// tried here on values just inside and just outside their limits.
TEST(Expression, ScreenAndReportFiltersSelectTheRightRecords)
{
    const auto fields = bookingFields();
    const QString debtor = QStringLiteral(
        "((STATUS = 2) and (VAL(TRANSFORM(GRANDTOTAL + IPTCHARGED + VAT - TOTALPAID,\"999999.99\")) <> 0)) or "
        "((Status = 1) and (Interim <> 0) and (InvoiceTD + VATTD + IPTTD  - TOTALPAID <> 0))");
    // Parsed once and evaluated after each change to the record, as a scan over many records would
    // do.
    const auto e = Expression::parse(debtor, fields);
    Rec rec(fields);
    // Fields that the filter names but that are not set here, such as INTERIM, read as 0.
    rec.set("STATUS", Value::num(2)).set("GRANDTOTAL", Value::num(100.004)).set("IPTCHARGED", Value::num(0))
        .set("VAT", Value::num(0)).set("TOTALPAID", Value::num(100));
    EXPECT_FALSE(e->evaluateLogical(rec)); // 0.004 outstanding: taken to two decimals, 0
    rec.set("GRANDTOTAL", Value::num(100.01));
    EXPECT_TRUE(e->evaluateLogical(rec)); // 0.01 outstanding
    rec.set("GRANDTOTAL", Value::num(99.996));
    EXPECT_FALSE(e->evaluateLogical(rec)); // -0.004
    // Switches to the second half of the filter, for STATUS 1 with an interim: 50 + 10 + 0 - 60
    // leaves nothing owed. The values from the first half stay in the record but no longer matter,
    // because that half asks for STATUS 2.
    rec.set("STATUS", Value::num(1)).set("INTERIM", Value::num(1)).set("INVOICETD", Value::num(50))
        .set("VATTD", Value::num(10)).set("IPTTD", Value::num(0)).set("TOTALPAID", Value::num(60));
    EXPECT_FALSE(e->evaluateLogical(rec));
    // 0.5 is now outstanding. This half compares the difference directly, without the rounding
    // through TRANSFORM and VAL.
    rec.set("TOTALPAID", Value::num(59.5));
    EXPECT_TRUE(e->evaluateLogical(rec));

    // Overdue at logon: 15/03/2024 > start + hire days, or closed.
    const auto overdue =
        Expression::parse("(CTOD(\"15/03/2024\") > (STARTDATE + HIREDAYS)) or (Status = 2)", fields);
    Rec b(fields);
    // Start plus hire days gives 14/03, one day before the date in the filter.
    b.set("STATUS", Value::num(1)).set("STARTDATE", Value::date(QDate(2024, 3, 10))).set("HIREDAYS", Value::num(4));
    EXPECT_TRUE(overdue->evaluateLogical(b)); // due 14/03
    // One more day makes the two dates equal, and the comparison is strict, so the agreement is
    // not yet overdue.
    b.set("HIREDAYS", Value::num(5));
    EXPECT_FALSE(overdue->evaluateLogical(b)); // due 15/03
    // The date still fails, so a true result must come from the second condition.
    b.set("STATUS", Value::num(2));
    EXPECT_TRUE(overdue->evaluateLogical(b));

    // Mailshot: a field matches when it begins with the text entered.
    const auto renters = tableLayouts()["RENTER"];
    // Relies on = comparing over the length of the right side, so a short text entered by the user
    // finds all fields that begin with it.
    const auto mail = Expression::parse("!NOMAIL and (HOMEP = \"AB1\") and (HOME4 = \"ABER\")", renters);
    Rec r(renters);
    // "AB12 3CD" starts with "AB1" and therefore matches. "AB2 1XY" below differs at the third
    // character.
    r.set("NOMAIL", Value::logical(false)).set("HOMEP", Value::str("AB12 3CD")).set("HOME4", Value::str("ABERDEEN"));
    EXPECT_TRUE(mail->evaluateLogical(r));
    r.set("HOMEP", Value::str("AB2 1XY"));
    EXPECT_FALSE(mail->evaluateLogical(r));
}

TEST(Expression, KeysOfTypicalIndexes)
{
    const auto fields = bookingFields();
    Rec rec(fields);
    // SOURCE is stored with two characters in a field of three, so the key has to supply the
    // missing blank.
    rec.set("UNIT", Value::num(12)).set("INVDATE", Value::date(QDate(2024, 3, 5))).set("CASHOUT", Value::num(345))
        .set("RESNO", Value::num(6789)).set("SOURCE", Value::str("PR"));
    // Six places for the number and eight for the date. With numbers set to the right and dates
    // written as year, month, day, sorting the texts gives the order of the units and then of the
    // dates.
    EXPECT_EQ(eval("STR(UNIT,6)+DTOS(INVDATE)", rec), Value::str("    1220240305"));
    EXPECT_EQ(eval("STR(UNIT,6)+STR(CASHOUT,6)+DTOS(INVDATE)+STR(RESNO,6)", rec),
              Value::str("    12   34520240305  6789"));
    // "PR " and "  6789" join to nine characters. Without the padding of SOURCE the number would
    // shift by one place and the key would sort wrongly.
    EXPECT_EQ(eval("SOURCE+STR(RESNO,6)", rec), Value::str("PR   6789"));
    rec.set("INVDATE", Value::date(QDate()));
    // The empty date leaves eight blanks, so the key keeps its 14 characters and comes before the
    // dated ones of the same unit.
    EXPECT_EQ(eval("STR(UNIT,6)+DTOS(INVDATE)", rec), Value::str("    12        "));
}

// --- locale independence and speed ------------------------------------------------------------

TEST(Expression, LocaleDoesNotMatter)
{
    // A QLocale made without arguments copies the current default, which is kept here to be put
    // back at the end. The default is shared by the whole program, so later tests would otherwise
    // run with German settings.
    const QLocale old;
    // German writes a decimal comma and dates with points, so any step that used the default
    // locale would change the results below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(eval("STR(AMOUNT, 10, 2)"), Value::str("   1234.50"));
    EXPECT_EQ(eval("DTOC(INVDATE)"), Value::str("05/03/2024"));
    EXPECT_EQ(eval("VAL('12.5')"), Value::num(12.5));
    EXPECT_EQ(eval("CTOD('05/03/2024') = INVDATE"), Value::logical(true));
    // A failed EXPECT above does not leave the test, so this line is still reached after a
    // mismatch.
    QLocale::setDefault(old);
}

TEST(Expression, FilterOverManyRecordsIsFast)
{
    const auto fields = bookingFields();
    // Parsed before the timer starts, so the time covers evaluation alone.
    const auto e = Expression::parse(
        "(STATUS <> 4 .AND. EMPTY(INVDATE)) .OR. (UPPER(SOURCE) = \"PR\" .AND. STARTDATE >= CTOD('01/02/2024') "
        ".AND. STARTDATE + HIREDAYS < CTOD('01/01/2025'))",
        fields);
    Rec rec(fields);
    // Chosen so that the first half fails at STATUS <> 4 and the whole second half has to be
    // worked through: "PRV" begins with "PR", 01/03 is after 01/02, and 04/03/2024 is before 2025.
    rec.set("STATUS", Value::num(4)).set("INVDATE", Value::date(QDate(2024, 1, 1))).set("SOURCE", Value::str("PRV"))
        .set("STARTDATE", Value::date(QDate(2024, 3, 1))).set("HIREDAYS", Value::num(3));
    QElapsedTimer timer;
    timer.start();
    int hits = 0;
    // Counting the results uses each evaluation and allows a check of the answer. The record does
    // not change, so all 100000 passes must be true.
    for (int i = 0; i < 100000; ++i)
        hits += e->evaluateLogical(rec) ? 1 : 0;
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(hits, 100000);
    std::cout << "[          ] 100000 filter evaluations: " << ms << " ms\n";
#ifdef NDEBUG // optimised builds only: sanitizer and debug builds are several times slower
    EXPECT_LT(ms, 300);
#endif

    // Date() reads the clock at every evaluation (the system clock here, not a fixed one).
    const auto days = Expression::parse("Date() - 28 > StartDate + InvDays", fields);
    // Sets the timer back to zero, so the output and parsing above are not part of the second
    // measurement.
    timer.restart();
    hits = 0;
    for (int i = 0; i < 100000; ++i)
        hits += days->evaluateLogical(rec) ? 1 : 0;
    const qint64 ms2 = timer.elapsed();
    std::cout << "[          ] 100000 evaluations with Date(): " << ms2 << " ms\n";
#ifdef NDEBUG // optimised builds only: sanitizer and debug builds are several times slower
    // The same limit as for the plain filter, so reading the clock for each record may not make an
    // evaluation much dearer: 300 ms for 100000 passes is 3 microseconds each.
    EXPECT_LT(ms2, 300);
#endif
}
