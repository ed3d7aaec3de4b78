// The accounts folder: the integrated sales and nominal ledger as far as the agreement screen
// posts to it (customers, sales transactions with their day book and cash allocations,
// nominal accounts and transactions, the VAT analysis, the cash book and the ledger's
// settings record) and the GDS orders with their sources. The ledger belongs to the outside
// accounts program that owns the folder; these layouts hold the fields this system reads and
// writes. Their field sizes are this system's choice (the ledger does not fix them here), as
// are the keys of SALTRANS's active index CURRTRAN and of GDSORD's index SEQNO; the other
// indexes are keyed as the ledger keys them. A new folder gets the settings record, the
// sundry customer and the nominal accounts of the site's starting data so that postings land
// on accounts that exist, and a starting list of GDS sources (seedGdsSources).
// SEQNO (the ledger's counters) is declared with the data folder's counters.
#include "db/Clock.h"
#include "db/Table.h"
#include "schema/Site.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef customerDef()
{
    TableDef d;
    d.name = "CUSTOMER";
    d.fields = {charField("ACCOUNT", 8),  charField("BRANCH", 4),   charField("NAME", 40),   logicalField("L_STOP"),
                shortField("PAYDAYS"),    moneyField("BALANCE"),    moneyField("BAL0"),      moneyField("BAL1"),
                moneyField("BAL2"),       moneyField("BAL3"),       moneyField("BAL4"),      moneyField("TURNOVER"),
                dateField("DLASTINV"),    dateField("DLASTPAY"),    moneyField("LASTAMOUNT")};
    // The account code (8 characters) followed by the branch ("0000" for the main account).
    d.indexes = {{"CUSTBR", "ACCOUNT+BRANCH", QString(), false, false}};
    return d;
}

void seedCustomers(Database& database, FolderKind)
{
    // The sundry account of the site's starting data (SYSTEM SUNDACC), which takes the
    // invoices of renters without an account of their own.
    Table t;
    openSeedTable(t, database, "CUSTOMER");
    t.append();
    t.field("ACCOUNT").setAsString("SUNDRY");
    t.field("BRANCH").setAsString("0000");
    t.field("NAME").setAsString("Sundry customers");
    t.field("L_STOP").setAsBoolean(false);
    t.field("PAYDAYS").setAsInteger(30);
    for (const char* money : {"BALANCE", "BAL0", "BAL1", "BAL2", "BAL3", "BAL4", "TURNOVER", "LASTAMOUNT"})
        t.field(money).setAsCurrency(Currency());
    t.post();
}

// The fields of a sales transaction that its day-book copy shares, in table order.
QList<FieldDef> salesTransactionFields()
{
    return {charField("ACCOUNT", 8), charField("BRANCH", 4),  charField("REF1", 20),    charField("REF2", 20),
            charField("REF3", 20),   intField("ORDNO"),       dateField("DTRAN"),       dateField("POSTDATE"),
            dateField("DDUE"),       shortField("TYPE"),      shortField("STATUS"),     moneyField("VALUE"),
            moneyField("CASH"),      moneyField("DISC"),      shortField("YEAR"),       shortField("PERIOD"),
            shortField("RATE1"),     moneyField("GOODS1"),    moneyField("VAT1"),       shortField("RATE2"),
            moneyField("GOODS2"),    moneyField("VAT2"),      charField("USERNAME", 10), charField("DETAILS", 30),
            shortField("SOURCE"),    intField("POSTREF")};
}

TableDef salesTransactionsDef()
{
    TableDef d;
    d.name = "SALTRANS";
    d.fields = salesTransactionFields();
    d.fields << intField("SEQNO") << intField("SALSEQNO") << dateField("DLASTPAY");
    // CURRTRAN: a customer's transactions in the order they were posted; POSTREF: an
    // agreement's transactions of one type (the type digit and the agreement number as six
    // characters, right-aligned).
    d.indexes = {{"CURRTRAN", "ACCOUNT+BRANCH+STR(SEQNO,6)", QString(), false, false},
                 {"POSTREF", "STR(TYPE,1)+STR(POSTREF,6)", QString(), false, false}};
    return d;
}

