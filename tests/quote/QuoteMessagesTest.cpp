/*
 * Checks the messages exchanged with the quotation service without a network: requests are saved
 * to a buffer and parsed again, and replies are built from a ReplySpec and loaded into a rental or
 * a quote. The kind of message decides which attributes and elements a request has and what its
 * reply must bring. A reply is taken over whole or refused with the rental left as it was, apart
 * from the accepted mark after a failed acceptance. Since a repeated approval code is refused,
 * tests that load several replies switch between two codes.
 */
#include "ReplyDocuments.h"

#include "quote/ContactName.h"
#include "quote/CustomDataItem.h"
#include "quote/InsuranceDetails.h"
#include "quote/InsuranceQuote.h"
#include "quote/PaymentDetails.h"
#include "quote/QuoteGuid.h"
#include "quote/QuoteMessages.h"
#include "quote/RentalCharges.h"
#include "quote/RentalParts.h"
#include "quote/TimeZoneInfo.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/XmlDom.h"

#include "db/Clock.h"
#include "support/FixedClock.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace quote;
using testquote::BuildReply;
using testquote::OfferSpec;
using testquote::ReplySpec;

namespace {

using testsupport::FixedClock;

// Two codes are needed because a reply must bring an approval other than the one held. A test that
// loads twice has to change it in between.
const QString Approval1 = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
const QString Approval2 = "{7C39FD51-DB58-2178-C42E-11EE121773EB}";
const QString RentalRef = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";

// Writes the rental as a request of the given kind and gives back its bytes. Exceptions from the
// writing pass through, and several tests rely on that.
QByteArray requestOf(TVemkoWizardRental& rental, TVemkoMessageKind kind)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    rental.SaveToStream(buffer, kind);
    return buffer.data();
}

// The request's "VehicleRental" element in a document kept by the caller.
XmlElement* rentalElement(XmlDocument& doc, const QByteArray& request)
{
    // An ASSERT cannot be used in a function that returns a value. The test is marked as failed
    // here, and the null result lets the caller stop.
    EXPECT_TRUE(doc.load(request));
    XmlElement* root = doc.documentElement();
    return root ? root->selectElement("BrqXMLMessage/BrqXMLMessageBody/VehicleRental") : nullptr;
}

// Gives the names in the order written, so that comparing lists checks the order as well as the
// set.
QStringList attributeNames(const XmlElement* e)
{
    QStringList names;
    for (const auto& a : e->attributes())
        names << a.first;
    return names;
}

QStringList childTags(const XmlElement* e)
{
    QStringList tags;
    for (int i = 0; i < e->childCount(); ++i)
        tags << e->child(i)->tagName();
    return tags;
}

bool load(TVemkoWizardRental& rental, const QByteArray& reply, TVemkoMessageKind kind)
{
    QBuffer buffer;
    buffer.setData(reply);
    buffer.open(QIODevice::ReadOnly);
    return rental.LoadFromStream(buffer, kind);
}

// The message of the exception that loading the reply raises; empty when none.
QString loadError(TVemkoWizardRental& rental, const QByteArray& reply, TVemkoMessageKind kind)
{
    // Catches the base class, so the texts of conversion errors, such as the one for a bad IPT,
    // come back in the same way as the quotation code's own.
    try {
        load(rental, reply, kind);
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

// A good quote reply. Tests copy it and alter one field, so that a refusal can have a single
// cause.
ReplySpec quoteReply()
{
    ReplySpec s;
    s.rentalID = RentalRef;
    s.status = "Pending";
    s.approval = Approval1;
    s.ipt = "12.5";
    // Standard is sent first, yet the quote gives Excess0 as offer 0. Code must not expect the
    // offers to keep the order of the reply.
    s.offers = {{"Standard", "45.50", "500", "250", "0"}, {"Excess0", "60", "0", "0", "1"}};
    return s;
}

// A rental with a renter, an accepted complete quote and the reference of the service.
DataPtr<TVemkoWizardRental> quotedRental()
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    rental->SetSiteID("{11111111-2222-3333-4444-555555555555}");
    rental->GetFirstContact()->Name().SetFullName("Mr Peter \"Jones\"");
    // Leaves two offers and Approval1, with no offer chosen yet. Tests that need a decision call
    // AcceptOffer themselves, and their next reply must bring another approval.
    load(*rental, BuildReply(quoteReply()), mkQuote);
    return rental;
}

} // namespace

