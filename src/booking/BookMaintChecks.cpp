// The page checks of the agreement screen: each page's mandatory boxes (those with red
// captions) in screen order and the page's own rules, the save command's order of checks,
// the licence check of each driver and the expiry panel.
#include "booking/BookMaint.h"

#include "booking/BookingBinding.h"
#include "booking/BookingRules.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"
#include "platform/PageControl.h"
#include "quote/ContactName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace booking;

namespace {

// CheckBoxesOf asks for the kinds listed here and passes over the others. The list matches the
// cases of the switch in CheckBox, where a kind without a case falls to the default and counts as
// entered.
bool isEntryKind(BoxKind k)
{
    return k == BoxKind::Text || k == BoxKind::Number || k == BoxKind::Date || k == BoxKind::MonthYear ||
           k == BoxKind::List || k == BoxKind::Lookup;
}

// Drivers are numbered from 1 with the main driver first, so the wording runs one behind the
// number: driver 3 is "additional driver 2".
QString driverName(int driver)
{
    return driver == 1 ? QStringLiteral("main driver") : QStringLiteral("additional driver %1").arg(driver - 1);
}

// The figure of the working-totals record: FLD n, 0 while the record is not there.
Currency totalFigure(TBookMaint& screen, int n)
{
    db::Table& totals = screen.Table("TempFile");
    if (!totals.isOpen() || totals.eof())
        return Currency();
    return totals.field(TotalField::Name(n)).asCurrency();
}

} // namespace

// The red caption is the record of what is mandatory, so the page checks follow whatever the marks
// last set. isEnabledTo takes in the panels around the box, so a box in a disabled panel is not
// asked for, while isHidden sees just the box's own flag: a caller must test a hidden panel
// itself, as ValidateTab1 does with OnPage.
bool TBookMaint::IsMandatory(QWidget* box) const
{
    // The box's own visibility and that of its label; the panels that hold boxes are looked
    // at by the page checks themselves.
    if (!box || box->isHidden() || !box->isEnabledTo(const_cast<TBookMaint*>(this)))
        return false;
    // A read-only edit cannot be filled in by typing, so asking for it would leave the clerk with
    // no way past the check.
    if (auto* e = qobject_cast<QLineEdit*>(box); e && e->isReadOnly())
        return false;
    // A box without a definition or without a caption label has nothing that could be red, so it
    // counts as optional.
    const BoxDef* def = FindBox(box->objectName());
    if (!def || CaptionLabelOf(*def).isEmpty())
        return false;
    QLabel* label = Find<QLabel>(CaptionLabelOf(*def));
    return label && !label->isHidden() && IsRedCaption(CaptionLabelOf(*def));
}

// Gives true both for a filled box and for one that need not be filled. focusTarget_ moves to each
// mandatory box looked at, even one that passes, so a rule that fails later must set its own
// target or the focus lands on the last box checked here.
bool TBookMaint::CheckBox(const QString& name)
{
    // FindIfAny gives null for a box that has not been added, and IsMandatory(nullptr) is false,
    // so a missing box passes without a report.
    QWidget* box = FindIfAny<QWidget>(name);
    if (!IsMandatory(box))
        return true;
    focusTarget_ = box;
    // The definition cannot be null here, because IsMandatory has already turned away a box that
    // has none.
    const BoxDef* def = FindBox(name);
    bool entered = true;
    switch (def->kind) {
    case BoxKind::Text:
        entered = !Text(name).trimmed().isEmpty();
        break;
    case BoxKind::Number: {
        const QString t = Text(name).trimmed();
        // A zero amount counts as not entered, so "0.00" is refused just like an empty box.
        entered = !t.isEmpty() && SafeStrToCurr(t) != Currency();
        break;
    }
    case BoxKind::Date:
    case BoxKind::MonthYear:
        // An edit holding just spaces and slashes counts as empty. Whether the text is a real date
        // is not tested here; ValidateDateEdit and the page rules do that.
        entered = !RemoveSpacesAndSlashes(Text(name)).isEmpty();
        break;
    case BoxKind::List:
    case BoxKind::Lookup:
        // Position 0 is a valid choice; -1 means that nothing is chosen.
        entered = ListIndex(name) >= 0;
        break;
    default:
        break;
    }
    if (entered)
        return true;
    AskOk("Please enter the " + def->prefix + def->caption);
    return false;
}

// Stops at the first box that fails, so the clerk sees one message at a time and focusTarget_
// stays on that box.
bool TBookMaint::CheckBoxesOf(BookPage page)
{
    for (const BoxDef* def : BoxesOf(page))
        if (isEntryKind(def->kind) && !CheckBox(def->box))
            return false;
    return true;
}

// The page is brought to the front before the focus is set, since a box on a page that is not
// showing cannot take it. The result is always false, so a check can end with "ok ||
// FailPage(page)".
bool TBookMaint::FailPage(BookPage page)
{
    ShowPage(page);
    if (focusTarget_)
        Focus(focusTarget_);
    return false;
}

