// The booking's vehicle group is the group of the vehicle on it, apart from the group it is
// charged as: a reservation for a medium car booked out on a medium car but charged as a small
// one keeps the medium group through its book-in, and an agreement whose small car is exchanged
// for a medium one keeps the medium group at its final book-in. Driven through the agreement
// screen on a counter site, on a data folder's database file and on a database server.
#include "CounterScreen.h"

#include "booking/BookingCodes.h"
#include "booking/quotation/Quotes.h"
#include "booking/quotation/VehicleExchange.h"
#include "support/UserInput.h"

#include <QGroupBox>

using namespace booklifetest;

namespace {

struct VehicleGroupAtBookIn : EmptyScreen {
    // The starting groups: A "Small car" at list position 0, B "Medium car" at 1, both cars.
    static constexpr int SmallCar = 0;
    static constexpr int MediumCar = 1;

    // A small and a medium car with their make and model on file, as the fleet screen keeps them.
    void SetUp() override
    {
        EmptyScreen::SetUp();
        add("VTYPE", {{"VTYPE", 30}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "1.6 LX"}, {"DERIVATIVE", "Zetec"}});
        for (const auto& [unit, reg, group, mileage] :
             {std::tuple{21, "SA21SML", "A", 1000}, std::tuple{20, "MB20MED", "B", 4000}})
            add("VEHICLE", {{"UNIT", unit}, {"REG_NO", reg}, {"STATUS", 0}, {"GROUP", group}, {"MILEAGE", mileage},
                            {"VTYPE", 30}, {"VEMKOGRP", "1"}, {"CATEGORY", "01"}});
    }
    // A reservation of three days from today at 09.00 for the group at the list position.
    int reservationFor(int group)
    {
        start(false, true, 0);
        setBox(s, "ChargedGroup", group);
        pricing().ChargedGroupChange(*s);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(3)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
        card();
        save();
        return lastReservation();
    }
    // Booked out on the unit typed in, charged as the group at the list position; what the
    // vehicle's checks told.
    QStringList bookOutChargedAs(int resNo, int group, int unit, int mileage)
    {
        choose(false, resNo);
        responder->typed = {"JANE"};
        click("btnBookOut");
        EXPECT_EQ(s->State().OperationType, Op::boBookOut);
        setBox(s, "ChargedGroup", group);
        pricing().ChargedGroupChange(*s);
        setBox(s, "UnitNumber", QString::number(unit));
        responder->seen.clear();
        EXPECT_TRUE(pricing().FindVehicle(*s)) << texts().join("|").toStdString();
        const QStringList told = texts();
        setBox(s, "MileageOut", QString::number(mileage));
        save();
        return told;
    }
    QString groups(int resNo) { return stored(resNo, "GROUP") + "/" + stored(resNo, "GROUPCHRG"); }
};

} // namespace

TEST_F(VehicleGroupAtBookIn, AMediumCarChargedAsASmallOneKeepsItsGroupThroughTheBookIn)
{
    const int res = reservationFor(MediumCar);
    EXPECT_EQ(groups(res), "B/B") << texts().join("|").toStdString();
    EXPECT_EQ(bookOutChargedAs(res, SmallCar, 20, 4000),
              QStringList{"Warning - you are selecting a vehicle out of the charged group"});
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    // The vehicle's group and the charged group, each in its own field.
    EXPECT_EQ(groups(res), "B/A");
    // Loaded, the screen knows both.
    choose(true, raOf(res));
    EXPECT_EQ(s->Model().ActualGroup, "B");
    EXPECT_EQ(booking::ChargedGroupCode(*s), "A");
    // Booked in two days later: still a medium car charged as a small one.
    bookIn(res, QDate(2026, 12, 16), 4200);
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(groups(res), "B/A");
    // Amended after its book-in, it keeps them too.
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    save();
    EXPECT_EQ(groups(res), "B/A");
}

// A reservation without a vehicle is of the group it is charged as; the charged group changed
// before a vehicle is chosen changes both.
TEST_F(VehicleGroupAtBookIn, AReservationWithoutAVehicleIsOfItsChargedGroup)
{
    const int res = reservationFor(SmallCar);
    EXPECT_EQ(groups(res), "A/A");
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(s->Model().ActualGroup, "");
    setBox(s, "ChargedGroup", MediumCar);
    pricing().ChargedGroupChange(*s);
    save();
    EXPECT_EQ(groups(res), "B/B");
}

TEST_F(VehicleGroupAtBookIn, AfterAnExchangeForAMediumCarTheFinalBookInKeepsTheMediumGroup)
{
    // A small car charged as a small car, booked out today at 09.00 on unit 21.
    const int res = reservationFor(SmallCar);
    EXPECT_EQ(bookOutChargedAs(res, SmallCar, 21, 1000), QStringList{});
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(groups(res), "A/A");
    // Ten minutes later the clerk exchanges it for the medium car, through the exchange of the
    // quotation area (the site asks no quotation service).
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 10)));
    s->Services().SetQuotes(std::make_unique<TQuotes>());
    choose(true, raOf(res));
    responder->script = {Answer::Yes};
    click("btnExchange");
    testsupport::settle();
    auto* search = s->findChild<QLineEdit*>("ExchangeSearch");
    ASSERT_NE(search, nullptr) << texts().join("|").toStdString();
    testsupport::type(search, "MB");
    testsupport::enter(search);
    ASSERT_FALSE(s->findChild<QGroupBox*>("EFPanel")->isHidden()) << texts().join("|").toStdString();
    responder->seen.clear();
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnAcceptExchange")->click();
    testsupport::settle();
    EXPECT_EQ(texts(), QStringList({"Confirm the transfer of this vehicle"})) << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "UNIT"), "20");
    EXPECT_EQ(groups(res), "B/A");
    // Booked in two days later on the medium car: the small group is not put back.
    bookIn(res, QDate(2026, 12, 16), 4150);
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "UNIT"), "20");
    EXPECT_EQ(groups(res), "B/A");
}
