// The start time of a hire is checked as the clerk leaves its box, whether or not the end time
// is filled in yet: a time that is no time of day is told there and then, with the focus kept
// on it and nothing worked out from it; a new agreement's start time earlier than now is raised
// to now. Driven through the agreement screen's own box handling.
#include "booking/BookingFixture.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QLineEdit>

using namespace bookingtest;
using Op = TBookingOperation;

namespace {

struct StartTimeLeft : BookingFixture {
    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    void TearDown() override
    {
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }
    // The start time typed after today's start date, the end left empty, and the box left for
    // the end date as the clerk tabs on.
    void leaveStartTime(TBookMaint* s, const QString& typed)
    {
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        auto* from = s->findChild<QLineEdit*>("RentalFromTime");
        testsupport::focus(from);
        setBox(s, "RentalFromTime", typed);
        responder->seen.clear();
        testsupport::focus(s->findChild<QLineEdit*>("RentalToDate"));
    }
    static QString focused()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};

} // namespace

TEST_F(StartTimeLeft, ABadStartTimeIsToldWhenItsBoxIsLeft)
{
    const struct {
        const char* typed;
        Op operation;
        QStringList told;
        const char* shown; // the box afterwards
        QTime time;        // the booking's start time
    } cases[] = {
        {"12.60", Op::boNewReservation, {"This is an invalid time. The format is 0.00 to 23.59"}, "12.60", QTime()},
        {"24.10", Op::boNewReservation, {"The maximum time is 23.59"}, "24.10", QTime()},
        {"12.30", Op::boNewReservation, {}, "12.30", QTime(12, 30)},
        {"9.3", Op::boNewReservation, {}, "9.30", QTime(9, 30)},
        // A hire starting now starts no earlier than now.
        {"8.00", Op::boNewAgreement, {}, "9.00", QTime(9, 0)},
        {"12.75", Op::boNewAgreement, {"This is an invalid time. The format is 0.00 to 23.59"}, "12.75", QTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TBookMaint* s = startOperation(c.operation, 1);
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        ASSERT_TRUE(s->Model().RentalToTime.isNull());
        leaveStartTime(s, c.typed);
        EXPECT_EQ(texts(), c.told);
        EXPECT_EQ(s->findChild<QLineEdit*>("RentalFromTime")->text(), c.shown);
        EXPECT_EQ(s->Model().RentalFromTime, c.time);
        // A refused time keeps the focus; nothing is worked out while the end is not known.
        EXPECT_EQ(focused(), c.told.isEmpty() ? "RentalToDate" : "RentalFromTime");
        EXPECT_EQ(s->Model().DaysOnRent, 0);
        s->CancelTheLot(false);
        s->close();
        testsupport::settle();
    }
}

// Once the end is filled in too, a good start time leads on to the days on rent as before.
TEST_F(StartTimeLeft, WithTheEndFilledInTheDaysOnRentFollow)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(2)));
    setBox(s, "RentalToTime", "12.30");
    leaveStartTime(s, "12.30");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Model().DaysOnRent, 2);
    // And a bad end time is still told when its box is left.
    auto* to = s->findChild<QLineEdit*>("RentalToTime");
    testsupport::focus(to);
    setBox(s, "RentalToTime", "13.61");
    responder->seen.clear();
    testsupport::focus(s->findChild<QLineEdit*>("RentalFromDate"));
    EXPECT_EQ(texts(), QStringList({"This is an invalid time. The format is 0.00 to 23.59"}));
    EXPECT_EQ(focused(), "RentalToTime");
}