TEST(QuoteMessages, RequestEnvelopeHeaderAndByteForm)
{
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15), Qt::UTC));
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // Both requests are made at the same fixed moment, so their dates cannot tell them apart and
    // the identifier has to.
    const QByteArray first = requestOf(*rental, mkQuote);
    const QByteArray second = requestOf(*rental, mkQuote);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << first.left(60).toStdString();

    XmlDocument doc;
    ASSERT_TRUE(doc.load(first));
    XmlElement* root = doc.documentElement();
    EXPECT_EQ(root->tagName(), "root");
    EXPECT_EQ(childTags(root), QStringList({"BrqXMLMessage"}));
    XmlElement* message = root->firstChild();
    EXPECT_EQ(childTags(message), QStringList({"BrqXMLMessageHeader", "BrqXMLMessageBody", "BrqXMLMessageFooter"}));
    EXPECT_EQ(message->firstChildNamed("BrqXMLMessageFooter")->childCount(), 0);
    XmlElement* header = message->firstChild();
    EXPECT_EQ(childTags(header), QStringList({"BrqXMLSystemHeader", "BrqXMLMessageRouting"}));
    XmlElement* system = header->firstChild();
    EXPECT_EQ(childTags(system), QStringList({"BrqMessageSystem", "BrqMessageSystemName", "BrqMessageType",
                                              "BrqMessageTypeDescription", "MessageIdentifier", "MessageDate",
                                              "TimeZone"}));
    EXPECT_EQ(system->firstChildNamed("BrqMessageSystem")->text(), "{EAA9F3CC-4227-491B-A0EA-086714A671D6}");
    EXPECT_EQ(system->firstChildNamed("BrqMessageSystemName")->text(), "Vemko Transaction");
    EXPECT_EQ(system->firstChildNamed("BrqMessageType")->text(), "{4E6314B2-9861-4AD0-91D8-640EF5DFC6D2}");
    EXPECT_EQ(system->firstChildNamed("BrqMessageTypeDescription")->text(), "Rental Transaction");
    // The fixed time of 09:30:15 on 1 May 2024, in UTC and without separators.
    EXPECT_EQ(system->firstChildNamed("MessageDate")->text(), "20240501093015");
    const QString id = system->firstChildNamed("MessageIdentifier")->text();
    EXPECT_TRUE(IsBracedGUID(id));
    EXPECT_EQ(id, id.toUpper());
    XmlElement* routing = header->firstChildNamed("BrqXMLMessageRouting");
    EXPECT_EQ(routing->xml(), "<BrqXMLMessageRouting><RoutingMethod>{88E0CBE4-5BC4-4E9D-93D0-D60D45A070D8}"
                              "</RoutingMethod><RoutingMethodDescription>TCP/IP</RoutingMethodDescription>"
                              "<RoutingDestination>Vemko</RoutingDestination></BrqXMLMessageRouting>");

    // Two requests of the same second differ in their identifier.
    XmlDocument doc2;
    ASSERT_TRUE(doc2.load(second));
    EXPECT_NE(doc2.documentElement()->selectValue(
                  "BrqXMLMessage/BrqXMLMessageHeader/BrqXMLSystemHeader/MessageIdentifier"),
              id);
}

TEST(QuoteMessages, KindsCarryTheirTypeAndDescription)
{
    // A transaction and a quote share their description, so the type GUID is what tells them
    // apart. The transaction also has no word of its own.
    const struct {
        TVemkoMessageKind kind;
        const char* guid;
        const char* description;
        const char* word;
    } kinds[] = {
        {mkTransaction, "{A1CB7356-17E1-497B-A4E6-08D16FE25AFB}", "Rental Transaction", ""},
        {mkQuote, "{4E6314B2-9861-4AD0-91D8-640EF5DFC6D2}", "Rental Transaction", "quote"},
        {mkAcceptance, "{959278BB-5D1F-4CBF-86C5-335BCA490D4E}", "Rental Insurance Accepted", "acceptance"},
        {mkActivation, "{90431D71-6B31-4BBA-A19A-BD1380A473E9}", "Rental Activate", "activation"},
        {mkCompletion, "{7137D61B-4E59-45F5-A647-8D0BDB03820A}", "Rental Return", "completion"},
        {mkCancellation, "{C66F600C-9A37-47F3-BD5A-6205502DB87D}", "Cancel Rental", "cancellation"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.description);
        EXPECT_EQ(MessageTypeGUID(k.kind), k.guid);
        EXPECT_EQ(MessageTypeDescription(k.kind), k.description);
        EXPECT_EQ(MessageKindWord(k.kind), k.word);
    }
}