// Runs the check of one page by its check number and, on failure, shows that page with the focus
// on the box at fault. A number with no case of its own passes, which lets ValidateDriver run
// through whole ranges. While the booking is being rejected nothing is checked, so unfinished
// entries cannot hold up the rejection.
bool TBookMaint::ValidateTab(int number, bool closing)
{
    if (state_.Rejecting)
        return true;
    // The number is matched against the check number in each page's Info entry. When no page
    // carries it the booking details page is returned, so the page look-ups below still have a
    // page to work on.
    const auto pageOf = [](int n) {
        for (int i = 0; i < PageCount; ++i)
            if (Info(static_cast<BookPage>(i)).check == n)
                return static_cast<BookPage>(i);
        return BookPage::BookDet;
    };
    const BookPage page = pageOf(number);
    QWidget* w = PageWidget(page);
    const bool enabled = w->isEnabledTo(this);
    // InnerTabs can be null for a main page, and then the page counts as not selected.
    const bool selected = InnerTabs(Info(page).main) && InnerTabs(Info(page).main)->currentWidget() == w;
    bool ok = true;
    switch (number) {
    case 1:
        return ValidateTab1();
    case 21:
    case 41:
        // These two pages are checked only while they are the inner tab in front, as well as
        // enabled and shown. With another inner tab in front they pass unread.
        ok = !(enabled && selected && PageShown(page)) || CheckBoxesOf(page);
        break;
    case 22:
        // The company's boxes, and its account as leaving the account box checks it: an
        // account the ledger does not hold is not let through to the invoice.
        ok = !(enabled && PageShown(page)) || CheckBoxesOf(page);
        // The account is looked at after the boxes have passed, and only while the page is in use,
        // so an empty mandatory box is reported before a wrong account.
        if (ok && enabled && PageShown(page) && !services_->People().RenterAccountExit(*this)) {
            focusTarget_ = FindIfAny<QWidget>(QStringLiteral("RenterAccount"));
            ok = false;
        }
        break;
    case 31:
        ok = !(enabled && PageShown(page)) || CheckBoxesOf(page);
        break;
    case 23:
    case 24:
        // Being enabled is enough here; unlike pages 22 and 31, whether the page is shown is not
        // asked.
        ok = !enabled || CheckBoxesOf(page);
        break;
    case 25:
        ok = ValidateTab25();
        break;
    case 26:
        ok = ValidateTab26();
        break;
    case 43:
        ok = !(enabled && PageShown(page)) || ValidateDriverLicence(1);
        break;
    case 51:
    case 61: {
        const int d = number == 51 ? 2 : 3;
        // An additional driver's page is checked when a person is already attached to that driver
        // number or the page's Tag is 1. For number 61, d is 3 and PersonNumbers[3] is read; with
        // 0 there and no tag the page passes.
        ok = !(enabled && (state_.PersonNumbers[d] > 0 || w->property("Tag").toInt() == 1)) || CheckBoxesOf(page);
        break;
    }
    case 52:
    case 62: {
        const int d = number == 52 ? 2 : 3;
        // The driver's address page and surname decide whether the licence is checked, not the
        // licence page itself: with a blank surname there is no additional driver to check.
        QWidget* address = PageWidget(d == 2 ? BookPage::Driver2LicenceAddress : BookPage::Driver3LicenceAddress);
        ok = !(address->isEnabledTo(this) && !Text(QStringLiteral("Driver%1Surname").arg(d)).trimmed().isEmpty()) ||
             ValidateDriverLicence(d);
        break;
    }
    case 73:
        return ValidateTab73();
    case 91:
        // Returned directly, not through the FailPage at the end: ValidateTab91 can fail on the
        // booking details page, for the closing mileage, and a second FailPage would put the
        // payment page in front of it.
        return ValidateTab91(closing);
    default:
        return true; // convictions, accidents, medical conditions and the DUZUVE contact
    }
    return ok || FailPage(page);
}

