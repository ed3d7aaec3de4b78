// The vehicle exchange on the agreement screen: the fifteen-minute window, the browse's
// searches, the refusals, the tables written together, the logs, and a new quotation for a
// booking that has one.
#include "../booking/BookingFixture.h"
#include "../quote/ReplyDocuments.h"

#include "booking/quotation/QuoteScreen.h"
#include "booking/quotation/Quotes.h"
#include "booking/quotation/VehicleExchange.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "quote/QuoteGuid.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"

#include <QDir>
#include <algorithm>
#include <tuple>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bookingtest;
using Op = TBookingOperation;

namespace {

// The service is built with this text and SetUp puts the same text in the transport password
// variable, so both ends of a connection work from one key.
const char Password[] = "exchange quote key";

// The documents area replaced: the exchange print is recorded with the registration given back
// (the printed form is tested with the documents).
struct ExchangePrints : TDocumentService {
    // Both lists gain one entry for each print, so entry n of one belongs with entry n of the
    // other. Comparing a whole list therefore checks how often the form was printed as well as its
    // registration.
    QStringList returned, takenRegistrations;
    void PrintExchangeAgreement(TBookMaint&, const QString& registration, const QString& taken) override
    {
        returned << registration;
        takenRegistrations << taken;
    }
};

// Fixture for a screen whose quotation and document areas have been replaced. The order matters:
// SetUp starts the service, the test fills the tables and makes the screen, and then installAreas
// gives that screen its areas. Until then s, quotes and prints are null.
struct VehicleExchange : BookingFixture {
    quoteservice::QuoteService quoteService{Password};
    TBookMaint* s = nullptr;
    // Borrowed, like prints below: the screen's services own both objects once installAreas has
    // moved them in, so neither pointer may be deleted here or used after the screen is gone.
    TQuotes* quotes = nullptr;
    ExchangePrints* prints = nullptr;
    QDate day;

    // The quotation area talking to the test service at 10:35 on the exchange day.
    void installAreas()
    {
        // An agreement that starts at 10.30 is five minutes old at this time, well inside the
        // fifteen minutes. Tests of the edges set the clock again themselves.
        db::setFixedNow(QDateTime(day, QTime(10, 35)));
        auto area = std::make_unique<TQuotes>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        quotes = area.get();
        TRemoteCheckOptions o;
        // The port comes from the service object, which SetUp has already started by the time a
        // test gets here.
        o.port = quoteService.port();
        o.receiveTimeout = o.exchangeTimeout = 30000;
        quotes->SetConnectionOptions(o);
        s->Services().SetQuotes(std::move(area));
        // The exchange print is the documents' (tested there): recorded here.
        auto docs = std::make_unique<ExchangePrints>();
        prints = docs.get();
        s->Services().SetDocuments(std::move(docs));
    }

    // The base fixture is set up first and torn down last, so the service, the password variable
    // and the clock are put back while the base is still standing.
    void SetUp() override
    {
        BookingFixture::SetUp();
        qputenv(quote::TransportPasswordVariable, Password);
        quoteService.start();
        // Taken once, so that the booking's dates, the screen's date boxes and the fixed clock are
        // all worked out from the same day.
        day = QDate::currentDate();
    }
    void TearDown() override
    {
        quoteService.stop();
        qunsetenv(quote::TransportPasswordVariable);
        // The fixed time is held outside the fixture, so an invalid QDateTime replaces it here;
        // otherwise 10:35 would carry over into the next test.
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }

    // Adds one fleet row. In these tests status 0 is a vehicle that can be taken and 1 one that is
    // booked out; raNo is the agreement it is out on, with 0 for none, which is also what a
    // vehicle handed back is expected to hold.
    void vehicle(int unit, const char* reg, const char* group, int status, int mileage, int raNo = 0)
    {
        add("VEHICLE", {{"UNIT", unit}, {"REG_NO", reg}, {"GROUP", group}, {"STATUS", status}, {"MILEAGE", mileage},
                        {"RA_NO", raNo}, {"VEMKOGRP", "1"}});
    }

