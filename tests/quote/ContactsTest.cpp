/*
 * Checks how a rental contact and its parts (name, addresses, payment, insurance) keep each other
 * in step, and the exact XML they write. Objects come from TCustomData::Create and free themselves
 * at the end of a test, while elements are plain pointers into an XmlDocument. A test sets values
 * first, lets WriteXML put them onto an element, then compares text. Whole elements are compared
 * as strings, so attribute order and blank attributes are part of the tested format.
 */
#include "quote/ContactName.h"
#include "quote/InsuranceDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/QuoteGuid.h"
#include "quote/VemkoContact.h"
#include "quote/XmlDom.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

// Fills each part except FAO, so a test can see whether the addressee was kept, copied or taken
// from the contact's name.
void fillAddress(TPostalAddress& a)
{
    a.SetNumberName("12");
    a.SetStreet("High Street");
    a.SetLocality("Eastgate");
    a.SetTown("Ferrowick");
    a.SetCounty("Northshire");
    a.SetCountry("UK");
    a.SetPostcode("FW1 2AB");
}

// The contact written onto a "Contact" element.
XmlElement* writeContact(XmlDocument& doc, TVemkoWizardContact& contact)
{
    // WriteXML adds attributes and children to the element it is given, so that element has to
    // exist first. The returned pointer belongs with doc, and each further writing in the tests
    // uses a fresh document.
    XmlElement* e = doc.createDocumentElement("Contact");
    contact.WriteXML(e);
    return e;
}

} // namespace

// Clear blanks the address but leaves FAO, and IsEmpty counts FAO too. A cleared address that
// still has "Accounts" therefore reports itself as not empty.
TEST(PostalAddress, ClearingKeepsFAOAndAnFAOAloneIsNotEmpty)
{
    auto address = TCustomData::Create<TPostalAddress>(nullptr);
    EXPECT_TRUE(address->IsEmpty());
    fillAddress(*address);
    address->SetFAO("Accounts");
    address->Clear();
    EXPECT_EQ(address->FAO(), "Accounts");
    EXPECT_EQ(address->Town(), "");
    EXPECT_FALSE(address->IsEmpty());

    XmlDocument doc;
    // The address makes its own PostalAddress child below the given element and writes blank parts
    // as empty attributes instead of leaving them out.
    address->WriteXML(doc.createDocumentElement("Residence"));
    EXPECT_EQ(doc.documentElement()->xml(),
              "<Residence><PostalAddress FAO=\"Accounts\" Number=\"\" Street=\"\" Locality=\"\" Town=\"\" "
              "County=\"\" Country=\"\" Postcode=\"\"/></Residence>");
}

// A new contact has no telephone number or e-mail address, yet both elements appear with blank
// attributes, so whoever reads the message can count on finding them.
TEST(Contact, AnEmptyElectronicAddressStillWritesTelephoneAndEMail)
{
    auto contact = TCustomData::Create<TVemkoWizardContact>(nullptr);
    XmlDocument doc;
    XmlElement* e = writeContact(doc, *contact);
    EXPECT_EQ(e->firstChildNamed("Telephone")->xml(), "<Telephone Home=\"\" Work=\"\" Mobile=\"\"/>");
    EXPECT_EQ(e->firstChildNamed("E-Mail")->xml(), "<E-Mail Address=\"\"/>");
}

// Driver and company replace each other, the later setter winning. The details of a role can be
// had just while the role is held, so callers must expect null after a change.
TEST(Contact, RolesExcludeEachOther)
{
    auto contact = TCustomData::Create<TVemkoWizardContact>(nullptr);
    contact->SetIsDriver(true);
    ASSERT_NE(contact->DriverDetails(), nullptr);
    contact->SetIsCompany(true);
    EXPECT_FALSE(contact->IsDriver());
    EXPECT_EQ(contact->DriverDetails(), nullptr);
    contact->SetIsDriver(true);
    EXPECT_FALSE(contact->IsCompany());
    EXPECT_TRUE(contact->IsDriver());
    // Becoming a payee brings payment details into being with type ptNone; giving up the role
    // makes PaymentDetails() return null again.
    contact->SetIsPayee(true);
    ASSERT_NE(contact->PaymentDetails(), nullptr);
    EXPECT_EQ(contact->PaymentDetails()->PaymentType(), ptNone);
    contact->SetIsPayee(false);
    EXPECT_EQ(contact->PaymentDetails(), nullptr);
}