// Checks the hire itself in screen order: dates and rates, then the vehicle, the order reference,
// and last whether vehicle and charged group agree. Each step runs only if those before it passed,
// so there is at most one message for each attempt.
bool TBookMaint::ValidateTab1()
{
    if (state_.Rejecting || !PageWidget(BookPage::BookDet)->isEnabledTo(this))
        return true;
    bool ok = true;
    for (const char* box : {"ChargedGroup", "RentalFromDate", "RentalFromTime", "CreateDaysText", "RentalToDate",
                            "RentalToTime", "DaysCharged", "RDHireCharge", "RDDailyRate"})
        ok = ok && CheckBox(box);
    QWidget* vehicle = PageWidget(BookPage::BookDet)->findChild<QWidget*>("VehicleDetails");
    // OnPage is needed because IsMandatory does not notice a hidden parent: without it, boxes
    // inside a hidden vehicle panel could still be demanded.
    if (ok && OnPage(vehicle) && vehicle->isEnabledTo(this))
        for (const char* box : {"UnitNumber", "MileageOut", "MileageIn", "DamageIn1", "cbReturn"})
            ok = ok && CheckBox(box);
    if (ok && OnPage(PageWidget(BookPage::BookDet)->findChild<QWidget*>("OrderPanel")))
        ok = CheckBox("BookingReference");
    // The types are compared only while both boxes are enabled, since otherwise the clerk could
    // not put a mismatch right.
    if (ok && findChild<QWidget*>("ChargedGroup")->isEnabledTo(this) && findChild<QWidget*>("UnitNumber")->isEnabledTo(this)) {
        QString groupType;
        const int g = ListIndex("ChargedGroup");
        db::Table& groups = Table("Group");
        // The list position is turned into a group code and sought in the Group table, which moves
        // that table's current record. If nothing is chosen or found, groupType stays empty and
        // then matches only an empty vehicle type, so a booking with neither group nor vehicle
        // passes.
        if (g >= 0 && g < chargedGroupCodes_.size() && groups.isOpen() && groups.seek(chargedGroupCodes_[g], db::SeekMode::Exact))
            groupType = groups.field("VCLTYPE").asString().trimmed();
        if (groupType != state_.UnitVehicleType.trimmed()) {
            focusTarget_ = findChild<QWidget*>("UnitNumber");
            AskOk("You must select the same type of vehicle as the charged group");
            ok = false;
        }
    }
    return ok || FailPage(BookPage::BookDet);
}

// A new reservation skips this page altogether. Otherwise the boxes come first, and the proofs of
// identity and the renter's source follow only when CurrentStatus is above 0.
bool TBookMaint::ValidateTab25()
{
    QWidget* page = PageWidget(BookPage::RenterDetails);
    if (state_.OperationType == TBookingOperation::boNewReservation || !page->isEnabledTo(this) ||
        !PageShown(BookPage::RenterDetails))
        return true;
    bool ok = CheckBox("RenterOccupation") && CheckBox("cbEmploymentType") && CheckBox("cbID1");
    if (ok && state_.CurrentStatus > 0) {
        const IdFault fault =
            CheckProofsOfIdentity(ListIndex("cbID1"), ListIndex("cbID2"), ListIndex("cbID3"), state_.IrishSite);
        if (fault != IdFault::None) {
            // Too few proofs: the first empty list is the one asked for.
            focusTarget_ = FindIfAny<QWidget>("cbID1");
            // With cbID1 chosen and cbID2 empty, the focus goes to cbID2; with the first two
            // chosen it goes to cbID3. Faults of another kind keep cbID1 as the target.
            if (fault == IdFault::TooFew)
                for (const char* id : {"cbID2", "cbID3"})
                    if (ListIndex(id) < 0) {
                        focusTarget_ = FindIfAny<QWidget>(id);
                        break;
                    }
            AskOk(IdFaultMessage(fault));
            ok = false;
        }
    }
    // The source of a renter new to the site is asked for on agreements only.
    if (ok && state_.CurrentStatus > 0 && OnPage(page->findChild<QWidget*>("NewRenterPanel"))) {
        ok = CheckBox("RenterSource");
        // previousRenterSource_ starts at -1, the same value as a list with nothing chosen, so
        // without the test for 0 or more an empty list would be taken for "previous renter".
        if (ok && previousRenterSource_ >= 0 && ListIndex("RenterSource") == previousRenterSource_) {
            focusTarget_ = findChild<QWidget*>("RenterSource");
            AskOk("You cannot select previous renter as there are no previous rentals for this person");
            ok = false;
        }
    }
    return ok || FailPage(BookPage::RenterDetails);
}

// Applies just to a rental on the customer's own insurance with CurrentStatus above 0; in other
// cases the page passes unread.
bool TBookMaint::ValidateTab26()
{
    if (!state_.OwnInsuranceRental || !PageWidget(BookPage::COIPanel)->isEnabledTo(this) || state_.CurrentStatus <= 0)
        return true;
    bool ok = CheckBoxesOf(BookPage::COIPanel);
    if (ok) {
        focusTarget_ = findChild<QWidget*>("COIExpiry");
        const QDate expiry = QntDate(Text("COIExpiry"));
        const QDate end = QntDate(Text("RentalToDate"));
        // The insurance may end on the last day of the hire: for a hire ending 10 June, an expiry
        // of 10 June passes and 9 June fails. An expiry that is no date fails too, but if the end
        // of the hire is no valid date there is nothing to compare with and the test passes.
        if (!expiry.isValid() ? end.isValid() : (end.isValid() && expiry < end)) {
            AskOk("The customer own insurance runs out before the end of this rental");
            ok = false;
        }
    }
    if (ok && !Find<QCheckBox>("cbOnFile")->isChecked()) {
        focusTarget_ = findChild<QWidget*>("cbOnFile");
        AskOk("You must have a copy of the COI certificate on file");
        ok = false;
    }
    return ok || FailPage(BookPage::COIPanel);
}

