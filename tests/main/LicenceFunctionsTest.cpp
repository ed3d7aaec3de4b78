/*
 * Checks the reading, printing and validation of driver numbers, the licence group texts and the
 * clearance code with its check character. A driver number is compared with the name and birth
 * date held for the driver, and a birth date can also be worked out from the number alone. It
 * holds only one digit for the decade and one for the year, so the century depends on today's date
 * and the fixture fixes the clock. The group texts depend on a flag in the shared main state,
 * which the fixture resets.
 */
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/LicenceFunctions.h"

#include "MainPrinters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Fixture with today fixed at 15/06/2025. The century rows below sit exactly on this date and the
// day after, so they must change together with it.
class Licence : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainState() = TMainState();
        db::setFixedNow(QDateTime(QDate(2025, 6, 15), QTime(12, 0)));
    }
    void TearDown() override
    {
        db::setFixedNow(QDateTime());
        MainState() = TMainState();
    }
};

// One driver number with the driver's details, and the verdict and message expected for them.
struct ValidateCase {
    const char* licence;
    const char* surname;
    int kind;
    // A null date never matches, so such a row is expected to report an incorrect date of birth.
    QDate birth;
    const char* forename;
    const char* initials;
    bool fit;
    const char* message;
};

// The first five characters are the surname, filled up with 9s: Ng becomes NG999. Apostrophes,
// spaces and anything after a hyphen do not count, and Mac becomes MC. Next come the decade,
// month, day and year digits, so 603057 reads 6-03-05-7, or 5 March 1967. Two initials follow,
// with 9 for a missing middle name. Several faults in one number are listed together in a single
// message.
TEST_F(Licence, ValidateLicenceNumber)
{
    const QDate mackay(1967, 3, 5);
    const ValidateCase cases[] = {
        {"MCKAY603057I9AB1", "Mackay", 0, mackay, "Ian", "I", true, ""},
        {"MCKAY603057I9AB1", "Mackay", 1, mackay, "Ian", "I", true, ""},
        {"MCKAY653057I9AB1", "Mackay", 0, mackay, "Ian", "I", true, ""}, // a woman's month
        {"NG999603057I9AB1", "Ng", 0, mackay, "Ian", "I", true, ""},
        {"OBRIE603057I9AB1", "O'Brien", 0, mackay, "Ian", "I", true, ""},
        {"SMITH603057I9AB1", "Smith-Jones", 0, mackay, "Ian", "I", true, ""},
        {"VANDY603057I9AB1", "Van Dyke", 0, mackay, "Ian", "I", true, ""},
        {"MCKAY603057IR123", "Mackay", 0, mackay, "Ian Robert", "IR", true, ""},
        // Kind 2 is always accepted.
        {"X12345", "Mackay", 2, mackay, "Ian", "I", true, ""},
        {"MCKAY603057IRAB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect  middle name"},
        {"MCKAY603057J9AB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect  first name"},
        {"MCKAX603057J9AB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect surname, first name"},
        {"MCKAX603057IRAB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect surname, middle name"},
        {"MCKAY603057JRAB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect  first name, middle name"},
        {"MCKAY603067I9AB1", "Mackay", 0, mackay, "Ian", "I", false, "Incorrect date of birth"},
        {"MCKAY603057I9AB1", "Mackay", 0, QDate(), "Ian", "I", false, "Incorrect date of birth"},
        {"SMITH603057I9AB1", "Mackay", 1, mackay, "Ian", "I", false, "Incorrect surname"},
        // No kind chosen: the licence decoder alone decides.
        {"MCKAY603057I9AB1", "Mackay", -1, mackay, "Ian", "I", true, ""},
        {"SMITH603057I9AB1", "Mackay", -1, mackay, "Ian", "I", false, "Incorrect surname"},
    };
    for (const ValidateCase& c : cases) {
        // Starts with leftover text so that an accepted number also proves that the message is
        // cleared.
        QString message = "stale";
        EXPECT_EQ(ValidateLicenceNumber(c.licence, c.surname, c.kind, c.birth, "Mr", c.forename, c.initials, message), c.fit)
            << c.licence << " " << c.surname;
        EXPECT_EQ(message, c.message) << c.licence << " " << c.surname;
    }
}

// One driver number, and the date and message expected from it alone.
struct BirthCase {
    const char* licence;
    // A text here, where 3 stands for a non-GB licence; the calls that take a number use 2 for
    // that. The rows with x and 0 are read like a GB licence.
    const char* kind;
    QDate date;
    const char* message;
};

