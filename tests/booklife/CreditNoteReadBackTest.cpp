// A credit note read back: a three-day hire with excess mileage, invoiced, and one day of it
// credited with the excess-mileage boxes left as they are, each through the agreement screen's
// own save. Typed into the number box and loaded as a clerk loads it, the credit note shows the
// figures it was saved with, reprints them as it printed them, and accepted unchanged writes
// nothing; the invoiced agreement it credits loads its own stored figures all the same. On a
// data folder's database file and on a schema of a database server.
#include "CounterScreen.h"

#include "booking/documents/DocumentLayouts.h"
#include "report/Elements.h"
#include "support/Amounts.h"
#include "support/TabRows.h"
#include "support/UserInput.h"

#include <QLabel>
#include <QMap>

using namespace booklifetest;
using testsupport::money;

namespace {

struct CreditNoteReadBack : EmptyScreen {
    QList<QStringList> printed; // the documents printed, as their texts

    void SetUp() override
    {
        EmptyScreen::SetUp();
        if (HasFatalFailure())
            return;
        setPostingCodes();
        documents().SetOutput(std::make_unique<PrintedDocuments>(&printed));
        testsupport::focus(s);
    }
    void TearDown() override
    {
        responder->onBox = {};
        EmptyScreen::TearDown();
    }
    // The box whose text starts so is answered so.
    void answer(const QString& textStart, Answer a)
    {
        responder->onBox = [this, textStart, a](const platform::BoxRequest& r) {
            if (r.text.startsWith(textStart))
                responder->script.push_front(a);
        };
    }
    TDocuments& documents() { return dynamic_cast<TDocuments&>(s->Services().Documents()); }
    QLineEdit* edit(const char* name) { return s->findChild<QLineEdit*>(name); }
    // A box typed into as the clerk types: entered, what it held selected and typed over, and
    // left with Tab unless told.
    void typeInto(const char* name, const QString& text, bool tab = true)
    {
        QLineEdit* box = edit(name);
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << name;
        testsupport::focus(box);
        ASSERT_TRUE(box->hasFocus()) << name;
        testsupport::press(box, Qt::Key_A, QString(), Qt::ControlModifier);
        testsupport::type(box, text);
        if (tab)
            testsupport::press(box, Qt::Key_Tab);
        testsupport::settle();
    }
    // A button brought forward by clicking the tabs of its pages, then clicked.
    void clickOnItsPage(const char* name)
    {
        auto* button = s->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(testsupport::bringForward(button, QRect(s->mapToGlobal(QPoint(0, 0)), s->size()), name))
            << texts().join("|").toStdString();
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        testsupport::click(button);
        testsupport::settle();
    }
    // The booking loaded by its agreement number, typed into the number box and entered.
    void load(int raNo)
    {
        numberMode(s, true);
        responder->seen.clear();
        QLineEdit* box = edit("ResNo");
        testsupport::focus(box);
        testsupport::press(box, Qt::Key_A, QString(), Qt::ControlModifier);
        testsupport::type(box, QString::number(raNo));
        testsupport::enter(box);
        testsupport::settle();
        ASSERT_EQ(s->State().CurrentRANumber, raNo) << texts().join("|").toStdString();
    }
    QString shown(const char* name)
    {
        if (auto* e = edit(name))
            return e->text().trimmed();
        auto* l = s->findChild<QLabel*>(name);
        return l ? l->text().trimmed() : QStringLiteral("<none>");
    }
    // The figures shown on the charges page and in the header: hire, excess mileage, extras,
    // invoice (goods, VAT, total), and the header's invoice value.
    QStringList figuresShown()
    {
        QStringList l;
        for (const char* n : {"ChargeFLD4", "ChargeFLD5", "ChargeFLD6", "ChargeFLD7", "ChargeFLD8", "ChargeFLD9",
                              "ChargeFLD10", "ChargeFLD11", "ChargeFLD14", "ChargeFLD15", "ChargeFLD16", "TopInvoice"})
            l << QString("%1=%2").arg(n, shown(n));
        return l;
    }
    // The same figures as the booking's row holds them: the hire (TOTPRICE at 20 %), the
    // excess mileage given, no extras, and the invoice (GRANDTOTAL and VAT).
    QStringList figuresStored(int resNo, const QString& excessGoods, const QString& excessVAT)
    {
        const Currency hire = money(stored(resNo, "TOTPRICE"));
        const Currency hireVAT = hire / Currency::fromInt(5);
        const Currency goods = money(stored(resNo, "GRANDTOTAL"));
        const Currency vat = money(stored(resNo, "VAT"));
        const Currency total = goods + vat + money(stored(resNo, "IPTCHARGED"));
        const Currency excess = money(excessGoods), excessTax = money(excessVAT);
        return {"ChargeFLD4=" + hire.toString(2),
                "ChargeFLD5=" + hireVAT.toString(2),
                "ChargeFLD6=" + (hire + hireVAT).toString(2),
                "ChargeFLD7=" + excess.toString(2),
                "ChargeFLD8=" + excessTax.toString(2),
                "ChargeFLD9=" + (excess + excessTax).toString(2),
                "ChargeFLD10=0.00",
                "ChargeFLD11=0.00",
                "ChargeFLD14=" + goods.toString(2),
                "ChargeFLD15=" + vat.toString(2),
                "ChargeFLD16=" + total.toString(2),
                "TopInvoice=" + total.toString(2)};
    }
    // The reprint of the loaded booking's invoice or credit note ("Invoice" of the two offered).
    QStringList reprint()
    {
        printed.clear();
        responder->seen.clear();
        answer("Which document would you like to reprint", Answer::Button1);
        testsupport::click(s->findChild<QPushButton*>("btnPrint"));
        testsupport::settle();
        EXPECT_EQ(printed.size(), 1) << texts().join("|").toStdString();
        return printed.value(0);
    }
    // The lines of the document last printed: item, goods, VAT and total of each.
    QStringList linesPrinted()
    {
        documents::TQRInvoice& doc = documents().Invoice();
        const QStringList items = doc.Memo("QItem")->lines();
        const QStringList amounts = doc.Memo("QAmount")->lines();
        const QStringList vat = doc.Memo("QVAT")->lines();
        const QStringList totals = doc.Memo("QTotal")->lines();
        QStringList l;
        for (int i = 0; i < items.size(); ++i)
            l << QStringList{items[i], amounts.value(i), vat.value(i), totals.value(i)}.join(' ').simplified();
        return l;
    }
    // The totals and the settlement of the document last printed.
    QStringList totalsPrinted()
    {
        documents::TQRInvoice& doc = documents().Invoice();
        QStringList l;
        for (const char* n : {"TotalCaption", "TotalAmount", "TotalVAT", "TotalInvoice", "AlreadyPaid", "PaidAtClose",
                              "StillOwingCaption", "StillOwing"})
            l << QString("%1=%2").arg(n, doc.Caption(n).trimmed());
        return l;
    }
    // The nominal codes' totals, each as "code value".
    QStringList nominal()
    {
        db::Table n;
        MasterFixture::open(n, "NOMINAL");
        QMap<QString, Currency> totals;
        for (n.first(); !n.eof(); n.next())
            totals[n.field("CODE").asString().trimmed()] += n.field("VALUE").asCurrency();
        QStringList l;
        for (auto i = totals.cbegin(); i != totals.cend(); ++i)
            l << i.key() + " " + i.value().toString(2);
        return l;
    }

