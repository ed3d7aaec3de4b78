// The copies of quotation messages on disk: no validation digits, no full card number, and
// readable by their owner only.
#include "booking/quotation/QuoteFiles.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quotation;

namespace {

// The digits 321 occur in this text as the validation value and nowhere else, so a plain search
// for them is enough to show that the value has gone.
const QByteArray Request = "<?xml version=\"1.0\"?><root><Payment Type=\"VISA\"><CreditCard Number=\"4111111111111111\" "
                           "Validation=\"321\" NameOnCard=\"P JONES\"/></Payment></root>";

TEST(QuoteFiles, CardDataIsTakenOutOfAMessage)
{
    const QByteArray out = ScrubCardData(Request);
    EXPECT_FALSE(out.contains("321")) << out.toStdString();
    EXPECT_FALSE(out.contains("4111111111111111"));
    // Sixteen digits become twelve asterisks and the last four, so the length of the number is
    // kept.
    EXPECT_TRUE(out.contains("Number=\"************1111\"")) << out.toStdString();
    EXPECT_TRUE(out.contains("Validation=\"\""));
    EXPECT_TRUE(out.contains("P JONES"));
}

TEST(QuoteFiles, AMessageThatIsNotADocumentIsScrubbedAllTheSame)
{
    // Neither the element nor the root is closed, so an XML parser refuses this text. The scrub
    // has to find the two attributes without a parsed document.
    const QByteArray broken = "<root><CreditCard Number=\"4111111111111111\" Validation=\"321\"";
    const QByteArray out = ScrubCardData(broken);
    EXPECT_FALSE(out.contains("321")) << out.toStdString();
    EXPECT_FALSE(out.contains("4111111111111111"));
    EXPECT_TRUE(out.contains("************1111"));
}

TEST(QuoteFiles, CopiesAreReadableByTheirOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quotes/copy.xml");
    // A file there before with wider permissions is replaced.
    ASSERT_TRUE(WriteQuoteCopy(path, "<root/>"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(WriteQuoteCopy(path, Request));
    // Qt also reports the current user's own rights as the User bits, so these are masked off.
    // What is left must be exactly read and write for the owner, which proves that the ReadOther
    // given above is gone.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray kept = f.readAll();
    EXPECT_FALSE(kept.contains("321"));
    EXPECT_FALSE(kept.contains("4111111111111111"));
}

TEST(QuoteFiles, MaskedCardNumbers)
{
    // An empty number stays empty and gets no asterisks.
    EXPECT_EQ(MaskedCardNumber(""), "");
    EXPECT_EQ(MaskedCardNumber("4111111111111111"), "************1111");
}

} // namespace