TEST(QuoteMessages, QuoteRequestContent)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    rental->SetSiteID("{11111111-2222-3333-4444-555555555555}");
    rental->SetStatus(rsPending);
    rental->SetCommencementDate(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    rental->SetFirstExpectedDate(QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
    rental->Items().SetValue("RANumber", "12345");
    // Raw currency values count in ten-thousandths: 205000 is 20.5, and it is written without
    // trailing zeros.
    rental->Charges().SetBaseRevenue(Currency::fromRaw(205000));
    TVemkoWizardContact* renter = rental->GetFirstContact();
    renter->Name().SetFullName("Mr Peter \"Jones\"");
    renter->PaymentDetails()->CreditCard().SetValidationDigits("987");
    renter->PaymentDetails()->SetPaymentType(ptCard);
    rental->AddContact()->Name().SetFullName("Ann Lee");

    XmlDocument doc;
    XmlElement* e = rentalElement(doc, requestOf(*rental, mkQuote));
    ASSERT_NE(e, nullptr);
    // The whole list is compared, so a new, missing or moved attribute fails here. Dates that are
    // not set still get their attribute, with an empty value.
    EXPECT_EQ(attributeNames(e), QStringList({"SiteID", "RentalID", "Status", "CommencementDate",
                                              "FirstExpectedDate", "ActivatedDate", "CancelledDate",
                                              "CurrentExpectedDate", "ExpectedMileage"}));
    EXPECT_EQ(e->attribute("Status"), "Pending");
    EXPECT_EQ(e->attribute("CommencementDate"), "2024/05/01 09:30");
    // The time is midnight and is therefore left out, unlike the 09:30 of the commencement.
    EXPECT_EQ(e->attribute("FirstExpectedDate"), "2024/05/03");
    // The test sets no current expected date. The request shows the first expected one in its
    // place.
    EXPECT_EQ(e->attribute("CurrentExpectedDate"), "2024/05/03");
    EXPECT_EQ(e->attribute("ActivatedDate"), "");
    // A mileage that was not set is written as empty text and not as 0.
    EXPECT_EQ(e->attribute("ExpectedMileage"), "");
    // No own insurance and no complete quote: no "Insurance".
    EXPECT_EQ(childTags(e), QStringList({"Item", "Charges", "Vehicle", "Contacts"}));
    EXPECT_EQ(e->firstChild()->attribute("Name"), "Additional");
    // One entry was set by the test and the other two come from the program, so the count is 3.
    EXPECT_EQ(e->firstChild()->childCount(), 3); // FileName, FileVersion, RANumber
    EXPECT_EQ(e->firstChildNamed("Charges")->attribute("BaseRevenue"), "20.5");
    XmlElement* contacts = e->firstChildNamed("Contacts");
    EXPECT_EQ(contacts->attribute("Count"), "2");
    ASSERT_EQ(contacts->childCount(), 2);
    // The quotation marks that set off the surname in the full name are not sent.
    EXPECT_EQ(contacts->child(0)->attribute("Name"), "Mr Peter Jones");
    EXPECT_EQ(contacts->child(0)->attribute("IsPayee"), "1");
    EXPECT_EQ(contacts->child(1)->attribute("IsDriver"), "1");
    // The validation digits are sent with the card.
    EXPECT_EQ(contacts->child(0)->selectValue("Payment/CreditCard/@Validation"), QString("987"));

    // Own insurance writes "Insurance" of type COI; with a return mileage and condition, a
    // "Completion"; a green card with countries.
    rental->SetHasInsuranceDetails(true);
    rental->InsuranceDetails()->SetCompanyName("Northshire Mutual");
    rental->SetExpectedMileage(250);
    rental->ReturnDetails().SetMileage(100);
    rental->ReturnDetails().SetCondition("Clean");
    rental->GreenCard().AddCountry("France");
    XmlDocument doc2;
    XmlElement* e2 = rentalElement(doc2, requestOf(*rental, mkTransaction));
    // Compares the order too. Insurance stands before Contacts, while GreenCard and Completion
    // come after it.
    EXPECT_EQ(childTags(e2), QStringList({"Item", "Charges", "Vehicle", "Insurance", "Contacts", "GreenCard",
                                          "Completion"}));
    EXPECT_EQ(attributeNames(e2->firstChildNamed("Insurance")),
              QStringList({"Type", "Company", "PolicyNumber", "Issued", "Expires", "HaveCopy"}));
    EXPECT_EQ(e2->firstChildNamed("Insurance")->attribute("Type"), "COI");
    EXPECT_EQ(e2->attribute("ExpectedMileage"), "250");
    // The quote request above counted two contacts. This request is of another kind and the rental
    // now has its own insurance.
    EXPECT_EQ(e2->firstChildNamed("Contacts")->attribute("Count"), "1");
}

TEST(QuoteMessages, ACompleteQuoteNamesTheAcceptedOffer)
{
    auto rental = quotedRental();
    // The two null values leave the excesses of the offer unchanged.
    rental->Charges().Quote().AcceptOffer("Excess0", QVariant(), QVariant());
    XmlDocument doc;
    XmlElement* e = rentalElement(doc, requestOf(*rental, mkQuote));
    // A quote request gives the type alone. The approval and the excesses are left to the later
    // kinds.
    EXPECT_EQ(e->firstChildNamed("Insurance")->xml(), "<Insurance Type=\"Excess0\"/>");
}

TEST(QuoteMessages, LaterKindsCarryTheAcceptedOffer)
{
    auto rental = quotedRental();
    // Acceptance needs a decision.
    try {
        // Two offers are there but none is chosen, so the request must fail while it is being
        // written.
        requestOf(*rental, mkAcceptance);
        FAIL() << "no exception";
    } catch (const EVemkoWizardException& e) {
        EXPECT_EQ(e.message(), "You must decide on an insurance offer to accept");
    }
    // The offer is found without regard to case and sent under its own spelling, Standard. Raw
    // 2500000 is 250 and replaces the damage excess of 500, while the null leaves the theft excess
    // at its offered 250.
    rental->Charges().Quote().AcceptOffer("standard", QVariant::fromValue(Currency::fromRaw(2500000)), QVariant());
    // Raw 1234500 is 123.45, the total in the acceptance request. The other later kinds carry no
    // charges.
    rental->Charges().SetTotalCost(Currency::fromRaw(1234500));
    rental->SetFirstExpectedDate(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
    // Set for the whole table, though the completion request alone writes it. The activation and
    // cancellation rows would show a Completion element that slipped in.
    rental->ReturnDetails().SetDate(QDateTime(QDate(2024, 5, 3), QTime(9, 45)));
    rental->ReturnDetails().SetMileage(320);

    // Gives the attributes and the body of the request for each later kind. They get shorter along
    // the way, and a cancellation has nothing after its Item.
    const struct {
        TVemkoMessageKind kind;
        QStringList attributes;
        const char* body; // the VehicleRental children after "Item"
    } cases[] = {
        {mkAcceptance, {"SiteID", "RentalID", "Status", "FirstExpectedDate", "CurrentExpectedDate"},
         "<Charges Total=\"123.45\"/><Insurance Approval=\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\" "
         "Type=\"Standard\" Damage=\"250\" Theft=\"250\"/>"},
        {mkActivation, {"SiteID", "RentalID", "Status", "FirstExpectedDate", "CurrentExpectedDate"},
         "<Insurance Approval=\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\" Type=\"Standard\"/>"},
        {mkCompletion, {"SiteID", "RentalID", "Status"},
         "<Insurance Approval=\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\" Type=\"Standard\"/>"
         "<Completion Condition=\"\" Date=\"2024/05/03 09:45\" Mileage=\"320\"/>"},
        {mkCancellation, {"SiteID", "RentalID", "Status"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MessageKindWord(c.kind).toStdString());
        XmlDocument doc;
        XmlElement* e = rentalElement(doc, requestOf(*rental, c.kind));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(attributeNames(e), c.attributes);
        EXPECT_EQ(e->attribute("RentalID"), RentalRef);
        // Stops the test before the first child is used, which would be null in an empty element.
        ASSERT_GE(e->childCount(), 1);
        EXPECT_EQ(e->firstChild()->tagName(), "Item");
        EXPECT_EQ(e->firstChild()->attribute("Name"), "Additional");
        QString body;
        // Starts at 1 because the Item is checked by name above. It holds the program's file name
        // and version, which are no fixed text to compare with.
        for (int i = 1; i < e->childCount(); ++i)
            body += e->child(i)->xml();
        EXPECT_EQ(body, c.body);
    }
}

TEST(QuoteMessages, ActivationWithoutOffersFailsWithTheListError)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // These two kinds read the accepted offer from the list without asking for a decision first,
    // so an empty list gives the list error and not the message that an acceptance gives.
    EXPECT_THROW(requestOf(*rental, mkActivation), EListError);
    EXPECT_THROW(requestOf(*rental, mkCompletion), EListError);
}

TEST(QuoteMessages, QuoteReplyFillsTheRental)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // False, as the reply does not come by the local server's routing. The result tells how the
    // reply travelled and not whether it was loaded, since failures are raised.
    EXPECT_FALSE(load(*rental, BuildReply(quoteReply()), mkQuote));
    EXPECT_EQ(rental->RentalID(), RentalRef);
    EXPECT_EQ(rental->Status(), rsPending);
    // The reference is used across several loads below, so loading must fill this quote and not
    // put another object in its place.
    TInsuranceQuote& quote = rental->Charges().Quote();
    EXPECT_EQ(quote.Approval(), Approval1);
    EXPECT_DOUBLE_EQ(quote.IPT, 12.5);
    ASSERT_EQ(quote.GetOfferCount(), 2);
    EXPECT_EQ(quote.GetOffer(0).Name, "Excess0");
    EXPECT_TRUE(quote.GetOffer(0).ThirdParty);
    EXPECT_EQ(quote.GetOffer(1).Cost.toString(), "45.50");
    EXPECT_EQ(quote.GetOffer(1).Damage.toString(), "500");
    EXPECT_FALSE(rental->Loading());
    // Data that comes from the service does not count as a change made to the rental.
    EXPECT_EQ(rental->ChangeCount(), 0);

    // A quote reply without offers leaves the quote without offers.
    ReplySpec none = quoteReply();
    none.offers.clear();
    // The rental holds Approval1 from the first load, so the second reply would be refused without
    // another code.
    none.approval = Approval2;
    load(*rental, BuildReply(none), mkQuote);
    EXPECT_EQ(quote.GetOfferCount(), 0);
    EXPECT_EQ(quote.Approval(), Approval2);

    // The local server's routing gives true; the status text is matched without regard to case.
    ReplySpec local = quoteReply();
    // This reply carries Approval1 again. That is accepted because the comparison is with the code
    // held now, which is Approval2.
    local.routing = LocalServerRoutingGUID;
    local.status = "active";
    EXPECT_TRUE(load(*rental, BuildReply(local), mkQuote));
    EXPECT_EQ(rental->Status(), rsActive);
    local.status = "Sleeping"; // unknown: the status stays
    // The load has to succeed for the check to mean anything, so it needs a code that differs from
    // the one just taken.
    local.approval = Approval2;
    load(*rental, BuildReply(local), mkQuote);
    EXPECT_EQ(rental->Status(), rsActive);
}

TEST(QuoteMessages, ListenersHearOneMinorChangeFromTheRentalItself)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    int fromRental = 0;
    int minorFromRental = 0;
    auto* handler = new TCustomDataEventHandler(rental.get(), &fromRental);
    handler->OnChange = [&](TCustomDataEventHandler*, TCustomData* sender) {
        // Changes in parts of the rental can reach this handler with the part as sender. Those are
        // left out, so that the count covers the rental's own event.
        if (sender == rental.get()) {
            ++fromRental;
            if (sender->MinorChangesOnly())
                ++minorFromRental;
        }
    };
    load(*rental, BuildReply(quoteReply()), mkQuote);
    EXPECT_EQ(fromRental, 1);
    EXPECT_EQ(minorFromRental, 1);
    // Deleted while the rental it listens to still exists, and before the counters it refers to go
    // out of scope.
    delete handler;
}

