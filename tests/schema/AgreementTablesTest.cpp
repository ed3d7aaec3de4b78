// A new data folder and a new accounts folder hold every table the agreement screen opens, on
// every index it opens them by, with the layouts and index keys the bookings are kept in.
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates both folders from the schema before each test and reads them back through db::Table, so
// the checks are on real files as well as on the definitions. The tests go from opening each table
// on its index, through field names and order, to the starting records and finally the index keys,
// where rows are posted and then found by literal key text. The shared state and the fixed clock
// are set before the tables are created, and each test gets new temporary folders, so records
// posted by one test do not reach another.
struct AgreementTables : ::testing::Test {
    QTemporaryDir data;
    QTemporaryDir accounts;
    void SetUp() override
    {
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // Starts from a fresh state, so settings of an earlier test cannot leak in. The two
        // locations must be set after this, since OpenTable is given only a folder number and
        // needs them to find the path.
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, data.path());
        MainState().SetLocation(TMainState::LocAccountsFolder, accounts.path());
        schema::createFolderTables(data.path(), schema::FolderKind::Data);
        schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);
    }
    // An empty time ends the fixed clock, so that later tests in the same program do not run in
    // December 2026.
    void TearDown() override { db::setFixedNow(QDateTime()); }

    // Opens the table without an index and gives its field names in stored order. The table object
    // is local, so each call reads the file afresh.
    QStringList fieldNames(const QString& name, schema::FolderKind kind = schema::FolderKind::Data)
    {
        db::Table t;
        t.setFolder(kind == schema::FolderKind::Data ? data.path() : accounts.path());
        t.setTableName(name);
        t.open();
        QStringList names;
        for (int i = 0; i < t.fieldCount(); ++i)
            names << t.field(i).name();
        return names;
    }
};

// One table opened on one index; a table used with several indexes has a row for each.
struct Opened {
    const char* table; // as the screen names it
    const char* index; // empty: record order
    int folder;        // DataFolder or AccountsFolder
};

// The screen's tables, in the order it opens them, with their indexes; then the other
// indexes of these tables that the booking Parts name; then the code lists; then the
// accounts folder's ledger and GDS tables.
const Opened screenTables[] = {
    {"CASHOUT", "", DataFolder},         {"AUDIT.ADT", "BAUD", DataFolder},
    {"BREAK", "BREAK", DataFolder},      {"CASH", "RA", DataFolder},
    {"EXTDEF", "EXTDEF", DataFolder},    {"EXTEND", "EXTEND", DataFolder},
    {"EXTRA", "RESERVE", DataFolder},    {"GROUPS", "GROUP", DataFolder},
    {"NOMINAL", "CODE", DataFolder},     {"PAYTYPE", "PAYMETH", DataFolder},
    {"RENTER", "RENTER", DataFolder},    {"COMPANY.ADT", "ID", DataFolder},
    {"SEQNO", "", DataFolder},           {"SOURCE", "SOURCE", DataFolder},
    {"STATS", "PERIOD", DataFolder},     {"S_DATA", "SDATA", DataFolder},
    {"TARIFF", "GROUP", DataFolder},     {"VAT", "RATE", DataFolder},
    {"VTYPE", "TYPE", DataFolder},       {"Vclcat.ADT", "CODE", DataFolder},
    {"VEHICLE", "UNIT", DataFolder},     {"VEHICLE.ADT", "", DataFolder},
    {"BOOKING", "RENTRES", DataFolder},  {"INTERIM", "RES", DataFolder},
    {"VEMKOERR.ADT", "RESNO", DataFolder}, {"BOOKING.ADT", "RESNO", DataFolder},
    {"SYSTEM.ADT", "", DataFolder},      {"QUOTELOG.ADT", "", DataFolder},
    {"ACCIDENT.ADT", "RA", DataFolder},  {"GCARD.ADT", "RESNO", DataFolder},
    {"CLEARLOG.ADT", "RESNO", DataFolder},
    {"BOOKING", "RA", DataFolder},       {"BOOKING", "RESERVE", DataFolder},
    {"BOOKING", "BOOKOUT", DataFolder},  {"ACCIDENT.ADT", "REQUEST", DataFolder},
    {"GCARD.ADT", "REQUEST", DataFolder},
    {"R1", "TYPE", DataFolder},          {"R2", "TYPE", DataFolder},
    {"R3", "TYPE", DataFolder},          {"R4", "TYPE", DataFolder},
    {"R5", "TYPE", DataFolder},          {"R6", "TYPE", DataFolder},
    {"R7", "TYPE", DataFolder},          {"R8", "TYPE", DataFolder},
    {"R11", "TYPE", DataFolder},
    {"cashbook.ADT", "CASHOUT", AccountsFolder}, {"CUSTOMER.ADT", "CUSTBR", AccountsFolder},
    {"NOMMAST.ADT", "CODE", AccountsFolder},     {"NOMTRANS.ADT", "", AccountsFolder},
    {"SALCASH.ADT", "", AccountsFolder},         {"SALDAYBK.ADT", "", AccountsFolder},
    {"SALTRANS.ADT", "CURRTRAN", AccountsFolder}, {"SALTRANS.ADT", "POSTREF", AccountsFolder},
    {"SEQNO.ADT", "", AccountsFolder},           {"VAT.ADT", "VATRAT", AccountsFolder},
    {"SYSTEM.ADT", "", AccountsFolder},          {"GDSORD.ADT", "", AccountsFolder},
    {"GDSSRC.ADT", "DESCR", AccountsFolder},
};

