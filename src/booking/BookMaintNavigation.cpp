// Moving through the agreement screen's pages: the "&Next screen" and "Previous screen"
// buttons, leaving and entering pages by their tabs, the keys of the boxes, the payment
// panels, and the list of agreements open for more than 28 days.
#include "booking/BookMaint.h"

#include "booking/BookingBinding.h"

#include "booking/BookingRules.h"
#include "booking/lifecycle/CardDetails.h"
#include "db/Table.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "main/genfunc/DateFunctions.h"
#include "main/shell/AskBoxes.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

using namespace booking;

// ---- pages ------------------------------------------------------------------------------

platform::PageControl* TBookMaint::InnerTabs(MainPage page) const
{
    // Null means the main page has no inner tabs. PageShown, SetPageShown and CurrentPage then
    // treat the main page itself as the page.
    const QString name = InnerControlName(page);
    return name.isEmpty() ? nullptr : FindIfAny<platform::PageControl>(name);
}

QWidget* TBookMaint::PageWidget(BookPage page) const { return pages_.value(Info(page).name); }

bool TBookMaint::OnPage(QWidget* w) const
{
    // Climbs from the widget towards the screen. A parent carrying "bookPage" ends the climb with
    // true before its own hidden state is looked at, so a box on a page behind another tab still
    // counts. Anything hidden below that page gives false, and so does a null widget.
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (p->property("bookPage").isValid())
            return true;
        if (p->isHidden())
            return false;
    }
    return w != nullptr;
}

bool TBookMaint::PageShown(BookPage page) const
{
    // Shown means that the tab can be reached, not that it is in front. The main tab must be
    // visible and, where there are inner tabs, the inner one too.
    const MainPage main = Info(page).main;
    if (!MaintTab->isTabVisible(MainIndex(main)))
        return false;
    platform::PageControl* inner = InnerTabs(main);
    return !inner || inner->isTabVisible(inner->indexOf(PageWidget(page)));
}

void TBookMaint::SetPageShown(BookPage page, bool shown)
{
    const MainPage main = Info(page).main;
    // With inner tabs only the inner tab is switched and the main tab keeps its state. Without
    // them the main tab stands for the page.
    if (platform::PageControl* inner = InnerTabs(main))
        inner->setTabVisible(inner->indexOf(PageWidget(page)), shown);
    else
        SetMainShown(main, shown);
}

void TBookMaint::SetMainShown(MainPage page, bool shown)
{
    // Hiding the tab in front makes the control move to another one and signal the change. The
    // flag keeps the handler in WireEvents from treating that as the user leaving a page, and
    // lastMainIndex_ is read again so that the next real change is checked from the right page.
    changingTabs_ = true;
    MaintTab->setTabVisible(MainIndex(page), shown);
    lastMainIndex_ = MaintTab->currentIndex();
    changingTabs_ = false;
}

namespace {

// The driver whose page `page` is: 1 to 3, or 0 for any other page.
int DriverOfPage(MainPage page)
{
    return page == MainPage::Driver1 ? 1 : page == MainPage::Driver2 ? 2 : page == MainPage::Driver3 ? 3 : 0;
}

} // namespace

void TBookMaint::EnterDriverPage(MainPage page)
{
    if (const int d = DriverOfPage(page))
        DriverEnter(d);
}

void TBookMaint::SetMainPage(MainPage page)
{
    // However the page is reached, a driver's pages follow the driver's boxes as it opens.
    EnterDriverPage(page);
    // A move made by code runs neither MaintTabChanging nor MaintTabChange. Callers must do their
    // own checks beforehand and their own entry work afterwards.
    changingTabs_ = true;
    MaintTab->setCurrentIndex(MainIndex(page));
    lastMainIndex_ = MaintTab->currentIndex();
    changingTabs_ = false;
}

void TBookMaint::ShowPage(BookPage page)
{
    const MainPage main = Info(page).main;
    // Done before the tabs move, because DriverEnter decides which of the driver's inner pages are
    // shown.
    EnterDriverPage(main);
    changingTabs_ = true;
    MaintTab->setCurrentIndex(MainIndex(main));
    lastMainIndex_ = MaintTab->currentIndex();
    // The inner page is chosen under the same flag as the main one, and its position is noted in
    // lastInner_ so that the record agrees with what is in front.
    if (platform::PageControl* inner = InnerTabs(main)) {
        inner->setCurrentWidget(PageWidget(page));
        lastInner_[inner] = inner->currentIndex();
    }
    changingTabs_ = false;
}

// Takes the tab's position as the MainPage value, so the tabs must stand in the order of that
// enumeration.
MainPage TBookMaint::CurrentMainPage() const { return static_cast<MainPage>(MaintTab->currentIndex()); }

BookPage TBookMaint::CurrentPage() const
{
    const MainPage main = CurrentMainPage();
    platform::PageControl* inner = InnerTabs(main);
    const QList<BookPage> pages = InnerPages(main);
    if (!inner)
        return pages.first();
    // The inner tabs must stand in the order of InnerPages. A position outside the list, such as
    // -1, gives the first page.
    return pages.value(inner->currentIndex(), pages.first());
}

QString TBookMaint::Text(const QString& box) const
{
    QWidget* w = Find<QWidget>(box);
    // For a masked box the displayed text is returned, with the mask's separators and blanks. A
    // date box left unfilled therefore does not come back as an empty string.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->inputMask().isEmpty() ? e->text() : e->displayText();
    // With no position chosen the answer is empty, whatever the list may display. Kinds of widget
    // not handled here also give an empty string.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 ? QString() : c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QString();
}

