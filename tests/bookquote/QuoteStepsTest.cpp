// Quotation steps of the agreement screen against the test quotation service on the loopback
// address: the offer taken with its excesses and levy, the later steps on the saved reply, a
// decline with its logs, the service's faults, no connection, the quick quote and the
// "Decline insurance" command. No file written holds the card's validation digits or number.
#include "../booking/BookingFixture.h"
#include "../quote/ReplyDocuments.h"

#include "booking/quotation/QuoteScreen.h"
#include "booking/quotation/Quotes.h"
#include "db/Table.h"
#include "platform/StatusSink.h"
#include "platform/WaitForWork.h"
#include "quote/QuoteGuid.h"
#include "quote/XmlDom.h"
#include "quote/net/TransportPassword.h"
#include "quoteservice/QuoteService.h"
#include "support/Amounts.h"
#include "support/ClosedPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

using namespace bookingtest;
using Op = TBookingOperation;
using testquote::BuildReply;
using testquote::OfferSpec;
using testquote::ReplySpec;

namespace {

using testsupport::money;

// The test service and the screen's client must hold the same password. The fixture gives it to
// the service directly and to the client through the environment.
const char Password[] = "booking quote key";
// The reference the service hands out when a request brings none. The saved reply is filed under
// it and the screen shows it as the quotation's number.
const char RentalID[] = "{0A1B2C3D-1111-2222-3333-444455556666}";

// Answers each request as the service would, with the offers given for a quote.
quoteservice::ReplyBuilder service(QList<OfferSpec> offers, bool insurance = true)
{
    // The offers are captured by value because the returned function is called for later requests,
    // long after service() has ended.
    return [offers, insurance](const QByteArray& request) {
        quote::XmlDocument doc;
        // A request that does not parse is answered with an error document, so the root used below
        // is never that of a failed load.
        if (!doc.load(request))
            return quoteservice::QuoteService::ErrorReply("Unreadable request");
        const quote::XmlElement* root = doc.documentElement();
        const quote::XmlElement* rental = root->selectElement("BrqXMLMessage/BrqXMLMessageBody/VehicleRental");
        const QString type = quote::GetMessageType(root);
        ReplySpec reply;
        // A request that already names a quotation gets its own number back, which keeps the
        // accept and activate steps on the quotation of the first step.
        reply.rentalID = rental && !rental->attribute("RentalID").isEmpty() ? rental->attribute("RentalID")
                                                                              : QString(RentalID);
        // The approval is new in each reply, so a test can check its form but not its value.
        reply.approval = quote::NewGUIDText();
        reply.insurance = insurance;
        reply.ipt = "5";
        // A quote and a quick quote get the same offers, and an empty list here is how a test
        // makes the service decline. An activation gets a status and a date; any other message,
        // such as an acceptance, gets neither offers nor a status.
        if (type == quote::MessageTypeGUID(quote::mkQuote) || type == quote::MessageTypeGUID(quote::mkTransaction)) {
            reply.status = "Pending";
            reply.offers = offers;
        } else if (type == quote::MessageTypeGUID(quote::mkActivation)) {
            reply.status = "Active";
            reply.activatedDate = "2026/12/14 10:30:00";
        }
        return BuildReply(reply);
    };
}

// Runs a service of its own for each test. s and quotes stay null until agreement() has opened the
// screen, so a test calls that first; neither pointer owns what it points to.
struct QuoteSteps : BookingFixture {
    quoteservice::QuoteService quoteService{Password};
    TBookMaint* s = nullptr;
    TQuotes* quotes = nullptr;
    QStringList statusTexts;

    void SetUp() override
    {
        BookingFixture::SetUp();
        // The client's password has to be in the environment before a step is sent, and the
        // service has to be running before agreement() asks for its port.
        qputenv(quote::TransportPasswordVariable, Password);
        quoteService.start();
        // The sink keeps a pointer to this fixture. TearDown takes it out again, or a later status
        // text would be written to an object that has gone.
        platform::setStatusSink([this](const QString& t) { statusTexts << t; });
    }
    void TearDown() override
    {
        quoteService.stop();
        platform::setStatusSink(nullptr);
        qunsetenv(quote::TransportPasswordVariable);
        BookingFixture::TearDown();
    }

    // One number sets both time limits, so a test can shorten the whole wait. Thirty seconds is
    // far more than the local service needs to answer.
    TRemoteCheckOptions options(quint16 port, int timeout = 30000)
    {
        TRemoteCheckOptions o;
        o.port = port;
        o.receiveTimeout = timeout;
        o.exchangeTimeout = timeout;
        return o;
    }