TEST_F(AgreementTables, EveryTableOfTheScreenOpensOnItsIndex)
{
    for (const Opened& o : screenTables) {
        // Adds the table and index to any failure message, since all the rows share the same
        // assertions.
        SCOPED_TRACE(std::string(o.table) + " " + o.index);
        // A new object for each row, so that no index or folder carries over from the row before.
        db::Table t;
        t.setTableName(o.table);
        // Names come with and without the .ADT ending and in mixed case, as in VEHICLE,
        // VEHICLE.ADT and Vclcat.ADT; each form has to open.
        ASSERT_TRUE(OpenTable(t, o.index, o.folder, o.table));
        // The index name is compared in capitals, and an empty entry requires that no index is
        // active.
        EXPECT_EQ(t.indexName().toUpper(), QString(o.index));
    }
}

TEST_F(AgreementTables, BookingLedgersHaveTheirFieldsInTableOrder)
{
    // The lists are compared as a whole: a field that is added, dropped, renamed or moved fails
    // the test, so a change of layout has to be made here too.
    EXPECT_EQ(fieldNames("EXTEND"),
              QStringList({"RA_NO", "EXTDATE", "EXTTIME", "DEPOSIT", "TAKENBY", "VEMKOQUOTE", "VEMKOCOST"}));
    EXPECT_EQ(fieldNames("VAT"), QStringList({"RATE", "YEAR", "PERIOD", "OUT_GOODS", "OUT_VAT"}));
    EXPECT_EQ(fieldNames("AUDIT"), QStringList({"RES_NO", "ADATE", "ATIME", "USER", "ODAYS", "NDAYS", "OINV", "NINV",
                                                "ORINV", "NRINV", "BDATE", "BTIME"}));
    EXPECT_EQ(fieldNames("CASH"), QStringList({"RA_NO", "D_RCV", "AMNT_PAID", "METHOD", "CASHOUT", "YEAR", "PERIOD",
                                               "DEPOSIT", "L_BANK"}));
    EXPECT_EQ(fieldNames("EXTRA"), QStringList({"RESERVE", "ITEM", "COST", "VAT", "TOTALCOST", "RENTDAYS", "IPT",
                                                "INTERIM", "INVDATE"}));
    EXPECT_EQ(fieldNames("NOMINAL"), QStringList({"CODE", "VALUE"}));
    EXPECT_EQ(fieldNames("INTERIM"),
              QStringList({"RESNO", "INTERIM", "INVDATE", "INVDAYS", "GOODS", "VAT", "CASHOUT", "STARTDATE", "USER",
                           "RENTGOODS", "RENTVAT", "UNIT", "MILEAGE", "INSUREREV"}));
    EXPECT_EQ(fieldNames("GCARD"), QStringList({"SEQNO", "RESNO", "UNIT", "COUNTRIES", "DFROM", "DTO", "PHONE", "USER",
                                                "REQUESTED"}));
    // For the accident table only the presence of these fields is required; their order and any
    // further fields are left open.
    for (const char* f : {"ACCTYPE", "ACC1", "ACC2", "UNIT", "RA", "DRIVERDET", "ICLAIM", "RENTER"})
        EXPECT_TRUE(fieldNames("ACCIDENT").contains(f)) << f;
}