TableDef salesDayBookDef()
{
    TableDef d;
    d.name = "SALDAYBK";
    d.fields = salesTransactionFields();
    return d;
}

TableDef salesCashDef()
{
    TableDef d;
    d.name = "SALCASH";
    // One allocation of a receipt (CASHSEQ) to a transaction (SALSEQ).
    d.fields = {intField("CASHSEQ"), intField("SALSEQ"), dateField("DATE"), moneyField("VALUE")};
    return d;
}

TableDef nominalAccountsDef()
{
    TableDef d;
    d.name = "NOMMAST";
    // One nominal account with its movements in periods 1 to 12.
    d.fields = {charField("CODE", 10)};
    for (int period = 1; period <= 12; ++period)
        d.fields << moneyField(QString("BALC%1").arg(period, 2, 10, QChar('0')));
    d.indexes = {{"CODE", "CODE", QString(), false, false}};
    return d;
}

void seedNominalAccounts(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "NOMMAST");
    // The site's control, bank, VAT, levy and income codes, the extras' income codes and the
    // suspense account of the starting data.
    const char* const codes[] = {"1100", "1200", "2200", "2201", "2202", "2203", "2204", "2300", "4000", "4010",
                                 "4020", "4025", "4030", "4040", "4050", "4060", "9999"};
    for (const char* code : codes) {
        t.append();
        t.field("CODE").setAsString(code);
        for (int period = 1; period <= 12; ++period)
            t.field(QString("BALC%1").arg(period, 2, 10, QChar('0'))).setAsCurrency(Currency());
        t.post();
    }
}

TableDef nominalTransactionsDef()
{
    TableDef d;
    d.name = "NOMTRANS";
    // One nominal posting: positive a debit, negative a credit.
    d.fields = {charField("CODE", 10), dateField("DATE"),        shortField("TYPE"),   charField("REF1", 20),
                charField("REF2", 20), moneyField("VALUE"),      charField("NARRATIVE", 40), shortField("YEAR"),
                shortField("PERIOD"),  intField("SEQNO"),        intField("CASHREF"),  shortField("SOURCE"),
                charField("PREF", 10)};
    return d;
}

TableDef ledgerVatDef()
{
    TableDef d;
    d.name = "VAT";
    // Input and output goods and VAT of one rate code in one period of the sales ledger.
    d.fields = {shortField("RATE"),      shortField("YEAR"),    shortField("PERIOD"),   moneyField("IN_GOODS"),
                moneyField("IN_VAT"),    moneyField("OUT_GOODS"), moneyField("OUT_VAT")};
    // VATRAT: the rate code in one character, the year in four and the period in two.
    d.indexes = {{"VATRAT", "STR(RATE,1)+STR(YEAR,4)+STR(PERIOD,2)", QString(), false, false}};
    return d;
}

TableDef cashBookDef()
{
    TableDef d;
    d.name = "CASHBOOK";
    // One cash-book entry per cash out: the money banked in it.
    d.fields = {intField("CASHREF"),   charField("CODE", 10), logicalField("CLOSED"), shortField("PAYTYPE"),
                shortField("TYPE"),    dateField("TRANDATE"), intField("STATEMENT"),  intField("CASHOUT"),
                moneyField("CBAMOUNT"), moneyField("RECAMOUNT")};
    d.indexes = {{"CASHOUT", "STR(CASHOUT,6)", QString(), false, false}};
    return d;
}

TableDef ledgerSettingsDef()
{
    TableDef d;
    d.name = "SYSTEM";
    // The ledger's settings record: the sales and nominal ledgers' years and periods (a sales
    // period of 13 means its year end is due), the suspense and bank codes and whether the
    // cash book is kept.
    d.fields = {shortField("SALYEAR"),  shortField("SALMONTH"),  shortField("NOMYEAR"), shortField("NOMMONTH"),
                charField("SUSPNOM", 10), charField("BANKNOM", 10), logicalField("LCASH")};
    return d;
}