    // A new agreement of a renter who drives, paying by card, on the screen.
    void agreement(int rentalType = 1)
    {
        makeFolder();
        MainState().SetLocation(24, "127.0.0.1");
        MainState().SetLocation(23, "{11111111-2222-3333-4444-555555555555}");
        MainState().SetUser("TESTER");
        s = startOperation(Op::boNewAgreement, rentalType);
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        auto area = std::make_unique<TQuotes>();
        // The plain pointer is taken before the object is moved into the screen's services, which
        // own it from then on. Tests use it for the quotation's working values and must not delete
        // it.
        quotes = area.get();
        quotes->SetConnectionOptions(options(quoteService.port()));
        s->Services().SetQuotes(std::move(area));
        // The hire starts on the day the test runs and lasts seven days. Expected dates are worked
        // out from the current date in the same way, not written as constants.
        const QString today = QDate::currentDate().toString("dd/MM/yyyy");
        setBox(s, "RentalFromDate", today);
        setBox(s, "RentalFromTime", "10.30");
        setBox(s, "RentalToDate", QDate::currentDate().addDays(7).toString("dd/MM/yyyy"));
        setBox(s, "RentalToTime", "10.30");
        setBox(s, "DaysCharged", "7");
        setBox(s, "DaysOnRent", "7");
        // No CDW to begin with, so Standard is the offer looked for. A test that wants the CDW
        // offer sets a daily rate: 5.00 over the seven days charged makes 35.00.
        setBox(s, "CDWPerDay", "0.00");
        // These two are the screen's excesses, against which the quoted ones are compared. The
        // larger of each pair ends up on the booking.
        setBox(s, "DamageLiability", "250.00");
        setBox(s, "TheftLiability", "1500.00");
        setBox(s, "RenterTitle", "Mr");
        setBox(s, "RenterForename", "Peter");
        setBox(s, "RenterSurname", "Jones");
        setBox(s, "RenterLAdd1", "1");
        setBox(s, "RenterLAdd2", "High Street");
        setBox(s, "RenterLAdd4", "Town");
        setBox(s, "RenterLP", "AB1 2CD");
        setBox(s, "DRenterName", "Mr Peter Jones");
        setBox(s, "DDriverName", "Mr Peter Jones");
        // The value follows the end of the box's name: Title gives Mr, Forename gives Peter and
        // whatever is left gives Jones.
        for (const char* b : {"Driver1Title", "Driver1Forename", "Driver1Surname"})
            setBox(s, b, QString(b).endsWith("Title") ? "Mr" : QString(b).endsWith("Forename") ? "Peter" : "Jones");
        setBox(s, "Driver1DOB", "14/03/1975");
        setBox(s, "Driver1TestPassed", "01/06/1995");
        setBox(s, "Driver1ExpiryDate", "14/03/2045");
        setBox(s, "Driver1Licence", "JONES703145PA9XY");
        setBox(s, "cbPayType", 0);
        setBox(s, "CreditCardNumber", "4111111111111111");
        setBox(s, "CardValidation", "321");
        setBox(s, "ValidFrom", "0507");
        setBox(s, "ValidTo", "1230");
        setBox(s, "CardholderName", "P JONES");
        // These values are put straight into the screen's state. The number 1234 comes back in the
        // decline text and in the name of a reply kept under the agreement, and the fraction turns
        // a cost of 105 into a levy of 4.998.
        s->State().CurrentRANumber = 1234;
        s->State().RentalRevenue = money("200");
        s->State().InsuranceRevenue = money("200");
        s->State().IPTFraction = money("0.0476");
        // Filling the boxes may have raised messages. They are dropped so that texts() holds only
        // what the step under test says.
        boxes().seen.clear();
    }

    // The two additional drivers' licence details, as typed on their pages.
    void additionalDrivers()
    {
        // Both drivers get the same name, dates and licence, so a test that has to tell them apart
        // must give them something else that differs.
        for (const QString& d : {QStringLiteral("Driver2"), QStringLiteral("Driver3")}) {
            setBox(s, d + "Title", "Mrs");
            setBox(s, d + "Forename", "Ann");
            setBox(s, d + "Surname", "Smith");
            setBox(s, d + "DOB", "02/02/1980");
            setBox(s, d + "TestPassed", "01/06/2000");
            setBox(s, d + "ExpiryDate", "02/02/2050");
            setBox(s, d + "Licence", "SMITH802020AB9XY");
        }
    }

    TQuoteResult step(int step, int type, const QString& action)
    {
        // The booking's values are read into the quotation's working values first and sent
        // afterwards. A box changed by a test before this call is therefore part of the request,
        // without any further step.
        quotes->GetVemkoDetails(*s);
        return quotes->SendToVemko(*s, step, type, action);
    }

    Currency total(int field) { return quotation::TotalOf(*s, field); }

    // Every file under the test's folders whose content holds the text.
    QStringList filesHolding(const QByteArray& text)
    {
        QStringList hits;
        // Subfolders are searched too, so the saved replies in the quotes folder and the copies in
        // the program folder are both covered. The content is compared as raw bytes, whatever kind
        // of file it is.
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                hits << path;
        }
        return hits;
    }
};