    // A booked-out agreement 1234 (reservation 500) that started at 10.30 today on unit 1.
    void bookedOut()
    {
        makeFolder();
        MainState().SetLocation(24, "127.0.0.1");
        MainState().SetLocation(23, "{11111111-2222-3333-4444-555555555555}");
        MainState().SetUser("TESTER");
        // A1 and B1 share vehicle type 001 while V1 has 002. An exchange from A1 to B1 can
        // therefore go through although the group changes, and one to V1 is refused.
        add("GROUPS", {{"GROUP", "A1"}, {"DESC", "Small car"}, {"VCLTYPE", "001"}});
        add("GROUPS", {{"GROUP", "B1"}, {"DESC", "Medium car"}, {"VCLTYPE", "001"}});
        add("GROUPS", {{"GROUP", "V1"}, {"DESC", "Van"}, {"VCLTYPE", "002"}});
        // Unit 1 is the vehicle to give back. Units 2, 4 and 12 are free and unit 3 is out on
        // another agreement, 999. The registrations BB22BBB and BC33CCC share their first letter,
        // and units 1 and 12 their first digit, so the searches have something to tell apart.
        vehicle(1, "AA11AAA", "A1", 1, 1000, 1234);
        vehicle(2, "BB22BBB", "B1", 0, 5000);
        vehicle(3, "BC33CCC", "A1", 1, 300, 999);
        vehicle(4, "VD44DDD", "V1", 0, 100);
        vehicle(12, "AE12EEE", "A1", 0, 1200);
        // The booking must agree with the row of unit 1: the same agreement number 1234, group A1
        // and mileage 1000.
        add("BOOKING", {{"RESNO", 500}, {"RA_NO", 1234}, {"STATUS", 1}, {"UNIT", 1}, {"GROUP", "A1"},
                        {"STARTDATE", day}, {"MILESOUT", 1000}});
        s = startOperation(Op::boNewAgreement, 1);
        // ASSERT_TRUE returns from the function it stands in, so a helper that uses it has to
        // return void.
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        // The clock stands at 10:35 once the screen's work tables are made (their names come
        // from the clock).
        installAreas();
        // The operation was started as a new agreement, so the state and boxes of a booked-out one
        // are filled in by hand from here on. They must match the BOOKING row added above.
        s->State().CurrentStatus = 1;
        s->State().CurrentRANumber = 1234;
        // The vehicle type of groups A1 and B1; the van's group V1 has 002.
        s->State().UnitVehicleType = "001";
        setBox(s, "ReserveNo", "500");
        setBox(s, "RentalFromDate", day.toString("dd/MM/yyyy"));
        // Screen times are written with a dot: 10.30 is half past ten. The window is counted from
        // this box and the date box above it.
        setBox(s, "RentalFromTime", "10.30");
        // Three days on at the same time of day, in step with the 3 in DaysCharged and DaysOnRent.
        setBox(s, "RentalToDate", day.addDays(3).toString("dd/MM/yyyy"));
        setBox(s, "RentalToTime", "10.30");
        setBox(s, "UnitNumber", "1");
        setBox(s, "Registration", "AA11AAA");
        setBox(s, "VehicleMake", "Ford Focus");
        setBox(s, "MileageOut", "1000");
        setBox(s, "DaysCharged", "3");
        setBox(s, "DaysOnRent", "3");
        // Drops whatever the screen said while it was being made, so that texts() in a test starts
        // empty.
        boxes().seen.clear();
    }

    quotation::TVehicleExchange& exchange() { return quotes->Exchange(*s); }
    QLineEdit* search() { return child<QLineEdit>(s, "ExchangeSearch"); }
    // Reads the exchange's own vehicle table, so it tells which row a search has left the browse
    // on, not which vehicle the agreement has.
    QString currentReg() { return exchange().ExchangeVehicle().field("REG_NO").asString().trimmed(); }

    // Opens the browse through the button's command, as the screen does. The clock must be inside
    // the window. The opening question stays in the list of seen boxes, so a test that checks
    // later messages clears the list first.
    void openExchange()
    {
        // Answers the question whether the vehicle is really to be exchanged.
        script({platform::Answer::Yes});
        s->Services().Command(*s, "btnExchange", "Exchange vehicle");
        settle();
    }

    // Reads one field of a stored row, not of the screen. Number keys are padded on the left to
    // six characters, so reservation 500 is passed as "   500" and unit 2 as "     2"; the value
    // comes back trimmed.
    QString field(const char* table, const char* index, const QString& key, const char* name)
    {
        return stored(table, index, key, name).trimmed();
    }

    // The saved reply of the agreement's quotation, as the quote step kept it.
    void savedQuote(const QString& id)
    {
        testquote::ReplySpec saved;
        saved.rentalID = id;
        saved.status = "Pending";
        saved.approval = quote::NewGUIDText();
        // The cost is 40.00 and the last figure, 1000, is the theft liability. Tests that quote
        // again use a cost of 45.00, so an old figure can be told from a new one.
        saved.offers = {{"Standard", "40.00", "500", "1000"}};
        // QFile does not create missing folders, so without this the open below would fail.
        QDir().mkpath(quotation::QuotesFolder());
        QFile f(quotation::SavedQuotePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testquote::BuildReply(saved));
    }

    // The service's answers: the offers given for a quote, each reply with a new approval.
    void answers(const QString& id, QList<testquote::OfferSpec> offers)
    {
        // The lambda runs later, when a request arrives and this function has long returned, so id
        // and offers are captured by value.
        quoteService.setReplyBuilder([id, offers](const QByteArray& request) {
            testquote::ReplySpec r;
            r.rentalID = id;
            r.status = "Pending";
            r.approval = quote::NewGUIDText();
            // Offers go into the reply to a quote request; an acceptance is answered without them.
            // An empty list makes the service's answer to a quote a decline.
            if (quoteservice::QuoteService::MessageTypeOf(request) == quote::MessageTypeGUID(quote::mkQuote))
                r.offers = offers;
            return testquote::BuildReply(r);
        });
    }

