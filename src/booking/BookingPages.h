#pragma once
// The pages of the agreement screen and the boxes on them, as data: the page order that the
// "&Next screen" and "Previous screen" buttons follow, and for each box its caption, its
// component name, the name of its caption label, its kind, the words put before the caption
// in "Please enter the ..." and the rule that makes it mandatory (its caption red). The
// screen builds its pages from this table, marks the captions by it and checks the boxes
// with red captions in table order.
#include "booking/BookingState.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace booking {

// Every page and inner page, in the screen's page order.
enum class BookPage {
    BookDet,
    RenterLicenceAddress, CompanyTab, RenterDetails, RenterWorkAddress, RenterContactAddress, COIPanel,
    GDSTab,
    Driver1LicenceAddress, Driver1ContactDetails, Driver1LicenceDetails, Driver1Convict, Driver1Accident, Driver1Medical,
    Driver2LicenceAddress, Driver2LicenceDetails, Driver2Convict, Driver2Accident, Driver2Medical,
    Driver3LicenceAddress, Driver3LicenceDetails, Driver3Convict, Driver3Accident, Driver3Medical,
    AuditPanel, ExtensionPanel, CashPanel, InterimTab, VemkoExepTab, AccidentTab, GCTab,
    Extras,
    PaymentDetails, ChargeDetails,
    Count
};
constexpr int PageCount = static_cast<int>(BookPage::Count);

// The main pages (tabs of MaintTab) in order.
enum class MainPage { BookDet, MainRenter, GDSTab, Driver1, Driver2, Driver3, Extensions, Extras, Charges, Count };
constexpr int MainPageCount = static_cast<int>(MainPage::Count);

struct PageInfo {
    BookPage page;
    const char* name;       // component name
    const char* caption;
    MainPage main;
    int check;              // number of its page check (ValidateTab<n>), 0 for none
};
const PageInfo& Info(BookPage page);
const char* MainPageName(MainPage page);
const char* MainPageCaption(MainPage page);
// The inner page control of a main page ("RenterTab", "DriverTab", "Additional1Tab",
// "Additional2Tab", "BookViews", "PaymentTab"); empty for pages without inner pages.
const char* InnerControlName(MainPage page);
// The inner pages of a main page in order (one page, itself, for pages without).
QList<BookPage> InnerPages(MainPage page);

// The page before, in one sequence through all pages; none before Booking details.
std::optional<BookPage> Predecessor(BookPage page);
// Back one page: the nearest shown page before `page` (Booking details is always shown).
BookPage BackOnePage(BookPage page, const std::function<bool(BookPage)>& shown);

// When a caption is red (the box is mandatory).
enum class MarkRule {
    Never,          // black
    Always,
    NotCredit,      // not a credit note
    DaysCharged,    // neither receiving cash nor a credit note
    HireCharge,     // not a credit, the hire charge typed (daily rate entry off)
    DailyRate,      // not a credit, the daily rate typed (daily rate entry on)
    OrderNumber,    // not a credit and rental type 7
    AgreementStage,
    Employer,       // agreement stage and the employment type has an employer
    MainDriverAddress, // agreement stage and rental type not 0
    DriverStage,
    LicenceIssue,   // driver stage and the driver's licence type not at position 2
    SecondId,       // agreement stage away from an Irish site: two proofs of identity are asked for
    ThirdId,        // as SecondId, when a proof at position 14 is among the first two
    NewBooking,     // a new reservation or agreement
    CardNumber, CardValidation, CardIssue, CardFrom, CardExpiry, CardName, // agreement stage and the card flag
};

enum class BoxKind {
    Text,       // a text box
    Number,     // a text box whose value must also be other than zero
    Date,       // a masked dd/mm/yyyy box
    MonthYear,  // a masked mm/yy box (card dates)
    List,       // a drop-down list
    Lookup,     // a list over a table
    Check,      // a tick box (its caption is its own text)
    Memo,       // several lines
    Show,       // a label showing a value
};

struct BoxDef {
    BookPage page;
    QString panel;   // a group on the page holding the box ("VehicleDetails", "Pay001", ...), or empty
    QString caption;
    QString box;     // component name
    QString label;   // its caption label's name
    BoxKind kind;
    MarkRule rule;
    QString prefix;  // before the caption in "Please enter the "
    int driver = 0;  // 1 to 3 for the boxes of a driver's licence details
    int maxLength = 0;
    bool hidden = false; // sits on its page with its caption but is never shown
    // The text field of a table that the box's value is stored in ("RENTER.SURNAME"), or empty;
    // such a box takes no more than the field holds (its maximum length is the field's width).
    QString field = {};
};
const QList<BoxDef>& Boxes();
// The width of a text field named as "TABLE.FIELD" in the tables' declared layouts; 0 when the
// table or field is unknown or the field is not text.
int TextFieldWidth(const QString& tableField);
// The boxes of one page in order.
QList<const BoxDef*> BoxesOf(BookPage page);
const BoxDef* FindBox(const QString& box);

// What the marks depend on.
struct MarkInput {
    TBookingOperation operation = TBookingOperation::boIdle;
    int status = 0;
    int rentalType = 0;
    bool keyedDailyRate = false;
    int employmentIndex = -1;
    std::array<int, 3> licenceTypes{-1, -1, -1}; // of the three drivers
    bool irishSite = false;
    std::array<int, 3> proofsOfId{-1, -1, -1}; // the positions chosen in the three proof-of-identity lists
    // The card requirements of the chosen payment type: number, expiry, name, from, issue, validation.
    bool cardNumber = false, cardExpiry = false, cardName = false, cardFrom = false, cardIssue = false,
         cardValidation = false;
};
MarkInput MarkInputOf(const TBookingState& state);
// The name of the box's caption label, empty when it has none of its own (a tick box whose
// caption is its own text).
QString CaptionLabelOf(const BoxDef& def);
// Whether the rule makes a caption red (before the label's own visibility is taken into
// account); `driver` is the box's driver for the licence-issue rule.
bool IsRed(MarkRule rule, const MarkInput& in, int driver = 0);

// Names of the three entitlement boxes, the licence-type list and description of a driver.
QString GroupBoxName(int driver, int n);
QString LicenceListName(int driver);
QString LicenceTypeLabelName(int driver);
// The "Licence seen" tick of a driver: the main driver's on the Booking details page (kept in
// the booking), each additional driver's on his own licence-details page.
QString LicenceSeenName(int driver);

} // namespace booking