TEST_F(QuoteSteps, AQuoteTakesTheCdwOfferAndKeepsItsReplyWithoutCardData)
{
    agreement();
    // 5.00 a day for seven days is a CDW charge of 35.00. A charge above nought is what makes the
    // CDW offer the one looked for, although Standard is cheaper and comes first.
    setBox(s, "CDWPerDay", "5.00");
    s->State().DebuggingOn = true; // the request is kept as well
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}, {"CDW", "105.00", "100", "2000"}}));
    ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->State().QuoteNumber, RentalID);
    EXPECT_EQ(quotes->Working().AcceptedOffer, "CDW");
    EXPECT_EQ(quotes->Working().CDWCharge, money("35.00"));
    EXPECT_EQ(total(TotalField::QuoteCost), money("105"));
    // 105.00 x 0.0476 = 4.998, held unrounded in the total; the label checked further down shows
    // it as 5.00.
    EXPECT_EQ(total(TotalField::QuoteLevy), money("4.998"));
    // The offer quotes 100 for damage and 2000 for theft, the screen had 250 and 1500. The larger
    // of each is kept: 250 from the screen and 2000 from the offer.
    EXPECT_EQ(total(TotalField::DamageExcess), money("250"));
    EXPECT_EQ(total(TotalField::QuoteTheftExcess), money("2000"));
    EXPECT_EQ(total(TotalField::TheftExcess), money("2000"));
    EXPECT_EQ(total(TotalField::QuoteDeposit), money("250"));
    // The box pads its figure to seven characters, so 250.00 has a leading blank and 2000.00 has
    // none.
    EXPECT_EQ(s->Text("DamageLiability"), " 250.00");
    EXPECT_EQ(s->Text("TheftLiability"), "2000.00");
    // The excesses of the offer are the booking's own (what the save writes), not only shown.
    EXPECT_EQ(s->Model().Damage, money("250"));
    EXPECT_EQ(s->Model().Theft, money("2000"));
    EXPECT_EQ(child<QLabel>(s, "VemkoQuoteCaption")->text(), RentalID);
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD34")->text(), "5.00");

    // The service had the card's digits as the protocol needs them; no file keeps them.
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    ASSERT_EQ(seen.size(), 1);
    // The request itself must carry the real digits. This shows that the masking is done on the
    // copies and not on what is sent.
    EXPECT_TRUE(seen[0].document.contains("Validation=\"321\""));
    EXPECT_TRUE(seen[0].document.contains("4111111111111111"));
    const QString saved = quotation::SavedQuotePath(RentalID);
    ASSERT_TRUE(QFileInfo::exists(saved));
    // Only the bits for group and others are tested, as the owner has to be able to read the reply
    // again for the later steps.
    EXPECT_EQ(QFileInfo(saved).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QString program = MainState().GetLocation(TMainState::LocProgramFolder);
    // With debugging on, two more copies are written to the program folder, and they are held to
    // the same rule as the saved reply.
    for (const char* name : {"VemkoData.xml", "Vemko Server.xml"}) {
        const QFileInfo copy(QDir(program).filePath(name));
        ASSERT_TRUE(copy.exists()) << name;
        EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << name;
    }
    // Finding the masked number shows that the search does reach the copies. Without it, the two
    // empty results below could also mean that nothing had been written.
    EXPECT_TRUE(filesHolding("************1111").size() >= 1); // the request copy names the card masked
    EXPECT_TRUE(filesHolding("Validation=\"321\"").isEmpty()) << filesHolding("Validation=\"321\"").join(",").toStdString();
    EXPECT_TRUE(filesHolding("4111111111111111").isEmpty()) << filesHolding("4111111111111111").join(",").toStdString();
}

TEST_F(QuoteSteps, WithoutACdwOfferTheCdwIsDeclinedAndStandardTaken)
{
    agreement();
    setBox(s, "CDWPerDay", "5.00");
    // Standard is the only offer, so the CDW asked for cannot be had. The step still succeeds; it
    // tells the clerk and takes the CDW off the booking.
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}}));
    ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered);
    EXPECT_EQ(texts(), QStringList({"CDW has been declined for this renter"}));
    EXPECT_EQ(s->Text("CDWPerDay").trimmed(), "0.00");
    // The rate must be nought in the booking as well as in the box, or the save would still write
    // the CDW that was refused.
    EXPECT_EQ(s->Model().CDWPerDay, Currency());
    EXPECT_EQ(quotes->Working().AcceptedOffer, "Standard");
    EXPECT_EQ(total(TotalField::QuoteCost), money("40"));
    // The quoted 500 is above the screen's 250, so it becomes the damage excess.
    EXPECT_EQ(total(TotalField::DamageExcess), money("500"));
}

