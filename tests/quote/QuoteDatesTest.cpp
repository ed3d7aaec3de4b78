/*
 * Checks the date, text and version helpers that the quotation code builds on. Month and year
 * texts are either stored or refused with the old value kept, message dates are written and read
 * in their slash and compact forms, and month counts are taken across year ends. The text helpers
 * are tried at their edges, such as null values and texts that trim to nothing. The version checks
 * read the running test program itself.
 */
#include "quote/QuoteDates.h"
#include "quote/QuoteText.h"
#include "quote/QuoteVersion.h"
#include "quote/VemkoException.h"

#include "db/Clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quote;

TEST(QuoteDates, CheckMonthYear)
{
    // Starts with a valid value, so that a replaced target can be told from an untouched one.
    QString target = "01/1999";
    CheckMonthYear("07/2000", "card expiry date", target);
    EXPECT_EQ(target, "07/2000");
    CheckMonthYear("12/1985", "card expiry date", target);
    EXPECT_EQ(target, "12/1985");

    for (const char* bad : {"13/2000", "00/2000", "25/2000", "07/3001", "7/2000", "07-2000",
                            "07/20001", "0a/2000", "07/2x00", ""}) {
        SCOPED_TRACE(bad);
        try {
            CheckMonthYear(bad, "card issue date", target);
            FAIL() << "accepted";
        } catch (const EVemkoException& e) {
            EXPECT_EQ(e.message(), QString("The card issue date \"%1\" is invalid, it must be in "
                                           "the format \"mm/yyyy\".").arg(bad));
        }
        // A refused text must leave the target at the last accepted value.
        EXPECT_EQ(target, "12/1985");
    }
    // A missing "/" is a composing error; a bad month is an invalid value.
    EXPECT_THROW(CheckMonthYear("07-2000", "x", target), EVemkoWizardException);
    // The composing error is a kind of EVemkoException, so its handler has to come first or the
    // general one would catch both.
    try {
        CheckMonthYear("13/2000", "x", target);
    } catch (const EVemkoWizardException&) {
        FAIL() << "raised as a composing error";
    } catch (const EVemkoException&) {
    }
}

TEST(QuoteDates, FormatAndParseMessageDates)
{
    // Midnight counts as no time given and is left out. Other times are written to the minute,
    // with the seconds cut off and not rounded.
    EXPECT_EQ(FormatXMLDate(QDateTime(QDate(2024, 3, 14), QTime(0, 0))), "2024/03/14");
    EXPECT_EQ(FormatXMLDate(QDateTime(QDate(2024, 3, 14), QTime(9, 30))), "2024/03/14 09:30");
    EXPECT_EQ(FormatXMLDate(QDateTime(QDate(2024, 3, 14), QTime(9, 30, 59))), "2024/03/14 09:30");
    EXPECT_EQ(FormatXMLDate(QDateTime()), "");
    EXPECT_EQ(FormatXMLDate(QDate(2024, 3, 4)), "2024/03/04");
    EXPECT_EQ(FormatXMLDate(QDate()), "");

    EXPECT_TRUE(ParseReplyDate("", true).isNull());
    EXPECT_EQ(ParseReplyDate("2024/03/14 09:30:15", true).toDateTime(),
              QDateTime(QDate(2024, 3, 14), QTime(9, 30, 15)));
    EXPECT_EQ(ParseReplyDate("2024/03/14", true).toDateTime(),
              QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    // An unreadable hour is read as 0, whereas an unreadable month raises an error below.
    EXPECT_EQ(ParseReplyDate("2024/03/14 ab:30", true).toDateTime(),
              QDateTime(QDate(2024, 3, 14), QTime(0, 30)));
    // With false the text is read as fourteen digits without separators.
    EXPECT_EQ(ParseReplyDate("20240314093015", false).toDateTime(),
              QDateTime(QDate(2024, 3, 14), QTime(9, 30, 15)));
    EXPECT_THROW(ParseReplyDate("2024/xx/14", true), EConvertError);
    EXPECT_THROW(ParseReplyDate("2024/02/30", true), EConvertError);
    EXPECT_THROW(ParseReplyDate("2024", false), EConvertError);
}

TEST(QuoteDates, MonthArithmetic)
{
    // Counts from the text to the date, so a date before the text gives a negative number: 70
    // years back is -840. The day of the month plays no part.
    EXPECT_EQ(MonthsBetween("03/2042", QDate(1972, 3, 14)), -840);
    EXPECT_EQ(MonthsBetween("01/2024", QDate(2024, 3, 1)), 2);
    EXPECT_EQ(MonthsBetween("12/1971", QDate(1972, 3, 14)), 3);
    EXPECT_EQ(AddMonthsText("03/1972", 840), "03/2042");
    // Carries into the next year: November plus 3 months is February.
    EXPECT_EQ(AddMonthsText("11/2023", 3), "02/2024");
    EXPECT_THROW(MonthsBetween("", QDate(2024, 1, 1)), EConvertError);
    EXPECT_THROW(AddMonthsText("ab/2000", 12), EConvertError);
}

TEST(QuoteDates, UtcNowReadsTheProgramsClock)
{
    const QDateTime fixed(QDate(2024, 6, 1), QTime(12, 0, 0, 123), Qt::UTC);
    db::setFixedNow(fixed);
    const QDateTime now = UtcNow();
    // Replaced with a null time right after the one reading, so that the fixed moment does not
    // carry over into other tests.
    db::setFixedNow(QDateTime());
    EXPECT_EQ(now, fixed);
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_EQ(now.time().msec(), 123);
}

TEST(QuoteText, Helpers)
{
    EXPECT_EQ(IIf(true, "a", "b"), "a");
    EXPECT_EQ(IIf(false, "a", "b"), "b");
    EXPECT_TRUE(VarFromText("").isNull());
    EXPECT_EQ(VarFromText("12.5"), QVariant("12.5"));
    const QStringList statuses{"Draft", "Pending", "Active", "Complete", "Cancelled"};
    EXPECT_EQ(IndexOfText("active", statuses), 2);
    EXPECT_EQ(IndexOfText("CANCELLED", statuses), 4);
    EXPECT_EQ(IndexOfText("Closed", statuses), -1);
    // The comparison is by exact case: the small letters go, and so do the apostrophe, hyphen,
    // blank and digit. Callers who want them as letters must raise the case first.
    EXPECT_EQ(FilterChars("O'Brien-Smith 2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "OBS");
    EXPECT_EQ(TrimRightChar("LEE99", '9'), "LEE");
    EXPECT_EQ(TrimRightChar("999", '9'), "");
    EXPECT_EQ(FieldTextOr(QVariant(), "none"), "none");
    // A variant that holds a null pointer is not the same as an empty variant, yet both must give
    // the fallback.
    EXPECT_EQ(FieldTextOr(QVariant::fromValue(nullptr), "none"), "none");
    EXPECT_EQ(FieldTextOr(QVariant(1600), "none"), "1600");
}

TEST(QuoteVersion, ProgramFilesCarryTheBuildVersion)
{
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(FileVersionOf(self), QN_VERSION);
    EXPECT_EQ(GetVersionString(self, "ProductVersion"), QN_VERSION);
    EXPECT_THROW(GetVersionString(self, "CompanyName"), EOSError);
    EXPECT_THROW(FileVersionOf(self + ".missing"), EOSError);
}
