#include "quote/ContactName.h"
#include "quote/QuoteWords.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

struct NameCase {
    const char* text;
    const char* titles;
    const char* forenames;
    const char* middleNames;
    const char* surname;
    const char* initials;
    const char* fullName;
};

} // namespace

TEST(ContactName, SplitsAndRecomposes)
{
    const NameCase cases[] = {
        // A single-letter word is dropped from the normal form when forenames exist.
        {"Mr Peter A Jones", "Mr", "Peter", "", "Jones", "PA", "Mr Peter Jones"},
        {"P Jones", "", "", "", "Jones", "P", "P Jones"},
        {"Jan \"van der Berg\"", "", "Jan", "", "van der Berg", "J", "Jan \"van der Berg\""},
        // Only a title and an initial: the empty surname part still gets its blank.
        {"Dr K", "Dr", "", "", "", "K", "Dr K "},
        // The last word is the surname, whatever the commas say.
        {"Jones, Peter Paul", "", "Jones", "Peter", "Paul", "JP", "Jones Peter Paul"},
        {"mrs. Mary Ann Smith", "mrs", "Mary", "Ann", "Smith", "MA", "mrs Mary Ann Smith"},
        {"Mr \"Mary Ann\" Smith", "Mr", "Mary", "Ann", "Smith", "MA", "Mr Mary Ann Smith"},
        {"Mr \"Mary Ann\" Jo Smith", "Mr", "Mary Ann", "Jo", "Smith", "MAJ",
         "Mr \"Mary Ann\" Jo Smith"},
        {"Mr Sean O'Brien", "Mr", "Sean", "", "O'Brien", "S", "Mr Sean O'Brien"},
        {"Ann Smith-Jones", "", "Ann", "", "Smith-Jones", "A", "Ann Smith-Jones"},
        {"Madonna", "", "", "", "Madonna", "", "Madonna"},
        {"  ,. ", "", "", "", "", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        TContactName name;
        name.SetFullName(QString::fromUtf8(c.text));
        EXPECT_EQ(name.Titles(), QString::fromUtf8(c.titles));
        EXPECT_EQ(name.Forenames(), QString::fromUtf8(c.forenames));
        EXPECT_EQ(name.MiddleNames(), QString::fromUtf8(c.middleNames));
        EXPECT_EQ(name.Surname(), QString::fromUtf8(c.surname));
        EXPECT_EQ(name.Initials(), QString::fromUtf8(c.initials));
        EXPECT_EQ(name.FullName(), QString::fromUtf8(c.fullName));
    }
}

TEST(ContactName, SectionsKeepTheirPositions)
{
    TContactName name;
    name.SetFullName("Mr Peter A Jones");
    const TParsedName& s = name.Sections();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].kind, nskTitle);
    EXPECT_EQ(s[1].kind, nskForename);
    EXPECT_EQ(s[2].kind, nskInitial);
    EXPECT_EQ(s[3].kind, nskSurname);
    EXPECT_EQ(s[2].text, "A");
    EXPECT_EQ(s[2].position, 3);
    EXPECT_EQ(name.PlainName(), "Mr Peter A Jones");

    // A surname of several words gives one section per word, all at the entry's position.
    name.SetFullName("Jan \"van der Berg\"");
    ASSERT_EQ(name.Sections().size(), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(name.Sections()[i].kind, nskSurname);
        EXPECT_EQ(name.Sections()[i].position, 2);
    }
    EXPECT_EQ(name.PlainName(), "Jan van der Berg");
}

TEST(ContactName, SameTextChangesNothing)
{
    TContactName name;
    int changes = 0;
    name.OnChange = [&](TContactName* sender) {
        EXPECT_EQ(sender, &name);
        ++changes;
    };
    name.SetFullName("Jan \"van der Berg\"");
    EXPECT_EQ(changes, 1);
    name.SetFullName(name.FullName());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(name.Surname(), "van der Berg");

    // The comparison is with the normal form, case-sensitively: a differing text parses.
    name.SetFullName("Jan \"VAN der Berg\"");
    EXPECT_EQ(changes, 2);
    name.SetFullName("");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(name.Sections().isEmpty());
    EXPECT_EQ(name.FullName(), "");
    name.SetFullName(""); // equal to the empty normal form
    EXPECT_EQ(changes, 3);
}

TEST(ContactName, SeparateInitialsSurviveAReparse)
{
    // The normal form of a name given by initials keeps them apart, so that a copy made
    // through it (SetFullName of FullName) has the same initials.
    TContactName name;
    name.SetFullName("Mr P A Jones");
    EXPECT_EQ(name.FullName(), "Mr P A Jones");
    EXPECT_EQ(name.Initials(), "PA");

    TContactName copy;
    copy.SetFullName(name.FullName());
    EXPECT_EQ(copy.Initials(), "PA");
    EXPECT_EQ(copy.Surname(), "Jones");
}

TEST(ContactName, InitialsOf)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Peter Paul", "PP"},
        {"  peter   paul  ", "pp"},
        {"\"Mary Ann\" Jo", "MJ"},
        {"\"\" Jo", "J"},
        {"", ""},
        {"   ", ""},
        {"Jean-Luc", "J"},
    };
    for (const auto& [text, initials] : cases)
        EXPECT_EQ(InitialsOf(QString::fromUtf8(text)), QString::fromUtf8(initials)) << text;
}

TEST(QuoteWords, QuotesGroupWords)
{
    const QString delims = " ,.";
    const QString text = "  Jan, \"van der\"Berg . x";
    EXPECT_EQ(WordCount(text, delims), 3);
    EXPECT_EQ(WordPosition(1, text, delims), 3);
    EXPECT_EQ(WordPosition(2, text, delims), 8);
    EXPECT_EQ(WordPosition(3, text, delims), 24);
    EXPECT_EQ(WordPosition(4, text, delims), 0);
    EXPECT_EQ(ExtractWord(1, text, delims), "Jan");
    EXPECT_EQ(ExtractWord(2, text, delims), "van derBerg");
    EXPECT_EQ(ExtractWord(3, text, delims), "x");
    EXPECT_EQ(ExtractWord(4, text, delims), "");
    EXPECT_EQ(ExtractWord(0, text, delims), "");

    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(WordCount("a \"b c", " "), 2);
    EXPECT_EQ(ExtractWord(2, "a \"b c", " "), "b c");

    // Only the first 255 characters are looked at.
    const QString longText = QString(254, u'a') + " bcd";
    EXPECT_EQ(WordCount(longText, " "), 1);
    EXPECT_EQ(ExtractWord(1, longText, " ").size(), 254);
}
