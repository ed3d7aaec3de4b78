/*
 * Checks how a rental's charges and an insurance quote's offers are stored, totalled, announced
 * and judged complete. Each test builds its own objects with a null argument to Create and drives
 * them through their public calls, so no state passes from one test to the next. The charge tests
 * compare both the getters and the exact XML text, which pins attribute order and number format
 * too. Where notifications matter, a listener is attached after the setup calls, so that its
 * counts cover just the steps under test.
 */
#include "quote/InsuranceQuote.h"
#include "quote/RentalCharges.h"
#include "quote/XmlDom.h"

#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

using testsupport::money;

// Counts the change notifications of a data object.
struct Changes {
    // OnDestroy sets this back to null, so the destructor can delete it unconditionally: deleting
    // a null pointer does nothing.
    TCustomDataEventHandler* handler = nullptr;
    int count = 0;
    int minorOnly = 0;
    explicit Changes(TCustomData* source)
    {
        handler = new TCustomDataEventHandler(source, this);
        // Both callbacks capture this, so a Changes object must stay where it was built; a copy
        // would leave them updating the original and would share the handler pointer.
        handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) {
            ++count;
            // Asked of the sender during the notification itself, so minorOnly counts a subset of
            // count.
            if (sender->MinorChangesOnly())
                ++minorOnly;
        };
        handler->OnDestroy = [this](TCustomDataEventHandler*, TCustomData*) { handler = nullptr; };
    }
    // Tests declare the listener after the object it watches, so it is destroyed first and the
    // handler goes while its source still exists.
    ~Changes() { delete handler; }
};

// WriteXML adds below the element it is given, hence the scratch root. The text is taken before
// doc goes out of scope.
QString writtenCharges(TRentalCharges& charges)
{
    XmlDocument doc;
    XmlElement* rental = doc.createDocumentElement("VehicleRental");
    charges.WriteXML(rental);
    return rental->xml();
}

} // namespace

TEST(RentalCharges, TotalIsRevenueChargesBaseAndOtherChargesButNotPremiums)
{
    auto charges = TCustomData::Create<TRentalCharges>(nullptr);
    TAdditionalChargesList& list = charges->Additional();
    list.AddCharge("UPG", "Upgrade", money("10"), ckRevenue);
    list.AddCharge("CDW", "Damage waiver", money("5"), ckRevenue);
    list.AddCharge("PAI", "Personal accident", money("7"), ckPremium);
    list.AddCharge("FEE", "Fee", money("3"), 0);
    // Set last on purpose, because this call computes the total: 100 + (10 + 5) revenue + 3 other
    // = 118, with the premium of 7 left out.
    charges->SetBaseRevenue(money("100"));
    EXPECT_EQ(charges->TotalCost(), money("118"));
    EXPECT_EQ(list.RevenueTotal(), money("15"));
    EXPECT_EQ(list.OtherTotal(), money("3"));

    // Charges in code order, the sums of each kind on "Additional".
    EXPECT_EQ(writtenCharges(*charges),
              "<VehicleRental><Charges BaseRevenue=\"100\" TotalCost=\"118\">"
              "<Additional Premium=\"7\" Revenue=\"15\" Other=\"3\">"
              "<Charge Code=\"CDW\" Cost=\"5\" Type=\"Revenue\">Damage waiver</Charge>"
              "<Charge Code=\"FEE\" Cost=\"3\" Type=\"Other\">Fee</Charge>"
              "<Charge Code=\"PAI\" Cost=\"7\" Type=\"Premium\">Personal accident</Charge>"
              "<Charge Code=\"UPG\" Cost=\"10\" Type=\"Revenue\">Upgrade</Charge>"
              "</Additional></Charges></VehicleRental>");

    // Added later: the total stays until the base revenue changes again.
    list.AddCharge("XTR", "Extra", money("20.50"), ckRevenue);
    EXPECT_EQ(charges->TotalCost(), money("118"));
    // A total set directly replaces the computed one, but lasts only until the next change of base
    // revenue.
    charges->SetTotalCost(money("1.5"));
    EXPECT_EQ(charges->TotalCost(), money("1.5"));
    // Recomputes from the current list, now including XTR: 100.25 + (10 + 5 + 20.50) + 3 = 138.75.
    charges->SetBaseRevenue(money("100.25"));
    EXPECT_EQ(charges->TotalCost(), money("138.75"));
}

