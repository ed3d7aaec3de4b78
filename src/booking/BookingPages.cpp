/*
 * Describes the booking screens as fixed tables: which inner pages belong to which main page, and
 * which input boxes sit on each inner page. The box list is built once, on first use, by helpers
 * that append one page after another; a last pass ties text boxes to database fields and takes
 * their widths from the schema. Lookups by page or by name then hand out pointers into that one
 * shared list. Deciding whether a box is marked red is kept apart: each box carries only a rule,
 * which is worked out against a snapshot of the booking's state.
 */
#include "booking/BookingPages.h"

#include "booking/BookingRules.h"
#include "schema/Schema.h"

#include <QHash>

namespace booking {

namespace {

using P = BookPage;
using M = MainPage;

// Info() indexes this table by the numeric value of BookPage, so the rows must stand in the enum's
// order; a row put in the wrong place would give another page's data. The row order also decides
// the order InnerPages() returns. The last number is no substitute for the position: it is 0 in
// several rows and does not rise steadily (25 comes before 23).
const PageInfo kPages[PageCount] = {
    {P::BookDet, "BookDet", "Booking details", M::BookDet, 1},
    {P::RenterLicenceAddress, "RenterLicenceAddress", "Renter address", M::MainRenter, 21},
    {P::CompanyTab, "CompanyTab", "Company", M::MainRenter, 22},
    {P::RenterDetails, "RenterDetails", "Renter details", M::MainRenter, 25},
    {P::RenterWorkAddress, "RenterWorkAddress", "Work address", M::MainRenter, 23},
    {P::RenterContactAddress, "RenterContactAddress", "Contact address", M::MainRenter, 24},
    {P::COIPanel, "COIPanel", "Customer own insurance", M::MainRenter, 26},
    {P::GDSTab, "GDSTab", "GDS details", M::GDSTab, 31},
    {P::Driver1LicenceAddress, "Driver1LicenceAddress", "Licence address", M::Driver1, 41},
    {P::Driver1ContactDetails, "Driver1ContactDetails", "DUZUVE contact", M::Driver1, 42},
    {P::Driver1LicenceDetails, "Driver1LicenceDetails", "Licence details", M::Driver1, 43},
    {P::Driver1Convict, "Driver1Convict", "Convictions", M::Driver1, 44},
    {P::Driver1Accident, "Driver1Accident", "Accident details", M::Driver1, 45},
    {P::Driver1Medical, "Driver1Medical", "Medical conditions", M::Driver1, 46},
    {P::Driver2LicenceAddress, "Driver2LicenceAddress", "Licence address", M::Driver2, 51},
    {P::Driver2LicenceDetails, "Driver2LicenceDetails", "Licence details", M::Driver2, 52},
    {P::Driver2Convict, "Driver2Convict", "Convictions", M::Driver2, 53},
    {P::Driver2Accident, "Driver2Accident", "Accident details", M::Driver2, 54},
    {P::Driver2Medical, "Driver2Medical", "Medical conditions", M::Driver2, 55},
    {P::Driver3LicenceAddress, "Driver3LicenceAddress", "Licence address", M::Driver3, 61},
    {P::Driver3LicenceDetails, "Driver3LicenceDetails", "Licence details", M::Driver3, 62},
    {P::Driver3Convict, "Driver3Convict", "Convictions", M::Driver3, 63},
    {P::Driver3Accident, "Driver3Accident", "Accident details", M::Driver3, 64},
    {P::Driver3Medical, "Driver3Medical", "Medical conditions", M::Driver3, 65},
    {P::AuditPanel, "AuditPanel", "Audit trail", M::Extensions, 0},
    {P::ExtensionPanel, "ExtensionPanel", "Extensions", M::Extensions, 0},
    {P::CashPanel, "CashPanel", "Cash Received", M::Extensions, 73},
    {P::InterimTab, "InterimTab", "Interim invoices issued", M::Extensions, 0},
    {P::VemkoExepTab, "VemkoExepTab", "Vemko exceptions", M::Extensions, 0},
    {P::AccidentTab, "AccidentTab", "Insurance claim log", M::Extensions, 0},
    {P::GCTab, "GCTab", "Green Cards", M::Extensions, 0},
    {P::Extras, "Extras", "Extras", M::Extras, 0},
    {P::PaymentDetails, "PaymentDetails", "Payment details", M::Charges, 91},
    {P::ChargeDetails, "ChargeDetails", "Charges", M::Charges, 0},
};

// The three arrays from here on are indexed by MainPage, so a new main page needs an entry at the
// same position in each of them.
const char* const kMainNames[MainPageCount] = {"BookDet", "MainRenter", "GDSTab",     "Driver1", "Driver2",
                                               "Driver3", "Extensions", "Extras", "Charges"};
const char* const kMainCaptions[MainPageCount] = {"Booking details",     "Renter details",      "GDS details",
                                                  "Main driver",         "Additional driver 1", "Additional driver 2",
                                                  "Sundry",              "Extras",              "Charges/Payment"};
// The main pages that own several rows in kPages, such as Charges with PaymentDetails and
// ChargeDetails, have a control name here.
const char* const kInner[MainPageCount] = {"", "RenterTab", "", "DriverTab", "Additional1Tab", "Additional2Tab",
                                           "BookViews", "", "PaymentTab"};

using K = BoxKind;
using R = MarkRule;

// Appends one box and settles the name of its caption label. An empty label means the default
// name: DaysOnRent gets "DaysOnRentCaption", while ChargedGroup keeps the given "Tab1_1". The
// field and hidden members are not set here; bindFields() and hideLast() see to those later. The
// given maxLength is provisional too, because bindFields() replaces it when the schema knows a
// width for the box.
void add(QList<BoxDef>& l, BookPage page, const QString& panel, const QString& caption, const QString& box,
         const QString& label, BoxKind kind, MarkRule rule, const QString& prefix = QString(), int driver = 0,
         int maxLength = 0)
{
    // "-" and an empty caption: a box without a caption label of its own.
    const QString name = (label == QLatin1String("-") || caption.isEmpty()) ? QString()
                         : label.isEmpty()                                  ? box + "Caption"
                                                                            : label;
    // The values are matched to the members of BoxDef by position, so reordering the struct means
    // reordering this line. Several neighbours are strings, and a swap among them would still
    // compile.
    l << BoxDef{page, panel, caption, box, name, kind, rule, prefix, driver, maxLength};
}

// The box just added sits on its page, with its caption, hidden.
void hideLast(QList<BoxDef>& l) { l.last().hidden = true; }

// The order of the calls is the order in which BoxesOf() returns the boxes of the page.
void addBookingDetails(QList<BoxDef>& l)
{
    const P p = P::BookDet;
    add(l, p, "RentalDetails", "Charged group", "ChargedGroup", "Tab1_1", K::List, R::NotCredit);
    add(l, p, "RentalDetails", "Rental from", "RentalFromDate", "Tab1_2", K::Date, R::NotCredit);
    add(l, p, "RentalDetails", "at", "RentalFromTime", "Tab1_3", K::Text, R::NotCredit, "rental start ", 0, 5);
    add(l, p, "RentalDetails", "Days", "CreateDaysText", "CreateDaysCaption", K::Number, R::NotCredit, "", 0, 3);
    add(l, p, "RentalDetails", "Rental to", "RentalToDate", "Tab1_4", K::Date, R::NotCredit);
    add(l, p, "RentalDetails", "at", "RentalToTime", "Tab1_5", K::Text, R::NotCredit, "rental end ", 0, 5);
    add(l, p, "RentalDetails", "Days charged", "DaysCharged", "Tab1_6", K::Number, R::DaysCharged, "", 0, 3);
    add(l, p, "RentalDetails", "Days on rent", "DaysOnRent", "", K::Show, R::Never);
    // Hire charge and daily rate are a pair: outside a credit note exactly one of them is red,
    // depending on whether the daily rate was the figure keyed. Changing the rule of one means
    // looking at the other.
    add(l, p, "RentalDetails", "Hire charge", "RDHireCharge", "Tab1_8", K::Text, R::HireCharge, "rental ", 0, 10);
    add(l, p, "RentalDetails", "Daily rate", "RDDailyRate", "Tab1_9", K::Text, R::DailyRate, "rental ", 0, 10);
    add(l, p, "RentalDetails", "Special rate", "SpecialRate", "", K::List, R::Never);
    add(l, p, "RentalDetails", "Expected mileage", "cbExpected", "Tab1_7", K::List, R::NewBooking);
    add(l, p, "RentalDetails", "Free miles per day", "FreeMiles", "ExcessLabel", K::Text, R::Never, "", 0, 5);
    add(l, p, "RentalDetails", "Excess pence/mile", "ExcessPence", "MileCap01", K::Text, R::Never, "", 0, 8);
    add(l, p, "RentalDetails", "CDW per day", "CDWPerDay", "CDWCaption", K::Text, R::Never, "", 0, 8);
    add(l, p, "RentalDetails", "Damage excess", "DamageLiability", "Tab1_10", K::Text, R::Never, "", 0, 10);
    add(l, p, "RentalDetails", "Theft excess", "TheftLiability", "Tab1_11", K::Text, R::Never, "", 0, 10);
    add(l, p, "RentalDetails", "Overheight excess", "OverHeightLiability", "OverHeightLiabilityCaption", K::Text,
        R::Never, "", 0, 10);
    add(l, p, "VehicleDetails", "Unit number", "UnitNumber", "Tab1_12", K::Number, R::NotCredit, "", 0, 6);
    add(l, p, "VehicleDetails", "Registration", "Registration", "", K::Show, R::Never);
    add(l, p, "VehicleDetails", "Make", "VehicleMake", "", K::Show, R::Never);
    add(l, p, "VehicleDetails", "Group", "VehicleGroup", "", K::Show, R::Never);
    add(l, p, "VehicleDetails", "Fuel", "VehicleFuel", "", K::Show, R::Never);
    add(l, p, "VehicleDetails", "Mileage out", "MileageOut", "MileCap02", K::Number, R::NotCredit, "", 0, 7);
    add(l, p, "VehicleDetails", "in", "MileageIn", "MileageInCaption", K::Number, R::NotCredit, "mileage ", 0, 7);
    add(l, p, "VehicleDetails", "Damage out", "DamageOut1", "Tab1_13", K::Text, R::Never, "", 0, 40);
    // The second damage line shares the caption of the first, hence the empty caption and "-". It
    // still has a field of its own, BOOKING.DAMAGEOUT2, so the two lines are limited separately.
    add(l, p, "VehicleDetails", "", "DamageOut2", "-", K::Text, R::Never, "", 0, 40);
    add(l, p, "VehicleDetails", "Damage in", "DamageIn1", "DamageInCaption", K::Text, R::Never, "", 0, 40);
    add(l, p, "VehicleDetails", "", "DamageIn2", "-", K::Text, R::Never, "", 0, 40);
    add(l, p, "VehicleDetails", "Condition", "cbReturn", "Tab1_17", K::List, R::NotCredit);
    add(l, p, "OrderPanel", "Order number", "BookingReference", "OrderNumberCaption", K::Text, R::OrderNumber, "", 0,
        30);
    add(l, p, "Equipment", "Special equipment", "SpecialEquipment", "", K::Memo, R::Never);
    add(l, p, "Notes", "Booking notes", "BookingNotes", "", K::Memo, R::Never);
    add(l, p, "Notes", "Renter's licence seen", "LicenceSeen1", "", K::Check, R::Never);
    // This is the main driver's tick although its name ends in 2; LicenceSeenName(1) returns this
    // name. Renaming the box here without changing that function would break the lookup.
    add(l, p, "Notes", "Main driver's licence seen", "LicenceSeen2", "", K::Check, R::Never);
    add(l, p, "CreditPanel", "Credit CDW per day", "CreditCDW", "", K::Text, R::Never, "", 0, 8);
}

void addRenterPages(QList<BoxDef>& l)
{
    // The page and prefix variables are reassigned as the function moves from page to page, and an
    // add() uses whatever they hold at that moment. Moving a line across one of the reassignments
    // therefore moves its box to another page.
    P p = P::RenterLicenceAddress;
    QString pre = "renter ";
    add(l, p, "", "Surname", "RenterSurname", "", K::Text, R::NotCredit, pre, 0, 30);
    add(l, p, "", "Title", "RenterTitle", "", K::Text, R::NotCredit, pre, 0, 10);
    add(l, p, "", "Forenames", "RenterForename", "", K::Text, R::NotCredit, pre, 0, 30);
    add(l, p, "", "House number/name", "RenterLAdd1", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "Street", "RenterLAdd2", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "Locality", "RenterLAdd3", "", K::Text, R::Never, pre, 0, 40);
    add(l, p, "", "Town", "RenterLAdd4", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "County", "RenterLCounty", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Country", "RenterLCountry", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Postcode", "RenterLP", "", K::Text, R::AgreementStage, pre, 0, 10);
    add(l, p, "", "Telephone", "RenterLPhone", "", K::Text, R::AgreementStage, pre, 0, 20);
    add(l, p, "", "Mobile", "RenterLMobile", "", K::Text, R::Never, pre, 0, 20);
    add(l, p, "", "email", "RenterLEmail", "", K::Text, R::Never, pre, 0, 60);
    add(l, p, "", "Type of residence", "cbResTypeL", "", K::List, R::Never, pre);
    hideLast(l);
    add(l, p, "", "Time at residence", "RenterTimeAtResidence", "", K::Text, R::Never, pre, 0, 4);
    hideLast(l);

    p = P::CompanyTab;
    pre = "company ";
    add(l, p, "", "Company name", "CompanyName", "", K::Text, R::NotCredit, "", 0, 40);
    add(l, p, "", "Building number/name", "Company1", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "Street", "Company2", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "Locality", "Company3", "", K::Text, R::Never, pre, 0, 40);
    add(l, p, "", "Town", "Company4", "", K::Text, R::AgreementStage, pre, 0, 40);
    add(l, p, "", "County", "CompanyCounty", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Country", "CompanyCountry", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Postcode", "CompanyPostcode", "", K::Text, R::AgreementStage, pre, 0, 10);
    add(l, p, "", "Telephone", "CompanyPhone", "", K::Text, R::Never, pre, 0, 20);
    add(l, p, "", "Fax", "CompanyFax", "", K::Text, R::Never, pre, 0, 20);
    add(l, p, "", "email", "CompanyEmail", "", K::Text, R::Never, pre, 0, 60);
    add(l, p, "", "Contact name", "CompanyContact", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Account number", "RenterAccount", "", K::Text, R::Never, pre, 0, 10);

    p = P::RenterDetails;
    pre = "renter ";
    add(l, p, "", "Occupation", "RenterOccupation", "", K::Text, R::AgreementStage, pre, 0, 30);
    add(l, p, "", "Employment type", "cbEmploymentType", "", K::List, R::AgreementStage, pre);
    add(l, p, "", "Personal ID1", "cbID1", "", K::List, R::AgreementStage, pre);
    // The second and third proofs of identity have their own rules, since neither is asked for at
    // an Irish site, and the third also depends on what was chosen in the first two lists.
    add(l, p, "", "Personal ID2", "cbID2", "", K::List, R::SecondId, pre);
    add(l, p, "", "Personal ID3", "cbID3", "", K::List, R::ThirdId, pre);
    add(l, p, "NewRenterPanel", "Source code", "RenterSource", "", K::List, R::AgreementStage, pre);
    add(l, p, "OldRenterPanel", "Last RA for this renter", "LastRa", "", K::Show, R::Never);

    p = P::RenterWorkAddress;
    pre = "renter employer ";
    // The employer's name and town are the two boxes here that can turn red, and then only if the
    // employment type chosen on the renter details page calls for an employer.
    add(l, p, "", "Employer name", "RenterWName", "", K::Text, R::Employer, "renter ", 0, 40);
    add(l, p, "", "Building number/name", "RenterWAdd1", "", K::Text, R::Never, pre, 0, 40);
    add(l, p, "", "Street", "RenterWAdd2", "", K::Text, R::Never, pre, 0, 40);
    add(l, p, "", "Locality", "RenterWAdd3", "", K::Text, R::Never, pre, 0, 40);
    add(l, p, "", "Town", "RenterWAdd4", "", K::Text, R::Employer, pre, 0, 40);
    add(l, p, "", "County", "RenterWCounty", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Country", "RenterWCountry", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Postcode", "RenterWP", "", K::Text, R::Never, pre, 0, 10);
    add(l, p, "", "Telephone", "RenterWPhone", "", K::Text, R::Never, pre, 0, 20);

    p = P::RenterContactAddress;
    pre = "renter ";
    add(l, p, "", "Contact name", "RenterCName", "", K::Text, R::AgreementStage, pre, 0, 40);
    // Produces RenterCAdd1 to RenterCAdd4. boxFields() puts the same names together from "Renter"
    // and "CAdd1" to "CAdd4", so the two spellings must stay in step.
    for (int i = 1; i <= 4; ++i)
        add(l, p, "", QStringLiteral("Address line %1").arg(i), QStringLiteral("RenterCAdd%1").arg(i), "", K::Text,
            R::Never, pre, 0, 40);
    add(l, p, "", "County", "RenterCCounty", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Country", "RenterCCountry", "", K::Text, R::Never, pre, 0, 30);
    add(l, p, "", "Postcode", "RenterCP", "", K::Text, R::Never, pre, 0, 10);
    add(l, p, "", "Telephone", "RenterCPhone", "", K::Text, R::Never, pre, 0, 20);

    p = P::COIPanel;
    pre = "COI ";
    add(l, p, "", "Insurance company", "COICompany", "", K::Text, R::AgreementStage, pre, 0, 30);
    add(l, p, "", "Policy number", "COIPolicy", "", K::Text, R::AgreementStage, pre, 0, 20);
    add(l, p, "", "Contact name", "COIContact", "", K::Text, R::AgreementStage, pre, 0, 30);
    add(l, p, "", "Expiry date", "COIExpiry", "", K::Date, R::AgreementStage, pre);
    add(l, p, "", "Telephone", "COITelephone", "", K::Text, R::AgreementStage, pre, 0, 15);
    add(l, p, "", "Copy of COI certificate on file", "cbOnFile", "", K::Check, R::Never);
}

void addGds(QList<BoxDef>& l)
{
    const P p = P::GDSTab;
    // Each box takes no more than the GDS order keeps of it (EMAIL 50, RESNO 20, IATA 10).
    add(l, p, "", "Renter e-mail address", "GDSRenterEMail", "", K::Text, R::AgreementStage, "GDS ", 0, 50);
    add(l, p, "", "GDS reservations number", "GDSResNo", "", K::Text, R::AgreementStage, "", 0, 20);
    add(l, p, "", "IATA number", "GDSIata", "", K::Text, R::AgreementStage, "", 0, 10);
    // No length is given and boxFields() has no entry for this lookup, so its maxLength stays 0.
    add(l, p, "", "GDS order source", "GDSSrcCombo", "", K::Lookup, R::AgreementStage);
}

// Adds the pages of one driver, where d runs from 1 to 3. The page choices below treat anything
// other than 1 or 2 as driver 3, so a fourth driver would need new pages and new branches, not
// just a longer loop in makeBoxes().
void addDriver(QList<BoxDef>& l, int d)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    // Additional drivers are counted from one again: d = 2 gives "additional driver 1 " and d = 3
    // gives "additional driver 2 ", in line with the captions in kMainCaptions.
    const QString pre = d == 1 ? QStringLiteral("main driver ") : QStringLiteral("additional driver %1 ").arg(d - 1);
    const P address = d == 1 ? P::Driver1LicenceAddress : d == 2 ? P::Driver2LicenceAddress : P::Driver3LicenceAddress;
    const P details = d == 1 ? P::Driver1LicenceDetails : d == 2 ? P::Driver2LicenceDetails : P::Driver3LicenceDetails;
    const P convict = d == 1 ? P::Driver1Convict : d == 2 ? P::Driver2Convict : P::Driver3Convict;
    const P accident = d == 1 ? P::Driver1Accident : d == 2 ? P::Driver2Accident : P::Driver3Accident;
    const P medical = d == 1 ? P::Driver1Medical : d == 2 ? P::Driver2Medical : P::Driver3Medical;
    // The main driver's address is marked under a rule that also looks at the rental type; the
    // additional drivers' addresses depend on the driver stage alone.
    const R addr = d == 1 ? R::MainDriverAddress : R::DriverStage;

    add(l, address, "", "Surname", D + "Surname", "", K::Text, addr, pre, 0, 30);
    add(l, address, "", "Title", D + "Title", "", K::Text, addr, pre, 0, 10);
    add(l, address, "", "Forenames", D + "Forename", "", K::Text, addr, pre, 0, 30);
    add(l, address, "", "House number/name", D + "LAdd1", "", K::Text, addr, pre, 0, 40);
    add(l, address, "", "Street", D + "LAdd2", "", K::Text, addr, pre, 0, 40);
    add(l, address, "", "Locality", D + "LAdd3", "", K::Text, R::Never, pre, 0, 40);
    add(l, address, "", "Town", D + "LAdd4", "", K::Text, addr, pre, 0, 40);
    add(l, address, "", "County", D + "LCounty", "", K::Text, R::Never, pre, 0, 30);
    add(l, address, "", "Country", D + "LCountry", "", K::Text, R::Never, pre, 0, 30);
    add(l, address, "", "Postcode", D + "LP", "", K::Text, addr, pre, 0, 10);
    add(l, address, "", "Telephone", D + "LPhone", "", K::Text, R::Never, pre, 0, 20);
    add(l, address, "", "Mobile", D + "LMobile", "", K::Text, R::Never, pre, 0, 20);
    add(l, address, "", "email", D + "LEmail", "", K::Text, R::Never, pre, 0, 60);
    add(l, address, "", "Type of residence", QStringLiteral("cbResType%1").arg(d), "", K::List, R::Never, pre);
    hideLast(l);
    add(l, address, "", "Time at residence", D + "TimeAtResidence", "", K::Text, R::Never, pre, 0, 4);
    hideLast(l);

    // Only the main driver has a contact address page, and boxFields() likewise maps the contact
    // fields for the renter and Driver1 only.
    if (d == 1) {
        const P c = P::Driver1ContactDetails;
        add(l, c, "", "Contact name", "Driver1CName", "", K::Text, R::Never, pre, 0, 40);
        for (int i = 1; i <= 4; ++i)
            add(l, c, "", QStringLiteral("Address line %1").arg(i), QStringLiteral("Driver1CAdd%1").arg(i), "",
                K::Text, R::Never, pre, 0, 40);
        add(l, c, "", "County", "Driver1CCounty", "", K::Text, R::Never, pre, 0, 30);
        add(l, c, "", "Country", "Driver1CCountry", "", K::Text, R::Never, pre, 0, 30);
        add(l, c, "", "Postcode", "Driver1CP", "", K::Text, R::Never, pre, 0, 10);
        add(l, c, "", "Telephone", "Driver1CPhone", "", K::Text, R::Never, pre, 0, 20);
    }

    // From here on the driver number is stored in the box as well. The address boxes above leave
    // it at 0, which does no harm because LicenceIssue is the only rule that reads a driver
    // number. The list's name comes from the shared helper so that it is spelled in one place.
    add(l, details, "", "Type of licence", LicenceListName(d), "", K::List, R::DriverStage, pre, d);
    // With an empty caption, add() leaves the label name empty, so this box has no caption label
    // even though "-" is not given.
    add(l, details, "", "", LicenceTypeLabelName(d), "", K::Show, R::Never, pre, d);
    add(l, details, "", "Licence number", D + "Licence", "", K::Text, R::DriverStage, pre, d, 16);
    add(l, details, "", "Licence issue", D + "Issue", "", K::Text, R::LicenceIssue, pre, d, 2);
    add(l, details, "", "Licence issued by", D + "IssuedBy", "", K::Text, d == 1 ? R::Never : R::DriverStage, pre, d,
        30);
    add(l, details, "", "Date of birth", D + "DOB", "", K::Date, R::DriverStage, pre, d);
    add(l, details, "", "Date test passed", D + "TestPassed", "", K::Date, R::DriverStage, pre, d);
    add(l, details, "", "Expiry date", D + "ExpiryDate", "", K::Date, R::DriverStage, pre, d);
    // The three entitlement ticks share one caption, carried by the first, which is also the only
    // one that can be marked. Its label is named explicitly, for example "Driver1EntitledCaption"
    // for box "Driver1Group1". As that is not the default name, CaptionLabelOf() returns it,
    // unlike the label of an ordinary tick box.
    add(l, details, "Entitlement", "Entitled to drive", GroupBoxName(d, 1), D + "EntitledCaption", K::Check,
        R::DriverStage, pre, d);
    add(l, details, "Entitlement", "", GroupBoxName(d, 2), "-", K::Check, R::Never, pre, d);
    add(l, details, "Entitlement", "", GroupBoxName(d, 3), "-", K::Check, R::Never, pre, d);
    add(l, details, "", "Clearance code", D + "Clearance", "", K::Show, R::Never, pre, d);
    // The main driver's tick is on the Booking details page, where the booking keeps it.
    if (d > 1)
        add(l, details, "", "Licence seen", LicenceSeenName(d), "", K::Check, R::Never, pre, d);
    add(l, details, "", "Any convictions", D + "AnyConvictions", "", K::Check, R::Never, pre, d);
    add(l, details, "", "Any accidents", D + "AnyAccidents", "", K::Check, R::Never, pre, d);
    add(l, details, "", "Any physical defects", D + "AnyMedical", "", K::Check, R::Never, pre, d);

    add(l, convict, "", "Conviction", QStringLiteral("cbConvict%1").arg(d), "", K::List, R::Never, pre, d);
    add(l, convict, "", "Convictions", D + "Convictions", "", K::Memo, R::Never, pre, d);
    add(l, accident, "", "Accident details", D + "Accidents", "", K::Memo, R::Never, pre, d);
    add(l, medical, "", "Medical conditions", D + "MedicalGroup", "", K::Memo, R::Never, pre, d);
}

// Adds the remaining boxes. As in addRenterPages(), the current value of p decides the page. Pages
// such as AuditPanel or Extras get no boxes from any of these helpers, so BoxesOf() returns an
// empty list for them.
void addSundryAndPayment(QList<BoxDef>& l)
{
    P p = P::ExtensionPanel;
    add(l, p, "", "Total extensions received", "TotalExtensions", "", K::Show, R::Never);

    p = P::CashPanel;
    // The cash receipt boxes are red whatever the operation or stage of the booking, because their
    // rule does not consult the state at all.
    add(l, p, "CashReceiptPanel", "Date", "CashReceiptDate", "", K::Date, R::Always, "cash receipt ");
    add(l, p, "CashReceiptPanel", "Cash amount", "CashReceiptAmount", "", K::Number, R::Always, "", 0, 10);
    add(l, p, "CashReceiptPanel", "Payment method", "CashReceiptMethod", "", K::Lookup, R::Always, "Cash receipt ");

    p = P::PaymentDetails;
    add(l, p, "", "Payment method", "cbPayType", "Tab91_1", K::List, R::AgreementStage);
    add(l, p, "Pay001", "Payment type", "CardType", "Tab91_2", K::Lookup, R::AgreementStage);
    // The card number has no entry in boxFields(), so the length given here is the one that
    // counts. The cardholder's name, the issue and the authorisation number do have entries, and a
    // width from the schema overrides theirs.
    add(l, p, "Pay001", "Credit card number", "CreditCardNumber", "CreditCardCaption", K::Text, R::CardNumber, "", 0,
        20);
    add(l, p, "Pay001", "Issue", "Issue", "IssueCaption", K::Text, R::CardIssue, "card ", 0, 3);
    add(l, p, "Pay001", "Validation digits", "CardValidation", "CardValidationCaption", K::Text, R::CardValidation,
        "card ", 0, 10);
    add(l, p, "Pay001", "Card valid from", "ValidFrom", "ValidFromCaption", K::MonthYear, R::CardFrom, "card valid ");
    add(l, p, "Pay001", "Card valid to", "ValidTo", "ValidToCaption", K::MonthYear, R::CardExpiry, "card valid ");
    add(l, p, "Pay001", "Cardholder's name", "CardholderName", "CardNameCaption", K::Text, R::CardName, "", 0, 40);
    add(l, p, "Pay001", "Authorisation number", "AuthNumber", "AuthoriseCaption", K::Text, R::Never, "", 0, 10);
    add(l, p, "Pay001", "Authorisation limit", "AuthLimit", "AuthLimitCaption", K::Text, R::Never, "", 0, 10);
    add(l, p, "Pay001", "Signature checked", "SignatureChecked", "", K::Check, R::Never);
    add(l, p, "Pay002", "For the attention of", "InvoiceFAO", "Tab91_3", K::Text, R::AgreementStage, "", 0, 30);
    add(l, p, "", "Payment notes", "PaymentNotes", "", K::Memo, R::Never);
    add(l, p, "Dates", "Reservation entered by", "EnteredBy", "", K::Show, R::Never);
    add(l, p, "Dates", "Entered on", "EnteredOn", "", K::Show, R::Never);
    add(l, p, "Dates", "Booked out", "BookedOutOn", "", K::Show, R::Never);
    add(l, p, "Dates", "at", "BookedOutAt", "", K::Show, R::Never);
    add(l, p, "Dates", "by", "BookedOutBy", "", K::Show, R::Never);
    add(l, p, "Dates", "Agreement invoiced on", "BookedInOn", "", K::Show, R::Never);
    add(l, p, "Dates", "by", "BookedInBy", "", K::Show, R::Never);
    add(l, p, "Dates", "Cash-out", "BookedInCashOut", "", K::Show, R::Never);
    add(l, p, "Dates", "Cash received on", "CashReceivedOn", "", K::Show, R::Never);
}

// The text fields the boxes are stored in: the booking's own, the renter's and drivers'
// records, the company's record and the GDS order.
QHash<QString, QString> boxFields()
{
    // Keys must match the box names given to add() exactly, including case. A misspelt key raises
    // no error: the box is simply left without a field and keeps the length written in its add()
    // call. Inserting a key twice keeps the later field.
    QHash<QString, QString> h;
    const auto put = [&h](const QString& box, const QString& field) { h.insert(box, field); };
    // The column is the box name in capitals: DamageOut1 is stored in BOOKING.DAMAGEOUT1.
    for (const char* damage : {"DamageOut1", "DamageOut2", "DamageIn1", "DamageIn2"})
        put(damage, QStringLiteral("BOOKING.") + QString::fromLatin1(damage).toUpper());
    put("BookingReference", "BOOKING.BOOKREF");
    put("COICompany", "BOOKING.COICOMPANY");
    put("COIPolicy", "BOOKING.COIPOLICY");
    put("COIContact", "BOOKING.COICONTACT");
    put("COITelephone", "BOOKING.COITEL");
    put("CardholderName", "BOOKING.CARDNAME");
    put("Issue", "BOOKING.CARDISS");
    put("AuthNumber", "BOOKING.CARDAPP");
    put("InvoiceFAO", "BOOKING.INVOICEFAO");
    // The times at residence are numbered with the renter first, so the drivers' columns in the
    // last loop are shifted by one: Driver1 uses TIMEATRES2 and Driver3 uses TIMEATRES4.
    put("RenterTimeAtResidence", "BOOKING.TIMEATRES1");
    put("GDSRenterEMail", "GDSORD.EMAIL");
    put("GDSResNo", "GDSORD.RESNO");
    put("GDSIata", "GDSORD.IATA");

    const std::pair<const char*, const char*> company[] = {
        {"CompanyName", "CONAME"},       {"Company1", "COADDRESS"},        {"Company2", "COSTREET"},
        {"Company3", "COLOCALITY"},      {"Company4", "COTOWN"},           {"CompanyCounty", "COCOUNTY"},
        {"CompanyCountry", "COCOUNTRY"}, {"CompanyPostcode", "COPOSTCODE"}, {"CompanyPhone", "PHONE"},
        {"CompanyFax", "FAX"},           {"CompanyEmail", "EMAIL"},        {"CompanyContact", "CONTACT"},
        {"RenterAccount", "ACCOUNT"}};
    for (const auto& [box, field] : company)
        put(box, QStringLiteral("COMPANY.") + field);

    // A person's name and licence address, on the renter's page and on each driver's.
    const std::pair<const char*, const char*> person[] = {
        {"Title", "TITLE"},   {"Surname", "SURNAME"}, {"Forename", "FORENAME"}, {"LAdd1", "HOME1"},
        {"LAdd2", "HOME2"},   {"LAdd3", "HOME3"},     {"LAdd4", "HOME4"},       {"LCounty", "HOME5"},
        {"LCountry", "HOME6"}, {"LP", "HOMEP"},       {"LPhone", "HOMETEL"},    {"LMobile", "MOBILE"},
        {"LEmail", "EMAIL"}};
    // The renter and the three drivers map to the same columns: RenterLAdd1 and Driver2LAdd1 are
    // both RENTER.HOME1. The field thus tells which column a box uses but not whose record it
    // belongs to, and a field cannot be turned back into a single box.
    for (const QString& who : {QStringLiteral("Renter"), QStringLiteral("Driver1"), QStringLiteral("Driver2"),
                               QStringLiteral("Driver3")})
        for (const auto& [suffix, field] : person)
            put(who + suffix, QStringLiteral("RENTER.") + field);
    // The renter's work and contact addresses; the main driver's contact address.
    const std::pair<const char*, const char*> renter[] = {
        {"RenterOccupation", "OCCUPATION"}, {"RenterWName", "ERNAME"},  {"RenterWAdd1", "WORK1"},
        {"RenterWAdd2", "WORK2"},           {"RenterWAdd3", "WORK3"},   {"RenterWAdd4", "WORK4"},
        {"RenterWCounty", "WORK5"},         {"RenterWCountry", "WORK6"}, {"RenterWP", "WORKP"},
        {"RenterWPhone", "WORKTEL"}};
    for (const auto& [box, field] : renter)
        put(box, QStringLiteral("RENTER.") + field);
    const std::pair<const char*, const char*> contact[] = {
        {"CName", "CONTNAME"}, {"CAdd1", "CONT1"},     {"CAdd2", "CONT2"}, {"CAdd3", "CONT3"}, {"CAdd4", "CONT4"},
        {"CCounty", "CONT5"},  {"CCountry", "CONT6"}, {"CP", "CONTP"},    {"CPhone", "CONTTEL"}};
    // Joins the person and the suffix, so "Driver1" and "CP" give the box Driver1CP, stored in
    // RENTER.CONTP. These names must agree with the contact boxes added in addRenterPages() and
    // addDriver().
    for (const QString& who : {QStringLiteral("Renter"), QStringLiteral("Driver1")})
        for (const auto& [suffix, field] : contact)
            put(who + suffix, QStringLiteral("RENTER.") + field);
    for (int d = 1; d <= 3; ++d) {
        const QString D = QStringLiteral("Driver%1").arg(d);
        put(D + "Licence", "RENTER.LICENCE");
        put(D + "Issue", "RENTER.ISSUENO");
        put(D + "IssuedBy", "RENTER.ISSUEFROM");
        put(D + "TimeAtResidence", QStringLiteral("BOOKING.TIMEATRES%1").arg(d + 1));
    }
    return h;
}

// Each box stored in a text field takes that field's width as its maximum length.
void bindFields(QList<BoxDef>& l)
{
    // A box missing from the map gets an empty field name, for which TextFieldWidth() returns 0,
    // so its own maxLength stands. The same happens when the schema has no such text field. A
    // positive width wins whether it is smaller or larger than the length written in the table.
    const QHash<QString, QString> fields = boxFields();
    for (BoxDef& b : l) {
        b.field = fields.value(b.box);
        if (const int width = TextFieldWidth(b.field); width > 0)
            b.maxLength = width;
    }
}

// Fixes the order of the whole list, page group by page group. bindFields() has to run last
// because it only reaches boxes that are already in the list; a box added after it would have no
// field and no schema width.
QList<BoxDef> makeBoxes()
{
    QList<BoxDef> l;
    addBookingDetails(l);
    addRenterPages(l);
    addGds(l);
    for (int d = 1; d <= 3; ++d)
        addDriver(l, d);
    addSundryAndPayment(l);
    bindFields(l);
    return l;
}

} // namespace

// The page must be a real page and not the PageCount value, since it is used directly as an index.
// The reference points into the static table and stays valid for the life of the program.
const PageInfo& Info(BookPage page) { return kPages[static_cast<int>(page)]; }
const char* MainPageName(MainPage page) { return kMainNames[static_cast<int>(page)]; }
const char* MainPageCaption(MainPage page) { return kMainCaptions[static_cast<int>(page)]; }
const char* InnerControlName(MainPage page) { return kInner[static_cast<int>(page)]; }

// Collects the pages in the order of kPages, so Charges gives PaymentDetails and then
// ChargeDetails.
QList<BookPage> InnerPages(MainPage page)
{
    QList<BookPage> l;
    for (const PageInfo& i : kPages)
        if (i.main == page)
            l << i.page;
    return l;
}

// Steps back by enum value, regardless of main pages: with the order of kPages, the page before
// GDSTab is COIPanel, which belongs to MainRenter. The first page has no predecessor, and the
// check keeps the cast from producing a negative page.
std::optional<BookPage> Predecessor(BookPage page)
{
    const int i = static_cast<int>(page);
    if (i <= 0)
        return std::nullopt;
    return static_cast<BookPage>(i - 1);
}

// Finds the nearest earlier page that is shown. Going back from Driver1LicenceAddress with GDSTab
// not shown but COIPanel shown gives COIPanel. BookDet is the fallback: it is returned without
// asking shown, and also when the starting page has no predecessor. The callback must not be
// empty, because calling an empty std::function throws.
BookPage BackOnePage(BookPage page, const std::function<bool(BookPage)>& shown)
{
    std::optional<BookPage> p = Predecessor(page);
    while (p && *p != BookPage::BookDet && !shown(*p))
        p = Predecessor(*p);
    return p ? *p : BookPage::BookDet;
}

const QList<BoxDef>& Boxes()
{
    // Built on the first call, by which time the schema is needed for the widths. Nothing that
    // makeBoxes() calls may call Boxes() itself, as that would re-enter the initialisation. The
    // list must stay unchanged afterwards, because BoxesOf() and FindBox() hand out addresses of
    // its elements.
    static const QList<BoxDef> boxes = makeBoxes();
    return boxes;
}

// Returns the width of a text field named as "TABLE.FIELD", or 0 when the name has no dot, the
// table or field is not in the schema, or the field is not of type Char. bindFields() relies on 0
// meaning that there is no width to apply.
int TextFieldWidth(const QString& tableField)
{
    // The name is split at the first dot: "BOOKING.CARDISS" gives "BOOKING" and "CARDISS". A name
    // without a dot leaves the field part empty and ends at the check below.
    const QString table = tableField.section(QLatin1Char('.'), 0, 0);
    const QString field = tableField.section(QLatin1Char('.'), 1);
    if (table.isEmpty() || field.isEmpty())
        return 0;
    for (const schema::TableSchema& t : schema::allTables()) {
        if (t.def.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const int i = t.def.fieldIndex(field);
        if (i >= 0 && t.def.fields[i].type == db::FieldType::Char)
            return t.def.fields[i].width;
    }
    return 0;
}

// The pointers lead into the static list, so callers must not delete them and may keep them.
// Hidden boxes are included; a caller that lays out the page has to look at the hidden member
// itself.
QList<const BoxDef*> BoxesOf(BookPage page)
{
    QList<const BoxDef*> l;
    for (const BoxDef& b : Boxes())
        if (b.page == page)
            l << &b;
    return l;
}

// Returns the box with exactly this name, or nullptr if there is none, so the result must be
// checked. The index is built once from Boxes(). Names need to be unique over all pages: with a
// duplicate, the later box would replace the earlier one here, while BoxesOf() would still list
// both.
const BoxDef* FindBox(const QString& box)
{
    static const QHash<QString, const BoxDef*> byName = [] {
        QHash<QString, const BoxDef*> h;
        for (const BoxDef& b : Boxes())
            h.insert(b.box, &b);
        return h;
    }();
    return byName.value(box, nullptr);
}

// Copies only what the booking state knows. The employment type, the proofs of identity, the
// licence types and the card flags keep the values a new MarkInput starts with, so the caller must
// fill them in before asking IsRed() about the rules that read them.
MarkInput MarkInputOf(const TBookingState& state)
{
    MarkInput in;
    in.operation = state.OperationType;
    in.status = state.CurrentStatus;
    in.rentalType = state.CurrentRentalType;
    in.keyedDailyRate = state.KeyedDailyRate;
    in.irishSite = state.IrishSite;
    return in;
}

QString CaptionLabelOf(const BoxDef& def)
{
    // A tick box whose label has the default name is reported as having no caption label: for
    // LicenceSeen1 the stored "LicenceSeen1Caption" is not returned. A name given explicitly is
    // returned, and so is the default name of any other kind of box, such as "DaysOnRentCaption".
    if (def.kind == BoxKind::Check && def.label == def.box + "Caption")
        return QString();
    return def.label;
}

// Works from its arguments alone, so it can be called again whenever an input changes. The driver
// number matters only to LicenceIssue.
bool IsRed(MarkRule rule, const MarkInput& in, int driver)
{
    // A temporary state is filled so that the stage tests of TBookingState are reused rather than
    // repeated here. Only these three members are copied; if AgreementStage() or DriverStage()
    // depends on another one, it must be added to MarkInput, to MarkInputOf() and here.
    TBookingState s;
    s.OperationType = in.operation;
    s.CurrentStatus = in.status;
    s.CurrentRentalType = in.rentalType;
    const bool notCredit = in.operation != TBookingOperation::boCreditNote;
    const bool agreement = s.AgreementStage();
    const bool driverStage = s.DriverStage();
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new rule that has no case. The return after the switch covers a value outside the enum.
    switch (rule) {
    case R::Never:
        return false;
    case R::Always:
        return true;
    case R::NotCredit:
        return notCredit;
    case R::DaysCharged:
        return in.operation != TBookingOperation::boReceiveCash && notCredit;
    case R::HireCharge:
        return notCredit && !in.keyedDailyRate;
    case R::DailyRate:
        return notCredit && in.keyedDailyRate;
    case R::OrderNumber:
        return notCredit && in.rentalType == 7;
    case R::AgreementStage:
        return agreement;
    case R::Employer:
        return agreement && CheckForEmployer(in.employmentIndex);
    case R::MainDriverAddress:
        return agreement && in.rentalType != 0;
    case R::DriverStage:
        return driverStage;
    case R::LicenceIssue:
        // The range test comes first, so that licenceTypes is read only for drivers 1 to 3; driver
        // 2 reads element 1. A driver number outside that range counts as needing the issue
        // number. Within it, licence type 2 is the one that leaves the box unmarked.
        return driverStage && (driver < 1 || driver > 3 || in.licenceTypes[driver - 1] != 2);
    case R::SecondId:
        return agreement && !in.irishSite;
    case R::ThirdId:
        // Either of the first two proofs being 14 is enough: 14 and 3 ask for a third proof, 3 and
        // 5 do not. At an Irish site the answer is false whatever was chosen.
        return agreement && !in.irishSite && (in.proofsOfId[0] == 14 || in.proofsOfId[1] == 14);
    case R::NewBooking:
        return IsNewBooking(in.operation);
    case R::CardNumber:
        // The card rules share one pattern: the flag says whether the detail is wanted, but
        // nothing is marked before the agreement stage.
        return agreement && in.cardNumber;
    case R::CardValidation:
        return agreement && in.cardValidation;
    case R::CardIssue:
        return agreement && in.cardIssue;
    case R::CardFrom:
        return agreement && in.cardFrom;
    case R::CardExpiry:
        return agreement && in.cardExpiry;
    case R::CardName:
        return agreement && in.cardName;
    }
    return false;
}

// This and the helpers below are the single source of the numbered names, used when the boxes are
// built and available to callers looking them up. GroupBoxName(2, 3) gives "Driver2Group3". A
// changed pattern therefore changes the names FindBox() will accept.
QString GroupBoxName(int driver, int n) { return QStringLiteral("Driver%1Group%2").arg(driver).arg(n); }
QString LicenceListName(int driver) { return QStringLiteral("cbLicence%1").arg(driver); }
QString LicenceTypeLabelName(int driver) { return QStringLiteral("LicenceType%1").arg(driver); }
QString LicenceSeenName(int driver)
{
    // Driver 1 is the exception because that tick sits on the booking details page under another
    // name; addDriver() creates a "Driver%1LicenceSeen" box only for drivers 2 and 3.
    return driver == 1 ? QStringLiteral("LicenceSeen2") : QStringLiteral("Driver%1LicenceSeen").arg(driver);
}

} // namespace booking
