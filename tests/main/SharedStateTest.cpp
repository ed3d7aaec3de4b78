/*
 * Checks the numbered slots of the shared state object: their starting values, reading back what
 * was written, and what happens outside their ranges. It also checks the slots with rules of their
 * own, such as the agreement's VAT rates and the insurance rates. Everything goes through the
 * single MainState() object, which the fixture replaces before and after each test.
 */
#include "main/SharedState.h"

#include "MainPrinters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class SharedState : public ::testing::Test {
protected:
    void SetUp() override { MainState() = TMainState(); }
    void TearDown() override { MainState() = TMainState(); }
};

TEST_F(SharedState, SlotsStartEmptyExceptTheFixedOnes)
{
    const TMainState& s = MainState();
    EXPECT_EQ(s.GetLocation(1), "");
    EXPECT_FALSE(s.GetFlags(4));
    EXPECT_EQ(s.PeriodNumbers(0), 0);
    EXPECT_EQ(s.VATRates(9), Currency());
    // The constant is there in a new state, before any code has been set.
    EXPECT_EQ(s.VATCodes(12), 35); // the long-hire threshold is a constant
    EXPECT_FALSE(s.GetDates(0).isValid());
    EXPECT_EQ(s.GetAppName(), "Marquenta");
    EXPECT_TRUE(s.GetMonthEndStatus());
    EXPECT_TRUE(s.GetMID());
    EXPECT_FALSE(s.GetFatalError());
}

TEST_F(SharedState, NumberedSlotsHoldTheirValues)
{
    TMainState& s = MainState();
    s.SetLocation(1, "Harbour Road Rentals");
    s.SetLocation(30, "/opt/quintarell");
    s.SetFlags(0, true);
    s.SetFlags(20, true);
    s.SetPeriodNumbers(13, 7);
    s.SetVATCodes(11, 5);
    s.SetNominalCodes(8, "4010");
    s.SetCars(8, 28);
    s.SetVans(0, 3);
    s.SetDates(6, QDate(2006, 5, 31));
    s.SetUser("ANNE");
    s.SetAgreementNumber(123456);
    // Location slot 16 is what GetCashOut returns, and the leading blanks of the number are kept.
    s.SetLocation(16, "   123");

    EXPECT_EQ(s.GetLocation(1), "Harbour Road Rentals");
    EXPECT_EQ(s.GetLocation(30), "/opt/quintarell");
    EXPECT_TRUE(s.GetFlags(0));
    EXPECT_TRUE(s.GetFlags(20));
    EXPECT_EQ(s.PeriodNumbers(13), 7);
    EXPECT_EQ(s.VATCodes(11), 5);
    EXPECT_EQ(s.NominalCodes(8), "4010");
    EXPECT_EQ(s.Cars(8), 28);
    EXPECT_EQ(s.Vans(0), 3);
    EXPECT_EQ(s.GetDates(6), QDate(2006, 5, 31));
    EXPECT_EQ(s.GetUser(), "ANNE");
    EXPECT_EQ(s.GetAgreementNumber(), 123456);
    EXPECT_EQ(s.GetCashOut(), "   123");
}

TEST_F(SharedState, SlotNumbersOutsideTheirRangeReadEmptyAndWriteNothing)
{
    TMainState& s = MainState();
    // The numbers tried lie just outside the ranges: locations run from 1 to 30 and flags from 0
    // to 20. Such a write must be dropped without touching a neighbouring slot.
    s.SetLocation(0, "x");
    s.SetLocation(31, "x");
    s.SetFlags(21, true);
    s.SetFlags(-1, true);
    s.SetVATRates(10, Currency::fromInt(20));
    s.SetPeriodNumbers(14, 3);
    EXPECT_EQ(s.GetLocation(0), "");
    EXPECT_EQ(s.GetLocation(31), "");
    EXPECT_FALSE(s.GetFlags(21));
    EXPECT_FALSE(s.GetFlags(-1));
    EXPECT_EQ(s.VATRates(10), Currency());
    EXPECT_EQ(s.PeriodNumbers(14), 0);
    // Slot 2 reads plain zero; the rule that zero reads as one holds for slots 0 and 1.
    EXPECT_EQ(s.GetCurrency(2), Currency());
}

TEST_F(SharedState, AgreementRatesFollowTheBookingUntilReset)
{
    TMainState& s = MainState();
    s.SetVATRates(0, Currency::fromInt(20));
    // Agreement slot 5 takes the site rate of slot 0, here 20.
    s.ResetAgreementVAT();
    EXPECT_EQ(s.VATRates(5), Currency::fromInt(20));

    // Raw 175000 is 17.5. It goes to slot 5 and leaves site slot 0 at 20, so the next reset can
    // bring 20 back.
    s.AgreementVAT({Currency::fromRaw(175000), Currency(), Currency(), Currency(), Currency()});
    EXPECT_EQ(s.VATRates(5), Currency::fromRaw(175000));
    EXPECT_EQ(s.VATRates(0), Currency::fromInt(20));

    s.ResetAgreementVAT();
    EXPECT_EQ(s.VATRates(5), Currency::fromInt(20));
}

TEST_F(SharedState, InsuranceRateOfZeroReadsAsOne)
{
    TMainState& s = MainState();
    EXPECT_EQ(s.GetCurrency(0), Currency::fromInt(1));
    s.SetCurrency(0, Currency::fromRaw(12500));
    // Storing zero is the same as never setting the rate: it reads as 1, so it can be used as a
    // divisor.
    s.SetCurrency(1, Currency());
    EXPECT_EQ(s.GetCurrency(0), Currency::fromRaw(12500));
    EXPECT_EQ(s.GetCurrency(1), Currency::fromInt(1));
}

TEST_F(SharedState, OneInstancePerProcess)
{
    MainState().SetLocation(19, "/data");
    EXPECT_EQ(&MainState(), &MainState());
    EXPECT_EQ(MainState().GetLocation(19), "/data");
}

TEST_F(SharedState, ReturnFolderAddsOneSeparator)
{
    // A separator is added when the path lacks one, so applying the function twice changes
    // nothing.
    EXPECT_EQ(TMainState::ReturnFolder("/srv/data"), "/srv/data/");
    EXPECT_EQ(TMainState::ReturnFolder("/srv/data/"), "/srv/data/");
}

} // namespace
