#include "quote/ContactName.h"
#include "quote/LicenceUtils.h"

#include "db/Clock.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

using testsupport::FixedClock;

struct DecodeCase {
    const char* number;
    bool ok;
    const char* surnamePart;
    const char* initials;
    int sex;
    QDate birth;
};

} // namespace

TEST(LicenceUtils, DecodesPrintedNumbers)
{
    FixedClock clock(QDate(2024, 6, 1));
    const DecodeCase cases[] = {
        // A woman born 14 March 1972: month digits 53, day 14, decade 7, year digit 2.
        {"JONES/753142/PA9XY", true, "JONES", "PA", SexFemale, QDate(1972, 3, 14)},
        {"JONES/703142/PA9XY", true, "JONES", "PA", SexMale, QDate(1972, 3, 14)},
        {"JONES 753142 PA9XY", true, "JONES", "PA", SexFemale, QDate(1972, 3, 14)},
        {"LEE99/662255/J99AB", true, "LEE", "J", SexFemale, QDate(1965, 12, 25)},
        // Born in 2003 and 2000: not a century older.
        {"SMITH/005143/PA9XY", true, "SMITH", "PA", SexMale, QDate(2003, 5, 14)},
        {"SMITH/002290/PA9XY", true, "SMITH", "PA", SexMale, QDate(2000, 2, 29)},
        // Two digits that would give a date in the future belong to the last century.
        {"SMITH/212055/PA9XY", true, "SMITH", "PA", SexMale, QDate(1925, 12, 5)},
        {"SMITH/206014/PA9XY", true, "SMITH", "PA", SexMale, QDate(2024, 6, 1)},
        {"SMITH/206024/PA9XY", true, "SMITH", "PA", SexMale, QDate(1924, 6, 2)},
        // Mixed separators, wrong lengths, non-digits, dates that do not exist.
        {"JONES/753142 PA9XY", false, "", "", 0, QDate()},
        {"JONES 753142/PA9XY", false, "", "", 0, QDate()},
        {"JONES-753142-PA9XY", false, "", "", 0, QDate()},
        {"JONES/753142/PA9X", false, "", "", 0, QDate()},
        {"JONES753142PA9XY", false, "", "", 0, QDate()},
        {"JONES/7A3142/PA9XY", false, "", "", 0, QDate()},
        {"JONES/753X42/PA9XY", false, "", "", 0, QDate()},
        {"JONES/753142/PA9XY ", false, "", "", 0, QDate()},
        {"JONES/713142/PA9XY", false, "", "", 0, QDate()},
        {"JONES/700142/PA9XY", false, "", "", 0, QDate()},
        {"JONES/702302/PA9XY", false, "", "", 0, QDate()},
        {"", false, "", "", 0, QDate()},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.number);
        QString surname = "stale";
        QString initials = "stale";
        int sex = 9;
        QDate birth(1999, 1, 1);
        EXPECT_EQ(DecodeLicenceNumber(c.number, surname, initials, sex, birth), c.ok);
        EXPECT_EQ(surname, c.surnamePart);
        EXPECT_EQ(initials, c.initials);
        EXPECT_EQ(sex, c.sex);
        EXPECT_EQ(birth, c.birth);
    }
}

TEST(LicenceUtils, YearOfBirthFollowsTheClock)
{
    // Born on the first of June 2024 decodes as 2024 from that day on, as 1924 the day before.
    QString s, i;
    int sex = 0;
    QDate birth;
    {
        FixedClock clock(QDate(2024, 5, 31));
        ASSERT_TRUE(DecodeLicenceNumber("SMITH/206014/PA9XY", s, i, sex, birth));
        EXPECT_EQ(birth, QDate(1924, 6, 1));
    }
    {
        FixedClock clock(QDate(2024, 6, 1));
        ASSERT_TRUE(DecodeLicenceNumber("SMITH/206014/PA9XY", s, i, sex, birth));
        EXPECT_EQ(birth, QDate(2024, 6, 1));
    }
    {
        // 29 February 1900 does not exist; in 2000 it does, but not before that day.
        FixedClock clock(QDate(1999, 12, 31));
        EXPECT_FALSE(DecodeLicenceNumber("SMITH/002290/PA9XY", s, i, sex, birth));
    }
}

