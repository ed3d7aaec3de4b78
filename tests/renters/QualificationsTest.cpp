// The stored forms of a driver's qualifications without widgets: licence types and their
// codes, entitlement groups and their captions, medical letters, conviction and accident
// lines, and the working copy that keeps the lines a screen does not list.
#include "main/SharedState.h"
#include "main/genfunc/DriverQualifications.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// R7 as the tests know it.
bool knownCode(const QString& code, QString* description)
{
    // Two codes are enough for the tests below: SP30 and CD10 count as known, and a code such as
    // XX99 counts as unknown.
    static const QHash<QString, QString> codes{{"SP30", "Exceeding statutory speed limit"},
                                               {"CD10", "Driving without due care"}};
    // An unknown code returns before the description is written, so the caller's string keeps
    // whatever it held.
    if (!codes.contains(code))
        return false;
    *description = codes.value(code);
    return true;
}

} // namespace

// Position and code are checked in both directions: position 1 gives "002" and "002" gives 1
// again. The flag passed to LicenceTypeNames changes the third name and leaves the first two
// alone.
TEST(LicenceTypes, NamesCodesPositionsAndHints)
{
    EXPECT_EQ(LicenceTypeNames(false), QStringList({"New style DVLA 2 part", "Old style UK", "Non-GB"}));
    EXPECT_EQ(LicenceTypeNames(true), QStringList({"New style DVLA 2 part", "Old style UK", "Eire/other"}));
    struct Case {
        int position;
        QString code;
        QString hint;
    };
    // The last row is a combo box with nothing chosen: position -1 gives an empty code and an
    // empty code gives -1 back.
    const Case cases[] = {{0, "001", "Pink and Green OR 2-Part"}, {1, "002", "All green OR all pink"}, {2, "003", ""},
                          {-1, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(LicenceTypeCode(c.position), c.code);
        EXPECT_EQ(LicenceTypePosition(c.code), c.position) << c.code.toStdString();
        EXPECT_EQ(LicenceTypeHint(c.position), c.hint);
    }
    // The code is read as a number, so " 2 " without its leading zeros and with blanks around it
    // still gives position 1. "000" and "004" fall outside 1 to 3, and "x1" is no number, so they
    // give -1.
    for (const char* odd : {"000", "004", "x1", " 2 "})
        EXPECT_EQ(LicenceTypePosition(odd), QString(odd) == " 2 " ? 1 : -1) << odd;
}

TEST(LicenceGroups, LettersAndCaptions)
{
    // Three letters come out whatever the length of the input: seven letters are cut to the first
    // three, and a short or empty text is filled up with N.
    EXPECT_EQ(LicenceGroupsText(LicenceGroupsFrom("YNYNNNN")), "YNY");
    EXPECT_EQ(LicenceGroupsText(LicenceGroupsFrom("")), "NNN");
    EXPECT_EQ(LicenceGroupsText(LicenceGroupsFrom("Y")), "YNN");
    EXPECT_EQ(LicenceGroupsText({true, true, true}), "YYY");

    struct Case {
        int position;
        bool irish;
        QStringList captions;
        bool third;
    };
    // A type with two groups has an empty third caption and thirdShown false. Position 2 appears
    // twice because the Irish flag takes away its minibus group.
    const Case cases[] = {
        {0, false, {"Group B", "Group C1", "Group D1"}, true},
        {1, false, {"Group A", "Group E", ""}, false},
        {2, false, {"Cars up to 8 passenger seats/Vans up to 3.5kg", "Vans 3.5kg to 7.5 kg", "Minibuses 9-16 passenger seats"}, true},
        {2, true, {"Cars up to 8 passenger seats/Vans up to 3.5kg", "Vans 3.5kg to 7.5 kg", ""}, false},
    };
    for (const Case& c : cases) {
        // LicenceGroupCaptionsFor is given the position alone and finds the Irish flag in the
        // shared state, so each row starts from a fresh state and sets the flag itself.
        MainState() = TMainState();
        MainState().SetFlags(TMainState::FlagIrish, c.irish);
        const LicenceGroupCaptions got = LicenceGroupCaptionsFor(c.position);
        EXPECT_EQ(QStringList(got.captions.begin(), got.captions.end()), c.captions);
        EXPECT_EQ(got.thirdShown, c.third) << c.position;
    }
    // The last row leaves the Irish flag set; without this reset it would carry over into later
    // tests of the same process.
    MainState() = TMainState();
}

TEST(MedicalConditions, OneLetterPerConditionTwentyInAll)
{
    // The second argument is the number of flags wanted. Five letters with 7 asked for give five
    // read flags and two false ones.
    EXPECT_EQ(MedicalFlagsFrom("NYNNY", 7), QList<bool>({false, true, false, false, true, false, false}));
    EXPECT_EQ(MedicalFlagsFrom("", 2), QList<bool>({false, false}));
    EXPECT_EQ(MedicalText({false, true, false, false, true}), "NYNNYNNNNNNNNNNNNNNN");
    EXPECT_EQ(MedicalText({}), QString(20, 'N'));
    // Too many flags are cut just as too few are filled up: 25 true values still store as 20
    // letters.
    QList<bool> many(25, true);
    EXPECT_EQ(MedicalText(many), QString(20, 'Y'));
}

TEST(ConvictionLines, StoredFormRepairAndDates)
{
    struct Case {
        QString stored;
        QString line;
        bool repaired;
        QString code;
    };
    // A stored conviction is 12 characters: seven of date, a blank and four of code. The year-only
    // line gains month 01 and is the one reported as repaired. Cutting off a description or
    // padding "03/2004" with five blanks does not count as a repair.
    const Case cases[] = {
        {"03/2004 SP30", "03/2004 SP30", false, "SP30"},
        {"2003 SP30", "01/2003 SP30", true, "SP30"},
        {"03/2004 SP30 - Exceeding", "03/2004 SP30", false, "SP30"},
        {"03/2004", "03/2004     ", false, "    "},
    };
    for (const Case& c : cases) {
        bool repaired = false;
        EXPECT_EQ(RepairConvictionLine(c.stored, &repaired), c.line) << c.stored.toStdString();
        EXPECT_EQ(repaired, c.repaired);
        EXPECT_EQ(ConvictionCodeOf(c.line), c.code);
    }
    struct DateCase {
        QString line;
        bool ok;
    };
    // A date needs two digits of month from 01 to 12, a slash and a year from 1901 to 2099; the
    // rows stand on both sides of these limits.
    const DateCase dates[] = {{"01/1900 SP30", false}, {"01/1901 SP30", true}, {"12/2099 SP30", true},
                              {"12/2100 SP30", false}, {"13/2004 SP30", false}, {"00/2004 SP30", false},
                              {"3/2004 SP30", false},  {"03-2004 SP30", false}, {"ab/2004 SP30", false}};
    for (const DateCase& d : dates)
        EXPECT_EQ(HasConvictionDate(d.line), d.ok) << d.line.toStdString();
    // The entry line pads month 3 to "03" and keeps the description for the list. The stored form
    // then drops everything after the code.
    EXPECT_EQ(ConvictionEntryLine(3, 2004, ConvictionChoiceText("SP30", "Speeding")), "03/2004 SP30 - Speeding");
    EXPECT_EQ(ConvictionStoredForm(ConvictionEntryLine(3, 2004, "SP30 - Speeding")), "03/2004 SP30");
    EXPECT_EQ(AccidentEntryLine(7, 2019, "Reversed into a post"), "07/2019 Reversed into a post");
    // The date and its blank take 8 characters and the details are cut to 40, so 50 letters give a
    // line of 48.
    EXPECT_EQ(AccidentEntryLine(7, 2019, QString(50, 'x')).size(), 8 + 40);
}

TEST(ConvictionLines, UnlistedLinesAreKeptInTheirPlaces)
{
    // Listed: a current line, an old line without a month (repaired). Kept: an unknown
    // code, a month 13, a year before 1901 and a line no one can read.
    const QString memo = "03/2004 SP30\r\n2003 SP30\r\n05/2001 XX99\r\n13/2004 SP30\r\n06/1899 CD10\r\nSPEEDING\r\n\r\n";
    bool repaired = false;
    TQualificationLines lines = LoadConvictionLines(memo, knownCode, &repaired);
    EXPECT_TRUE(repaired);
    // Lines read from the memo show the description after a blank, while newly entered ones have "
    // - " before it.
    EXPECT_EQ(lines.shownTexts(), QStringList({"03/2004 SP30 Exceeding statutory speed limit",
                                               "01/2003 SP30 Exceeding statutory speed limit"}));
    // Stored again unchanged: the repaired line takes its month, the rest stays.
    EXPECT_EQ(StoreConvictionLines(lines),
              "03/2004 SP30\n01/2003 SP30\n05/2001 XX99\n13/2004 SP30\n06/1899 CD10\nSPEEDING");

    // The user deletes the first line, amends the second and adds one.
    lines.remove(0);
    // Indexes count the listed lines, and the removal has moved the 01/2003 line from 1 to 0. The
    // replacement keeps its place ahead of the unlisted lines, and the added line goes to the very
    // end.
    lines.replace(0, ConvictionEntryLine(2, 2003, "SP30 - Exceeding statutory speed limit"));
    lines.add(ConvictionEntryLine(11, 2010, "CD10 - Driving without due care"));
    EXPECT_EQ(lines.shownCount(), 2);
    EXPECT_EQ(StoreConvictionLines(lines),
              "02/2003 SP30\n05/2001 XX99\n13/2004 SP30\n06/1899 CD10\nSPEEDING\n11/2010 CD10");

    // Out-of-range indexes change nothing.
    lines.remove(5);
    lines.replace(-1, "x");
    EXPECT_EQ(lines.shownCount(), 2);

    // The flag starts true to show that loading an empty memo sets it to false and does not just
    // leave it alone.
    bool none = true;
    EXPECT_EQ(LoadConvictionLines(QString(), knownCode, &none).lines().size(), 0);
    EXPECT_FALSE(none);
}

TEST(AccidentLines, ListedFrom1981To2099AndTheRestKept)
{
    const QString memo = "03/2004 Rear-ended at lights\n13/2004 Month thirteen\n05/1975 Before the range\n"
                         "01/1981 First year shown\n12/2099 Last year shown\nno date at all";
    TQualificationLines lines = LoadAccidentLines(memo);
    EXPECT_EQ(lines.shownTexts(), QStringList({"03/2004 Rear-ended at lights", "01/1981 First year shown",
                                               "12/2099 Last year shown"}));
    // Accident lines are not repaired or cut on loading, so an unchanged memo comes back exactly,
    // with the unlisted lines between the listed ones.
    EXPECT_EQ(StoreAccidentLines(lines), memo);
    // Index 1 is the second listed line, 01/1981, although it is the fourth line of the memo.
    lines.remove(1);
    lines.add(AccidentEntryLine(4, 2100, "Entered out of the listed range"));
    EXPECT_EQ(StoreAccidentLines(lines),
              "03/2004 Rear-ended at lights\n13/2004 Month thirteen\n05/1975 Before the range\n"
              "12/2099 Last year shown\nno date at all\n04/2100 Entered out of the listed range");
    // Read back, the line out of range is kept but not listed.
    EXPECT_EQ(LoadAccidentLines(StoreAccidentLines(lines)).shownCount(), 2);
}

TEST(StoredLines, AnyLineBreakAndNoBlankLines)
{
    // A carriage return with a line feed counts as one break, a lone one of either also breaks,
    // and lines that are empty or hold only blanks are dropped.
    EXPECT_EQ(SplitStoredLines("a\r\nb\nc\rd\n\n  \n"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(JoinStoredLines({"a", "b"}), "a\nb");
    int n = 0;
    EXPECT_TRUE(ReadWholeNumber(" 12 ", &n));
    EXPECT_EQ(n, 12);
    // Blanks around the digits are allowed, but a sign, a decimal point or a letter is refused,
    // and so is 12345678901, which does not fit a 32-bit int.
    for (const char* bad : {"", "1.5", "-3", "x", "12345678901"})
        EXPECT_FALSE(ReadWholeNumber(bad, &n)) << bad;
}
