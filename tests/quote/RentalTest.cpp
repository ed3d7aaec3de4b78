/*
 * Exercises the rental wizard's data object: which contact pays or drives, what own insurance, a
 * new commencement date and Clear do to the rest of the record, and which edits count as changes.
 * The later tests compare the exact text that the vehicle, the green card and the return details
 * write into an XML element. Each test makes its own rental through TCustomData::Create, so no
 * state passes from one test to the next. Within a test the order of calls matters, because
 * setters have side effects on contacts, dates and the change count.
 */
#include "quote/ContactName.h"
#include "quote/CustomDataItem.h"
#include "quote/InsuranceDetails.h"
#include "quote/InsuranceQuote.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/RentalCharges.h"
#include "quote/RentalParts.h"
#include "quote/VehicleDataSet.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoWizardRental.h"
#include "quote/XmlDom.h"

#include "db/Table.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quote;

namespace {

// Builds a local date and time with zero seconds. With the hour and minute left out it means
// midnight, so at(2024, 5, 1) is 00:00 on 1 May.
QDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

} // namespace

// A new rental has no contacts, and GetFirstContact makes the first one on demand. The roles
// follow from the position: the first contact starts as payer and not as driver, the next one the
// other way round. AddContact also makes the new contact the current one, while GetFirstContact
// goes on returning the first.
TEST(WizardRental, FirstContactPaysAndLaterOnesDrive)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* renter = rental->GetFirstContact();
    EXPECT_TRUE(renter->IsPayee());
    EXPECT_FALSE(renter->IsDriver());
    TVemkoWizardContact* driver = rental->AddContact();
    EXPECT_TRUE(driver->IsDriver());
    EXPECT_FALSE(driver->IsPayee());
    EXPECT_EQ(rental->GetCurrentContact(), driver);
    EXPECT_EQ(rental->GetFirstContact(), renter);

    // A later contact cannot become the payer.
    driver->SetIsPayee(true);
    EXPECT_FALSE(driver->IsPayee());
    // The first contact may give up the payer's role and take it back. The same SetIsPayee(true)
    // call had no effect on the second contact, so the setter depends on the position and not just
    // on its argument.
    renter->SetIsPayee(false);
    renter->SetIsPayee(true);
    EXPECT_TRUE(renter->IsPayee());
}

TEST(WizardRental, DeletingContactsMovesTheCurrentOneBack)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // With no contacts, deleting raises EListError, whereas selecting the last one merely reports
    // false.
    EXPECT_THROW(rental->DeleteContact(), EListError);
    EXPECT_FALSE(rental->SelectLastContact());
    rental->AddContact();
    rental->AddContact();
    TVemkoWizardContact* third = rental->AddContact();
    // DeleteContact removes the current contact, which is the one added last. Three contacts have
    // the indexes 0 to 2, so after deleting index 2 the count is 2 and the current index is 1.
    rental->DeleteContact();
    EXPECT_EQ(rental->ContactCount(), 2);
    EXPECT_EQ(rental->CurrentContactIndex(), 1);
    EXPECT_NE(rental->GetCurrentContact(), third);
    EXPECT_TRUE(rental->SelectLastContact());
}

TEST(WizardRental, OwnInsuranceLeavesOnlyTheRenterNotDriving)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVemkoWizardContact* renter = rental->GetFirstContact();
    // The renter is made a driver first, so that the check below proves the flag is taken away and
    // was not simply off from the start.
    renter->SetIsDriver(true);
    rental->AddContact();
    rental->AddContact();
    // Switching own insurance on creates the details object and cuts the three contacts down to
    // the first. That contact stays the same object, so the renter pointer can still be used
    // afterwards.
    rental->SetHasInsuranceDetails(true);
    ASSERT_NE(rental->InsuranceDetails(), nullptr);
    ASSERT_EQ(rental->ContactCount(), 1);
    EXPECT_EQ(rental->Contact(0), renter);
    EXPECT_FALSE(renter->IsDriver());
    EXPECT_TRUE(renter->IsPayee());
    // Switching it off drops the details object but does not bring back the contacts removed
    // before.
    rental->SetHasInsuranceDetails(false);
    EXPECT_EQ(rental->InsuranceDetails(), nullptr);
    EXPECT_EQ(rental->ContactCount(), 1);
}

