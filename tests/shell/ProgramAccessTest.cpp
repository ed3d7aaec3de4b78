// Program codes, password storage and the access check of the menu commands.
#include "ShellFixture.h"

#include "main/shell/ProgramAccess.h"
#include "support/QtPrinters.h"

using namespace shelltest;

// The position of a code is what ties it to its password and its title, so the order is part of
// the stored data. Putting a new code in the middle would move the later passwords to other
// programs.
TEST(ProgramCodes, FixedOrderAndTitles)
{
    ASSERT_EQ(ProgramCodes().size(), 48);
    ASSERT_EQ(ProgramDescriptions().size(), 48);
    struct Case {
        int index;
        const char* code;
        const char* title;
    };
    const Case cases[] = {
        {0, "GENMCE01", "Make and model maintenance"},
        {5, "GENMCE09", "Setup and general information"},
        {8, "AGMCE01", "Agreement processing"},
        {36, "TARQPT12", "Nominal listing"},
        {38, "QRPT", "Print month end stored reports"},
        {43, "GENMCE12", "Backup/restore and email"},
        {44, "TARQPT16", "Fleet insurance/M.I.D report"},
        {47, "TARQPT18", "Vehicle premium report"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramCodes()[c.index], QString(c.code));
        EXPECT_EQ(ProgramDescriptions()[c.index], QString(c.title));
    }
}

// Two hashes of one password differ, so an entry can be checked by PasswordMatches() but not by
// hashing again and comparing.
TEST(ProgramPasswords, StoredAsSaltedHashes)
{
    const QString a = HashProgramPassword("Secret1");
    const QString b = HashProgramPassword("Secret1");
    EXPECT_GT(a.size(), 10);
    // Entries are stored one per line, so a line break inside a hash would shift all the entries
    // after it.
    EXPECT_FALSE(a.contains('\n') || a.contains('\r'));
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(IsHashedPassword(a));
    EXPECT_FALSE(a.contains("Secret1"));
    // An empty password stays an empty entry, which stands for a program without a password.
    EXPECT_TRUE(HashProgramPassword("").isEmpty());

    struct Case {
        QString entry;
        const char* typed;
        bool matches;
    };
    // An entry is either a hash or a short plain password. "legacy" is compared as it stands,
    // including case and trailing spaces, while the 11 characters of "elevenchars" fit neither
    // form and match nothing, not even themselves.
    const Case cases[] = {
        {a, "Secret1", true},
        {a, "secret1", false}, // a letter in the other case
        {a, "Secret", false},
        {a, "", false},
        {"legacy", "legacy", true}, // plain password of an earlier installation
        {"legacy", "LEGACY", false},
        {"legacy", "legacy ", false},
        {"elevenchars", "elevenchars", false}, // neither plain nor a hash
        {"PBKDF2-SHA256$1$AAAA$BBBB", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordMatches(c.entry, c.typed), c.matches) << c.entry.toStdString() << " / " << c.typed;
}

// All three kinds of line end are accepted on reading, and CR LF is written. A line end closes its
// line and opens no further one: "a\r\n\r\n" gives "a" and one empty line, not two.
TEST(ProgramPasswords, RemarksLines)
{
    EXPECT_EQ(RemarksLines(""), QStringList());
    EXPECT_EQ(RemarksLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(RemarksLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(RemarksText({"a", "", "c"}), "a\r\n\r\nc");
    // Starts as true so that the check below proves that the call itself sets it to false.
    bool changed = true;
    const QStringList none = PasswordsFromRemarks("", &changed);
    EXPECT_FALSE(changed);
    // Missing lines are filled up, so each program code has an entry even when nothing was stored.
    EXPECT_EQ(none.size(), 48);
    EXPECT_EQ(none.join(""), "");
}

// A numbered caption loses the ampersand, its one character, the full stop and the space; any
// other loses just the ampersand. Later full stops stay, as in "M.I.D.".
TEST(ProgramPasswords, CaptionWithoutNumberingPrefix)
{
    struct Case {
        const char* caption;
        const char* expected;
    };
    const Case cases[] = {
        {"&3. Makes and models", "Makes and models"},
        {"&A. Aged debtors list", "Aged debtors list"},
        {"&Agreement processing", "Agreement processing"},
        {"Reservations &calendar", "Reservations calendar"},
        {"&G. Fleet insurance/M.I.D. report", "Fleet insurance/M.I.D. report"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionWithoutPrefix(c.caption), QString(c.expected)) << c.caption;
}

namespace {
// Prepares the state by hand, without a main window: GENMCE09 (index 5) has a hashed password,
// GENMCE01 (index 0) a plain one, and the others none. The names and passwords must be in the same
// order.
struct Access : ShellFixture {
    QStringList asked;
    QString typed;
    PasswordPrompt prompt = [this](const QString& title) {
        asked << title;
        return typed;
    };
    void SetUp() override
    {
        ShellFixture::SetUp();
        MainState().SetProgramNames(ProgramCodes());
        QStringList passwords;
        for (int i = 0; i < 48; ++i)
            passwords << QString();
        passwords[5] = HashProgramPassword("Manager");
        passwords[0] = "old";
        MainState().SetPasswords(passwords);
    }
};
} // namespace

// Granting access also stores the caption, without its prefix, in location 29.
TEST_F(Access, NoPasswordAsksNothing)
{
    EXPECT_TRUE(CheckProgramAccess(MainState(), "AGMCE01", "&Agreement processing", prompt));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(boxes().seen.isEmpty());
    EXPECT_EQ(MainState().GetLocation(29), "Agreement processing");
}

TEST_F(Access, PasswordBoxTitleAndAnswers)
{
    struct Case {
        const char* code;
        const char* caption;
        const char* typed;
        bool granted;
    };
    const Case cases[] = {
        {"GENMCE09", "&1. Setup and general information", "Manager", true},
        {"GENMCE09", "&1. Setup and general information", "manager", false},
        {"GENMCE09", "&1. Setup and general information", "", false}, // cancelled
        {"GENMCE01", "&3. Makes and models", "old", true},
        {"GENMCE01", "&3. Makes and models", "Old", false},
    };
    for (const Case& c : cases) {
        asked.clear();
        boxes().seen.clear();
        // Seeded so that a refusal can be seen to leave the location as it was.
        MainState().SetLocation(29, "before");
        typed = c.typed;
        EXPECT_EQ(CheckProgramAccess(MainState(), c.code, c.caption, prompt), c.granted) << c.code << c.typed;
        ASSERT_EQ(asked.size(), 1);
        // The question carries the program's title, not the menu caption: for GENMCE01 it is "Make
        // and model maintenance" although the entry reads "Makes and models".
        EXPECT_EQ(asked[0], ProgramDescriptions()[ProgramCodes().indexOf(c.code)]);
        if (c.granted) {
            EXPECT_TRUE(boxes().seen.isEmpty());
            EXPECT_EQ(MainState().GetLocation(29), CaptionWithoutPrefix(c.caption));
        } else {
            EXPECT_EQ(boxes().texts(), QStringList{"Access to this program is denied"});
            EXPECT_EQ(MainState().GetLocation(29), "before");
        }
    }
}

// Codes are compared with their case, so small letters make this one unknown. It is refused
// without a question, since there is no password to check against.
TEST_F(Access, UnknownCodeIsDenied)
{
    EXPECT_FALSE(CheckProgramAccess(MainState(), "genmce09", "&1. Setup and general information", prompt));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(boxes().texts(), QStringList{"Access to this program is denied"});
}