void TBookMaint::SetText(const QString& box, const QString& text)
{
    // A box that shows a value of the booking's model takes it into the model as well.
    if (binding_->SetText(box, text))
        return;
    // Reached only for boxes the binding does not take. Line edits and labels are set; a widget of
    // another kind is left as it is.
    QWidget* w = Find<QWidget>(box);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

int TBookMaint::ListIndex(const QString& box) const
{
    auto* c = Find<QComboBox>(box);
    // -1 stands both for nothing chosen and for a list that is not found, so callers can test for
    // a value below 0 without checking the box first.
    return c ? c->currentIndex() : -1;
}

void TBookMaint::Focus(QWidget* w)
{
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void TBookMaint::Focus(booking::Box box) { Focus(binding_->View(box)); }

// ---- next and back ----------------------------------------------------------------------

void TBookMaint::btnNextClick(MainPage page)
{
    const bool bookIn = state_.OperationType == TBookingOperation::boBookIn;
    // Each page is checked before the move and a refusal leaves the user where they are. ShowPage
    // bypasses the tab handler, so the entry work MaintTabChange would do, such as EnterCompany,
    // is called here by hand.
    switch (page) {
    case MainPage::BookDet: {
        if (!ValidateTab1())
            return;
        if (bookIn) {
            if (Text("DamageIn1").trimmed().isEmpty()) {
                AskOk("Please enter the damage against this vehicle");
                Focus(findChild<QWidget*>("DamageIn1"));
                return;
            }
            db::Table& booking = Table("Booking");
            // The field is read only when the table is open and stands on a row; otherwise the
            // booking counts as having no interims.
            const bool interims = booking.isOpen() && !booking.eof() && booking.field("INTERIM").asInteger() > 0;
            if (state_.ClosingAgreement && interims) {
                // A refused date stops the book-in here: the final invoice is not offered.
                if (services_->SaveDateChecks(*this))
                    services_->ShowInterimPanel(*this);
                return;
            }
            // Position 3 is the undamaged return, as in cbReturnChange, so the extras page is
            // passed over. ChargeDetails is then the last page: there is nothing further for
            // btnNext8 to lead to, and accepting becomes possible.
            if (ListIndex("cbReturn") == 3 || !PageShown(BookPage::Extras)) {
                ShowPage(BookPage::ChargeDetails);
                Find<QPushButton>("btnAccept")->setEnabled(true);
                Find<QPushButton>("btnGoForIt")->setEnabled(true);
                Find<QPushButton>("btnNext8")->hide();
                // Called after the page is in place, so the charges shown there are those of the
                // book-in.
                services_->SetAllTotals(*this, true);
            } else {
                ShowPage(BookPage::Extras);
            }
            return;
        }
        ShowPage(state_.CompanyRental ? BookPage::CompanyTab : BookPage::RenterLicenceAddress);
        if (state_.CompanyRental)
            services_->EnterCompany(*this);
        else
            services_->EnterRenterAddress(*this);
        // A book-out can be accepted as soon as its first page has passed; other operations get
        // the button further on.
        if (state_.OperationType == TBookingOperation::boBookOut)
            Find<QPushButton>("btnAccept")->setEnabled(true);
        return;
    }
    case MainPage::MainRenter:
        // The check belongs to the inner page in front, not to the main page, so each press checks
        // one inner page and MoveFromRenterDetails then picks the next from that same page.
        if (ValidateTab(Info(CurrentPage()).check)) {
            MoveFromRenterDetails();
            SetNextButtonFocus();
        }
        return;
    case MainPage::GDSTab:
        if (ValidateTab(31)) {
            ShowPage(BookPage::Driver1LicenceAddress);
            if (!PageShown(BookPage::Driver1LicenceAddress))
                ShowPage(BookPage::Driver1LicenceDetails);
        }
        return;
    case MainPage::Driver1:
    case MainPage::Driver2:
    case MainPage::Driver3: {
        const int d = page == MainPage::Driver1 ? 1 : page == MainPage::Driver2 ? 2 : 3;
        if (ValidateTab(Info(CurrentPage()).check)) {
            MoveFromDriverDetails(d);
            SetNextButtonFocus();
        }
        return;
    }
    case MainPage::Extras:
        // An open EditCharge panel holds the user here, so that a half-entered charge is not left
        // behind.
        if (ExtraBeingEdited())
            return;
        ShowPage(PageShown(BookPage::PaymentDetails) ? BookPage::PaymentDetails : BookPage::ChargeDetails);
        SetNextButtonFocus();
        return;
    case MainPage::Charges: {
        // The payment boxes are checked first, and an open charge edit is looked at only if they
        // pass.
        if (!ValidateTab91(false) || ExtraBeingEdited())
            return;
        ShowPage(BookPage::ChargeDetails);
        Find<QPushButton>("btnNext8")->hide();
        auto* accept = Find<QPushButton>("btnAccept");
        // Focus goes to Accept only if it can be pressed; a disabled or hidden button could not
        // take it, so the notes box is used instead.
        if (accept->isEnabled() && !accept->isHidden())
            Focus(accept);
        else
            Focus(findChild<QWidget*>("PaymentNotes"));
        return;
    }
    default:
        return;
    }
}

void TBookMaint::btnBackClick()
{
    // BookDet is the first page, with nothing before it.
    if (CurrentMainPage() == MainPage::BookDet)
        return;
    const BookPage page = CurrentPage();
    bool ok = true;
    switch (page) {
    case BookPage::CashPanel:
        // The cash page is checked only while its receipt panel is open. With the panel hidden
        // there is nothing entered to check, and going back is free.
        ok = !OnPage(PageWidget(page)->findChild<QWidget*>("CashReceiptPanel")) || ValidateTab(73);
        break;
    case BookPage::PaymentDetails:
        ok = ValidateTab91(false);
        break;
    default:
        // A check number of 0 means the page has no check. Pages under Extensions, apart from the
        // cash page handled above, are left without one too.
        ok = Info(page).check == 0 || Info(page).main == MainPage::Extensions || ValidateTab(Info(page).check);
        break;
    }
    // PageShown is handed over as the test for each candidate page, since the pages shown differ
    // from booking to booking.
    if (ok)
        ShowPage(BackOnePage(page, [this](BookPage p) { return PageShown(p); }));
}

void TBookMaint::MoveToExtrasTab()
{
    // Without the extras page the next choice is PaymentDetails, then ChargeDetails. Only in the
    // last case is the end of the pages reached, so only there is btnNext8 hidden and are the
    // accepting buttons enabled.
    if (!PageShown(BookPage::Extras)) {
        if (PageShown(BookPage::PaymentDetails)) {
            ShowPage(BookPage::PaymentDetails);
        } else {
            ShowPage(BookPage::ChargeDetails);
            Find<QPushButton>("btnNext8")->hide();
            Find<QPushButton>("btnAccept")->setEnabled(true);
            Find<QPushButton>("btnGoForIt")->setEnabled(true);
        }
        return;
    }
    ShowPage(BookPage::Extras);
}

void TBookMaint::MoveFromRenterDetails()
{
    // The way out of the renter pages, tried in order: the GDS page of a GDS booking, then
    // straight to the extras for an authorised-only rental, which skips the drivers, then driver
    // 1. The licence details are used when driver 1's address page is not shown.
    const auto out = [this] {
        if (state_.GDSBooking && PageShown(BookPage::GDSTab)) {
            ShowPage(BookPage::GDSTab);
        } else if (state_.AuthorisedOnlyRental) {
            MoveToExtrasTab();
        } else if (PageShown(BookPage::Driver1LicenceAddress)) {
            ShowPage(BookPage::Driver1LicenceAddress);
            services_->EnterDriver1Address(*this);
        } else {
            ShowPage(BookPage::Driver1LicenceDetails);
        }
    };
    // The COI page comes between the renter's pages and the way out, but only when it is shown.
    const auto toCoiOrOut = [&] {
        if (PageShown(BookPage::COIPanel))
            ShowPage(BookPage::COIPanel);
        else
            out();
    };
    switch (CurrentPage()) {
    case BookPage::RenterLicenceAddress:
    case BookPage::CompanyTab:
        // When RenterDetails is hidden, the work and contact pages are skipped with it, since they
        // are reached only through it. The COI page is then considered just for an own-insurance
        // rental.
        if (PageShown(BookPage::RenterDetails))
            ShowPage(BookPage::RenterDetails);
        else if (state_.OwnInsuranceRental)
            toCoiOrOut();
        else
            out();
        return;
    case BookPage::RenterDetails:
        ShowPage(BookPage::RenterWorkAddress);
        return;
    case BookPage::RenterWorkAddress:
        ShowPage(BookPage::RenterContactAddress);
        return;
    case BookPage::RenterContactAddress:
        toCoiOrOut();
        return;
    default:
        out();
        return;
    }
}

void TBookMaint::MoveFromDriverDetails(int d)
{
    const MainPage main = d == 1 ? MainPage::Driver1 : d == 2 ? MainPage::Driver2 : MainPage::Driver3;
    const QList<BookPage> pages = InnerPages(main);
    // Looks for the next page that is shown, starting after the one in front. If the page in front
    // is not among this driver's pages, indexOf gives -1 and the search starts at the first.
    for (int i = int(pages.indexOf(CurrentPage())) + 1; i < pages.size(); ++i) {
        if (PageShown(pages[i])) {
            ShowPage(pages[i]);
            focusNextChild();
            return;
        }
    }
    // After the driver's last page.
    const auto extrasOrCharges = [this] {
        // Same order of choice as MoveToExtrasTab, but this one only changes the page and leaves
        // btnNext8 and the accepting buttons as they are.
        ShowPage(PageShown(BookPage::Extras)
                     ? BookPage::Extras
                     : PageShown(BookPage::PaymentDetails) ? BookPage::PaymentDetails : BookPage::ChargeDetails);
    };
    if (d == 1) {
        Find<QPushButton>("btnAddAdditional")->setEnabled(true);
        // Only a book-out goes on to a second driver's pages from here. Any other operation passes
        // to the extras even though the tab is shown.
        if (MaintTab->isTabVisible(MainIndex(MainPage::Driver2))) {
            if (state_.OperationType == TBookingOperation::boBookOut)
                ShowPage(BookPage::Driver2LicenceAddress);
            else
                MoveToExtrasTab();
        } else {
            extrasOrCharges();
        }
    } else if (d == 2 && MaintTab->isTabVisible(MainIndex(MainPage::Driver3))) {
        // For driver 2 the operation does not matter: driver 3 follows whenever that tab is shown.
        ShowPage(BookPage::Driver3LicenceAddress);
    } else {
        extrasOrCharges();
    }
    focusNextChild();
}

void TBookMaint::SetNextButtonFocus()
{
    const MainPage main = CurrentMainPage();
    // For the lower operation numbers the focus stays where the move put it, except on the extras
    // page, which still needs its PaymentDetailsEnter call below.
    if (state_.Operation() < 2 && main != MainPage::Extras)
        return;
    // One name for each main page, in the order of MainPage, because the position is used as the
    // index below. A new main page needs its own place in this list.
    static const char* const names[MainPageCount] = {"btnNext1", "btnNext2", "btnNext7", "btnNext3", "btnNext4",
                                                     "btnNext5", "",         "btnNext6", "btnNext8"};
    if (main == MainPage::Extras)
        services_->PaymentDetailsEnter(*this);
    if (main == MainPage::Charges) {
        // Of the charges pages only PaymentDetails gets the entry call and the focus on its next
        // button.
        if (CurrentPage() != BookPage::PaymentDetails)
            return;
        services_->PaymentDetailsEnter(*this);
    }
    if (QPushButton* next = Find<QPushButton>(names[static_cast<int>(main)]))
        Focus(next);
}

// ---- leaving and entering pages by their tabs --------------------------------------------

bool TBookMaint::ExtraBeingEdited() const
{
    const auto* box = FindIfAny<QWidget>(QStringLiteral("EditCharge"));
    // Tests isHidden and not isVisible, so a panel left open still counts when its page is not in
    // front. MaintTabChanging needs this, as the tab has already moved when it asks.
    return box && !box->isHidden();
}

bool TBookMaint::MaintTabChanging(MainPage from)
{
    // A booking being rejected is left without checks, or a bad box would stop the user from
    // giving it up.
    if (state_.Rejecting)
        return true;
    const bool bookIn = state_.OperationType == TBookingOperation::boBookIn;
    switch (from) {
    case MainPage::BookDet: {
        // The tab control has already moved when this runs. Each refusal therefore brings BookDet
        // back with ShowPage before it sets the focus, which would otherwise go to a box on a page
        // out of view.
        if (bookIn && Text("MileageIn").trimmed() == QLatin1String("0")) {
            AskOk("You have not entered the closing mileage");
            ShowPage(BookPage::BookDet);
            Focus(findChild<QWidget*>("MileageIn"));
            return false;
        }
        // The expected mileage is asked only of a new booking; -1 means that no entry of the list
        // is chosen.
        if (IsNewBooking(state_.OperationType) && ListIndex("cbExpected") < 0) {
            AskOk("You have not entered the expected mileage");
            ShowPage(BookPage::BookDet);
            Focus(findChild<QWidget*>("cbExpected"));
            return false;
        }
        if (!ValidateTab1())
            return false;
        if (bookIn && state_.ClosingAgreement) {
            db::Table& booking = Table("Booking");
            if (booking.isOpen() && !booking.eof() && booking.field("INTERIM").asInteger() > 0) {
                // A refused date stops the book-in here: the final invoice is not offered. The
                // date box's own check, as it was left, may have refused it already and put
                // the clerk back on this page.
                if (MaintTab->currentIndex() == MainIndex(MainPage::BookDet) || !services_->SaveDateChecks(*this))
                    return false;
                // The panel is shown only after the dates have passed, and the change of page is
                // still allowed.
                services_->ShowInterimPanel(*this);
            }
        }
        return true;
    }
    case MainPage::MainRenter:
        return ValidateRenter();
    case MainPage::Driver1:
        return ValidateDriver(1, false);
    case MainPage::Driver2:
        return ValidateDriver(2, false);
    case MainPage::Driver3:
        return ValidateDriver(3, false);
    case MainPage::Extensions:
        // The extension pages cannot be left while the cash receipt panel is open.
        return !OnPage(PageWidget(BookPage::CashPanel)->findChild<QWidget*>("CashReceiptPanel"));
    case MainPage::Extras:
        return !ExtraBeingEdited();
    case MainPage::Charges: {
        platform::PageControl* inner = InnerTabs(MainPage::Charges);
        // PaymentDetails is brought to the front before its boxes are checked, so a box that is
        // refused can be seen. The flag and lastInner_ keep this from counting as a move by the
        // user.
        changingTabs_ = true;
        inner->setCurrentWidget(PageWidget(BookPage::PaymentDetails));
        lastInner_[inner] = inner->currentIndex();
        changingTabs_ = false;
        if (!ValidateTab91(false))
            return false;
        Find<QPushButton>("btnAccept")->setEnabled(true);
        if (bookIn) {
            db::Table& totals = Table("TempFile");
            if (totals.isOpen() && !totals.eof()) {
                // The paid total is set in the model and put into the working tables before
                // SetAllTotals runs, so that it reckons with the cash taken to date.
                model_.SetTotal(TotalField::TotalPaid, state_.CashToDate);
                working_.PutTotals(model_);
            }
            services_->SetAllTotals(*this, true);
        }
        return true;
    }
    default:
        return true;
    }
}

void TBookMaint::MaintTabChange()
{
    const MainPage main = CurrentMainPage();
    switch (main) {
    case MainPage::MainRenter:
        // Entering by the tab goes to the company page or the licence address page, whichever
        // inner page was in front before. The two match the choice made in btnNextClick.
        if (state_.CompanyRental) {
            ShowPage(BookPage::CompanyTab);
            services_->EnterCompany(*this);
        } else {
            ShowPage(BookPage::RenterLicenceAddress);
            services_->EnterRenterAddress(*this);
        }
        break;
    case MainPage::Driver1:
        // DriverEnter can hide inner tabs and so change the one in front, which is why CurrentPage
        // is asked only afterwards.
        DriverEnter(1);
        if (CurrentPage() == BookPage::Driver1LicenceAddress)
            services_->EnterDriver1Address(*this);
        break;
    case MainPage::Driver2:
        DriverEnter(2);
        break;
    case MainPage::Driver3:
        DriverEnter(3);
        break;
    case MainPage::Charges:
        // With no payment page to show, the charges are entered at ChargeDetails.
        if (!PageShown(BookPage::PaymentDetails))
            ShowPage(BookPage::ChargeDetails);
        if (state_.OperationType == TBookingOperation::boAmend)
            Focus(findChild<QWidget*>("PaymentNotes"));
        // The rule for btnAddAdditional below holds for both the charges and the extras page.
        [[fallthrough]];
    case MainPage::Extras:
        Find<QPushButton>("btnAddAdditional")
            ->setEnabled(state_.CurrentStatus == 0 || state_.OperationType == TBookingOperation::boNewAgreement);
        break;
    default:
        break;
    }
}

bool TBookMaint::RenterTabChanging(BookPage from)
{
    // While the tabs are hidden there is no page for the user to leave, so nothing is checked.
    if (MaintTab->isHidden())
        return true;
    const int check = Info(from).check;
    // Pages with check 25 or 0 can be left freely by their inner tabs. btnBackClick lets only 0
    // pass, so check 25 still runs there.
    if (check == 25 || check == 0)
        return true;
    if (ValidateTab(check))
        return true;
    return false;
}

void TBookMaint::DriverEnter(int d)
{
    const QString D = QStringLiteral("Driver%1").arg(d);
    auto* convictions = Find<QCheckBox>(D + "AnyConvictions");
    // Text in the convictions box forces the tick, so that written convictions are never hidden
    // with their page. Ticking fires toggled, which calls this method again; the inner call finds
    // the box already ticked, so it goes no deeper.
    if (!Find<QPlainTextEdit>(D + "Convictions")->toPlainText().trimmed().isEmpty())
        convictions->setChecked(true);
    const BookPage convict = d == 1 ? BookPage::Driver1Convict : d == 2 ? BookPage::Driver2Convict : BookPage::Driver3Convict;
    SetPageShown(convict, convictions->isChecked());
    // The accidents and medical pages are found by counting on from the convictions page, +1 and
    // +2. For each driver these three must stay next to each other, in this order, in BookPage.
    SetPageShown(static_cast<BookPage>(static_cast<int>(convict) + 1), Find<QCheckBox>(D + "AnyAccidents")->isChecked());
    SetPageShown(static_cast<BookPage>(static_cast<int>(convict) + 2), Find<QCheckBox>(D + "AnyMedical")->isChecked());
    // When the renter drives, driver 1's address page cannot be edited, and it is also closed for
    // a credit note. It is disabled rather than hidden, so its contents can still be read.
    if (d == 1)
        PageWidget(BookPage::Driver1LicenceAddress)
            ->setEnabled(!state_.RenterDriving && state_.OperationType != TBookingOperation::boCreditNote);
}

// ---- keys and events --------------------------------------------------------------------

void TBookMaint::ShowAcceptHint()
{
    auto* accept = Find<QPushButton>("btnAccept");
    static const QString waiting =
        QStringLiteral("\nGo through the pages with \"Next screen\" to check them before accepting");
    QString hint = accept->toolTip();
    // The waiting text is taken out first, so that disabling the button several times does not add
    // it several times. What else the hint says is kept.
    hint.remove(waiting);
    if (!accept->isEnabled() && state_.OperationType != TBookingOperation::boIdle)
        hint += waiting;
    accept->setToolTip(hint);
}

void TBookMaint::PressEscape()
{
    // An open insert panel is cancelled first and the booking behind it is left alone. Otherwise
    // Escape rejects the operation in hand, and with none in hand it does nothing.
    if (auto* insert = findChild<QFrame*>("InsertPanel"); insert && insert->isVisible())
        CancelClick();
    else if (state_.OperationType != TBookingOperation::boIdle)
        btnRejectClick();
}

bool TBookMaint::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true from this filter swallows the event and false lets the widget handle it too.
    // An overlay still needs its own show event, so it is placed and false is returned.
    if (event->type() == QEvent::Show && overlays_.contains(static_cast<QWidget*>(watched))) {
        PlaceOverlay(static_cast<QWidget*>(watched));
        return false;
    }
    // A shown overlay whose content grows or shrinks (a part of it shown or hidden) is placed
    // again at its new size: a floating panel has no layout above it to make room.
    if (event->type() == QEvent::LayoutRequest && overlays_.contains(static_cast<QWidget*>(watched))
        && static_cast<QWidget*>(watched)->isVisible()) {
        PlaceOverlay(static_cast<QWidget*>(watched));
        return false;
    }
    // Accept waits for the pages to be checked: its hint says so while it waits.
    if (event->type() == QEvent::EnabledChange && watched->objectName() == QLatin1String("btnAccept")) {
        ShowAcceptHint();
        return false;
    }
    // The number box's caption switches between agreements and reservations.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("IsAgreement")) {
        // The click is used up in any case, but the command is given only when the label is
        // enabled and no operation is in hand, so the kind of number cannot switch in the middle
        // of a booking.
        if (static_cast<QWidget*>(watched)->isEnabled() && state_.OperationType == TBookingOperation::boIdle)
            services_->Command(*this, "IsAgreement", "Select");
        return true;
    }
    if (event->type() == QEvent::FocusOut && !state_.Rejecting) {
        // Leaving a date box of the expiry panel checks it.
        static const QHash<QString, QString> expiryBoxes = {
            {"ECOIExpiry", "COI expiry date"},
            {"EDriver1ExpiryDate", "Main driver licence expiry date"},
            {"EDriver2ExpiryDate", "Additional driver 1 licence expiry date"},
            {"EDriver3ExpiryDate", "Additional driver 2 licence expiry date"}};
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The flag is shared by every call. A check that moves the focus sends another FocusOut
        // through this filter, which would start a second check inside the first.
        static bool checking = false;
        // Boxes are checked only while the expiry panel is showing and the part holding the box is
        // not hidden.
        if (edit && !checking && ExpiryPanel->isVisibleTo(this) && !edit->parentWidget()->isHidden()) {
            checking = true;
            if (expiryBoxes.contains(edit->objectName()))
                ValidateDateEdit(edit, false, expiryBoxes.value(edit->objectName()));
            else if (edit->objectName() == QLatin1String("EValidTo"))
                edit->setText(booking::SortValidMMYY(edit->displayText()));
            checking = false;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString name = watched->objectName();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool tab = key->key() == Qt::Key_Tab;
    // Escape comes before all other keys, so it works the same in every watched box and button and
    // never reaches the widget.
    if (key->key() == Qt::Key_Escape) {
        PressEscape();
        return true;
    }
    // A date box takes digits only: a letter typed there is told, not silently dropped.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->inputMask().isEmpty() && !key->text().isEmpty()
                                                       && key->text().at(0).isLetter()) {
        // The semicolon tells the two kinds apart: "99/99;" begins a month and year mask, while
        // "99/99/9999" goes on with a slash and so gets the full date hint.
        const bool monthYear = edit->inputMask().startsWith(QLatin1String("99/99;")) || edit->inputMask() == QLatin1String("99/99");
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           monthYear ? QStringLiteral("Type the month and year as digits: mm/yy")
                                     : QStringLiteral("Type the date as digits: dd/mm/yyyy"),
                           edit);
        return true;
    }
    // Buttons that Enter (and for some Tab) press.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        // On these buttons Tab presses as Enter does, instead of moving on. On the others Tab
        // keeps its usual meaning.
        static const QStringList tabPressed = {"btnClose28Days", "btnAcceptExpiry", "btnAddInterim",
                                               "btnRejectExchange", "Proceed", "btnAccept"};
        const bool tabPresses = tabPressed.contains(name);
        if (enter || (tab && tabPresses)) {
            button->click();
            return true;
        }
        // Other keys, the space bar among them, go on to the button itself.
        return false;
    }
    // Text boxes of several lines keep Enter for a new line, so this must come before the Enter
    // rule below.
    if (qobject_cast<QPlainTextEdit*>(watched))
        return false;
    // Tab stays in the renter and company search boxes.
    if (tab && (name == QLatin1String("RenterSearchText") || name == QLatin1String("CompanySearchText")))
        return true;
    // In the remaining boxes Enter moves to the next one, as Tab does.
    if (enter) {
        focusNextChild();
        return true;
    }
    return false;
}

