// Keys written straight from a record's stored values against the keys the expressions give.
#include "db/IndexKey.h"
#include "db/RecordBuffer.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

using namespace db;

namespace {

// The order here must match enum F: rows store values by enumerator, and key parts report a field
// by its position in this list. A field added to one has to be added to the other at the same
// place.
QList<FieldDef> keyFields()
{
    return {charField("NAME", 10),
            charField("CODE", 3),
            memoField("NOTES"),
            FieldDef{"TM", FieldType::Time, 5, 0},
            numField("N", 6),
            numField("D", 8, 2),
            FieldDef{"I", FieldType::Integer, 9, 0},
            moneyField("M"),
            dateField("DT"),
            FieldDef{"TS", FieldType::TimeStamp, 0, 0},
            logicalField("L"),
            FieldDef{"B", FieldType::Blob, 0, 0}};
}

// Positions in keyFields(); FieldCount, being last, gives the size of a full set of record values.
enum F { Name, Code, Notes, Tm, N, D, I, M, Dt, Ts, L, B, FieldCount };

// One set of values to build keys from. The ascii flag decides whether expectSameKeys accepts
// NotWritten for the row.
struct Row {
    const char* what;
    RecordValues values;
    bool ascii; // every value as the engine stores it, and all text ASCII
};

// Builds the rows by changing one set of values step by step, so a field that is not assigned
// again keeps its value from the row before. The order counts too: a later test takes the
// non-ASCII row as element 5.
std::vector<Row> rows()
{
    std::vector<Row> out;
    out.push_back({"every field empty", RecordValues(FieldCount), true});

    RecordValues v(FieldCount);
    v[Name] = QString("smith");
    v[Code] = QString("ab");
    v[Notes] = QString("a note");
    v[Tm] = QString("09.30");
    v[N] = 42.0;
    v[D] = -3.46;
    v[I] = qint64(-7);
    // Money is held as a whole number of ten-thousandths, so 1234567 stands for 123.4567.
    v[M] = qint64(1234567);
    v[Dt] = QDate(2024, 3, 5);
    v[Ts] = QDateTime(QDate(2023, 12, 31), QTime(23, 59));
    v[L] = true;
    out.push_back({"typical values", v, true});

    v[Name] = QString("ABCDEFGHIJ"); // exactly the width
    v[Code] = QString("x y");
    v[N] = -12345.0;
    v[D] = 99999.99;
    v[I] = qint64(1234567890);
    v[M] = qint64(-5); // -0.0005
    v[Dt] = QDate(1, 1, 1);
    out.push_back({"negative and full-width values", v, true});

    // Sixteen characters in a field of ten. The row checks that the written key treats the surplus
    // as the expression does.
    v[Name] = QString("abcdefghijklmnop"); // longer than the width, as a damaged file may hold
    v[N] = 1234567.0;                      // wider than STR(N,6)
    v[D] = 0.005;
    v[M] = qint64(99999999999999);
    v[Dt] = QDate();
    v[Ts] = QDateTime();
    out.push_back({"too wide values and empty dates", v, true});

    v[Name] = QString("o'brien  z");
    v[Code] = QString(" ");
    v[Notes] = QString();
    // Values near a rounding edge: 0.4999 lies just below one half for no decimals, and -0.005 is
    // half a cent for two.
    v[N] = 0.4999;
    v[D] = -0.005;
    out.push_back({"blanks, quotes and rounding", v, true});

    // Only the four text fields change in this copy. The number and the date stay in stored form,
    // so a key made of those two can still be written for this row.
    RecordValues u = v;
    u[Name] = QString::fromUtf8("m\xc3\xbcller");    // müller
    u[Code] = QString::fromUtf8("\xc3\xa9\xc3\xa9"); // éé
    u[Notes] = QString::fromUtf8("\xe2\x82\xac 5"); // € 5
    u[Tm] = QString::fromUtf8("\xc3\x9f");          // ß
    out.push_back({"non-ASCII text", u, false});

    // Starts again from v, not from u, so the texts are ASCII once more and only the number, date
    // and money values have an unexpected type.
    RecordValues t = v;
    t[N] = QString("12");
    t[Dt] = QString("20240305");
    t[M] = 1.5;
    out.push_back({"values of another type than the field's", t, false});
    return out;
}

// Each call builds a new key over the same fields; an empty condition is the default.
IndexKey index(const QString& expression, const QString& condition = QString())
{
    return IndexKey(keyFields(), IndexDef{"K", expression, condition, false, false});
}

// Checks the written key of every row against the expression's own: every row in stored form
// and ASCII is written (or left out by the condition), the others may be left to the expression.
void expectSameKeys(const QString& expression, const QString& condition = QString())
{
    const QList<FieldDef> fields = keyFields();
    // One key object serves all rows, so text left over from the previous row would show up as a
    // difference.
    const IndexKey key = index(expression, condition);
    for (const Row& row : rows()) {
        SCOPED_TRACE(QString("%1 on %2").arg(expression, row.what).toStdString());
        // The reference value: keyFor evaluates the expression itself, while writeKey below builds
        // the text directly from the stored values.
        const QVariant expected = key.keyFor(BufferContext(fields, row.values));
        switch (key.writeKey(fields, row.values)) {
        case IndexKey::Write::Written: {
            // A failed assertion leaves this function, so the remaining rows of this expression
            // are not checked, but the caller goes on with the next expression.
            ASSERT_EQ(expected.typeId(), QMetaType::QString);
            const std::string_view text = key.keyText();
            // The comparison is of UTF-8 bytes, so padding and length must agree exactly.
            EXPECT_EQ(QByteArray(text.data(), qsizetype(text.size())), expected.toString().toUtf8());
            break;
        }
        // When the condition rejects a record, keyFor gives an invalid value, and that is what
        // Excluded has to correspond to.
        case IndexKey::Write::Excluded: EXPECT_FALSE(expected.isValid()); break;
        case IndexKey::Write::NotWritten:
            EXPECT_FALSE(row.ascii) << "an ASCII record in stored form should be written";
            break;
        }
    }
}

} // namespace