    // Unit 1 is a temporary vehicle; the booking invoiced or not.
    void temporaryHandedBack(bool invoiced)
    {
        // Two rows get the same treatment: TEMPORARY is set on unit 1, and LINVOICED on
        // reservation 500 takes the caller's value. Both rows must exist, so bookedOut comes
        // first.
        for (const auto& [table, index, key, name, value] :
             {std::tuple{"VEHICLE", "UNIT", "     1", "TEMPORARY", true},
              {"BOOKING", "RESNO", "   500", "LINVOICED", invoiced}}) {
            db::Table t;
            open(t, table, index);
            // The exact seek has to land before edit, or the change would not be made to the row
            // meant.
            ASSERT_TRUE(t.seek(key, db::SeekMode::Exact));
            t.edit();
            t.field(name).setAsBoolean(value);
            t.post();
        }
    }

    // A whole exchange: open the browse, type the letters, choose with Enter and accept. The
    // mileage is left as offered, so a single Yes, for the transfer, is enough.
    void exchangeFor(const char* letters)
    {
        openExchange();
        type(search(), letters);
        enter(search());
        // Cleared after the vehicle is chosen, so texts() afterwards holds just what accepting the
        // exchange brought up.
        boxes().seen.clear();
        script({platform::Answer::Yes});
        child<QPushButton>(s, "btnAcceptExchange")->click();
        settle();
    }
};

TEST_F(VehicleExchange, OutsideItsWindowTheButtonGoesAndNothingElseHappens)
{
    bookedOut();
    // One minute before the start at 10.30, and one minute after 10:45, where the fifteen minutes
    // end.
    for (const QTime now : {QTime(10, 29), QTime(10, 46)}) {
        db::setFixedNow(QDateTime(day, now));
        // The first pass hides the button, so it is shown again each time; otherwise the second
        // pass would find it hidden whatever the command did.
        child<QPushButton>(s, "btnExchange")->show();
        s->Services().Command(*s, "btnExchange", "Exchange vehicle");
        EXPECT_TRUE(child<QPushButton>(s, "btnExchange")->isHidden());
        EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    }
    // An agreement that started yesterday never can.
    db::setFixedNow(QDateTime(day, QTime(10, 35)));
    // The time of day is back at 10:35, which is allowed for today, so the refusal can come from
    // the date alone.
    setBox(s, "RentalFromDate", day.addDays(-1).toString("dd/MM/yyyy"));
    EXPECT_FALSE(quotes->ExchangeAllowed(*s));
}

TEST_F(VehicleExchange, TheWindowTestOnLoadingWritesNothing)
{
    bookedOut();
    db::Table system;
    open(system, "SYSTEM");
    system.first();
    // The date and time in the system row are noted before the question is asked, to compare with
    // afterwards.
    const QDate before = system.field("DLAST").asDate();
    const QString beforeTime = system.field("TLAST").asString();
    EXPECT_TRUE(quotes->ExchangeAllowed(*s));
    // The values in this open table were read before the call, so the row is read again; a write
    // made meanwhile would otherwise go unnoticed.
    system.refresh();
    EXPECT_EQ(system.field("DLAST").asDate(), before);
    EXPECT_EQ(system.field("TLAST").asString(), beforeTime);
}

TEST_F(VehicleExchange, TheSearchFollowsTheLettersThatMatchAndTheUnitIndexTakesNumbers)
{
    bookedOut();
    openExchange();
    ASSERT_TRUE(exchange().Open());
    EXPECT_EQ(texts(), QStringList({"Do you really want to exchange this vehicle"}));
    EXPECT_EQ(exchange().BrowseIndex(), "AVAIL");
    // The screen's own buttons are disabled while the exchange is open; rejecting it below enables
    // them again.
    EXPECT_FALSE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    type(search(), "B");
    EXPECT_EQ(search()->text(), "B");
    // BC33CCC begins with B as well, but the search stops at the free BB22BBB.
    EXPECT_EQ(currentReg(), "BB22BBB");
    type(search(), "X"); // nothing begins "BX": the key is not taken
    EXPECT_EQ(search()->text(), "B");
    EXPECT_EQ(currentReg(), "BB22BBB");
    // A click on a column title picks the index the browse and its search follow: title 0 gives
    // UAVAIL, searched by unit, and title 1 RAVAIL, while title 3 leaves the index alone.
    exchange().ExchangeGridTitleClick(0);
    EXPECT_EQ(exchange().BrowseIndex(), "UAVAIL");
    // The edit still holds the "B" typed under the other index, and digits would be added after
    // it.
    search()->clear();
    type(search(), "12");
    EXPECT_EQ(search()->text(), "12");
    // Unit 1 also begins with the first digit, so the second one has to move the search on to unit
    // 12.
    EXPECT_EQ(currentReg(), "AE12EEE");
    exchange().ExchangeGridTitleClick(1);
    EXPECT_EQ(exchange().BrowseIndex(), "RAVAIL");
    exchange().ExchangeGridTitleClick(3); // "Model" changes nothing
    EXPECT_EQ(exchange().BrowseIndex(), "RAVAIL");
    child<QPushButton>(s, "btnRejectExchange")->click();
    EXPECT_FALSE(exchange().Open());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isEnabled());
}

