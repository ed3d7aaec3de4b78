// The rules of the command bar and the documents that need no screen: the command table,
// card numbers, address packing, conviction lines, file names, texts and invoice figures.
#include "booking/documents/DocumentRules.h"
#include "booking/lifecycle/CardDetails.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

using testsupport::money;

// Input for status 0 (reservation), 1 (booked out) or 2 (closed), with everything else at its
// default. Type 1 is not an own-insurance type, so a test of the interim button has to pass
// another.
TCommandBarInput Booking(int status, int type = 1)
{
    TCommandBarInput in;
    in.status = status;
    in.rentalType = type;
    return in;
}

} // namespace

TEST(CommandBar, ReservationOffersDeleteAndBookOut)
{
    const TCommandBar bar = CommandBarFor(Booking(0));
    EXPECT_EQ(bar.bookInCaption, "&Delete");
    EXPECT_EQ(bar.bookInHint, "Delete this reservation");
    EXPECT_TRUE(bar.bookInEnabled);
    EXPECT_TRUE(bar.bookOutEnabled);
    EXPECT_FALSE(bar.creditVisible);
    EXPECT_FALSE(bar.claimEnabled);
    EXPECT_FALSE(bar.printVisible);
}

TEST(CommandBar, BookedOutAgreementOffersBookIn)
{
    const TCommandBar bar = CommandBarFor(Booking(1));
    EXPECT_EQ(bar.bookInCaption, "Book &in");
    EXPECT_EQ(bar.bookInHint, "Book in a rental agreement");
    EXPECT_TRUE(bar.bookInEnabled);
    EXPECT_FALSE(bar.bookOutEnabled);
    EXPECT_TRUE(bar.claimEnabled);
}

// The 50.00 case matters most: the same debt on an invoiced agreement would enable cash, so here
// it is the missing invoice that keeps it disabled.
TEST(CommandBar, ClosedNotInvoicedOffersInvoiceAndNoCashWhateverIsOwed)
{
    for (const char* owing : {"0.00", "50.00", "-20.00"}) {
        TCommandBarInput in = Booking(2);
        in.owing = money(owing);
        in.invoiced = false;
        const TCommandBar bar = CommandBarFor(in);
        EXPECT_TRUE(bar.closedNotInvoiced);
        EXPECT_EQ(bar.bookInCaption, "&Invoice");
        EXPECT_EQ(bar.bookInHint, "Invoice this closed agreement");
        EXPECT_TRUE(bar.bookInEnabled);
        EXPECT_FALSE(bar.cashEnabled) << owing;
        // A credit note credits an invoice: none for an agreement not yet invoiced.
        EXPECT_FALSE(bar.creditVisible);
    }
}

// Shown for an open agreement of type 0, 2, 5, 6 or 7 while invoicedDays + 1 < payDays. With 5 of
// 6 days invoiced, the most an interim could take is 6 - 5 - 1 = 0 days, so the button goes.
TEST(CommandBar, InterimOnlyForLongOwnInsuranceHires)
{
    struct Case {
        int type, invDays, payDays;
        bool shown;
    } cases[] = {
        {0, 5, 7, true},   // own insurance, 5 + 1 < 7
        {0, 5, 6, false},  // 5 + 1 = 6
        {9, 0, 10, false}, // a courtesy car never
        {11, 0, 10, false},
        {1, 0, 10, false}, // not own insurance
        {2, 0, 10, true},  {5, 0, 10, true}, {6, 0, 10, true}, {7, 0, 10, true},
    };
    for (const Case& c : cases) {
        TCommandBarInput in = Booking(1, c.type);
        in.invoicedDays = c.invDays;
        in.payDays = c.payDays;
        EXPECT_EQ(CommandBarFor(in).interimVisible, c.shown) << c.type << " " << c.invDays << " " << c.payDays;
        // The same hire once closed: even the cases shown above lose the button.
        in.status = 2;
        EXPECT_FALSE(CommandBarFor(in).interimVisible);
    }
}

TEST(CommandBar, CreditNoteOnlyForAnInvoicedAgreementThatIsNoCredit)
{
    TCommandBarInput in = Booking(2);
    in.invoiced = true;
    EXPECT_TRUE(CommandBarFor(in).creditVisible);
    in.creditNote = true;
    EXPECT_FALSE(CommandBarFor(in).creditVisible);
    EXPECT_FALSE(CommandBarFor(Booking(1)).creditVisible);
}