// The quotation takes the hire's period, its days and the CDW as the booking holds them: a time
// typed "9.3" is half past nine, a time left out is none; the log row names the vehicle taken.
TEST_F(QuoteSteps, TheQuotationTakesThePeriodAndFiguresTheBookingHolds)
{
    agreement();
    setBox(s, "RentalFromTime", "9.3");
    setBox(s, "RentalToTime", "");
    // Six days are charged while the hire lasts seven, so the figures below show which count was
    // used. The CDW is 5 x 6 = 30 and the quick quote's revenue 200 - 30 = 170, but the days on
    // rent stay 7.
    setBox(s, "DaysCharged", "6");
    setBox(s, "CDWPerDay", "5");
    setBox(s, "Registration", "AA11AAA");
    quotes->GetVemkoDetails(*s);
    const quotation::TQuoteWorking& w = quotes->Working();
    EXPECT_EQ(w.QuoteFromDate, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w.QuoteFromTime, "09:30:00");
    EXPECT_EQ(w.QuoteToDate, QDate::currentDate().addDays(7).toString("dd/MM/yyyy"));
    // Seconds are added to whatever time there is: half past nine becomes 09:30:00, and a missing
    // time leaves the seconds alone.
    EXPECT_EQ(w.QuoteToTime, ":00");
    EXPECT_EQ(w.DaysChargedValue, money("6"));
    EXPECT_EQ(w.DaysOnRentCount, 7);
    EXPECT_EQ(w.CDWCharge, money("30"));
    EXPECT_EQ(w.QuickQuoteRevenue, money("170"));
    EXPECT_EQ(w.QuotePostcode, "AB1 2CD");
    // The log row keeps both counts apart, the days of the hire and the days paid for. The
    // postcode and the CDW are handed in by the caller.
    const quotation::TQuoteLogRow row = quotes->QuoteLogRow(*s, 1, w.QuotePostcode, w.CDWCharge);
    EXPECT_EQ(row.hireDays, 7);
    EXPECT_EQ(row.payDays, 6);
    EXPECT_EQ(row.cdw, money("30"));
    EXPECT_EQ(row.registration, "AA11AAA");
    EXPECT_EQ(row.renterName, "Mr Peter Jones");
}

// The "Remote server details" group shows the booking's quotation: once the screen is emptied
// nothing is left of the last quote's number or figures.
TEST_F(QuoteSteps, AnEmptiedScreenShowsNothingOfTheLastQuote)
{
    agreement();
    setBox(s, "CDWPerDay", "5.00");
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}, {"CDW", "105.00", "100", "2000"}}));
    ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    // The labels are checked while they are filled, so that the empty ones after the cancel are
    // known to have been cleared.
    EXPECT_EQ(child<QLabel>(s, "VemkoQuoteCaption")->text(), RentalID);
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD33")->text(), "105.00");
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD35")->text(), "2000.00");
    EXPECT_EQ(child<QLabel>(s, "VemkoFLD36")->text(), "250.00");
    s->CancelTheLot(false);
    EXPECT_EQ(child<QLabel>(s, "VemkoQuoteCaption")->text(), "");
    EXPECT_EQ(child<QLabel>(s, "VemkoApprovalCaption")->text(), "");
    // The number and the approval go blank, while the figures go back to 0.00.
    for (const char* figure : {"VemkoFLD33", "VemkoFLD34", "VemkoFLD35", "VemkoFLD36"})
        EXPECT_EQ(child<QLabel>(s, figure)->text(), "0.00") << figure;
}

TEST_F(QuoteSteps, TheLaterStepsWorkOnTheSavedReply)
{
    agreement();
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}}));
    ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered);
    // The order of the steps matters. The first sets the quotation's number and saves the reply;
    // accepting and activating find that reply again by the number.
    ASSERT_EQ(step(2, 2, "accept quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    ASSERT_EQ(step(3, 3, "activate quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1].messageType, quote::MessageTypeGUID(quote::mkAcceptance));
    // The clerk does not name an offer when accepting. The acceptance carries the one the first
    // step chose, together with the quotation's reference.
    EXPECT_TRUE(seen[1].document.contains("Type=\"Standard\"")) << seen[1].document.toStdString();
    EXPECT_TRUE(seen[1].document.contains(RentalID));
    EXPECT_EQ(seen[2].messageType, quote::MessageTypeGUID(quote::mkActivation));
    // The service makes a new approval for each reply, so only its form can be checked here; the
    // caption must show the same text as the state.
    EXPECT_TRUE(quote::IsBracedGUID(s->State().QuoteApproval)) << s->State().QuoteApproval.toStdString();
    EXPECT_EQ(child<QLabel>(s, "VemkoApprovalCaption")->text(), s->State().QuoteApproval);
}

TEST_F(QuoteSteps, AnAcceptWithoutItsSavedReplyIsAnErrorThatIsLogged)
{
    agreement();
    // No reply was ever saved under this number, so the second step fails while its request is
    // being built.
    s->State().QuoteNumber = "{99999999-0000-0000-0000-000000000000}";
    EXPECT_EQ(step(2, 2, "accept quote"), TQuoteResult::ServiceFailed);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith("Remote server accept quote\nUnable to read quotation")) << texts()[0].toStdString();
    // The failure comes before any connection is tried, so the service, though running, has seen
    // nothing.
    EXPECT_EQ(quoteService.connectionCount(), 0);
    // Writes the error the failed step left in the working values, under reservation 77. The row's
    // type is the quotation type of that step, 2, and its text is the message without the heading
    // line shown in the box.
    quotes->AddVemkoException(*s, 77);
    db::Table t;
    open(t, "VEMKOERR");
    t.first();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.field("RESNO").asInteger(), 77);
    EXPECT_EQ(t.field("ERRTYPE").asInteger(), 2);
    EXPECT_EQ(t.field("USERNAME").asString().trimmed(), "TESTER");
    EXPECT_TRUE(t.field("ERRMESS").asString().startsWith("Unable to read quotation"));
}