namespace {

struct MatchCase {
    const char* name;
    const char* number;
    bool matches;
};

} // namespace

TEST(LicenceUtils, MatchesNameByLettersAndInitials)
{
    FixedClock clock(QDate(2024, 6, 1));
    const MatchCase cases[] = {
        {"Mrs Jane P Jones", "JONES/753142/JP9XY", true},
        {"mrs jane p jones", "JONES/753142/JP9XY", true},
        {"Mrs Jane P Jones", "jones/753142/jp9XY", true},
        {"Mrs Jane P Jones", "JONES/753142/J99XY", false}, // second initial missing
        {"Mrs Jane Jones", "JONES/753142/J99XY", true},
        {"Mrs Jane Jones", "JONES/753142/JP9XY", false},
        {"Mrs Jane P Jones", "JONEZ/753142/JP9XY", false},
        {"Mrs Jane P Jones", "JONES/753142/JP9XY/", false},
        {"Mrs Jane P Jones", "JONES/75314A/JP9XY", false},
        // Short surnames are padded with 9 on the licence.
        {"Ian Lee", "LEE99/703142/I99XY", true},
        {"Ian Leeds", "LEE99/703142/I99XY", false},
        {"Ian Ng", "NG999/703142/I99XY", true},
        // Apostrophes, hyphens and blanks are not part of the licence's surname.
        {"Sean O'Brien", "OBRIE/703142/S99XY", true},
        {"Ann Smith-Jones", "SMITH/703142/A99XY", true},
        {"Piet \"van Dyke\"", "VANDY/703142/P99XY", true},
        {"Piet \"van der Berg\"", "VANDE/703142/P99XY", true},
        {"Piet \"O' Dea\"", "ODEA9/703142/P99XY", true},
        // A surname beginning "Mac" is written with "Mc" on the licence.
        {"Ian Mackay", "MCKAY/603057/I99XY", true},
        {"Ian MacKay", "MCKAY/603057/I99XY", true},
        {"Ian Mackay", "MACKA/603057/I99XY", true},
        {"Ian Mcdonald", "MCDON/603057/I99XY", true},
        {"Ian Mcdonald", "MACDO/603057/I99XY", false},
        // A driver born in 2001.
        {"Ian Mackay", "MCKAY/003051/I99XY", true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.number);
        TContactName name;
        name.SetFullName(QString::fromUtf8(c.name));
        EXPECT_EQ(LicenceMatchesName(c.number, name), c.matches);
    }
}

TEST(LicenceUtils, MatchHandsOutBirthDateAndSex)
{
    FixedClock clock(QDate(2024, 6, 1));
    TContactName name;
    name.SetFullName("Ian Mackay");
    QDate birth;
    int sex = 0;
    EXPECT_TRUE(LicenceMatchesName("MCKAY/003051/I99XY", name, &birth, &sex));
    EXPECT_EQ(birth, QDate(2001, 3, 5));
    EXPECT_EQ(sex, SexMale);

    // Handed out whenever the number decodes, even when the name does not fit.
    EXPECT_FALSE(LicenceMatchesName("JONES/753142/JP9XY", name, &birth, &sex));
    EXPECT_EQ(birth, QDate(1972, 3, 14));
    EXPECT_EQ(sex, SexFemale);

    // Left alone when the number does not decode.
    EXPECT_FALSE(LicenceMatchesName("JONES/753142 JP9XY", name, &birth, &sex));
    EXPECT_EQ(birth, QDate(1972, 3, 14));
    EXPECT_EQ(sex, SexFemale);
}
