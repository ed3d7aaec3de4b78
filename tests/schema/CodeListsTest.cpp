// The code lists of the booking pages: the starting data of a new folder puts each entry the
// agreement screen's rules go by at the position the rules expect.
#include "db/Table.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the starting code lists that createFolderTables puts into a new data folder. SetUp fills
// a fresh temporary folder before each test, and entries() reads one list back through its TYPE
// index, so an entry's place in the result is the zero-based position the tests compare. The payer
// test also opens PAYTYPE, whose codes must agree with the positions in R8.
struct CodeLists : ::testing::Test {
    QTemporaryDir data;
    void SetUp() override { schema::createFolderTables(data.path(), schema::FolderKind::Data); }

    // The entries as the screen reads them into a choice box: in TYPE order.
    QStringList entries(const QString& list, QStringList* codes = nullptr)
    {
        db::Table t;
        t.setFolder(data.path());
        t.setTableName(list);
        t.setIndexName("TYPE");
        t.open();
        QStringList descriptions;
        for (t.first(); !t.eof(); t.next()) {
            descriptions << t.field("DESCR").asString();
            if (codes)
                *codes << t.field("TYPE").asString();
        }
        return descriptions;
    }
};

TEST_F(CodeLists, EachEntryIsCodedByItsPosition)
{
    for (const char* list : {"R1", "R2", "R3", "R4", "R5", "R6", "R8", "R11"}) {
        SCOPED_TRACE(list);
        QStringList codes;
        QStringList descriptions = entries(list, &codes);
        ASSERT_FALSE(descriptions.isEmpty());
        for (int i = 0; i < codes.size(); ++i) {
            // Codes count from one and positions from zero, padded to three digits: position 0 is
            // 001 and position 14 is 015. An entry put in the middle of a list would shift the
            // position of those after it.
            EXPECT_EQ(codes[i], QString("%1").arg(i + 1, 3, 10, QChar('0')));
            EXPECT_FALSE(descriptions[i].trimmed().isEmpty());
        }
        // removeDuplicates() returns how many strings it took out, so zero means no description
        // occurs twice.
        EXPECT_EQ(descriptions.removeDuplicates(), 0);
    }
}

TEST_F(CodeLists, ProofsOfIdentityHaveTheCardAtPosition14)
{
    const QStringList ids = entries("R2");
    // Position 14 is the fifteenth entry; a shorter list stops the test here instead of being
    // indexed past its end.
    ASSERT_GT(ids.size(), 14);
    EXPECT_EQ(ids[14], "Credit or debit card");
    EXPECT_EQ(ids[0], "Passport");
}

TEST_F(CodeLists, MileageCategoriesAre25To500MilesADay)
{
    EXPECT_EQ(entries("R3"), QStringList({"Up to 25 miles a day", "Up to 100 miles a day", "Up to 300 miles a day",
                                          "Up to 500 miles a day"}));
}

TEST_F(CodeLists, LicenceTypesAreFullUkOldStyleAndNonGb)
{
    EXPECT_EQ(entries("R5"), QStringList({"New style DVLA 2 part", "Old style UK", "Non-GB"}));
}

TEST_F(CodeLists, PayerKindsAreCardAccountOther)
{
    EXPECT_EQ(entries("R8"), QStringList({"Credit or debit card", "Account", "Other"}));
    // The account kind's code is the account payment type's own.
    db::Table pay;
    pay.setFolder(data.path());
    pay.setTableName("PAYTYPE");
    pay.setIndexName("PAYMETH");
    pay.open();
    // Account is at position 1 of R8, hence code 002. VISA shares 001 with the card kind, and CASH
    // has the 003 of Other.
    ASSERT_TRUE(pay.seek("A/C", db::SeekMode::Exact));
    EXPECT_EQ(pay.field("PAYTYPE").asString(), "002");
    ASSERT_TRUE(pay.seek("VISA", db::SeekMode::Exact));
    EXPECT_EQ(pay.field("PAYTYPE").asString(), "001");
    ASSERT_TRUE(pay.seek("CASH", db::SeekMode::Exact));
    EXPECT_EQ(pay.field("PAYTYPE").asString(), "003");
}

TEST_F(CodeLists, ReturnConditionAtPosition3IsUndamaged)
{
    const QStringList conditions = entries("R11");
    ASSERT_EQ(conditions.size(), 4);
    EXPECT_EQ(conditions[3], "Undamaged");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(conditions[i].contains("damage")) << conditions[i].toStdString();
}

} // namespace
