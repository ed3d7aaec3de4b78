// A loaded booking shows the quotation it was saved with: the "Remote server details" group with
// the quotation number, the approval and the insurance figures, the quoted deposit ("Deposit
// required") among them while the booking is entered or open and the operation goes no further
// than its book-out. The quotation comes from the booking's own book-out on the agreement
// screen, answered as the quotation service answers; on a data folder's database file and on a
// database server.
#include "CounterScreen.h"

#include "booking/quotation/QuoteScreen.h"
#include "booking/quotation/Quotes.h"

#include <QGroupBox>

using namespace booklifetest;

namespace {

const char QuoteId[] = "{0A1B2C3D-1111-2222-3333-444455556666}";
const char Approval[] = "{9F8E7D6C-5555-4444-3333-222211110000}";

// The quotation area with the service's answers: the quote of 40.00 (levy 1.90) with a theft
// excess of 1000.00 on the first step, the approval on the activation; the deposit asked is
// worked out by the screen as the area works it out (the invoice total and the damage excess).
struct AnsweringQuotes : TQuotes {
    QStringList steps;
    TQuoteResult SendToVemko(TBookMaint& screen, int step, int, const QString& stepText) override
    {
        steps << stepText;
        TBookingState& st = screen.State();
        if (step == 1) {
            st.QuoteNumber = QString::fromLatin1(QuoteId);
            quotation::SetTotal(screen, TotalField::QuoteCost, Currency::fromInt(40));
            quotation::SetTotal(screen, TotalField::QuoteLevy, Currency::fromDouble(1.90));
            quotation::SetTotal(screen, TotalField::QuoteTheftExcess, Currency::fromInt(1000));
            quotation::SetTotal(screen, TotalField::QuoteDeposit,
                                quotation::TotalOf(screen, TotalField::InvoiceTotal) + screen.Model().Damage);
        }
        if (step == 3)
            st.QuoteApproval = QString::fromLatin1(Approval);
        ShowQuoteDetails(screen);
        return TQuoteResult::Answered;
    }
};

struct LoadedQuotation : EmptyScreen {
    AnsweringQuotes* quotes = nullptr;

    QLabel* label(const char* name) { return s->findChild<QLabel*>(name); }
    bool panelShown()
    {
        auto* panel = s->findChild<QGroupBox*>("VemkoQuotePanel");
        return panel && !panel->isHidden();
    }
    bool depositShown() { return !label("VemkoFLD36")->isHidden() && !label("VemkoFLD36Title")->isHidden(); }
    // What the group shows: the number, the approval and the four figures.
    QStringList shown()
    {
        QStringList l;
        for (const char* name :
             {"VemkoQuoteCaption", "VemkoApprovalCaption", "VemkoFLD33", "VemkoFLD34", "VemkoFLD35", "VemkoFLD36"})
            l << label(name)->text();
        return l;
    }
    // A reservation of three days made without the quotation service, booked out at 09.00 on
    // unit 12 on a site that asks the service (its identifier set).
    int quotedAgreement()
    {
        const int res = reservation();
        MainState().SetLocation(23, "{11111111-2222-3333-4444-555555555555}");
        auto area = std::make_unique<AnsweringQuotes>();
        quotes = area.get();
        s->Services().SetQuotes(std::move(area));
        bookOut(res, 12, 1000);
        EXPECT_EQ(quotes->steps, QStringList({"get quote", "accept quote", "activate quote"}));
        return res;
    }
};

} // namespace

TEST_F(LoadedQuotation, AnAgreementLoadedShowsItsQuotationAndTheDepositAskedUpToItsBookIn)
{
    const int res = quotedAgreement();
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    // Saved: three days of the small car at 35.00 (105.00) with 20% VAT, 126.00, and the damage
    // excess of 500.00: a deposit of 626.00 asked.
    EXPECT_EQ(stored(res, "VEMKOQUOTE"), QuoteId);
    EXPECT_EQ(stored(res, "APPROVAL"), Approval);
    EXPECT_EQ(stored(res, "VEMKODEP"), "626");
    const QStringList quotation = {QuoteId, Approval, "40.00", "1.90", "1000.00", "626.00"};

    // Looked up by its number: the group shows the quotation, the deposit asked with its caption.
    choose(true, raOf(res));
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(shown(), quotation);
    EXPECT_EQ(label("VemkoFLD36Title")->text(), "Deposit required");
    EXPECT_TRUE(depositShown());

    // Amended: the same.
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(shown(), quotation);
    EXPECT_TRUE(depositShown());
    s->CancelTheLot(false);

    // Being booked in: the quotation stands, the deposit asked is no longer shown.
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(label("VemkoQuoteCaption")->text(), QuoteId);
    EXPECT_EQ(label("VemkoApprovalCaption")->text(), Approval);
    EXPECT_FALSE(depositShown());
    s->CancelTheLot(false);
}

TEST_F(LoadedQuotation, AClosedAgreementShowsItsQuotationWithoutTheDepositAsked)
{
    const int res = quotedAgreement();
    bookIn(res, QDate(2026, 12, 17), 1300);
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    choose(true, raOf(res));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(label("VemkoQuoteCaption")->text(), QuoteId);
    EXPECT_EQ(label("VemkoApprovalCaption")->text(), Approval);
    EXPECT_FALSE(depositShown());
    // The next booking loaded without a quotation shows no group; nor does a new one.
    const int plain = reservation();
    choose(false, plain);
    EXPECT_FALSE(panelShown());
    s->CancelTheLot(false);
    start(true, true, 0);
    EXPECT_FALSE(panelShown());
    s->CancelTheLot(false);
}

// A quotation reference of "0" (written for none) counts as none.
TEST_F(LoadedQuotation, AReferenceOfZeroIsNoQuotation)
{
    const int res = quotedAgreement();
    db::Table b;
    MasterFixture::open(b, "BOOKING", "RESNO");
    ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(res)), db::SeekMode::Exact));
    b.edit();
    b.field("VEMKOQUOTE").setAsString("0");
    b.post();
    choose(true, raOf(res));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(s->State().QuoteNumber, "");
}