TEST(RentalCharges, ARevenueAndPremiumChargeCountsAsRevenue)
{
    auto charges = TCustomData::Create<TRentalCharges>(nullptr);
    charges->Additional().AddCharge("MIX", "Both", money("4.5"), ckPremium | ckRevenue);
    // TotalCost is still 0 despite the 4.5 of revenue, since no base revenue was set to trigger
    // the sum.
    EXPECT_EQ(writtenCharges(*charges),
              "<VehicleRental><Charges BaseRevenue=\"0\" TotalCost=\"0\">"
              "<Additional Premium=\"0\" Revenue=\"4.5\" Other=\"0\">"
              "<Charge Code=\"MIX\" Cost=\"4.5\" Type=\"Revenue\">Both</Charge>"
              "</Additional></Charges></VehicleRental>");
}

TEST(RentalCharges, DuplicateCodeIsRefusedAndTheListIsUnchanged)
{
    auto list = TCustomData::Create<TAdditionalChargesList>(nullptr);
    list->AddCharge("cdw", "first", money("1"), ckRevenue);
    // Codes are compared without regard to case, so "CDW" collides with "cdw" and the first entry
    // keeps its description.
    EXPECT_THROW(list->AddCharge("CDW", "second", money("2"), ckRevenue), EStringListError);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Charge(0)->Description(), "first");
    EXPECT_THROW(list->Charge(1), EListError);
}

TEST(RentalCharges, ChangesOfChargesReachTheListenersAndFreedChargesLeaveTheList)
{
    auto charges = TCustomData::Create<TRentalCharges>(nullptr);
    Changes heard(charges.get());
    // The listener sits on the outer object, so this count shows that the nested list passes its
    // changes upwards.
    TAdditionalCharge* charge = charges->Additional().AddCharge("CDW", "CDW", money("1"), ckRevenue);
    EXPECT_EQ(heard.count, 1);
    charge->SetCost(money("2"));
    EXPECT_EQ(heard.count, 2);
    // Freeing a charge takes it out of its list and sends one more notification; the pointer must
    // not be used afterwards.
    charge->Free();
    EXPECT_EQ(charges->Additional().Count(), 0);
    EXPECT_EQ(heard.count, 3);
}

TEST(RentalCharges, AssigningAListCopiesEveryCharge)
{
    auto source = TCustomData::Create<TAdditionalChargesList>(nullptr);
    source->AddCharge("B", "bee", money("2"), ckPremium);
    source->AddCharge("A", "ay", money("1"), 0);
    auto target = TCustomData::Create<TAdditionalChargesList>(nullptr);
    target->AddCharge("Z", "zed", money("9"), ckRevenue);
    Changes heard(target.get());
    // Assign replaces the content, so "Z" is gone, and the copies come out in code order although
    // "B" was added first.
    target->Assign(source.get());
    EXPECT_EQ(heard.count, 1); // one bracket
    ASSERT_EQ(target->Count(), 2);
    EXPECT_EQ(target->Charge(0)->Code(), "A");
    EXPECT_EQ(target->Charge(1)->Kind(), int(ckPremium));
    EXPECT_EQ(target->Charge(1)->Cost(), money("2"));

    // The charges object and the quote have no copy.
    auto a = TCustomData::Create<TRentalCharges>(nullptr);
    auto b = TCustomData::Create<TRentalCharges>(nullptr);
    // Both sides have the same class, and the call still throws.
    EXPECT_THROW(a->Assign(b.get()), EConvertError);
    EXPECT_THROW(a->Quote().Assign(&b->Quote()), EConvertError);
}

