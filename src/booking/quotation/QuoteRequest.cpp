/*
 * Fills the quotation client's rental from the plain values of a booking and reports how that
 * went. BuildRental leads: it loads the saved reply where the step needs one, binds the vehicle,
 * then sets the payer, the drivers and the totals, in that order. Each driver goes through
 * SetVemkoDriverData, which turns an exception from a setter or a date into a refusal text. The
 * outcome and a local failed flag decide which later parts still run, and a closing part runs
 * after an error as well.
 */
#include "booking/quotation/QuoteRequest.h"

#include "booking/quotation/QuoteRules.h"
#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "quote/ContactName.h"
#include "quote/DriverDetails.h"
#include "quote/InsuranceDetails.h"
#include "quote/InsuranceQuote.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/RentalCharges.h"
#include "quote/VehicleDataSet.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoException.h"
#include "quote/VemkoWizardRental.h"

#include <QFile>

namespace quotation {

namespace {

// The client's own exceptions carry their text as a QString, which is taken as it is; others offer
// only what(), read here in the local 8-bit encoding.
QString messageOf(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const quote::Exception*>(&e))
        return q->message();
    return QString::fromLocal8Bit(e.what());
}

// Sets all seven lines, so an empty one replaces what the address held before. The FAO line is not
// among them and is set separately by the callers that need it.
void setAddress(quote::TPostalAddress& a, const TQuoteAddress& s)
{
    a.SetNumberName(s.numberName);
    a.SetStreet(s.street);
    a.SetLocality(s.locality);
    a.SetTown(s.town);
    a.SetCounty(s.county);
    a.SetCountry(s.country);
    a.SetPostcode(s.postcode);
}

QString personName(const TQuotePerson& p)
{
    return FullName(p.title, p.surname, true, p.forename);
}

// Throws where QDate would quietly give an invalid date, so an unreadable text cannot reach the
// driver as a birth date. Day and month need two digits: 05/03/1980 reads, 5/3/1980 does not.
QDate dmy(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw quote::EConvertError(QStringLiteral("'%1' is not a valid date").arg(text.trimmed()));
    return d;
}

// Loads the quote step's saved reply into the rental.
void loadSavedReply(quote::TVemkoWizardRental& rental, const QString& path)
{
    QFile file(path);
    // Raised as an exception so that a file that does not open takes the same path in BuildRental
    // as a reply that does not load.
    if (!file.open(QIODevice::ReadOnly))
        throw quote::EOSError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    rental.LoadFromStream(file, quote::mkQuote);
}

} // namespace

