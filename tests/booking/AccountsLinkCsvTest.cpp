// The accounts-link lines of invoices and credit notes, compared byte for byte, and the GDS
// orders of the accounts folder.
#include "booking/AccountsLinkCsv.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/CsvFiles.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::money;

// Each test gets its own folder with EXTRA and EXTDEF tables, while the clock and MainState are
// shared by the whole program and so are set again in SetUp.
struct AccountsLink : ::testing::Test {
    QTemporaryDir dir;
    db::Table extras, extDefs;

    void SetUp() override
    {
        // The entry date of the GDS orders is checked against this day, so the clock must not run.
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        MainState() = TMainState();
        MainState().SetLocation(13, "SUNDRY");
        MainState().SetUser("JANE");
        // Position matters: the entry at index 7, 4000, is the code on the hire lines and the one
        // at index 8, 4010, on the mileage line. The bound of the loop below must match the length
        // of this list.
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        // Hire lines come out as T1 and the mileage line as T3 from these two settings.
        MainState().SetVATCodes(0, 1);
        MainState().SetVATCodes(1, 3);
        schema::createTables(dir.path(), schema::FolderKind::Data, {"EXTRA", "EXTDEF"});
        open(extras, "EXTRA", "RESERVE");
        open(extDefs, "EXTDEF", "EXTDEF");
        // The scope is the reservation number right-aligned to six characters, and covers the rows
        // addExtra writes under 500.
        extras.setScope("   500", "   500");
    }
    void TearDown() override { db::setFixedNow(QDateTime()); }

    // Folder, table name and index are set before open, and the tables must have been created by
    // then.
    void open(db::Table& t, const QString& name, const QString& index)
    {
        t.setFolder(dir.path());
        t.setTableName(name);
        t.setIndexName(index);
        t.open();
    }
    // The interim number ties the extra to one invoice: 0 goes with the document that has no
    // interim number, 2 with the second interim invoice.
    void addExtra(const QString& item, double goods, double vatAmount, int interim)
    {
        extras.append();
        extras.field("RESERVE").setAsInteger(500);
        extras.field("ITEM").setAsString(item);
        extras.field("TOTALCOST").setAsCurrency(money(goods));
        extras.field("VAT").setAsCurrency(money(vatAmount));
        extras.field("INTERIM").setAsInteger(interim);
        extras.post();
    }
    // The blanks before the agreement number and the dot, apostrophe and hyphen of the name are
    // there to be dropped: the lines show 1234 and J OBrienSmith.
    static TSageDocument document()
    {
        TSageDocument d;
        d.kind = 1;
        d.account = "ABC1";
        d.acceptDate = QDate(2026, 12, 14);
        d.agreementNo = "  1234";
        d.registration = "AB12CDE";
        d.renterName = "J. O'Brien-Smith";
        return d;
    }
};

TEST_F(AccountsLink, AHireOnlyInvoiceWritesOneLine)
{
    // Mileage is zero and EXTRA has no rows, so neither adds a line.
    const QStringList lines =
        SageLines(document(), money(100), money(20), Currency(), Currency(), extras, extDefs);
    EXPECT_EQ(lines, QStringList({"SI,ABC1,4000,0,261214,1234,1234 AB12CDE J OBrienSmith    ,100.00,T1,20.00"}));
}