// A woman's month is stored with 50 added, so 53 is March and female, while 50 leaves month 0 and
// is invalid. The century is the latest one that does not put the birth in the future: 206155 is
// 15 June 2025, today, and stays, but 206165 would be tomorrow and becomes 1925. A number that
// cannot be read gives a null date and a message.
TEST_F(Licence, BirthDateFromTheNumber)
{
    const BirthCase cases[] = {
        {"MCKAY603057I9AB1", "1", QDate(1967, 3, 5), "Driver is male"},
        {"MCKAY653057I9AB1", "2", QDate(1967, 3, 5), "Driver is female"},
        {"MCKAY603057I9AB1", "x", QDate(1967, 3, 5), "Driver is male"},
        {"MCKAY603057I9AB1", "0", QDate(1967, 3, 5), "Driver is male"},
        {"MCKAY603057I9AB1", "3", QDate(), "Non-GB licence"},
        // Born in this century: not a hundred years older.
        {"JONES002105PA9XY", "1", QDate(2005, 2, 10), "Driver is male"},
        {"JONES052105PA9XY", "1", QDate(2005, 2, 10), "Driver is female"},
        {"JONES206155PA9XY", "1", QDate(2025, 6, 15), "Driver is male"},  // today
        {"JONES206165PA9XY", "1", QDate(1925, 6, 16), "Driver is male"},  // tomorrow would be the future
        {"JONES002290PA9XY", "1", QDate(2000, 2, 29), "Driver is male"},
        {"MCKAY613057I9AB1", "1", QDate(), "Invalid licence number"},     // month 13
        {"MCKAY650057I9AB1", "1", QDate(), "Invalid licence number"},     // month 50
        {"MCKAY6X3057I9AB1", "1", QDate(), "Invalid licence number"},
        {"MCKAY", "1", QDate(), "Invalid licence number"},
    };
    for (const BirthCase& c : cases) {
        QString message;
        EXPECT_EQ(LicenceBirthDate(c.licence, c.kind, message), c.date) << c.licence << " " << c.kind;
        EXPECT_EQ(message, c.message) << c.licence << " " << c.kind;
    }
}

// The printed form is five, six and five characters between slashes. Short input is padded with
// blanks, so the slashes keep their places.
TEST_F(Licence, SexAndPrintedForm)
{
    EXPECT_EQ(FormatLicenceNumber("MCKAY603057I9AB1"), "MCKAY/603057/I9AB1");
    EXPECT_EQ(FormatLicenceNumber("MCKAY603057I9"), "MCKAY/603057/I9   ");
    EXPECT_EQ(FormatLicenceNumber(""), "     /      /     ");

    // Takes the printed form, slashes included. The result is 1 for a man, 2 for a woman and 0
    // when the number does not tell or, as with kind 2 below, is not read.
    EXPECT_EQ(LicenceNumberSex("MCKAY/603057/I9AB1", 0), 1);
    EXPECT_EQ(LicenceNumberSex("MCKAY/653057/I9AB1", 1), 2);
    EXPECT_EQ(LicenceNumberSex("MCKAY/653057/I9AB1", 2), 0);
    EXPECT_EQ(LicenceNumberSex("MCKAY/6X3057/I9AB1", 0), 0);
}

// An unknown pair gives a message naming the first argument, while a known pair may have an empty
// text, as 2/3 does.
TEST_F(Licence, GroupTexts)
{
    const std::tuple<int, int, const char*> cases[] = {
        {1, 1, "Group B"}, {1, 2, "Group C1"}, {1, 3, "Group D1"},
        {2, 1, "Group A"}, {2, 2, "Group E"},  {2, 3, ""},
        {3, 1, "Cars up to 8 passenger seats/Vans up to 3.5kg"},
        {3, 2, "Vans 3.5kg to 7.5 kg"},
        {3, 3, "Minibuses 9-16 passenger seats"},
        {4, 1, "Type 4 not found"}, {1, 4, "Type 1 not found"}, {0, 0, "Type 0 not found"},
    };
    for (const auto& [group, category, text] : cases)
        EXPECT_EQ(LicenceGroupText(group, category), text) << group << "/" << category;
    // Set only after the table has run, because the flag blanks the 3/3 text that the table
    // expects. The 3/2 text stays the same.
    MainState().SetFlags(TMainState::FlagIrish, true);
    EXPECT_EQ(LicenceGroupText(3, 3), "");
    EXPECT_EQ(LicenceGroupText(3, 2), "Vans 3.5kg to 7.5 kg");
}

TEST_F(Licence, ClearanceCodes)
{
    // (1×'A' + 2×'B' + 3×'1' + 4×'2' + 5×'C') mod 16 = (65 + 132 + 147 + 200 + 335) mod 16 = 879 mod 16 = 15.
    EXPECT_EQ(ClearanceCheckCharacter("AB12C"), QChar('F'));
    // Lower case and surrounding blanks are accepted. The sum uses character codes, and a is 97
    // where A is 65, so the text must be put in upper case before the check character is worked
    // out.
    EXPECT_TRUE(IsValidClearanceCode("AB12CF"));
    EXPECT_TRUE(IsValidClearanceCode("ab12cf"));
    EXPECT_TRUE(IsValidClearanceCode(" AB12CF "));
    EXPECT_FALSE(IsValidClearanceCode("AB12CE"));
    EXPECT_FALSE(IsValidClearanceCode("AB12C"));   // five characters
    EXPECT_FALSE(IsValidClearanceCode("AB12CFF")); // seven characters
    EXPECT_FALSE(IsValidClearanceCode(""));
    // Every code made with its check character passes, and any other sixth character fails.
    for (const char* head : {"00000", "ZZZZZ", "K9P2Q", "12345"}) {
        // Builds the sixth character with the function under test, so this loop proves that the
        // two functions agree; the worked sum above pins the actual value.
        const QString code = QString::fromLatin1(head) + ClearanceCheckCharacter(head);
        EXPECT_TRUE(IsValidClearanceCode(code)) << head;
        // A remainder of 16 has sixteen possible characters, 0 to F. The right one is skipped and
        // the other fifteen must each be refused.
        for (QChar other : QStringLiteral("0123456789ABCDEF"))
            if (other != code[5])
                EXPECT_FALSE(IsValidClearanceCode(code.left(5) + other)) << head;
    }
}

} // namespace