// ---- the 28-day list --------------------------------------------------------------------

void TBookMaint::Check28Days()
{
    db::Table& booking = Table("Booking");
    booking.setIndexName("BOOKOUT");
    // Open agreements only: closed ones waiting for their invoice are not listed.
    booking.setFilter("Date() - 28 > StartDate + InvDays .AND. STATUS = 1");
    // The filter must be on before first(), so that eof() means no agreement is overdue. Example:
    // a start on 1 March with InvDays 7 gives 8 March, and the agreement is listed once today less
    // 28 days is later than that, from 6 April on.
    booking.setFiltered(true);
    booking.first();
    if (booking.eof()) {
        // With nothing to list, the closing routine is still run: it takes the filter and the
        // index off the table again.
        btnClose28DaysClick();
        return;
    }
    // The grid holds only a plain pointer, so the link is kept in link28_ for as long as the list
    // is open.
    link28_ = std::make_unique<dataui::DataLink>(booking);
    DBG28Days->setLink(link28_.get());
    DBG28Days->addColumn("RA_NO", "Agreement");
    DBG28Days->addColumn("STARTDATE", "Rental from");
    Panel28Days->show();
    Panel28Days->raise();
    // The rest of the screen is shut off until the list is closed, because the Booking table is
    // filtered meanwhile. btnClose28DaysClick undoes this.
    ButtonPanel->hide();
    MainPanel->setEnabled(false);
    Focus(Find<QPushButton>("btnClose28Days"));
}

