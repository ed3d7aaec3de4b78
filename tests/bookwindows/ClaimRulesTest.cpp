// The claim period of a rental and of a fleet vehicle, the incident check, the typed
// driver's checks and the driver details a claim takes from a renter.
#include "booking/claims/ClaimRules.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace claims;

namespace {
// Checks the claim rules as plain functions, without a window or tables: the period in which an
// incident may fall, the lines and messages about it, and what is taken from driver details. Both
// period functions yield a ClaimPeriod, which the incident check and the line texts then read.
// This fixed moment is the end of a period that is still open.
const QDateTime kNow(QDate(2006, 6, 20), QTime(14, 30));
}

// The period starts on the start date at the out time. Times become whole numbers of hours and
// minutes, so 10.00 turns into 1000. With 3 days from the 1st, an in time of 9.00 ends on the 4th
// and 11.00 on the 3rd; status 1 ignores both and ends at kNow.
TEST(ClaimPeriod, TheRentalEndsAtTheInTimeOneDayEarlierWhenItComesBackLaterInTheDay)
{
    struct Case {
        const char* what;
        double timeIn;
        int status;
        QDate end;
        int endTime;
    } cases[] = {
        {"in 09.00 before out 10.00", 9.00, 2, QDate(2006, 6, 4), 900},
        {"in 11.00 after out 10.00", 11.00, 2, QDate(2006, 6, 3), 1100},
        {"in at the out time", 10.00, 2, QDate(2006, 6, 4), 1000},
        {"booked out: ends now", 9.00, 1, QDate(2006, 6, 20), 1430},
    };
    for (const Case& c : cases) {
        const ClaimPeriod p = AgreementPeriod(QDate(2006, 6, 1), 3, 10.00, c.timeIn, c.status, kNow);
        EXPECT_EQ(p.startDate, QDate(2006, 6, 1)) << c.what;
        EXPECT_EQ(p.startTime, 1000) << c.what;
        EXPECT_EQ(p.endDate, c.end) << c.what;
        EXPECT_EQ(p.endTime, c.endTime) << c.what;
    }
}