TEST(QuoteMessages, LaterRepliesSetDatesAndNeedANewApproval)
{
    auto rental = quotedRental();
    rental->Charges().Quote().AcceptOffer("Standard", QVariant(), QVariant());

    // An activation reply repeating the quote's approval is refused and changes nothing.
    ReplySpec activation;
    activation.rentalID = RentalRef;
    activation.status = "Active";
    activation.activatedDate = "2024/05/01 09:30:00";
    // The code that the rental already holds from the quote reply.
    activation.approval = Approval1;
    EXPECT_EQ(loadError(*rental, BuildReply(activation), mkActivation), "Insurance approval code is invalid");
    // Status and date were both in the refused reply. Neither may be taken over before the
    // approval has been checked.
    EXPECT_EQ(rental->Status(), rsPending);
    EXPECT_FALSE(rental->ActivatedDate().isValid());
    EXPECT_FALSE(rental->Loading());

    activation.approval = Approval2;
    load(*rental, BuildReply(activation), mkActivation);
    EXPECT_EQ(rental->Status(), rsActive);
    EXPECT_EQ(rental->ActivatedDate(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    EXPECT_EQ(rental->Charges().Quote().Approval(), Approval2);
    // Of the two quoted offers the accepted one is left, and the activation reply, which brings no
    // offers, does not remove it.
    EXPECT_EQ(rental->Charges().Quote().GetOfferCount(), 1);

    // Completion needs its details.
    ReplySpec completion;
    completion.rentalID = RentalRef;
    completion.status = "Complete";
    // The first code may be used again, since the activation has replaced it with Approval2.
    completion.approval = Approval1;
    EXPECT_EQ(loadError(*rental, BuildReply(completion), mkCompletion),
              "Unable to load XML rental information,  missing completion details");
    // The failed load must not have stored the reply's approval. Otherwise the corrected reply
    // with the same code would be refused next.
    EXPECT_EQ(rental->Charges().Quote().Approval(), Approval2);
    completion.completionDate = "2024/05/03 17:05:00";
    load(*rental, BuildReply(completion), mkCompletion);
    EXPECT_EQ(rental->ReturnDetails().Date(), QDateTime(QDate(2024, 5, 3), QTime(17, 5)));
    EXPECT_EQ(rental->Status(), rsComplete);

    ReplySpec cancellation;
    cancellation.rentalID = RentalRef;
    cancellation.status = "Cancelled";
    cancellation.cancelledDate = "2024/05/04 08:00:00";
    cancellation.approval = Approval2;
    load(*rental, BuildReply(cancellation), mkCancellation);
    EXPECT_EQ(rental->CancelledDate(), QDateTime(QDate(2024, 5, 4), QTime(8, 0)));
    EXPECT_EQ(rental->Status(), rsCancelled);
}

TEST(QuoteMessages, RefusedRepliesGiveTheirMessagesAndChangeNothing)
{
    ReplySpec wrongType = quoteReply();
    // The type of a quote request. A reply that comes back with it is not taken as a reply.
    wrongType.messageType = MessageTypeGUID(mkQuote);
    ReplySpec error = quoteReply();
    error.error = "Site not registered";
    ReplySpec otherReference = quoteReply();
    // A well-formed reference that is not the one held. It can be refused only when the rental
    // already has one, which the loop below sees to.
    otherReference.rentalID = "{00000000-0000-0000-0000-000000000001}";
    ReplySpec notAGuid = quoteReply();
    // Refused even though the rental has no reference to compare with, because the form is checked
    // as well.
    notAGuid.rentalID = "../../etc/passwd";
    ReplySpec noInsurance = quoteReply();
    noInsurance.insurance = false;
    ReplySpec badIPT = quoteReply();
    badIPT.ipt = "twelve";
    ReplySpec sameApproval = quoteReply();
    sameApproval.approval = "";
    ReplySpec badDate;
    badDate.rentalID = RentalRef;
    badDate.approval = Approval2;
    // Month 13 does not exist. The other fields are good, so loading gets as far as the date.
    badDate.activatedDate = "2024/13/01 09:30:00";

    // The message is compared whole, blanks included. The same reply without insurance gives a
    // different text for a quote, a transaction and a cancellation.
    const struct {
        const char* what;
        QByteArray reply;
        TVemkoMessageKind kind;
        QString message;
    } cases[] = {
        {"empty", QByteArray(), mkQuote, "Unable to load XML rental information, invalid format."},
        // 200,000 elements deep (600 KB): once overflowed the stack.
        {"nested too deep", QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000), mkQuote,
         "Unable to load XML rental information, invalid format."},
        {"not XML", "this is not <xml", mkQuote, "Unable to load XML rental information, invalid format."},
        {"wrong type", BuildReply(wrongType), mkQuote, "Unable to load XML rental information, invalid format."},
        {"error", BuildReply(error), mkQuote, "Error while communicating with Vemko server: Site not registered"},
        {"other reference", BuildReply(otherReference), mkQuote,
         "Unable to load XML rental information, incorrect reference code."},
        {"no GUID", BuildReply(notAGuid), mkQuote, "Unable to load XML rental information, incorrect reference code."},
        {"no insurance", BuildReply(noInsurance), mkQuote,
         "Unable to load XML rental information, insurance quote details missing"},
        {"no insurance, transaction", BuildReply(noInsurance), mkTransaction,
         "Unable to load XML rental information, insurance  details missing"},
        {"no insurance, cancellation", BuildReply(noInsurance), mkCancellation,
         "Unable to load XML rental information, insurance cancellation details missing"},
        {"IPT", BuildReply(badIPT), mkQuote, "'twelve' is not a valid floating point value"},
        {"approval", BuildReply(sameApproval), mkQuote, "Insurance approval code is invalid"},
        {"date", BuildReply(badDate), mkActivation, "\"2024/13/01 09:30:00\" is not a valid date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
        // These two cases need a rental that already has the reference. The others start without
        // one, with an approval and an offer set by hand. Approval1 is held either way, so one
        // check after the loop step serves both.
        if (QString(c.what) == "other reference" || QString(c.what) == "date") {
            load(*rental, BuildReply(quoteReply()), mkQuote);
        } else {
            rental->Charges().Quote().SetApproval(Approval1);
            rental->Charges().Quote().AddOffer("Kept", QVariant(), QVariant(), QVariant(), false);
        }
        // Taken just before the refused load, because the two ways of preparing the rental leave
        // different values.
        const QString idBefore = rental->RentalID();
        const TVemkoRentalStatus statusBefore = rental->Status();
        const int offersBefore = rental->Charges().Quote().GetOfferCount();
        EXPECT_EQ(loadError(*rental, c.reply, c.kind), c.message);
        EXPECT_EQ(rental->RentalID(), idBefore);
        EXPECT_EQ(rental->Charges().Quote().Approval(), Approval1);
        EXPECT_EQ(rental->Charges().Quote().GetOfferCount(), offersBefore);
        EXPECT_EQ(rental->Status(), statusBefore);
        // The exception must not leave the rental in its loading state or with an open update, or
        // later changes would be handled wrongly.
        EXPECT_FALSE(rental->Loading());
        EXPECT_EQ(rental->UpdateLevel(), 0);
    }
}

TEST(QuoteMessages, AnErrorReplyToAnAcceptanceTakesTheAcceptedMarkOff)
{
    auto rental = quotedRental();
    // Drops the other offer from the list, so the count is 1 before the reply arrives.
    rental->Charges().Quote().AcceptOffer("Standard", QVariant(), QVariant());
    ASSERT_TRUE(rental->Charges().Quote().IsComplete());
    ReplySpec error;
    error.error = "Offer expired";
    EXPECT_EQ(loadError(*rental, BuildReply(error), mkAcceptance),
              "Error while communicating with Vemko server: Offer expired");
    // The acceptance failed at the service, so the mark goes and the user can decide again. The
    // other offer does not come back.
    EXPECT_FALSE(rental->Charges().Quote().Accepted());
    EXPECT_EQ(rental->Charges().Quote().GetOfferCount(), 1);
}

TEST(QuoteMessages, ARentalWithoutReferenceTakesTheReplys)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    ReplySpec s = quoteReply();
    // Leaves the reference out of the reply altogether, which is not refused here.
    s.rentalID = std::nullopt; // none given: the rental keeps none
    load(*rental, BuildReply(s), mkQuote);
    EXPECT_EQ(rental->RentalID(), "");
    // Small letters are accepted as a GUID and kept as they came, not raised to capitals.
    s.rentalID = RentalRef.toLower();
    // The load above succeeded and stored Approval1, so this one needs the other code.
    s.approval = Approval2;
    load(*rental, BuildReply(s), mkQuote);
    EXPECT_EQ(rental->RentalID(), RentalRef.toLower());
}

TEST(QuoteMessages, StandAloneQuoteRequest)
{
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15), Qt::UTC));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Builds a request from plain values, with no rental behind it. The name and the postcode are
    // passed in, but the checks at the end show that they are not sent.
    WriteQuoteRequest(buffer, "{11111111-2222-3333-4444-555555555555}", "A Sample", "FW1 2AB", "Economy",
                      QDateTime(QDate(2024, 5, 1), QTime(9, 30)), QDateTime(QDate(2024, 5, 2), QTime(9, 30)),
                      Currency::fromInt(20), Currency());
    XmlDocument doc;
    XmlElement* e = rentalElement(doc, buffer.data());
    ASSERT_NE(e, nullptr);
    // There is no reference or status here, as no rental exists yet. The current expected date
    // repeats the first one.
    EXPECT_EQ(e->xml(), "<VehicleRental SiteID=\"{11111111-2222-3333-4444-555555555555}\" "
                        "CommencementDate=\"2024/05/01 09:30\" FirstExpectedDate=\"2024/05/02 09:30\" "
                        "CurrentExpectedDate=\"2024/05/02 09:30\"><Charges BaseRevenue=\"20\">"
                        "<Additional Premium=\"0\" Revenue=\"0\" Other=\"0\"><Charge Code=\"CDW\" Cost=\"0\" "
                        "Type=\"Other\"/></Additional></Charges><Vehicle Group=\"Economy\"/></VehicleRental>");
    // Sent under the transaction type, while a quote request made from a rental has a type of its
    // own.
    EXPECT_EQ(GetMessageType(doc.documentElement()), "{A1CB7356-17E1-497B-A4E6-08D16FE25AFB}");
    EXPECT_FALSE(buffer.data().contains("A Sample"));
    EXPECT_FALSE(buffer.data().contains("FW1 2AB"));
}

