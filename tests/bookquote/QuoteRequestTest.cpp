// The rental of a quotation request filled from a booking's values: the payer and the
// driving contacts, the cleared driver's dates, card dates, charges and own insurance.
#include "booking/quotation/QuoteRequest.h"

#include "quote/ContactName.h"
#include "quote/DriverDetails.h"
#include "quote/InsuranceDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/RentalCharges.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"

#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace quotation;

namespace {

using testsupport::money;

// A driver whose values are accepted as they stand. Surname and licence are parameters so that a
// test can tell the main driver from the renter; a test that needs a refused or cleared driver
// changes the data afterwards.
TQuoteDriver driver(const char* surname, const char* licence)
{
    TQuoteDriver d;
    d.number = 7;
    d.person.title = "Mr";
    d.person.forename = "Peter";
    d.person.surname = surname;
    d.person.address = {"1", "High Street", "", "Town", "County", "UK", "AB1 2CD"};
    d.data.dateOfBirth = "14/03/1975";
    d.data.testPassed = "01/06/1995";
    d.data.licenceExpiry = "14/03/2045";
    d.data.licenceNumber = licence;
    d.data.licenceType = 0;
    d.data.licenceTypeName = "New style DVLA 2 part";
    d.data.birthDateRequired = true;
    return d;
}

// The booking the tests start from: a first quote for a renter who drives himself and pays by
// card. Each test changes only the values it is about, so a change here moves the figures expected
// in several tests.
TQuoteRequestInput booking()
{
    TQuoteRequestInput in;
    in.step = 1;
    in.quoteType = 1;
    in.siteID = "{11111111-2222-3333-4444-555555555555}";
    in.start = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    in.end = QDateTime(QDate(2026, 12, 21), QTime(10, 30));
    in.renterDriving = true;
    in.renter = driver("Jones", "JONES703145PA9XY").person;
    in.proofs = {"Passport", "Utility bill"};
    in.payment.entry = 0;
    in.payment.typeDescription = "Visa";
    in.payment.cardholder = "P JONES";
    in.payment.cardNumber = "4111111111111111";
    // Card dates are typed as month and year without a separator: 0507 is expected back as
    // 05/2007, and 1208 below as 12/2008.
    in.payment.validFrom = "0507";
    in.payment.validTo = "1208";
    in.payment.validation = "321";
    in.employment = "Full-time employment (monthly)";
    in.employmentIndex = 0;
    in.mainDriver = driver("Jones", "JONES703145PA9XY");
    // Category 1 stands for 100 miles a day, so with the seven days on rent below the expected
    // mileage is 7 x 100 = 700.
    in.expectedEntry = 1;
    in.daysOnRent = 7;
    in.baseRevenue = money("100");
    in.insurableRevenue = money("100");
    in.invoiceGoods = money("120");
    // Months are written as year times 100 plus month, so 202612 is December 2026. A cleared
    // driver's conviction is tested against this month and moved back from the last one.
    in.thisMonthIndex = 202612;
    in.lastMonthIndex = 202611;
    return in;
}

quote::DataPtr<quote::TVemkoWizardRental> newRental()
{
    // Every test gets a rental of its own, so the contacts and charges it counts are those
    // BuildRental put there.
    return quote::TCustomData::Create<quote::TVemkoWizardRental>(nullptr);
}

TEST(QuoteRequest, ARenterWhoDrivesIsOneContactThatPaysAndDrives)
{
    auto rental = newRental();
    const TBuildOutcome out = BuildRental(*rental, booking(), nullptr);
    ASSERT_EQ(out.result, TBuildResult::Built) << out.error.toStdString();
    ASSERT_EQ(rental->ContactCount(), 1);
    quote::TVemkoWizardContact* c = rental->Contact(0);
    EXPECT_TRUE(c->IsPayee());
    EXPECT_TRUE(c->IsDriver());
    EXPECT_EQ(c->Proofs(), QStringList({"Passport", "Utility bill"}));
    EXPECT_EQ(c->PaymentDetails()->CreditCard().IssueDate(), "05/2007");
    EXPECT_EQ(c->PaymentDetails()->CreditCard().ExpiryDate(), "12/2008");
    EXPECT_EQ(c->PaymentDetails()->CreditCard().ValidationDigits(), "321");
    EXPECT_EQ(c->DriverDetails()->DateOfBirth(), QDate(1975, 3, 14));
    EXPECT_EQ(rental->ExpectedMileage(), 700);
    // A first quote has no number yet, so the rental goes out without a reference; a later step
    // carries the booking's number.
    EXPECT_EQ(rental->RentalID(), "");
    EXPECT_EQ(rental->Charges().TotalCost(), money("120"));
    EXPECT_EQ(rental->Charges().Additional().Count(), 0); // no insured extras, no CDW
}

TEST(QuoteRequest, ARenterWhoDoesNotDriveSendsTheMainDriverWithoutThePayerRole)
{
    TQuoteRequestInput in = booking();
    in.renterDriving = false;
    in.mainDriver = driver("Smith", "SMITH703145PA9XY");
    auto rental = newRental();
    ASSERT_EQ(BuildRental(*rental, in, nullptr).result, TBuildResult::Built);
    // The payer comes first and the driver second. The tests reach contacts by position, so this
    // order matters to them.
    ASSERT_EQ(rental->ContactCount(), 2);
    EXPECT_TRUE(rental->Contact(0)->IsPayee());
    EXPECT_FALSE(rental->Contact(0)->IsDriver());
    EXPECT_FALSE(rental->Contact(1)->IsPayee());
    EXPECT_TRUE(rental->Contact(1)->IsDriver());
    EXPECT_EQ(rental->Contact(1)->Name().Surname(), "Smith");
}

TEST(QuoteRequest, AClearedDriverIsSentWithTheDefaultDates)
{
    TQuoteRequestInput in = booking();
    in.mainDriver.data.cleared = true;
    // With the three years given below, a conviction of March 2025 runs to March 2028 and is still
    // in its term in December 2026. For a cleared driver it is therefore dated three years before
    // last month: November 2026 becomes 11/2023.
    in.mainDriver.data.convictions = {"03/2025 SP30"};
    // The years of a code come from a function handed in with the request, so no table is needed
    // here. It gives three years whatever the code.
    in.convictionYears = [](const QString&) { return 3; };
    auto rental = newRental();
    ASSERT_EQ(BuildRental(*rental, in, nullptr).result, TBuildResult::Built);
    quote::TDriverDetails* d = rental->Contact(0)->DriverDetails();
    // The entered birth date is 14/03/1975 and the entered test date 01/06/1995. Clearing the
    // driver puts fixed dates in their place, although birthDateRequired is still set.
    EXPECT_EQ(d->DateOfBirth(), QDate(1970, 1, 1));
    EXPECT_EQ(d->DrivingLicense().PassDate(), "01/1990");
    EXPECT_EQ(d->DrivingLicense().IssueDate(), "01/1990");
    EXPECT_EQ(d->DrivingLicense().ExpiryDate(), "12/2039");
    ASSERT_EQ(d->ConvictionCount(), 1);
    EXPECT_EQ(d->Conviction(0).Date(), "11/2023");
}

TEST(QuoteRequest, ACardWithoutExpirySendsAnEmptyOneAndChargesFollowTheBooking)
{
    TQuoteRequestInput in = booking();
    // Four noughts mean that no date was given. The request must still be built, with an empty
    // expiry date.
    in.payment.validTo = "0000";
    in.cdwCharge = money("35.00");
    in.insuranceExtras = money("12.50");
    auto rental = newRental();
    ASSERT_EQ(BuildRental(*rental, in, nullptr).result, TBuildResult::Built);
    EXPECT_EQ(rental->Contact(0)->PaymentDetails()->CreditCard().ExpiryDate(), "");
    // The two amounts become two separate charges, CDW for the waiver and UPG for the insured
    // extras. With both at nought, as in the plain booking, there are none.
    ASSERT_EQ(rental->Charges().Additional().Count(), 2);
    EXPECT_EQ(rental->Charges().Additional().Find("CDW")->Cost(), money("35"));
    EXPECT_EQ(rental->Charges().Additional().Find("UPG")->Cost(), money("12.50"));
}

TEST(QuoteRequest, ACompanyPayerSendsNoProofsOfIdentity)
{
    TQuoteRequestInput in = booking();
    in.companyRental = true;
    in.renterDriving = false;
    in.companyName = "Acme Hire Ltd";
    in.payment.entry = 2;
    auto rental = newRental();
    ASSERT_EQ(BuildRental(*rental, in, nullptr).result, TBuildResult::Built);
    EXPECT_TRUE(rental->Contact(0)->IsCompany());
    // The booking still holds two proofs, a passport and a bill. They must be dropped because the
    // payer is a company.
    EXPECT_TRUE(rental->Contact(0)->Proofs().isEmpty());
    EXPECT_EQ(rental->Contact(0)->PaymentDetails()->PaymentType(), quote::ptOther);
}

TEST(QuoteRequest, ARefusedDriverValueStopsTheRequestWithTheSurname)
{
    TQuoteRequestInput in = booking();
    // There is no month 13, so the accident line cannot be read as a date. The message begins with
    // the surname to tell the clerk which driver to correct.
    in.mainDriver.data.accidents = {"13/2020 hit a wall"};
    auto rental = newRental();
    const TBuildOutcome out = BuildRental(*rental, in, nullptr);
    EXPECT_EQ(out.result, TBuildResult::DriverRefused);
    EXPECT_TRUE(out.error.startsWith("Jones - ")) << out.error.toStdString();
}

TEST(QuoteRequest, ALaterStepWithoutItsSavedReplyCannotBeRead)
{
    TQuoteRequestInput in = booking();
    in.step = 2;
    in.quoteType = 2;
    in.quoteNumber = "{AAAAAAAA-0000-0000-0000-000000000000}";
    // Nothing exists at this path, so the second step fails when it reads the saved reply and not
    // later.
    in.savedReplyPath = "/nonexistent/quote.xml";
    auto rental = newRental();
    const TBuildOutcome out = BuildRental(*rental, in, nullptr);
    EXPECT_EQ(out.result, TBuildResult::ReadFailed);
    EXPECT_TRUE(out.error.startsWith("Unable to read quotation")) << out.error.toStdString();
    // The booking's number is in the rental even though the reply could not be read, so a failure
    // still shows which quotation it belongs to.
    EXPECT_EQ(rental->RentalID(), in.quoteNumber);
}

TEST(QuoteRequest, OwnInsuranceSendsTheRentersPolicy)
{
    TQuoteRequestInput in = booking();
    in.ownInsurance = true;
    in.coiCompany = "Safe Insurers";
    in.coiPolicy = "P-123";
    in.coiOnFile = true;
    // The policy runs to 31 January 2027, past the end of the hire on 21 December 2026.
    in.coiExpiry = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
    auto rental = newRental();
    ASSERT_EQ(BuildRental(*rental, in, nullptr).result, TBuildResult::Built);
    ASSERT_TRUE(rental->HasInsuranceDetails());
    EXPECT_EQ(rental->InsuranceDetails()->CompanyName(), "Safe Insurers");
    EXPECT_EQ(rental->InsuranceDetails()->PolicyNumber(), "P-123");
    EXPECT_TRUE(rental->InsuranceDetails()->HaveCopy());
}

} // namespace
