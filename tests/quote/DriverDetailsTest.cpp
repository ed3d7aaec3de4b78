/*
 * Checks how a driver's licence, birth date, lists and declarations affect one another, and what a
 * contact writes of them as XML. The details are reached through a contact of a rental, because
 * the name, the paying role and the firm's address that they depend on belong there. A licence
 * number passes birth date, sex and expiry on to the details, and a birth date passes a default
 * expiry on to the licence. Where a decoded date is checked, the clock is fixed first, since the
 * century of a two-digit year depends on today's date.
 */
#include "quote/ContactName.h"
#include "quote/DriverDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/XmlDom.h"

#include "db/Clock.h"
#include "support/FixedClock.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace quote;

namespace {

using testsupport::FixedClock;

// A driving contact of a rental: the second contact, so it drives and does not pay.
struct Driver {
    // Keeps the rental for the life of the fixture. The two plain pointers below are reached
    // through it and are not deleted here.
    DataPtr<TVemkoWizardRental> rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* contact;
    TDriverDetails* details;
    Driver()
    {
        // Called for its effect alone: the renter has to exist first, so that AddContact gives the
        // second contact.
        rental->GetFirstContact();
        contact = rental->AddContact();
        details = contact->DriverDetails();
        // A woman born 14 March 1972.
        contact->Name().SetFullName("Mrs Pamela Anne \"Jones\"");
    }
};

// Counts the change events of one data object from construction on. Changes made earlier are not
// heard, so create it after the setup steps that should not count.
struct Changes {
    TCustomDataEventHandler* handler = nullptr;
    int count = 0;
    explicit Changes(TCustomData* source)
    {
        handler = new TCustomDataEventHandler(source, this);
        handler->OnChange = [this](TCustomDataEventHandler*, TCustomData*) { ++count; };
        // Once this event has come the pointer must not be deleted again. Clearing it makes the
        // delete in the destructor do nothing.
        handler->OnDestroy = [this](TCustomDataEventHandler*, TCustomData*) { handler = nullptr; };
    }
    ~Changes() { delete handler; }
};

} // namespace

TEST(DriverDetails, AMatchingLicenceNumberGivesBirthDateSexAndExpiry)
{
    FixedClock clock(QDate(2024, 6, 1));
    Driver d;
    ASSERT_NE(d.details, nullptr);
    // JONES fits the surname and PA the two first names. In 753142 the outer digits 7 and 2 give
    // the year 72, 53 is month 3 with 50 added for a woman, and 14 is the day.
    d.details->DrivingLicense().SetNumber("JONES/753142/PA9XY");
    EXPECT_EQ(d.details->DateOfBirth(), QDate(1972, 3, 14));
    EXPECT_EQ(d.details->Gender(), 2);
    // No expiry was set, so it is defaulted to 70 years after the month of birth: 03/1972 plus 840
    // months.
    EXPECT_EQ(d.details->DrivingLicense().ExpiryDate(), "03/2042");
    EXPECT_NO_THROW(d.details->Validate());
}

TEST(DriverDetails, AForeignLicenceIsLeftAloneAndPassesValidation)
{
    FixedClock clock(QDate(2024, 6, 1));
    // The type is matched without regard to case, so these three spellings must behave alike.
    for (const char* type : {"Foreign", "FOREIGN", "foreign"}) {
        SCOPED_TRACE(type);
        Driver d;
        d.details->DrivingLicense().SetTypeName(type);
        // The same number fills in birth date and sex on a licence that is not foreign. The type
        // is set before it, so that it already counts when the number arrives.
        d.details->DrivingLicense().SetNumber("JONES/753142/PA9XY");
        EXPECT_FALSE(d.details->DateOfBirth().isValid());
        EXPECT_EQ(d.details->Gender(), 0);
        // The surname part does not fit the fixture's name. The next test has this number refused,
        // while here the foreign type lets it pass.
        d.details->DrivingLicense().SetNumber("SMITH/753142/PA9XY");
        EXPECT_NO_THROW(d.details->Validate());
    }
}