TEST_F(VehicleExchange, UnavailableVehiclesAndOtherVehicleTypesAreRefused)
{
    bookedOut();
    openExchange();
    boxes().seen.clear();
    exchange().ExchangeGridTitleClick(1);
    type(search(), "BC");
    ASSERT_EQ(currentReg(), "BC33CCC");
    EXPECT_FALSE(exchange().ExchangeGridDblClick());
    // The number comes from the RA_NO of the vehicle's row and is padded, so the run of spaces
    // before 999 belongs to the expected text.
    EXPECT_EQ(texts(), QStringList({"This vehicle is Booked out on RA   999"}));
    boxes().seen.clear();
    search()->clear();
    // Unit 4 is free, so its status cannot be the cause: the refusal comes from type 002 against
    // the agreement's 001.
    type(search(), "V");
    ASSERT_EQ(currentReg(), "VD44DDD");
    EXPECT_FALSE(exchange().ExchangeGridDblClick());
    EXPECT_EQ(texts(), QStringList({"You must select the same type of vehicle as the charged group"}));
    EXPECT_TRUE(child<QGroupBox>(s, "EFPanel")->isHidden());
    // A refused vehicle must not be left in edit: the table is still browsing and the entry panel
    // has not opened.
    EXPECT_EQ(exchange().ExchangeVehicle().state(), db::TableState::Browse);
}

TEST_F(VehicleExchange, EscapeLeavesTheExchangeWithoutChangingAnything)
{
    bookedOut();
    // Escape in the grid closes the exchange.
    openExchange();
    type(search(), "B");
    // No answer is scripted here: Escape in the grid closes the browse alone, and the operation on
    // the screen goes on, which is why the exchange can be opened again below.
    press(child<QWidget>(s, "ExchangeGrid"), Qt::Key_Escape);
    EXPECT_FALSE(exchange().Open());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    EXPECT_TRUE(child<QWidget>(s, "MainPanel")->isEnabled());
    // Escape in the search edit is the screen's own reject: answered Yes, the operation in hand
    // is abandoned, and the exchange with it.
    openExchange();
    ASSERT_TRUE(exchange().Open());
    boxes().seen.clear();
    script({platform::Answer::Yes});
    press(search(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments"}));
    EXPECT_FALSE(exchange().Open());
    EXPECT_TRUE(child<QWidget>(s, "ButtonPanel")->isEnabled());
    EXPECT_TRUE(child<QWidget>(s, "MainPanel")->isEnabled());
    // The difference from Escape in the grid: here the whole operation has ended, not just the
    // exchange.
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    // The stored rows are checked as well as the screen: the booking still has unit 1, unit 2 is
    // still free and nothing was logged.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "1");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "STATUS"), "0");
    EXPECT_EQ(count("QUOTELOG"), 0);
}

TEST_F(VehicleExchange, AnExchangeWithoutAQuotationWritesBothVehiclesAndTheBookingAndLogsIt)
{
    bookedOut();
    openExchange();
    // The vehicle the agreement has now, as the booking holds it.
    EXPECT_EQ(child<QLabel>(s, "PVUnit")->text(), "1");
    EXPECT_EQ(child<QLabel>(s, "PVReg")->text(), "AA11AAA");
    EXPECT_EQ(child<QLabel>(s, "PVMake")->text(), "Ford Focus");
    EXPECT_EQ(child<QLabel>(s, "PVMileage")->text(), "1000");
    type(search(), "B");
    enter(search());
    // Enter in the search chooses the current vehicle, and the entry panel appearing is the sign
    // that it was accepted.
    ASSERT_FALSE(child<QGroupBox>(s, "EFPanel")->isHidden()) << texts().join("|").toStdString();
    EXPECT_EQ(child<QLabel>(s, "EFReg")->text(), "BB22BBB");
    EXPECT_EQ(child<QLabel>(s, "EFUnit")->text(), "     2");
    // The mileage out starts as the vehicle's own 5000. It is left so here, which is why the
    // acceptance below asks about the transfer and not about the mileage.
    EXPECT_EQ(child<QLineEdit>(s, "EFMiles")->text(), "5000");
    // This default text replaces the damage noted for the old vehicle and is expected in the
    // booking's DAMAGEOUT1 below.
    EXPECT_EQ(child<QLineEdit>(s, "EFDamage1")->text(), "See check-in slip");
    EXPECT_EQ(child<QLabel>(s, "MileCap04")->text(), "Mileage out");
    boxes().seen.clear();
    script({platform::Answer::Yes});
    child<QPushButton>(s, "btnAcceptExchange")->click();
    settle();
    EXPECT_EQ(texts(), QStringList({"Confirm the transfer of this vehicle"}));
    EXPECT_FALSE(exchange().Open());

    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "MILESOUT"), "5000");
    // The booking's group follows the vehicle, from A1 to B1.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "GROUP"), "B1");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "DAMAGEOUT1"), "See check-in slip");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "STATUS"), "1");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "RA_NO"), "1234");
    // The old vehicle is free again with no agreement, and its mileage is the 1000 it went out
    // with.
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "STATUS"), "0");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "RA_NO"), "0");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "MILEAGE"), "1000");

    // The screen has no quote number in this test, so no quotation is asked for and there is no
    // failure to record.
    EXPECT_EQ(count("VEMKOERR"), 0);
    db::Table log;
    open(log, "QUOTELOG");
    log.first();
    ASSERT_FALSE(log.eof());
    // A row of type 4 records an exchange. The registration given back is kept in POSTCODE and the
    // one taken in REG_NO, so the two must not be swapped.
    EXPECT_EQ(log.field("LOGTYPE").asInteger(), 4);
    EXPECT_EQ(log.field("POSTCODE").asString().trimmed(), "AA11AAA");
    EXPECT_EQ(log.field("REG_NO").asString().trimmed(), "BB22BBB");
    EXPECT_EQ(log.field("RA_NO").asInteger(), 1234);
    EXPECT_EQ(s->Text("UnitNumber"), "2");
    // The agreement is printed in its exchange form, naming the vehicle given back.
    EXPECT_EQ(prints->returned, QStringList{"AA11AAA"});
    EXPECT_EQ(prints->takenRegistrations, QStringList{"BB22BBB"});
}

