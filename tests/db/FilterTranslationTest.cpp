// Filters that the database decides select the same records, in the same order, as the
// engine's own evaluation of the expression on every record.
#include "BackendCase.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/FilterSql.h"
#include "db/RecordBuffer.h"
#include "db/Table.h"
#include "support/PgTestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace db;

namespace {

// One field of each type the filters use. The field order is a contract: Row lists its members in
// the same order, and SetUp fills the fields by position.
TableDef carDef()
{
    TableDef d;
    d.name = "CAR";
    d.fields = {charField("NAME", 10), memoField("NOTE"),   numField("QTY", 8, 2), intField("CNT"),
                moneyField("PRICE"),   dateField("WHEN"),   logicalField("OK"),   doubleField("RATE")};
    // Both indexes are on expressions and their keys repeat: "ABC" and "abc" share the key ABC,
    // and the two records without a date share the empty one. Walks through an index therefore
    // also compare the order among equal keys.
    d.indexes = {{"NAME", "UPPER(NAME)", "", false, false}, {"WHEN", "DTOS(WHEN)", "", false, false}};
    return d;
}

// The members are QVariants so that a row can leave a field of any type without a value.
struct Row {
    QVariant name, note, qty, cnt, price, when, ok, rate;
};

QVariant none() { return QVariant(); }
QVariant d(int y, int m, int day) { return QVariant(QDate(y, m, day)); }

// Values chosen at the edges of the evaluator's rules: blanks and characters below the blank,
// letters whose upper case is ASCII or not, characters beyond the basic plane, numbers that
// differ in the ninth decimal, empty fields of every type.
const std::vector<Row>& rows()
{
    // The position in this list becomes the record number, counted from 1. Tests below name
    // records 1, 4, 6, 8 and 12 and expect 17 in all, so inserting, removing or moving a row means
    // updating those numbers.
    static const std::vector<Row> r = {
        {"ABC", "first note", 1.5, 5, 12.3456, d(2022, 6, 1), true, 0.1 + 0.2},
        {none(), none(), none(), none(), none(), none(), none(), none()},
        {"ABCDEF", "AB in it", -1.5, -5, -0.0001, d(2022, 5, 31), false, 0.3},
        {"AB D", "", 0.0, 0, 0.0, d(2024, 2, 29), false, -0.0},
        {"ab", "ab", 0.01, 100000, 0.00005, d(1999, 12, 31), true, 1e-9},
        {"abc", "x", 12.35, 4, 99999999.9999, d(2024, 3, 10), none(), 1e-8},
        {QString::fromUtf8("Müller"), QString::fromUtf8("Müller"), 0.3, 3, 1.0, d(2023, 1, 1), true, 1e300},
        {QString::fromUtf8("MÜLLER"), "M", 2.0, 2, 2.0, d(2023, 1, 2), false, -1e300},
        {QString::fromUtf8("ıstanbul"), "i", 3.0, 1, 3.0, none(), true, 5.000000004},
        {QString::fromUtf8("ſmith"), "s", 4.0, 6, 4.0, d(2020, 1, 1), false, 4.999999996},
        {"\tX", "\t", 5.0, 7, 5.0, d(2021, 7, 7), true, 2.5},
        {"ABC\t", " \t\r\n", 6.0, 8, 6.0, d(2021, 7, 8), false, 2.50000001},
        {"ZZZZZZZZZZ", "ZZ", 7.0, 9, 7.0, d(2021, 7, 9), true, 100.0},
        {QString::fromUtf8("A\U0001F600B"), QString::fromUtf8("\U0001F600"), 8.0, 10, 8.0, d(2021, 7, 10), false, 7.0},
        {QString::fromUtf8("\uE000Z"), "priv", 9.0, 11, 9.0, d(2021, 7, 11), true, 8.0},
        {"AB", "AB ", 10.0, 12, 10.0, d(2021, 7, 12), false, 9.0},
        {"   A", "  ", 11.0, 13, 11.0, d(2021, 7, 13), true, 10.0},
    };
    return r;
}

// The flag is checked against FilterCondition::exact(). It has no bearing on the record
// comparison, which is made in full for inexact filters too.
struct Case {
    const char* expression;
    bool exact; // the database decides it alone
};

// Every filter runs through the database where it can and is compared with the evaluator.
const Case cases[] = {
    {"QTY = 1.5", true},
    {"QTY > 0", true},
    {"QTY <= 1.5", true},
    {"QTY <> 0", true},
    {"QTY >= -1.5", true},
    {"QTY < 0.005", true},
    {"0 < QTY", true},
    {"1.5 = QTY", true},
    {"QTY == 0.3", true},
    {"CNT = 5", true},
    {"CNT > 4.999999999", true},
    {"CNT >= 5.000000001", true},
    {"CNT < 0", true},
    {"CNT <> 100000", true},
    {"PRICE = 12.3456", true},
    {"PRICE > 12.34559", true},
    {"PRICE < 0", true},
    {"PRICE >= 0.00005", true},
    {"PRICE = 0", true},
    {"RATE = 0.3", true},
    {"RATE = 0.30000000000000004", true},
    {"RATE > 0.3", true},
    {"RATE = 0", true},
    {"RATE < 0.000000001", true},
    {"RATE = 0.000000005", true},
    {"RATE = 5", true},
    {"RATE <= 2.500000005", true},
    {"RATE > 99999999999", true},
    {"WHEN >= CTOD('01/06/2022')", true},
    {"WHEN < CTOD('01/06/2022')", true},
    {"WHEN = CTOD('')", true},
    {"WHEN > CTOD('')", true},
    {"WHEN <> CTOD('29/02/2024')", true},
    {"CTOD('31/12/1999') = WHEN", true},
    {"WHEN <= Date()", true},
    {"WHEN > Date() - 700", true},
    {"EMPTY(WHEN)", true},
    {"!EMPTY(WHEN)", true},
    {"EMPTY(NAME)", true},
    {"EMPTY(QTY)", true},
    {"EMPTY(OK)", true},
    {"EMPTY(NOTE)", true},
    {"EMPTY(PRICE)", true},
    {"OK", true},
    {".NOT. OK", true},
    {"OK .OR. CNT = 5", true},
    {"OK .AND. QTY > 0", true},
    {"!(OK) .AND. !EMPTY(NAME)", true},
    {"(QTY > 0 .OR. EMPTY(WHEN)) .AND. NOT (CNT = 5 .OR. OK)", true},
    {".NOT. (QTY >= 1)", true},
    {"!(CNT = 5) .AND. !(PRICE > 2)", true},
    {"!(WHEN >= CTOD('01/06/2022'))", true},
    {"!(!(RATE = 5) .OR. WHEN > CTOD('01/06/2022'))", true},
    {"NAME = 'AB'", true},
    {"NAME = 'AB '", true},
    {"NAME = 'ABC'", true},
    {"NAME = ''", true},
    {"NAME = '   '", true},
    {"NAME = '   A'", true},
    {"NAME == 'ABC       '", true},
    {"NAME == 'ABC'", true},
    {"NAME <> 'ABC'", true},
    {"NAME # 'AB'", true},
    {"NAME = 'ABCDEFGHIJKL'", true},
    {"NAME = 'ZZZZZZZZZZ   '", true},
    {"'AB' = NAME", true},
    {"'ABC       XYZ' = NAME", true},
    {"'ABCDEF' = NAME", true},
    {"NAME < 'AB'", true},
    {"NAME >= 'ab'", true},
    {"NAME > 'AB'", true},
    {"NAME <= 'ABC'", true},
    {"'M' < NAME", true},
    {"NAME > 'Z'", true},
    {"NAME < 'AB' + CHR(9)", true},
    {"NAME >= 'ABC' + CHR(9)", true},
    {"NAME < 'A'", true},
    {"UPPER(NAME) = 'ABC'", true},
    {"UPPER(NAME) = 'MULLER'", true},
    {"UPPER(NAME) = 'ISTANBUL'", true},
    {"UPPER(NAME) = 'SMITH'", true},
    {"UPPER(NAME) > 'M'", true},
    {"UPPER(NAME) <= 'AB'", true},
    {"'B' $ NAME", true},
    {"'AB' $ NOTE", true},
    {"'' $ NAME", true},
    {"' ' $ NOTE", true},
    {"NAME > '\uE001'", false},
    {"UPPER(NAME) = 'MÜLLER'", false},
    {"'B ' $ NAME", false},
    {"NAME $ 'XABCDEFY'", false},
    {"QTY > 0 .AND. SUBSTR(NAME, 2, 1) = 'B'", false},
    {"SUBSTR(NAME, 2, 1) = 'B' .AND. .NOT. OK", false},
    {"LEN(TRIM(NAME)) > 2 .OR. OK", false},
    {"!(QTY > 0 .AND. LEN(TRIM(NAME)) > 2)", false},
    {"QTY > CNT", false},
    {"NAME = 'AB' + CHR(0)", false},
    {"NAME >= 'AB' + CHR(0)", false},
    {"NAME <> CHR(0)", false},
    {"CHR(0) $ NOTE", false},
    {"'A' + CHR(0) $ NAME", false},
    {"QTY > 0 .AND. NAME = 'AB' + CHR(0) + 'C'", false},
};

// Runs before each test, so that every test starts from a table newly filled with the same rows.
struct FilterTranslation : BackendCase {
    void SetUp() override
    {
        BackendCase::SetUp();
        // A skip in the base SetUp ends only that function, so this override has to stop by itself
        // before it uses db.
        if (IsSkipped())
            return;
        db->createTable(carDef());
        // Filters with Date() need a known day. From 10 March 2024, Date() - 700 is 10 April 2022,
        // which divides the rows between 2021 and May 2022, and WHEN <= Date() meets its equal
        // case in the sixth row.
        setFixedNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        Table t;
        t.setDatabase(db);
        t.setTableName("CAR");
        t.open();
        for (const Row& r : rows()) {
            t.append();
            // Must keep the field order of carDef, and the bound of the loop below must equal the
            // number of fields.
            const QVariant values[] = {r.name, r.note, r.qty, r.cnt, r.price, r.when, r.ok, r.rate};
            for (int i = 0; i < 8; ++i)
                t.field(i).setValue(values[i]);
            t.post();
        }
    }
    // The fixed time is set outside the fixture and would outlast the test, so it is replaced
    // here.
    void TearDown() override { setFixedNow(QDateTime()); }
};

// The records in the table's current order that the evaluator passes.
QList<qint64> evaluated(Table& t, const Expression& e)
{
    QList<qint64> out;
    // With the filter off the walk sees the records that the filter would hide. Index and scope
    // stay as the caller set them, so the result has their order and limits. Callers must switch
    // the filter on again afterwards.
    t.setFiltered(false);
    for (t.first(); !t.eof(); t.next()) {
        // The values are gathered in field order, matching the field list that is handed to
        // BufferContext with them.
        RecordValues values;
        for (int i = 0; i < t.fieldCount(); ++i)
            values.push_back(t.field(i).value());
        if (e.evaluateLogical(BufferContext(t.tableDef().fields, values)))
            out << t.recNo();
    }
    return out;
}

// Collects the record numbers that the table itself yields under its current filter, index and
// scope. The backward walk prepends, so both directions return the same list when they agree and
// can be compared with one expected result.
QList<qint64> walked(Table& t, bool backwards = false)
{
    QList<qint64> out;
    if (backwards) {
        for (t.last(); !t.bof(); t.prior())
            out.prepend(t.recNo());
    } else {
        for (t.first(); !t.eof(); t.next())
            out << t.recNo();
    }
    return out;
}

} // namespace

