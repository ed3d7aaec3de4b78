/*
 * Checks the helpers that turn numbers, names and stored codes into display text, and the rules
 * that classify rental types and insurance groups. Expected strings are compared exactly, blanks
 * included, because much of the output is padded to a fixed width. The tests share no state and
 * can run in any order. Classification rules are checked through tables that also hold the
 * combinations which must be false, so a rule that accepts too much fails as well.
 */
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"

#include "MainPrinters.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::money;

// Numbers are right-aligned to a least width, and a figure that does not fit is printed in full
// rather than cut.
TEST(FormatNumbers, FixedWidthNumbers)
{
    EXPECT_EQ(FormatNumber6(42), "    42");
    // Too wide for six characters: the whole figure, sign included.
    EXPECT_EQ(FormatNumber6(1234567), "1234567");
    EXPECT_EQ(FormatNumber6(-123456), "-123456");
    // The sign counts towards the width, so -12345 fills the six characters exactly.
    EXPECT_EQ(FormatNumber6(-12345), "-12345");
    // A half rounds up: 12.5 becomes 13, padded to six.
    EXPECT_EQ(FormatNumber6(money("12.5")), "    13");
    EXPECT_EQ(FormatNumber6(0), "     0");

    // The first flag prints a zero instead of leaving blanks; the second drops the padding.
    EXPECT_EQ(FormatNumber7(0, false, false), "       ");
    EXPECT_EQ(FormatNumber7(0, true, false), "      0");
    EXPECT_EQ(FormatNumber7(0, true, true), "0");
    // A negative number gives an empty text, without even the padding.
    EXPECT_EQ(FormatNumber7(-5, true, false), "");
    EXPECT_EQ(FormatNumber7(1234, false, false), "   1234");
    EXPECT_EQ(FormatNumber7(1234, false, true), "1234");

    // The 5 is the width before the decimal point. With the point and two decimals the text has
    // eight characters, and FormatAmount7 gives ten in the same way.
    EXPECT_EQ(FormatAmount5(money("12.5")), "   12.50");
    EXPECT_EQ(FormatAmount5(money("-3.456")), "   -3.46");
    EXPECT_EQ(FormatAmount7(money("1234.5")), "   1234.50");

    // The second number is zero-padded to three digits, and a 0 leaves out the slash as well.
    EXPECT_EQ(FormatRANumber(1234, 2), "  1234/002");
    EXPECT_EQ(FormatRANumber(1234, 0), "  1234");
    EXPECT_EQ(FormatRANumber(99, 117), "    99/117");

    // The first part stays as it is, the second and third get two digits, and the fourth is
    // dropped. Blanks inside the text are removed, as the third row shows.
    EXPECT_EQ(FormatVersionText("1.10.2.0"), "1.10.02");
    EXPECT_EQ(FormatVersionText("2.4.1.0"), "2.04.01");
    EXPECT_EQ(FormatVersionText(" 3 .1 .12.7"), "3.01.12");

    // The formats follow printf: width, precision, and a minus sign for left alignment. The d form
    // accepts a currency value too.
    EXPECT_EQ(FormatCurr("%5.2f", money("3.14159")), " 3.14");
    EXPECT_EQ(FormatCurr("%4.0f", money("2006")), "2006");
    EXPECT_EQ(FormatCurr("%2.0d", money("7")), " 7");
    // 2.25 is an exact tie and must go up to 2.3. Printing it as a binary double can give 2.2,
    // since some C libraries round ties to even.
    EXPECT_EQ(FormatCurr("%-6.1f", money("2.25")), "2.3   ");
}