TEST_F(VehicleExchange, AChangedMileageOutIsConfirmedAndTheNewVehicleDatesItsLastHire)
{
    bookedOut();
    openExchange();
    type(search(), "B");
    enter(search());
    ASSERT_FALSE(child<QGroupBox>(s, "EFPanel")->isHidden()) << texts().join("|").toStdString();
    // Not confirmed: the exchange waits in the mileage edit.
    child<QLineEdit>(s, "EFMiles")->setText("5100");
    boxes().seen.clear();
    // A No at the mileage question stops the acceptance before the transfer question, so nothing
    // is written and the booking still has unit 1.
    script({platform::Answer::No});
    child<QPushButton>(s, "btnAcceptExchange")->click();
    settle();
    EXPECT_EQ(texts(), QStringList({"Do you really want to change the mileage on this vehicle from 5000 to 5100"}));
    EXPECT_TRUE(exchange().Open());
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "1");
    // Confirmed: the booking and the new vehicle carry the new mileage.
    boxes().seen.clear();
    // The answers are used in order: the first for the mileage, the second for the transfer.
    script({platform::Answer::Yes, platform::Answer::Yes});
    child<QPushButton>(s, "btnAcceptExchange")->click();
    settle();
    EXPECT_EQ(texts(), QStringList({"Do you really want to change the mileage on this vehicle from 5000 to 5100",
                                    "Confirm the transfer of this vehicle"}));
    EXPECT_FALSE(exchange().Open());
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "MILESOUT"), "5100");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "MILEAGE"), "5100");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "LASTRENT"), field("BOOKING", "RESNO", "   500", "STARTDATE"));
    // Two empty fields would also compare equal above, so the date is checked to be there.
    EXPECT_FALSE(field("VEHICLE", "UNIT", "     2", "LASTRENT").isEmpty());
}

