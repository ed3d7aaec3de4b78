#pragma once
// The XML messages exchanged with the insurance-quotation service: the envelope common to
// every request, the kinds of request, the reading of replies, and the stand-alone quote
// request and reply of the connection checks.
//
// Every request is a document
//   root / BrqXMLMessage / BrqXMLMessageHeader (BrqXMLSystemHeader, BrqXMLMessageRouting),
//                          BrqXMLMessageBody (VehicleRental), BrqXMLMessageFooter
// written as UTF-8 with an XML declaration; a reply has the same envelope with the reply
// message type.
#include "db/Currency.h"
#include "quote/InsuranceQuote.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

namespace quote {

class XmlDocument;
class XmlElement;
struct TTimeZoneInformation;

enum TVemkoMessageKind : int {
    mkTransaction = 0,
    mkQuote = 1,
    mkAcceptance = 2,
    mkActivation = 3,
    mkCompletion = 4,
    mkCancellation = 5,
};

enum TVemkoRentalStatus : int {
    rsDraft = 0,
    rsPending = 1,
    rsActive = 2,
    rsComplete = 3,
    rsCancelled = 4,
};

// Constants of the envelope.
inline constexpr char MessageSystemGUID[] = "{EAA9F3CC-4227-491B-A0EA-086714A671D6}";
inline constexpr char MessageSystemName[] = "Vemko Transaction";
inline constexpr char RequestRoutingGUID[] = "{88E0CBE4-5BC4-4E9D-93D0-D60D45A070D8}";
inline constexpr char RequestRoutingDescription[] = "TCP/IP";
inline constexpr char RequestRoutingDestination[] = "Vemko";
inline constexpr char ReplyMessageTypeGUID[] = "{0BBF0CFC-1D5E-4D37-B5BF-BD398C1D8764}";
// The routing method of a reply that the service's local server gave.
inline constexpr char LocalServerRoutingGUID[] = "{E88238AF-3D72-497E-94D7-CFAC0067D438}";

// The message type GUID, the type description and the word that reply errors use for a kind.
QString MessageTypeGUID(TVemkoMessageKind kind);
QString MessageTypeDescription(TVemkoMessageKind kind);
QString MessageKindWord(TVemkoMessageKind kind);

// "Draft", "Pending", "Active", "Complete", "Cancelled".
QString RentalStatusText(TVemkoRentalStatus status);
// The status a text names (ignoring case); -1 for an unknown text.
int RentalStatusIndex(const QString& text);

// Building blocks of every request. Each raises EVemkoWizardException with its own message
// when handed no document or element.
// Makes "root" the document element with the empty envelope below it; returns "root".
XmlElement* CreateMessageSkeleton(XmlDocument* document);
// BrqMessageSystem, BrqMessageSystemName, BrqMessageType, BrqMessageTypeDescription, a new
// MessageIdentifier, MessageDate (UTC, yyyymmddhhnnss) and the machine's TimeZone.
void WriteSystemHeader(XmlElement* systemHeader, const QString& typeGUID, const QString& description);
void WriteRouting(XmlElement* routing, const QString& method, const QString& description,
                  const QString& destination);
// "TimeZone" of the machine's time zone; EOSError when it cannot be read.
void WriteTimeZone(XmlElement* systemHeader);
// "TimeZone" from the given information.
void WriteTimeZone(XmlElement* systemHeader, const TTimeZoneInformation& info);

// The texts of BrqXMLMessage/BrqXMLMessageHeader/BrqXMLMessageRouting/RoutingMethod and
// BrqXMLMessage/BrqXMLMessageHeader/BrqXMLSystemHeader/BrqMessageType below root (empty
// when there is no root or no such node).
QString GetRoutingMethod(const XmlElement* root);
QString GetMessageType(const XmlElement* root);

// Writes a stand-alone quote request at the stream's position. Name and postcode are
// accepted and not written.
void WriteQuoteRequest(QIODevice& stream, const QString& siteID, const QString& name,
                       const QString& postcode, const QString& group, const QDateTime& commencementDate,
                       const QDateTime& firstExpectedDate, Currency baseRevenue, Currency otherCharge);
// Reads a quote reply from the stream's position into quote; true when the service's local
// server answered. Raises EVemkoWizardException (or EConvertError for an IPT that is no
// number) and leaves the quote as it was on a reply of the wrong type, an Error element, a
// missing Insurance element or no offers.
bool ReadQuoteReply(QIODevice& stream, TInsuranceQuote& quote);

// Reading replies: a number attribute (a full stop before the decimals; EConvertError for
// anything else, an empty text included) and the offers of an "Insurance" element, one per
// child element in document order.
double ReplyNumber(const QString& text);
QList<TInsuranceOffer> ReplyOffers(const XmlElement* insurance);

// The document with the Validation attribute of every CreditCard element emptied: the form
// in which a request may be kept in a file.
QByteArray WithoutCardValidation(const QByteArray& document);

// Messages of the requests and replies.
namespace msg {
inline constexpr char ComposeFailed[] =
    "Unable to compose rental details. Please check MSXML v4 or greater is correctly installed and configured. %1";
inline constexpr char ComposeNoDocument[] =
    "Unable to compose rental details. Please check MSXML v4 or greater is correctly installed and configured.";
inline constexpr char InvalidFormat[] = "Unable to load XML rental information, invalid format.";
inline constexpr char ServerError[] = "Error while communicating with Vemko server: %1";
inline constexpr char IncorrectReference[] = "Unable to load XML rental information, incorrect reference code.";
inline constexpr char InsuranceMissing[] = "Unable to load XML rental information, insurance %1 details missing";
inline constexpr char ApprovalInvalid[] = "Insurance approval code is invalid";
inline constexpr char CompletionMissing[] = "Unable to load XML rental information,  missing completion details";
inline constexpr char NoOfferAccepted[] = "You must decide on an insurance offer to accept";
inline constexpr char QuoteRequestNoDocument[] =
    "Error creating XML request. Please ensure Microsoft XML version 3 or greater is installed";
inline constexpr char QuoteRequestNoFramework[] =
    "Error creating XML framework for request. Please ensure Microsoft XML version 3 or greater is installed";
inline constexpr char QuoteReplyNoDocument[] =
    "Error creating XML request. Please ensure Microsoft XML version 4 or greater is installed";
inline constexpr char NoOffers[] = "There are no insurance offers available using the specified details";
inline constexpr char SkeletonFailed[] =
    "Error creating XML for request. Please ensure Microsoft XML version 4 or greater is installed";
inline constexpr char SystemHeaderFailed[] =
    "Error creating XML system header for request. Please ensure Microsoft XML version 4 or greater is installed";
inline constexpr char RoutingFailed[] =
    "Error creating XML message routing for request. Please ensure Microsoft XML version 4 or greater is installed";
inline constexpr char TimeZoneFailed[] =
    "Error creating XML time zone header for request. Please ensure Microsoft XML version 4 or greater is installed";
} // namespace msg

} // namespace quote