TEST(FormatText, CleanUps)
{
    // LeftStr and RightStr always give the asked length here: short text is padded, long text is
    // cut. LeftStr keeps the start and pads at the end; RightStr does the reverse.
    EXPECT_EQ(LeftStr("abc", 5), "abc  ");
    EXPECT_EQ(LeftStr("abcdef", 3), "abc");
    EXPECT_EQ(RightStr("abc", 5), "  abc");
    EXPECT_EQ(RightStr("abcdef", 3), "def");
    EXPECT_EQ(JoinWithSpace("", "b"), "b");
    EXPECT_EQ(JoinWithSpace("a", "b"), "a b");

    // The flag puts the surname in quotation marks. Empty parts bring no extra space with them.
    EXPECT_EQ(FullName("Mr", "Brown", true, "Ann"), "Mr Ann \"Brown\"");
    EXPECT_EQ(FullName("", "Brown", true, ""), "\"Brown\"");
    EXPECT_EQ(FullName("Dr", "Brown", false, ""), "Dr Brown");

    EXPECT_EQ(RemoveSpaces(" a b c "), "abc");
    EXPECT_EQ(DigitsOnly("AB-12 3x"), "123");
    EXPECT_EQ(LettersOnly("O'Brien-Smith 2"), "OBrienSmith");
    // The flag decides whether spaces survive; the hyphen goes either way.
    EXPECT_EQ(LettersAndDigitsOnly("A1 b-2", false), "A1b2");
    EXPECT_EQ(LettersAndDigitsOnly("A1 b-2", true), "A1 b2");
    EXPECT_EQ(RemoveSpacesAndSlashes(" 12/05 /2006"), "12052006");
    EXPECT_EQ(DotsToColons("10.30.00"), "10:30:00");

    // The result is upper case, and a leading MAC is shortened to MC so that both spellings
    // compare equal. The licence tests expect the same form for Mackay.
    EXPECT_EQ(MacToMc("Macdonald"), "MCDONALD");
    EXPECT_EQ(MacToMc("Smith"), "SMITH");
    EXPECT_EQ(MacToMc("McKay"), "MCKAY");

    EXPECT_EQ(Str2Int("42"), 42);
    EXPECT_EQ(Str2Int("  -7"), -7);
    // A leading dollar sign marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(Str2Int("$1F"), 31);
    // Trailing letters, empty text and a number too large for an int all give 0, so a caller
    // cannot tell them from a real zero.
    EXPECT_EQ(Str2Int("12a"), 0);
    EXPECT_EQ(Str2Int(""), 0);
    EXPECT_EQ(Str2Int("99999999999"), 0);

    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(IfThenCurr(false, money("1"), money("2")), money("2"));
    EXPECT_EQ(YesNoText(true), "Yes");
    // The leading blank makes No as wide as Yes, which keeps columns aligned.
    EXPECT_EQ(YesNoText(false), " No");
    EXPECT_EQ(YesNoLetter(true), "Y");
    EXPECT_EQ(YesNoLetter(false), "N");
    EXPECT_EQ(FuelText(true), "Diesel");
    EXPECT_EQ(FuelText(false), "Petrol");
}

// Types run from 0 to 11. For the text, a number above the range is Unknown while a negative one
// is read as type 0.
TEST(CodeTexts, RentalTypes)
{
    EXPECT_EQ(RentalTypeText(0, false), "COINAM");
    EXPECT_EQ(RentalTypeText(7, false), "DUZUVE1");
    EXPECT_EQ(RentalTypeText(11, true), "CRTCOI Courtesy car to a company on customer own insurance");
    EXPECT_EQ(RentalTypeText(6, true),
              "NDROIN Payee is a private renter who is NOT driving, on his/her own insurance, with additional drivers");
    EXPECT_EQ(RentalTypeText(12, false), "Unknown");
    EXPECT_EQ(RentalTypeText(12, true), "Unknown");
    EXPECT_EQ(RentalTypeText(-3, true), RentalTypeText(0, true));

    // type: company, renter driving, authorised only, courtesy, own insurance
    const bool classes[12][5] = {
        {true, false, false, false, true},  {false, true, false, false, false}, {true, false, true, false, true},
        {true, false, false, false, false}, {false, false, false, false, false}, {false, true, false, false, true},
        {false, false, false, false, true}, {true, false, false, false, true},  {false, true, false, true, false},
        {false, true, false, true, true},   {true, false, false, true, false},  {true, false, true, true, true},
    };
    // Each type is put to all five questions. Type 11, for example, must be a company, authorised
    // drivers only, a courtesy car and on own insurance, but not a driving renter, which agrees
    // with its long text above.
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(IsCompanyRental(t), classes[t][0]) << t;
        EXPECT_EQ(IsRenterDriving(t), classes[t][1]) << t;
        EXPECT_EQ(IsAuthorisedDriversOnly(t), classes[t][2]) << t;
        EXPECT_EQ(IsCourtesyCar(t), classes[t][3]) << t;
        EXPECT_EQ(IsOwnInsurance(t), classes[t][4]) << t;
    }
    EXPECT_FALSE(IsCompanyRental(12));
    EXPECT_FALSE(IsCourtesyCar(-1));
}