TEST_P(FilterTranslation, DatabaseAndEngineSelectTheSameRecordsInTheSameOrder)
{
    Table t;
    t.setDatabase(db);
    t.setTableName("CAR");
    t.open();
    const bool onServer = GetParam() == Backend::Server;
    for (const Case& c : cases) {
        // Some expressions hold characters outside ASCII, so the bytes are decoded explicitly as
        // UTF-8.
        const QString text = QString::fromUtf8(c.expression);
        SCOPED_TRACE(c.expression);
        const auto e = Expression::parse(text, t.tableDef().fields);
        // Built only to look at exact(). The walks below go through the table, which is given the
        // filter as text.
        const FilterCondition condition(e, t.tableDef().fields, onServer);
        EXPECT_EQ(condition.exact(), c.exact);
        for (const char* index : {"", "NAME", "WHEN"}) {
            SCOPED_TRACE(index);
            // The index has to be chosen before the expected list is computed, because that list
            // takes its order from it.
            t.setIndexName(index);
            const QList<qint64> expected = evaluated(t, *e);
            t.setFilter(text);
            t.setFiltered(true);
            EXPECT_EQ(walked(t), expected);
            EXPECT_EQ(walked(t, true), expected);
            // The count is checked apart from the walks, since a table could step through the
            // right records and still report another number.
            EXPECT_EQ(t.recordCount(), expected.size());
            t.setFilter("");
        }
    }
}

