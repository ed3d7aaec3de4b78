// The ledgers and logs the management reports and the month end read besides the bookings
// and the fleet: interim invoices (INTERIM), the audit trail of agreement changes (AUDIT),
// nominal-code totals (NOMINAL), closed cash outs (CASHOUT) and the revenue-analysis scratch
// table (CASHSUM), the quotation error and agreement exception logs (VEMKOERR, QUOTELOG),
// travel-document requests (GCARD) and the statement-of-income line definitions (S_DEF).
// S_DEF starts with the lines the system writes; the others start empty.
//
// It also adds the indexes the reports walk on the bookings (by vehicle and cash out, closed
// agreements still to invoice, by vehicle and start date, by reservation) and on the cash
// rows (by cash out) to those tables' layouts when their own declarations lack them.
#include "schema/IncomeLines.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef interimDef()
{
    TableDef d;
    d.name = "INTERIM";
    // One interim or final invoice of a long agreement.
    d.fields = {intField("RESNO"),     shortField("INTERIM"),  dateField("INVDATE"),   shortField("INVDAYS"),
                moneyField("GOODS"),   moneyField("VAT"),      intField("CASHOUT"),    dateField("STARTDATE"),
                charField("USER", 10), moneyField("RENTGOODS"), moneyField("RENTVAT"), intField("UNIT"),
                intField("MILEAGE"),   moneyField("INSUREREV")};
    // RES: an agreement's invoices in order; EOMRPT: by vehicle and the cash out that took
    // them; CASHOUT: by cash out.
    d.indexes = {{"RES", "STR(RESNO,6)+STR(INTERIM,3)", QString(), false, false},
                 {"EOMRPT", "STR(UNIT,6)+STR(CASHOUT,6)+STR(RESNO,6)+STR(INTERIM,3)", QString(), false, false},
                 {"CASHOUT", "STR(CASHOUT,6)+STR(RESNO,6)+STR(INTERIM,3)", QString(), false, false}};
    return d;
}

TableDef auditDef()
{
    TableDef d;
    d.name = "AUDIT";
    // One saved change of an agreement's days or value: before and after.
    d.fields = {intField("RES_NO"),   dateField("ADATE"),    charField("ATIME", 5), charField("USER", 10),
                shortField("ODAYS"),  shortField("NDAYS"),   doubleField("OINV"),   doubleField("NINV"),
                shortField("ORINV"),  shortField("NRINV"),   dateField("BDATE"),    charField("BTIME", 5)};
    // BAUD: an agreement's changes in order; BDAT: every change in date order.
    d.indexes = {{"BAUD", "STR(RES_NO,6)+DTOS(ADATE)+ATIME", QString(), false, false},
                 {"BDAT", "DTOS(ADATE)+ATIME", QString(), false, false}};
    return d;
}

TableDef nominalDef()
{
    TableDef d;
    d.name = "NOMINAL";
    d.fields = {charField("CODE", 6), doubleField("VALUE")};
    d.indexes = {{"CODE", "CODE", QString(), false, false}};
    return d;
}

TableDef cashOutDef()
{
    TableDef d;
    d.name = "CASHOUT";
    // One completed cash out: its banking figures and the balances carried forward.
    d.fields = {intField("CASHOUT"), dateField("D_CASHOUT"), shortField("YEAR"), shortField("PERIOD")};
    for (const char* money : {"DEPBF", "SALESBF", "SALESCO", "DEPCC", "SALESCC", "SALESCASH", "SALESCHQ", "DEPRCUS",
                              "DEPRINV", "SALESRINV", "DEPCF", "SALESCF", "BANKCASH", "BANKCC", "BANKTOT"})
        d.fields << doubleField(money);
    d.fields << charField("PREPARED", 10) << charField("CHECKED", 10) << memoField("F_REASON");
    for (const char* money : {"HELDBF", "HELDREC", "HELDRCUS", "HELDRINV", "HELDCF", "DEPCHQ", "DEPCASH"})
        d.fields << doubleField(money);
    // CASHOUT: by number; PERIOD: by accounting year and period (the period key), then number.
    d.indexes = {{"CASHOUT", "STR(CASHOUT,6)", QString(), false, false},
                 {"PERIOD", "STR(YEAR,4)+STR(PERIOD,2)+STR(CASHOUT,6)", QString(), false, false}};
    return d;
}

TableDef cashSummaryDef()
{
    TableDef d;
    d.name = "CASHSUM";
    // One invoice or interim invoice of a cash-out range with its revenue split.
    d.fields = {intField("RA_NO"), dateField("INVDATE")};
    for (const char* money : {"TIME", "RENTAL", "EXRENT", "FUEL", "VAT", "VALET", "DAMAGES", "TOTAL", "DEPOSIT",
                              "PAIDRETURN", "OWING"})
        d.fields << doubleField(money);
    d.fields << intField("MILES") << intField("REVDAYS") << shortField("INTERIM") << intField("CASHOUT")
             << charField("RENTNAME", 30);
    d.indexes = {{"SUMMARY", "STR(RA_NO,6)+STR(INTERIM,3)", QString(), false, false}};
    return d;
}

TableDef quotationErrorsDef()
{
    TableDef d;
    d.name = "VEMKOERR";
    // One failed quotation step.
    d.fields = {shortField("YEAR"),        shortField("PERIOD"), intField("RESNO"),    dateField("ERRDATE"),
                charField("ERRTIME", 5),   charField("USERNAME", 10), shortField("ERRTYPE"), memoField("ERRMESS")};
    // PERIOD: by accounting period; RESNO: a booking's errors.
    d.indexes = {{"PERIOD", "STR(YEAR,4)+STR(PERIOD,2)+DTOS(ERRDATE)+ERRTIME", QString(), false, false},
                 {"RESNO", "STR(RESNO,6)+DTOS(ERRDATE)+ERRTIME", QString(), false, false}};
    return d;
}