TEST_F(QuoteSteps, ADeclineIsLoggedTwiceAndAbandonsTheOperation)
{
    agreement();
    // A second driver is filled in so that the decline text has an additional driver to name.
    // Driver 3 stays empty and must not get a line.
    setBox(s, "Driver2Title", "Mrs");
    setBox(s, "Driver2Forename", "Ann");
    setBox(s, "Driver2Surname", "Smith");
    // A valid reply without offers is what counts as a decline. It is an answer from the service,
    // so the result differs from that of a fault.
    quoteService.setReplyBuilder(service({}));
    EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::Declined);
    EXPECT_EQ(texts(), QStringList({"The remote server has declined insurance for this renter"}));
    // After a decline the agreement cannot go on, so the screen drops the operation and becomes
    // idle.
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    db::Table log;
    open(log, "QUOTELOG");
    log.first();
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.field("LOGTYPE").asInteger(), 0);
    EXPECT_EQ(log.field("RA_NO").asInteger(), 1234);
    EXPECT_EQ(log.field("POSTCODE").asString().trimmed(), "AB1 2CD");
    EXPECT_EQ(log.field("HIREDAYS").asInteger(), 7);
    EXPECT_EQ(log.field("PAYDAYS").asInteger(), 7);
    EXPECT_EQ(log.field("USER").asString().trimmed(), "TESTER");
    // The decline makes one row in QUOTELOG with the hire's figures and one in VEMKOERR with the
    // text naming the people.
    EXPECT_EQ(count("QUOTELOG"), 1);
    db::Table err;
    open(err, "VEMKOERR");
    err.first();
    ASSERT_FALSE(err.eof());
    // The row has no reservation number; the agreement is named only in the text, where 1234 is
    // padded on the left.
    EXPECT_EQ(err.field("RESNO").asInteger(), 0);
    EXPECT_EQ(err.field("ERRTYPE").asInteger(), 1);
    EXPECT_EQ(err.field("ERRMESS").asString(), "Declined insurance on RA   1234\nRenter name : Mr Peter Jones\n"
                                               "Driver name : Mr Peter Jones\nAdditional driver : Mrs Ann Smith");
}

TEST_F(QuoteSteps, TheServicesFaultsEndTheStepWithItsError)
{
    // Only the beginning of each message is compared, because what follows depends on the run,
    // such as the port or the wording of the network error.
    const struct {
        quoteservice::Fault fault;
        const char* lead;
    } cases[] = {
        {quoteservice::Fault::ZeroLength, "Remote server get quote\nThe remote server was unable to obtain a quote.\nError = "},
        {quoteservice::Fault::CloseMidFrame,
         "Remote server get quote\nThe remote server was unable to make a connection to the internet to obtain a quote.\n"
         "IP address = 127.0.0.1 Port = "},
        {quoteservice::Fault::CloseWithoutReply,
         "Remote server get quote\nThe remote server was unable to make a connection to the internet to obtain a quote.\n"},
    };
    agreement();
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        boxes().seen.clear();
        quoteService.setFault(c.fault);
        EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::ServiceFailed);
        ASSERT_EQ(texts().size(), 1);
        EXPECT_TRUE(texts()[0].startsWith(c.lead)) << texts()[0].toStdString();
        // A failed step leaves no number behind, so the next fault is again met by a first quote
        // and not by a later step on an old one.
        EXPECT_EQ(s->State().QuoteNumber, "");
    }
}

TEST_F(QuoteSteps, ASlowServiceKeepsTheWindowPaintedAndRunsOutOfTime)
{
    agreement();
    // The client gives up after 1.5 seconds while the service holds its reply for 20, so the time
    // limit is sure to end the step.
    quotes->SetConnectionOptions(options(quoteService.port(), 1500));
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}}));
    quoteService.setFault(quoteservice::Fault::SlowReply, 20000);
    bool waiting = false;
    QString statusThen;
    // The timer can fire only if events are handled while the step waits. It is set for 300 ms,
    // well inside the 1500 ms limit; a step that blocked the event loop would leave waiting false.
    QTimer::singleShot(300, [&] {
        waiting = platform::WaitingForWork();
        statusThen = platform::lastStatus();
    });
    EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::ServiceFailed);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(statusThen, "Please wait... getting remote server data");
    EXPECT_TRUE(statusTexts.contains("Please wait... getting remote server data"));
    // The last status is empty, so the waiting text does not stay on the screen after a failure.
    EXPECT_EQ(statusTexts.last(), "");
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith("Remote server get quote\nThe remote server was unable to make a connection"));
}