TEST(IndexKey, KeysWrittenFromStoredValuesAreTheExpressionsKeys)
{
    // Besides plain fields, the list holds STR with zero width, negative decimals and more
    // decimals than width, a width given as constant arithmetic (-3+9 is 6), and empty literals
    // around a field.
    const QStringList expressions = {"NAME",
                                     "UPPER(NAME)",
                                     "CODE",
                                     "NOTES",
                                     "UPPER(NOTES)",
                                     "TM",
                                     "STR(N,6)",
                                     "STR(N)",
                                     "STR(N,3)",
                                     "STR(N,0)",
                                     "STR(N,2,5)",
                                     "STR(D,8,2)",
                                     "STR(D,6,-2)",
                                     "STR(D,10,4)",
                                     "STR(I,11)",
                                     "STR(M,16,4)",
                                     "STR(M,6)",
                                     "STR(N,-3+9)",
                                     "DTOS(DT)",
                                     "DT",
                                     "DTOS(TS)",
                                     "TS",
                                     "STR(N,6)+DTOS(DT)",
                                     "CODE+STR(N,6)+DTOS(DT)",
                                     "UPPER(NAME)+'x-'+CODE",
                                     "'prefix'+NOTES+TM",
                                     "''+CODE+''"};
    for (const QString& e : expressions)
        expectSameKeys(e);
    // A condition leaves records out the same way.
    expectSameKeys("STR(N,6)", "N > 0");
    // The row with every field empty fails !EMPTY(CODE), so both ways must leave it out.
    expectSameKeys("UPPER(NAME)+DTOS(DT)", "!EMPTY(CODE) .AND. N <> 0");
}

