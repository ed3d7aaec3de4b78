#pragma once
// The cash-out tests' data: the report folder of ReportFixture (cash out 27 open, period 6 of
// 2007, today 20/09/2006) with payment methods, renters, vehicles, bookings, receipts and
// interim invoices, and helpers that read tables back.
#include "ReportFixture.h"

#include "db/Currency.h"
#include "support/Amounts.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace reportstest {

struct CashOutFixture : ReportFixture {
    void SetUp() override;

    // A receipt of reservation `resno` in cash out `cashOut`.
    void addReceipt(int resno, int kind, double amount, const QString& method, bool banked, int cashOut = 27,
                    const QDate& received = QDate(2006, 9, 18));
    // A stored cash out with its carried-forward balances (and any other fields).
    void addStoredCashOut(int number, const Values& values);
    void setCounter(int n, int value);
    qint64 counter(int n);
    // Field of the first record of a table (or of record `recno`).
    QVariant fieldOf(const QString& table, const QString& field, qint64 recno = 1);
    qint64 count(const QString& table);

    // Renters 1 (Mr John Smith) and 2 (Mrs Ann Jones), company 7 (Acme Hire Ltd), payment
    // methods CASH, CHQ, VISA; vehicle 1 without and 2 with a tachograph.
    void addPeople();
};

using testsupport::money;
using testsupport::onModal;


} // namespace reportstest
