// The agreement screen's working data: the stage rules every mark and check depends on, the
// rental-type classes and the site values taken when the screen opens.
#include "booking/BookingState.h"
#include "main/SharedState.h"

#include <gtest/gtest.h>

namespace {

using Op = TBookingOperation;

TEST(BookingState, AgreementAndDriverStageByOperationStatusAndType)
{
    struct Case {
        Op op;
        int status;
        int rentalType;
        bool agreement;
        bool driver;
    };
    // An amendment takes its stage from the status: 0 is still a reservation, 1 an agreement.
    // Types 0, 5 and 11 reach the agreement stage without the driver stage, so the two answers
    // must not be merged.
    const Case cases[] = {
        {Op::boNewReservation, 0, 1, false, false}, {Op::boAmend, 0, 1, false, false},
        {Op::boAmend, 1, 1, true, true},            {Op::boNewAgreement, 1, 1, true, true},
        {Op::boBookOut, 1, 0, true, false},         {Op::boBookOut, 1, 5, true, false},
        {Op::boBookIn, 2, 11, true, false},         {Op::boCreditNote, 2, 3, true, true},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps one rental type from affecting the next.
        TBookingState s;
        s.OperationType = c.op;
        s.CurrentStatus = c.status;
        s.SetRentalType(c.rentalType);
        EXPECT_EQ(s.AgreementStage(), c.agreement) << int(c.op) << "/" << c.status;
        EXPECT_EQ(s.DriverStage(), c.driver) << int(c.op) << "/" << c.rentalType;
    }
}

TEST(BookingState, RentalTypeClassesAreSetTogether)
{
    TBookingState s;
    s.SetRentalType(11); // courtesy car, company, authorised drivers only, own insurance
    EXPECT_TRUE(s.CompanyRental);
    EXPECT_TRUE(s.AuthorisedOnlyRental);
    EXPECT_TRUE(s.CourtesyRental);
    EXPECT_TRUE(s.OwnInsuranceRental);
    EXPECT_FALSE(s.RenterDriving);
    // The same object is used again to show that a new type also clears the classes the old one
    // set.
    s.SetRentalType(1);
    EXPECT_FALSE(s.CompanyRental);
    EXPECT_TRUE(s.RenterDriving);
    EXPECT_FALSE(s.CourtesyRental);
}

TEST(BookingState, SiteValuesAndMonthsOfJanuary)
{
    TMainState state;
    state.SetFlags(TMainState::FlagIrish, true);
    state.SetFlags(TMainState::FlagScheme, true);
    state.SetFlags(TMainState::FlagAskDailyRate, true);
    // Period numbers 7 and 9 are read back below as the two minimum deposits, turned into text
    // with two decimals.
    state.SetPeriodNumbers(7, 500);
    state.SetPeriodNumbers(9, 250);
    TBookingState s;
    // A day in January makes the previous month cross the year: 202701 must go to 202612, where
    // taking one away would give 202700.
    s.SetupVariables(state, QDate(2027, 1, 5), false);
    EXPECT_EQ(s.LevyName, "Govt Levy");
    EXPECT_EQ(s.CurrencySign, QString(QChar(0x20AC)));
    EXPECT_FALSE(s.IsIndependentSite); // scheme wording needs flag 4 off
    EXPECT_TRUE(s.KeyedDailyRate);
    EXPECT_EQ(s.MinimumDeposit1, "500.00");
    EXPECT_EQ(s.MinimumDeposit2, "250.00");
    EXPECT_EQ(s.TodayText, "05/01/2027");
    EXPECT_EQ(s.ThisMonthIndex, 202701);
    EXPECT_EQ(s.LastMonthIndex, 202612);
    EXPECT_EQ(s.RentalRateField, "DBAND1");
    // The fraction is the tax share of an amount that already includes it: 5 / 105 = 0.0476, not
    // 0.05.
    EXPECT_EQ(TBookingState::IPTFractionOf(Currency::fromInt(5)).toString(4), "0.0476");
    EXPECT_EQ(TotalField::Name(TotalField::TheftExcess), "FLD39");
}

TEST(BookingState, InitBookClearsTheOperationAndSetsTheStatus)
{
    TBookingState s;
    // Every field starts with a value InitBook has to change, so a forgotten reset shows up.
    s.PersonNumbers = {5, 6, -1, 0};
    s.QuoteNumber = "Q";
    s.InsuranceExtraChanged = true;
    s.InvoiceNow = false;
    s.InitBook(true);
    // The extra brackets keep the macro from splitting the array at its commas.
    EXPECT_EQ(s.PersonNumbers, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(s.QuoteNumber.isEmpty());
    EXPECT_FALSE(s.InsuranceExtraChanged);
    // This one is reset to true, not cleared.
    EXPECT_TRUE(s.InvoiceNow);
    EXPECT_EQ(s.CurrentStatus, 1);
    s.InitBook(false);
    EXPECT_EQ(s.CurrentStatus, 0);
    // Numbers 0 and 1 both lead to the payer.
    EXPECT_EQ(PersonSlot(0), prPayer);
    EXPECT_EQ(PersonSlot(1), prPayer);
    EXPECT_EQ(PersonSlot(4), prAdditional2);
}

} // namespace
