// The agreement screen's rules without widgets: licence entitlement, employers, proofs of
// identity, drivers' dates, the cash-receipt limit, the high excess-mileage question, card
// dates, the page order with its back step and the mandatory marks.
#include "booking/BookingPages.h"
#include "booking/BookingRules.h"
#include "support/Amounts.h"

#include <gtest/gtest.h>

using namespace booking;

namespace {

using testsupport::money;

// Entitlement is a pure function of licence type, vehicle group, the minibus flag and three boxes,
// so neighbouring rows change one thing at a time. Type 0 with group 12 passes on box 2 and fails
// on box 1; group 8 with box 1 passes until the minibus flag is set.
TEST(BookingRules, LicenceEntitlementByTypeGroupAndBoxes)
{
    // Rows are filled by position and five bools stand side by side, so a swapped pair still
    // compiles. Keep the order minibus, b1, b2, b3, entitled.
    struct Case {
        int type, group;
        bool minibus, b1, b2, b3, entitled;
        const char* what;
    };
    // The rows for groups 0 and 5 tick all three boxes, so a refusal can come only from the group.
    // The type 3 row does the opposite: no group and no box, yet entitled, so those types must be
    // let through before the group is looked at.
    const Case cases[] = {
        {0, 1, false, true, false, false, true, "first entry, box 1, group 1"},
        {0, 4, false, false, true, false, false, "first entry, box 2 only, group 4"},
        {0, 12, false, false, true, false, true, "first entry, box 2, group 12"},
        {0, 12, false, true, false, false, false, "first entry, box 1 only, group 12"},
        {0, 8, false, true, false, false, true, "group 8 car: box 1"},
        {0, 8, true, true, false, false, false, "group 8 minibus: box 1 is not enough"},
        {0, 8, true, false, false, true, true, "group 8 minibus: box 3"},
        {2, 8, true, false, false, true, true, "non-GB like the first entry"},
        {1, 1, false, false, true, false, false, "old style: box 2 only refused"},
        {1, 4, false, false, true, false, false, "old style: box 2 only refused"},
        {1, 8, false, false, true, false, false, "old style: box 2 only refused"},
        {1, 12, false, false, true, false, false, "old style: box 2 only refused"},
        {1, 12, false, true, false, false, true, "old style: box 1 for every group"},
        {0, 0, false, true, true, true, false, "no quotation group refuses entry 0"},
        {1, 0, false, true, true, true, false, "no quotation group refuses entry 1"},
        {2, 5, false, true, true, true, false, "unknown group refuses entry 2"},
        {3, 0, false, false, false, false, true, "later entries entitled to anything"},
        {-1, 1, false, true, true, true, false, "no licence type"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntitledToDrive(c.type, c.group, c.minibus, c.b1, c.b2, c.b3), c.entitled) << c.what;
}

TEST(BookingRules, EmployerTypes)
{
    // The sweep runs past both ends of the accepted values, so -1, 13 and 14 are refused as well
    // as the gaps at 3, 9 and 11.
    for (int i = -1; i <= 14; ++i) {
        const bool expected = (i >= 0 && i <= 2) || (i >= 4 && i <= 8) || i == 10 || i == 12;
        EXPECT_EQ(CheckForEmployer(i), expected) << i;
    }
}

TEST(BookingRules, ProofsOfIdentity)
{
    // The three choices a, b and c are list positions, with -1 for a choice left empty.
    struct Case {
        int a, b, c;
        bool irish;
        IdFault fault;
    };
    // Empty choices are not duplicates of each other: 0, -1, -1 is too few. Choice 14 does not
    // count towards the two needed, so 0 and 14 fail while 14, 3 and 5 pass. A repeat is found in
    // any pair of places, even across an empty one, as in 2, -1, 2. The Irish flag lifts the need
    // for a second proof but not the ban on repeats.
    const Case cases[] = {
        {0, 1, -1, false, IdFault::None},       {0, 14, -1, false, IdFault::TooFew},
        {14, 3, 5, false, IdFault::None},       {0, -1, -1, false, IdFault::TooFew},
        {2, 2, -1, false, IdFault::Duplicated}, {2, -1, 2, false, IdFault::Duplicated},
        {1, 3, 3, false, IdFault::Duplicated},  {0, -1, -1, true, IdFault::None},
        {4, 4, -1, true, IdFault::Duplicated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckProofsOfIdentity(c.a, c.b, c.c, c.irish), c.fault) << c.a << "," << c.b << "," << c.c;
    EXPECT_EQ(IdFaultMessage(IdFault::Duplicated), "You have duplicated ID types");
    EXPECT_EQ(IdFaultMessage(IdFault::TooFew),
              "You must select at least two forms of ID in addition to the licence as per Operator's Guide");
}

TEST(BookingRules, DriverDates)
{
    // A fixed day keeps the future and past cases independent of the clock.
    const QDate today(2026, 12, 14);
    struct Case {
        QDate dob, test, expiry;
        const char* message; // empty: no fault
    };
    // The limits are strict: a birth date or an expiry equal to today is already a fault, and so
    // is a birth date equal to the test date. A null expiry is reported as old. The row born on
    // 14/12/2026 also has a test in 1990, yet gets the future message, so the check against today
    // comes before the comparison of the two dates.
    const Case cases[] = {
        {{1970, 1, 1}, {1990, 1, 1}, {2030, 1, 1}, ""},
        {{1900, 1, 1}, {1990, 1, 1}, {2030, 1, 1}, "The main driver DOB is an old date"},
        {{1970, 1, 1}, {1909, 12, 31}, {2030, 1, 1}, "The main driver test passed date is an old date"},
        {{1970, 1, 1}, {1990, 1, 1}, {}, "The main driver licence expiry date is an old date"},
        {{2026, 12, 14}, {1990, 1, 1}, {2030, 1, 1}, "The main driver DOB is in the future"},
        {{1970, 1, 1}, {2027, 1, 1}, {2030, 1, 1}, "The main driver test passed date is in the future"},
        {{1970, 1, 1}, {1990, 1, 1}, {2026, 12, 14}, "The main driver licence expiry date is in the past"},
        {{1990, 1, 1}, {1990, 1, 1}, {2030, 1, 1}, "The main driver DOB is after the test passed date"},
    };
    for (const Case& c : cases) {
        const auto fault = CheckDriverDates(c.dob, c.test, c.expiry, "main driver", today);
        // A null QString equals one made from "", so a row without a fault matches its empty
        // message.
        EXPECT_EQ(fault ? fault->message : QString(), QString(c.message));
    }
    // A test after the expiry is caught by the dates against today before its own rule.
    const auto fault =
        CheckDriverDates({1970, 1, 1}, {2027, 6, 1}, {2027, 5, 1}, "additional driver 1", QDate(2027, 7, 1));
    // On 01/07/2027 the test of 01/06 is no longer in the future, but the expiry of 01/05 has
    // passed, so the expiry is what gets reported. The assertion ends the test here if there is no
    // fault to read.
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->message, "The additional driver 1 licence expiry date is in the past");
}

TEST(BookingRules, CashReceiptLimitAndHighExcessMileage)
{
    // Reaching 100.00 exactly is still allowed; the next call goes one penny over.
    EXPECT_FALSE(CashReceiptFault(money("100.00"), money("100.00"),
                                  money("40.00")));
    const auto fault =
        CashReceiptFault(money("100.00"), money("100.01"), money("40.00"));
    ASSERT_TRUE(fault);
    // The sum is 100.00 - (100.01 - 40.00) = 39.99. The extra spaces are the padding of the amount
    // and belong to the expected text.
    EXPECT_EQ(*fault, "The maximum amount of cash you can receive is   39.99");
    // The two amounts make exactly 1000.00 here, which is not yet high; the next line makes
    // 1000.01, which is.
    EXPECT_FALSE(HighExcessMileage(money("850.00"), money("150.00")));
    EXPECT_TRUE(HighExcessMileage(money("850.01"), money("150.00")));
}

TEST(BookingRules, CardDates)
{
    // Month and year are trimmed and padded to two digits each, and the slash is dropped. A part
    // that is blank or not a number becomes 00, so the result keeps four digits.
    EXPECT_EQ(SortValidMMYY(" 3/ 27"), "0327");
    EXPECT_EQ(SortValidMMYY("5 /7 "), "0507");
    EXPECT_EQ(SortValidMMYY("1227"), "1227");
    EXPECT_EQ(SortValidMMYY("  /  "), "0000");
    EXPECT_EQ(SortValidMMYY("ab/7"), "0007");
    // A card runs to the last day of its month, here 29 February because 2028 is a leap year,
    // while a start date is the first of the month.
    EXPECT_EQ(CardToDate("02/28"), QDate(2028, 2, 29));
    EXPECT_EQ(CardToDate("12/27"), QDate(2027, 12, 31));
    EXPECT_EQ(CardFromDate("05/26"), QDate(2026, 5, 1));
    EXPECT_FALSE(CardFromDate("13/26").isValid());
    // The last day itself still counts as valid; a blank date never makes a card valid.
    EXPECT_TRUE(CardValidUntil("12/27", QDate(2027, 12, 31)));
    EXPECT_FALSE(CardValidUntil("12/27", QDate(2028, 1, 1)));
    EXPECT_FALSE(CardValidUntil("  /  ", QDate(2028, 1, 1)));
    EXPECT_EQ(QntDate("  /  /    "), QDate());
    // The day comes first: this is 5 January, not 1 May.
    EXPECT_EQ(QntDate("05/01/2027"), QDate(2027, 1, 5));
    EXPECT_EQ(LicenceTypeDescription(0), "Pink and Green OR 2-Part");
    EXPECT_EQ(LicenceTypeDescription(1), "All green OR all pink");
    EXPECT_EQ(LicenceTypeDescription(2), "");
    EXPECT_EQ(LicenceTypeDescription(-1), "");
}

TEST(BookingPages, BackStepLandsOnTheNearestShownPage)
{
    // The predicate tells BackOnePage which pages are shown; hidden ones are passed over until a
    // shown one is found.
    const auto all = [](BookPage) { return true; };
    EXPECT_EQ(BackOnePage(BookPage::RenterLicenceAddress, all), BookPage::BookDet);
    // Renter address is hidden for a company rental: back from Company still lands on Booking details.
    EXPECT_EQ(BackOnePage(BookPage::CompanyTab, [](BookPage p) { return p != BookPage::RenterLicenceAddress; }),
              BookPage::BookDet);
    // Main driver pages hidden: back from additional driver 1 lands on the GDS page when shown...
    const auto noDriver1 = [](BookPage p) {
        // Testing the main page hides all the inner pages of the first driver at once.
        return Info(p).main != MainPage::Driver1 && p != BookPage::COIPanel;
    };
    EXPECT_EQ(BackOnePage(BookPage::Driver2LicenceAddress, noDriver1), BookPage::GDSTab);
    // ... and on the renter pages' last shown page otherwise.
    const auto noGds = [&](BookPage p) { return noDriver1(p) && p != BookPage::GDSTab; };
    EXPECT_EQ(BackOnePage(BookPage::Driver2LicenceAddress, noGds), BookPage::RenterContactAddress);
    EXPECT_EQ(BackOnePage(BookPage::PaymentDetails, all), BookPage::Extras);
    EXPECT_EQ(BackOnePage(BookPage::Extras, all), BookPage::GCTab);
    EXPECT_EQ(Info(BookPage::RenterDetails).check, 25);
    EXPECT_EQ(Info(BookPage::Driver3Medical).check, 65);
    // The first page has nothing before it, which is where a walk backwards ends.
    EXPECT_FALSE(Predecessor(BookPage::BookDet));
}

TEST(BookingPages, MandatoryMarksByOperationAndRentalType)
{
    using Op = TBookingOperation;
    // Each call starts from a fresh MarkInput, so inputs other than operation, status and rental
    // type keep their defaults and cannot leak between rows.
    const auto red = [](Op op, int status, int type, const QString& box) {
        MarkInput in;
        in.operation = op;
        in.status = status;
        in.rentalType = type;
        const BoxDef* def = FindBox(box);
        // An ASSERT cannot be used in a lambda that returns a value. An unknown box is recorded as
        // a failure here, and the null test below keeps it from being dereferenced.
        EXPECT_NE(def, nullptr) << box.toStdString();
        return def && IsRed(def->rule, in, def->driver);
    };
    struct Case {
        Op op;
        int status, type;
        const char* box;
        bool red;
    };
    const Case cases[] = {
        // A new reservation: booking details and the names, nothing else.
        {Op::boNewReservation, 0, 1, "ChargedGroup", true},
        {Op::boNewReservation, 0, 1, "RenterSurname", true},
        {Op::boNewReservation, 0, 1, "CompanyName", true},
        {Op::boNewReservation, 0, 1, "CashReceiptDate", true},
        {Op::boNewReservation, 0, 1, "RenterLAdd1", false},
        {Op::boNewReservation, 0, 1, "Driver1Surname", false},
        {Op::boNewReservation, 0, 1, "GDSResNo", false},
        {Op::boNewReservation, 0, 1, "COICompany", false},
        {Op::boNewReservation, 0, 1, "cbPayType", false},
        // Amendments follow the booking's stage.
        {Op::boAmend, 0, 1, "RenterLAdd1", false},
        {Op::boAmend, 1, 1, "RenterLAdd1", true},
        {Op::boAmend, 1, 1, "Driver1Licence", true},
        // A credit note: no booking details, no names.
        {Op::boCreditNote, 2, 1, "ChargedGroup", false},
        {Op::boCreditNote, 2, 1, "DaysCharged", false},
        {Op::boCreditNote, 2, 1, "RenterSurname", false},
        {Op::boCreditNote, 2, 1, "CompanyName", false},
        {Op::boReceiveCash, 2, 1, "DaysCharged", false},
        {Op::boReceiveCash, 2, 1, "ChargedGroup", true},
        // Rental types 5 and 11: main driver's address but no licence details; type 0 neither.
        {Op::boNewAgreement, 1, 5, "Driver1Surname", true},
        {Op::boNewAgreement, 1, 5, "Driver1Licence", false},
        {Op::boNewAgreement, 1, 11, "Driver2Surname", false},
        {Op::boNewAgreement, 1, 0, "Driver1Surname", false},
        {Op::boNewAgreement, 1, 0, "Driver1DOB", false},
        {Op::boNewAgreement, 1, 1, "Driver1IssuedBy", false},
        {Op::boNewAgreement, 1, 1, "Driver2IssuedBy", true},
        {Op::boNewAgreement, 1, 7, "BookingReference", true},
        {Op::boNewAgreement, 1, 1, "BookingReference", false},
        {Op::boNewAgreement, 1, 1, "RDHireCharge", true},
        {Op::boNewAgreement, 1, 1, "RDDailyRate", false},
        {Op::boNewAgreement, 1, 1, "DamageIn1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(red(c.op, c.status, c.type, c.box), c.red) << int(c.op) << "/" << c.type << " " << c.box;

    // The licence issue follows the licence type; the employer follows the employment type;
    // the card captions follow the payment type's requirements.
    MarkInput in;
    // From here one input is changed step by step, so each later check also sees the values set
    // before it.
    in.operation = Op::boBookOut;
    in.status = 1;
    in.rentalType = 1;
    // Drivers are numbered from 1 but the array from 0: driver 1 has type 2 and needs no issue,
    // driver 2 has type 0 and does.
    in.licenceTypes = {2, 0, 0};
    EXPECT_FALSE(IsRed(MarkRule::LicenceIssue, in, 1));
    EXPECT_TRUE(IsRed(MarkRule::LicenceIssue, in, 2));
    // Positions 3 and 4 lie on either side of a gap in the CheckForEmployer list.
    in.employmentIndex = 3;
    EXPECT_FALSE(IsRed(MarkRule::Employer, in));
    in.employmentIndex = 4;
    EXPECT_TRUE(IsRed(MarkRule::Employer, in));
    in.cardValidation = true;
    EXPECT_TRUE(IsRed(MarkRule::CardValidation, in));
    EXPECT_FALSE(IsRed(MarkRule::CardNumber, in));
    // Keying the daily rate moves the mark from the hire charge to the rate, so only one of the
    // two is mandatory.
    in.keyedDailyRate = true;
    EXPECT_TRUE(IsRed(MarkRule::DailyRate, in));
    EXPECT_FALSE(IsRed(MarkRule::HireCharge, in));
}

} // namespace