// The arguments after the status only matter for some statuses, so the rows also show where they
// are ignored.
TEST(CodeTexts, StatusTexts)
{
    EXPECT_EQ(AgreementStatusText(0, false, 0), "Entered   ");
    // The invoiced flag has no effect on a booked-out agreement; it changes the text of status 2
    // from Closed to Invoiced.
    EXPECT_EQ(AgreementStatusText(1, true, 0), "Booked out");
    EXPECT_EQ(AgreementStatusText(2, false, 0), "Closed    ");
    EXPECT_EQ(AgreementStatusText(2, true, 0), "Invoiced  ");
    EXPECT_EQ(AgreementStatusText(5, true, 0), "Invoiced  ");
    // A non-zero last argument replaces the status text with the credit text, which carries that
    // number right-aligned in six characters.
    EXPECT_EQ(AgreementStatusText(2, false, 57), "Credit RA     57");

    EXPECT_EQ(VehicleStatusText(0, false, 0, false), "Available");
    EXPECT_EQ(VehicleStatusText(1, false, 123, false), "Booked out on RA   123");
    EXPECT_EQ(VehicleStatusText(2, false, 0, false), "In for service");
    EXPECT_EQ(VehicleStatusText(3, false, 0, false), "In for repairs");
    // Both flags are set here and the lease text wins, so that flag has to be tested before the
    // temporary one.
    EXPECT_EQ(VehicleStatusText(4, true, 0, true), "Lease vehicle returned");
    EXPECT_EQ(VehicleStatusText(4, false, 0, true), "Temporary vehicle off fleet");
    EXPECT_EQ(VehicleStatusText(4, false, 0, false), "Vehicle sold");
    EXPECT_EQ(VehicleStatusText(5, false, 0, false), "Written off");
    EXPECT_EQ(VehicleStatusText(6, false, 0, false), "Other");
    EXPECT_EQ(VehicleStatusText(7, false, 0, false), "");

    EXPECT_EQ(QuoteTypeText(0), "Quick quote (reservation)");
    EXPECT_EQ(QuoteTypeText(5), "Accept quote (agreement amendment)");
    EXPECT_EQ(QuoteTypeText(8), "Complete quote");
    EXPECT_EQ(QuoteTypeText(9), "Unknown");
    EXPECT_EQ(QuoteTypeText(-1), "Unknown");

    EXPECT_EQ(SizeUnitText("1"), "Weight (tonnes)");
    EXPECT_EQ(SizeUnitText("2"), "Passenger seats");
    EXPECT_EQ(SizeUnitText("3"), "");
}

// A model type is first mapped to an index, and the index to a group code. The two differ: index 1
// is code 4, and index 3 is code 12.
TEST(CodeTexts, InsuranceGroups)
{
    EXPECT_EQ(InsuranceGroupCode(0), "1");
    EXPECT_EQ(InsuranceGroupCode(1), "4");
    EXPECT_EQ(InsuranceGroupCode(2), "8");
    EXPECT_EQ(InsuranceGroupCode(3), "12");
    // An index outside 0 to 3 falls back to the first group, both for the code here and for the
    // description below.
    EXPECT_EQ(InsuranceGroupCode(7), "1");
    EXPECT_EQ(InsuranceGroupDescription(3), "Group 12 =  Any van over 3.5 tonnes up to 7.5 tonnes");
    EXPECT_EQ(InsuranceGroupDescription(-1),
              "Group   1 =  Cars (with 5 or less passenger seats) up to 2.5 engine size and Vans up to 3.5 tonnes");

    // The weight matters for type 1 and the engine size for type 3; the remaining rows give one
    // fixed index per type.
    struct Case {
        int type;
        const char* weight;
        const char* engine;
        int index;
    };
    // The limits are checked on both sides: 3.5 stays in index 0 and 3.6 moves to 3, while engine
    // 2499 gives 0 and 2500 gives 1. An engine text that is no number counts as small, and type 0
    // gives -1 whatever the other values are.
    const Case cases[] = {
        {1, "3.6", "", 3}, {1, "3.5", "", 0},  {2, "0", "", 2},      {4, "0", "", 2},
        {3, "0", "2499", 0}, {3, "0", "2500", 1}, {3, "0", "abc", 0}, {5, "0", "", 0},
        {6, "0", "", 0},   {7, "0", "", 1},    {0, "9", "3000", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsuranceGroupOfModel(c.type, money(c.weight), c.engine), c.index) << c.type << " " << c.engine;
    EXPECT_EQ(InsuranceGroupCode(InsuranceGroupOfModel(3, Currency(), "2500")), "4");

    // Lists the group types that fit each insurance type. Types 0 and 7 have empty lists, so
    // nothing may fit them. The loops try group types 0 to 10 against all eight entries, 88 pairs
    // in total, and everything unlisted must be refused.
    const std::pair<int, std::vector<int>> fits[] = {{1, {2, 5}}, {2, {3, 4}}, {3, {1}}, {4, {7}}, {5, {8}}, {6, {6, 9}}, {0, {}}, {7, {}}};
    for (const auto& [insuranceType, groupTypes] : fits)
        for (int g = 0; g <= 10; ++g)
            EXPECT_EQ(GroupTypeFitsInsuranceType(g, insuranceType),
                      std::find(groupTypes.begin(), groupTypes.end(), g) != groupTypes.end())
                << g << " " << insuranceType;
}

} // namespace