// Goes from cheap to costly: the mandatory boxes, then the dates, then the number against the
// holder. It shows no page itself; ValidateTab does that when it gets false. On the customer's own
// insurance the date rules are left out.
bool TBookMaint::ValidateDriverLicence(int d)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    for (const QString& box : {LicenceListName(d), D + "Licence", D + "Issue", D + "IssuedBy", D + "DOB",
                               D + "TestPassed", D + "ExpiryDate"})
        if (!CheckBox(box))
            return false;
    if (!state_.OwnInsuranceRental && !ValidateDriverDates(d))
        return false;
    if (!Text(D + "Licence").trimmed().isEmpty()) {
        // Set beforehand because ValidateLicenceDetails names no box when one of its dates fails;
        // FailPage then still has a box on this page to go to.
        focusTarget_ = findChild<QWidget*>(D + "Licence");
        return ValidateLicenceDetails(d, IsRedCaption(D + "DOBCaption"), false, VehicleQuoteGroup());
    }
    return true;
}

// Works in two stages: each of the three edits must hold an acceptable date, then CheckDriverDates
// compares them with each other's roles and with today.
bool TBookMaint::ValidateDriverDates(int d)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    const QString name = driverName(d);
    auto* dob = Find<QLineEdit>(D + "DOB");
    auto* test = Find<QLineEdit>(D + "TestPassed");
    auto* expiry = Find<QLineEdit>(D + "ExpiryDate");
    if (!ValidateDateEdit(dob, true, name + " DOB") || !ValidateDateEdit(test, true, name + " test passed") ||
        !ValidateDateEdit(expiry, true, name + " expiry date")) {
        // Takes whichever box holds the focus after the failed date check, so that FailPage puts
        // the clerk back there after showing the page.
        focusTarget_ = focusWidget();
        return false;
    }
    // Below status 1 the form of the dates is enough; they are not measured against today.
    if (state_.CurrentStatus <= 0)
        return true;
    const auto fault = CheckDriverDates(QntDate(dob->displayText()), QntDate(test->displayText()),
                                        QntDate(expiry->displayText()), name, db::today());
    if (!fault)
        return true;
    // The fault names the field it concerns, and anything other than birth date or test date means
    // the expiry box.
    focusTarget_ = fault->field == DriverDateField::DateOfBirth ? dob : fault->field == DriverDateField::TestPassed ? test : expiry;
    AskOk(fault->message);
    return false;
}

// The seek moves the Vehicle table's current record to the unit. A closed table, an empty or zero
// unit number and a unit that is not found all give 0.
int TBookMaint::VehicleQuoteGroup()
{
    db::Table& vehicle = Table("Vehicle");
    const qint64 unit = SafeStrToCurr(Text("UnitNumber")).wholeUnits();
    if (!vehicle.isOpen() || unit <= 0 || !vehicle.seek(FormatNumber6(unit), db::SeekMode::Exact))
        return 0;
    return Str2Int(vehicle.field("VEMKOGRP").asString().trimmed());
}

// The early exits come first, so the numbered steps below are not in numeric order. `force` goes
// past a disabled licence page just for the dates and the entitlement: the number and the type are
// still checked only when the page is enabled.
bool TBookMaint::ValidateLicenceDetails(int d, bool dateOfBirthMandatory, bool force, int quoteGroup)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    const int type = ListIndex(LicenceListName(d));
    // 1. A non-GB licence whose birth date is not asked for, and reservations, pass.
    if ((type == 2 && !dateOfBirthMandatory) || state_.CurrentStatus == 0)
        return true;
    // 4. Without the licence page, or on the customer's own insurance, the details count as
    // valid whatever the dates and the number say, so they are not looked at.
    QWidget* page = PageWidget(d == 1 ? BookPage::Driver1LicenceDetails
                                      : d == 2 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails);
    const bool tabEnabled = page->isEnabledTo(this);
    if (state_.OwnInsuranceRental || (!tabEnabled && !force))
        return true;
    // 2. The three dates.
    auto* dob = Find<QLineEdit>(D + "DOB");
    auto* test = Find<QLineEdit>(D + "TestPassed");
    auto* expiry = Find<QLineEdit>(D + "ExpiryDate");
    if (!ValidateDateEdit(dob, false, "date of birth") || !ValidateDateEdit(test, false, "test passed date") ||
        !ValidateDateEdit(expiry, false, "licence expiry date"))
        return false;
    // 3 and 5. The licence number against the holder.
    const QString surname = Text(D + "Surname").trimmed();
    const QString forename = Text(D + "Forename").trimmed();
    const QString title = Text(D + "Title").trimmed();
    // At most two initials are compared: "J P G" becomes "JPG" and then "JP".
    const QString initials = RemoveSpaces(quote::InitialsOf(forename)).left(2);
    QString reason;
    // ValidateLicenceNumber puts its explanation in `reason`, which completes the message below.
    // The type may still be -1 here, as a missing type is reported only after the number has
    // passed.
    if (tabEnabled && !ValidateLicenceNumber(Text(D + "Licence").trimmed(), surname, type, QntDate(dob->displayText()),
                                             title, forename, initials, reason)) {
        focusTarget_ = findChild<QWidget*>(D + "Licence");
        AskOk("The licence details are incorrect - " + reason);
        return false;
    }
    // 6. The licence type.
    if (tabEnabled && type < 0) {
        focusTarget_ = findChild<QWidget*>(LicenceListName(d));
        AskOk("You must enter the type of licence");
        return false;
    }
    // 7. Entitlement to the vehicle's group.
    const bool entitled = EntitledToDrive(type, quoteGroup, state_.MinibusVehicle,
                                          Find<QCheckBox>(GroupBoxName(d, 1))->isChecked(),
                                          Find<QCheckBox>(GroupBoxName(d, 2))->isChecked(),
                                          Find<QCheckBox>(GroupBoxName(d, 3))->isChecked());
    // The group boxes ticked for this driver, the licence type and the minibus flag together
    // decide the entitlement; the focus goes to the first group box, where a correction would
    // start.
    if (!entitled) {
        focusTarget_ = findChild<QWidget*>(GroupBoxName(d, 1));
        AskOk(FullName(title, surname, false, forename) + " is not entitled to drive the vehicle on this agreement");
        return false;
    }
    return true;
}