TableDef quoteLogDef()
{
    TableDef d;
    d.name = "QUOTELOG";
    // One agreement exception: declined insurance, closed under the minimum insurable value,
    // a discounted rate, a credit note or a vehicle exchange (LOGTYPE 0 to 4).
    d.fields = {shortField("LOGTYPE"),      doubleField("CASHOUT"),     dateField("LOGDATE"),
                charField("LOGTIME", 5),    intField("RA_NO"),          intField("HIREDAYS"),
                intField("PAYDAYS"),        doubleField("CDW"),         doubleField("REVENUE"),
                charField("POSTCODE", 10),  charField("RENTERNAME", 50), charField("VCLGROUP", 2),
                charField("USER", 10),      doubleField("INSURABLE"),   charField("REG_NO", 8)};
    // QUOTELOG: by cash out (six characters), then kind.
    d.indexes = {{"QUOTELOG", "STR(CASHOUT,6)+STR(LOGTYPE,1)+DTOS(LOGDATE)+LOGTIME", QString(), false, false}};
    return d;
}

TableDef travelDocumentsDef()
{
    TableDef d;
    d.name = "GCARD";
    // One green card or European travel document request.
    d.fields = {intField("SEQNO"),      intField("RESNO"),      intField("UNIT"),      charField("COUNTRIES", 40),
                dateField("DFROM"),     dateField("DTO"),       charField("PHONE", 15), charField("USER", 10),
                dateField("REQUESTED")};
    d.indexes = {{"SEQNO", "STR(SEQNO,6)", QString(), false, false},
                 {"RESNO", "STR(RESNO,6)+STR(SEQNO,6)", QString(), false, false},
                 {"REQUEST", "DTOS(REQUESTED)+STR(SEQNO,6)", QString(), false, false},
                 {"UNIT", "STR(UNIT,6)+STR(SEQNO,6)", QString(), false, false}};
    return d;
}

TableDef incomeLinesDef()
{
    TableDef d;
    d.name = "S_DEF";
    // The description of a statement-of-income line, by category and line code.
    d.fields = {shortField("CAT"), charField("INCODE", 3), charField("DESC", 45)};
    d.indexes = {{"INCODE", "STR(CAT,1)+INCODE", QString(), false, false}};
    return d;
}

// Indexes of tables declared elsewhere that the reports walk.
struct ExtraIndex {
    const char* table;
    IndexDef index;
};

const QList<ExtraIndex>& reportIndexes()
{
    static const QList<ExtraIndex> indexes = {
        // A vehicle's bookings by the cash out that invoiced them.
        {"BOOKING", {"EOMRPT", "STR(UNIT,6)+STR(CASHOUT,6)+DTOS(INVDATE)+STR(RESNO,6)", QString(), false, false}},
        // A vehicle's closed agreements that are still to be invoiced.
        {"BOOKING", {"TOINV", "STR(UNIT,6)+STR(RESNO,6)", "STATUS = 2 .AND. !LINVOICED", false, false}},
        // A vehicle's bookings by start date. A hire that began before a period can still run
        // into it: whoever counts the days of a period scopes from the vehicle's first booking
        // up to the period end and clips each hire to the period.
        {"BOOKING", {"VCLUSE", "STR(UNIT,6)+DTOS(STARTDATE)+STR(RESNO,6)", QString(), false, false}},
        // Bookings by invoice date.
        {"BOOKING", {"INVOICED", "DTOS(INVDATE)+STR(RESNO,6)", QString(), false, false}},
        // A vehicle's bookings by reservation number.
        {"BOOKING", {"UNITRES", "STR(UNIT,6)+STR(RESNO,6)", QString(), false, false}},
        // Bookings by status (0 reserved, 1 booked out, 2 closed).
        {"BOOKING", {"STATUS", "STR(STATUS,1)+STR(RESNO,6)", QString(), false, false}},
        // Bookings by the day after their hire ends: a scope from a day to "99999999" keeps
        // every booking that can still be on rent on that day.
        {"BOOKING", {"USAGE", "DTOS(STARTDATE+HIREDAYS)+STR(RESNO,6)", QString(), false, false}},
        // Vehicles by insurance category and by group.
        {"VEHICLE", {"CATEGORY", "CATEGORY+STR(UNIT,6)", QString(), false, false}},
        {"VEHICLE", {"GROUP", "GROUP+STR(UNIT,6)", QString(), false, false}},
        // By reservation number.
        {"BOOKING", {"RESERVE", "STR(RESNO,6)", QString(), false, false}},
        // Receipts by the cash out that took them.
        {"CASH", {"CASHOUT", "STR(CASHOUT,6)+STR(RA_NO,6)", QString(), false, false}},
    };
    return indexes;
}

} // namespace

void addReportTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    for (const TableDef& def : {interimDef(), auditDef(), nominalDef(), cashOutDef(), cashSummaryDef(),
                                quotationErrorsDef(), quoteLogDef(), travelDocumentsDef()})
        tables << TableSchema{def, data, {}};
    tables << TableSchema{incomeLinesDef(), data, [](db::Database& database, FolderKind) { addMissingIncomeLines(database); }};
}

void addReportIndexes(QList<TableSchema>& tables)
{
    for (TableSchema& s : tables)
        for (const ExtraIndex& x : reportIndexes())
            if (s.def.name.compare(QLatin1String(x.table), Qt::CaseInsensitive) == 0 && !s.def.index(x.index.tag))
                s.def.indexes << x.index;
}

} // namespace schema