void TBookMaint::btnClose28DaysClick()
{
    ButtonPanel->show();
    ButtonPanel->setEnabled(true);
    MainPanel->setEnabled(true);
    Panel28Days->hide();
    // The grid lets go of the link before it is destroyed; the other way round it would hold a
    // dead pointer.
    DBG28Days->setLink(nullptr);
    link28_.reset();
    db::Table& booking = Table("Booking");
    // The rest of the screen uses the same Booking table, so it gets all its rows and its usual
    // order back.
    booking.setFiltered(false);
    booking.setIndexName("RESNO");
}

// ---- payment panels ---------------------------------------------------------------------

void TBookMaint::cbPayTypeChange()
{
    const int kind = ListIndex("cbPayType");
    QWidget* page = PageWidget(BookPage::PaymentDetails);
    // Kind 1 shows Pay002, kinds 0 and 2 share Pay001, and with nothing chosen (-1) both are
    // hidden.
    page->findChild<QWidget*>("Pay002")->setVisible(kind == 1);
    page->findChild<QWidget*>("Pay001")->setVisible(kind == 0 || kind == 2);
    // The payment types of the payer kind.
    auto* cardType = Find<QComboBox>("CardType");
    {
        // Filling the list would fire CardTypeClick while it is half built. It is called once by
        // hand further down, when the list and the method are settled.
        const QSignalBlocker quiet(cardType);
        cardType->clear();
        db::Table& payType = Table("PayType");
        if (payType.isOpen() && kind >= 0) {
            // The table's code is the list position plus one, in three digits: kind 0 looks for
            // "001" and kind 2 for "003".
            const QString code = QStringLiteral("%1").arg(kind + 1, 3, 10, QLatin1Char('0'));
            for (payType.first(); !payType.eof(); payType.next())
                if (payType.field("PAYTYPE").asString().trimmed() == code)
                    cardType->addItem(payType.field("DESCR").asString().trimmed(), payType.field("METHOD").asString());
        }
        cardType->setCurrentIndex(-1);
    }
    // The account payer pays by the account method; the others choose theirs.
    SetPaymentMethod(kind == 1 ? QStringLiteral("A/C") : QString());
    // SetPaymentMethod changes the list with its signals blocked, so the card boxes must be
    // brought into line by hand after it.
    CardTypeClick();
    // The card of the renter's last booking stays on offer only for its own payer kind.
    TPeopleService& people = services_->People();
    // A stored card of another payer kind is dropped without a question.
    if (people.StoredCardOffered(*this) && kind != people.StoredCardKind(*this)) {
        ClearStoredCardDetails();
    } else if (people.StoredCardOffered(*this)) {
        const QString method = people.StoredCardMethod(*this);
        // The stored method is chosen and the card boxes are set up before the question is put, so
        // the user sees them behind it.
        SetPaymentMethod(method);
        CardTypeClick();
        // The card number is shown masked, as the printed documents show it.
        const QString question =
            QStringLiteral("This was the last credit card used by this renter\n"
                           "Have you checked that this is the correct card and \n"
                           "that it is still in force for the duration of the rental\n")
            + "Card number : " + CreditSpace(CreditCardMask(Text("CreditCardNumber"))).trimmed() + "\n"
            + "Cardholder name : " + Text("CardholderName").trimmed() + "\n"
            + "Valid from : " + Text("ValidFrom").trimmed() + "\n"
            + "Valid to : " + Text("ValidTo").trimmed();
        // A refusal clears the method and the card's boxes; a yes leaves them filled in.
        if (!AskYesNo(question, true))
            ClearStoredCardDetails();
        // Offered once: either way the offer is over.
        people.ForgetStoredCard(*this);
    }
    MarkPage(BookPage::PaymentDetails);
}

