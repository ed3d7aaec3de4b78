// General functions that read open tables: insurance rates, agreement revenue, model and
// type look-ups, names of renters and companies, cash-out ranges of periods, date fields.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"
#include "MainPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace {

using testsupport::money;

using db::FieldDef;
using db::IndexDef;

// Gives each test an empty database in a temporary folder, a clock fixed at 20 September 2006,
// 11:00, and a new shared state. Tests create their tables, add records through short-lived table
// objects, then open the tables they pass to the functions.
class Lookups : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<db::Database> database;
    // Owns the tables handed out by openTable. They are held by pointer, so a table keeps its
    // address when the vector grows, and references and the R12 pointer in the shared state stay
    // valid until TearDown.
    std::vector<std::unique_ptr<db::Table>> open_;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainState() = TMainState();
        // Functions that ask for today get this date, so the expected dates don't depend on when
        // the test runs.
        db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(11, 0)));
        database = db::Database::openFolder(dir.path(), true);
    }
    void TearDown() override
    {
        // The order matters: tables close before the database they use is released, and forget
        // then drops the database's entry for this path. The folder itself goes later, when the
        // dir member is destroyed.
        open_.clear();
        database.reset();
        db::Database::forget(db::Database::folderDatabasePath(dir.path()));
        // An invalid time ends the fixed clock, so tests of other fixtures in the process see the
        // real one.
        db::setFixedNow(QDateTime());
        MainState() = TMainState();
    }

    void create(const QString& name, const QList<FieldDef>& fields, const QList<IndexDef>& indexes)
    {
        db::TableDef def;
        def.name = name;
        def.fields = fields;
        def.indexes = indexes;
        database->createTable(def);
    }

    // Appends one record; values by field name.
    void add(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        // Uses a table object of its own, which closes at the end of the call, so adding a record
        // doesn't move the position of a table opened with openTable.
        db::Table t;
        t.setDatabase(database);
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto& [field, value] : values)
            t.field(field).setValue(value);
        t.post();
    }

    // Returns a table placed on the first record in the order of the given index. The index is
    // chosen before first(), since the first record depends on it. The fixture keeps ownership,
    // and the reference ends with TearDown.
    db::Table& openTable(const QString& name, const QString& index)
    {
        open_.push_back(std::make_unique<db::Table>());
        db::Table& t = *open_.back();
        t.setDatabase(database);
        t.setTableName(name);
        t.open();
        t.setIndexName(index);
        t.first();
        return t;
    }

    // Types 003 to 005 are left out, so a look-up of 004 lands on 006, while one past 006 finds no
    // record. Type 001 is the one with a threshold and two different rates, and 006 has APPLYMIN
    // off.
    void makeR12()
    {
        create("R12",
               {db::charField("TYPE", 3), db::charField("DESCR", 10), db::logicalField("COMMERCIAL"),
                db::doubleField("THRESHRATE"), db::doubleField("LOWRATE"), db::doubleField("HIGHRATE"),
                db::logicalField("APPLYMIN")},
               {IndexDef{"TYPE", "TYPE", "", false, false}});
        add("R12", {{"TYPE", "001"}, {"DESCR", "Cars"}, {"COMMERCIAL", false}, {"THRESHRATE", 7.0},
                    {"LOWRATE", 10.0}, {"HIGHRATE", 8.0}, {"APPLYMIN", true}});
        add("R12", {{"TYPE", "002"}, {"DESCR", "Vans"}, {"COMMERCIAL", true}, {"THRESHRATE", 0.0},
                    {"LOWRATE", 6.0}, {"HIGHRATE", 6.0}, {"APPLYMIN", true}});
        add("R12", {{"TYPE", "006"}, {"DESCR", "LCV"}, {"COMMERCIAL", true}, {"THRESHRATE", 0.0},
                    {"LOWRATE", 5.0}, {"HIGHRATE", 5.0}, {"APPLYMIN", false}});
        // The shared state gets a plain pointer to a table that open_ owns. Until this call R12()
        // is unset, which some tests use to check the functions without the table.
        MainState().SetR12(&openTable("R12", "TYPE"));
    }
};