// Choosing ptAccount does more than store a type: it copies the contact's postal address into an
// empty invoice address, sets its FAO from the plain name and replaces the type text.
TEST(Contact, AccountPaymentFillsAnEmptyInvoiceAddressFromTheContact)
{
    auto contact = TCustomData::Create<TVemkoWizardContact>(nullptr);
    contact->Name().SetFullName("Mr Peter \"Jones\"");
    fillAddress(contact->PostalAddress());
    contact->SetIsPayee(true);
    TPaymentDetails& payment = *contact->PaymentDetails();
    // Set beforehand to show that ptAccount overwrites the text: "Invoice" becomes "Approved
    // Account Holder".
    payment.SetTypeText("Invoice");
    payment.SetPaymentType(ptAccount);
    EXPECT_EQ(payment.InvoiceAddress().Town(), "Ferrowick");
    EXPECT_EQ(payment.InvoiceAddress().Postcode(), "FW1 2AB");
    EXPECT_EQ(payment.InvoiceAddress().FAO(), contact->Name().PlainName());
    EXPECT_EQ(payment.TypeText(), "Approved Account Holder");

    // An invoice address that holds anything, even only FAO, stays as it is.
    auto other = TCustomData::Create<TVemkoWizardContact>(nullptr);
    fillAddress(other->PostalAddress());
    other->SetIsPayee(true);
    // With FAO set, IsEmpty is false and the copying is skipped. Town stays blank although the
    // contact's own town is "Ferrowick", but the type text is still replaced.
    other->PaymentDetails()->InvoiceAddress().SetFAO("Purchase ledger");
    other->PaymentDetails()->SetPaymentType(ptAccount);
    EXPECT_EQ(other->PaymentDetails()->InvoiceAddress().Town(), "");
    EXPECT_EQ(other->PaymentDetails()->InvoiceAddress().FAO(), "Purchase ledger");
    EXPECT_EQ(other->PaymentDetails()->TypeText(), "Approved Account Holder");

    XmlDocument doc;
    XmlElement* e = writeContact(doc, *contact);
    // An account payee is written as account and not as billed; a card payee, in the card test
    // below, gets the two flags the other way round.
    EXPECT_EQ(e->attribute("IsBilled"), "0");
    EXPECT_EQ(e->attribute("IsAccount"), "1");
    EXPECT_EQ(e->firstChildNamed("Payment")->xml(),
              "<Payment Type=\"Approved Account Holder\"><Invoice><PostalAddress FAO=\"Mr Peter Jones\" "
              "Number=\"12\" Street=\"High Street\" Locality=\"Eastgate\" Town=\"Ferrowick\" "
              "County=\"Northshire\" Country=\"UK\" Postcode=\"FW1 2AB\"/></Invoice></Payment>");
}

// Created with a null owner, these details have no contact to take an invoice address from. The
// refusal leaves the earlier type, ptNone, in place.
TEST(Contact, PaymentDetailsOutsideARentalContactRefuseTheAccountType)
{
    auto payment = TCustomData::Create<TPaymentDetails>(nullptr);
    EXPECT_THROW(payment->SetPaymentType(ptAccount), EConvertError);
    EXPECT_EQ(payment->PaymentType(), ptNone);
}

