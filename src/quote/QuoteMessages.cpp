/*
 * Builds the XML envelope of the insurance requests, writes the stand-alone quote request and
 * reads its reply. A request starts with CreateMessageSkeleton, whose empty elements are then
 * found by path and filled by WriteSystemHeader and WriteRouting before the rental goes into the
 * body. Reading runs the other way: the envelope's message type is tested first, then the body,
 * and only then is the quote filled. Tables indexed by the enums supply the texts for message
 * kinds and rental statuses.
 */
#include "quote/QuoteMessages.h"

#include "quote/InsuranceQuote.h"
#include "quote/QuoteDates.h"
#include "quote/QuoteGuid.h"
#include "quote/QuoteText.h"
#include "quote/TimeZoneInfo.h"
#include "quote/VemkoException.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

#include <QIODevice>
#include <QLocale>
#include <QStringList>
#include <functional>
#include <memory>

namespace quote {

namespace {

struct KindInfo {
    const char* guid;
    const char* description;
    const char* word;
};

// The row number is the value of TVemkoMessageKind, so the rows must keep the order of the enum:
// Kinds[3] serves mkActivation. A new kind needs a row here and a new upper bound in kindInfo.
constexpr KindInfo Kinds[] = {
    {"{A1CB7356-17E1-497B-A4E6-08D16FE25AFB}", "Rental Transaction", ""},
    {"{4E6314B2-9861-4AD0-91D8-640EF5DFC6D2}", "Rental Transaction", "quote"},
    {"{959278BB-5D1F-4CBF-86C5-335BCA490D4E}", "Rental Insurance Accepted", "acceptance"},
    {"{90431D71-6B31-4BBA-A19A-BD1380A473E9}", "Rental Activate", "activation"},
    {"{7137D61B-4E59-45F5-A647-8D0BDB03820A}", "Rental Return", "completion"},
    {"{C66F600C-9A37-47F3-BD5A-6205502DB87D}", "Cancel Rental", "cancellation"},
};

// The enum can hold a number cast from elsewhere, so the range is tested before it becomes an
// array index.
const KindInfo& kindInfo(TVemkoMessageKind kind)
{
    if (kind < mkTransaction || kind > mkCancellation)
        throw EVemkoWizardException(QStringLiteral("Unknown message kind %1").arg(int(kind)));
    return Kinds[kind];
}

// The order must match TVemkoRentalStatus, because RentalStatusText uses the status as an index
// and RentalStatusIndex returns the position as the status.
const QStringList& statusTexts()
{
    static const QStringList texts = {"Draft", "Pending", "Active", "Complete", "Cancelled"};
    return texts;
}

void appendText(XmlElement* parent, const QString& tag, const QString& text)
{
    parent->appendElement(tag)->setText(text);
}

// Fills a Standard or a Daylight element. The bias comes separately because it belongs to the time
// zone information, while t holds only the date parts, which are written as plain numbers without
// padding.
void writeSystemTime(XmlElement* e, const QString& name, int bias, const TSystemTime& t)
{
    e->setAttribute(QStringLiteral("Name"), name);
    e->setAttribute(QStringLiteral("Bias"), QString::number(bias));
    e->setAttribute(QStringLiteral("Year"), QString::number(t.Year));
    e->setAttribute(QStringLiteral("Month"), QString::number(t.Month));
    e->setAttribute(QStringLiteral("Day"), QString::number(t.Day));
    e->setAttribute(QStringLiteral("DayOfWeek"), QString::number(t.DayOfWeek));
    e->setAttribute(QStringLiteral("Hour"), QString::number(t.Hour));
    e->setAttribute(QStringLiteral("Minute"), QString::number(t.Minute));
    e->setAttribute(QStringLiteral("Second"), QString::number(t.Second));
    e->setAttribute(QStringLiteral("Milliseconds"), QString::number(t.Milliseconds));
}

} // namespace

QString MessageTypeGUID(TVemkoMessageKind kind)
{
    return QString::fromLatin1(kindInfo(kind).guid);
}

QString MessageTypeDescription(TVemkoMessageKind kind)
{
    return QString::fromLatin1(kindInfo(kind).description);
}

QString MessageKindWord(TVemkoMessageKind kind)
{
    return QString::fromLatin1(kindInfo(kind).word);
}

// A status outside the list gives an empty text, whereas an unknown message kind raises an
// exception.
QString RentalStatusText(TVemkoRentalStatus status)
{
    return statusTexts().value(int(status));
}

int RentalStatusIndex(const QString& text)
{
    for (int i = 0; i < statusTexts().size(); ++i)
        if (statusTexts().at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The path lookups in this code start below the returned "root", so their paths begin with
// BrqXMLMessage. Renaming an element here means changing those paths too.
XmlElement* CreateMessageSkeleton(XmlDocument* document)
{
    if (!document)
        throw EVemkoWizardException(QString::fromLatin1(msg::SkeletonFailed));
    XmlElement* root = document->createDocumentElement(QStringLiteral("root"));
    XmlElement* message = root->appendElement(QStringLiteral("BrqXMLMessage"));
    XmlElement* header = message->appendElement(QStringLiteral("BrqXMLMessageHeader"));
    header->appendElement(QStringLiteral("BrqXMLSystemHeader"));
    header->appendElement(QStringLiteral("BrqXMLMessageRouting"));
    message->appendElement(QStringLiteral("BrqXMLMessageBody"));
    message->appendElement(QStringLiteral("BrqXMLMessageFooter"));
    return root;
}

// Call it once per header, since it appends and does not replace. Each call makes a fresh
// MessageIdentifier, so two requests built from the same data still differ. MessageDate is in UTC,
// and the TimeZone element added last carries the machine's own offset.
void WriteSystemHeader(XmlElement* systemHeader, const QString& typeGUID, const QString& description)
{
    if (!systemHeader)
        throw EVemkoWizardException(QString::fromLatin1(msg::SystemHeaderFailed));
    appendText(systemHeader, QStringLiteral("BrqMessageSystem"), QString::fromLatin1(MessageSystemGUID));
    appendText(systemHeader, QStringLiteral("BrqMessageSystemName"), QString::fromLatin1(MessageSystemName));
    appendText(systemHeader, QStringLiteral("BrqMessageType"), typeGUID);
    appendText(systemHeader, QStringLiteral("BrqMessageTypeDescription"), description);
    appendText(systemHeader, QStringLiteral("MessageIdentifier"), NewGUIDText());
    appendText(systemHeader, QStringLiteral("MessageDate"),
               UtcNow().toString(QStringLiteral("yyyyMMddHHmmss")));
    WriteTimeZone(systemHeader);
}

void WriteRouting(XmlElement* routing, const QString& method, const QString& description,
                  const QString& destination)
{
    if (!routing)
        throw EVemkoWizardException(QString::fromLatin1(msg::RoutingFailed));
    appendText(routing, QStringLiteral("RoutingMethod"), method);
    appendText(routing, QStringLiteral("RoutingMethodDescription"), description);
    appendText(routing, QStringLiteral("RoutingDestination"), destination);
}

void WriteTimeZone(XmlElement* systemHeader)
{
    // Tested here as well as in the overload, so that a missing element is reported before the
    // machine's time zone is read.
    if (!systemHeader)
        throw EVemkoWizardException(QString::fromLatin1(msg::TimeZoneFailed));
    WriteTimeZone(systemHeader, MachineTimeZoneInformation());
}

void WriteTimeZone(XmlElement* systemHeader, const TTimeZoneInformation& info)
{
    if (!systemHeader)
        throw EVemkoWizardException(QString::fromLatin1(msg::TimeZoneFailed));
    XmlElement* zone = systemHeader->appendElement(QStringLiteral("TimeZone"));
    zone->setAttribute(QStringLiteral("Bias"), QString::number(info.Bias));
    writeSystemTime(zone->appendElement(QStringLiteral("Standard")), info.StandardName, info.StandardBias,
                    info.StandardDate);
    writeSystemTime(zone->appendElement(QStringLiteral("Daylight")), info.DaylightName, info.DaylightBias,
                    info.DaylightDate);
}

// A missing root gives an empty text instead of an error, which lets ReadQuoteReply pass on the
// root of a reply that could not be parsed. Trimming keeps blanks or line breaks around the GUID
// from spoiling the comparison.
QString GetRoutingMethod(const XmlElement* root)
{
    if (!root)
        return {};
    return root->selectValue(QStringLiteral("BrqXMLMessage/BrqXMLMessageHeader/BrqXMLMessageRouting/RoutingMethod"))
        .value_or(QString())
        .trimmed();
}

// An empty result never equals ReplyMessageTypeGUID, so a reply without a root or type is turned
// down as an invalid format.
QString GetMessageType(const XmlElement* root)
{
    if (!root)
        return {};
    return root->selectValue(QStringLiteral("BrqXMLMessage/BrqXMLMessageHeader/BrqXMLSystemHeader/BrqMessageType"))
        .value_or(QString())
        .trimmed();
}

// Builds the whole document in memory and writes it in one go at the end, so a failure while
// building leaves the stream untouched.
void WriteQuoteRequest(QIODevice& stream, const QString& siteID, const QString& /*name*/,
                       const QString& /*postcode*/, const QString& group, const QDateTime& commencementDate,
                       const QDateTime& firstExpectedDate, Currency baseRevenue, Currency otherCharge)
{
    // The nothrow form returns null when memory runs out, which the test below needs; plain new
    // would throw std::bad_alloc instead.
    std::unique_ptr<XmlDocument> document(new (std::nothrow) XmlDocument);
    if (!document)
        throw EVemkoWizardException(QString::fromLatin1(msg::QuoteRequestNoDocument));
    XmlElement* root = nullptr;
    try {
        root = CreateMessageSkeleton(document.get());
    } catch (const std::exception&) {
        // Replaces whatever standard exception the skeleton raised with the message specific to
        // quote requests; the original text is dropped.
        throw EVemkoWizardException(QString::fromLatin1(msg::QuoteRequestNoFramework));
    }
    // The result is used without a null test because CreateMessageSkeleton has just made these
    // elements.
    XmlElement* header = root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageHeader"));
    WriteSystemHeader(header->firstChildNamed(QStringLiteral("BrqXMLSystemHeader")),
                      MessageTypeGUID(mkTransaction), MessageTypeDescription(mkTransaction));
    WriteRouting(header->firstChildNamed(QStringLiteral("BrqXMLMessageRouting")),
                 QString::fromLatin1(RequestRoutingGUID), QString::fromLatin1(RequestRoutingDescription),
                 QString::fromLatin1(RequestRoutingDestination));

    XmlElement* rental = root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageBody"))
                             ->appendElement(QStringLiteral("VehicleRental"));
    rental->setAttribute(QStringLiteral("SiteID"), siteID);
    rental->setAttribute(QStringLiteral("CommencementDate"), FormatXMLDate(commencementDate));
    rental->setAttribute(QStringLiteral("FirstExpectedDate"), FormatXMLDate(firstExpectedDate));
    // Only one expected date is passed in, so the current one starts out equal to the first.
    rental->setAttribute(QStringLiteral("CurrentExpectedDate"), FormatXMLDate(firstExpectedDate));

    XmlElement* charges = rental->appendElement(QStringLiteral("Charges"));
    charges->setAttribute(QStringLiteral("BaseRevenue"), AmountText(baseRevenue));
    XmlElement* additional = charges->appendElement(QStringLiteral("Additional"));
    additional->setAttribute(QStringLiteral("Premium"), QStringLiteral("0"));
    additional->setAttribute(QStringLiteral("Revenue"), QStringLiteral("0"));
    additional->setAttribute(QStringLiteral("Other"), AmountText(otherCharge));
    // The other charge appears twice, as the Other total and as the cost of this single Charge.
    // With more charges, the total would have to be their sum.
    XmlElement* charge = additional->appendElement(QStringLiteral("Charge"));
    charge->setAttribute(QStringLiteral("Code"), QStringLiteral("CDW"));
    charge->setAttribute(QStringLiteral("Cost"), AmountText(otherCharge));
    charge->setAttribute(QStringLiteral("Type"), QStringLiteral("Other"));

    rental->appendElement(QStringLiteral("Vehicle"))->setAttribute(QStringLiteral("Group"), group);

    // A short write counts as a failure just like the -1 of a write error, since either differs
    // from the full size.
    const QByteArray bytes = document->save();
    if (stream.write(bytes) != bytes.size())
        throw EOSError(QStringLiteral("The request cannot be written: %1").arg(stream.errorString()));
}

// The C locale makes "12.5" read as 12.5 whatever the regional settings of the machine.
// Surrounding blanks are ignored, but the error quotes the text as it came.
double ReplyNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// The insurance element must not be null. The tag name of each child becomes the offer's name, so
// no particular set of insurers or products is expected here.
QList<TInsuranceOffer> ReplyOffers(const XmlElement* insurance)
{
    QList<TInsuranceOffer> offers;
    for (const XmlElement* e = insurance->firstChild(); e; e = e->nextSibling()) {
        TInsuranceOffer offer;
        offer.Name = e->tagName();
        offer.Cost = VarFromText(e->attribute(QStringLiteral("Cost")));
        offer.Damage = VarFromText(e->attribute(QStringLiteral("Damage")));
        offer.Theft = VarFromText(e->attribute(QStringLiteral("Theft")));
        // Only the exact text "1" means true; "true", "01" or a missing attribute does not.
        offer.ThirdParty = e->attribute(QStringLiteral("ThirdParty")) == QLatin1String("1");
        offers.append(offer);
    }
    return offers;
}

// The tests run from the envelope inwards, and each later step relies on the earlier ones: past
// the type test, root is known to exist, because without it the type would be empty.
bool ReadQuoteReply(QIODevice& stream, TInsuranceQuote& quote)
{
    std::unique_ptr<XmlDocument> document(new (std::nothrow) XmlDocument);
    if (!document)
        throw EVemkoWizardException(QString::fromLatin1(msg::QuoteReplyNoDocument));
    document->load(stream.readAll()); // a reply that is no document has no message type

    UpdateBracket bracket(quote);
    const XmlElement* root = document->documentElement();
    const bool local = GetRoutingMethod(root) == QLatin1String(LocalServerRoutingGUID);
    if (GetMessageType(root) != QLatin1String(ReplyMessageTypeGUID))
        throw EVemkoWizardException(QString::fromLatin1(msg::InvalidFormat));
    const XmlElement* rental = root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageBody/VehicleRental"));
    if (!rental)
        throw EVemkoWizardException(QString::fromLatin1(msg::InvalidFormat));
    // Looked for before Insurance, so that the server's own message reaches the user rather than
    // the general invalid format text.
    if (const XmlElement* error = rental->firstChildNamed(QStringLiteral("Error")))
        throw EVemkoWizardException(
            QString::fromLatin1(msg::ServerError).arg(error->attribute(QStringLiteral("Message"))));
    const XmlElement* insurance = rental->firstChildNamed(QStringLiteral("Insurance"));
    if (!insurance)
        throw EVemkoWizardException(QString::fromLatin1(msg::InvalidFormat));

    // Everything is checked before the quote is touched.
    const QString approval = insurance->attribute(QStringLiteral("Approval"));
    // Read before the test for offers, so a reply with an unreadable IPT and no offers raises
    // EConvertError, not the message about missing offers.
    const double ipt = ReplyNumber(insurance->attribute(QStringLiteral("IPT")));
    if (!insurance->firstChild())
        throw EVemkoWizardException(QString::fromLatin1(msg::NoOffers));
    // Collected in a list of their own, so an exception while reading a later offer cannot leave
    // the quote half filled.
    const QList<TInsuranceOffer> offers = ReplyOffers(insurance);

    // Clearing has to precede the setters, or it would wipe the values just taken from the reply.
    quote.Clear();
    quote.SetApproval(approval);
    quote.IPT = ipt;
    for (const TInsuranceOffer& o : offers)
        quote.AddOffer(o.Name, o.Cost, o.Damage, o.Theft, o.ThirdParty);
    return local;
}

// A text that cannot be parsed gives an empty result instead of the input, because its card data
// could not be blanked. Callers must therefore be ready for an empty array.
QByteArray WithoutCardValidation(const QByteArray& document)
{
    XmlDocument doc;
    if (!doc.load(document))
        return {};
    // A std::function is used because the lambda calls itself through the captured reference. It
    // visits every element at any depth, and the attribute is emptied, not removed; a CreditCard
    // without one does not gain it.
    std::function<void(XmlElement*)> blank = [&blank](XmlElement* e) {
        if (e->tagName() == QLatin1String("CreditCard") && e->hasAttribute(QStringLiteral("Validation")))
            e->setAttribute(QStringLiteral("Validation"), QString());
        for (int i = 0; i < e->childCount(); ++i)
            blank(e->child(i));
    };
    blank(doc.documentElement());
    // The document is written out anew, so the bytes may differ from the input in more than the
    // emptied attributes.
    return doc.save();
}

} // namespace quote
