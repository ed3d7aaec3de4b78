/*
 * Fills the tables that the cash-out tests work on and reads single values back from them. SetUp
 * lets the base fixture run first, then makes the tables, sets the cash-out counter and adds
 * people, payment methods and vehicles; the tests add their own receipts and stored cash outs
 * after that. The reading helpers use a table object of their own for each call, so no record
 * position carries over from one call to the next.
 */
#include "CashOutData.h"

namespace reportstest {

void CashOutFixture::SetUp()
{
    ReportFixture::SetUp();
    makeTables();
    setCounter(5, 27);
    addPeople();
}

void CashOutFixture::addPeople()
{
    add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    add("RENTER", {{"RENTER", 2}, {"TITLE", "Mrs"}, {"FORENAME", "Ann"}, {"SURNAME", "Jones"}});
    add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}});
    db::Table pay;
    open(pay, "PAYTYPE");
    // Rows already in PAYTYPE go first, so that the three codes below are the only ones.
    while (!pay.eof())
        pay.deleteRecord();
    for (auto [method, descr] : {std::pair{"CASH", "Cash"}, std::pair{"CHQ", "Cheque"}, std::pair{"VISA", "Visa card"}})
        add("PAYTYPE", {{"METHOD", method}, {"DESCR", descr}});
    addVehicle(1, "A", "AA01AAA", {});
    addVehicle(2, "B", "BB02BBB", {{"TACHOGRAPH", true}});
}

void CashOutFixture::addReceipt(int resno, int kind, double amount, const QString& method, bool banked, int cashOut,
                                const QDate& received)
{
    add("CASH", {{"RA_NO", resno},
                 {"D_RCV", received},
                 {"AMNT_PAID", amount},
                 {"METHOD", method},
                 {"CASHOUT", cashOut},
                 {"DEPOSIT", kind},
                 {"L_BANK", banked}});
}

void CashOutFixture::addStoredCashOut(int number, const Values& values)
{
    Values v = {{"CASHOUT", number}, {"D_CASHOUT", QDate(2006, 9, 1)}, {"YEAR", 2007}, {"PERIOD", 6}};
    v << values;
    add("CASHOUT", v);
}

void CashOutFixture::setCounter(int n, int value)
{
    db::Table t;
    open(t, "SEQNO");
    // Counters are found by record number, so records are appended with 0 until number n exists.
    // On an empty table n = 5 adds five records, and the fifth then gets the value.
    while (!t.gotoRecord(n)) {
        t.append();
        t.field("SEQNO").setAsInteger(0);
        t.post();
    }
    t.edit();
    t.field("SEQNO").setAsInteger(value);
    t.post();
}

qint64 CashOutFixture::counter(int n)
{
    db::Table t;
    open(t, "SEQNO");
    // -1 means that there is no such counter record.
    return t.gotoRecord(n) ? t.field("SEQNO").asInteger() : -1;
}

QVariant CashOutFixture::fieldOf(const QString& table, const QString& field, qint64 recno)
{
    db::Table t;
    open(t, table);
    if (!t.gotoRecord(recno))
        return {};
    return t.field(field).value();
}

qint64 CashOutFixture::count(const QString& table)
{
    db::Table t;
    open(t, table);
    return t.recordCount();
}

} // namespace reportstest