TEST(WizardRental, CommencementOnOrAfterTheExpectedReturnClearsIt)
{
    // The expected return is 3 May 10:00 in all cases. A start on 1 May keeps it; a start at the
    // very same minute already clears it, so the comparison includes equality.
    struct Case {
        QDateTime commencement;
        bool cleared;
    } cases[] = {
        {at(2024, 5, 1, 9, 0), false},
        {at(2024, 5, 3, 10, 0), true},  // the same moment
        {at(2024, 5, 4, 9, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commencement.toString().toStdString());
        auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
        // The expected date has to be set before the commencement, since it is the commencement
        // setter whose clearing is tested. Setting the first expected date also fills the current
        // one.
        rental->SetFirstExpectedDate(at(2024, 5, 3, 10, 0));
        EXPECT_EQ(rental->CurrentExpectedDate(), at(2024, 5, 3, 10, 0));
        rental->SetCommencementDate(c.commencement);
        EXPECT_EQ(rental->FirstExpectedDate().isValid(), !c.cleared);
        EXPECT_EQ(rental->CurrentExpectedDate().isValid(), !c.cleared);
        EXPECT_EQ(rental->CommencementDate(), c.commencement);
    }
}

TEST(WizardRental, ClearKeepsQuoteAndVehicleButEmptiesTheRest)
{
    QTemporaryDir dir;
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    db::Table vehicles;
    // The vehicle's binding and the quote with its offer are set here because Clear must keep
    // them. The values set from GetFirstContact onwards must go.
    rental->Vehicle().SetDataSet(&vehicles);
    rental->Vehicle().SetColourField("COLOUR");
    rental->Charges().Quote().SetApproval("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    rental->Charges().Quote().AddOffer("A", QVariant(), QVariant(), QVariant(), false);
    rental->GetFirstContact();
    rental->SetSiteID("{11111111-2222-3333-4444-555555555555}");
    rental->SetRentalID("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    rental->SetCommencementDate(at(2024, 5, 1));
    rental->SetExpectedMileage(300);
    rental->SetStatus(rsActive);
    rental->GreenCard().AddCountry("France");
    rental->Items().SetValue("RANumber", "12345");

    // Clear returns the fields to their unset values, which are not all zero or empty: the current
    // contact index and the expected mileage become -1 and the status rsDraft. The change count
    // ends at 0 too, so clearing does not itself leave the record looking changed.
    rental->Clear();
    EXPECT_EQ(rental->Charges().Quote().GetOfferCount(), 1);
    EXPECT_EQ(rental->Vehicle().DataSet(), &vehicles);
    EXPECT_EQ(rental->Vehicle().FieldName(TVehicleDataSet::Colour), "COLOUR");
    EXPECT_EQ(rental->ContactCount(), 0);
    EXPECT_EQ(rental->CurrentContactIndex(), -1);
    EXPECT_EQ(rental->SiteID(), "");
    EXPECT_EQ(rental->RentalID(), "");
    EXPECT_FALSE(rental->CommencementDate().isValid());
    EXPECT_EQ(rental->ExpectedMileage(), -1);
    EXPECT_EQ(rental->Status(), rsDraft);
    EXPECT_TRUE(rental->GreenCard().Countries().isEmpty());
    EXPECT_EQ(rental->ChangeCount(), 0);

    // The additional items are back to the program's name and version only.
    TCustomDataItem& items = rental->Items();
    // The value stored under RANumber is gone, and the two program items are present again in this
    // fixed order.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Item(0).Name(), "FileName");
    EXPECT_EQ(items.Item(0).Value().toString(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(items.Item(1).Name(), "FileVersion");
    EXPECT_EQ(items.Item(1).Value().toString(), QN_VERSION);
}

TEST(WizardRental, LoadBracketCountsRealChangesOnly)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // BeginLoad hands back the status it is given, and that status holds after EndLoad. Edits
    // between the two calls, including those made through a contact's name, leave the change count
    // at 0.
    EXPECT_EQ(rental->BeginLoad(rsPending), rsPending);
    EXPECT_TRUE(rental->Loading());
    rental->SetSiteID("X");
    rental->GetFirstContact()->Name().SetFullName("Ann Lee");
    rental->EndLoad();
    EXPECT_FALSE(rental->Loading());
    EXPECT_EQ(rental->Status(), rsPending);
    EXPECT_EQ(rental->ChangeCount(), 0);

    // Minor changes alter the record without raising the count, so setting the rental's ID or
    // moving the selection does not mark it as changed.
    rental->SetRentalID("{6B29FC40-CA47-1067-B31D-00DD010662DA}"); // minor
    rental->SelectLastContact();                                     // minor
    EXPECT_EQ(rental->ChangeCount(), 0);
    rental->SetExpectedMileage(100);
    EXPECT_EQ(rental->ChangeCount(), 1);
    rental->GetFirstContact()->PostalAddress().SetTown("Ferrowick");
    // The town is set on an object nested inside the contact, yet the change reaches the rental's
    // count. Just a lower bound is checked, so the number of steps one address edit adds is left
    // open.
    EXPECT_GE(rental->ChangeCount(), 2);
    // Read again here because the count after the address edit is not fixed; the note must then
    // add exactly one.
    const int before = rental->ChangeCount();
    rental->AddNote("Called back");
    EXPECT_EQ(rental->ChangeCount(), before + 1);
}

TEST(WizardRental, MileageBandCaptions)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    // The leftover entry shows that AssignTo replaces the list's contents and does not append to
    // them.
    QStringList captions{"old"};
    QList<int> values;
    rental->Mileage().AssignTo(captions, values);
    EXPECT_EQ(captions, QStringList({"Extreme (400+ mpd)", "High (200 - 400 mpd)", "Moderate (50 - 200 mpd)",
                                     "Low (0 - 50 mpd)"}));
    // The values are the lower bounds of the bands, in the same order as the captions, so an index
    // into one list fits the other.
    EXPECT_EQ(values, QList<int>({400, 200, 50, 0}));
    // One limit appears in two captions: 500 becomes the floor of the top band and the ceiling of
    // the one below it. Clear later restores 400.
    rental->Mileage().SetHighMileage(500);
    rental->Mileage().AssignTo(captions, values);
    EXPECT_EQ(captions.at(0), "Extreme (500+ mpd)");
    EXPECT_EQ(captions.at(1), "High (200 - 500 mpd)");
    rental->Mileage().Clear();
    EXPECT_EQ(rental->Mileage().HighMileage(), 400);
}

TEST(WizardRental, VehicleIsReadFromTheBoundFields)
{
    QTemporaryDir dir;
    auto database = db::Database::openFolder(dir.path(), true);
    db::TableDef def;
    def.name = "QUOTEVCL";
    def.fields = {db::charField("REG_NO", 10), db::charField("MAKE", 20), db::charField("COLOUR", 10),
                  db::numField("VehicleMileage", 7, 0), db::moneyField("InsuranceValue")};
    database->createTable(def);
    db::Table t;
    t.setDatabase(database);
    t.setTableName("QUOTEVCL");
    t.open();
    t.append();
    t.field("REG_NO").setAsString("AB12 CDE");
    t.field("MAKE").setAsString("Ferro");
    t.field("VehicleMileage").setAsInteger(12345);
    t.field("InsuranceValue").setAsCurrency(Currency::fromInt(15000));
    t.post();
    // Puts the table on the single record just posted; the vehicle takes its values from the
    // table's current record.
    t.first();

    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TVehicleDataSet& v = rental->Vehicle();
    v.SetDataSet(&t);
    v.SetRegistrationField("REG_NO");
    v.SetMakeField("MAKE");
    v.SetMileageField("VehicleMileage");
    v.SetInsuranceValueField("InsuranceValue");
    v.SetColourField("COLOUR"); // bound, but Null
    XmlDocument doc;
    XmlElement* parent = doc.createDocumentElement("VehicleRental");
    v.WriteXML(parent);
    // A bound field that is Null and an attribute with no bound field both come out as an empty
    // attribute, as Colour and Category show. The money value 15000 is written without decimals.
    EXPECT_EQ(parent->xml(),
              "<VehicleRental><Vehicle Type=\"\" Registration=\"AB12 CDE\" Category=\"\" Colour=\"\" "
              "Mileage=\"12345\" MYoR=\"\" InsuranceValue=\"15000\" InsuranceGroup=\"\">"
              "<Make Name=\"Ferro\" Model=\"\" Type=\"\"/><Engine Size=\"\" Type=\"\" Fuel=\"\"/>"
              "</Vehicle></VehicleRental>");
}

TEST(WizardRental, GreenCardAndReturnDetails)
{
    auto rental = TCustomData::Create<TVemkoWizardRental>(nullptr);
    TGreenCard& card = rental->GreenCard();
    card.SetNumber("GC-77");
    XmlDocument doc;
    XmlElement* parent = doc.createDocumentElement("VehicleRental");
    card.WriteXML(parent);
    EXPECT_EQ(parent->childCount(), 0); // a number without countries writes nothing
    card.AddCountry("Spain");
    card.AddCountry("France");
    card.AddCountry("spain");
    // The first call added nothing, so the same parent can be used again. Countries are written in
    // sorted order, not in the order added, and "spain" is dropped as a duplicate of "Spain"
    // because case is ignored.
    card.WriteXML(parent);
    EXPECT_EQ(parent->xml(), "<VehicleRental><GreenCard Number=\"GC-77\"><Country Name=\"France\"/>"
                             "<Country Name=\"Spain\"/></GreenCard></VehicleRental>");

    TRentalReturnDetails& back = rental->ReturnDetails();
    back.SetCondition("Scratched door");
    back.SetDate(at(2024, 5, 6, 17, 30));
    back.SetMileage(12890);
    XmlDocument doc2;
    XmlElement* completion = doc2.createDocumentElement("Completion");
    // Unlike the green card, which appends a child element, the return details put their
    // attributes straight on the element passed in. The date is written to the minute.
    back.WriteXML(completion);
    EXPECT_EQ(completion->xml(), "<Completion Condition=\"Scratched door\" Date=\"2024/05/06 17:30\" Mileage=\"12890\"/>");
}