TEST(DriverDetails, ValidateRefusesANumberThatDoesNotFitTheName)
{
    Driver d;
    // Four reasons for a refusal: another surname, other initials, a text that does not decode,
    // and no number at all. A licence that is not foreign therefore needs a number to pass.
    for (const char* number : {"SMITH/753142/PA9XY", "JONES/753142/XX9XY", "not a number", ""}) {
        SCOPED_TRACE(number);
        // Stands outside the try block because setting a number that does not fit raises nothing.
        // The refusal comes from Validate.
        d.details->DrivingLicense().SetNumber(number);
        try {
            d.details->Validate();
            FAIL() << "no exception";
        } catch (const EVemkoException& e) {
            EXPECT_EQ(e.message(), "Driving license number is invalid or does not match drivers details.");
        }
    }
}

TEST(DriverDetails, EmptyingTheNumberResetsTheBirthDateWithoutAChangeOfItsOwn)
{
    FixedClock clock(QDate(2024, 6, 1));
    Driver d;
    d.details->DrivingLicense().SetNumber("JONES/753142/PA9XY");
    // Attached after the first number, so that the changes made by decoding it are not counted.
    Changes heard(d.details);
    d.details->DrivingLicense().SetNumber("");
    EXPECT_FALSE(d.details->DateOfBirth().isValid());
    EXPECT_EQ(heard.count, 1); // only the licence's own change, relayed
    // The sex taken from the number stays when the number goes; the birth date alone is reset.
    EXPECT_EQ(d.details->Gender(), 2);
}

TEST(DriverDetails, BirthDateDefaultsTheExpiryOnlyWhenItIsNotLater)
{
    Driver d;
    TDrivingLicense& licence = d.details->DrivingLicense();
    // Later than the birth month set next, so it is kept. The default would have been 01/2040,
    // which is how the check tells the two apart.
    licence.SetExpiryDate("12/2039");
    d.details->SetDateOfBirth(QDate(1970, 1, 1));
    EXPECT_EQ(licence.ExpiryDate(), "12/2039");
    // The same month as the birth date that follows. Being equal is not being later, so the
    // default of 01/1970 plus 70 years replaces it.
    licence.SetExpiryDate("01/1970");
    d.details->SetDateOfBirth(QDate(1970, 1, 2));
    EXPECT_EQ(licence.ExpiryDate(), "01/2040");
    // Defaulting the expiry of a licence without a number keeps the birth date just set.
    EXPECT_EQ(d.details->DateOfBirth(), QDate(1970, 1, 2));
    // Without a valid birth date there is nothing to count from, and the expiry stays as it was.
    d.details->SetDateOfBirth(QDate());
    EXPECT_EQ(licence.ExpiryDate(), "01/2040");
}