TEST(Contact, CardPaymentWritesTheCardTypeOnPaymentAndTheRestOnCreditCard)
{
    auto contact = TCustomData::Create<TVemkoWizardContact>(nullptr);
    contact->SetIsPayee(true);
    TPaymentDetails& payment = *contact->PaymentDetails();
    TCreditCardDetails& card = payment.CreditCard();
    card.SetCardType("Visa");
    card.SetNameOnCard("P JONES");
    card.SetNumber("4111111111111111");
    card.SetIssueDate("05/2007");
    card.SetExpiryDate("12/2008");
    card.SetIssueNumber(2);
    card.SetSignatureMatch(true);
    card.SetValidationDigits("123");
    // The card was filled while the type was still ptNone. Selecting ptCard afterwards keeps those
    // values, so the order of these calls does not matter here.
    payment.SetPaymentType(ptCard);

    XmlDocument doc;
    XmlElement* e = writeContact(doc, *contact);
    EXPECT_EQ(e->attribute("IsBilled"), "1");
    EXPECT_EQ(e->attribute("IsAccount"), "0");
    // "Visa" goes to the Type attribute of Payment and is not repeated on CreditCard; the
    // signature flag is written as "1".
    EXPECT_EQ(e->firstChildNamed("Payment")->xml(),
              "<Payment Type=\"Visa\"><CreditCard Number=\"4111111111111111\" Validation=\"123\" "
              "NameOnCard=\"P JONES\" Issued=\"05/2007\" Expires=\"12/2008\" IssueNumber=\"2\" "
              "SignatureMatch=\"1\"/></Payment>");

    // Card dates that are not mm/yyyy are refused and the stored value stays.
    try {
        // The shape fits mm/yyyy but 13 is no month, so the range is checked as well as the
        // pattern.
        card.SetExpiryDate("13/2008");
        FAIL() << "no exception";
    } catch (const EVemkoException& ex) {
        EXPECT_EQ(ex.message(), "The card expiry date \"13/2008\" is invalid, it must be in the format \"mm/yyyy\".");
    }
    EXPECT_EQ(card.ExpiryDate(), "12/2008");
    // "0507" lacks the slash and the four-digit year, so it fails on its shape.
    EXPECT_THROW(card.SetIssueDate("0507"), EVemkoWizardException);
    EXPECT_EQ(card.IssueDate(), "05/2007");

    // Other payment types write their description; none writes "None".
    payment.SetTypeText("Cheque");
    // ptOther keeps the text set just before, unlike ptAccount. The card still holds its values,
    // yet no CreditCard element is written, because the type decides what appears.
    payment.SetPaymentType(ptOther);
    XmlDocument doc2;
    EXPECT_EQ(writeContact(doc2, *contact)->firstChildNamed("Payment")->xml(), "<Payment Type=\"Cheque\"/>");
    // The description "Cheque" was set earlier, but with ptNone the Type attribute is "None"
    // regardless.
    payment.SetPaymentType(ptNone);
    XmlDocument doc3;
    EXPECT_EQ(writeContact(doc3, *contact)->firstChildNamed("Payment")->xml(), "<Payment Type=\"None\"/>");
}