TEST(QuoteMessages, StandAloneQuoteReply)
{
    // Wraps the bytes in a buffer and gives back the routing result of ReadQuoteReply. Exceptions
    // pass through to the test.
    auto read = [](const QByteArray& reply, TInsuranceQuote& quote) {
        QBuffer buffer;
        buffer.setData(reply);
        buffer.open(QIODevice::ReadOnly);
        return ReadQuoteReply(buffer, quote);
    };
    // One quote serves all the cases below. It is filled once, so anything that a refused reply
    // changes would show in that case or a later one.
    auto quote = TCustomData::Create<TInsuranceQuote>(nullptr);
    ReplySpec good = quoteReply();
    good.routing = LocalServerRoutingGUID;
    EXPECT_TRUE(read(BuildReply(good), *quote));
    EXPECT_EQ(quote->Approval(), Approval1);
    EXPECT_DOUBLE_EQ(quote->IPT, 12.5);
    EXPECT_EQ(quote->GetOfferCount(), 2);

    ReplySpec noOffers = quoteReply();
    // An error here, although a rental loads the same kind of reply and is left with no offers.
    noOffers.offers.clear();
    noOffers.approval = Approval2;
    ReplySpec noInsurance = quoteReply();
    // Without a rental the missing insurance gives the general format message and not the one
    // about quote details.
    noInsurance.insurance = false;
    ReplySpec error = quoteReply();
    error.error = "Closed";
    ReplySpec wrongType = quoteReply();
    wrongType.messageType = "{0BBF0CFC-1D5E-4D37-B5BF-BD398C1D8765}";
    const struct {
        QByteArray reply;
        QString message;
    } cases[] = {
        {BuildReply(noOffers), "There are no insurance offers available using the specified details"},
        {BuildReply(noInsurance), "Unable to load XML rental information, invalid format."},
        {BuildReply(error), "Error while communicating with Vemko server: Closed"},
        {BuildReply(wrongType), "Unable to load XML rental information, invalid format."},
        {"", "Unable to load XML rental information, invalid format."},
        {QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000),
         "Unable to load XML rental information, invalid format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        try {
            read(c.reply, *quote);
            // Unlike FAIL this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const EVemkoWizardException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The quote is as it was.
        EXPECT_EQ(quote->Approval(), Approval1);
        EXPECT_EQ(quote->GetOfferCount(), 2);
        // The count must be back at 0, or the quote would stay inside an update that nobody ends.
        EXPECT_EQ(quote->UpdateLevel(), 0);
    }
    ReplySpec remote = quoteReply();
    remote.approval = Approval2;
    // A good reply still loads after the refused ones, and false shows that it did not come by the
    // local server.
    EXPECT_FALSE(read(BuildReply(remote), *quote));
    EXPECT_EQ(quote->Approval(), Approval2);
}