void seedLedgerSettings(Database& database, FolderKind)
{
    // The starting data's period; a site's own ledger is put in step with its site record
    // when the site is made.
    int year = 0, period = 0;
    periodOf(db::today(), 3, year, period);
    Table t;
    openSeedTable(t, database, "SYSTEM");
    t.append();
    t.field("SALYEAR").setAsInteger(year);
    t.field("SALMONTH").setAsInteger(period);
    t.field("NOMYEAR").setAsInteger(year);
    t.field("NOMMONTH").setAsInteger(period);
    t.field("SUSPNOM").setAsString("9999");
    t.field("BANKNOM").setAsString("1200");
    t.field("LCASH").setAsBoolean(true);
    t.post();
}

TableDef gdsOrdersDef()
{
    TableDef d;
    d.name = "GDSORD";
    // One booking taken through a global distribution system, to be invoiced to the agent.
    d.fields = {intField("SEQNO"),       charField("ACCOUNT", 8),  dateField("DENTER"),     dateField("DINV"),
                dateField("DCRENTER"),   dateField("DCRN"),        charField("SOURCE", 6),  charField("RENTER", 40),
                charField("EMAIL", 50),  charField("INPUTBY", 10), charField("CRNBY", 10),  shortField("STATUS"),
                intField("INVNO"),       intField("CRNNO"),        dateField("DREQ"),       moneyField("VALUE"),
                charField("IATA", 10),   charField("RESNO", 20),   charField("VTYPE", 40)};
    d.indexes = {{"SEQNO", "STR(SEQNO,6)", QString(), false, false}};
    return d;
}

TableDef gdsSourcesDef()
{
    TableDef d;
    d.name = "GDSSRC";
    d.fields = {charField("CODE", 6), charField("DESCR", 30)};
    d.indexes = {{"DESCR", "DESCR", QString(), false, false}};
    return d;
}

void seedGdsSources(Database& database, FolderKind)
{
    // The starting list of GDS sources, so that a new installation can take a GDS order (the
    // order needs a source): the kinds of agent a booking arrives through. The site adds or
    // renames its own in the accounts program.
    //   TA     Travel agent
    //   OTA    Online travel agent
    //   TO     Tour operator
    //   TMC    Corporate travel desk
    Table t;
    openSeedTable(t, database, "GDSSRC");
    for (const auto& [code, description] : {std::pair{"TA", "Travel agent"}, std::pair{"OTA", "Online travel agent"},
                                            std::pair{"TO", "Tour operator"}, std::pair{"TMC", "Corporate travel desk"}}) {
        t.append();
        t.field("CODE").setAsString(QString::fromLatin1(code));
        t.field("DESCR").setAsString(QString::fromLatin1(description));
        t.post();
    }
}

} // namespace

void addAccountsTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> accounts = {FolderKind::Accounts};
    tables << TableSchema{customerDef(), accounts, seedCustomers};
    tables << TableSchema{salesTransactionsDef(), accounts, {}};
    tables << TableSchema{salesDayBookDef(), accounts, {}};
    tables << TableSchema{salesCashDef(), accounts, {}};
    tables << TableSchema{nominalAccountsDef(), accounts, seedNominalAccounts};
    tables << TableSchema{nominalTransactionsDef(), accounts, {}};
    tables << TableSchema{ledgerVatDef(), accounts, {}};
    tables << TableSchema{cashBookDef(), accounts, {}};
    tables << TableSchema{ledgerSettingsDef(), accounts, seedLedgerSettings};
    tables << TableSchema{gdsOrdersDef(), accounts, {}};
    tables << TableSchema{gdsSourcesDef(), accounts, seedGdsSources};
}

} // namespace schema