TEST_F(VehicleExchange, AnExchangeWithAQuotationIsQuotedAgainAfterTheVehiclesAreWritten)
{
    bookedOut();
    const QString id = "{0A1B2C3D-1111-2222-3333-444455556666}";
    // A quote number on the screen is what makes the exchange ask for a quotation again; the tests
    // without one send nothing.
    s->State().QuoteNumber = id;
    savedQuote(id);
    // The same name as the offer in the reply below. The quotation is accepted under it without a
    // further question to the clerk.
    quotes->Working().AcceptedOffer = "Standard";
    // bookedOut leaves the renter and driver boxes unfilled, so a test that quotes fills them
    // itself. The renter is also the first driver here.
    for (const auto& [box, text] : {std::pair{"RenterTitle", "Mr"}, {"RenterForename", "Peter"}, {"RenterSurname", "Jones"},
                                    {"Driver1Title", "Mr"}, {"Driver1Forename", "Peter"}, {"Driver1Surname", "Jones"},
                                    {"Driver1DOB", "14/03/1975"}, {"Driver1TestPassed", "01/06/1995"},
                                    {"Driver1ExpiryDate", "14/03/2045"}})
        setBox(s, box, text);
    quoteService.setReplyBuilder([id](const QByteArray& request) {
        // Every vehicle in the booking's units is sent; the reply carries a new approval.
        testquote::ReplySpec r;
        r.rentalID = id;
        r.status = "Pending";
        r.approval = quote::NewGUIDText();
        if (quoteservice::QuoteService::MessageTypeOf(request) == quote::MessageTypeGUID(quote::mkQuote))
            r.offers = {{"Standard", "45.00", "500", "1000"}};
        return testquote::BuildReply(r);
    });
    openExchange();
    type(search(), "B");
    enter(search());
    boxes().seen.clear();
    script({platform::Answer::Yes});
    child<QPushButton>(s, "btnAcceptExchange")->click();
    settle();
    EXPECT_EQ(texts(), QStringList({"Confirm the transfer of this vehicle"})) << texts().join("|").toStdString();
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    // Asserted, since the two lines below index into the list. The quote comes first and its
    // acceptance second.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].messageType, quote::MessageTypeGUID(quote::mkQuote));
    EXPECT_EQ(seen[1].messageType, quote::MessageTypeGUID(quote::mkAcceptance));
    // The vehicles were already written when the service was asked.
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "STATUS"), "1");
    // The reference is the one the agreement had before: a new quotation after an exchange keeps
    // the rental's id.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "VEMKOQUOTE"), id);
    EXPECT_EQ(count("QUOTELOG"), 1);
    EXPECT_EQ(count("VEMKOERR"), 0);
}

TEST_F(VehicleExchange, AFailedQuotationIsLoggedAgainstTheReservationAndTheExchangeStands)
{
    bookedOut();
    const QString id = "{0A1B2C3D-1111-2222-3333-444455556666}";
    s->State().QuoteNumber = id;
    for (const auto& [box, text] : {std::pair{"RenterTitle", "Mr"}, {"RenterForename", "Peter"}, {"RenterSurname", "Jones"},
                                    {"Driver1Title", "Mr"}, {"Driver1Forename", "Peter"}, {"Driver1Surname", "Jones"},
                                    {"Driver1DOB", "14/03/1975"}, {"Driver1TestPassed", "01/06/1995"},
                                    {"Driver1ExpiryDate", "14/03/2045"}})
        setBox(s, box, text);
    // The service drops the connection without a reply, so the quotation fails in transport, which
    // is not the same as being declined.
    quoteService.setFault(quoteservice::Fault::CloseWithoutReply);
    openExchange();
    type(search(), "B");
    enter(search());
    boxes().seen.clear();
    script({platform::Answer::Yes});
    child<QPushButton>(s, "btnAcceptExchange")->click();
    settle();
    ASSERT_EQ(texts().size(), 2) << texts().join("|").toStdString();
    // Just the fixed first line is compared; the text after the line break describes the failure.
    EXPECT_TRUE(texts()[1].startsWith("Remote server get quote\n")) << texts()[1].toStdString();
    // The vehicles and the booking are written before the service is asked, so a failed quotation
    // does not undo them.
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "STATUS"), "1");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
    // No exchange row is logged in this case. The failure goes to VEMKOERR under the reservation
    // number, where a decline writes to both tables.
    EXPECT_EQ(count("QUOTELOG"), 0);
    db::Table err;
    open(err, "VEMKOERR");
    err.first();
    ASSERT_FALSE(err.eof());
    EXPECT_EQ(err.field("RESNO").asInteger(), 500);
    EXPECT_EQ(err.field("ERRTYPE").asInteger(), 4);
}