void TBookMaint::SetPaymentMethod(const QString& method)
{
    db::Table& totals = working_.TempFile();
    if (totals.isOpen()) {
        // A row already being edited or inserted is used as it stands, since moving to the first
        // row would disturb it. The change is not posted here.
        if (totals.state() != db::TableState::Edit && totals.state() != db::TableState::Insert) {
            totals.first();
            totals.edit();
        }
        totals.field("METHOD").setAsString(method);
    }
    auto* cardType = Find<QComboBox>("CardType");
    const QSignalBlocker quiet(cardType);
    int at = -1;
    // A blank method matches nothing and leaves the list without a choice. Both sides are trimmed,
    // as the methods in the list are stored as the table gives them. If two entries have the same
    // method, the last one is chosen.
    for (int i = 0; i < cardType->count() && !method.trimmed().isEmpty(); ++i)
        if (cardType->itemData(i).toString().trimmed() == method.trimmed())
            at = i;
    cardType->setCurrentIndex(at);
    // Chosen quietly: the method chosen is the booking's all the same.
    binding_->Take("CardType");
}

void TBookMaint::ClearStoredCardDetails()
{
    // Takes the method out of the totals and the list before the boxes are emptied. The boxes go
    // through SetText, so bound values are cleared in the model as well.
    SetPaymentMethod(QString());
    for (const char* box : {"CreditCardNumber", "ValidFrom", "ValidTo", "CardholderName"})
        SetText(box, QString());
    services_->People().ForgetStoredCard(*this);
}