// Checks a cash receipt step by step: boxes, date, amount against the invoice, method. The receipt
// date reaches the model only when all have passed, so a failed attempt leaves the model's date as
// it was.
bool TBookMaint::ValidateTab73()
{
    if (state_.Rejecting)
        return true;
    bool ok = CheckBoxesOf(BookPage::CashPanel);
    auto* date = Find<QLineEdit>("CashReceiptDate");
    if (ok && !ValidateDateEdit(date, false, "cash receipt date")) {
        focusTarget_ = date;
        ok = false;
    }
    // Another day's date is allowed, but only if the clerk confirms it. The text is compared as
    // shown with TodayText, so both must be in the same format.
    if (ok && date->displayText() != state_.TodayText &&
        !AskYesNo("This is not todays date. Do you wish to receive cash against this agreement on this date", false)) {
        focusTarget_ = date;
        ok = false;
    }
    if (ok) {
        const Currency amount = SafeStrToCurr(Text("CashReceiptAmount"));
        // The totals come from the working record and count as 0 while it is not there, so the
        // amount is then judged against an invoice total and a paid total of 0.
        const auto fault = CashReceiptFault(totalFigure(*this, TotalField::InvoiceTotal),
                                            totalFigure(*this, TotalField::TotalPaid), amount);
        if (fault) {
            focusTarget_ = findChild<QWidget*>("CashReceiptAmount");
            AskOk(*fault);
            ok = false;
        }
    }
    // The method is demanded here whatever the colour of its caption; CheckBoxesOf would let an
    // unmarked list pass empty.
    if (ok && ListIndex("CashReceiptMethod") < 0) {
        focusTarget_ = findChild<QWidget*>("CashReceiptMethod");
        AskOk("Please enter the payment method");
        ok = false;
    }
    if (ok) {
        Model().CashReceivedOn = SafeStrToDate(date->displayText());
        Binding().ShowAnew(booking::Box::CashReceivedOn);
    }
    return ok || FailPage(BookPage::CashPanel);
}

bool TBookMaint::ValidateCardFrom(bool required)
{
    auto* from = Find<QLineEdit>("ValidFrom");
    // A start date left empty (or as 00/00) is checked only when it is required.
    if (SortValidMMYY(from->displayText()) == QLatin1String("0000") && !required)
        return true;
    // The box is rewritten in its sorted form before it is read, so the clerk sees the same text
    // that is being judged. A blank optional date has already returned and keeps its text.
    from->setText(SortValidMMYY(from->displayText()));
    const QDate start = CardFromDate(from->displayText());
    focusTarget_ = from;
    if (!start.isValid()) {
        AskOk("This is an invalid start date");
        return false;
    }
    // A card that starts today is accepted; only a later start is refused.
    if (start > db::today()) {
        AskOk("This credit card is not yet valid");
        return false;
    }
    return true;
}

// With `quiet` set there is no message and focusTarget_ is left alone: CheckForExpiryDates uses it
// that way, as it answers a failure with a row of the expiry panel instead.
bool TBookMaint::ValidateCardTo(bool quiet)
{
    if (CardValidUntil(Find<QLineEdit>("ValidTo")->displayText(), QntDate(Text("RentalToDate"))))
        return true;
    if (!quiet) {
        focusTarget_ = findChild<QWidget*>("ValidTo");
        AskOk("This credit card expires before the end of this rental");
    }
    return false;
}