TEST_F(VehicleExchange, AfterTheExchangeTheScreenShowsTheNewVehicleItsFiguresAndTheNewQuotation)
{
    // A booked-out agreement with a quotation, loaded by its number as the clerk would.
    makeFolder();
    MainState().SetLocation(24, "127.0.0.1");
    MainState().SetLocation(23, "{11111111-2222-3333-4444-555555555555}");
    MainState().SetUser("TESTER");
    const QString id = "{0A1B2C3D-1111-2222-3333-444455556666}";
    // The service's replies carry approvals of their own, so finding this one again after the
    // exchange shows that the booking's approval was kept.
    const QString approval = "{9A1B2C3D-1111-2222-3333-444455556666}";
    add("GROUPS", {{"GROUP", "A1"}, {"DESC", "Small car"}, {"VCLTYPE", "001"}});
    add("GROUPS", {{"GROUP", "B1"}, {"DESC", "Medium car"}, {"VCLTYPE", "001"}});
    // Make, model and fuel come from these rows through each vehicle's VTYPE number. The two
    // differ in every one of them, so text left over from the old vehicle would show.
    add("VTYPE", {{"VTYPE", 10}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "Focus 1.6"}});
    add("VTYPE",
        {{"VTYPE", 20}, {"MAKE", "Vauxhall"}, {"MODEL", "Astra"}, {"MODELTYPE", "Astra 1.8"}, {"DIESEL", true}});
    add("VEHICLE", {{"UNIT", 1}, {"REG_NO", "AA11AAA"}, {"GROUP", "A1"}, {"STATUS", 1}, {"MILEAGE", 1000},
                    {"RA_NO", 1234}, {"VEMKOGRP", "1"}, {"VTYPE", 10}, {"CATEGORY", "02"}});
    add("VEHICLE", {{"UNIT", 2}, {"REG_NO", "BB22BBB"}, {"GROUP", "B1"}, {"STATUS", 0}, {"MILEAGE", 5000},
                    {"VEMKOGRP", "1"}, {"VTYPE", 20}, {"CATEGORY", "02"}});
    // The figures and damage text here are the starting point for the checks below: cost 40 and
    // theft 1000 must give way to the new quotation, while the rental totals must stay.
    add("BOOKING", {{"RESNO", 500}, {"RA_NO", 1234}, {"STATUS", 1}, {"UNIT", 1}, {"GROUP", "A1"}, {"GROUPCHRG", "A1"},
                    {"STARTDATE", day}, {"TIMEOUT", 10.30}, {"TIMEIN", 10.30}, {"HIREDAYS", 3}, {"PAYDAYS", 3},
                    {"MILESOUT", 1000}, {"DAMAGEOUT1", "Scratch on the bonnet"}, {"TOTPRICE", 90.0},
                    {"GRANDTOTAL", 90.0}, {"VAT", 18.0}, {"VEMKOQUOTE", id}, {"APPROVAL", approval},
                    {"VEMKOCOST", 40.0}, {"DAMAGE", 250.0}, {"THEFT", 1000.0}});
    savedQuote(id);
    // Both the cost and the theft liability differ from the saved quotation, 45.00 against 40.00
    // and 1200 against 1000.
    answers(id, {{"Standard", "45.00", "500", "1200"}});
    s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    // The areas go in after the screen is made and before the booking is loaded, so the load
    // already works with the test's quotation area.
    installAreas();
    // Covers questions that no script answers, such as those that may come up while the booking is
    // loaded.
    responder->fallback = platform::Answer::Yes;
    auto* number = child<QLineEdit>(s, "ResNo");
    number->setText("1234");
    emit number->returnPressed();
    settle();
    ASSERT_EQ(s->Text("Registration").trimmed(), "AA11AAA") << texts().join("|").toStdString();
    ASSERT_EQ(s->State().QuoteNumber, id);
    // Noted before the exchange, as the figure that must stand after it.
    const QString invoice = s->Text("TopInvoice");

    exchangeFor("B");
    EXPECT_EQ(texts(), QStringList({"Confirm the transfer of this vehicle"})) << texts().join("|").toStdString();
    EXPECT_FALSE(exchange().Open());

    // The booking's own fields and the vehicle.
    EXPECT_EQ(s->Text("UnitNumber"), "2");
    EXPECT_EQ(s->Text("Registration").trimmed(), "BB22BBB");
    // Built from MAKE and MODELTYPE, "Vauxhall" and "Astra 1.8"; MODEL alone would lack the engine
    // size.
    EXPECT_EQ(s->Text("VehicleMake"), "Vauxhall Astra 1.8");
    EXPECT_EQ(s->Text("VehicleFuel"), "Diesel");
    EXPECT_TRUE(s->Text("VehicleGroup").startsWith("Medium car")) << s->Text("VehicleGroup").toStdString();
    EXPECT_EQ(s->Text("MileageOut"), "5000");
    EXPECT_EQ(s->Text("DamageOut1"), "See check-in slip");
    // The figures stand: the same hire on another vehicle of the group's type.
    EXPECT_EQ(s->Text("TopInvoice").trimmed(), invoice.trimmed());
    // Loaded and current revenue must agree, so that the exchange does not look like a change in
    // the money.
    EXPECT_EQ(s->State().LoadedRentalRevenue, s->State().RentalRevenue);
    EXPECT_EQ(s->State().LoadedInsuranceRevenue, s->State().InsuranceRevenue);
    // The new quotation was asked for the new vehicle, and its fields are on the screen.
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].document.contains("Registration=\"BB22BBB\"")) << seen[0].document.toStdString();
    // The old registration must be nowhere in the request, or the vehicle given back would be
    // quoted as well.
    EXPECT_FALSE(seen[0].document.contains("AA11AAA"));
    EXPECT_FALSE(child<QGroupBox>(s, "VemkoQuotePanel")->isHidden());
    EXPECT_EQ(child<QLabel>(s, "VemkoQuoteCaption")->text(), id);
    EXPECT_EQ(child<QLabel>(s, "VemkoApprovalCaption")->text(), approval);
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD33")->text(), "45.00");
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD35")->text(), "1200.00");
    EXPECT_EQ(s->Text("TheftLiability"), "1200.00");
    // The booking keeps the quotation's figures with its reference.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "VEMKOQUOTE"), id);
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "APPROVAL"), approval);
    // The stored number reads back without decimals, where the screen shows 45.00.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "VEMKOCOST"), "45");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "VEMKOTHEFT"), "1200");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "THEFT"), "1200");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
    // Loaded again, the booking shows what the exchange left on the screen.
    number->setText("1234");
    emit number->returnPressed();
    settle();
    EXPECT_EQ(s->Text("Registration").trimmed(), "BB22BBB");
    // The cost has come back through the booking's row, so this also shows that the new figure was
    // saved and not just displayed.
    EXPECT_EQ(quotation::TotalOf(*s, TotalField::QuoteCost), Currency::fromInt(45));
}