TEST_F(Lookups, InsuranceRate)
{
    EXPECT_EQ(InsuranceRate("001", false, 3), Currency()); // no R12 open yet
    makeR12();

    struct Case {
        const char* type;
        bool suppress;
        int days;
        bool irish;
        bool scheme;
        bool perCar;
        const char* insRate; // INSRATE; 0 reads as 1.0000
        const char* rate;
    };
    // The rate is LOWRATE or HIGHRATE times 100, divided by INSRATE and rounded to pence. For type
    // 001 at 7 days that is 10 × 100 / 12.5 = 80.00, and with INSRATE 3 it is 333.33. Type 006
    // gives 5 × 100 / 12.5 = 40.00, but on a site neither Irish nor scheme its APPLYMIN of false
    // makes it zero.
    const Case cases[] = {
        {"001", false, 7, false, false, false, "0", "1000.00"},    // up to the threshold: LOWRATE
        {"001", false, 8, false, false, false, "0", "800.00"},     // above it: HIGHRATE
        {"001", false, 7, false, false, false, "12.5", "80.00"},
        {"001", false, 7, false, false, false, "3", "333.33"},
        {"001XYZ", false, 7, false, false, false, "12.5", "80.00"}, // first three characters
        {"001", true, 7, false, false, false, "12.5", "0.00"},     // suppressed
        {"001", false, 7, false, false, true, "12.5", "0.00"},     // charged per car
        {"006", false, 7, false, false, false, "12.5", "0.00"},    // no minimum for the type
        {"006", false, 7, true, false, false, "12.5", "40.00"},    // Irish site
        {"006", false, 7, false, true, false, "12.5", "40.00"},    // scheme site
        {"004", false, 7, true, false, false, "12.5", "40.00"},    // missing: the next type, 006
        {"009", false, 7, true, false, false, "12.5", "0.00"},     // past the last type
    };
    for (const Case& c : cases) {
        // All three flags and the rate are written for each row, so no row inherits a setting from
        // the one before.
        MainState().SetFlags(TMainState::FlagIrish, c.irish);
        MainState().SetFlags(TMainState::FlagScheme, c.scheme);
        MainState().SetFlags(TMainState::FlagPerCar, c.perCar);
        MainState().SetCurrency(0, money(c.insRate));
        EXPECT_EQ(InsuranceRate(c.type, c.suppress, c.days), money(c.rate)) << c.type << " days " << c.days;
    }
    InsuranceRate("004", false, 1);
    // The look-up moves the shared R12 table and doesn't put it back. Code that reads R12 after
    // InsuranceRate gets the record found, here 006 after asking for 004.
    EXPECT_EQ(MainState().R12()->field("TYPE").asString(), "006"); // left where the seek put it
}

TEST_F(Lookups, VehicleTypesInR12)
{
    // With no R12 table set, the description is empty and no type counts as commercial.
    EXPECT_EQ(VehicleTypeDescription("001", true), "");
    EXPECT_FALSE(IsCommercialType("002"));
    makeR12();
    EXPECT_EQ(VehicleTypeDescription("001", true), "Cars");
    // With false the text comes from the COMMERCIAL field, Car or Van, and not from DESCR. So 004,
    // which reaches the LCV record, reads Van.
    EXPECT_EQ(VehicleTypeDescription("001", false), "Car");
    EXPECT_EQ(VehicleTypeDescription("002", false), "Van");
    EXPECT_EQ(VehicleTypeDescription("004", true), "LCV"); // the record the soft seek reached
    EXPECT_EQ(VehicleTypeDescription("004", false), "Van");
    EXPECT_EQ(VehicleTypeDescription("007", true), "");
    EXPECT_FALSE(IsCommercialType("001"));
    EXPECT_TRUE(IsCommercialType("002"));
    EXPECT_FALSE(IsCommercialType("999"));

    // The position in the list is the type number: 1 becomes "001" and gives Car. 0 and 10 lie
    // outside the known types and give an empty text. No R12 table is needed for these names.
    const char* names[] = {"", "Car", "Van", "MPV", "Minibus", "7.5 tonne", "Van", "MPV", "Car", "Van", ""};
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(VemkoTypeDescription(QString::number(n).rightJustified(3, '0')), names[n]) << n;
}