bool TBookMaint::CheckClosingMileage()
{
    bool ok = false;
    const QString text = Text("MileageIn").trimmed();
    const qint64 miles = text.toLongLong(&ok);
    // Whole numbers from 1 to 9999999 pass. An empty box, "0", "12.5" and 10000000 are all refused
    // with the same message.
    if (ok && miles > 0 && miles <= 9999999)
        return true;
    focusTarget_ = findChild<QWidget*>("MileageIn");
    AskOk("You have not entered the closing mileage");
    return FailPage(BookPage::BookDet);
}

// Checks the payment method, then the card panel or the invoice panel if it is on the page. With
// `closing` set, the closing mileage and the excess mileage charge follow, but not when the early
// return below is taken.
bool TBookMaint::ValidateTab91(bool closing)
{
    if (state_.Rejecting)
        return true;
    const int op = state_.Operation();
    // Book-in and the invoicing of a closed agreement check the payment whatever the status.
    const bool bookIn = state_.OperationType == TBookingOperation::boBookIn;
    // Outside a book-in the payment is checked only at status 1 and for operations other than 0
    // and 2: operation 1 at status 1 is checked, operation 2 at status 1 is not.
    if (!bookIn && (op == 0 || op == 2 || state_.CurrentStatus != 1))
        return true;
    QWidget* page = PageWidget(BookPage::PaymentDetails);
    bool ok = CheckBox("cbPayType");
    QWidget* cardPanel = page->findChild<QWidget*>("Pay001");
    if (ok && OnPage(cardPanel)) {
        ok = CheckBox("CardType");
        auto* cardType = Find<QComboBox>("CardType");
        const QString chosen = cardType->currentData().toString().trimmed();
        // The type last accepted is remembered, so the cash question is not repeated at every
        // check. After a Yes, AcceptedPaymentType is "CASH" and the next check is silent; if a
        // check passes with another type in between, going back to cash asks again.
        if (ok && !state_.IrishSite && chosen != state_.AcceptedPaymentType) {
            if (chosen == QLatin1String("CASH")) {
                ok = AskYesNo("Payment must be made with some identifiable means such as cheque with guarantee card, "
                              "credit card, debit card etc.\nIt is not acceptable for customers hiring vehicles to "
                              "pay with cash,\nexcept where a credit or debit card is used to guarantee a deposit or "
                              "excess charge authorisation.\nConfirm acceptance",
                              false);
                if (!ok)
                    focusTarget_ = cardType;
            }
            // A marker that matches no payment type asks again next time.
            state_.AcceptedPaymentType = ok ? chosen : QStringLiteral("\x01");
        }
        for (const char* box : {"CreditCardNumber", "Issue", "CardValidation", "ValidFrom", "ValidTo", "CardholderName"})
            ok = ok && CheckBox(box);
        // Spaces typed into the card number are taken out only once the card boxes have all been
        // filled, so a number being corrected keeps its layout until then.
        if (ok && IsMandatory(findChild<QWidget*>("CreditCardNumber")))
            SetText("CreditCardNumber", RemoveSpaces(Text("CreditCardNumber")));
        if (ok && IsMandatory(findChild<QWidget*>("Issue"))) {
            focusTarget_ = findChild<QWidget*>("Issue");
            ok = ValidateCurrencyEdit(Find<QLineEdit>("Issue"), "%5.0f", Currency::fromInt(99999), Currency());
        }
        auto* from = Find<QLineEdit>("ValidFrom");
        // A start date that is not mandatory but is on the page is still checked if something was
        // typed in it; ValidateCardFrom(false) lets just the blank one through.
        if (ok && IsMandatory(from))
            ok = ValidateCardFrom(true);
        else if (ok && OnPage(from))
            ok = ValidateCardFrom(false);
        if (ok && IsMandatory(findChild<QWidget*>("ValidTo")))
            ok = ValidateCardTo(false);
        // Both dates are put in their sorted form after the card checks have passed, so a refused
        // expiry date stays as it was typed.
        if (ok) {
            SetText("ValidFrom", SortValidMMYY(from->displayText()));
            SetText("ValidTo", SortValidMMYY(Find<QLineEdit>("ValidTo")->displayText()));
        }
    }
    if (ok && OnPage(page->findChild<QWidget*>("Pay002")))
        ok = CheckBox("InvoiceFAO");
    if (!ok)
        return FailPage(BookPage::PaymentDetails);
    if (closing) {
        if (!CheckClosingMileage())
            return false;
        // A No sends the clerk to the excess rate on the booking details page, not to the payment
        // page being checked. The figures are the working totals, 0 when there is no record.
        if (HighExcessMileage(totalFigure(*this, TotalField::MileageGoods), totalFigure(*this, TotalField::MileageVAT)) &&
            !AskYesNo("There is a high excess mileage charge. Are you sure this is correct", false)) {
            focusTarget_ = findChild<QWidget*>("ExcessPence");
            return FailPage(BookPage::BookDet);
        }
    }
    return true;
}

