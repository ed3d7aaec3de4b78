// The site record SYSTEM, the control table R1, the insurance tables R10 and R12, the
// transfer login R15 and the payment methods PAYTYPE, with their starting data.
#include "db/Clock.h"
#include "db/Table.h"
#include "schema/Site.h"
#include "schema/Tables.h"

namespace schema {
namespace {

using namespace db;

// Opens a cursor on a table of the database being seeded.
TableDef systemDef()
{
    // Builds the layout of SYSTEM. The reference f stands for the field list inside d, so each <<
    // below lands in the definition that is returned; a copy of the list would leave the table
    // without fields. No index is declared, and seedSystem gives the table a single record.
    TableDef d;
    d.name = "SYSTEM";
    QList<FieldDef>& f = d.fields;
    f << charField("NAME", 40);
    // Numbered fields get their names from the loop counter, here ADD1 to ADD5. The seed writes to
    // them by the same names, so the bounds of these loops and the names used in seedSystem have
    // to agree.
    for (int i = 1; i <= 5; ++i)
        f << charField(QString("ADD%1").arg(i), 30);
    f << charField("PHONE", 15) << charField("FAX", 15) << charField("VAT_NO", 12) << charField("EMAIL", 40)
      << charField("WEB", 40) << charField("LICENSEE", 30) << charField("BANKNAME", 30) << charField("BANKSORT", 6)
      << charField("BANKACC", 8) << shortField("ACC_YEAR") << shortField("ACC_PERIOD") << shortField("YEAREND");
    for (int i = 1; i <= 5; ++i)
        f << doubleField(QString("VAT%1").arg(i));
    f << shortField("RENTVAT") << shortField("XSVAT") << shortField("CAROVER") << shortField("VANVAT")
      << shortField("WARN_AGE") << shortField("INSVAT") << shortField("COIVAT") << shortField("SFVAT")
      << shortField("PAIVAT") << shortField("GITVAT") << shortField("PA8VAT") << shortField("PEVAT")
      << doubleField("PAITAXRATE") << doubleField("GITTAXRATE") << doubleField("PA8TAXRATE") << doubleField("PETAXRATE")
      << doubleField("PAIRATE") << doubleField("GITRATE") << doubleField("PA8RATE") << doubleField("PERATE")
      << charField("RENTNOM", 6) << charField("XSNOM", 6) << charField("BANKNOM", 6) << charField("CONTNOM", 6);
    for (int i = 1; i <= 5; ++i)
        f << charField(QString("VAT%1NOM").arg(i), 6);
    f << logicalField("NEG_BOOK") << logicalField("CONFIRM") << logicalField("AGREE") << logicalField("INVOICE")
      << logicalField("HIRETYPE") << logicalField("ENQUIRE") << logicalField("VATINC") << logicalField("IRISH")
      << memoField("BOOKTEXT") << memoField("ENQTEXT") << memoField("AGREETEXT") << memoField("AMENDTEXT")
      << memoField("INVTEXT") << memoField("INVRTEXT") << memoField("CREDTEXT") << memoField("INTTEXT")
      << memoField("INTRTEXT") << memoField("REMARKS") << shortField("MIN_AGE") << shortField("MAX_AGE")
      << shortField("MMINAGE") << shortField("MMAXAGE") << shortField("MEXP") << intField("MDEPOSIT")
      << intField("MDEPOSIT2") << intField("MINAGE2") << intField("MAXAGE2") << intField("MEXP1") << intField("MEXP2");
    // Nine fields, DCAR1 to DCAR9, and nine DVAN fields after them: the same count as the bands
    // array in seedSystem, which fills both sets.
    for (int i = 1; i <= 9; ++i)
        f << shortField(QString("DCAR%1").arg(i));
    for (int i = 1; i <= 9; ++i)
        f << shortField(QString("DVAN%1").arg(i));
    f << shortField("TPW") << shortField("DAMAGE") << shortField("HEIGHT") << shortField("THOLD") << doubleField("TRATE")
      << shortField("VANTPW") << shortField("VANDAMAGE") << shortField("VANHEIGHT") << shortField("VANTHOLD")
      << doubleField("VANTRATE") << shortField("LOW_WEEK") << doubleField("R_RATE") << doubleField("R_RATE1")
      << doubleField("L_RATE") << doubleField("L_RATE1") << doubleField("M_RATE") << doubleField("M_RATE1")
      << doubleField("LRATE") << doubleField("LRATE1") << intField("SYSTHRESH") << doubleField("INSTAXRATE")
      << doubleField("INSRATE") << doubleField("MIN_INS") << doubleField("COITAXRATE") << doubleField("COIRATE")
      << doubleField("SILENTRISK") << logicalField("PERCAR") << logicalField("PERCARREV") << charField("IPTNO", 12)
      << charField("IPTNAME", 35);
    // The fifth line is left out of the loop because it is narrower: IPTADD1 to IPTADD4 are 30
    // wide, IPTADD5 only 10.
    for (int i = 1; i <= 4; ++i)
        f << charField(QString("IPTADD%1").arg(i), 30);
    f << charField("IPTADD5", 10) << charField("HEADVAT", 12) << charField("INS_PAY", 30) << charField("POLICY", 20)
      << charField("ISSUEDBY", 20) << shortField("TOPMARGIN") << charField("ACCLOC", 40) << charField("SUNDACC", 8)
      << intField("DEPOSIT") << shortField("MAXDAYS") << shortField("DEFLEET") << dateField("D_START")
      << dateField("D_HM") << dateField("D_LASTRUN") << dateField("D_LASTCASH") << dateField("D_PREVCO")
      << dateField("D_LASTUP") << dateField("D_NOM") << intField("COSTART") << charField("VERSION", 10)
      << dateField("DLAST") << charField("TLAST", 5) << dateField("DLOCAL") << dateField("DMID")
      << logicalField("MIDCOI") << logicalField("MID10974") << charField("RSITEID", 40) << charField("RCONNECT", 40)
      << logicalField("LVEMKO") << logicalField("AUTOEMAIL") << charField("BUPATH", 30) << charField("ISP", 30);
    // The nominal code credited with the insurance levy charged on extras, so that an
    // invoice's nominal postings balance (the control account is debited with the levy too).
    f << charField("IPTNOM", 6);
    return d;
}

// Gives SYSTEM its one record: append() starts it, the set() calls fill it field by field, and
// post() at the end stores it. The FolderKind parameter is unused and unnamed; it is there because
// the seeding functions share one signature, so that a TableSchema can hold any of them.
void seedSystem(Database& database, FolderKind)
{
    Table t;
    openSeedTable(t, database, "SYSTEM");
    const QDate today = db::today();
    // Both are filled in by periodOf. The 3 passed to it is the value stored in YEAREND below, so
    // the two must be changed together, or the starting year and period would not fit the year end
    // in the record.
    int year = 0, period = 0;
    periodOf(today, 3, year, period);
    t.append();
    // Works on the record that append() has just started, so it may only be called before post().
    // Field names are plain strings the compiler cannot check: each has to match one declared in
    // systemDef.
    auto set = [&](const char* name, const QVariant& v) { t.field(name).setValue(v); };
    set("NAME", "Demonstration rental site");
    set("ADD1", "1 High Street");
    set("ADD2", "Town");
    set("ACC_YEAR", year);
    set("ACC_PERIOD", period);
    set("YEAREND", 3);
    set("VAT1", 20.0);
    set("VAT2", 0.0);
    set("VAT3", 5.0);
    set("VAT4", 0.0);
    set("VAT5", 0.0);
    // These fields are grouped only because they start with the same value, 1. One that needs
    // another starting value has to leave the list and get a set() of its own.
    for (const char* code : {"RENTVAT", "XSVAT", "INSVAT", "COIVAT", "SFVAT", "PAIVAT", "GITVAT", "PA8VAT", "PEVAT",
                             "CAROVER", "VANVAT", "WARN_AGE"})
        set(code, 1);
    set("RENTNOM", "4000");
    set("XSNOM", "4010");
    set("BANKNOM", "1200");
    set("CONTNOM", "1100");
    set("VAT1NOM", "2200");
    set("VAT2NOM", "2201");
    set("VAT3NOM", "2202");
    set("VAT4NOM", "2203");
    set("VAT5NOM", "2204");
    set("IPTNOM", "2300");
    // These are all fourteen logical fields that systemDef declares. A new one added there belongs
    // in this list too if it is to start as an explicit false.
    for (const char* flag : {"NEG_BOOK", "CONFIRM", "AGREE", "INVOICE", "HIRETYPE", "ENQUIRE", "VATINC", "IRISH",
                             "PERCAR", "PERCARREV", "MIDCOI", "MID10974", "LVEMKO", "AUTOEMAIL"})
        set(flag, false);
    set("REMARKS", QString());
    // Drivers the insurance accepts unless the site says otherwise: cars from 21 (MIN_AGE)
    // to 75 (MAX_AGE, MAXAGE2); under 25 (MMINAGE) with two years' full licence (MEXP1), from
    // 25 (MINAGE2) with one (MEXP2); minibuses and motorhomes from 25 to 70 (MMINAGE, MMAXAGE)
    // with two years (MEXP). An ordinary driver of 30 with a clean licence passes.
    set("MIN_AGE", 21);
    set("MAX_AGE", 75);
    set("MMINAGE", 25);
    set("MMAXAGE", 70);
    set("MEXP", 2);
    set("MDEPOSIT", 500);
    set("MDEPOSIT2", 250);
    set("MINAGE2", 25);
    set("MAXAGE2", 75);
    set("MEXP1", 2);
    set("MEXP2", 1);
    // One value for each of the nine fields of a set, in rising order; cars and vans start with
    // the same ones.
    const int bands[9] = {1, 2, 3, 4, 5, 6, 7, 14, 28};
    // The counter starts at 1 to suit the field names, hence the i - 1 for the array: i = 8 stores
    // 14 in DCAR8 and DVAN8. The text behind qPrintable lives until the end of the statement, long
    // enough for set(), but the pointer must not be kept in a variable.
    for (int i = 1; i <= 9; ++i) {
        set(qPrintable(QString("DCAR%1").arg(i)), bands[i - 1]);
        set(qPrintable(QString("DVAN%1").arg(i)), bands[i - 1]);
    }
    set("TPW", 500);
    set("DAMAGE", 500);
    set("HEIGHT", 500);
    set("THOLD", 100);
    set("TRATE", 15.0); // pence per excess mile
    set("VANTPW", 750);
    set("VANDAMAGE", 750);
    set("VANHEIGHT", 750);
    set("VANTHOLD", 100);
    set("VANTRATE", 20.0);
    set("LOW_WEEK", 7);
    set("INSRATE", 0.0);
    set("COIRATE", 0.0);
    set("INSTAXRATE", 12.0);
    set("ISSUEDBY", "DVLA");
    set("TOPMARGIN", 0);
    set("ACCLOC", "Accounts");
    set("SUNDACC", "SUNDRY");
    set("MAXDAYS", 90);
    set("DEFLEET", 30);
    set("D_START", today);
    set("D_LASTRUN", today);
    set("D_LASTUP", today);
    set("DMID", today);
    set("COSTART", 1);
    set("RCONNECT", "localhost");
    // Ends the record that append() began. Fields not set above, such as BOOKTEXT or WEB, are
    // stored as append() left them.
    t.post();
}

void seedResidenceTypes(Database& database, FolderKind)
{
    // Codes follow list order: "Owner occupier" becomes 001 and "Other" 004. Add new entries at
    // the end, since one put in the middle would shift the codes after it.
    seedCodeList(database, "R1", {"Owner occupier", "Tenant", "Living with parents", "Other"});
}

void seedInsuranceCategories(Database& database, FolderKind)
{
    // R10 has a SHORTNAME besides code and description, so it cannot be filled through
    // seedCodeList. The codes are written out in the rows instead of being derived from their
    // position.
    Table t;
    openSeedTable(t, database, "R10");
    struct Row {
        const char* type;
        const char* descr;
        const char* shortName;
    };
    // Types 004 to 006 get their short names from R12 at every start of the counter program.
    const Row rows[] = {{"001", "Commercial vehicle", "CV"}, {"002", "Minibus", "Mbus"}, {"003", "Car", "Car"},
                        {"004", "Motorhome", ""},           {"005", "Motorcycle", ""},  {"006", "Light commercial", ""}};
    for (const Row& r : rows) {
        t.append();
        t.field("TYPE").setAsString(r.type);
        t.field("DESCR").setAsString(r.descr);
        t.field("SHORTNAME").setAsString(r.shortName);
        t.post();
    }
}

void seedVehicleInsuranceTypes(Database& database, FolderKind)
{
    // The order of the rows matters here: the code comes from the position, and the comment on the
    // rows relies on Motorhome, Motorcycle and LCV being seventh to ninth.
    Table t;
    openSeedTable(t, database, "R12");
    struct Row {
        const char* descr;
        bool commercial;
        double low;
    };
    // Types 007 to 009 (the vehicles of insurance categories 004 to 006) carry no rate until
    // the scheme's rate tables supply one.
    const Row rows[] = {{"Car", false, 5.0},        {"Van", true, 6.0},         {"MPV", false, 5.5},
                        {"Minibus", true, 7.0},     {"7.5 tonne", true, 8.0},   {"Large van", true, 6.5},
                        {"Motorhome", false, 0.0},  {"Motorcycle", false, 0.0}, {"LCV", true, 0.0}};
    // Counts from 0, and n++ hands over the value before the increase: Car gets codeOfPosition(0),
    // "001", and LCV codeOfPosition(8), "009".
    int n = 0;
    for (const Row& r : rows) {
        t.append();
        t.field("TYPE").setAsString(codeOfPosition(n++));
        t.field("DESCR").setAsString(r.descr);
        t.field("COMMERCIAL").setAsBoolean(r.commercial);
        t.field("THRESHRATE").setAsFloat(28);
        // The one figure of a row fills both rates, so they start equal: a Van has 6.0 in LOWRATE
        // and in HIGHRATE.
        t.field("LOWRATE").setAsFloat(r.low);
        t.field("HIGHRATE").setAsFloat(r.low);
        // Set only for a type that has a rate: true for Car at 5.0, false for Motorhome at 0.0.
        t.field("APPLYMIN").setAsBoolean(r.low > 0);
        t.post();
    }
}

void seedTransferLogin(Database& database, FolderKind)
{
    // One append and one post, without a loop, because R15 is a table of one record.
    Table t;
    openSeedTable(t, database, "R15");
    t.append();
    t.field("USERID").setAsString(QString());
    t.field("PASSWORD").setAsString(QString());
    t.field("HOST").setAsString(QString());
    t.post();
}

void seedPaymentMethods(Database& database, FolderKind)
{
    // Several methods can share a PAYTYPE code: the three cards have 001, the account 002, cash
    // and cheque 003. METHOD is the index key and only 4 wide, which VISA, DEBT and CASH fill
    // completely.
    Table t;
    openSeedTable(t, database, "PAYTYPE");
    struct Row {
        const char* method;
        const char* descr;
        const char* payType;
        bool card;
    };
    const Row rows[] = {{"VISA", "Visa", "001", true},          {"MC", "Mastercard", "001", true},
                        {"DEBT", "Debit card", "001", true},    {"A/C", "Account", "002", false},
                        {"CASH", "Cash", "003", false},         {"CHQ", "Cheque", "003", false}};
    for (const Row& r : rows) {
        t.append();
        t.field("METHOD").setAsString(r.method);
        t.field("DESCR").setAsString(r.descr);
        t.field("PAYTYPE").setAsString(r.payType);
        // These six follow the card column: true for VISA, MC and DEBT, false for the rest. The
        // next six start as false even for cards. Together they cover the twelve logical fields
        // that addSystemTables declares for PAYTYPE.
        for (const char* f : {"SHOWCCARD", "MANCCARD", "SHOWEXPIRY", "MANEXPIRY", "SHOWNAME", "MANNAME"})
            t.field(f).setAsBoolean(r.card);
        for (const char* f : {"SHOWFROM", "MANFROM", "SHOWISSUE", "MANISSUE", "SHOWVALID", "MANVALID"})
            t.field(f).setAsBoolean(false);
        t.post();
    }
}

} // namespace

TableDef codeListDef(const QString& name, int typeWidth, int descrWidth)
{
    // The caller gets a definition of its own and may extend it before declaring the table, as R10
    // does with SHORTNAME. Codes from codeOfPosition need a typeWidth of at least 3.
    TableDef d;
    d.name = name;
    d.fields = {charField("TYPE", typeWidth), charField("DESCR", descrWidth)};
    d.indexes = {{"TYPE", "TYPE", QString(), false, false}};
    return d;
}

void seedCodeList(db::Database& database, const QString& name, const QStringList& descriptions)
{
    Table t;
    openSeedTable(t, database, name);
    // Each description becomes a posted record of its own; an empty list adds none. The table must
    // have the TYPE and DESCR fields that codeListDef declares.
    for (int position = 0; position < descriptions.size(); ++position) {
        t.append();
        t.field("TYPE").setAsString(codeOfPosition(position));
        t.field("DESCR").setAsString(descriptions[position]);
        t.post();
    }
}

// Pads with zeros to at least three digits: position 0 gives "001" and position 11 "012". The
// width is a minimum, so position 999 would give "1000", too long for a TYPE of 3.
QString codeOfPosition(int position) { return QString("%1").arg(position + 1, 3, 10, QChar('0')); }

void addSystemTables(QList<TableSchema>& tables)
{
    // Each TableSchema below is filled by position: the layout, the folders it belongs to, then
    // the function that writes its starting data.
    const QList<FolderKind> data = {FolderKind::Data};

    tables << TableSchema{systemDef(), data, seedSystem};

    // R1: residence types; every running counter program holds it open as its presence lock.
    tables << TableSchema{codeListDef("R1", 3, 30), data, seedResidenceTypes};

    // R10: insurance categories.
    TableDef r10 = codeListDef("R10", 3, 30);
    // Has to come before the next line, which copies r10 into the list.
    r10.fields << charField("SHORTNAME", 10);
    tables << TableSchema{r10, data, seedInsuranceCategories};

    // R12: vehicle insurance types and their rates.
    TableDef r12;
    // Written out in full because codeListDef has no place for the rate fields. DESCR is 10 wide,
    // which "Motorcycle" in the seed fills exactly.
    r12.name = "R12";
    r12.fields = {charField("TYPE", 3),          charField("DESCR", 10),       logicalField("COMMERCIAL"),
                  doubleField("THRESHRATE"),     doubleField("LOWRATE"),       doubleField("HIGHRATE"),
                  logicalField("APPLYMIN")};
    r12.indexes = {{"TYPE", "TYPE", QString(), false, false}};
    tables << TableSchema{r12, data, seedVehicleInsuranceTypes};

    // R15: the file-transfer login (one record).
    TableDef r15;
    r15.name = "R15";
    r15.fields = {charField("USERID", 30), charField("PASSWORD", 160), charField("HOST", 60)};
    tables << TableSchema{r15, data, seedTransferLogin};

    // PAYTYPE: payment methods and the card details each asks for.
    TableDef pay;
    pay.name = "PAYTYPE";
    pay.fields = {charField("METHOD", 4), charField("DESCR", 30), charField("PAYTYPE", 3)};
    for (const char* f : {"SHOWCCARD", "MANCCARD", "SHOWEXPIRY", "MANEXPIRY", "SHOWNAME", "MANNAME", "SHOWFROM",
                          "MANFROM", "SHOWISSUE", "MANISSUE", "SHOWVALID", "MANVALID"})
        pay.fields << logicalField(f);
    // The tag differs from the field: the index on METHOD is called PAYMETH, and must be asked for
    // by that name.
    pay.indexes = {{"PAYMETH", "METHOD", QString(), false, false}};
    tables << TableSchema{pay, data, seedPaymentMethods};
}

} // namespace schema