TEST_F(QuoteSteps, NoConnectionAsksToTryAgainAndNoEndsWithoutAnotherBox)
{
    agreement();
    testsupport::ClosedPort closed;
    quotes->SetConnectionOptions(options(closed.port()));
    // Yes tries the connection a second time and No gives up, which makes two boxes with the same
    // question. No error box follows, as the clerk has already been told.
    script({platform::Answer::Yes, platform::Answer::No});
    EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::ServiceFailed);
    EXPECT_EQ(texts(), QStringList({"No internet connection was made.\nWould you like to try the connection again",
                                    "No internet connection was made.\nWould you like to try the connection again"}));
    // The service of the fixture is running all the while, but the client was sent to the closed
    // port and must not have turned to it.
    EXPECT_EQ(quoteService.connectionCount(), 0);
}

TEST_F(QuoteSteps, AQuickQuoteIsAnEnquiryOnly)
{
    agreement();
    quoteService.setReplyBuilder(service({{"Standard", "30.00", "300", "900"}}));
    // Step 0 sends a message type of its own. The offer's cost goes into the totals, but the
    // number returned by the service is not taken over, so nothing can be accepted later on the
    // strength of it.
    ASSERT_EQ(step(0, 0, "quick quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    EXPECT_EQ(child<QLabel>(s, "VemkoQuoteCaption")->text(), "Enquiry only");
    EXPECT_EQ(s->State().QuoteNumber, "");
    EXPECT_EQ(total(TotalField::QuoteCost), money("30"));
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].messageType, quote::MessageTypeGUID(quote::mkTransaction));
}

TEST_F(QuoteSteps, TheDeclineCommandAsksThenAbandonsTheOperation)
{
    agreement();
    script({platform::Answer::No});
    // Answering No must leave the agreement as it was, so the same screen can be asked again
    // below.
    s->Services().Command(*s, "btnPanic", "Decline");
    EXPECT_EQ(texts(), QStringList({"Do you want to decline this agreement"}));
    EXPECT_EQ(s->State().OperationType, Op::boNewAgreement);
    // The first question is cleared away, so the two texts expected next are the question asked
    // again and the decline that follows Yes.
    boxes().seen.clear();
    script({platform::Answer::Yes});
    s->Services().Command(*s, "btnPanic", "Decline");
    EXPECT_EQ(texts(), QStringList({"Do you want to decline this agreement",
                                    "The remote server has declined insurance for this renter"}));
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

TEST_F(QuoteSteps, AnAgreementExceptionCarriesTheBookingsFigures)
{
    agreement();
    // Fills the working values that the log row is made from. Without this call the row would have
    // no figures of the booking to carry.
    quotes->GetVemkoDetails(*s);
    MainState().SetLocation(TMainState::LocCashOut, "42");
    // The postcode and the CDW are the caller's, not the booking's: the row must hold these two
    // although the renter's postcode is AB1 2CD and no CDW is set. The other figures come from the
    // booking.
    quotes->AddQuoteLog(*s, 2, "ZZ9 9ZZ", money("12.34"));
    db::Table log;
    open(log, "QUOTELOG");
    log.first();
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.field("LOGTYPE").asInteger(), 2);
    // The location is kept as text, and the row holds it as the number 42.
    EXPECT_EQ(log.field("CASHOUT").asInteger(), 42);
    EXPECT_EQ(log.field("LOGDATE").asDate(), QDate::currentDate());
    EXPECT_EQ(log.field("CDW").asCurrency(), money("12.34"));
    EXPECT_EQ(log.field("REVENUE").asCurrency(), money("200"));
    EXPECT_EQ(log.field("INSURABLE").asCurrency(), money("200"));
    EXPECT_EQ(log.field("POSTCODE").asString().trimmed(), "ZZ9 9ZZ");
    EXPECT_EQ(log.field("RENTERNAME").asString().trimmed(), "Mr Peter Jones");
}

TEST_F(QuoteSteps, TheExceptionsPageListsTheReservationsQuotationErrors)
{
    agreement();
    // The type current at the time is stored with each message and decides its wording in the
    // list: 4 reads as getting a quote for an amendment, 5 as accepting one.
    quotes->Working().QuoteType = 4;
    quotes->AddVemkoMessage(*s, 500, "First error");
    quotes->AddVemkoMessage(*s, 501, "Another booking");
    quotes->Working().QuoteType = 5;
    quotes->AddVemkoMessage(*s, 500, "Second error");
    quotes->ShowVemkoExceptions(*s, 500);
    auto* grid = child<QTableView>(s, "DBGVemkoErr");
    // Three messages were written, but the one for reservation 501 is left out.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "TESTER");
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "Get quote (agreement amendment)");
    EXPECT_EQ(grid->model()->index(1, 3).data().toString(), "Accept quote (agreement amendment)");
    // The list shows no message text itself. Choosing a row brings its text into the box below, so
    // the second row must give the second error.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(child<QPlainTextEdit>(s, "VemkoErrMessage")->toPlainText(), "Second error");
}