TEST_F(AgreementTables, BookingHasEveryFieldInTableOrder)
{
    QStringList expected = {"RA_NO", "GROUP", "RENTER", "RESNO", "DRIVER1", "DRIVER2", "DRIVER3", "STARTDATE",
                            "HIREDAYS", "PAYDAYS", "UNIT", "TIMEOUT", "TIMEIN", "STATUS", "MILESOUT", "MILESIN",
                            "DAMAGEOUT1", "DAMAGEOUT2", "DAMAGEIN1", "DAMAGEIN2", "METHOD", "DEPMETHOD", "CREDNOTE",
                            "THRESHOLD", "THRESHRATE", "SOURCE", "ENTERED", "BOOKEDOUT", "INVOICED", "BOOKNOTES",
                            "EQUIPMENT", "GROUPCHRG", "TARIFF", "CARDAPP", "CCLIM", "ASKLICENCE", "WEEKEND",
                            "DELIVERED", "COICOMPANY", "COIPOLICY", "COIEXPIRY", "COICONTACT", "COITEL", "AUTHCODE",
                            "CREDITRA", "BOOKDATE", "RADATE", "RATIME", "INVDATE", "CASHDATE", "DAMAGE", "OVERHEIGHT",
                            "TOTPRICE", "DEPOSIT", "GRANDTOTAL", "ADVANCES", "VAT", "TOTEXTEND", "RENTREV",
                            "INSUREREV", "TOTALPAID", "FINAL", "IPTCHARGED", "CASHOUT", "BODEPOSIT", "BOOKREF",
                            "LASTRA", "RACASHOUT", "DEPCASHOUT", "INTERIM", "LINVOICED", "INVDAYS", "INVOICETD",
                            "VATTD", "IPTTD", "INTCASH", "ID1", "ID2", "ID3", "EXPECT", "TIMEATRES1", "TIMEATRES2",
                            "TIMEATRES3", "TIMEATRES4", "PAYTYPE", "CARDNAME", "CARDNUMBER", "CARDVALID", "CARDSIG",
                            "CARDISS", "CARDFROM", "CARDEXPIRE", "INVOICEFAO", "CDWPERDAY", "GREENCARD", "VEMKOQUOTE",
                            "VEMKOCOST", "VEMKOIPT", "VEMKOTHEFT", "VEMKODEP", "VEMKORENT", "VEMKOVALUE", "RESTYPE",
                            "THEFT", "RETURNC", "APPROVAL", "BOAMOUNT", "BORATE", "VAT1", "VAT2", "VAT3", "VAT4",
                            "VAT5"};
    // Compares the complete layout, so even a new field at the end has to be entered in the list
    // above.
    EXPECT_EQ(fieldNames("BOOKING"), expected);
}