QDateTime QuoteDateTime(const QString& date, const QString& time)
{
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
    QTime t = QTime::fromString(time.trimmed(), QStringLiteral("hh:mm:ss"));
    // Second try for an hour of one digit, such as 9:05:00.
    if (!t.isValid())
        t = QTime::fromString(time.trimmed(), QStringLiteral("h:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

// Gives the rental's vehicle its table and the name of the field each value is read from. A null
// or closed table skips the move to the first record, but the field names are set all the same.
void BindQuoteVehicle(quote::TVemkoWizardRental& rental, db::Table* vehicleTable)
{
    quote::TVehicleDataSet& vehicle = rental.Vehicle();
    vehicle.SetDataSet(vehicleTable);
    // The vehicle is taken from the table's first record, wherever the cursor stood before the
    // call.
    if (vehicleTable && vehicleTable->isOpen())
        vehicleTable->first();
    vehicle.SetCategoryField(QStringLiteral("Category"));
    vehicle.SetInsuranceGroupField(QStringLiteral("InsuranceGroup"));
    vehicle.SetInsuranceValueField(QStringLiteral("InsuranceValue"));
    vehicle.SetEngineSizeField(QStringLiteral("VehicleEngineSize"));
    vehicle.SetEngineTypeField(QStringLiteral("VehicleEngineType"));
    vehicle.SetMileageField(QStringLiteral("VehicleMileage"));
    vehicle.SetVehicleTypeField(QStringLiteral("Type"));
    vehicle.SetRegistrationField(QStringLiteral("REG_NO"));
    vehicle.SetMakeField(QStringLiteral("MAKE"));
    vehicle.SetModelField(QStringLiteral("MODEL"));
    vehicle.SetModelTypeField(QStringLiteral("ModelType"));
    vehicle.SetFuelField(QStringLiteral("FuelType"));
    vehicle.SetColourField(QStringLiteral("COLOUR"));
    vehicle.SetMYoRField(QStringLiteral("MYoR"));
}

// Works through the driver's values in a fixed order and stops at the first one that throws. What
// was set before that point stays in the contact, so after a false return the contact is partly
// filled. The name and postal address the contact had before the call are replaced by the person's
// at step 6. The refusal text is written on failure only.
bool SetVemkoDriverData(quote::TVemkoWizardContact& contact, const TQuotePerson& person, const TQuoteDriverData& d,
                        int thisMonthIndex, int lastMonthIndex, const std::function<int(const QString&)>& years,
                        QString& refusal)
{
    try {
        // 1. Roles.
        contact.SetIsCompany(false);
        contact.SetIsDriver(true);
        quote::TDriverDetails& driver = *contact.DriverDetails();
        // 2-3. Accidents and convictions.
        for (const QString& line : d.accidents)
            driver.AddAccident(line.left(7));
        // Each line is decoded with the driver's clearance flag and the two month indexes; the
        // code and date that come back are what is sent, with the two texts between them left
        // empty.
        for (const QString& line : d.convictions) {
            const TConvictionSent c = DecodeConviction(line, d.cleared, thisMonthIndex, lastMonthIndex, years);
            driver.AddConviction(c.code, QString(), QString(), c.date);
        }
        // 4. Sex from the licence number in its printed form.
        const QString printed = FormatLicenceNumber(d.licenceNumber);
        // The sex is read from the printed form for every licence type, while the number sent
        // further down is the printed form except for type 2, which goes as it was entered.
        driver.SetGender(LicenceNumberSex(printed, d.licenceType));
        const QString number = d.licenceType == 2 ? d.licenceNumber : printed;
        // 5. Medical conditions.
        for (int i = 0; i < d.medicalTicks.size() && i < 20; ++i)
            if (d.medicalTicks[i] && i < d.medicalCodes.size())
                driver.AddMedicalCondition(d.medicalCodes[i]);
        // 6. Name and address.
        contact.Name().SetFullName(personName(person));
        setAddress(contact.PostalAddress(), person.address);
        // 7. Licence type and the licence's address.
        quote::TDrivingLicense& licence = driver.DrivingLicense();
        licence.SetTypeName(d.licenceTypeName);
        setAddress(licence.Address(), person.address);
        // 8. Licence number.
        licence.SetNumber(number);
        // 9. Date of birth.
        driver.SetDateOfBirth(
            dmy(ReturnDriverDate(d.dateOfBirth, QStringLiteral("01/01/1970"), d.birthDateRequired, d.cleared)));
        // 10. Pass, issue and expiry dates as mm/yyyy.
        const QString passed =
            ReturnDriverDate(d.testPassed, QStringLiteral("01/01/1990"), d.birthDateRequired, d.cleared).right(7);
        // The last seven characters of a dd/mm/yyyy text are its month and year: 15/06/1995 gives
        // 06/1995. The same text serves as pass date and issue date.
        licence.SetPassDate(passed);
        licence.SetIssueDate(passed);
        licence.SetExpiryDate(
            ReturnDriverDate(d.licenceExpiry, QStringLiteral("31/12/2039"), d.birthDateRequired, d.cleared).right(7));
        // 11. Issue, seen, residence.
        licence.SetIssueNumber(d.licenceIssue);
        licence.SetSeen(d.licenceSeen);
        driver.SetResidenceType(person.residenceType);
        driver.SetResidenceTime(person.residenceTime);
        return true;
    } catch (const std::exception& e) {
        // The surname leads the text so that the user can tell which of several drivers was
        // refused.
        refusal = person.surname + QStringLiteral(" - ") + messageOf(e);
        return false;
    }
}

// Standard exceptions do not leave this function; they end up in the outcome. A failed read of the
// saved reply does not stop the build at once: site, vehicle, payer and main driver are still
// filled, while the additional drivers and the totals are left out.
TBuildOutcome BuildRental(quote::TVemkoWizardRental& rental, const TQuoteRequestInput& in, db::Table* vehicleTable)
{
    TBuildOutcome out;
    // Quote types above 3 are filled between BeginLoad and EndLoad: type 4 is, type 3 is not.
    const bool loading = in.quoteType > 3;
    bool began = false;
    try {
        // 1. The bracket of the later steps.
        if (loading) {
            rental.BeginLoad(quote::rsActive);
            // Set after BeginLoad has returned, so a BeginLoad that throws is not followed by an
            // EndLoad.
            began = true;
        }
        // 2-3. The saved reply of the quote step.
        const bool needsReply = in.step == 2 || in.step == 3 || in.step == 4 || (in.step == 1 && !in.quoteNumber.isEmpty());
        // Steps 2 to 4 build on the reply of the quote step. Step 1 does so only when the booking
        // already has a quote number; a first quote starts without a reply.
        if (needsReply) {
            // Has its own handler so that a failure here is recorded as ReadFailed and the build
            // goes on, instead of jumping to the handler at the end.
            try {
                loadSavedReply(rental, in.savedReplyPath);
                // The offer is accepted on the quote just loaded, so this has to follow the load.
                // An error from it counts as a failed read too.
                if (in.step == 2)
                    rental.Charges().Quote().AcceptOffer(in.acceptedOffer, QVariant::fromValue(in.damageExcess),
                                                         QVariant::fromValue(in.theftExcess));
            } catch (const std::exception& e) {
                out.result = TBuildResult::ReadFailed;
                out.error = QStringLiteral("Unable to read quotation") + messageOf(e);
            }
        }
        // 4. Site and vehicle.
        rental.SetSiteID(in.siteID);
        // 6. Activation.
        if (in.step == 3)
            rental.SetActivatedDate(in.start);
        // 7. Vehicle.
        BindQuoteVehicle(rental, vehicleTable);
        // 8. Identity proofs of a person.
        const QStringList proofs = in.companyRental ? QStringList() : in.proofs;
        // 9. The payer.
        quote::TVemkoWizardContact* payer = rental.GetFirstContact();
        // Stays the renter even for a company rental, where the payer contact itself carries the
        // company's name and address.
        TQuotePerson payerPerson = in.renter;
        if (in.companyRental) {
            payer->Name().SetFullName(in.companyName);
            setAddress(payer->PostalAddress(), in.companyAddress);
        } else {
            payer->Name().SetFullName(personName(in.renter));
            setAddress(payer->PostalAddress(), in.renter.address);
        }
        // 10. Payment.
        if (quote::TPaymentDetails* pay = payer->PaymentDetails()) {
            pay->SetTypeText(in.payment.typeDescription);
            // Entry -1, none chosen, sets no payment type; the description above has been set even
            // so.
            switch (in.payment.entry) {
            case 0: {
                pay->SetPaymentType(quote::ptCard);
                quote::TCreditCardDetails& card = pay->CreditCard();
                card.SetCardType(in.payment.typeDescription);
                card.SetNameOnCard(in.payment.cardholder);
                card.SetNumber(in.payment.cardNumber);
                card.SetIssueDate(CardMonthYear(in.payment.validFrom));
                card.SetIssueNumber(in.payment.issue);
                card.SetExpiryDate(CardMonthYear(in.payment.validTo));
                card.SetSignatureMatch(in.payment.signatureChecked);
                card.SetValidationDigits(in.payment.validation);
                break;
            }
            case 1:
                pay->SetPaymentType(quote::ptAccount);
                if (in.payment.invoiceAddress) {
                    quote::TPostalAddress& a = pay->InvoiceAddress();
                    a.SetFAO(in.payment.invoiceFAO);
                    // Works on a copy because the input is const, and clears the country so that
                    // the invoice address goes out without one.
                    TQuoteAddress lines = *in.payment.invoiceAddress;
                    lines.country.clear();
                    setAddress(a, lines);
                } else {
                    // With no invoice address on the screen, the FAO line is still sent and the
                    // other lines are not touched.
                    pay->InvoiceAddress().SetFAO(in.payment.invoiceFAO);
                }
                break;
            case 2:
                pay->SetPaymentType(quote::ptOther);
                break;
            default:
                break;
            }
        }
        // 11. Roles of the payer.
        payer->SetIsCompany(in.companyRental);
        // The payer is marked as driver only when the renter drives; otherwise a second contact
        // takes that role below.
        payer->SetIsDriver(in.renterDriving);
        payer->SetIsPayee(true);
        payer->SetProofs(proofs);
        // 12. The driving contact.
        quote::TVemkoWizardContact* driving = payer;
        TQuotePerson drivingPerson = payerPerson;
        // When the renter drives, payer and driver are one contact. Otherwise a contact is added
        // for the main driver, and from here on driving and drivingPerson refer to that one.
        if (!in.renterDriving) {
            rental.AddContact();
            driving = rental.GetCurrentContact();
            drivingPerson = in.mainDriver.person;
            driving->Name().SetFullName(personName(drivingPerson));
            setAddress(driving->PostalAddress(), drivingPerson.address);
            driving->SetIsPayee(false);
        }
        // Starts as true after a failed read, which keeps the later parts from running although
        // the main driver is still filled.
        bool failed = out.result != TBuildResult::Built;
        // 13. Employment, contact and employer addresses and the driver's details.
        if (!in.ownInsurance && driving) {
            // Reached only when the renter does not bring their own insurance. The role is set
            // before DriverDetails() is used; keep that order.
            driving->SetIsDriver(true);
            quote::TDriverDetails& details = *driving->DriverDetails();
            QString employment = in.employment;
            // Two ranges of the list are sent under fixed names: entry 2, and entries from 15 up.
            // Entry 14, or -1 for none, keeps the text of the input.
            if (in.employmentIndex == 2)
                employment = QStringLiteral("Military");
            else if (in.employmentIndex > 14)
                employment = QStringLiteral("Full-time employment (monthly)");
            details.SetEmploymentType(employment);
            driving->Name().SetFullName(in.contactName);
            setAddress(driving->PostalAddress(), in.contactAddress);
            quote::TPostalAddress& employer = details.Employer();
            employer.SetFAO(in.employerName);
            setAddress(employer, in.employerAddress);
            QString refusal;
            if (!SetVemkoDriverData(*driving, drivingPerson, in.mainDriver.data, in.thisMonthIndex, in.lastMonthIndex,
                                    in.convictionYears, refusal)) {
                // Replaces an earlier ReadFailed, so the caller gets the driver's text in that
                // case.
                out.result = TBuildResult::DriverRefused;
                out.error = refusal;
                failed = true;
            }
        }
        // 14. The additional drivers.
        for (const TQuoteDriver& d : in.additional) {
            // Number 0 marks an empty driver slot. Once a driver is refused, those after it are
            // skipped, so the error names the first refusal.
            if (failed || d.number == 0)
                continue;
            rental.AddContact();
            // The contact just added is reached as the current one, so this must directly follow
            // AddContact.
            quote::TVemkoWizardContact* contact = rental.GetCurrentContact();
            contact->Name().SetFullName(personName(d.person));
            setAddress(contact->PostalAddress(), d.person.address);
            contact->SetIsPayee(false);
            QString refusal;
            if (!SetVemkoDriverData(*contact, d.person, d.data, in.thisMonthIndex, in.lastMonthIndex,
                                    in.convictionYears, refusal)) {
                out.result = TBuildResult::DriverRefused;
                out.error = refusal;
                failed = true;
            }
        }
        // 15-18. Dates, mileage, charges, extras, CDW and the renter's own insurance.
        if (!failed) {
            rental.SetCommencementDate(in.start);
            rental.SetFirstExpectedDate(in.end);
            // The first and the current expected date both start out as the booking's end.
            rental.SetCurrentExpectedDate(in.end);
            // The miles per day of the chosen entry times the days on rent, so 0 days gives 0
            // miles.
            rental.SetExpectedMileage(ExpectedMilesPerDay(in.expectedEntry) * in.daysOnRent);
            rental.SetHasInsuranceDetails(in.ownInsurance);
            rental.SetRentalID(in.quoteNumber);
            rental.Charges().SetBaseRevenue(in.baseRevenue);
            // The larger of the two amounts is the total: insurable revenue of 80 and invoice
            // goods of 100 give 100.
            rental.Charges().SetTotalCost(in.insurableRevenue > in.invoiceGoods ? in.insurableRevenue : in.invoiceGoods);
            // Extras of zero add no charge; any other amount does. The CDW below needs an amount
            // above zero.
            if (in.insuranceExtras != Currency())
                rental.Charges().Additional().AddCharge(QStringLiteral("UPG"), QStringLiteral("UPG"), in.insuranceExtras,
                                                        quote::ckRevenue);
            if (in.cdwCharge > Currency())
                rental.Charges().Additional().AddCharge(QStringLiteral("CDW"), QStringLiteral("CDW"), in.cdwCharge,
                                                        quote::ckRevenue);
            // The details are filled after SetHasInsuranceDetails(true) above, which the same flag
            // controls; keep the two in this order.
            if (in.ownInsurance) {
                quote::TInsuranceDetails* insurance = rental.InsuranceDetails();
                insurance->SetCompanyName(in.coiCompany);
                insurance->SetExpiryDate(in.coiExpiry);
                insurance->SetHaveCopy(in.coiOnFile);
                insurance->SetPolicyNumber(in.coiPolicy);
            }
        }
    } catch (const std::exception& e) {
        // A refusal or failed read recorded earlier is kept, since its text says more about the
        // cause than a later error.
        if (out.result == TBuildResult::Built) {
            out.result = TBuildResult::Failed;
            out.error = messageOf(e);
        }
    }
    // 19. Whatever has happened.
    try {
        // Set again here because the totals part, which also sets it, is skipped after a failure;
        // the rental keeps its quote number either way.
        if (!in.quoteNumber.isEmpty())
            rental.SetRentalID(in.quoteNumber);
        // Closes the bracket opened at the start, also when the build above has failed.
        if (began)
            rental.EndLoad();
    } catch (const std::exception& e) {
        // An error while closing is reported only when nothing went wrong before it.
        if (out.result == TBuildResult::Built) {
            out.result = TBuildResult::Failed;
            out.error = messageOf(e);
        }
    }
    return out;
}

} // namespace quotation
