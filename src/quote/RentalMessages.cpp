// Requests written from a rental and replies read back into it.
#include "quote/CustomDataItem.h"
#include "quote/InsuranceDetails.h"
#include "quote/InsuranceQuote.h"
#include "quote/QuoteDates.h"
#include "quote/QuoteGuid.h"
#include "quote/RentalCharges.h"
#include "quote/RentalParts.h"
#include "quote/VehicleDataSet.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/XmlDom.h"
#include "quote/XmlValues.h"

#include <QIODevice>
#include <memory>
#include <optional>

namespace quote {

namespace {

EVemkoWizardException wizardError(const char* text)
{
    return EVemkoWizardException(QString::fromLatin1(text));
}

// A date attribute of a reply ("yyyy/mm/dd hh:nn:ss"); an empty text is no date.
QDateTime replyDate(const QString& text)
{
    return ParseReplyDate(text, true).toDateTime();
}

// What a reply to a rental's request carries, read and checked in full before any of it is
// applied to the rental.
struct RentalReply {
    QString rentalID;
    int status = -1; // -1: no (known) status
    QString approval;
    double ipt = 0.0;
    // Filled for a quote reply; it stays empty for the other kinds.
    QList<TInsuranceOffer> offers;
    // Each date belongs to one kind of reply: activation, cancellation or completion. An unset
    // optional leaves the rental's date alone, whereas one that holds an empty date is applied.
    std::optional<QDateTime> activatedDate;
    std::optional<QDateTime> cancelledDate;
    std::optional<QDateTime> completionDate;
};

} // namespace

// Builds the complete request in memory and writes it to the stream in a single step at the end.
// An exception while composing, such as an acceptance without an offer, therefore leaves the
// stream untouched.
void TVemkoWizardRental::SaveToStream(QIODevice& stream, TVemkoMessageKind kind)
{
    std::unique_ptr<XmlDocument> document;
    try {
        document = std::make_unique<XmlDocument>();
    } catch (const std::exception& e) {
        // Turns a standard exception from creating the document into the wizard's own exception
        // type and keeps its text.
        throw EVemkoWizardException(QString::fromLatin1(msg::ComposeFailed).arg(QString::fromLocal8Bit(e.what())));
    }
    if (!document)
        throw wizardError(msg::ComposeNoDocument);

    // The skeleton has to contain the header, its system header and routing elements, and the
    // body: the lookups below use their results directly.
    XmlElement* root = CreateMessageSkeleton(document.get());
    XmlElement* header = root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageHeader"));
    WriteSystemHeader(header->firstChildNamed(QStringLiteral("BrqXMLSystemHeader")), MessageTypeGUID(kind),
                      MessageTypeDescription(kind));
    WriteRouting(header->firstChildNamed(QStringLiteral("BrqXMLMessageRouting")),
                 QString::fromLatin1(RequestRoutingGUID), QString::fromLatin1(RequestRoutingDescription),
                 QString::fromLatin1(RequestRoutingDestination));
    XmlElement* rental = root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageBody"))
                             ->appendElement(QStringLiteral("VehicleRental"));
    // These attributes and the items go into every kind of request; writeRequest() then adds what
    // the kind needs.
    rental->setAttribute(QStringLiteral("SiteID"), siteID_);
    rental->setAttribute(QStringLiteral("RentalID"), rentalID_);
    rental->setAttribute(QStringLiteral("Status"), RentalStatusText(status_));
    items_->WriteXML(rental);
    writeRequest(rental, kind);

    const QByteArray bytes = document->save();
    // A partial write counts as a failure, as does the -1 that write() returns on an error.
    if (stream.write(bytes) != bytes.size())
        throw EOSError(QStringLiteral("The request cannot be written: %1").arg(stream.errorString()));
}

// Adds the part of the request that depends on its kind. Transaction and quote requests describe
// the whole rental, while acceptance, activation and completion refer to the first offer and the
// approval code held in the quote.
void TVemkoWizardRental::writeRequest(XmlElement* rental, TVemkoMessageKind kind)
{
    TInsuranceQuote& quote = charges_->Quote();
    // Each call appends a new element, so a branch that sets several attributes keeps the returned
    // pointer instead of calling again.
    const auto insurance = [&] { return rental->appendElement(QStringLiteral("Insurance")); };
    switch (kind) {
    case mkTransaction:
    case mkQuote: {
        rental->setAttribute(QStringLiteral("CommencementDate"), FormatXMLDate(commencementDate_));
        rental->setAttribute(QStringLiteral("FirstExpectedDate"), FormatXMLDate(firstExpectedDate_));
        rental->setAttribute(QStringLiteral("ActivatedDate"), FormatXMLDate(activatedDate_));
        rental->setAttribute(QStringLiteral("CancelledDate"), FormatXMLDate(cancelledDate_));
        rental->setAttribute(QStringLiteral("CurrentExpectedDate"), FormatXMLDate(currentExpectedDate_));
        // A negative mileage stands for an unknown value and is written as an empty attribute; 0
        // is a real value and is written as "0".
        rental->setAttribute(QStringLiteral("ExpectedMileage"),
                             expectedMileage_ < 0 ? QString() : QString::number(expectedMileage_));
        charges_->WriteXML(rental);
        vehicle_->WriteXML(rental);
        // Insurance details take precedence over a quoted offer. With neither details nor a
        // complete quote, no "Insurance" element is written.
        if (insuranceDetails_) {
            XmlElement* e = insurance();
            e->setAttribute(QStringLiteral("Type"), QStringLiteral("COI"));
            insuranceDetails_->WriteXML(e);
        } else if (quote.IsComplete()) {
            insurance()->setAttribute(QStringLiteral("Type"), quote.GetOffer(0).Name);
        }
        XmlElement* contacts = rental->appendElement(QStringLiteral("Contacts"));
        contacts->setAttribute(QStringLiteral("Count"), QString::number(ContactCount()));
        for (TVemkoWizardContact* contact : contacts_)
            contact->WriteXML(contacts->appendElement(QStringLiteral("Contact")));
        greenCard_->WriteXML(rental);
        // Return details go along once both values are there: a mileage of 120 with an empty
        // condition writes no "Completion". A completion request below writes the element
        // regardless.
        if (returnDetails_->Mileage() > 0 && !returnDetails_->Condition().isEmpty())
            returnDetails_->WriteXML(rental->appendElement(QStringLiteral("Completion")));
        break;
    }
    case mkAcceptance: {
        // Checked before the offer is fetched and before anything reaches the stream.
        if (!quote.IsComplete())
            throw wizardError(msg::NoOfferAccepted);
        const TInsuranceOffer& offer = quote.GetOffer(0);
        rental->setAttribute(QStringLiteral("FirstExpectedDate"), FormatXMLDate(firstExpectedDate_));
        rental->setAttribute(QStringLiteral("CurrentExpectedDate"), FormatXMLDate(currentExpectedDate_));
        rental->appendElement(QStringLiteral("Charges"))
            ->setAttribute(QStringLiteral("Total"), AmountText(charges_->TotalCost()));
        XmlElement* e = insurance();
        e->setAttribute(QStringLiteral("Approval"), quote.Approval());
        e->setAttribute(QStringLiteral("Type"), offer.Name);
        e->setAttribute(QStringLiteral("Damage"), VariantAmountText(offer.Damage));
        e->setAttribute(QStringLiteral("Theft"), VariantAmountText(offer.Theft));
        break;
    }
    case mkActivation: {
        const QString offerName = quote.GetOffer(0).Name;
        rental->setAttribute(QStringLiteral("FirstExpectedDate"), FormatXMLDate(firstExpectedDate_));
        rental->setAttribute(QStringLiteral("CurrentExpectedDate"), FormatXMLDate(currentExpectedDate_));
        XmlElement* e = insurance();
        e->setAttribute(QStringLiteral("Approval"), quote.Approval());
        e->setAttribute(QStringLiteral("Type"), offerName);
        break;
    }
    case mkCompletion: {
        const QString offerName = quote.GetOffer(0).Name;
        XmlElement* e = insurance();
        e->setAttribute(QStringLiteral("Approval"), quote.Approval());
        e->setAttribute(QStringLiteral("Type"), offerName);
        returnDetails_->WriteXML(rental->appendElement(QStringLiteral("Completion")));
        break;
    }
    // The identification and status written by SaveToStream() are all a cancellation carries.
    case mkCancellation:
        break;
    }
}

// Works in three stages: check the envelope, read the body into a RentalReply, then apply it to
// the rental. A failure in the first two leaves the rental's data as it was, except that a refused
// acceptance clears the accepted state of the quote. The result tells whether the reply's routing
// names the local server.
bool TVemkoWizardRental::LoadFromStream(QIODevice& stream, TVemkoMessageKind kind)
{
    const QString word = MessageKindWord(kind); // an unknown kind fails before anything else
    TInsuranceQuote& quote = charges_->Quote();
    // Two update levels are used. This outer one spans the whole load; the inner one opens once
    // the message type is confirmed and closes while loading_ is still set.
    BeginUpdate();
    loading_ = true;
    // Tells the failure path whether the inner level is open and needs its own EndUpdate().
    bool innerOpen = false;
    // EndUpdate() may throw, so each call has its own try block: the flag is still reset, the
    // outer level is still closed, and the caller gets the original error instead of a later one.
    const auto closeAfterFailure = [&] {
        try {
            if (innerOpen)
                EndUpdate();
        } catch (...) {
        }
        loading_ = false;
        try {
            EndUpdate();
        } catch (...) {
        }
    };
    try {
        XmlDocument document;
        document.load(stream.readAll()); // a reply that is no document has no message type
        const XmlElement* root = document.documentElement();
        const bool local = GetRoutingMethod(root) == QLatin1String(LocalServerRoutingGUID);
        if (GetMessageType(root) != QLatin1String(ReplyMessageTypeGUID))
            throw wizardError(msg::InvalidFormat);

        BeginUpdate();
        innerOpen = true;
        const XmlElement* element =
            root->selectElement(QStringLiteral("BrqXMLMessage/BrqXMLMessageBody/VehicleRental"));
        if (!element)
            throw wizardError(msg::InvalidFormat);
        // Looked at before the reference and the other fields, so an error reply is reported with
        // the server's message even if it carries nothing else.
        if (const XmlElement* error = element->firstChildNamed(QStringLiteral("Error"))) {
            // The server turned the acceptance down, so the quote must not go on counting as
            // accepted. This is done before the throw because nothing after it runs.
            if (kind == mkAcceptance)
                quote.ClearAccepted();
            throw EVemkoWizardException(
                QString::fromLatin1(msg::ServerError).arg(error->attribute(QStringLiteral("Message"))));
        }

        // The whole reply is read and checked before anything of it is applied.
        RentalReply reply;
        reply.rentalID = element->attribute(QStringLiteral("RentalID"));
        // A rental without a reference takes the one in the reply. Once it has one, the reply must
        // repeat it exactly, which keeps a reply for another rental out.
        if (!rentalID_.isEmpty() && reply.rentalID != rentalID_)
            throw wizardError(msg::IncorrectReference);
        // The reference names the saved copy of the quote: only a GUID is taken.
        if (!reply.rentalID.isEmpty() && !IsBracedGUID(reply.rentalID))
            throw wizardError(msg::IncorrectReference);
        const XmlElement* insurance = element->firstChildNamed(QStringLiteral("Insurance"));
        if (!insurance)
            throw EVemkoWizardException(QString::fromLatin1(msg::InsuranceMissing).arg(word));
        // Offers and IPT are parsed here rather than while applying, so that a malformed number
        // throws while the old quote is still intact.
        if (kind == mkQuote) {
            reply.ipt = ReplyNumber(insurance->attribute(QStringLiteral("IPT")));
            reply.offers = ReplyOffers(insurance);
        }
        if (element->hasAttribute(QStringLiteral("Status")))
            reply.status = RentalStatusIndex(element->attribute(QStringLiteral("Status")));
        reply.approval = insurance->attribute(QStringLiteral("Approval"));
        // Every reply carries a new approval code; a quote reply replaces the quote, whose
        // old code therefore no longer counts.
        const QString currentApproval = kind == mkQuote ? QString() : quote.Approval();
        // If the quote holds "A1", an activation reply with "A1" is rejected and one with "A2"
        // passes, so reading the same reply twice fails. For a quote reply the comparison is with
        // an empty text, which makes a code mandatory.
        if (reply.approval == currentApproval)
            throw wizardError(msg::ApprovalInvalid);
        if (kind == mkActivation && element->hasAttribute(QStringLiteral("ActivatedDate")))
            reply.activatedDate = replyDate(element->attribute(QStringLiteral("ActivatedDate")));
        // Unlike the activation and cancellation dates, which may be missing, the "Completion"
        // element is required.
        if (kind == mkCompletion) {
            const XmlElement* completion = element->firstChildNamed(QStringLiteral("Completion"));
            if (!completion)
                throw wizardError(msg::CompletionMissing);
            reply.completionDate = replyDate(completion->attribute(QStringLiteral("Date")));
        }
        if (kind == mkCancellation && element->hasAttribute(QStringLiteral("CancelledDate")))
            reply.cancelledDate = replyDate(element->attribute(QStringLiteral("CancelledDate")));

        // From here on the rental is modified. A new check on the reply belongs above this line,
        // or a rejected reply would leave the rental half updated.
        SetRentalID(reply.rentalID);
        if (kind == mkQuote) {
            // The old offers have to go before the new ones are added. Requests use offer 0, so a
            // leftover offer would be sent in place of a new one.
            quote.Clear();
            quote.IPT = reply.ipt;
            for (const TInsuranceOffer& o : reply.offers)
                quote.AddOffer(o.Name, o.Cost, o.Damage, o.Theft, o.ThirdParty);
        }
        quote.SetApproval(reply.approval);
        // Below zero the reply had no usable status, and the rental keeps its current one.
        if (reply.status >= 0)
            SetStatus(TVemkoRentalStatus(reply.status));
        if (reply.activatedDate)
            SetActivatedDate(*reply.activatedDate);
        if (reply.completionDate)
            returnDetails_->SetDate(*reply.completionDate);
        if (reply.cancelledDate)
            SetCancelledDate(*reply.cancelledDate);

        // Listeners hear one minor change from the rental itself.
        DiscardPendingChanges();
        changeCount_ = 0;
        MinorChanged();
        // Reset before the call, so that if EndUpdate() throws, the failure path does not close
        // the inner level a second time.
        innerOpen = false;
        EndUpdate();
        // Cleared between the two calls: the inner level closes with the flag still set, while
        // whatever runs from the outer EndUpdate() finds the load finished.
        loading_ = false;
        EndUpdate();
        return local;
    } catch (...) {
        closeAfterFailure();
        // Passes on the exception that started the failure path; those swallowed inside the lambda
        // do not replace it.
        throw;
    }
}

} // namespace quote