    // 14/12: three days of group A at 35.00 a day (105.00), 100 miles a day free and 15p a
    // mile beyond, out at 1000; back on 17/12 at 1400 and invoiced: 100 miles over, 15.00.
    int invoicedHire()
    {
        start(false, true, 0);
        hire(3);
        card();
        save();
        const int res = lastReservation();
        bookOut(res, 12, 1000);
        bookIn(res, QDate(2026, 12, 17), 1400);
        EXPECT_EQ(stored(res, "LINVOICED"), "True");
        EXPECT_EQ(stored(res, "TOTPRICE"), "105");
        EXPECT_EQ(stored(res, "GRANDTOTAL"), "120");
        EXPECT_EQ(stored(res, "VAT"), "24");
        return res;
    }
    // 18/12: one day of the agreement credited at 30.00, the excess-mileage boxes never entered,
    // and accepted with "Accept and produce credit note": the credit note's reservation number.
    int creditOneDay(int ra)
    {
        now(QDate(2026, 12, 18));
        load(ra);
        if (HasFatalFailure())
            return 0;
        responder->typed = {"JANE"};
        testsupport::click(s->findChild<QPushButton*>("btnCredit"));
        EXPECT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        // The days and the rental typed; "&Next screen" clicked leaves the credit panel.
        typeInto("CreditDays", "1");
        typeInto("CreditRental", "30.00", false);
        if (HasFatalFailure())
            return 0;
        testsupport::click(s->findChild<QPushButton*>("btnNext1"));
        testsupport::settle();
        EXPECT_EQ(shown("ChargeFLD7"), "0.00");
        EXPECT_EQ(shown("TopInvoice"), "36.00");
        printed.clear();
        responder->seen.clear();
        clickOnItsPage("btnGoForIt");
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        const int note = lastReservation();
        EXPECT_EQ(stored(note, "CREDNOTE"), "True");
        EXPECT_EQ(stored(note, "CREDITRA"), QString::number(ra));
        EXPECT_EQ(stored(note, "GRANDTOTAL"), "30");
        EXPECT_EQ(stored(note, "VAT"), "6");
        EXPECT_EQ(stored(note, "IPTCHARGED"), "0");
        EXPECT_EQ(stored(note, "PAYDAYS"), "1");
        return note;
    }
};

// The credit note made, loaded again by its number, reprinted, and amended and accepted
// unchanged; then the agreement it credits loaded and reprinted.
TEST_F(CreditNoteReadBack, LoadsShowsAndReprintsWhatItCredited)
{
    const int res = invoicedHire();
    if (HasFailure())
        return;
    const int ra = raOf(res);
    const int note = creditOneDay(ra);
    if (HasFailure())
        return;
    const int noteRa = raOf(note);
    // Its miles are the credited day's free allowance: no excess miles credited.
    EXPECT_EQ(stored(note, "MILESOUT"), "1000");
    EXPECT_EQ(stored(note, "MILESIN"), "1100");
    ASSERT_EQ(printed.size(), 1) << texts().join("|").toStdString();
    const QStringList creditNote = printed[0];
    const QStringList lines = linesPrinted();
    const QStringList totals = totalsPrinted();
    EXPECT_EQ(lines, QStringList({"Vehicle Hire 30.00 6.00 36.00"}));
    EXPECT_EQ(totals, QStringList({"TotalCaption=TOTAL CREDIT NOTE", "TotalAmount=30.00", "TotalVAT=6.00",
                                   "TotalInvoice=36.00", "AlreadyPaid=", "PaidAtClose=0.00",
                                   "StillOwingCaption=BALANCE", "StillOwing=36.00"}));
    // The books: the invoice's 144.00 less the credit note's 36.00, 30.00 of it off the hire
    // and 6.00 off the VAT; the excess mileage stays invoiced.
    EXPECT_EQ(nominal(), QStringList({"1100 -36.00", "1200 144.00", "2200 -18.00", "4000 -75.00", "4010 -15.00"}));

    // Loaded again by its number: the figures it was saved with, no excess mileage.
    const Rows before = everyRow();
    load(noteRa);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(s->State().CreditNoteBooking);
    EXPECT_EQ(figuresShown(), figuresStored(note, "0.00", "0.00"));
    EXPECT_EQ(shown("ChargeFLD16"), "36.00");
    EXPECT_EQ(shown("MileageOut"), "1000");
    EXPECT_EQ(shown("MileageIn"), "1100");

    // Reprinted: what it printed when it was saved, as a copy.
    QStringList copy = reprint();
    EXPECT_EQ(linesPrinted(), lines);
    EXPECT_EQ(totalsPrinted(), totals);
    EXPECT_FALSE(copy.join('\n').contains("Excess mileage")) << copy.join("|").toStdString();
    EXPECT_EQ(copy.removeAll("COPY CREDIT NOTE"), 1) << copy.join("|").toStdString();
    QStringList original = creditNote;
    EXPECT_EQ(original.removeAll("CREDIT NOTE"), 1);
    EXPECT_EQ(copy, original);

    // "&Amend" and "&Accept" with nothing changed: nothing is written.
    responder->typed = {"JANE"};
    testsupport::click(s->findChild<QPushButton*>("btnEdit"));
    ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
    EXPECT_EQ(figuresShown(), figuresStored(note, "0.00", "0.00"));
    responder->script = {Answer::Yes, Answer::No}; // the changes confirmed; no reprint
    testsupport::click(s->findChild<QPushButton*>("btnAccept"));
    testsupport::settle();
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList());