// Adds one booking with its extras and their definitions, and keeps all three tables open for
// AgreementRevenue.
class Revenue : public Lookups {
protected:
    db::Table* booking = nullptr;
    db::Table* definitions = nullptr;
    db::Table* extras = nullptr;

    void SetUp() override
    {
        Lookups::SetUp();
        create("BOOKING",
               {db::intField("RESNO"), db::dateField("STARTDATE"), db::shortField("INVDAYS"), db::shortField("PAYDAYS"),
                db::numField("TOTPRICE", 10, 2), db::numField("CDWPERDAY", 10, 2)},
               {IndexDef{"RESNO", "RESNO", "", false, false}});
        create("EXTDEF",
               {db::charField("ITEM", 3), db::moneyField("COST"), db::logicalField("RENTREV"),
                db::logicalField("INSURE"), db::logicalField("MULTI")},
               {IndexDef{"EXTDEF", "ITEM", "", false, false}});
        create("EXTRA",
               {db::intField("RESERVE"), db::charField("ITEM", 3), db::numField("COST", 10, 2),
                db::numField("TOTALCOST", 10, 2), db::shortField("INTERIM")},
               {IndexDef{"RESERVE", "RESERVE", "", false, false}, IndexDef{"ITEM", "ITEM", "", false, false}});
        add("BOOKING", {{"RESNO", 12}, {"STARTDATE", QDate(2006, 5, 1)}, {"INVDAYS", 0}, {"PAYDAYS", 7},
                        {"TOTPRICE", 100.0}, {"CDWPERDAY", 5.0}});
        // RENTREV puts an extra in the rental revenue and INSURE in the insurance part. MULTI
        // makes it count by the day: CSX at 2.50 gives 7.50 for three days, while DEL counts its
        // 20.00 once. XXX has none of these and goes to a total of its own.
        add("EXTDEF", {{"ITEM", "CSX"}, {"RENTREV", true}, {"INSURE", false}, {"MULTI", true}});
        add("EXTDEF", {{"ITEM", "DEL"}, {"RENTREV", true}, {"INSURE", false}, {"MULTI", false}});
        add("EXTDEF", {{"ITEM", "PAI"}, {"RENTREV", false}, {"INSURE", true}, {"MULTI", true}});
        add("EXTDEF", {{"ITEM", "XXX"}, {"RENTREV", false}, {"INSURE", false}, {"MULTI", false}});
        add("EXTRA", {{"RESERVE", 12}, {"ITEM", "CSX"}, {"COST", 2.5}, {"TOTALCOST", 17.5}, {"INTERIM", 0}});
        add("EXTRA", {{"RESERVE", 12}, {"ITEM", "DEL"}, {"COST", 20.0}, {"TOTALCOST", 20.0}, {"INTERIM", 0}});
        add("EXTRA", {{"RESERVE", 12}, {"ITEM", "PAI"}, {"COST", 3.0}, {"TOTALCOST", 21.0}, {"INTERIM", 0}});
        add("EXTRA", {{"RESERVE", 12}, {"ITEM", "XXX"}, {"COST", 40.0}, {"TOTALCOST", 40.0}, {"INTERIM", 0}});
        // A second CSX line, marked INTERIM, that must not be counted. With it the first case
        // would come to 92.87 instead of 85.37.
        add("EXTRA", {{"RESERVE", 12}, {"ITEM", "CSX"}, {"COST", 2.5}, {"TOTALCOST", 17.5}, {"INTERIM", 1}});
        // Lines of reservations 13 and 120 must stay out of the sum for 12; 120 would slip in if
        // the numbers were matched by their leading digits.
        add("EXTRA", {{"RESERVE", 13}, {"ITEM", "DEL"}, {"COST", 99.0}, {"TOTALCOST", 99.0}, {"INTERIM", 0}});
        add("EXTRA", {{"RESERVE", 120}, {"ITEM", "DEL"}, {"COST", 99.0}, {"TOTALCOST", 99.0}, {"INTERIM", 0}});
        booking = &openTable("BOOKING", "RESNO");
        definitions = &openTable("EXTDEF", "EXTDEF");
        // Opened in ITEM order and not by reservation, so AgreementRevenue has to change the index
        // itself and put it back.
        extras = &openTable("EXTRA", "ITEM");
    }