TEST(DriverDetails, MonthYearFieldsRefuseOtherForms)
{
    Driver d;
    TDrivingLicense& licence = d.details->DrivingLicense();
    // Holds a setter call and the exact text it must raise, which names the field and quotes the
    // input. The calls capture the licence and the fixture by reference, so both must outlive the
    // table.
    struct Case {
        std::function<void()> set;
        const char* message;
    } cases[] = {
        {[&] { licence.SetPassDate("13/1990"); },
         "The driving licence pass date \"13/1990\" is invalid, it must be in the format \"mm/yyyy\"."},
        {[&] { licence.SetIssueDate("1/1990"); },
         "The driving licence issue date \"1/1990\" is invalid, it must be in the format \"mm/yyyy\"."},
        {[&] { licence.SetExpiryDate("01/3040"); },
         "The driving licence expiry date \"01/3040\" is invalid, it must be in the format \"mm/yyyy\"."},
        {[&] { d.details->AddAccident("2020/01"); },
         "The accident date \"2020/01\" is invalid, it must be in the format \"mm/yyyy\"."},
        {[&] { d.details->AddConviction("SP30", "", "", "00/2020"); },
         "The conviction date \"00/2020\" is invalid, it must be in the format \"mm/yyyy\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.set();
            FAIL() << "no exception";
        } catch (const EVemkoException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(licence.PassDate(), "");
    EXPECT_EQ(d.details->AccidentCount(), 0);
    EXPECT_EQ(d.details->ConvictionCount(), 0);
    // Adding an accident also answers its declaration, as the next test shows. The date must be
    // checked before that, or a refused entry would leave an answer behind.
    EXPECT_EQ(d.details->Disclaimers().Accident(), tsUnknown);
}

TEST(DriverDetails, ListsAndDeclarationsAreWrittenInOrder)
{
    Driver d;
    TDriverDetails& details = *d.details;
    details.Disclaimers().SetLicense(tsTrue);
    details.AddAccident("05/2019");
    // A repeated accident date is kept as a second accident, unlike a repeated medical condition,
    // which is dropped below.
    details.AddAccident("05/2019");
    details.AddConviction("SP30", "kept", "not sent", "11/2021");
    // An empty conviction date is accepted and written as an empty attribute. A date that is given
    // must have the month and year form.
    details.AddConviction("CU80", "", "", "");
    details.AddMedicalCondition("Epilepsy");
    details.AddMedicalCondition("Diabetes");
    details.AddMedicalCondition("epilepsy");
    // No declaration but the licence one was set by hand. Adding an entry turns the matching one
    // to tsFalse, which is written as 1, while tsTrue is written as 2.
    EXPECT_EQ(details.Disclaimers().Accident(), tsFalse);
    EXPECT_EQ(details.Disclaimers().Conviction(), tsFalse);
    EXPECT_EQ(details.Disclaimers().Medical(), tsFalse);
    EXPECT_EQ(details.Conviction(0).Text2(), "kept");
    details.SetGender(1);
    // Also sets the expiry checked below: 02/1980 plus 70 years is 02/2050. It counts in months,
    // so the leap day has no effect.
    details.SetDateOfBirth(QDate(1980, 2, 29));
    details.DrivingLicense().SetIssueNumber(3);
    details.DrivingLicense().SetPenaltyPoints(6);
    details.DrivingLicense().SetSeen(true);
    details.DrivingLicense().SetPassDate("07/1998");

    XmlDocument doc;
    XmlElement* e = doc.createDocumentElement("Contact");
    d.contact->WriteXML(e);
    EXPECT_EQ(e->attribute("DoB"), "1980/02/29");
    EXPECT_EQ(e->attribute("Gender"), "Male");
    // Not the payer: no residence type or time, no employer.
    EXPECT_EQ(e->firstChildNamed("Residence")->attributes().size(), 0);
    EXPECT_EQ(e->firstChildNamed("Employer"), nullptr);
    EXPECT_EQ(e->firstChildNamed("Disclaimers")->xml(),
              "<Disclaimers Accident=\"1\" Conviction=\"1\" License=\"2\" Medical=\"1\"/>");
    EXPECT_EQ(e->firstChildNamed("License")->xml(),
              "<License Seen=\"1\" Type=\"\" Number=\"\" Points=\"6\" IssueNumber=\"3\" Passed=\"07/1998\" "
              "Issued=\"\" Expires=\"02/2050\"><PostalAddress FAO=\"\" Number=\"\" Street=\"\" Locality=\"\" "
              "Town=\"\" County=\"\" Country=\"\" Postcode=\"\"/></License>");
    EXPECT_EQ(e->firstChildNamed("Accidents")->xml(),
              "<Accidents><Accident Date=\"05/2019\"/><Accident Date=\"05/2019\"/></Accidents>");
    EXPECT_EQ(e->firstChildNamed("Convictions")->xml(),
              "<Convictions><Conviction Code=\"SP30\" Date=\"11/2021\"/><Conviction Code=\"CU80\" Date=\"\"/>"
              "</Convictions>");
    EXPECT_EQ(e->firstChildNamed("MedicalConditions")->xml(),
              "<MedicalConditions><MedicalCondition Code=\"Diabetes\"/><MedicalCondition Code=\"Epilepsy\"/>"
              "</MedicalConditions>");
    // The declared order of the contact's children.
    QStringList tags;
    for (int i = 0; i < e->childCount(); ++i)
        tags << e->child(i)->tagName();
    EXPECT_EQ(tags, QStringList({"Residence", "Telephone", "E-Mail", "Disclaimers", "License", "Accidents",
                                 "Convictions", "MedicalConditions", "Identification"}));

    details.DeleteAccident(0);
    details.DeleteConviction(1);
    // Conditions are kept in alphabetical order, so index 0 is Diabetes although it was added
    // second. Epilepsy stays in the spelling that was added first.
    details.DeleteMedicalCondition(0);
    EXPECT_EQ(details.AccidentCount(), 1);
    EXPECT_EQ(details.Conviction(0).Code(), "SP30");
    EXPECT_EQ(details.MedicalCondition(0), "Epilepsy");
    // One accident is left, so index 1 is past the end and raises an error instead of being
    // ignored.
    EXPECT_THROW(details.DeleteAccident(1), EListError);
}

TEST(DriverDetails, APayingDriverWritesResidenceAndEmployer)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* renter = rental->GetFirstContact();
    // The first contact pays. Making it a driver as well gives it details, and its XML then
    // carries the residence and employer data that a driver who does not pay leaves out.
    renter->SetIsDriver(true);
    TDriverDetails& details = *renter->DriverDetails();
    details.SetResidenceType("Owner");
    details.SetEmploymentType("Self-employed");
    XmlDocument doc;
    XmlElement* e = doc.createDocumentElement("Contact");
    renter->WriteXML(e);
    EXPECT_EQ(e->firstChildNamed("Residence")->attribute("Type"), "Owner");
    EXPECT_EQ(e->firstChildNamed("Residence")->attribute("Time"), "");
    EXPECT_EQ(e->firstChildNamed("Employer")->xml(), "<Employer Type=\"Self-employed\"/>");
    EXPECT_EQ(e->attribute("Gender"), ""); // unknown: not written
    // Reading a missing attribute gives an empty text too, so the check above cannot tell missing
    // from empty. This one can.
    EXPECT_FALSE(e->hasAttribute("Gender"));

    details.SetResidenceTime(36);
    // One filled address field is enough for the employer to get a PostalAddress child. With an
    // empty address it was written above without one.
    details.Employer().SetTown("Ferrowick");
    XmlDocument doc2;
    XmlElement* e2 = doc2.createDocumentElement("Contact");
    renter->WriteXML(e2);
    EXPECT_EQ(e2->firstChildNamed("Residence")->attribute("Time"), "36");
    ASSERT_NE(e2->firstChildNamed("Employer")->firstChildNamed("PostalAddress"), nullptr);
}

TEST(DriverDetails, EmploymentOfADriverOfAFirmTakesTheFirmsAddress)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* firm = rental->GetFirstContact();
    firm->SetIsCompany(true);
    firm->PostalAddress().SetTown("Ferrowick");
    firm->PostalAddress().SetPostcode("FW1 2AB");
    TVemkoWizardContact* driver = rental->AddContact();
    // No address is set on the driver. The firm already has its own by the time the driver is
    // added and gets an employment type.
    driver->DriverDetails()->SetEmploymentType("Full-time employment (monthly)");
    EXPECT_EQ(driver->DriverDetails()->Employer().Town(), "Ferrowick");
    EXPECT_EQ(driver->DriverDetails()->Employer().Postcode(), "FW1 2AB");
}

TEST(DriverDetails, ClearingKeepsTheLicenceIssueNumber)
{
    Driver d;
    d.details->DrivingLicense().SetIssueNumber(4);
    d.details->DrivingLicense().SetNumber("JONES/753142/PA9XY");
    d.details->AddAccident("01/2020");
    d.details->SetResidenceTime(5);
    d.details->Clear();
    EXPECT_EQ(d.details->DrivingLicense().IssueNumber(), 4);
    EXPECT_EQ(d.details->DrivingLicense().Number(), "");
    EXPECT_EQ(d.details->AccidentCount(), 0);
    // The unset residence time is -1 and not 0.
    EXPECT_EQ(d.details->ResidenceTime(), -1);
    EXPECT_EQ(d.details->Gender(), 0);
    EXPECT_FALSE(d.details->DateOfBirth().isValid());

    // Assigning a licence copies everything but the issue number.
    auto other = TCustomData::Create<TDrivingLicense>(nullptr);
    // Differs from the 4 of the source, so a copied issue number would show.
    other->SetIssueNumber(9);
    other->SetNumber("X");
    other->Assign(&d.details->DrivingLicense());
    EXPECT_EQ(other->IssueNumber(), 9);
    EXPECT_EQ(other->Number(), "");
}