TEST_F(QuoteSteps, AReferenceFromTheServiceNeverLeavesTheQuotesFolder)
{
    agreement();
    // This builder takes no notice of the request and answers with a reference that is a path and
    // not a number in braces. All else in the reply is as it should be, so the reference alone
    // causes the refusal.
    quoteService.setReplyBuilder([](const QByteArray&) {
        ReplySpec reply;
        reply.rentalID = "../../Program/evil";
        reply.approval = quote::NewGUIDText();
        reply.status = "Pending";
        reply.offers = {{"Standard", "40.00", "500", "1000"}};
        return BuildReply(reply);
    });
    // The reply reader refuses a reference that is not one of the service's; the reply is kept
    // under the agreement number in the quotes folder and nowhere else.
    EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::ServiceFailed);
    EXPECT_EQ(texts(), QStringList({"Remote server get quote\nThe remote server was unable to obtain a quote.\n"
                                    "Error = Unable to load XML rental information, incorrect reference code."}));
    // The reference cannot serve as a file name here, so the agreement number does, padded on the
    // left as in the decline text.
    EXPECT_TRUE(QFileInfo::exists(QDir(quotation::QuotesFolder()).filePath("RA   1234.xml")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("Program/evil.xml")));
    // The path is made from the reference without its dots and slashes, so what remains is a plain
    // name inside the quotes folder.
    EXPECT_EQ(quotation::SavedQuotePath("../../Program/evil"), QDir(quotation::QuotesFolder()).filePath("Programevil.xml"));
}

TEST_F(QuoteSteps, AnUnreadableQuoteReplyIsKeptUnderTheAgreementNumber)
{
    agreement();
    // The canned reply is sent whatever the request says. It is a proper document that reports an
    // error, so the step fails on its content and not on the connection.
    quoteService.setCannedReply(quoteservice::QuoteService::ErrorReply("Site suspended"));
    EXPECT_EQ(step(1, 1, "get quote"), TQuoteResult::ServiceFailed);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0], "Remote server get quote\nThe remote server was unable to obtain a quote.\nError = "
                          "Error while communicating with Vemko server: Site suspended");
    // The reply holds no reference to file it under, so the copy goes by the agreement number.
    EXPECT_TRUE(QFileInfo::exists(QDir(quotation::QuotesFolder()).filePath("RA   1234.xml")));
}

TEST_F(QuoteSteps, AQuickQuoteWithoutOffersIsADecline)
{
    agreement();
    quoteService.setReplyBuilder(service({}));
    // An enquiry without offers is treated like a declined quote: the same message, one row in
    // each of the two tables, and the operation dropped.
    EXPECT_EQ(step(0, 0, "quick quote"), TQuoteResult::Declined);
    EXPECT_EQ(texts(), QStringList({"The remote server has declined insurance for this renter"}));
    EXPECT_EQ(count("QUOTELOG"), 1);
    EXPECT_EQ(count("VEMKOERR"), 1);
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
}

TEST_F(QuoteSteps, TheRequestCarriesTheHiresOwnRevenueAndTheDriversMedicalConditions)
{
    agreement();
    setBox(s, "CDWPerDay", "5.00");
    // The hire alone is worth 150.00 to the insurer; the CDW goes as a charge of its own.
    quotation::SetTotal(*s, TotalField::QuoteRentalValue, money("150"));
    // The main driver's conditions as the clerk ticked them: the second of the list, over stored
    // flags that say the first.
    s->PageWidget(booking::BookPage::Driver1LicenceAddress)->setProperty("medical", "YNNNNNNNNNNNNNNNNNNN");
    // The tick boxes are numbered from 1, so the second one stands for the condition sent with
    // code 002.
    auto* second = s->Find<QCheckBox>("MedicalCheck1_2");
    ASSERT_NE(second, nullptr);
    second->setChecked(true);
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}, {"CDW", "45.00", "100", "1000"}}));
    ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
    const QList<quoteservice::ReceivedRequest> seen = quoteService.requests();
    ASSERT_EQ(seen.size(), 1);
    const QByteArray& request = seen[0].document;
    // The booking's revenue is 200, and 165 once the CDW of 7 x 5.00 is taken off. As 150 is
    // neither, it can only have come from the total set above.
    EXPECT_TRUE(request.contains("BaseRevenue=\"150\"")) << request.toStdString();
    EXPECT_TRUE(request.contains("<MedicalCondition Code=\"002\"")) << request.toStdString();
    // One condition in all: the stored flags say the first, the tick says the second, and the tick
    // wins. The blank after the name keeps a longer element name from being counted.
    EXPECT_EQ(request.count("<MedicalCondition "), 1);
    EXPECT_TRUE(request.contains("\"CDW\"")) << request.toStdString();
}