// Money must be owed, and there must be an invoice to pay: the final one on a closed agreement, or
// at least one interim on an open one. The invoiced flag is set for every row, so the two open
// rows differ in their interims alone.
TEST(CommandBar, CashOnlyWhileMoneyIsOwed)
{
    struct Case {
        int status, interims;
        const char* owing;
        bool enabled;
    } cases[] = {
        {2, 0, "10.00", true}, {2, 0, "0.00", false}, {2, 0, "-10.00", false}, // a refund due takes no cash
        {1, 0, "10.00", false}, {1, 1, "10.00", true}, {0, 0, "10.00", false},
    };
    for (const Case& c : cases) {
        TCommandBarInput in = Booking(c.status);
        in.invoiced = true;
        in.interims = c.interims;
        in.owing = money(c.owing);
        EXPECT_EQ(CommandBarFor(in).cashEnabled, c.enabled) << c.status << " " << c.owing;
    }
}

TEST(CommandBar, ExchangeForOpenAgreementsThatMayExchange)
{
    TCommandBarInput in = Booking(1);
    in.canExchange = true;
    EXPECT_TRUE(CommandBarFor(in).exchangeVisible);
    in.canExchange = false;
    EXPECT_FALSE(CommandBarFor(in).exchangeVisible);
    in = Booking(2);
    // Booking(2) replaced the whole input, so the permission is given again; otherwise the button
    // could be hidden for want of it and not because of the status.
    in.canExchange = true;
    EXPECT_FALSE(CommandBarFor(in).exchangeVisible);
}

// The width is fixed at 24: five groups of four and four separators. Sixteen digits fill four
// groups, leaving a separator and a blank group, hence the five trailing spaces; an empty number
// gives 24 blanks.
TEST(DocumentTexts, CreditSpaceMakesFiveGroupsOfFour)
{
    EXPECT_EQ(CreditSpace("1234567812345678"), "1234 5678 1234 5678     ");
    EXPECT_EQ(CreditSpace("1234567812345678").size(), 24);
    EXPECT_EQ(CreditSpace(""), QString(4, ' ') + ' ' + QString(4, ' ') + ' ' + QString(4, ' ') + ' ' + QString(4, ' ') +
                                   ' ' + QString(4, ' '));
}

TEST(DocumentTexts, CardNumberShowsOnlyItsLastFourDigits)
{
    EXPECT_EQ(CreditCardMask("4111111111111234"), "************1234");
    EXPECT_EQ(CreditCardMask(""), "");
    // Masking comes first and keeps the length, so the grouping still fits. Spaced first, the
    // number would end in blanks and its last four characters would not be digits.
    EXPECT_EQ(CreditSpace(CreditCardMask("4111111111111234")), "**** **** **** 1234     ");
}

// The filled lines keep their order and the blanks move to the end; the result still has five
// entries, so a fixed layout can print them by position.
TEST(DocumentTexts, ScrunchAddressLeavesNoGaps)
{
    const auto a = ScrunchAddress({"A", "", "C", "", "E"});
    EXPECT_EQ(QStringList(a.begin(), a.end()), (QStringList{"A", "C", "E", "", ""}));
    const auto empty = ScrunchAddress({"", "", "", "", ""});
    EXPECT_EQ(QStringList(empty.begin(), empty.end()), (QStringList{"", "", "", "", ""}));
}

// Lines count from 1. The first word, month included, goes to year and the second to code; further
// words such as "careless" are dropped. A number past the end of the list gives empty parts.
TEST(DocumentTexts, ConvictionLineSplitsMonthYearAndCode)
{
    const QStringList list = {"03/2023 SP30", "11/2021 CU80 careless"};
    EXPECT_EQ(ConvictionLine(list, 1).year, "03/2023");
    EXPECT_EQ(ConvictionLine(list, 1).code, "SP30");
    EXPECT_EQ(ConvictionLine(list, 2).code, "CU80");
    EXPECT_EQ(ConvictionLine(list, 3).year, "");
    EXPECT_EQ(ConvictionLine(list, 3).code, "");
}

TEST(DocumentTexts, CardDates)
{
    EXPECT_EQ(documents::CardDateDigits("03/27"), "0327");
    // Blanks inside the date are dropped and the digits close up to the left, then the result is
    // filled to four characters.
    EXPECT_EQ(documents::CardDateDigits(" 3/ 7"), "37  ");
    EXPECT_EQ(CardDateSlashed("03/27"), "03/27");
    // A date not entered prints nothing, however the empty box reads.
    for (const char* empty : {"", "  /  ", "00/00", "0000", "0 / 0"}) {
        EXPECT_EQ(documents::CardDateDigits(empty), "") << empty;
        EXPECT_EQ(CardDateSlashed(empty), "") << empty;
    }
}

