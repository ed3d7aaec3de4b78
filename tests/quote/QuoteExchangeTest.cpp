// Requests of every kind sent to the test quotation service over a loopback socket, and its
// replies read back into the rental.
#include "ReplyDocuments.h"

#include "quote/ContactName.h"
#include "quote/InsuranceQuote.h"
#include "quote/PaymentDetails.h"
#include "quote/QuoteGuid.h"
#include "quote/RentalCharges.h"
#include "quote/RentalParts.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/net/EncryptedVemkoNetworkClient.h"
#include "quoteservice/QuoteService.h"

#include "support/QtPrinters.h"

#include <QBuffer>
#include <QMutex>
#include <gtest/gtest.h>

using namespace quote;
using testquote::BuildReply;
using testquote::ReplySpec;

namespace {

// The service and the client are given the same password; the two ends of the connection share
// this one constant.
const QString Password = "loopback test key";

// Answers each request as the service would: a reference for a new rental, a new approval
// code every time, offers for a quote and the dates of each later step.
QByteArray answer(const QByteArray& request)
{
    XmlDocument doc;
    if (!doc.load(request))
        return quoteservice::QuoteService::ErrorReply("Unreadable request");
    // The root stays owned by doc, so these pointers are good until the function returns.
    const XmlElement* root = doc.documentElement();
    const XmlElement* rental = root->selectElement("BrqXMLMessage/BrqXMLMessageBody/VehicleRental");
    const QString type = GetMessageType(root);
    ReplySpec reply;
    // A first request carries no reference and gets a new one. Later requests get their own back,
    // since a rental refuses a reply with another reference.
    reply.rentalID = rental->attribute("RentalID").isEmpty() ? NewGUIDText() : rental->attribute("RentalID");
    // It has to be new because a rental refuses a reply that repeats the approval it already
    // holds.
    reply.approval = NewGUIDText();
    reply.ipt = "12";
    if (type == MessageTypeGUID(mkQuote) || type == MessageTypeGUID(mkTransaction)) {
        reply.status = "Pending";
        // The values are name, cost, damage excess, theft excess and the third party mark. These
        // same two offers also answer a plain transaction.
        reply.offers = {{"Standard", "45.5", "500", "250", "0"}, {"Excess0", "60", "0", "0", "0"}};
    } else if (type == MessageTypeGUID(mkAcceptance)) {
        reply.status = "Pending";
        const XmlElement* insurance = rental->firstChildNamed("Insurance");
        // An acceptance that names no offer type gets an error text, which the rental raises as an
        // exception when it loads the reply.
        if (insurance->attribute("Type").isEmpty())
            reply.error = "No offer chosen";
    } else if (type == MessageTypeGUID(mkActivation)) {
        reply.status = "Active";
        reply.activatedDate = "2024/05/01 09:30:00";
    } else if (type == MessageTypeGUID(mkCompletion)) {
        reply.status = "Complete";
        reply.completionDate = "2024/05/03 17:05:00";
    } else if (type == MessageTypeGUID(mkCancellation)) {
        reply.status = "Cancelled";
        reply.cancelledDate = "2024/05/04 08:00:00";
    }
    return BuildReply(reply);
}

// Runs a service for each test, as the framework builds a new fixture every time. No requests are
// carried over from one test to the next.
struct Exchange : ::testing::Test {
    quoteservice::QuoteService service{Password};

    void SetUp() override
    {
        // Set before the service starts, so that the first connection already finds it.
        service.setReplyBuilder(answer);
        service.start();
    }

    // One request and its reply over a new connection.
    QByteArray send(const QByteArray& request)
    {
        TEncryptedVemkoNetworkClient client;
        client.SetTransportPassword(Password);
        client.SetAddress("127.0.0.1");
        // The port is asked of the running service, so send can be used after SetUp has started
        // it.
        client.SetPort(service.port());
        client.SetReceiveTimeout(30000);
        client.SetExchangeTimeout(30000);
        client.Open();
        // Exchange works on one array, which holds the request going in and the reply coming out.
        // The copy keeps the caller's request unchanged.
        QByteArray stream = request;
        client.Exchange(stream);
        client.Close();
        return stream;
    }