// WriteXML also changes the contact: it creates a missing UniqueID and corrects a kind that
// contradicts the company role. That is why writeContact takes the contact by non-const reference.
TEST(Contact, WritingGivesAMissingIdentityAndTheRightKind)
{
    auto contact = TCustomData::Create<TVemkoWizardContact>(nullptr);
    contact->Name().SetFullName("Ferrowick Motors Ltd");
    contact->SetIsCompany(true);
    // Set after SetIsCompany so that kind and role disagree; writing then turns the kind into
    // CompanyContactType.
    contact->SetTypeID(PersonContactType);
    contact->AddProof("Passport");
    contact->AddProof("Utility bill");

    XmlDocument doc;
    XmlElement* e = writeContact(doc, *contact);
    // Read after the writing, because the identity does not exist before it. It is a braced GUID
    // in upper case.
    const QString id = contact->UniqueID();
    EXPECT_TRUE(IsBracedGUID(id)) << id.toStdString();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(contact->TypeID(), CompanyContactType);
    const QStringList names = [&] {
        QStringList n;
        for (const auto& a : e->attributes())
            n << a.first;
        return n;
    }();
    // Attributes come out in the order they were written, so this list fixes their sequence as
    // well as their presence.
    EXPECT_EQ(names, QStringList({"IsPayee", "IsDriver", "IsCompany", "IsBilled", "IsAccount", "UniqueID",
                                  "TypeID", "Name"}));
    EXPECT_EQ(e->attribute("IsCompany"), "1");
    EXPECT_EQ(e->attribute("Name"), "Ferrowick Motors Ltd");
    // Residence holds the postal address; Identification comes last.
    EXPECT_EQ(e->firstChild()->tagName(), "Residence");
    EXPECT_EQ(e->firstChild()->firstChild()->tagName(), "PostalAddress");
    XmlElement* last = e->child(e->childCount() - 1);
    EXPECT_EQ(last->xml(), "<Identification><Proof Type=\"Passport\"/><Proof Type=\"Utility bill\"/></Identification>");

    // The identity stays for the next message.
    XmlDocument again;
    EXPECT_EQ(writeContact(again, *contact)->attribute("UniqueID"), id);

    // A person holding the company kind keeps it.
    auto person = TCustomData::Create<TVemkoWizardContact>(nullptr);
    // The correction works in one direction: a company is forced to the company kind, but a
    // contact without the company role is not forced back to the person kind. A contact with no
    // kind at all, like plain below, gets PersonContactType.
    person->SetTypeID(CompanyContactType);
    XmlDocument doc2;
    writeContact(doc2, *person);
    EXPECT_EQ(person->TypeID(), CompanyContactType);
    auto plain = TCustomData::Create<TVemkoWizardContact>(nullptr);
    XmlDocument doc3;
    writeContact(doc3, *plain);
    EXPECT_EQ(plain->TypeID(), PersonContactType);
}

TEST(Contact, AssignCopiesNameAndAddressesButNotTheIdentity)
{
    auto a = TCustomData::Create<TVemkoWizardContact>(nullptr);
    a->Name().SetFullName("Mrs Ann \"Lee\"");
    fillAddress(a->PostalAddress());
    a->ElectronicAddress().SetEMail("ann@example.org");
    // Given explicitly so that the copy's blank UniqueID shows that Assign left it out; two
    // contacts must not share one identity.
    a->SetUniqueID("{11111111-1111-1111-1111-111111111111}");
    auto b = TCustomData::Create<TVemkoWizardContact>(nullptr);
    b->Assign(a.get());
    EXPECT_EQ(b->Name().FullName(), a->Name().FullName());
    EXPECT_EQ(b->PostalAddress().Postcode(), "FW1 2AB");
    EXPECT_EQ(b->ElectronicAddress().EMail(), "ann@example.org");
    EXPECT_EQ(b->UniqueID(), "");
    // Clear on the contact reaches into its parts, emptying the name and the postal address.
    b->Clear();
    EXPECT_EQ(b->Name().FullName(), "");
    EXPECT_TRUE(b->PostalAddress().IsEmpty());
}

TEST(InsuranceDetails, WritesOntoTheInsuranceElementAndAssignLeavesHaveCopy)
{
    auto details = TCustomData::Create<TInsuranceDetails>(nullptr);
    details->SetCompanyName("Northshire Mutual");
    details->SetPolicyNumber("NM-1234");
    // A time of midnight is left out of the XML, giving "2024/01/31", while the expiry at 23:59 is
    // written with its time, "2025/01/30 23:59".
    details->SetIssueDate(QDate(2024, 1, 31).startOfDay());
    details->SetExpiryDate(QDateTime(QDate(2025, 1, 30), QTime(23, 59)));
    details->SetHaveCopy(true);
    XmlDocument doc;
    XmlElement* e = doc.createDocumentElement("Insurance");
    details->WriteXML(e);
    EXPECT_EQ(e->xml(), "<Insurance Company=\"Northshire Mutual\" PolicyNumber=\"NM-1234\" Issued=\"2024/01/31\" "
                        "Expires=\"2025/01/30 23:59\" HaveCopy=\"1\"/>");

    auto copy = TCustomData::Create<TInsuranceDetails>(nullptr);
    // HaveCopy is true in the source, but the target keeps its own false.
    copy->Assign(details.get());
    EXPECT_EQ(copy->PolicyNumber(), "NM-1234");
    EXPECT_FALSE(copy->HaveCopy());
}