    // The invoiced agreement it credits loads and reprints its own stored figures: 15.00 of
    // excess mileage.
    load(ra);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(s->State().CreditNoteBooking);
    EXPECT_EQ(figuresShown(), figuresStored(res, "15.00", "3.00"));
    EXPECT_EQ(shown("ChargeFLD16"), "144.00");
    reprint();
    EXPECT_EQ(linesPrinted(), QStringList({"Vehicle Hire: 3 days at " + s->State().CurrencySign
                                               + "35.00 per day 105.00 21.00 126.00",
                                           "Excess mileage 15.00 3.00 18.00"}));
    EXPECT_EQ(totalsPrinted().mid(0, 4), QStringList({"TotalCaption=TOTAL INVOICE", "TotalAmount=120.00",
                                                      "TotalVAT=24.00", "TotalInvoice=144.00"}));
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList());
}

// A credit note stored as it was before the credited days moved its miles: in at the allowance
// of the agreement's three days (1300), not of the one credited. Loaded, it still shows and
// reprints the 30.00 and 6.00 it credited, and its miles as stored.
TEST_F(CreditNoteReadBack, StoredWithTheAgreementsAllowanceItStillReadsWhatItCredited)
{
    const int res = invoicedHire();
    if (HasFailure())
        return;
    const int note = creditOneDay(raOf(res));
    if (HasFailure())
        return;
    db::Table b;
    MasterFixture::open(b, "BOOKING", "RESNO");
    ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(note)), db::SeekMode::Exact));
    b.edit();
    b.field("MILESIN").setAsInteger(1300);
    b.post();
    b.close();

    const Rows before = everyRow();
    load(raOf(note));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(figuresShown(), figuresStored(note, "0.00", "0.00"));
    EXPECT_EQ(shown("MileageIn"), "1300");
    reprint();
    EXPECT_EQ(linesPrinted(), QStringList({"Vehicle Hire 30.00 6.00 36.00"}));
    EXPECT_EQ(totalsPrinted(), QStringList({"TotalCaption=TOTAL CREDIT NOTE", "TotalAmount=30.00", "TotalVAT=6.00",
                                            "TotalInvoice=36.00", "AlreadyPaid=", "PaidAtClose=0.00",
                                            "StillOwingCaption=BALANCE", "StillOwing=36.00"}));
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList());
}

} // namespace