TEST_F(AgreementTables, AccountsTablesHoldTheFieldsThePostingsUse)
{
    using schema::FolderKind;
    EXPECT_EQ(fieldNames("SYSTEM", FolderKind::Accounts),
              QStringList({"SALYEAR", "SALMONTH", "NOMYEAR", "NOMMONTH", "SUSPNOM", "BANKNOM", "LCASH"}));
    EXPECT_EQ(fieldNames("VAT", FolderKind::Accounts),
              QStringList({"RATE", "YEAR", "PERIOD", "IN_GOODS", "IN_VAT", "OUT_GOODS", "OUT_VAT"}));
    EXPECT_EQ(fieldNames("SALCASH", FolderKind::Accounts), QStringList({"CASHSEQ", "SALSEQ", "DATE", "VALUE"}));
    const QStringList trans = fieldNames("SALTRANS", FolderKind::Accounts);
    // The day book is expected to be the first part of SALTRANS, up to and including POSTREF. If
    // POSTREF were missing, indexOf would give -1, the part would be empty and the comparison
    // below would fail.
    QStringList dayBook = trans.mid(0, trans.indexOf("POSTREF") + 1);
    EXPECT_EQ(fieldNames("SALDAYBK", FolderKind::Accounts), dayBook);
    // What SALTRANS has beyond the day book: exactly these three fields, in this order.
    EXPECT_EQ(trans.mid(trans.indexOf("POSTREF") + 1), QStringList({"SEQNO", "SALSEQNO", "DLASTPAY"}));
    // The comparison above only ties the two tables to each other; this makes sure that the fields
    // they share include the ones named here.
    for (const char* f : {"ACCOUNT", "BRANCH", "REF1", "REF2", "REF3", "ORDNO", "DTRAN", "POSTDATE", "DDUE", "TYPE",
                          "STATUS", "VALUE", "CASH", "DISC", "YEAR", "PERIOD", "RATE1", "GOODS1", "VAT1", "RATE2",
                          "GOODS2", "VAT2", "USERNAME", "DETAILS", "SOURCE"})
        EXPECT_TRUE(dayBook.contains(f)) << f;
    QStringList nomMast = {"CODE"};
    // Builds one balance field for each of twelve periods, with the number padded to two digits:
    // BALC01 for 1, BALC12 for 12.
    for (int p = 1; p <= 12; ++p)
        nomMast << QString("BALC%1").arg(p, 2, 10, QChar('0'));
    EXPECT_EQ(fieldNames("NOMMAST", FolderKind::Accounts), nomMast);
    EXPECT_EQ(fieldNames("NOMTRANS", FolderKind::Accounts),
              QStringList({"CODE", "DATE", "TYPE", "REF1", "REF2", "VALUE", "NARRATIVE", "YEAR", "PERIOD", "SEQNO",
                           "CASHREF", "SOURCE", "PREF"}));
    EXPECT_EQ(fieldNames("CASHBOOK", FolderKind::Accounts),
              QStringList({"CASHREF", "CODE", "CLOSED", "PAYTYPE", "TYPE", "TRANDATE", "STATEMENT", "CASHOUT",
                           "CBAMOUNT", "RECAMOUNT"}));
    EXPECT_EQ(fieldNames("GDSORD", FolderKind::Accounts),
              QStringList({"SEQNO", "ACCOUNT", "DENTER", "DINV", "DCRENTER", "DCRN", "SOURCE", "RENTER", "EMAIL",
                           "INPUTBY", "CRNBY", "STATUS", "INVNO", "CRNNO", "DREQ", "VALUE", "IATA", "RESNO",
                           "VTYPE"}));
    EXPECT_EQ(fieldNames("GDSSRC", FolderKind::Accounts), QStringList({"CODE", "DESCR"}));
}

TEST_F(AgreementTables, EachFolderHasItsOwnSystemAndVatLayouts)
{
    // Both folders have a VAT table. Without a folder kind the lookup gives the data folder's
    // definition, so the accounts one must be asked for by kind.
    EXPECT_EQ(schema::table("VAT").folders, QList<schema::FolderKind>({schema::FolderKind::Data}));
    // The lower-case name shows that the lookup ignores case.
    EXPECT_EQ(schema::table("vat", schema::FolderKind::Accounts).def.index("VATRAT") != nullptr, true);
    // Asks the data folder's SYSTEM for a field of the accounts one; -1 means that there is no
    // such field, so the two layouts are kept apart.
    EXPECT_EQ(schema::table("SYSTEM", schema::FolderKind::Data).def.fieldIndex("SALYEAR"), -1);
    // A table asked for in a folder it does not belong to is an error, not a fall back to the
    // other folder's definition.
    EXPECT_THROW(schema::table("EXTEND", schema::FolderKind::Accounts), db::DbError);
    EXPECT_THROW(schema::table("GDSORD", schema::FolderKind::Data), db::DbError);
}

