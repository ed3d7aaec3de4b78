// The codes and descriptions behind the booking's choices: the charged group's code, one
// working-out that pricing, the quotation log and the documents share, and the payment
// method's description, both from the booking's model and the site's tables.
#include "BookingFixture.h"

#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/pricing/Pricing.h"
#include "booking/quotation/QuoteLogs.h"
#include "booking/quotation/Quotes.h"
#include "db/Table.h"

#include <QComboBox>

using namespace bookingtest;

namespace {

struct BookingCodes : BookingFixture {
    TBookMaint* s = nullptr;
    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        s = openScreen();
        ASSERT_TRUE(s->Ready());
    }
};

} // namespace

// A position of the group list gives the code of its entry, without its trailing blanks.
TEST(BookingCodesRules, TheChargedGroupAtAPositionOfTheList)
{
    const QStringList codes = {"A ", "B", "MX", "V1 "};
    struct Case {
        int position;
        const char* code;
    };
    const Case cases[] = {{-1, ""}, {0, "A"}, {1, "B"}, {2, "MX"}, {3, "V1"}, {4, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(booking::ChargedGroupCode(c.position, codes), QString(c.code)) << c.position;
    EXPECT_EQ(booking::ChargedGroupCode(0, QStringList()), "");
}

// The group chosen in the list is one code for pricing (as the group table keys it), the
// quotation log and the documents; none chosen gives none to all of them.
TEST_F(BookingCodes, TheChargedGroupChosenIsOneCodeEverywhere)
{
    auto* pricing = dynamic_cast<TPricing*>(&s->Services().Pricing());
    ASSERT_NE(pricing, nullptr);
    TQuotes quotes;
    struct Case {
        int position;
        const char* code;
        const char* keyed;
        const char* text;
    };
    const Case cases[] = {{0, "A", "A ", "Small car (Car)"}, {1, "B", "B ", "Medium car (Car)"}, {-1, "", "", ""}};
    for (const Case& c : cases) {
        setBox(s, "ChargedGroup", c.position);
        ASSERT_EQ(s->Model().ChargedGroup, c.position);
        EXPECT_EQ(booking::ChargedGroupCode(*s), QString(c.code)) << c.position;
        EXPECT_EQ(pricing->ChargedGroupCode(*s), QString(c.keyed)) << c.position;
        EXPECT_EQ(quotes.QuoteLogRow(*s, 1, QString(), Currency()).groupCode, QString(c.code)) << c.position;
        EXPECT_EQ(booking::ChargedGroupText(*s), QString(c.text)) << c.position;
    }
}

// The payment method's description is its payment-type record's, the text the list shows for it.
TEST_F(BookingCodes, ThePaymentMethodsDescriptionIsItsRecords)
{
    EXPECT_EQ(booking::PaymentMethodDescription(*s), "");
    setBox(s, "cbPayType", 0);
    auto* method = child<QComboBox>(s, "CardType");
    ASSERT_GT(method->count(), 0);
    for (int i = 0; i < method->count(); ++i) {
        method->setCurrentIndex(i);
        EXPECT_EQ(s->Model().CardType, method->itemData(i).toString().trimmed()) << i;
        EXPECT_EQ(booking::PaymentMethodDescription(*s), method->itemText(i)) << i;
    }
    method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
    EXPECT_EQ(booking::PaymentMethodDescription(*s), "Visa");
    // A method the table does not hold, and none.
    EXPECT_EQ(booking::PaymentMethodDescription(s->Table("PayType"), "ZZZ"), "");
    EXPECT_EQ(booking::PaymentMethodDescription(s->Table("PayType"), "  "), "");
    EXPECT_EQ(booking::PaymentMethodDescription(s->Table("PayType"), "VISA"), "Visa");
}