TEST_F(VehicleExchange, ATemporaryVehicleHandedBackOnAnInvoicedBookingLeavesTheFleet)
{
    bookedOut();
    temporaryHandedBack(true);
    exchangeFor("B");
    // With the invoice done, a temporary vehicle goes to status 4 instead of back to 0, and D_TOFF
    // is given a date.
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "STATUS"), "4");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "RA_NO"), "0");
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "MILEAGE"), "1000");
    EXPECT_FALSE(field("VEHICLE", "UNIT", "     1", "D_TOFF").isEmpty());
    EXPECT_EQ(field("VEHICLE", "UNIT", "     2", "STATUS"), "1");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
}

TEST_F(VehicleExchange, ATemporaryVehicleHandedBackBeforeTheInvoiceStaysAvailable)
{
    bookedOut();
    temporaryHandedBack(false);
    exchangeFor("B");
    // The same temporary vehicle, but with LINVOICED false: it returns to status 0 and D_TOFF
    // stays empty, so the invoice flag alone decides between the two outcomes.
    EXPECT_EQ(field("VEHICLE", "UNIT", "     1", "STATUS"), "0");
    EXPECT_TRUE(field("VEHICLE", "UNIT", "     1", "D_TOFF").isEmpty());
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
}

TEST_F(VehicleExchange, ADeclinedQuotationStillLogsTheExchangeAndKeepsTheQuotationReference)
{
    bookedOut();
    const QString id = "{0A1B2C3D-1111-2222-3333-444455556666}";
    s->State().QuoteNumber = id;
    s->State().QuoteApproval = "{9A1B2C3D-1111-2222-3333-444455556666}";
    // DRenterName is filled here as well, because the log rows below are expected to carry it as
    // RENTERNAME.
    for (const auto& [box, text] : {std::pair{"RenterTitle", "Mr"}, {"RenterForename", "Peter"}, {"RenterSurname", "Jones"},
                                    {"Driver1Title", "Mr"}, {"Driver1Forename", "Peter"}, {"Driver1Surname", "Jones"},
                                    {"Driver1DOB", "14/03/1975"}, {"Driver1TestPassed", "01/06/1995"},
                                    {"Driver1ExpiryDate", "14/03/2045"}, {"DRenterName", "Mr Peter Jones"}})
        setBox(s, box, text);
    savedQuote(id);
    // A valid reply with no offers is how the service declines.
    answers(id, {});
    exchangeFor("B");
    EXPECT_EQ(texts(), QStringList({"Confirm the transfer of this vehicle",
                                    "The remote server has declined insurance for this renter"}))
        << texts().join("|").toStdString();
    // The decline ends the operation as a finished exchange does, and leaves no exchange open
    // behind it.
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_FALSE(exchange().Open());
    // The exchange stands with the booking's quotation reference.
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "UNIT"), "2");
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "VEMKOQUOTE"), id);
    EXPECT_EQ(field("BOOKING", "RESNO", "   500", "APPROVAL"), "{9A1B2C3D-1111-2222-3333-444455556666}");
    // The decline and the exchange are both logged against the agreement.
    db::Table log;
    open(log, "QUOTELOG");
    QList<int> types;
    // Every row is visited and its type collected, so the checks on agreement and renter cover the
    // decline's row as well as the exchange's.
    for (log.first(); !log.eof(); log.next()) {
        types << int(log.field("LOGTYPE").asInteger());
        EXPECT_EQ(log.field("RA_NO").asInteger(), 1234);
        EXPECT_EQ(log.field("RENTERNAME").asString().trimmed(), "Mr Peter Jones");
        if (log.field("LOGTYPE").asInteger() == 4) {
            EXPECT_EQ(log.field("POSTCODE").asString().trimmed(), "AA11AAA");
            EXPECT_EQ(log.field("REG_NO").asString().trimmed(), "BB22BBB");
            EXPECT_EQ(log.field("HIREDAYS").asInteger(), 3);
        }
    }
    // Sorted so that the test does not depend on which of the two rows was written first: 0 is the
    // decline, 4 the exchange.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, QList<int>({0, 4}));
    EXPECT_EQ(count("VEMKOERR"), 1); // the decline's own row
}

} // namespace