    void setBooking(const char* field, const QVariant& value)
    {
        // Changes the single booking record, on which openTable left the table. The record must be
        // in edit before a field is set, and post stores the change before the function reads it.
        booking->edit();
        booking->field(field).setValue(value);
        booking->post();
    }
};

struct RevenueCase {
    QDate date;
    bool useInvoicedDays;
    bool usePaidDays;
    bool insurancePart;
    int invDays;
    int payDays;
    const char* revenue;
    const char* xxx;
};

// Days count from the start date with both ends included, so 1 to 3 May is three. The daily price
// is rounded to pence before it is multiplied: 100.00 / 7 gives 14.29, and seven days make 100.03,
// which is why the paid-days case ends in 172.53 and not 172.50. One day left after two invoiced
// gives 14.29 + 5.00 + 2.50 + 20.00 = 41.79.
TEST_F(Revenue, AgreementRevenue)
{
    // 100.00 over 7 paid days is 14.29 a day; CDW 5.00 a day.
    const RevenueCase cases[] = {
        // 3 days: 42.87 + 15.00 CDW + CSX 3 × 2.50 + DEL 20.00; XXX 40.00 aside.
        {QDate(2006, 5, 3), false, false, false, 0, 7, "85.37", "40.00"},
        // Insurance part: 42.87 + 15.00 + PAI 3 × 3.00; no XXX total.
        {QDate(2006, 5, 3), false, false, true, 0, 7, "66.87", "0.00"},
        // Paid days: 7 × 14.29 + 35.00 + 17.50 + 20.00.
        {QDate(2006, 5, 3), false, true, false, 0, 7, "172.53", "40.00"},
        // Two days already invoiced leave one; unless the invoiced days are not to be taken off.
        {QDate(2006, 5, 3), false, false, false, 2, 7, "41.79", "40.00"},
        {QDate(2006, 5, 3), true, false, false, 2, 7, "85.37", "40.00"},
        // No paid days: the whole price is the daily price.
        {QDate(2006, 5, 1), false, false, false, 0, 0, "127.50", "40.00"},
        // Before the start: nothing.
        {QDate(2006, 4, 30), false, false, false, 0, 7, "0.00", "0.00"},
        {QDate(2006, 5, 2), false, false, false, 5, 7, "0.00", "0.00"},
    };
    for (const RevenueCase& c : cases) {
        // Both day counts are written for each row, since the booking keeps the values of the row
        // before.
        setBooking("INVDAYS", c.invDays);
        setBooking("PAYDAYS", c.payDays);
        const AgreementRevenueResult r =
            AgreementRevenue(*booking, *definitions, *extras, c.date, c.useInvoicedDays, c.usePaidDays, c.insurancePart);
        EXPECT_EQ(r.revenue, money(c.revenue)) << c.date.toString().toStdString() << " paid " << c.usePaidDays;
        EXPECT_EQ(r.xxxTotal, money(c.xxx)) << c.date.toString().toStdString();
    }
}

TEST_F(Revenue, LeavesTheExtrasTableAsItWas)
{
    // The scope holds the DEL lines of reservations 12, 13 and 120, hence the count of 3 below.
    // AgreementRevenue needs the other items of reservation 12 as well, so it can't work inside
    // this scope and must restore it with the index and position.
    extras->setScope("DEL", "DEL");
    extras->first();
    const qint64 before = extras->recNo();
    AgreementRevenue(*booking, *definitions, *extras, QDate(2006, 5, 3), false, false, false);
    EXPECT_EQ(extras->indexName(), "ITEM");
    EXPECT_TRUE(extras->hasScope());
    EXPECT_EQ(extras->recNo(), before);
    EXPECT_EQ(extras->recordCount(), 3);
    // A date before the start gives no revenue; this path too must leave the position and scope
    // alone.
    AgreementRevenue(*booking, *definitions, *extras, QDate(2006, 4, 1), false, false, false);
    EXPECT_EQ(extras->recNo(), before);
    EXPECT_TRUE(extras->hasScope());
}

