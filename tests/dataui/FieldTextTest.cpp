/*
 * Checks the conversion between stored field values and the text shown or typed, without a
 * database or controls. The first two tests run a table of cases under a default locale whose
 * number or date forms differ from the expected ones, then set the C locale again for the tests
 * after them. The last two cover edit lengths and the three-digit codes of choice lists.
 */
#include "dataui/FieldText.h"
#include "support/QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace dataui;
using db::FieldDef;
using db::FieldType;

namespace {

FieldDef def(FieldType t, int width = 0, int decimals = 0) { return FieldDef{"F", t, width, decimals}; }

struct ShowCase {
    FieldDef def;
    QVariant stored;
    int decimals;
    QString text;
};

struct ParseCase {
    FieldDef def;
    QString text;
    bool ok;
    QVariant value;   // when ok
    QString error;    // when not
};

} // namespace

TEST(FieldText, ValuesAreShownInTheSystemsFormsWhateverTheLocale)
{
    // German writes 1.234,50 and 07.03.2024, so any conversion that followed the default locale
    // would fail here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Decimals of -1 use the field's own form: two for this Numeric and for money, as many as
    // needed for a double. A number overrides it, so 1234.5 with 0 decimals shows as "1235". Money
    // is stored in ten-thousandths: 125000 is 12.50. Null shows as empty text.
    const ShowCase cases[] = {
        {def(FieldType::Char, 10), QVariant("abc"), -1, "abc"},
        {def(FieldType::Char, 10), QVariant(), -1, ""},
        {def(FieldType::Numeric, 8, 2), QVariant(1234.5), -1, "1234.50"},
        {def(FieldType::Numeric, 8, 2), QVariant(1234.5), 0, "1235"},
        {def(FieldType::Numeric, 8, 2), QVariant(), -1, ""},
        {def(FieldType::Double), QVariant(0.1), -1, "0.1"},
        {def(FieldType::Double), QVariant(2500000.0), -1, "2500000"},
        {def(FieldType::Double), QVariant(2.5), 2, "2.50"},
        {def(FieldType::ShortInt), QVariant(qint64(-42)), -1, "-42"},
        {def(FieldType::Money), QVariant(qint64(125000)), -1, "12.50"},
        {def(FieldType::Money), QVariant(qint64(125000)), 4, "12.5000"},
        {def(FieldType::Logical), QVariant(true), -1, "True"},
        {def(FieldType::Logical), QVariant(false), -1, "False"},
        {def(FieldType::Date), QVariant(QDate(2024, 3, 7)), -1, "07/03/2024"},
        {def(FieldType::Date), QVariant(), -1, ""},
        {def(FieldType::TimeStamp), QVariant(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1))), -1, "07/03/2024 09:05:01"},
    };
    for (const ShowCase& c : cases)
        EXPECT_EQ(valueText(c.def, c.stored, c.decimals), c.text) << c.text.toStdString();
    QLocale::setDefault(QLocale::c());
}

TEST(FieldText, TypedTextBecomesAValueOrIsRefusedWithItsReason)
{
    // United States English puts the month first and uses the comma to group digits. "7/3/2024"
    // must still be 7 March, and "12,5" must still be refused.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only Char keeps its outer spaces; the numeric field trims them, and a date of blanks becomes
    // null. 12.345 keeps its third decimal although the field has two. Dates need a real day and a
    // four-digit year: 2023 had no 29 February. 40000 is above the 16-bit limit of 32767.
    const ParseCase cases[] = {
        {def(FieldType::Char, 5), "  ab ", true, QVariant("  ab "), ""},
        {def(FieldType::Numeric, 8, 2), " 12.345 ", true, QVariant(12.345), ""},
        {def(FieldType::Numeric, 8, 2), "", true, QVariant(), ""},
        {def(FieldType::Numeric, 8, 2), "12,5", false, {}, "'12,5' is not a valid number"},
        {def(FieldType::Double), "1e3", true, QVariant(1000.0), ""},
        {def(FieldType::Integer), "77", true, QVariant(qlonglong(77)), ""},
        {def(FieldType::Integer), "7.5", false, {}, "'7.5' is not a valid whole number"},
        {def(FieldType::ShortInt), "40000", false, {}, "'40000' is too large a number"},
        {def(FieldType::Money), "99999.99", true, QVariant(qlonglong(999999900)), ""},
        {def(FieldType::Money), "£5", false, {}, "'£5' is not a valid amount"},
        {def(FieldType::Logical), "y", true, QVariant(true), ""},
        {def(FieldType::Logical), "F", true, QVariant(false), ""},
        {def(FieldType::Logical), "maybe", false, {}, "'maybe' is not a valid logical value"},
        {def(FieldType::Date), "7/3/2024", true, QVariant(QDate(2024, 3, 7)), ""},
        {def(FieldType::Date), "29/02/2023", false, {}, "'29/02/2023' is not a valid date"},
        {def(FieldType::Date), "03/07/24", false, {}, "'03/07/24' is not a valid date"},
        {def(FieldType::Date), "2024-03-07", false, {}, "'2024-03-07' is not a valid date"},
        {def(FieldType::Date), "   ", true, QVariant(), ""},
    };
    for (const ParseCase& c : cases) {
        QVariant v;
        QString error;
        EXPECT_EQ(parseValue(c.def, c.text, &v, &error), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text.toStdString();
            // Checked apart from the value so that empty text must give a real null, not a zero or
            // a blank date.
            EXPECT_EQ(v.isNull(), c.value.isNull()) << c.text.toStdString();
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(FieldText, EditLengthsFollowTheFieldWidth)
{
    // The Numeric width already includes its decimals, so 7,2 gives 7. Date and memo are both
    // built with width 0 here, yet a date gets 10, the length of "07/03/2024".
    EXPECT_EQ(editMaxLength(def(FieldType::Char, 30)), 30);
    EXPECT_EQ(editMaxLength(def(FieldType::Numeric, 7, 2)), 7);
    EXPECT_EQ(editMaxLength(def(FieldType::Date)), 10);
    EXPECT_EQ(editMaxLength(def(FieldType::Memo)), 0);
}

TEST(FieldText, ChoiceCodesAreThePositionPlusOneInThreeDigits)
{
    // Position 11 gives 11 + 1 = 12, written "012". A position of -1, no choice, gives empty text.
    EXPECT_EQ(choiceCode(0), "001");
    EXPECT_EQ(choiceCode(11), "012");
    EXPECT_EQ(choiceCode(-1), "");
    // The second argument is the number of choices. "003" is position 2, the last of three; "004"
    // would be position 3 and "000" position -1, so both give -1, as does text that is no number.
    EXPECT_EQ(choiceIndex("001", 3), 0);
    EXPECT_EQ(choiceIndex("003", 3), 2);
    EXPECT_EQ(choiceIndex("004", 3), -1);
    EXPECT_EQ(choiceIndex("000", 3), -1);
    EXPECT_EQ(choiceIndex("", 3), -1);
    EXPECT_EQ(choiceIndex("ab", 3), -1);
}