// Compares the starting records of the two folders: the ledger's year, period and bank code must
// equal the site's, and the codes the site refers to must exist as ledger accounts.
TEST_F(AgreementTables, LedgerStartsInStepWithTheSite)
{
    db::Table site;
    site.setFolder(data.path());
    site.setTableName("SYSTEM");
    site.open();
    site.first();
    db::Table ledger;
    ledger.setFolder(accounts.path());
    ledger.setTableName("SYSTEM");
    ledger.open();
    ledger.first();
    // There is just one system record, so first() is enough to stand on it.
    EXPECT_EQ(ledger.recordCount(), 1);
    EXPECT_EQ(ledger.field("SALYEAR").asInteger(), site.field("ACC_YEAR").asInteger());
    EXPECT_EQ(ledger.field("SALMONTH").asInteger(), site.field("ACC_PERIOD").asInteger());
    EXPECT_EQ(ledger.field("NOMMONTH").asInteger(), site.field("ACC_PERIOD").asInteger());
    EXPECT_EQ(ledger.field("BANKNOM").asString(), site.field("BANKNOM").asString());

    // The site's nominal codes and the sundry account are on the ledger.
    db::Table nominal;
    nominal.setFolder(accounts.path());
    nominal.setTableName("NOMMAST");
    nominal.setIndexName("CODE");
    nominal.open();
    // The codes are read from the site's record by field name, so the test holds whatever codes
    // the new folder starts with.
    for (const char* f : {"RENTNOM", "XSNOM", "BANKNOM", "CONTNOM", "VAT1NOM", "VAT2NOM", "VAT3NOM", "VAT4NOM",
                          "VAT5NOM"})
        EXPECT_TRUE(nominal.seek(site.field(f).asString(), db::SeekMode::Exact)) << f;
    EXPECT_TRUE(nominal.seek(ledger.field("SUSPNOM").asString(), db::SeekMode::Exact));
    db::Table extras;
    extras.setFolder(data.path());
    extras.setTableName("EXTDEF");
    extras.open();
    // The extras carry nominal codes of their own, which need ledger accounts as well; a failure
    // names the item.
    for (extras.first(); !extras.eof(); extras.next())
        EXPECT_TRUE(nominal.seek(extras.field("NOMINAL").asString(), db::SeekMode::Exact))
            << extras.field("ITEM").asString().toStdString();
    db::Table customer;
    customer.setFolder(accounts.path());
    customer.setTableName("CUSTOMER");
    customer.setIndexName("CUSTBR");
    customer.open();
    // The key is the account filled up with blanks to eight characters, followed by the branch. A
    // four-letter account therefore gets four blanks before 0000.
    EXPECT_TRUE(customer.seek(site.field("SUNDACC").asString().leftJustified(8) + "0000", db::SeekMode::Exact));
}