TEST_F(Lookups, AgreementVATFromTheBooking)
{
    create("BOOKING", {db::intField("RESNO"), db::numField("VAT1", 6, 2), db::numField("VAT2", 6, 2), db::numField("VAT3", 6, 2),
                       db::numField("VAT4", 6, 2), db::numField("VAT5", 6, 2)},
           {IndexDef{"RESNO", "RESNO", "", false, false}});
    add("BOOKING", {{"RESNO", 1}, {"VAT1", 17.5}, {"VAT2", 5.0}, {"VAT3", 0.0}, {"VAT4", 13.5}, {"VAT5", 21.0}});
    MainState().SetVATRates(0, money("20"));
    MainState().ResetAgreementVAT();
    // Reads the rates from the table's current record, the first one after openTable. VAT1 to VAT5
    // go to slots 5 to 9, so VAT4, 13.5, is found in slot 8. Site slot 0 keeps its 20 and supplies
    // the value after the reset.
    MainState().AgreementVAT(openTable("BOOKING", "RESNO"));
    EXPECT_EQ(MainState().VATRates(5), money("17.5"));
    EXPECT_EQ(MainState().VATRates(8), money("13.5"));
    EXPECT_EQ(MainState().VATRates(9), money("21"));
    EXPECT_EQ(MainState().VATRates(0), money("20"));
    MainState().ResetAgreementVAT();
    EXPECT_EQ(MainState().VATRates(5), money("20"));
}

TEST_F(Lookups, InsuranceGroupIndexOfAModel)
{
    create("VTYPE", {db::intField("VTYPE"), db::charField("INSTYPE", 3), db::numField("WEIGHT", 5, 1)},
           {IndexDef{"TYPE", "STR(VTYPE,6)", "", false, false}, IndexDef{"BYINS", "INSTYPE", "", false, false}});
    add("VTYPE", {{"VTYPE", 12}, {"INSTYPE", "003"}, {"WEIGHT", 0.0}});
    add("VTYPE", {{"VTYPE", 13}, {"INSTYPE", "001"}, {"WEIGHT", 4.0}});
    add("VTYPE", {{"VTYPE", 14}, {"INSTYPE", "001"}, {"WEIGHT", 3.5}});
    add("VTYPE", {{"VTYPE", 15}, {"INSTYPE", "002"}, {"WEIGHT", 0.0}});
    db::Table& models = openTable("VTYPE", "BYINS");
    // The scope covers models 13 and 14. The look-ups of 12 and 15 below lie outside it and need
    // the other index, so they show that the function leaves the scope for its search and comes
    // back.
    models.setScope("001", "001");
    models.last();
    const qint64 position = models.recNo();

    // For type 003 the text argument decides: "2500" gives 1 and "1600" gives 0. For type 001 the
    // weight decides: 4.0 gives 3, while 3.5 still gives 0. Type 002 gives 2.
    EXPECT_EQ(InsuranceGroupIndex(models, "2500", 12), 1);
    EXPECT_EQ(InsuranceGroupCode(InsuranceGroupIndex(models, "2500", 12)), "4");
    EXPECT_EQ(InsuranceGroupIndex(models, "1600", 12), 0);
    EXPECT_EQ(InsuranceGroupIndex(models, "", 13), 3);
    EXPECT_EQ(InsuranceGroupIndex(models, "", 14), 0);
    EXPECT_EQ(InsuranceGroupIndex(models, "", 15), 2);
    EXPECT_EQ(InsuranceGroupIndex(models, "3000", 99), -1); // not on file
    EXPECT_EQ(InsuranceGroupIndex(models, "3000", 1), -1);  // a soft seek past it does not count

    EXPECT_EQ(models.indexName(), "BYINS");
    EXPECT_TRUE(models.hasScope());
    // After all the look-ups, including the two that found no model, the table must still be on
    // the last record of the scope.
    EXPECT_EQ(models.recNo(), position);
}