TEST(QuoteMessages, BuildingBlocksRefuseMissingElements)
{
    // Pairs a call that passes no element with the text it must raise. The writers refuse a null
    // element, as they would have nowhere to put their part.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { CreateMessageSkeleton(nullptr); },
         "Error creating XML for request. Please ensure Microsoft XML version 4 or greater is installed"},
        {[] { WriteSystemHeader(nullptr, "", ""); },
         "Error creating XML system header for request. Please ensure Microsoft XML version 4 or greater is installed"},
        {[] { WriteRouting(nullptr, "", "", ""); },
         "Error creating XML message routing for request. Please ensure Microsoft XML version 4 or greater is installed"},
        {[] { WriteTimeZone(nullptr); },
         "Error creating XML time zone header for request. Please ensure Microsoft XML version 4 or greater is installed"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EVemkoWizardException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // The reading helpers take a null element quietly and give an empty text, where the writers
    // raise an error.
    EXPECT_EQ(GetMessageType(nullptr), "");
    EXPECT_EQ(GetRoutingMethod(nullptr), "");
}

TEST(QuoteMessages, TimeZoneRulesOfTheMachinesZone)
{
    // Bias is in minutes and is what must be added to local time to get UTC: 300 for New York, -60
    // for Berlin. The two dates are yearly rules, with year 0, Sunday as day 0, and Day as the
    // week in the month, where 5 means the last. So 10, 0, 5, 2 is the last Sunday of October at
    // 02:00, by the clock in force before the change.
    struct Case {
        const char* zone;
        int bias;
        int daylightBias;
        TSystemTime standard; // Year, Month, DayOfWeek, Day, Hour, Minute, Second, Milliseconds
        TSystemTime daylight;
    } cases[] = {
        {"Europe/London", 0, -60, {0, 10, 0, 5, 2, 0, 0, 0}, {0, 3, 0, 5, 1, 0, 0, 0}},
        // Summer time kept as the zone's standard time: still the larger offset is daylight.
        {"Europe/Dublin", 0, -60, {0, 10, 0, 5, 2, 0, 0, 0}, {0, 3, 0, 5, 1, 0, 0, 0}},
        {"Europe/Berlin", -60, -60, {0, 10, 0, 5, 3, 0, 0, 0}, {0, 3, 0, 5, 2, 0, 0, 0}},
        {"America/New_York", 300, -60, {0, 11, 0, 1, 2, 0, 0, 0}, {0, 3, 0, 2, 2, 0, 0, 0}},
        {"Australia/Sydney", -600, -60, {0, 4, 0, 1, 3, 0, 0, 0}, {0, 10, 0, 1, 2, 0, 0, 0}},
        {"Asia/Tokyo", -540, 0, {}, {}},
    };
    // Compares field by field, and the caller prints month, week and hour when it fails.
    const auto same = [](const TSystemTime& a, const TSystemTime& b) {
        return a.Year == b.Year && a.Month == b.Month && a.DayOfWeek == b.DayOfWeek && a.Day == b.Day
               && a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second
               && a.Milliseconds == b.Milliseconds;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone(c.zone);
        // The zone rules come from the machine. Where one is not known the test stops here instead
        // of comparing empty data.
        ASSERT_TRUE(zone.isValid());
        // Two years show that a rule is found and not a date: the last Sunday of October is the
        // 27th in 2024 and the 26th in 2025, and both must give week 5.
        for (int year : {2024, 2025}) {
            const TTimeZoneInformation info = TimeZoneInformationOf(zone, year);
            EXPECT_EQ(info.Bias, c.bias);
            EXPECT_EQ(info.StandardBias, 0);
            EXPECT_EQ(info.DaylightBias, c.daylightBias);
            EXPECT_TRUE(same(info.StandardDate, c.standard))
                << info.StandardDate.Month << " " << info.StandardDate.Day << " " << info.StandardDate.Hour;
            EXPECT_TRUE(same(info.DaylightDate, c.daylight))
                << info.DaylightDate.Month << " " << info.DaylightDate.Day << " " << info.DaylightDate.Hour;
            // The names can differ between machines, so it is enough that they are there.
            EXPECT_FALSE(info.StandardName.isEmpty());
            EXPECT_FALSE(info.DaylightName.isEmpty());
        }
    }
}