// A key is refused because of the values its own parts read, not because of others in the record.
// The non-ASCII row therefore fails for the text key and passes for the number and date key; the
// row of other types does the reverse.
TEST(IndexKey, NonAsciiTextAndOtherTypesAreLeftToTheExpression)
{
    const QList<FieldDef> fields = keyFields();
    for (const Row& row : rows()) {
        if (row.ascii)
            continue;
        SCOPED_TRACE(row.what);
        EXPECT_EQ(index("UPPER(NAME)+CODE").writeKey(fields, row.values),
                  QString(row.what) == "non-ASCII text" ? IndexKey::Write::NotWritten : IndexKey::Write::Written);
        EXPECT_EQ(index("STR(N,6)+DTOS(DT)").writeKey(fields, row.values),
                  QString(row.what) == "non-ASCII text" ? IndexKey::Write::Written : IndexKey::Write::NotWritten);
    }
    const IndexKey upper = index("UPPER(NAME)+CODE");
    const std::vector<Row> all = rows();
    const Row& nonAscii = all[5];
    // Padding counts characters, not bytes: the six letters of the name get four blanks to reach
    // 10, and the two of the code get one to reach 3. Only the name is upper-cased.
    EXPECT_EQ(upper.keyFor(BufferContext(fields, nonAscii.values)).toString(), QString::fromUtf8("M\xc3\x9cLLER    \xc3\xa9\xc3\xa9 "));
}

TEST(IndexKey, OtherExpressionsAreLeftToTheExpression)
{
    const QList<FieldDef> fields = keyFields();
    RecordValues v(FieldCount);
    v[Name] = QString("smith");
    v[Code] = QString("ab");
    v[N] = 42.0;
    v[B] = QByteArray("blob");
    v[Dt] = QDate(2024, 3, 5);
    // Each of these has at least one piece that is not a plain part. STR(N,LEN(CODE)), for one,
    // takes its width from a function call, unlike the constant -3+9 accepted above.
    for (const QString& e : QStringList{"NAME-CODE", "TRIM(NAME)+CODE", "STR(N,LEN(CODE))", "DTOS(CTOD(CODE))",
                                        QString::fromUtf8("'\xc3\xa9'+NAME"), "N", "L", "STR(N,6)+LOWER(CODE)",
                                        "LEFT(NAME,3)", "DTOS(DT+1)", "STR(N+1,6)", "IIF(L,NAME,CODE)"}) {
        SCOPED_TRACE(e.toStdString());
        EXPECT_EQ(index(e).writeKey(fields, v), IndexKey::Write::NotWritten);
        std::vector<KeyPart> parts;
        EXPECT_FALSE(Expression::parse(e, fields)->keyParts(parts));
        // A refusal must leave no partial result: in STR(N,6)+LOWER(CODE) the first term alone
        // would be a valid part.
        EXPECT_TRUE(parts.empty());
    }
    // A blob's text is its bytes read as Latin-1: the index leaves it to the expression.
    for (const QString& e : {QString("B"), QString("UPPER(B)+CODE")}) {
        SCOPED_TRACE(e.toStdString());
        EXPECT_EQ(index(e).writeKey(fields, v), IndexKey::Write::NotWritten);
    }
}

// Parts come in the order of the terms, each with its field's position. A text part is padded to
// the width of its field, 3 for CODE and 10 for NAME.
TEST(IndexKey, PartsOfACommonKey)
{
    std::vector<KeyPart> parts;
    ASSERT_TRUE(Expression::parse("CODE+STR(N,6,1)+'-'+DTOS(DT)+UPPER(NAME)", keyFields())->keyParts(parts));
    // Must stop the test on failure, since the lines below index up to parts[4].
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].kind, KeyPart::Kind::Text);
    EXPECT_EQ(parts[0].field, int(Code));
    EXPECT_EQ(parts[0].pad, 3);
    EXPECT_EQ(parts[1].kind, KeyPart::Kind::Str);
    EXPECT_EQ(parts[1].field, int(N));
    EXPECT_EQ(parts[1].len, 6);
    EXPECT_EQ(parts[1].dec, 1);
    EXPECT_EQ(parts[2].kind, KeyPart::Kind::Literal);
    EXPECT_EQ(parts[2].literal, "-");
    EXPECT_EQ(parts[3].kind, KeyPart::Kind::Dtos);
    EXPECT_EQ(parts[4].kind, KeyPart::Kind::UpperText);
    EXPECT_EQ(parts[4].pad, 10);
}