TEST_P(FilterTranslation, ScopesAndFiltersTogether)
{
    Table t;
    t.setDatabase(db);
    t.setTableName("CAR");
    t.open();
    t.setIndexName("NAME");
    // The scope is set before evaluated() runs, which leaves it in place, so the expected records
    // are already limited to it.
    t.setScope("A", "AC");
    const auto e = Expression::parse("QTY >= 0 .AND. NAME <> 'AB'", t.tableDef().fields);
    const QList<qint64> expected = evaluated(t, *e);
    // Two empty lists would compare equal and prove nothing about combining scope and filter.
    ASSERT_FALSE(expected.isEmpty());
    t.setFilter(e->text());
    t.setFiltered(true);
    EXPECT_EQ(walked(t), expected);
    EXPECT_EQ(t.recordCount(), expected.size());
}

TEST_P(FilterTranslation, DateOfTheClockIsTakenAtEachScan)
{
    Table t;
    t.setDatabase(db);
    t.setTableName("CAR");
    t.open();
    t.setFilter("WHEN >= Date()");
    t.setFiltered(true);
    // On 10 March 2024 only the sixth row is dated today or later.
    EXPECT_EQ(walked(t), (QList<qint64>{6}));
    // The clock moves back without setting the filter again. A date remembered from the first walk
    // would still give record 6 alone, while 2 January 2023 also lets in record 4 and, as the
    // equal case, record 8.
    setFixedNow(QDateTime(QDate(2023, 1, 2), QTime(9, 0)));
    EXPECT_EQ(walked(t), (QList<qint64>{4, 6, 8}));
}