// The "Licence seen" tick of each driver in the order the request lists the drivers.
QString seenTicks(const QByteArray& request)
{
    // One character for each licence element, in document order: the first character of its Seen
    // value, or a question mark if no such value follows. For a main driver ticked and two others
    // not, the result is 100.
    QString ticks;
    for (qsizetype at = request.indexOf("<License "); at >= 0; at = request.indexOf("<License ", at + 1)) {
        const qsizetype seen = request.indexOf("Seen=\"", at);
        // Six is the length of the searched text up to and including the opening quote, so this is
        // the first character of the value.
        ticks += seen < 0 ? QChar('?') : QChar(request.at(seen + 6));
    }
    return ticks;
}

TEST_F(QuoteSteps, EachDriverIsSentWithHisOwnLicenceSeenTick)
{
    agreement();
    additionalDrivers();
    // The two additional drivers share their details, so they are given different person numbers
    // here.
    s->State().PersonNumbers[2] = 77;
    s->State().PersonNumbers[3] = 78;
    quoteService.setReplyBuilder(service({{"Standard", "40.00", "500", "1000"}}));
    // The main driver's tick, then each additional driver's on his own licence-details page.
    for (const char* ticks : {"100", "010", "001", "011", "111", "000"}) {
        // Each figure of the pattern is one driver's tick. The patterns with a single 1 show up a
        // tick sent for the wrong driver, which 111 and 000 could not.
        SCOPED_TRACE(ticks);
        s->Find<QCheckBox>("LicenceSeen2")->setChecked(ticks[0] == '1');
        s->Find<QCheckBox>("Driver2LicenceSeen")->setChecked(ticks[1] == '1');
        s->Find<QCheckBox>("Driver3LicenceSeen")->setChecked(ticks[2] == '1');
        // The last pass left its number in the state. It is cleared so that each pass asks for a
        // first quote again.
        s->State().QuoteNumber.clear();
        ASSERT_EQ(step(1, 1, "get quote"), TQuoteResult::Answered) << texts().join("|").toStdString();
        // The service keeps the requests of the earlier passes as well, so the last one is the
        // request of this pass.
        EXPECT_EQ(seenTicks(quoteService.requests().last().document), QString::fromLatin1(ticks));
    }
}

TEST_F(QuoteSteps, ANewErrorShowsAtOnceOnTheExceptionsPageOfItsReservation)
{
    agreement();
    quotes->Working().QuoteType = 1;
    quotes->AddVemkoMessage(*s, 500, "First error");
    quotes->ShowVemkoExceptions(*s, 500);
    auto* grid = child<QTableView>(s, "DBGVemkoErr");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // AddVemkoException takes its text from here, whereas AddVemkoMessage is handed its text as an
    // argument.
    quotes->Working().QuoteError = "The remote server was unable to obtain a quote.";
    quotes->AddVemkoException(*s, 500);
    // The page is not asked to show the reservation again; the new row must appear in the list
    // that is already open.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    quotes->AddVemkoException(*s, 501); // another booking's error is not listed here
    EXPECT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(child<QPlainTextEdit>(s, "VemkoErrMessage")->toPlainText(),
              "The remote server was unable to obtain a quote.");
}

} // namespace

namespace {

// A fixture of its own, without the quotation service: the test reads the request's values from
// the screen and sends nothing.
struct InsuredExtras : BookingFixture {};

// The insured extras sent with a request: each line's definition found by its whole code; a
// code no longer on file, and a credit however its definition is marked, send nothing.
TEST_F(InsuredExtras, AreFoundByTheirWholeCode)
{
    makeFolder();
    // INZ is the one definition that should count, being insured and not a credit. CRI is marked
    // as insured too, but its line below has a negative amount.
    add("EXTDEF", {{"ITEM", "INZ"}, {"DESC", "Cover"}, {"COST", 20.0}, {"VAT", 1}, {"ALLOW", true}, {"INSURE", true}});
    add("EXTDEF", {{"ITEM", "CRI"}, {"DESC", "Cover back"}, {"COST", 5.0}, {"VAT", 1}, {"ALLOW", false}, {"INSURE", true}});
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    db::Table& lines = s->WorkingTables().TempExtra();
    // INX has no definition and differs from INZ only in its last letter. A match on part of the
    // code would give 10 + 20 = 30, and counting the credit would give 20 - 5 = 15.
    for (const auto& [item, goods] : {std::pair{"INX", 10.0}, std::pair{"INZ", 20.0}, std::pair{"CRI", -5.0}}) {
        // Starts a new line in the working table; the fields set next belong to it, and post
        // stores it.
        s->Services().Pricing().InsertTempExtra(*s);
        lines.field("ITEM").setAsString(item);
        lines.field("TOTALCOST").setAsCurrency(Currency::fromDouble(goods));
        lines.post();
    }
    // Empty working values are enough here, since the extras are read from the lines just stored.
    // Only the 20 of INZ is left.
    const quotation::TQuoteRequestInput in = quotation::ReadQuoteRequest(*s, quotation::TQuoteWorking(), 1, 1);
    EXPECT_EQ(in.insuranceExtras, money("20"));
}

} // namespace
