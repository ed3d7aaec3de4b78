/*
 * BuildReply turns a ReplySpec into the bytes of a reply message. It starts from the skeleton made
 * by CreateMessageSkeleton, fills in the system header and the routing, and then hangs a
 * VehicleRental element with the chosen attributes and children in the body. The defaults give a
 * reply with an empty approval and no offers, so a test sets just the fields it cares about.
 */
#pragma once
// Reply documents of the quotation service, built for tests.
#include "quote/QuoteMessages.h"
#include "quote/XmlDom.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace testquote {

// The amounts are plain text copied into attributes, so a test can also send an empty or malformed
// number. The name becomes the element's tag and must therefore be a valid XML name.
struct OfferSpec {
    QString name;
    QString cost;
    QString damage;
    QString theft;
    QString thirdParty = "0";
};

// An optional left unset omits its attribute or element, while one holding an empty string still
// writes it with an empty value.
struct ReplySpec {
    QString messageType = QString::fromLatin1(quote::ReplyMessageTypeGUID);
    QString routing = QString::fromLatin1(quote::RequestRoutingGUID);
    std::optional<QString> rentalID;
    std::optional<QString> status;
    std::optional<QString> activatedDate;
    std::optional<QString> cancelledDate;
    std::optional<QString> error;
    bool insurance = true;
    QString approval;
    QString ipt = "5";
    QList<OfferSpec> offers;
    std::optional<QString> completionDate; // a "Completion" element with this Date
};

inline QByteArray BuildReply(const ReplySpec& s)
{
    quote::XmlDocument doc;
    quote::XmlElement* root = quote::CreateMessageSkeleton(&doc);
    quote::XmlElement* header = root->selectElement("BrqXMLMessage/BrqXMLMessageHeader");
    quote::XmlElement* system = header->firstChildNamed("BrqXMLSystemHeader");
    system->appendElement("BrqMessageSystem")->setText(quote::MessageSystemGUID);
    system->appendElement("BrqMessageType")->setText(s.messageType);
    header->firstChildNamed("BrqXMLMessageRouting")->appendElement("RoutingMethod")->setText(s.routing);
    quote::XmlElement* rental = root->selectElement("BrqXMLMessage/BrqXMLMessageBody")->appendElement("VehicleRental");
    if (s.rentalID)
        rental->setAttribute("RentalID", *s.rentalID);
    if (s.status)
        rental->setAttribute("Status", *s.status);
    if (s.activatedDate)
        rental->setAttribute("ActivatedDate", *s.activatedDate);
    if (s.cancelledDate)
        rental->setAttribute("CancelledDate", *s.cancelledDate);
    if (s.error)
        rental->appendElement("Error")->setAttribute("Message", *s.error);
    // Offers are children of Insurance, so with insurance set to false the offers in the list are
    // not written either.
    if (s.insurance) {
        quote::XmlElement* insurance = rental->appendElement("Insurance");
        insurance->setAttribute("Approval", s.approval);
        insurance->setAttribute("IPT", s.ipt);
        for (const OfferSpec& o : s.offers) {
            quote::XmlElement* e = insurance->appendElement(o.name);
            e->setAttribute("Damage", o.damage);
            e->setAttribute("Theft", o.theft);
            e->setAttribute("ThirdParty", o.thirdParty);
            e->setAttribute("Cost", o.cost);
        }
    }
    if (s.completionDate)
        rental->appendElement("Completion")->setAttribute("Date", *s.completionDate);
    return doc.save();
}

} // namespace testquote