    // Saves the rental as a request and loads the reply into the same rental. The kind must be the
    // same for both, as it decides what is written and what the reply must contain. The result is
    // that of LoadFromStream.
    bool roundTrip(TVemkoWizardRental& rental, TVemkoMessageKind kind)
    {
        QBuffer request;
        request.open(QIODevice::WriteOnly);
        rental.SaveToStream(request, kind);
        QBuffer reply;
        reply.setData(send(request.data()));
        reply.open(QIODevice::ReadOnly);
        return rental.LoadFromStream(reply, kind);
    }
};

} // namespace

TEST_F(Exchange, EveryKindOfRequestTravelsAndItsReplyIsRead)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    rental->BeginLoad(rsDraft);
    rental->SetSiteID("{11111111-2222-3333-4444-555555555555}");
    TVemkoWizardContact* renter = rental->GetFirstContact();
    renter->Name().SetFullName("Mr Peter \"Jones\"");
    renter->PaymentDetails()->CreditCard().SetValidationDigits("456");
    renter->PaymentDetails()->SetPaymentType(ptCard);
    rental->Charges().SetBaseRevenue(Currency::fromInt(100));
    rental->EndLoad();

    // False because the reply does not carry the local server's routing.
    EXPECT_FALSE(roundTrip(*rental, mkQuote));
    const QString reference = rental->RentalID();
    EXPECT_TRUE(IsBracedGUID(reference));
    EXPECT_EQ(rental->Status(), rsPending);
    ASSERT_EQ(rental->Charges().Quote().GetOfferCount(), 2);
    EXPECT_DOUBLE_EQ(rental->Charges().Quote().IPT, 12.0);

    // Has to come before the acceptance, which cannot be written without a chosen offer. The 250
    // replaces the offered damage excess of 500.
    rental->Charges().Quote().AcceptOffer("Standard", QVariant::fromValue(Currency::fromInt(250)), QVariant());
    // A copy taken before the exchange, to show that the reply brought another code.
    QString approval = rental->Charges().Quote().Approval();
    roundTrip(*rental, mkAcceptance);
    EXPECT_NE(rental->Charges().Quote().Approval(), approval);
    EXPECT_TRUE(rental->Charges().Quote().IsComplete());

    roundTrip(*rental, mkActivation);
    EXPECT_EQ(rental->Status(), rsActive);
    EXPECT_EQ(rental->ActivatedDate(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));

    rental->ReturnDetails().SetMileage(320);
    roundTrip(*rental, mkCompletion);
    EXPECT_EQ(rental->Status(), rsComplete);
    EXPECT_EQ(rental->ReturnDetails().Date(), QDateTime(QDate(2024, 5, 3), QTime(17, 5)));

    roundTrip(*rental, mkCancellation);
    EXPECT_EQ(rental->Status(), rsCancelled);
    // A transaction is still answered after the cancellation, and the reference from the first
    // reply remains.
    roundTrip(*rental, mkTransaction);
    EXPECT_EQ(rental->RentalID(), reference);

    // The service saw one request of each kind, in order, with the rental's reference after
    // the first, and the card's validation digits in the quote request.
    const QList<quoteservice::ReceivedRequest> seen = service.requests();
    // Stops the test on a different count, because the loop below reads six entries by index.
    ASSERT_EQ(seen.size(), 6);
    const TVemkoMessageKind order[] = {mkQuote, mkAcceptance, mkActivation, mkCompletion, mkCancellation,
                                       mkTransaction};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].messageType, MessageTypeGUID(order[i]));
        EXPECT_EQ(seen[i].error, "");
        XmlDocument doc;
        ASSERT_TRUE(doc.load(seen[i].document));
        EXPECT_EQ(doc.documentElement()->selectValue("BrqXMLMessage/BrqXMLMessageBody/VehicleRental/@RentalID"),
                  i == 0 ? QString("") : reference);
    }
    EXPECT_TRUE(seen[0].document.contains("Validation=\"456\""));
}

TEST_F(Exchange, AServiceErrorReachesTheCaller)
{
    // Sent in place of what the answer function would build.
    service.setCannedReply(quoteservice::QuoteService::ErrorReply("Site suspended"));
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    try {
        roundTrip(*rental, mkQuote);
        FAIL() << "no exception";
    } catch (const EVemkoWizardException& e) {
        EXPECT_EQ(e.message(), "Error while communicating with Vemko server: Site suspended");
    }
    // The error is raised before any reference is taken over, so the rental is still without one.
    EXPECT_EQ(rental->RentalID(), "");
}