TEST_F(AccountsLink, LineFieldsByCase)
{
    struct Case {
        const char* what;
        int kind;
        const char* account;
        int interim;
        const char* name;
        double net, vat;
        const char* expected;
    };
    // Amounts are padded to five characters, so 5 becomes " 5.00" while 100.00 runs to six. The
    // details are filled or cut to 30: "1234 AB12CDE " takes 13, which leaves 17 for the name, and
    // "Bartholomew Fothe" is exactly that.
    const Case cases[] = {
        {"small amounts lead with a blank", 1, "ABC1", 0, "Ann Lee", 5, 1, "SI,ABC1,4000,0,261214,1234,1234 AB12CDE Ann Lee          , 5.00,T1, 1.00"},
        {"third interim invoice", 1, "ABC1", 3, "Ann Lee", 50, 10, "SI,ABC1,4000,0,261214,1234/3,1234/3 AB12CDE Ann Lee        ,50.00,T1,10.00"},
        {"credit note as it stands", 2, "ABC1", 0, "Ann Lee", 100, 20, "SC,ABC1,4000,0,261214,1234,1234 AB12CDE Ann Lee          ,100.00,T1,20.00"},
        {"no account: the sundry one", 1, "", 0, "Ann Lee", 100, 20, "SI,SUNDRY,4000,0,261214,1234,1234 AB12CDE Ann Lee          ,100.00,T1,20.00"},
        {"a long name is cut", 1, "ABC1", 0, "Bartholomew Fotheringham-Smythe", 100, 20, "SI,ABC1,4000,0,261214,1234,1234 AB12CDE Bartholomew Fothe,100.00,T1,20.00"},
        {"a comma in the account is quoted", 1, "A,\"B\"", 0, "Ann Lee", 100, 20, "SI,\"A,\"\"B\"\"\",4000,0,261214,1234,1234 AB12CDE Ann Lee          ,100.00,T1,20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSageDocument d = document();
        d.kind = c.kind;
        d.account = c.account;
        d.interim = c.interim;
        d.renterName = c.name;
        // SageCSVLine takes the VAT before the net amount, the reverse of SageLines and AddSage;
        // swapping them would still compile.
        EXPECT_EQ(SageCSVLine(d, 1, money(c.vat), money(c.net), "4000"), QString(c.expected));
        EXPECT_EQ(SageDetails(d).size(), 30);
    }
    EXPECT_EQ(SageCSVLine(document(), 1, Currency(), Currency(), "4000"), "");
    // The cut-off lies just above zero: 5 raw units on each side give no line, one more on the VAT
    // side does.
    EXPECT_EQ(SageCSVLine(document(), 1, Currency::fromRaw(5), Currency::fromRaw(5), "4000"), "");
    EXPECT_NE(SageCSVLine(document(), 1, Currency::fromRaw(6), Currency::fromRaw(5), "4000"), "");
}

TEST_F(AccountsLink, HireMileageAndTheExtrasOfThisInvoiceGoToTheFile)
{
    addExtra("CSE", 5, 1, 0);
    addExtra("PAI", 40, 0, 0);
    addExtra("SNV", 7.5, 1.5, 2); // on the second interim invoice
    const QString path = QDir(dir.path()).filePath("SageLink/20261214.csv");
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(AppendCSVFile(path, "accounts link"));
    // AddSage is given no path: it writes to the file AppendCSVFile opened, so the calls must stay
    // between that and CloseCSVFile, and the file is read only afterwards.
    AddSage(document(), money(100), money(20), Currency(), Currency(), extras, extDefs);
    TSageDocument interim = document();
    interim.interim = 2;
    AddSage(interim, money(60), money(12), money(12.5), money(0.63), extras, extDefs);
    CloseCSVFile();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Within a document the order is hire, mileage, extras. PAI, which carries no VAT, gets T2,
    // and SNV appears only under 1234/2.
    EXPECT_EQ(f.readAll(), QByteArray("SI,ABC1,4000,0,261214,1234,1234 AB12CDE J OBrienSmith    ,100.00,T1,20.00\r\n"
                                      "SI,ABC1,4030,0,261214,1234,1234 AB12CDE J OBrienSmith    , 5.00,T1, 1.00\r\n"
                                      "SI,ABC1,4025,0,261214,1234,1234 AB12CDE J OBrienSmith    ,40.00,T2, 0.00\r\n"
                                      "SI,ABC1,4000,0,261214,1234/2,1234/2 AB12CDE J OBrienSmith  ,60.00,T1,12.00\r\n"
                                      "SI,ABC1,4010,0,261214,1234/2,1234/2 AB12CDE J OBrienSmith  ,12.50,T3, 0.63\r\n"
                                      "SI,ABC1,4030,0,261214,1234/2,1234/2 AB12CDE J OBrienSmith  , 7.50,T1, 1.50\r\n"));
}

TEST_F(AccountsLink, TheWaiverChargedHasALineOfItsOwn)
{
    const QStringList lines =
        SageLines(document(), money(100), money(20), Currency(), Currency(), extras, extDefs, money(36), money(7.2));
    EXPECT_EQ(lines, QStringList({"SI,ABC1,4000,0,261214,1234,1234 AB12CDE J OBrienSmith    ,100.00,T1,20.00",
                                  "SI,ABC1,4020,0,261214,1234,1234 AB12CDE J OBrienSmith    ,36.00,T1, 7.20"}));
}

TEST_F(AccountsLink, TheLevyChargedHasALineOfItsOwnWithoutVAT)
{
    // The lines add up to what the customer is invoiced: 100.00 + 20.00 + 36.00 + 7.20 + 4.32.
    const QStringList lines = SageLines(document(), money(100), money(20), Currency(), Currency(), extras, extDefs,
                                        money(36), money(7.2), money(4.32), "2300");
    // The three lines total 167.52. The levy's nominal code is the one passed in, not one from
    // MainState.
    EXPECT_EQ(lines, QStringList({"SI,ABC1,4000,0,261214,1234,1234 AB12CDE J OBrienSmith    ,100.00,T1,20.00",
                                  "SI,ABC1,4020,0,261214,1234,1234 AB12CDE J OBrienSmith    ,36.00,T1, 7.20",
                                  "SI,ABC1,2300,0,261214,1234,1234 AB12CDE J OBrienSmith    , 4.32,T0, 0.00"}));
}

TEST_F(AccountsLink, AnExtraWithoutDefinitionIsRefused)
{
    // No test adds a row to EXTDEF; CSE, PAI and SNV still get their lines, but ZZ throws.
    addExtra("ZZ", 5, 1, 0);
    EXPECT_THROW(SageLines(document(), money(100), money(20), Currency(), Currency(), extras, extDefs),
                 std::runtime_error);
    // The filter must be off even after the throw, or the caller's table would go on hiding rows.
    EXPECT_FALSE(extras.filtered());
}

TEST_F(AccountsLink, GdsOrdersTakeConsecutiveNumbersOfTheirOwnCounter)
{
    QTemporaryDir accounts;
    schema::createTables(accounts.path(), schema::FolderKind::Accounts, {"SEQNO", "GDSORD"});
    db::Table seqno, orders;
    seqno.setFolder(accounts.path());
    seqno.setTableName("SEQNO");
    seqno.open();
    orders.setFolder(accounts.path());
    orders.setTableName("GDSORD");
    orders.setIndexName("SEQNO");
    orders.open();
    TGDSOrder o;
    o.source = "AMA";
    o.renterName = "Ann Lee";
    o.email = "ann@example.com";
    o.required = QDate(2027, 1, 5);
    o.value = money(210);
    o.iata = "91234567";
    o.gdsResNo = "XK29PL";
    o.vehicleType = "Small car (Car)";
    // The number comes back right-aligned to six characters, and the seek below needs the same
    // padding.
    EXPECT_EQ(AddGDSOrder(seqno, orders, o), "     1");
    EXPECT_EQ(AddGDSOrder(seqno, orders, o), "     2");
    ASSERT_TRUE(orders.seek("     2", db::SeekMode::Exact));
    // The account, entry date and user are not in the order passed in: the date comes from the
    // fixed clock and the user from MainState.
    EXPECT_EQ(orders.field("ACCOUNT").asString(), "Z998");
    EXPECT_EQ(orders.field("DENTER").asDate(), QDate(2026, 12, 14));
    EXPECT_EQ(orders.field("INPUTBY").asString(), "JANE");
    EXPECT_EQ(orders.field("DREQ").asDate(), QDate(2027, 1, 5));
    EXPECT_EQ(orders.field("VALUE").asCurrency(), money(210));
    EXPECT_EQ(orders.field("RESNO").asString(), "XK29PL");
    EXPECT_EQ(orders.field("STATUS").asInteger(), 0);
    EXPECT_TRUE(orders.field("DINV").asDate().isNull());
    // Record 14 of SEQNO holds the count of these orders and stands at 2 after two of them; record
    // 2 must stay untouched.
    seqno.gotoRecord(14);
    EXPECT_EQ(seqno.field("SEQNO").asInteger(), 2);
    seqno.gotoRecord(2);
    EXPECT_EQ(seqno.field("SEQNO").asInteger(), 0);
}

} // namespace