// Index keys: numbers six characters right-aligned, dates as yyyymmdd.
TEST_F(AgreementTables, IndexKeysOfTheBookingLedgers)
{
    db::Table extend;
    extend.setFolder(data.path());
    extend.setTableName("EXTEND");
    extend.setIndexName("EXTEND");
    extend.open();
    const struct {
        int ra;
        QDate date;
        const char* time;
    } deposits[] = {{12, QDate(2026, 3, 2), "14:05"}, {12, QDate(2026, 3, 1), "09:30"}, {7, QDate(2026, 3, 5), "10:00"}};
    // The deposits go in out of order, the later date first and agreement 7 last, so the order
    // read back can only come from the index.
    for (const auto& d : deposits) {
        extend.append();
        extend.field("RA_NO").setAsInteger(d.ra);
        extend.field("EXTDATE").setAsDate(d.date);
        extend.field("EXTTIME").setAsString(d.time);
        extend.post();
    }
    // Both ends of the scope are the agreement number alone, the beginning of the key, so all
    // dates of agreement 12 are inside and agreement 7 is outside.
    extend.setScope("    12", "    12");
    extend.first();
    QStringList times;
    for (; !extend.eof(); extend.next())
        times << extend.field("EXTTIME").asString();
    // 1 March comes before 2 March although it was entered second, which shows that the date
    // follows the agreement number in the key.
    EXPECT_EQ(times, QStringList({"09:30", "14:05"}));
    // Lifts the limit, so that the seek below works on the whole index again.
    extend.cancelScope();
    // The agreement number in six characters and then the date, 2 March 2026. A partial seek needs
    // only this beginning of the key to match.
    EXPECT_TRUE(extend.seek("    1220260302", db::SeekMode::Partial));
    EXPECT_EQ(extend.field("EXTTIME").asString(), "14:05");

    db::Table vat;
    vat.setFolder(data.path());
    vat.setTableName("VAT");
    vat.setIndexName("RATE");
    vat.open();
    vat.append();
    vat.field("RATE").setAsInteger(1);
    vat.field("YEAR").setAsInteger(2027);
    vat.field("PERIOD").setAsInteger(9);
    vat.post();
    vat.append();
    vat.field("RATE").setAsInteger(1);
    vat.field("YEAR").setAsInteger(2027);
    vat.field("PERIOD").setAsInteger(10);
    vat.post();
    // The key is the rate, the year and the period in two characters: 1, 2027 and a blank before
    // the 9. The blank keeps period 9 ahead of period 10 in text order.
    EXPECT_TRUE(vat.seek("12027 9", db::SeekMode::Exact));
    EXPECT_EQ(vat.field("PERIOD").asInteger(), 9);
    EXPECT_TRUE(vat.seek("1202710", db::SeekMode::Exact));
    // Same year and period but rate 2, which was not posted: an exact seek must fail and not
    // settle for a neighbouring key.
    EXPECT_FALSE(vat.seek("2202710", db::SeekMode::Exact));

    // The agreement's open or closed, not invoiced bookings by agreement number.
    db::Table booking;
    booking.setFolder(data.path());
    booking.setTableName("BOOKING");
    // The loop below reads without any filter of its own, so the choice of bookings has to come
    // from this index.
    booking.setIndexName("BOOKOUT");
    booking.open();
    const struct {
        int resno, ra, status;
        bool invoiced;
    } rows[] = {{1, 0, 0, false}, {2, 31, 1, false}, {3, 30, 2, false}, {4, 29, 2, true}};
    for (const auto& r : rows) {
        booking.append();
        booking.field("RESNO").setAsInteger(r.resno);
        booking.field("RA_NO").setAsInteger(r.ra);
        booking.field("STATUS").setAsInteger(r.status);
        booking.field("LINVOICED").setAsBoolean(r.invoiced);
        booking.post();
    }
    booking.first();
    QList<qint64> listed;
    for (; !booking.eof(); booking.next())
        listed << booking.field("RESNO").asInteger();
    // Booking 1 has status 0 and no agreement, and booking 4 is invoiced, so neither is listed.
    // The other two come by agreement number, 30 before 31, which puts booking 3 ahead of booking
    // 2.
    EXPECT_EQ(listed, QList<qint64>({3, 2}));

    db::Table trans;
    trans.setFolder(accounts.path());
    trans.setTableName("SALTRANS");
    trans.setIndexName("POSTREF");
    trans.open();
    trans.append();
    // Only the two fields that make up the POSTREF key are filled; the search needs nothing else.
    trans.field("TYPE").setAsInteger(1);
    trans.field("POSTREF").setAsInteger(1234);
    trans.post();
    // One character for the type, then the posting reference right-aligned in six: 1 followed by
    // two blanks and 1234.
    EXPECT_TRUE(trans.seek("1  1234", db::SeekMode::Exact));
}

} // namespace
