// The small ledgers of the agreement screen that the set-up and report declarations do not
// hold: the extension deposits (EXTEND) and the data folder's VAT analysis (VAT), both empty
// at first; and the code lists of the booking pages with their starting data: proofs of
// identity (R2), expected-mileage categories (R3), licence types (R5), payer kinds (R8) and
// return conditions (R11).
//
// A booking stores a choice from these lists as its list position plus one ("001"), and the
// agreement screen's rules go by list position, so the order of each list's starting data is
// part of its meaning; the comment of each list names the positions the rules rely on.
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

TableDef extensionsDef()
{
    TableDef d;
    d.name = "EXTEND";
    // One extension deposit taken on an agreement.
    d.fields = {intField("RA_NO"),      dateField("EXTDATE"), charField("EXTTIME", 5),     doubleField("DEPOSIT"),
                charField("TAKENBY", 10), charField("VEMKOQUOTE", 40), doubleField("VEMKOCOST")};
    // EXTEND: an agreement's deposits in the order they were taken.
    d.indexes = {{"EXTEND", "STR(RA_NO,6)+DTOS(EXTDATE)+EXTTIME", QString(), false, false}};
    return d;
}

TableDef vatAnalysisDef()
{
    TableDef d;
    d.name = "VAT";
    // Goods and output VAT invoiced at one VAT rate (1-5) in one accounting period.
    d.fields = {shortField("RATE"), shortField("YEAR"), shortField("PERIOD"), doubleField("OUT_GOODS"),
                doubleField("OUT_VAT")};
    // RATE: the rate digit, the year in four characters and the period in two, right-aligned.
    d.indexes = {{"RATE", "STR(RATE,1)+STR(YEAR,4)+STR(PERIOD,2)", QString(), false, false}};
    return d;
}

// Proofs of identity besides the licence. Two proofs pass the renter check unless one of them
// is the entry at position 14 (counting from 0), the payment card, which does not count
// alone; three always pass.
void seedIdentityProofs(Database& database, FolderKind)
{
    seedCodeList(database, "R2",
                 {"Passport",                    // 0
                  "National identity card",      // 1
                  "Gas bill",                    // 2
                  "Electricity bill",            // 3
                  "Water bill",                  // 4
                  "Telephone bill",              // 5
                  "Council tax bill",            // 6
                  "Bank statement",              // 7
                  "Building society statement",  // 8
                  "Credit card statement",       // 9
                  "Mortgage statement",          // 10
                  "Tenancy agreement",           // 11
                  "Payslip",                     // 12
                  "Benefit letter",              // 13
                  "Credit or debit card",        // 14: does not count alone
                  "Other (see booking notes)"}); // 15
}

// Expected mileage: the quotation request reads positions 0 to 3 as 25, 100, 300 and 500
// miles a day.
void seedMileageCategories(Database& database, FolderKind)
{
    seedCodeList(database, "R3",
                 {"Up to 25 miles a day", "Up to 100 miles a day", "Up to 300 miles a day", "Up to 500 miles a day"});
}

// Licence types: position 0 the full UK licence (photocard with its paper counterpart),
// 1 the old style UK licence, 2 a licence not issued in Great Britain. The agreement screen
// captions 1 and 2 itself ("Old style UK", "Non-GB" or "Eire/other") and treats 2 as foreign.
void seedLicenceTypes(Database& database, FolderKind)
{
    seedCodeList(database, "R5", {"New style DVLA 2 part", "Old style UK", "Non-GB"});
}

// Payer kinds: position 0 a card (payment types "001"), 1 the account (method "A/C", "002"),
// 2 any other payment (cash, cheque: "003"); the codes match PAYTYPE's own.
void seedPayerKinds(Database& database, FolderKind)
{
    seedCodeList(database, "R8", {"Credit or debit card", "Account", "Other"});
}

// Return conditions: position 3 is an undamaged return; any other choice asks for the damage
// found on return.
void seedReturnConditions(Database& database, FolderKind)
{
    seedCodeList(database, "R11", {"Minor damage", "Major damage", "Accident damage", "Undamaged"});
}

} // namespace

void addBookingTables(QList<TableSchema>& tables)
{
    const QList<FolderKind> data = {FolderKind::Data};
    // EXTEND: extension deposits of agreements.
    tables << TableSchema{extensionsDef(), data, {}};
    // VAT: the site's own output VAT analysis (the accounts folder has a VAT table of its own).
    tables << TableSchema{vatAnalysisDef(), data, {}};
    tables << TableSchema{codeListDef("R2", 3, 30), data, seedIdentityProofs};
    tables << TableSchema{codeListDef("R3", 3, 30), data, seedMileageCategories};
    tables << TableSchema{codeListDef("R5", 3, 30), data, seedLicenceTypes};
    tables << TableSchema{codeListDef("R8", 3, 30), data, seedPayerKinds};
    tables << TableSchema{codeListDef("R11", 3, 30), data, seedReturnConditions};
}

} // namespace schema