void TBookMaint::CardTypeClick()
{
    auto* cardType = Find<QComboBox>("CardType");
    db::Table& payType = Table("PayType");
    // The first six flags say which card boxes are shown and the last six which must be filled,
    // both in the order of names. All start false, so with no card type chosen, or one that is not
    // in the table, every card box is hidden and none is required.
    bool flags[12] = {};
    const char* names[12] = {"SHOWCCARD", "SHOWEXPIRY", "SHOWNAME", "SHOWFROM", "SHOWISSUE", "SHOWVALID",
                             "MANCCARD",  "MANEXPIRY",  "MANNAME",  "MANFROM",  "MANISSUE",  "MANVALID"};
    // The key is brought to exactly four characters for the exact search: "A/C" becomes "A/C " and
    // a longer method is cut.
    if (payType.isOpen() && cardType->currentIndex() >= 0 &&
        payType.seek(cardType->currentData().toString().leftJustified(4, ' ', true), db::SeekMode::Exact))
        for (int i = 0; i < 12; ++i)
            flags[i] = payType.hasField(names[i]) && payType.field(names[i]).asBoolean();
    const auto show = [this](std::initializer_list<const char*> boxes, bool on) {
        for (const char* b : boxes)
            findChild<QWidget*>(b)->setVisible(on);
    };
    // The number flag governs the signature, authorisation and limit boxes too.
    show({"CreditCardNumber", "CreditCardCaption", "SignatureChecked", "AuthNumber", "AuthoriseCaption", "AuthLimit",
          "AuthLimitCaption"},
         flags[0]);
    show({"ValidTo", "ValidToCaption"}, flags[1]);
    show({"CardholderName", "CardNameCaption"}, flags[2]);
    show({"ValidFrom", "ValidFromCaption"}, flags[3]);
    show({"Issue", "IssueCaption"}, flags[4]);
    show({"CardValidation", "CardValidationCaption"}, flags[5]);
    // Flags 6 to 11 go over in the order SetTab91 takes them, from card number to validation, and
    // it marks the payment page anew.
    SetTab91(flags[6], flags[7], flags[8], flags[9], flags[10], flags[11]);
}