TEST_F(Lookups, GroupRenterAndCompanyNames)
{
    makeR12();
    create("GROUPS", {db::charField("GROUP", 2), db::charField("DESC", 15), db::charField("VCLTYPE", 3)},
           {IndexDef{"GROUP", "GROUP", "", false, false}});
    add("GROUPS", {{"GROUP", "A"}, {"DESC", "Small cars"}, {"VCLTYPE", "001"}});
    add("GROUPS", {{"GROUP", "M"}, {"DESC", "Luton vans"}, {"VCLTYPE", "006"}});
    db::Table& groups = openTable("GROUPS", "GROUP");
    EXPECT_EQ(GroupDescription(groups, "A", false), "Small cars");
    // With true, the group's VCLTYPE is looked up in R12 and its description added in brackets, so
    // makeR12 has to run first.
    EXPECT_EQ(GroupDescription(groups, "A", true), "Small cars (Cars)");
    EXPECT_EQ(GroupDescription(groups, "M", true), "Luton vans (LCV)");
    // B lies between A and M. A soft seek would stop at M, so the empty result shows that a group
    // must match exactly, unlike a vehicle type in R12.
    EXPECT_EQ(GroupDescription(groups, "B", true), "");
    EXPECT_EQ(GroupDescription(groups, "Z", false), "");

    // STR(RENTER,6) pads the number with blanks on the left, so 42 is keyed as four blanks and
    // "42", and the text order of the keys follows the numbers.
    create("RENTER", {db::intField("RENTER"), db::charField("TITLE", 6), db::charField("SURNAME", 30), db::charField("FORENAME", 30)},
           {IndexDef{"RENTER", "STR(RENTER,6)", "", false, false}});
    create("COMPANY", {db::intField("COMPANY"), db::charField("CONAME", 40)},
           {IndexDef{"COMPANY", "STR(COMPANY,6)", "", false, false}});
    add("RENTER", {{"RENTER", 42}, {"TITLE", "Mr"}, {"SURNAME", "Brown"}, {"FORENAME", "Alan"}});
    add("RENTER", {{"RENTER", 43}, {"TITLE", ""}, {"SURNAME", "Ng"}, {"FORENAME", ""}});
    add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Harbour Freight Ltd"}});
    db::Table& renters = openTable("RENTER", "RENTER");
    db::Table& companies = openTable("COMPANY", "COMPANY");
    EXPECT_EQ(RenterOrCompanyName(renters, companies, false, 42), "Mr Alan Brown");
    // Empty parts of the name are left out together with their blank, so a renter with just a
    // surname gives "Ng" without spaces around it.
    EXPECT_EQ(RenterOrCompanyName(renters, companies, false, 43), "Ng");
    EXPECT_EQ(RenterOrCompanyName(renters, companies, false, 44), "Renter name not on file");
    EXPECT_EQ(RenterOrCompanyName(renters, companies, true, 7), "Harbour Freight Ltd");
    // The flag chooses the table: 42 is a renter's number, and asking for it as a company must not
    // fall back to the renter.
    EXPECT_EQ(RenterOrCompanyName(renters, companies, true, 42), "Company name not on file");
}

class CashOuts : public Lookups {
protected:
    db::Table* stats = nullptr;

    void SetUp() override
    {
        Lookups::SetUp();
        // The PERIOD key is the year followed by the period in two places. Period 9 becomes "2006
        // 9", which sorts before "200610" because a blank comes before a digit.
        create("STATS", {db::numField("YEAR", 4), db::numField("PERIOD", 2), db::intField("CASHOUT"), db::dateField("D_CASHOUT")},
               {IndexDef{"PERIOD", "STR(YEAR,4)+STR(PERIOD,2)", "", false, false},
                IndexDef{"CASHOUT", "CASHOUT", "", false, false}});
        struct Row {
            int year, period, cashout;
            QDate date;
        };
        // The gaps carry the special cases: periods 2, 7, 8 and 9 of 2006 have no record, period 1
        // has no cash-out number or date, and period 11 has a number but no date.
        const Row rows[] = {
            {2005, 12, 6, QDate(2005, 12, 31)}, {2006, 1, 0, QDate()},          {2006, 3, 10, QDate(2006, 3, 31)},
            {2006, 4, 14, QDate(2006, 4, 30)},  {2006, 5, 19, QDate(2006, 5, 31)}, {2006, 6, 23, QDate(2006, 6, 30)},
            {2006, 10, 30, QDate(2006, 10, 31)}, {2006, 11, 33, QDate()},
        };
        for (const Row& r : rows)
            add("STATS", {{"YEAR", r.year}, {"PERIOD", r.period}, {"CASHOUT", r.cashout},
                          {"D_CASHOUT", r.date.isValid() ? QVariant(r.date) : QVariant()}});
        // Opened in CASHOUT order, while the range function searches by period and so must change
        // the index.
        stats = &openTable("STATS", "CASHOUT");
        // Period 9 of 2006 is the open one and has no record in STATS. Its last cash-out number
        // comes from the shared state, as text with leading blanks, and DateStart stands in when
        // the period before the range has no record.
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2006);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        MainState().SetLocation(TMainState::LocCashOut, "    27");
        MainState().SetDates(TMainState::DateStart, QDate(2004, 1, 5));
    }
};