// A company renter is checked on page 22 alone, a private one on pages 21, 23, 24 and 25 in that
// order. Own insurance adds page 26 to either, as the last.
bool TBookMaint::ValidateRenter()
{
    if (state_.CompanyRental) {
        if (!ValidateTab(22))
            return false;
    } else {
        for (int n : {21, 23, 24, 25})
            if (!ValidateTab(n))
                return false;
    }
    return !state_.OwnInsuranceRental || ValidateTab(26);
}

// Runs through the driver's page numbers, 41 to 46, 51 to 55 or 61 to 65, and stops at the first
// failure. The insurance pre-check comes last, so it is reached only with pages that have passed.
bool TBookMaint::ValidateDriver(int d, bool preCheck)
{
    const int first = d == 1 ? 41 : d == 2 ? 51 : 61;
    const int last = d == 1 ? 46 : first + 4;
    for (int n = first; n <= last; ++n)
        if (!ValidateTab(n))
            return false;
    if (!preCheck || state_.Rejecting)
        return true;
    // An additional driver whose tab is hidden is not on the booking, so there is no one to
    // pre-check. The main driver has no such test.
    if (d > 1 && !MaintTab->isTabVisible(MainIndex(d == 2 ? MainPage::Driver2 : MainPage::Driver3)))
        return true;
    if (state_.OwnInsuranceRental || !state_.AgreementStage())
        return true;
    return services_->PreCheckDriver(*this, d);
}

// ---- the save command's checks and the expiry panel --------------------------------------

void TBookMaint::btnAcceptClick()
{
    // A negative number means no operation is running, so there is nothing to accept.
    const int op = state_.Operation();
    if (op < 0)
        return;
    // An extra half entered is accepted or rejected in its own box first: the clerk is put
    // back on it.
    if (ExtraBeingEdited()) {
        ShowPage(BookPage::Extras);
        // The charge code is preferred, but when its box is disabled it could not take the focus,
        // and the unit cost is used instead.
        auto* code = FindIfAny<QWidget>(QStringLiteral("ChargeCode"));
        Focus(code && code->isEnabled() ? code : FindIfAny<QWidget>(QStringLiteral("ChargeUnitCost")));
        return;
    }
    // Closing now and invoicing later: the revenue is confirmed before anything is checked,
    // since it cannot be changed when the invoice is made.
    if (!state_.InvoiceNow
        && !AskYesNo("Have you entered all of your rental revenue\nRental revenue may not be changed at the point of invoice",
                     false))
        return;
    // The clearance codes the driver checks fill in stay only when the accept goes on: a failed
    // check, or Cancel at the confirmation, empties again those that were empty before.
    QStringList emptyBefore;
    for (int d = 1; d <= 3; ++d) {
        const QString label = QStringLiteral("Driver%1Clearance").arg(d);
        if (Text(label).trimmed().isEmpty())
            emptyBefore << label;
    }
    // The result is not used, since AcceptChecks gives true once SaveBooking has been called,
    // whatever came of it. Whether the accept went on is read from the state instead: the same
    // operation still running, with no expiry panel up, means it did not.
    AcceptChecks(op);
    // Still open (not waiting on the expiry panel): the accept did not go on.
    if (state_.Operation() == op && ExpiryPanel->isHidden()) {
        for (const QString& label : emptyBefore)
            SetText(label, QString());
        services_->People().TidyClearance(*this);
    }
}

// The order matters: SaveDateChecks must come before the driver checks, which read DatesExtended,
// and the expiry check comes last because it may put up its panel and end this attempt. The first
// failure stops everything, so SaveBooking is reached only when no check has objected.
bool TBookMaint::AcceptChecks(int op)
{
    // Operation 2 at status 2 leaves out the booking and payment checks; every other combination
    // runs the payment check, and the booking check too unless the operation is 5.
    if (!(op == 2 && state_.CurrentStatus == 2)) {
        if (op != 5 && !ValidateTab1())
            return false;
        if (!ValidateTab91(false))
            return false;
    }
    if (state_.CurrentStatus != 2 && op != 5 && !services_->SaveDateChecks(*this))
        return false;
    if (op >= 1 && op <= 3) {
        if (!ValidateRenter())
            return false;
        // The insurance pre-check: for a new agreement, a book-out, and an amendment that
        // extends the hire (worked out by the date checks above).
        const bool preCheck = op == 1 || op == 3 || state_.DatesExtended;
        for (int d = 1; d <= 3; ++d)
            if (!ValidateDriver(d, preCheck))
                return false;
        if (!ValidateTab(31))
            return false;
    }
    // For operation 4 this is a second pass over the payment page, now with the mileage checks
    // added. A cash payment confirmed in the first pass is not questioned again, because
    // AcceptedPaymentType holds it.
    if (op == 4 && !ValidateTab91(true))
        return false;
    if (op == 5 && !ValidateTab73())
        return false;
    if (!CheckForExpiryDates())
        return false;
    services_->SaveBooking(*this);
    return true;
}