TEST(QuoteMessages, TimeZoneElement)
{
    // Filled by hand, so the result does not depend on the zone of the machine that runs the test.
    TTimeZoneInformation info;
    info.Bias = 0;
    info.StandardName = "GMT";
    // The weekday stands before the day in this structure but after it in the XML: 0 is the
    // DayOfWeek and 5 the Day.
    info.StandardDate = {0, 10, 0, 5, 2, 0, 0, 0};
    info.DaylightName = "BST";
    info.DaylightDate = {0, 3, 0, 5, 1, 0, 0, 0};
    info.DaylightBias = -60;
    XmlDocument doc;
    XmlElement* header = doc.createDocumentElement("BrqXMLSystemHeader");
    WriteTimeZone(header, info);
    // The standard bias was not set and is written as 0. The daylight bias of -60 stands on its
    // own element and is not added to that of the zone.
    EXPECT_EQ(header->xml(),
              "<BrqXMLSystemHeader><TimeZone Bias=\"0\">"
              "<Standard Name=\"GMT\" Bias=\"0\" Year=\"0\" Month=\"10\" Day=\"5\" DayOfWeek=\"0\" Hour=\"2\" "
              "Minute=\"0\" Second=\"0\" Milliseconds=\"0\"/>"
              "<Daylight Name=\"BST\" Bias=\"-60\" Year=\"0\" Month=\"3\" Day=\"5\" DayOfWeek=\"0\" Hour=\"1\" "
              "Minute=\"0\" Second=\"0\" Milliseconds=\"0\"/></TimeZone></BrqXMLSystemHeader>");
}