void TBookMaint::WireEvents()
{
    connect(MaintTab, &platform::PageControl::currentChanged, this, [this](int index) {
        if (changingTabs_)
            return;
        // The signal comes after the tab has moved, so the page being left is known only from
        // lastMainIndex_. Every move by code must therefore keep it up to date.
        const int from = lastMainIndex_;
        if (from != index && !MaintTabChanging(static_cast<MainPage>(from))) {
            // The check has put the user on the page at fault; stay where it left them.
            if (MaintTab->currentIndex() == index) {
                // Putting the old tab back signals once more; without the flag the page would be
                // checked a second time.
                changingTabs_ = true;
                MaintTab->setCurrentIndex(from);
                changingTabs_ = false;
            }
            lastMainIndex_ = MaintTab->currentIndex();
            return;
        }
        // Noted before the entry work, because MaintTabChange may call ShowPage, which records the
        // position again.
        lastMainIndex_ = index;
        MaintTabChange();
    });
    const auto button = [this](const char* name) { return Find<QPushButton>(name); };
    connect(button("btnClose"), &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(button("btnAccept"), &QPushButton::clicked, this, [this] { btnAcceptClick(); });
    connect(button("btnReject"), &QPushButton::clicked, this, [this] { btnRejectClick(); });
    connect(button("btnBack"), &QPushButton::clicked, this, [this] { btnBackClick(); });
    for (const char* name : {"btnBrowse", "btnInsert", "btnEdit", "btnBookOut", "btnBookIn", "btnCash", "btnCredit",
                             "btnInterim", "btnPrint", "btnAcrobat", "btnGreenCard", "btnAddAdditional", "btnPanic",
                             "btnAccident", "btnExchange"}) {
        QPushButton* b = button(name);
        // A copy of the name is kept, as the handler runs long after this loop has ended.
        const QString n = name;
        connect(b, &QPushButton::clicked, this, [this, b, n] {
            QString caption = b->text().remove('&');
            // The caption is read at each click, so a changed one is passed on as it then stands.
            // btnEdit, and a button without text, gives its tool tip instead.
            if (caption.isEmpty() || n == QLatin1String("btnEdit"))
                caption = b->toolTip();
            services_->Command(*this, n, caption);
        });
    }
    connect(Find<QComboBox>("cbReturn"), &QComboBox::currentIndexChanged, this, [this] { cbReturnChange(); });
    connect(Find<QComboBox>("cbEmploymentType"), &QComboBox::currentIndexChanged, this, [this] { SetTab23(); });
    // A proof of identity at position 14 asks for a third.
    for (const char* id : {"cbID1", "cbID2"})
        connect(Find<QComboBox>(id), &QComboBox::currentIndexChanged, this, [this] { MarkPage(BookPage::RenterDetails); });
    // The driver's number is captured by value, so each list keeps its own. A new licence type
    // renews the marks, the group boxes and the type text together.
    for (int d = 1; d <= 3; ++d)
        connect(Find<QComboBox>(LicenceListName(d)), &QComboBox::currentIndexChanged, this,
                [this, d] { SetDriverLicenceMarks(d); });
    for (int d = 1; d <= 3; ++d)
        for (const char* check : {"AnyConvictions", "AnyAccidents", "AnyMedical"})
            connect(Find<QCheckBox>(QStringLiteral("Driver%1%2").arg(d).arg(check)), &QCheckBox::toggled, this,
                    [this, d] { DriverEnter(d); });
    connect(Find<QComboBox>("cbPayType"), &QComboBox::currentIndexChanged, this, [this] { cbPayTypeChange(); });
    // Runs for a choice made by the user. SetPaymentMethod and cbPayTypeChange block this signal
    // and call CardTypeClick themselves where it is needed.
    connect(Find<QComboBox>("CardType"), &QComboBox::currentIndexChanged, this, [this] { CardTypeClick(); });
    connect(Find<QComboBox>("GDSSrcCombo"), &QComboBox::currentIndexChanged, this, [this] { GDSSrcComboChange(); });
    // Enter in the number box and Proceed on the new-booking panel are the life cycle's.
    connect(Find<QLineEdit>("ResNo"), &QLineEdit::returnPressed, this, [this] { services_->Command(*this, "ResNo", "Select"); });
    connect(Find<QPushButton>("Proceed"), &QPushButton::clicked, this, [this] { services_->Command(*this, "Proceed", "Proceed"); });
    connect(Find<QPushButton>("btnCancelInsert"), &QPushButton::clicked, this, [this] { CancelClick(); });
    // A label has no clicked signal, so its mouse release is caught in eventFilter.
    Find<QLabel>("IsAgreement")->installEventFilter(this);
    Find<QLabel>("IsAgreement")->setCursor(Qt::PointingHandCursor);
    Find<QLabel>("IsAgreement")->setToolTip("Click here to view reservations");
}
