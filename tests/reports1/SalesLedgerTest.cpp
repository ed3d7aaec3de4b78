// The banking summary's sales ledger over a month of cash outs: after each cash out the
// balance carried forward equals what the aged debtors list shows owed. The receipts are
// those the booking's save writes: a deposit when the vehicle goes out, and at the invoice
// the deposit used against it ("allocated", negative) with the invoice's receipt that
// includes it, the part of a larger deposit paid back ("refunded", negative), payments of a
// debt later, and a credit note.
#include "CashOutData.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"

using namespace reportstest;

namespace {

struct SalesLedger : CashOutFixture {
    std::unique_ptr<TDMTarq> dm;

    void TearDown() override
    {
        dm.reset();
        CashOutFixture::TearDown();
    }
    // An invoiced agreement of cash out `cashOut`: goods and VAT, what was paid towards it.
    void invoice(int resno, int cashOut, double goods, double vat, double paid, bool creditNote = false)
    {
        addBooking(resno, {{"RA_NO", resno + 400}, {"CASHOUT", cashOut}, {"STATUS", 2}, {"GRANDTOTAL", goods},
                           {"VAT", vat}, {"TOTALPAID", paid}, {"CREDNOTE", creditNote}, {"RENTER", 1},
                           {"RESTYPE", 1}, {"UNIT", 1}, {"INVDATE", QDate(2006, 9, 1 + cashOut - 27)}});
    }
    void setPaid(int resno, double paid)
    {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        ASSERT_TRUE(t.seek(QStringLiteral("%1").arg(resno, 6), db::SeekMode::Exact));
        t.edit();
        t.field("TOTALPAID").setAsCurrency(money(paid));
        t.post();
    }
    // Runs and stores cash out `n`; gives its sales ledger carried forward.
    Currency cashOut(int n)
    {
        MainState().SetLocation(TMainState::LocCashOut, QStringLiteral("%1").arg(n, 6));
        if (!dm) {
            dm = std::make_unique<TDMTarq>();
            EXPECT_TRUE(dm->Rpt09Create(false));
        }
        const QString number = QString::number(n);
        EXPECT_TRUE(dm->Rpt09SetVars(number, number, true));
        dm->Rpt09Initialise();
        TDMTarq::CashOutFigures f = dm->Rpt09SetCashout().Shown();
        f.BANKCASH = f.BankableCashAndCheques();
        f.BANKCC = f.BankableCards();
        EXPECT_TRUE(TDMTarq::Rpt09CashoutTotals(f, f.BANKCASH, f.BANKCC).balanced) << n;
        dm->Rpt09AddCashout("ANN", "BOB", f, QString());
        return f.SALESCF;
    }
    // The aged debtors list's total outstanding, as printed.
    QString agedTotal()
    {
        EXPECT_TRUE(dm->Rpt10Create(true));
        TQRAgedDebt layout(*dm);
        dm->QRAgedDebt = &layout;
        QString total = "0.00";
        if (dm->Rpt10Initialise()) {
            layout.report().prepare();
            total = layout.label("Total5")->caption().trimmed();
        }
        dm->QRAgedDebt = nullptr;
        return total;
    }
};

TEST_F(SalesLedger, TheBalanceCarriedForwardIsWhatTheDebtorsOweAfterEachCashOut)
{
    // Cash out 27. Agreement 1: a deposit of 300.00 in cash, an invoice of 235.00; 235.00 of
    // the deposit used and 65.00 paid back. Agreement 2: 50.00 of 117.50 paid by card.
    addReceipt(1, 2, 300.00, "CASH", true, 27);
    invoice(1, 27, 200.00, 35.00, 235.00);
    addReceipt(1, 9, -235.00, "CASH", true, 27);
    addReceipt(1, 4, 235.00, "CASH", true, 27);
    addReceipt(1, 8, -65.00, "CASH", true, 27);
    invoice(2, 27, 100.00, 17.50, 50.00);
    addReceipt(2, 4, 50.00, "VISA", true, 27);
    // Agreement 3 goes out with a deposit of 100.00 by cheque.
    addReceipt(3, 2, 100.00, "CHQ", true, 27);
    EXPECT_EQ(cashOut(27).toString(2), "67.50");
    EXPECT_EQ(agedTotal(), "67.50");

    // Cash out 28: agreement 2 clears its debt; agreement 3 is invoiced 470.00 and its deposit
    // is used against it.
    addReceipt(2, 5, 67.50, "CASH", true, 28);
    setPaid(2, 117.50);
    invoice(3, 28, 400.00, 70.00, 100.00);
    addReceipt(3, 9, -100.00, "CHQ", true, 28);
    addReceipt(3, 4, 100.00, "CHQ", true, 28);
    EXPECT_EQ(cashOut(28).toString(2), "370.00");
    EXPECT_EQ(agedTotal(), "370.00");

    // Cash out 29: a credit note of 47.00 for agreement 3.
    invoice(4, 29, 40.00, 7.00, 0.00, true);
    EXPECT_EQ(cashOut(29).toString(2), "323.00");
    EXPECT_EQ(agedTotal(), "323.00");

    // Cash out 30: agreement 3 pays 200.00 of what it owes; agreement 5 leaves a deposit of
    // 500.00 by card, is invoiced 352.50 and gets 147.50 back on the card.
    addReceipt(3, 5, 200.00, "VISA", true, 30);
    setPaid(3, 300.00);
    addReceipt(5, 2, 500.00, "VISA", true, 30);
    invoice(5, 30, 300.00, 52.50, 352.50);
    addReceipt(5, 9, -352.50, "VISA", true, 30);
    addReceipt(5, 4, 352.50, "VISA", true, 30);
    addReceipt(5, 8, -147.50, "VISA", true, 30);
    EXPECT_EQ(cashOut(30).toString(2), "123.00");
    EXPECT_EQ(agedTotal(), "123.00");
}

} // namespace