// The padding of the number is trimmed off. Sequence 0 adds no suffix; any other is added as three
// digits, so a final invoice after three interims ends in -004.
TEST(DocumentTexts, PdfNamesCarryKindAndInvoiceSequence)
{
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::Confirmation, "   123", 0), "/d/Export/Reservation123.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::Agreement, " 1234", 0), "/d/Export/RA1234.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::Invoice, "1234", 0), "/d/Export/Invoice1234.pdf");
    // An interim invoice and the final invoice of the same agreement never share a file.
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::InterimInvoice, "1234", 1), "/d/Export/InterimInvoice1234-001.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::InterimInvoice, "1234", 2), "/d/Export/InterimInvoice1234-002.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::Invoice, "1234", 4), "/d/Export/Invoice1234-004.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::CreditNote, "1234", 0), "/d/Export/CreditNote1234.pdf");
    EXPECT_EQ(DocumentPdfPath("/d", TDocumentKind::DepositRefund, "77", 0), "/d/Export/DepositRefund77.pdf");
}

// An allowance of zero means unlimited, and then there is no excess line either. The last argument
// switches the wording from miles to kms.
TEST(DocumentTexts, MileageAllowance)
{
    EXPECT_EQ(MileageAllowanceText(Currency(), "10", false), "Your mileage allowance is unlimited");
    EXPECT_EQ(MileageAllowanceText(money("100"), "12", false),
              "Your mileage allowance is 100 miles per day. Miles over will cost 12 pence (exc VAT) each.");
    EXPECT_EQ(MileageAllowanceText(money("150"), "8", true),
              "Your mileage allowance is 150 kms per day. Kms over will cost 8 pence (exc VAT) each.");
    EXPECT_EQ(ExcessDistanceLine(money("100"), "12", false), "Miles over   100 per day costs 12p/mile");
    EXPECT_EQ(ExcessDistanceLine(Currency(), "12", false), "");
}

TEST(DocumentTexts, HireLineAndRefund)
{
    EXPECT_EQ(HireLineText(1, "£", money("20")), ": 1 day at £20.00 per day");
    EXPECT_EQ(HireLineText(2, "£", money("20")), ": 2 days at £20.00 per day");
    // The sum is printed without its sign: an ordinary refund comes in as a negative amount, an
    // advance deposit refund as a positive one, and both read £40.00.
    EXPECT_EQ(RefundDeclaration("£", money("-40.00"), false), "I acknowledge receipt of the sum of £40.00");
    EXPECT_EQ(RefundDeclaration("£", money("40.00"), true),
              "I acknowledge receipt of the sum of £40.00 in respect of the advance deposit refund");
    // The three amounts are right-aligned in eight characters before their letter; the last is
    // ready-made text and goes in as it is.
    EXPECT_EQ(CashSummary(money("10"), money("0"), money("100"), "5.00"), "   10.00R    0.00H  100.00B5.00E");
}

// The main state is shared by the whole program, so it is reset before each test to keep out rates
// left by another. The agreement's rate for a VAT code sits at the code plus 4.
struct InterimFigures : ::testing::Test {
    void SetUp() override
    {
        MainState() = TMainState();
        MainState().SetVATRates(5, money("20")); // the agreement's rate of code 1
        MainState().SetVATRates(6, money("0"));  // code 2
    }
};

// Per day: 3.00 x 10 = 30.00, with VAT of 6.00 at 20 %. Once only: 25.00 whatever the days, so its
// quantity reads N/a.
TEST_F(InterimFigures, PerDayExtraChargesTheDaysAndOnceOnlyExtraOnce)
{
    TInterimExtra perDay;
    perDay.unitCost = money("3.00");
    perDay.perDay = true;
    InterimExtraFigures(perDay, 10);
    EXPECT_EQ(perDay.goods, money("30.00"));
    EXPECT_EQ(QuantityText(perDay), "10");
    EXPECT_EQ(perDay.vat, money("6.00"));
    TInterimExtra once;
    once.unitCost = money("25.00");
    InterimExtraFigures(once, 10);
    EXPECT_EQ(once.goods, money("25.00"));
    EXPECT_EQ(QuantityText(once), "N/a");
}

