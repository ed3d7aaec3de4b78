#pragma once
// The quotation request of a booking: the booking's values taken off the screen into plain
// data (TQuoteRequestInput), and the rental of the quotation client filled from them in the
// insurer's order: the saved reply of the quote for the later steps, the site and vehicle,
// the payer with payment and roles, the driving contact with employment, contact and
// employer addresses and driver details, the additional drivers, dates, mileage, charges,
// insurance extras, CDW and the renter's own insurance.
#include "db/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Table;
}
namespace quote {
class TVemkoWizardContact;
class TVemkoWizardRental;
} // namespace quote

namespace quotation {

struct TQuoteAddress {
    QString numberName, street, locality, town, county, country, postcode;
};

struct TQuotePerson {
    QString title, forename, surname;
    TQuoteAddress address;
    QString residenceType;
    int residenceTime = 0;
};

// What a driver's pages hold for the insurer.
struct TQuoteDriverData {
    QStringList accidents;   // "mm/yyyy ..." lines
    QStringList convictions; // "mm/yyyy CODE" lines
    QString dateOfBirth, licenceExpiry, testPassed; // dd/mm/yyyy texts
    QList<bool> medicalTicks;                       // the ticked conditions, in list order
    QStringList medicalCodes;                       // the codes of the conditions, same order
    QString licenceNumber;
    int licenceIssue = 0;
    int licenceType = -1;       // entry of the licence-type list
    QString licenceTypeName;    // the insurer's name of that entry
    bool licenceSeen = false;
    bool birthDateRequired = false; // the page's "Date of birth" caption is red
    bool cleared = false;           // the driver carries an insurer clearance code
};

struct TQuoteDriver {
    std::int32_t number = 0; // person number; 0 when there is none
    TQuotePerson person;
    TQuoteDriverData data;
};

struct TQuotePayment {
    int entry = -1;            // 0 card, 1 account, 2 other, -1 none chosen
    QString typeDescription;   // PAYTYPE DESCR of the payment type chosen
    QString cardholder, cardNumber, validFrom, validTo, validation; // the card dates as typed (mmyy)
    int issue = 0;
    bool signatureChecked = false;
    QString invoiceFAO;
    std::optional<TQuoteAddress> invoiceAddress; // none when the screen has no invoice address
};

struct TQuoteRequestInput {
    int step = 1;
    int quoteType = 1;
    QString quoteNumber;
    QString acceptedOffer;
    Currency damageExcess; // FLD27
    Currency theftExcess;  // FLD35
    QString savedReplyPath; // the quote step's saved reply

    QString siteID;
    QDateTime start, end;
    bool companyRental = false;
    bool ownInsurance = false;
    bool renterDriving = false;

    QString companyName;
    TQuoteAddress companyAddress;
    TQuotePerson renter;
    QStringList proofs;
    TQuotePayment payment;

    QString employment;
    int employmentIndex = -1;
    QString contactName;
    TQuoteAddress contactAddress;
    QString employerName;
    TQuoteAddress employerAddress; // work address lines, each falling back to the home line

    TQuoteDriver mainDriver;         // its person is used when the renter does not drive
    QList<TQuoteDriver> additional;  // drivers 2 and 3

    int expectedEntry = -1;
    int daysOnRent = 0;
    Currency baseRevenue;
    Currency insurableRevenue;
    Currency invoiceGoods;     // FLD14
    Currency insuranceExtras;  // the insured extras of the booking
    Currency cdwCharge;

    QString coiCompany, coiPolicy;
    QDateTime coiExpiry;
    bool coiOnFile = false;

    int thisMonthIndex = 0;
    int lastMonthIndex = 0;
    std::function<int(const QString&)> convictionYears;
};

enum class TBuildResult {
    Built,
    DriverRefused, // a driver's value was refused; error holds the box text
    ReadFailed,    // the saved reply could not be read; error holds the text to log
    Failed,        // anything else; error holds the message
};
struct TBuildOutcome {
    TBuildResult result = TBuildResult::Built;
    QString error;
};

// Fills the rental (steps 1 to 4) from the input; the quote vehicle table supplies the vehicle.
TBuildOutcome BuildRental(quote::TVemkoWizardRental& rental, const TQuoteRequestInput& in, db::Table* vehicleTable);

// Fills one driving contact (SetVemkoDriverData); false with the box text on a refused value.
bool SetVemkoDriverData(quote::TVemkoWizardContact& contact, const TQuotePerson& person, const TQuoteDriverData& data,
                        int thisMonthIndex, int lastMonthIndex, const std::function<int(const QString&)>& years,
                        QString& refusal);

// Binds the quote vehicle table's fields to the rental's vehicle.
void BindQuoteVehicle(quote::TVemkoWizardRental& rental, db::Table* vehicleTable);

// A dd/mm/yyyy text with an hh:mm:ss time as a date-time; invalid when either does not read.
QDateTime QuoteDateTime(const QString& date, const QString& time);

} // namespace quotation