// The time matters only on the two boundary dates, where the boundary itself is inside. On the 4th
// 900 passes and 930 fails, while midnight on the 2nd passes although 0 is less than the out time
// 1000.
TEST(ClaimPeriod, IncidentsInsideAndOutside)
{
    const ClaimPeriod closed = AgreementPeriod(QDate(2006, 6, 1), 3, 10.00, 9.00, 2, kNow);
    EXPECT_EQ(AgreementPeriodLine(closed), "Between 01/06/2006 at 10.00 and 04/06/2006 at 9.00");
    struct Case {
        const char* what;
        QDate date;
        int time;
        bool inside;
    } cases[] = {
        {"on the start date at the out time", QDate(2006, 6, 1), 1000, true},
        {"on the start date before the out time", QDate(2006, 6, 1), 959, false},
        {"on the end date at 09.30, after the in time", QDate(2006, 6, 4), 930, false},
        {"on the end date at the in time", QDate(2006, 6, 4), 900, true},
        {"the day before", QDate(2006, 5, 31), 1200, false},
        {"the day after", QDate(2006, 6, 5), 100, false},
        {"in between at midnight", QDate(2006, 6, 2), 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithinPeriod(closed, c.date, c.time), c.inside) << c.what;
    EXPECT_EQ(OutsidePeriodMessage(true), "The date and time of the incident must be within the period of the rental");
    EXPECT_EQ(OutsidePeriodMessage(false),
              "The date and time of the incident must be within the time the vehicle is on your fleet");
}

TEST(ClaimPeriod, FleetVehicleFromItsOnFleetDateToNowOrItsOffFleetDate)
{
    FleetDates live;
    // Both start dates are set, so the expected start shows which one is used: the purchase date
    // here, and dTon once the vehicle is temporary.
    live.dPurchase = QDate(2005, 3, 1);
    live.dTon = QDate(2006, 1, 1);
    ClaimPeriod p = FleetPeriod(live, kNow);
    EXPECT_EQ(p.startDate, QDate(2005, 3, 1));
    EXPECT_EQ(p.startTime, 0);
    EXPECT_EQ(p.endDate, kNow.date());
    EXPECT_EQ(p.endTime, 1430);
    EXPECT_EQ(FleetPeriodLine(p), "Vehicle put on fleet on 01/03/2005");
    EXPECT_TRUE(WithinPeriod(p, kNow.date(), 1430));
    EXPECT_FALSE(WithinPeriod(p, kNow.date(), 1431)) << "later today than now";

    FleetDates temporary = live;
    temporary.temporary = true;
    // Status 4 ends the period of a temporary vehicle at dToff, and status 5 below ends that of a
    // sold one at dDispose. The line mentions the end only when the vehicle has left the fleet.
    temporary.status = 4;
    temporary.dToff = QDate(2006, 2, 1);
    p = FleetPeriod(temporary, kNow);
    EXPECT_EQ(p.startDate, QDate(2006, 1, 1));
    EXPECT_EQ(p.endDate, QDate(2006, 2, 1));
    EXPECT_EQ(FleetPeriodLine(p), "Vehicle put on fleet on 01/01/2006 off fleet on 01/02/2006");

    FleetDates sold = live;
    sold.status = 5;
    sold.dDispose = QDate(2006, 5, 5);
    EXPECT_EQ(FleetPeriod(sold, kNow).endDate, QDate(2006, 5, 5));
}

// The function returns no value when all is well, which the loop turns into an empty text. The
// birth date must lie before the incident, and the test date, when given, between the birth and
// the incident.
TEST(ClaimDriver, TypedDriverChecks)
{
    const QDate incident(2006, 6, 2);
    struct Case {
        const char* what;
        UnlistedDriver d;
        QString fault;
    } cases[] = {
        {"all well", {"J Smith, 1 High St", QDate(1970, 1, 1), QDate(1990, 1, 1), "Full"}, ""},
        {"no test date is allowed", {"J Smith", QDate(1970, 1, 1), QDate(), "Full"}, ""},
        {"no name", {"  ", QDate(1970, 1, 1), QDate(), "Full"}, "Please enter the name and address of the driver"},
        {"no licence", {"J Smith", QDate(1970, 1, 1), QDate(), ""}, "Please enter the type of driving licence"},
        {"born on the incident date", {"J Smith", incident, QDate(), "Full"}, "This is an invalid date of birth"},
        {"test before birth", {"J Smith", QDate(1970, 1, 1), QDate(1969, 1, 1), "Full"},
         "This is an invalid test passed date"},
        {"test after the incident", {"J Smith", QDate(1970, 1, 1), QDate(2006, 6, 3), "Full"},
         "This is an invalid test passed date"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnlistedDriverFault(c.d, incident).value_or(QString()), c.fault) << c.what;
}

TEST(ClaimDriver, DetailsFromTheRenterRecord)
{
    RenterAddress r;
    r.title = "Mr";
    r.forename = "John";
    r.surname = "Smith";
    r.home[0] = "1 High Street";
    r.home[2] = "Leeds";
    r.postcode = "LS1 1AA";
    // The empty second address line is left out instead of leaving a bare comma. The two blanks
    // after the name are part of the expected text.
    EXPECT_EQ(PackDriverName(r), "Mr John Smith,  1 High Street, Leeds, LS1 1AA");

    const QStringList conditions = {"Diabetes", "Epilepsy", "Heart condition", "Defective eyesight",
                                    "Defective hearing"};
    // Each letter answers for the condition at the same position: Y in the second and fifth places
    // picks Epilepsy and Defective hearing. A blank follows each one, the last included.
    EXPECT_EQ(MedicalConditions("NYNNY", conditions), "Epilepsy Defective hearing ");
    EXPECT_EQ(MedicalConditions("", conditions), "");
    // Only the date and the code of each conviction are kept; the words after CD10 are dropped.
    EXPECT_EQ(UnpackConvict("05/2004 SP30\n01/2003 CD10 careless driving"),
              "05/2004 SP30  01/2003 CD10 ");
    EXPECT_EQ(UnpackMemo("03/2004 Rear-ended\n01/2005 Parked\n"), "03/2004 Rear-ended 01/2005 Parked");
    // Both kinds of line ending count as one break, so no carriage return is left in the text.
    EXPECT_EQ(GetFromMemo("a\r\nb\nc"), "a, b, c");

    // On 20 June 2006 a birthday on that day counts, giving 26, and one a day later does not,
    // giving 25. A null birth date gives 0.
    struct Case {
        QDate birth;
        int age;
    } ages[] = {{QDate(1980, 6, 20), 26}, {QDate(1980, 6, 21), 25}, {QDate(1980, 2, 29), 26}, {QDate(), 0}};
    for (const Case& c : ages)
        EXPECT_EQ(DriverAge(c.birth, QDate(2006, 6, 20)), c.age) << c.birth.toString().toStdString();
}