// A credit turns goods, VAT and levy negative together. The cover is 2.00 x 10 = 20.00 taken off,
// and its levy of 5 % gives -1.00; the quantity stays a plain 10.
TEST_F(InterimFigures, ACreditExtraIsTakenOffWithItsVATAndLevy)
{
    TInterimExtra discount;
    discount.unitCost = money("10.00");
    discount.credit = true;
    InterimExtraFigures(discount, 10);
    EXPECT_EQ(discount.goods, money("-10.00"));
    EXPECT_EQ(discount.vat, money("-2.00"));
    EXPECT_EQ(QuantityText(discount), "N/a");
    TInterimExtra cover;
    cover.unitCost = money("2.00");
    cover.perDay = true;
    cover.credit = true;
    cover.levyRate = money("5");
    InterimExtraFigures(cover, 10);
    EXPECT_EQ(cover.goods, money("-20.00"));
    EXPECT_EQ(cover.levy, money("-1.00"));
    EXPECT_EQ(QuantityText(cover), "10");
}

// The minimum is 25.00 x 10 = 250.00, above the rent of 200.00, and counts the days invoiced, not
// the 30 on rent. It replaces the rent before the insurance extra is added: 250.00 + 50.00 =
// 300.00. The rent charged and its VAT stay at the real daily rate.
TEST_F(InterimFigures, InsurableRevenueTakesTheDailyMinimum)
{
    TInterimInput in;
    in.dailyRate = money("20.00");
    in.days = 10;
    in.daysOnRent = 30;
    in.insuranceRatePerDay = money("25.00");
    TInterimExtra pai;
    pai.unitCost = money("5.00");
    pai.perDay = true;
    pai.insurance = true;
    pai.vatCode = 2;
    pai.levyRate = money("12");
    InterimExtraFigures(pai, 10);
    EXPECT_EQ(InterimTotals(in, {}).insurableRevenue, money("250.00"));
    const TInterimFigures f = InterimTotals(in, {pai});
    EXPECT_EQ(f.insurableRevenue, money("300.00"));
    EXPECT_EQ(f.rentGoods, money("200.00"));
    EXPECT_EQ(f.rentVAT, money("40.00"));
}

// The cover is 50.00 with a levy of 12 %, 6.00. VAT is 20 % of the 50.00 alone; on 56.00 it would
// be 11.20. The extras come to 50.00 + 10.00 + 6.00 = 66.00, and with the rent of 200.00 and its
// VAT of 40.00 the invoice is 306.00.
TEST_F(InterimFigures, LevyStaysOutOfVATButInTheTotal)
{
    TInterimInput in;
    in.dailyRate = money("20.00");
    in.days = 10;
    TInterimExtra pai;
    pai.unitCost = money("5.00");
    pai.perDay = true;
    pai.vatCode = 1;
    pai.levyRate = money("12");
    InterimExtraFigures(pai, 10);
    EXPECT_EQ(pai.levy, money("6.00"));
    const TInterimFigures f = InterimTotals(in, {pai});
    EXPECT_EQ(f.extrasVAT, money("10.00"));
    EXPECT_EQ(f.TotalVAT(), money("50.00"));
    EXPECT_EQ(f.ExtrasTotal(), money("66.00"));
    EXPECT_EQ(f.TotalInvoice(), money("306.00"));
}

// Proposed are the days since the start less those invoiced already, but at least 1: 10 - 10 = 0
// becomes 1. The maximum is 30 - 20 - 1 = 9, which leaves a day for the final invoice.
TEST(InterimDays, ProposedAndMaximum)
{
    const QDate today(2026, 12, 14);
    EXPECT_EQ(ProposedInterimDays(today, today.addDays(-10), 0), 10);
    EXPECT_EQ(ProposedInterimDays(today, today, 0), 1);
    EXPECT_EQ(ProposedInterimDays(today, today.addDays(-10), 10), 1);
    EXPECT_EQ(MaximumInterimDays(30, 20), 9);
}

// The agreement number is padded to six characters and the sequence to three digits, so numbers of
// different lengths line up.
TEST(InterimDays, InvoiceNumbersFollowTheAgreement)
{
    EXPECT_EQ(FormatRANumber(123, 1), "   123/001");
    EXPECT_EQ(FormatRANumber(123, 4), "   123/004");
    EXPECT_EQ(FormatRANumber(1234, 3), "  1234/003");
}