TEST(InsuranceQuote, OffersAreKeptByNameAndAcceptingLeavesOne)
{
    auto quote = TCustomData::Create<TInsuranceQuote>(nullptr);
    quote->AddOffer("Standard", QString("45.5"), QString("500"), QString("250"), false);
    quote->AddOffer("Excess0", QString("60"), QString("0"), QString("0"), true);
    // Offer names also ignore case, but a repeat is dropped silently, where a repeated charge code
    // throws. The cost therefore stays 45.5.
    quote->AddOffer("STANDARD", QString("1"), QVariant(), QVariant(), false); // ignored
    ASSERT_EQ(quote->GetOfferCount(), 2);
    EXPECT_EQ(quote->GetOffer(0).Name, "Excess0");
    EXPECT_TRUE(quote->GetOffer(0).ThirdParty);
    EXPECT_EQ(quote->GetOffer(1).Cost.toString(), "45.5");
    EXPECT_THROW(quote->GetOffer(2), EListError);

    quote->SetApproval("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    Changes heard(quote.get());
    // Keeps the matching offer, found despite the different case, and drops "Excess0". The two
    // amounts override damage and theft: a null one leaves 500, while 300 replaces 250.
    quote->AcceptOffer("standard", QVariant(), QVariant::fromValue(money("300")));
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.minorOnly, 1);
    ASSERT_EQ(quote->GetOfferCount(), 1);
    EXPECT_EQ(quote->GetOffer(0).Damage.toString(), "500"); // Null keeps the amount
    EXPECT_EQ(quote->GetOffer(0).Theft.value<Currency>(), money("300"));
    EXPECT_TRUE(quote->IsComplete());

    quote->ClearAccepted();
    EXPECT_FALSE(quote->IsComplete());
    // ClearAccepted withdraws the acceptance without notifying, so the count is still 1.
    EXPECT_EQ(heard.count, 1);
}

TEST(InsuranceQuote, CompletenessNeedsAcceptanceABracedApprovalAndOneOffer)
{
    auto quote = TCustomData::Create<TInsuranceQuote>(nullptr);
    quote->AddOffer("A", QVariant(), QVariant(), QVariant(), false);
    quote->AddOffer("B", QVariant(), QVariant(), QVariant(), false);
    // Acceptance and a single offer are in place after the next call, so the missing braces alone
    // keep the quote incomplete.
    quote->SetApproval("6B29FC40-CA47-1067-B31D-00DD010662DA"); // 36 characters
    quote->AcceptOffer("A", QVariant(), QVariant());
    EXPECT_FALSE(quote->IsComplete());
    // Replacing the approval with a non-empty one keeps the acceptance, so the 38-character braced
    // form completes the quote at once.
    quote->SetApproval("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_TRUE(quote->IsComplete());

    // A name that matches no offer leaves none and still marks the quote accepted.
    quote->AcceptOffer("C", QVariant(), QVariant());
    EXPECT_TRUE(quote->Accepted());
    EXPECT_EQ(quote->GetOfferCount(), 0);
    EXPECT_FALSE(quote->IsComplete());
}

TEST(InsuranceQuote, AnEmptyApprovalClearsTheOffers)
{
    auto quote = TCustomData::Create<TInsuranceQuote>(nullptr);
    quote->SetApproval("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    quote->AddOffer("A", QVariant(), QVariant(), QVariant(), false);
    quote->AcceptOffer("A", QVariant(), QVariant());
    // Emptying the approval resets the offers and the acceptance together, so a new round starts
    // from nothing.
    quote->SetApproval("");
    EXPECT_EQ(quote->GetOfferCount(), 0);
    EXPECT_FALSE(quote->Accepted());
    EXPECT_EQ(quote->Approval(), "");
}