// The numbers are the cash-outs of the first and the last period, and the dates are where the
// range begins and ends. A range without cash-outs has 1 as its first number and 0 as its last, so
// a loop from first to last does nothing.
struct RangeCase {
    const char* first;
    const char* last;
    std::int64_t firstNumber;
    std::int64_t lastNumber;
    QDate firstDate;
    QDate lastDate;
};

TEST_F(CashOuts, PeriodCashOutRange)
{
    EXPECT_EQ(PeriodKey(2006, 9), "2006 9");
    EXPECT_EQ(PeriodKey(2006, 10), "200610");
    const QDate today(2006, 9, 20);
    // The first date is that of the period before the range: "2006 4" begins on 31 March, the date
    // of period 3. For January it is December of the year before. An empty range has the same date
    // at both ends. "2006 9" ends at number 27 and today, because that period is still open.
    const RangeCase cases[] = {
        {"2006 4", "2006 5", 14, 19, QDate(2006, 3, 31), QDate(2006, 5, 31)},
        {"2006 3", "2006 3", 10, 10, QDate(2004, 1, 5), QDate(2006, 3, 31)},  // no period 2: the start date
        {"2006 2", "2006 2", 1, 0, QDate(2004, 1, 5), QDate(2004, 1, 5)},    // period 1 has no cash-out: none
        {"2006 4", "2006 9", 14, 27, QDate(2006, 3, 31), today},             // up to the open period
        {"2006 9", "2006 9", 27, 27, QDate(2004, 1, 5), today},
        {"2006 1", "2006 1", 1, 0, QDate(2005, 12, 31), QDate(2005, 12, 31)}, // period 12 of the year before; none
        {"200610", "200611", 30, 33, QDate(2004, 1, 5), today},              // no date on the last: today
    };
    for (const RangeCase& c : cases) {
        const CashOutRange r = PeriodCashOutRange(*stats, c.first, c.last);
        EXPECT_EQ(r.firstNumber, c.firstNumber) << c.first << ".." << c.last;
        EXPECT_EQ(r.lastNumber, c.lastNumber) << c.first << ".." << c.last;
        EXPECT_EQ(r.firstDate, c.firstDate) << c.first << ".." << c.last;
        EXPECT_EQ(r.lastDate, c.lastDate) << c.first << ".." << c.last;
        EXPECT_FALSE(stats->hasScope());
        // The table is left without a scope but in PERIOD order, not put back to CASHOUT as it was
        // opened. Callers that rely on another order must set it again.
        EXPECT_EQ(stats->indexName(), "PERIOD");
    }
}

TEST_F(CashOuts, SetDateField)
{
    // In CASHOUT order the first record is period 1 with number 0, whose date is empty.
    // SetDateField writes into the current record, so the record must be in edit first.
    stats->first();
    stats->edit();
    SetDateField(*stats, "D_CASHOUT", QDate(2006, 7, 31));
    EXPECT_EQ(stats->field("D_CASHOUT").asDate(), QDate(2006, 7, 31));
    // An invalid date clears the field to null, so the date stored just before must be gone.
    SetDateField(*stats, "D_CASHOUT", QDate());
    EXPECT_TRUE(stats->field("D_CASHOUT").isNull());
    SetDateField(*stats, "D_CASHOUT", QDate(1899, 12, 31)); // day 1 of the stored day count: no date
    EXPECT_TRUE(stats->field("D_CASHOUT").isNull());
    // Drops the edit without posting, so the changes made to the field never reach the record.
    stats->cancel();
}

} // namespace