TEST(QuoteMessages, ACopyForAFileLeavesTheValidationDigitsOut)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* renter = rental->GetFirstContact();
    renter->PaymentDetails()->CreditCard().SetValidationDigits("321");
    renter->PaymentDetails()->CreditCard().SetNumber("4111111111111111");
    renter->PaymentDetails()->SetPaymentType(ptCard);
    const QByteArray request = requestOf(*rental, mkQuote);
    // Makes sure that the digits were in the request to begin with. Without this the check for
    // their absence could pass for the wrong reason.
    ASSERT_TRUE(request.contains("Validation=\"321\""));
    const QByteArray copy = WithoutCardValidation(request);
    // As a value of its own: the digits may well occur inside an identifier or a time.
    EXPECT_FALSE(copy.contains("\"321\""));
    // The attribute stays and its value is emptied, so the copy keeps the shape of the request.
    EXPECT_TRUE(copy.contains("Validation=\"\""));
    // Nothing but the validation digits is taken out: the card number is still in the copy in
    // full.
    EXPECT_TRUE(copy.contains("4111111111111111"));
    // A text that cannot be parsed gives nothing back. It is not passed through, since digits in
    // it could not be found and removed.
    EXPECT_EQ(WithoutCardValidation("not xml"), QByteArray());
}
