// Display masks of data fields.
#include "db/Currency.h"
#include "report/ValueFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using report::formatValue;

namespace {

// One value, the mask it is shown through and the text expected; name labels the case in failure
// messages and in the test's name.
struct MaskCase {
    const char* name;
    QVariant value;
    const char* mask;
    // When set, an integer value is a raw amount in ten-thousandths: 12345 stands for 1.2345 and
    // shows as 1.23 under "0.00".
    bool currency;
    const char* expected;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, FormatsAsExpected)
{
    const MaskCase& c = GetParam();
    // One mask holds a pound sign, so the mask is read as UTF-8 and the result is compared as
    // UTF-8 bytes.
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.mask), c.currency).toStdString(), c.expected) << c.name;
}

// Halves round away from zero (raw -12350 is -1.235 and gives -1.24), and a negative that rounds
// to zero loses its sign. The largest 64-bit raw amount must keep all its digits. A Currency value
// needs no flag: raw -99995 is -9.9995, shown as -10.00.
INSTANTIATE_TEST_SUITE_P(
    Values, MaskTest,
    ::testing::Values(
        MaskCase{"double two places", 1234.5, "0.00", false, "1234.50"},
        MaskCase{"thousands", 1234567.891, "#,##0.00", false, "1,234,567.89"},
        MaskCase{"thousands small", 12.0, "#,##0.00", false, "12.00"},
        MaskCase{"negative thousands", -1234.5, "#,##0.00", false, "-1,234.50"},
        MaskCase{"round half away", 2.5, "0", false, "3"},
        MaskCase{"round half away negative", -2.5, "0", false, "-3"},
        MaskCase{"negative rounds to zero", -0.004, "0.00", false, "0.00"},
        MaskCase{"no whole zero", 0.5, "#.00", false, ".50"},
        MaskCase{"optional decimals", 1.5, "0.##", false, "1.5"},
        MaskCase{"optional decimals none", 2.0, "0.##", false, "2"},
        MaskCase{"prefix and suffix", 7.25, "£0.00 net", false, "£7.25 net"},
        MaskCase{"integer with mask", qint64(42), "0.00", false, "42.00"},
        MaskCase{"integer no mask", qint64(-17), "", false, "-17"},
        MaskCase{"double no mask", 0.1 + 0.2, "", false, "0.3"},
        MaskCase{"currency raw", qint64(12345), "0.00", true, "1.23"},
        MaskCase{"currency raw half", qint64(12350), "0.00", true, "1.24"},
        MaskCase{"currency raw negative half", qint64(-12350), "0.00", true, "-1.24"},
        MaskCase{"currency raw default mask", qint64(1000000), "", true, "100.00"},
        MaskCase{"currency raw four places", qint64(12345), "0.0000", true, "1.2345"},
        MaskCase{"currency raw six places", qint64(12345), "0.000000", true, "1.234500"},
        MaskCase{"currency huge", qint64(9223372036854775807LL), "#,##0.00", true, "922,337,203,685,477.58"},
        MaskCase{"currency value", QVariant::fromValue(Currency::fromRaw(-99995)), "#,##0.00", false, "-10.00"},
        MaskCase{"date default", QDate(2008, 3, 7), "", false, "07/03/2008"},
        MaskCase{"date mask", QDate(2008, 3, 7), "yyyymmdd", false, "20080307"},
        MaskCase{"null date", QDate(), "", false, ""},
        MaskCase{"bool default", true, "", false, "True"},
        MaskCase{"bool mask false", false, "Yes;No", false, "No"},
        MaskCase{"text unchanged", QString("ABC 1"), "0.00", false, "ABC 1"},
        MaskCase{"null", QVariant(), "0.00", false, ""}),
    [](const ::testing::TestParamInfo<MaskCase>& i) {
        // Test names may not hold blanks, so "currency raw half" becomes "currency_raw_half". Case
        // names must still differ after this, as GoogleTest refuses duplicates.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