TEST_P(FilterTranslation, LongChainsAndDeepNestingSelectAsTheEngineDoes)
{
    Table t;
    t.setDatabase(db);
    t.setTableName("CAR");
    t.open();
    QStringList ands;
    // The limits run from -100 to -199, below the smallest quantity of -1.5, so each condition
    // holds for all rows.
    for (int i = 0; i < 100; ++i)
        ands << QString("QTY > %1").arg(-100 - i);
    QString nested = "CNT > 3";
    // Each pass wraps the previous text in one more level, with .OR. and .AND. taking turns. The
    // first gives (QTY < -30 .OR. (CNT > 3)), the second (QTY > -29 .AND. (...)) around it.
    for (int i = 0; i < 60; ++i)
        nested = QString(i % 2 ? "(QTY > %1 .AND. (%2))" : "(QTY < %1 .OR. (%2))").arg(i - 30).arg(nested);
    // The parity of the negations matters: 45 of them leave OK negated, while 44 cancel out and
    // leave QTY > 1.
    const QString texts[] = {
        QString(45, u'!') + "OK",
        QString(44, u'!') + "(QTY > 1)",
        ands.join(" .AND. "),
        ands.join(" .OR. "),
        nested,
        QString(".NOT. ").repeated(45) + "(" + ands.join(" .AND. ") + ")",
    };
    for (const QString& text : texts) {
        // Only the start of the text goes into the trace, as the chains are very long.
        SCOPED_TRACE(text.left(60).toStdString());
        const auto e = Expression::parse(text, t.tableDef().fields);
        t.setIndexName("");
        const QList<qint64> expected = evaluated(t, *e);
        t.setFilter(text);
        t.setFiltered(true);
        EXPECT_EQ(walked(t), expected);
        EXPECT_EQ(t.recordCount(), expected.size());
        t.setFilter("");
    }
}

// Chains of a thousand conditions and more, up to the longest the engine reads, which a
// database file cannot parse as one flat chain, select as the engine does.
TEST_P(FilterTranslation, ChainsOfThousandsOfConditionsSelectAsTheEngineDoes)
{
    Table t;
    t.setDatabase(db);
    t.setTableName("CAR");
    t.open();
    const bool onServer = GetParam() == Backend::Server;
    struct Chain {
        int conditions;
        const char* op;
    };
    // The lengths lie on both sides of a thousand, and both operators are tried at 999 and 2000.
    const Chain chains[] = {{999, " .AND. "}, {999, " .OR. "}, {2000, " .AND. "}, {2000, " .OR. "}, {2400, " .OR. "}};
    for (const Chain& c : chains) {
        QStringList parts;
        // The .AND. parts are true for all rows. The .OR. parts ask for CNT from 1000 up to at
        // most 3399, which no row has, so they select nothing themselves.
        for (int i = 0; i < c.conditions; ++i)
            parts << (QString(c.op) == " .AND. " ? QString("QTY > %1").arg(-100 - i) : QString("CNT = %1").arg(1000 + i));
        // The only parts that can match sit in the middle of the chain, where they are lost if it
        // is divided wrongly. The replacement holds an .OR. itself, so the chain grows by one
        // condition.
        if (QString(c.op) == " .OR. ")
            parts[c.conditions / 2] = "QTY = 1.5 .OR. CNT = 8";
        const QString text = parts.join(c.op);
        SCOPED_TRACE(std::to_string(c.conditions) + c.op);
        const auto e = Expression::parse(text, t.tableDef().fields);
        const FilterCondition condition(e, t.tableDef().fields, onServer);
        EXPECT_TRUE(condition.exact());
        t.setIndexName("");
        const QList<qint64> expected = evaluated(t, *e);
        // Record 1 has the quantity 1.5 and record 12 the count 8. Fixed numbers also check the
        // evaluator, which otherwise supplies the expected result.
        if (QString(c.op) == " .OR. ")
            EXPECT_EQ(expected, QList<qint64>({1, 12}));
        else
            EXPECT_EQ(expected.size(), 17); // every quantity, an empty one too, is above -100
        t.setFilter(text);
        t.setFiltered(true);
        EXPECT_EQ(walked(t), expected);
        EXPECT_EQ(t.recordCount(), expected.size());
        t.setFilter("");
    }
}

// Each test runs once per backend, and GetParam() tells the test which one it has.
INSTANTIATE_TEST_SUITE_P(Backends, FilterTranslation, ::testing::Values(Backend::File, Backend::Server), backendName);