TEST(IndexKey, StrAndDtosAppendTheTextsOfTheirFunctions)
{
    // 1e17 fits a 64-bit integer and 1e19 does not; 2.675 has no exact binary form. Zero and
    // negative widths, infinity and NaN must also come out as xbase::str gives them.
    const std::vector<std::tuple<double, int, int>> numbers = {
        {0, 6, 0},      {42, 6, 0},   {-12345, 6, 0}, {-123456, 6, 0}, {1e17, 20, 0}, {1e19, 25, 0},
        {2.675, 8, 2},  {-0.005, 6, 2}, {0.4, 3, 0},  {-0.4, 3, 0},    {1.5, 1, 3},   {7, 0, 0},
        {7, -2, 0},     {123.456, 10, -1}, {std::numeric_limits<double>::infinity(), 5, 0},
        {std::nan(""), 4, 1}};
    for (const auto& [n, len, dec] : numbers) {
        // The leading x shows that appendStr adds to the string and does not replace it.
        std::string out = "x";
        xbase::appendStr(out, n, len, dec);
        EXPECT_EQ(QString::fromLatin1(out.data(), qsizetype(out.size())), "x" + xbase::str(n, len, dec))
            << n << " " << len << " " << dec;
    }
    for (const QDate& d : {QDate(), QDate(2024, 2, 29), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1)}) {
        std::string out;
        xbase::appendDtos(out, d);
        EXPECT_EQ(QString::fromLatin1(out.data(), qsizetype(out.size())), xbase::dtos(d));
    }
    // Every day of four centuries and every 97th day of the calendar's years 1 to 9999, against
    // the date's own parts.
    auto expectDay = [](const QDate& d) {
        std::string out;
        xbase::appendDtos(out, d);
        char want[16];
        std::snprintf(want, sizeof want, "%04d%02d%02d", d.year(), d.month(), d.day());
        if (out != want)
            ADD_FAILURE() << want << " written as " << out;
    };
    for (QDate d(1800, 1, 1); d.year() < 2200; d = d.addDays(1))
        expectDay(d);
    // Consecutive days have consecutive Julian day numbers. The step of 97 gives about 37,650
    // dates and last lands on 23/12/9999, so the list below adds the final day itself.
    for (qint64 jd = QDate(1, 1, 1).toJulianDay(); jd <= QDate(9999, 12, 31).toJulianDay(); jd += 97)
        expectDay(QDate::fromJulianDay(jd));
    for (const QDate& d : {QDate(1, 1, 1), QDate(9999, 12, 31), QDate(1582, 10, 15), QDate(1600, 2, 29), QDate(2000, 2, 29)})
        expectDay(d);
    // A year outside 1 to 9999 does not fit the four-digit form and gives eight blanks, the same
    // as an invalid date.
    for (const QDate& d : {QDate(-1, 12, 31), QDate(10000, 1, 1), QDate(-4713, 1, 1)}) {
        std::string out;
        xbase::appendDtos(out, d);
        EXPECT_EQ(out, "        ");
    }
    // The sign takes up width: -12345 fills six places exactly, while the seven digits of 1234567
    // do not fit and become asterisks.
    EXPECT_EQ(xbase::str(-12345, 6, 0), "-12345");
    EXPECT_EQ(xbase::str(1234567, 6, 0), "******");
    EXPECT_EQ(xbase::dtos(QDate()), "        ");
}
