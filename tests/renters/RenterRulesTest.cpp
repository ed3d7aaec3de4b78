// The renter rules without widgets: the company form of each rental type, the company name
// and customer key, which bookings name a number, new records, and a transfer that cannot
// be made leaving everything as it was.
#include "RenterFixture.h"

#include "db/DbError.h"
#include "master/renters/RenterRules.h"

using namespace renterstest;
using namespace renters;

TEST(RenterRules, CompanyFormOfEachRentalType)
{
    const int company[12] = {0, 3, 2, 3, 3, 0, 0, 7, 10, 11, 10, 11};
    for (int type = 0; type < 12; ++type)
        EXPECT_EQ(CompanyRentalType(type), company[type]) << type;
    EXPECT_EQ(CompanyRentalType(-1), -1);
}

TEST(RenterRules, CompanyNameAndCustomerKey)
{
    EXPECT_EQ(CompanyNameOf("John", "Smith"), "John Smith");
    EXPECT_EQ(CompanyNameOf("", "Smith"), "Smith");
    EXPECT_EQ(CompanyNameOf("  ", "Smith"), "Smith");
    EXPECT_EQ(CustomerKey("AB1"), "AB1     0000");
    EXPECT_EQ(CustomerKey("ABCDEFGHIJ"), "ABCDEFGH0000");
}

TEST_F(RenterFixture, BookingsNameANumberAsPayerOrDriver)
{
    addBooking(1, 5, 6, 0, 0);
    addBooking(2, 20, 0, 0, 7);
    struct Case {
        qint64 number;
        bool asRenter, asDriver;
    };
    const Case cases[] = {{5, true, false}, {6, false, true}, {7, false, true}, {20, true, false}, {8, false, false}};
    db::Table bookings;
    open(bookings, "BOOKING");
    for (const Case& c : cases) {
        const BookingUse use = FindBookingUse(bookings, c.number);
        EXPECT_EQ(use.asRenter, c.asRenter) << c.number;
        EXPECT_EQ(use.asDriver, c.asDriver) << c.number;
        EXPECT_EQ(use.any(), c.asRenter || c.asDriver);
    }
}

TEST_F(RenterFixture, ATransferThatCannotBeMadeChangesNothing)
{
    addRenter(5, "Smith", "John");
    addBooking(1, 5, 6, 0, 0, 1);
    db::Table renter;
    open(renter, "RENTER");
    // No renter 9: nothing is written.
    EXPECT_THROW(TransferRenterToCompany(renter.database(), 9), db::DbError);
    EXPECT_EQ(count("COMPANY"), 0);
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(1), "RESTYPE"), "1");
    TransferRenterToCompany(renter.database(), 5);
    EXPECT_EQ(count("COMPANY"), 1);
    EXPECT_EQ(count("RENTER"), 0);
    EXPECT_EQ(stored("BOOKING", "RESNO", key6(1), "RESTYPE"), "3");
}