// Compares the expiry dates with the end of the hire and, for those that fall short, puts up a
// panel where they can be corrected. False means the panel is up and the accept waits for its
// buttons; the panel's boxes are refilled from the pages at every attempt.
bool TBookMaint::CheckForExpiryDates()
{
    const struct {
        const char* from;
        const char* to;
        const char* row;
    } rows[] = {{"COIExpiry", "ECOIExpiry", "COIExpiryPanel"},
                {"Driver1ExpiryDate", "EDriver1ExpiryDate", "Driver1ExpiryPanel"},
                {"Driver2ExpiryDate", "EDriver2ExpiryDate", "Driver2ExpiryPanel"},
                {"Driver3ExpiryDate", "EDriver3ExpiryDate", "Driver3ExpiryPanel"},
                {"ValidTo", "EValidTo", "CardExpiryPanel"}};
    for (const auto& r : rows) {
        Find<QLineEdit>(r.to)->setText(Find<QLineEdit>(r.from)->displayText());
        // Rows shown at an earlier attempt are shown again only while their date still fails.
        findChild<QFrame*>(r.row)->hide();
    }
    const int op = state_.Operation();
    // Only operation 2 at status 1 and operation 4 are held to the expiry dates. The others leave
    // here, after the panel's boxes and rows have been reset.
    if (!((op == 2 && state_.CurrentStatus == 1) || op == 4))
        return true;
    const QDate end = QntDate(Text("RentalToDate"));
    QList<QFrame*> shown;
    // A date that is empty or no date counts as expired.
    const auto expired = [&end](const QString& text) {
        const QDate d = QntDate(text);
        // A date equal to the end of the hire is not expired: for an end of 10 June, 9 June fails
        // and 10 June passes. Without a valid end date nothing counts as expired.
        return !d.isValid() ? end.isValid() : (end.isValid() && d < end);
    };
    // On the customer's own insurance the certificate is the one date looked at; licences and card
    // are left out.
    if (state_.OwnInsuranceRental) {
        if (expired(Text("COIExpiry")))
            shown << findChild<QFrame*>("COIExpiryPanel");
    } else {
        const BookPage details[] = {BookPage::Driver1LicenceDetails, BookPage::Driver2LicenceDetails,
                                    BookPage::Driver3LicenceDetails};
        // A driver whose licence page is not shown is passed over, so an unused driver's empty
        // date does not bring up a row.
        for (int d = 1; d <= 3; ++d)
            if (PageShown(details[d - 1]) && expired(Text(QStringLiteral("Driver%1ExpiryDate").arg(d))))
                shown << findChild<QFrame*>(QStringLiteral("Driver%1ExpiryPanel").arg(d));
        if (PageShown(BookPage::PaymentDetails) && OnPage(findChild<QWidget*>("ValidTo")) && !ValidateCardTo(true))
            shown << findChild<QFrame*>("CardExpiryPanel");
    }
    if (shown.isEmpty())
        return true;
    for (QFrame* row : shown)
        row->show();
    ExpiryPanel->show();
    ExpiryPanel->raise();
    // With the command bar and the pages disabled, the clerk must answer the panel first.
    // HideExpiryPanel undoes both.
    ButtonPanel->setEnabled(false);
    MaintTab->setEnabled(false);
    Focus(shown.first()->findChild<QLineEdit*>());
    return false;
}

// Must run before the accept or reject is taken up again: the page checks ask isEnabledTo(this),
// so while MaintTab is disabled its pages would count as disabled and many checks would pass
// unread.
void TBookMaint::HideExpiryPanel()
{
    MaintTab->setEnabled(true);
    ExpiryPanel->hide();
    ButtonPanel->setEnabled(true);
}

// Copies back just the rows that were shown, so dates the clerk was not asked about stay untouched
// on their pages. The row's own hidden flag is tested, which is why this has to happen while the
// rows still stand as CheckForExpiryDates left them.
void TBookMaint::btnAcceptExpiryClick()
{
    const struct {
        const char* from;
        const char* to;
        const char* row;
    } rows[] = {{"ECOIExpiry", "COIExpiry", "COIExpiryPanel"},
                {"EDriver1ExpiryDate", "Driver1ExpiryDate", "Driver1ExpiryPanel"},
                {"EDriver2ExpiryDate", "Driver2ExpiryDate", "Driver2ExpiryPanel"},
                {"EDriver3ExpiryDate", "Driver3ExpiryDate", "Driver3ExpiryPanel"},
                {"EValidTo", "ValidTo", "CardExpiryPanel"}};
    for (const auto& r : rows)
        if (!findChild<QFrame*>(r.row)->isHidden())
            Find<QLineEdit>(r.to)->setText(Find<QLineEdit>(r.from)->displayText());
    HideExpiryPanel();
    // The accept starts again from the top with the new dates, including its questions; a date
    // that still falls short brings the panel back.
    btnAcceptClick();
}

// The screen is made usable again first, then the whole operation is rejected, not just the
// corrected dates.
void TBookMaint::btnRejectExpiryClick()
{
    HideExpiryPanel();
    btnRejectClick();
}
