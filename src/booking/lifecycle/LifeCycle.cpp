// The commands of a booking's life and the accept sequence of the agreement screen. Loading
// a booking is in BookingLoad.cpp, the values a save writes in BookingGather.cpp.
#include "booking/lifecycle/LifeCycle.h"

#include "booking/BookMaint.h"
#include "booking/CommandStates.h"
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/BookingRules.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "booking/query/AgQuery.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <exception>
#include <stdexcept>

using namespace lifecycle;

namespace {

TPayer& payerSlot()
{
    static TPayer payer;
    return payer;
}

QString numberWord(bool agreementMode)
{
    return agreementMode ? QStringLiteral(" agreement") : QStringLiteral(" reservation");
}

} // namespace

TLifeCycle::TLifeCycle() = default;
TLifeCycle::~TLifeCycle() = default;

void TLifeCycle::SetPayer(TPayer payer) { payerSlot() = std::move(payer); }

TPayer TLifeCycle::Payer()
{
    if (payerSlot())
        return payerSlot();
    return [](TPaymentRequest& r) {
        TMain* main = TMain::Instance();
        return main ? main->GetPayment(r) : false;
    };
}

// ---- commands ---------------------------------------------------------------------------

bool TLifeCycle::Command(TBookMaint& screen, const QString& button)
{
    if (button == QLatin1String("btnBrowse"))
        btnBrowseClick(screen);
    else if (button == QLatin1String("btnInsert"))
        btnInsertClick(screen);
    else if (button == QLatin1String("Proceed"))
        ProceedClick(screen);
    else if (button == QLatin1String("ResNo"))
        ResNoKeyPress(screen);
    else if (button == QLatin1String("IsAgreement"))
        IsAgreementClick(screen);
    else if (button == QLatin1String("btnEdit"))
        btnEditClick(screen);
    else if (button == QLatin1String("btnBookOut"))
        btnBookOutClick(screen);
    else if (button == QLatin1String("btnBookIn"))
        btnBookInClick(screen);
    else if (button == QLatin1String("btnCash"))
        btnCashClick(screen);
    else if (button == QLatin1String("btnCredit"))
        btnCreditClick(screen);
    else
        return false;
    return true;
}

void TLifeCycle::IsAgreementClick(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    st.AgreementMode = !st.AgreementMode;
    screen.ApplyBoxStates(booking::BookingKindStatesFor(st.AgreementMode));
}

void TLifeCycle::ResNoKeyPress(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    const QString word = numberWord(st.AgreementMode);
    const std::int64_t number = screen.Model().NumberSought;
    db::Table& booking = screen.Table("Booking");
    const QString previous = booking.indexName();
    booking.cancelScope();
    booking.setFiltered(false);
    booking.setIndexName(st.AgreementMode ? QStringLiteral("RA") : QStringLiteral("RESNO"));
    const bool found = number > 0 && booking.seek(FormatNumber6(number), db::SeekMode::Exact);
    if (!found) {
        booking.setIndexName(previous);
        AskOk("This" + word + " is not on file");
        return;
    }
    const qint64 rec = booking.recNo();
    booking.setIndexName(previous);
    booking.gotoRecord(rec);
    if (!MainState().GetMonthEndStatus()
        && !(booking.field("STATUS").asInteger() == 2 && !booking.field("LINVOICED").asBoolean())) {
        AskOk("Only closed agreements may be opened until the month end has been run");
        return;
    }
    bookingFound(screen);
}

void TLifeCycle::bookingFound(TBookMaint& screen)
{
    screen.State().OperationType = TBookingOperation::boIdle;
    ReadBook(screen, false, false);
}

void TLifeCycle::btnBrowseClick(TBookMaint& screen)
{
    TMain* main = TMain::Instance();
    auto* query = main ? qobject_cast<TAgQuery*>(main->RunDialog(QStringLiteral("TAgQuery"))) : nullptr;
    if (!query || query->isVisible()) {
        AskOk("The agreement view is already running. Please exit Quintarell and try again");
        return;
    }
    TBookingState& st = screen.State();
    auto* box = query->findChild<QCheckBox*>("cbAgreement");
    if (box)
        box->setChecked(st.AgreementMode);
    if (query->exec() != 6)
        return;
    const bool agreement = box ? box->isChecked() : st.AgreementMode;
    screen.Model().NumberSought = MainState().GetAgreementNumber();
    screen.Binding().ShowAnew(booking::Box::ResNo);
    if (agreement != st.AgreementMode)
        IsAgreementClick(screen);
    ResNoKeyPress(screen);
}

// ---- a new booking ----------------------------------------------------------------------

void TLifeCycle::btnInsertClick(TBookMaint& screen)
{
    screen.CheckForMonthEnd();
    // Only while the command is on offer: its button and the command bar shown.
    auto* insert = screen.Binding().View(booking::Box::btnInsert);
    auto* bar = screen.Binding().View(booking::Box::ButtonPanel);
    if (!insert || insert->isHidden() || (bar && bar->isHidden()))
        return;
    TBookingState& st = screen.State();
    const bool ours = AskYesNo("Is this rental on your insurance", true);
    QList<int> types = ours ? QList<int>{1, 3, 4, 8, 10} : QList<int>{0, 2, 5, 6};
    if (!ours && !MainState().GetFlags(TMainState::FlagScheme))
        types << 7 << 9 << 11;
    st.RentalTypeChoices = types;
    // The list offers the types of the answer; none is chosen yet.
    if (auto* list = screen.Binding().View<QComboBox>(booking::Box::cbRentalType)) {
        list->clear();
        for (int t : types)
            list->addItem(RentalTypeText(t, true));
    }
    screen.ApplyBoxStates(booking::NewBookingCaptionStatesFor(st.AgreementMode, !ours));
    TBookingModel& m = screen.Model();
    m.RentalType = -1;
    m.InsertUserName.clear();
    m.IsGDS = m.IsDelivered = m.AgreeDelivered = false;
    screen.Binding().ShowAnew({booking::Box::cbRentalType, booking::Box::InsertUserName, booking::Box::IsGDS,
                      booking::Box::IsDelivered, booking::Box::cbAgreeDelivered});
    screen.Focus(booking::Box::InsertUserName);
    screen.ApplyBoxStates(booking::NewBookingQuestionStatesFor(!ours, st.GDSInUse));
    if (auto* panel = screen.Binding().View(booking::Box::InsertPanel))
        panel->raise();
    MainState().ResetAgreementVAT();
}

void TLifeCycle::ProceedClick(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    const QString userName = m.InsertUserName.trimmed();
    if (userName.isEmpty()) {
        AskOk("Please enter your name");
        screen.Focus(booking::Box::InsertUserName);
        return;
    }
    if (m.RentalType < 0) {
        AskOk("You must select the rental type");
        screen.Focus(booking::Box::cbRentalType);
        return;
    }
    // The delivery terms are asked for while their panel is up (put up by ticking a delivered
    // vehicle).
    auto* delivery = screen.Binding().View(booking::Box::DeliveryPanel);
    if (delivery && delivery->isVisibleTo(&screen) && !m.AgreeDelivered) {
        AskOk("You must accept the terms and conditions of selecting a delivered vehicle before proceeding");
        return;
    }
    TBookingState& st = screen.State();
    MainState().SetUser(userName.toUpper());
    if (TMain* m = TMain::Instance())
        m->SetStatusText(2, MainState().GetUser());
    const TBookingOperation op = st.AgreementMode ? TBookingOperation::boNewAgreement : TBookingOperation::boNewReservation;
    const int rentalType = st.RentalTypeChoices.value(m.RentalType, -1);
    const bool gds = m.IsGDS;
    const bool delivered = m.IsDelivered;
    screen.ApplyBoxStates(booking::InsertPanelStatesFor(false));
    // A new booking starts at the ordinary rates, whatever the booking shown before had.
    m.WeekendRate = false;
    screen.Binding().Show();
    screen.StartOperation(op, rentalType, gds);
    st.CurrentStatus = op == TBookingOperation::boNewAgreement ? 1 : 0;
    st.AddDefaultExtras = !st.CourtesyRental;
    screen.setWindowTitle("Adding a new" + numberWord(st.AgreementMode));
    screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(op));
    screen.Model().EnteredBy = MainState().GetUser();
    screen.Binding().ShowAnew(booking::Box::EnteredBy);
    ReadCashVariables(screen, true);
    pay_ = TPaymentFigures();
    damageBefore_ = theftBefore_ = Currency();
    locked_ = false;
    screen.ApplyBoxStates(booking::DeliveredStatesFor(delivered));
    if (st.CompanyRental) {
        screen.Model().BookingNotes.clear();
        screen.Binding().ShowAnew(booking::Box::BookingNotes);
    }
    screen.ApplyBoxStates(booking::PanicStatesFor(true));
    FixAccountPayment(screen);
    // A new booking starts with the vehicle group the customer wants.
    screen.Focus(booking::Box::ChargedGroup);
}

// ---- operations on the booking on screen ------------------------------------------------

namespace {

// Asks the user's name and makes sure the screen stands on a booking; false when none is shown.
bool bookingOnScreen(TBookMaint& screen)
{
    db::Table& booking = screen.Table("Booking");
    return booking.isOpen() && !booking.eof() && booking.recNo() > 0 && screen.Model().ReservationNumber > 0;
}

} // namespace

void TLifeCycle::btnEditClick(TBookMaint& screen)
{
    if (!bookingOnScreen(screen))
        return;
    screen.GetUserName();
    TBookingState& st = screen.State();
    st.OperationType = TBookingOperation::boAmend;
    if (!ReadBook(screen, true, false))
        return;
    screen.EditOn(true, true, true, true);
    screen.setWindowTitle((st.CurrentStatus == 0 ? QStringLiteral("Amending reservation ")
                                                 : QStringLiteral("Amending rental agreement "))
                          + QString::number(st.CurrentStatus == 0 ? ResNoOnScreen(screen) : st.CurrentRANumber));
    screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(TBookingOperation::boAmend));
    ReadCashVariables(screen, false);
    screen.ApplyBoxStates(booking::AmendStartStates());
    // A closed agreement is amended for its charges: they are shown at once.
    if (st.CurrentStatus == 2)
        screen.ShowPage(booking::BookPage::ChargeDetails);
}

void TLifeCycle::btnBookOutClick(TBookMaint& screen)
{
    if (!bookingOnScreen(screen))
        return;
    screen.GetUserName();
    TBookingState& st = screen.State();
    st.OperationType = TBookingOperation::boBookOut;
    if (!ReadBook(screen, true, true))
        return;
    screen.EditOn(true, true, false, false);
    const QDateTime now = db::now();
    // The hire starts now (to the minute), on no vehicle yet; its end follows from its days.
    TBookingModel& m = screen.Model();
    m.RentalFromDate = now.date();
    m.RentalFromTime = QTime(now.time().hour(), now.time().minute());
    db::Table& system = screen.Table("System");
    if (system.isOpen())
        TimeNowStamped(system);
    SetRentalToDateFromDays(screen, int(screen.Table("Booking").field("HIREDAYS").asInteger()));
    m.MileageOut = 0;
    m.UnitNumber = 0;
    m.BookedOutOn = now.date();
    m.BookedOutAt = now.time().toString("hh:mm");
    m.BookedOutBy = MainState().GetUser();
    screen.Binding().Show();
    screen.ApplyBoxStates(booking::OperationStartStatesFor(TBookingOperation::boBookOut));
    screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(TBookingOperation::boBookOut));
    screen.setWindowTitle("Booking out reservation " + QString::number(ResNoOnScreen(screen)));
    ReadCashVariables(screen, false);
    screen.SetVisibles(false);
    // The hire starts now unless the clerk says otherwise.
    screen.Focus(booking::Box::RentalFromDate);
}

void TLifeCycle::btnBookInClick(TBookMaint& screen)
{
    if (!bookingOnScreen(screen))
        return;
    screen.GetUserName();
    if (screen.State().CurrentStatus == 0)
        DeleteReservation(screen);
    else
        BookInAgreement(screen);
}

void TLifeCycle::BookInAgreement(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    st.OperationType = TBookingOperation::boBookIn;
    if (!ReadBook(screen, true, true))
        return;
    const bool open = screen.Table("Booking").field("STATUS").asInteger() == 1;
    ShowBookedIn(screen);
    if (!LockBookingVehicle(screen))
        return;
    if (open) {
        screen.Model().MileageIn = 0;
        screen.Binding().ShowAnew(booking::Box::MileageIn);
    }
    screen.EditOn(true, true, false, false);
    screen.ApplyBoxStates(booking::OperationStartStatesFor(TBookingOperation::boBookIn));
    ReadCashVariables(screen, false);
    st.ClosingAgreement = true;
    st.InvoiceNow = true;
    const bool interim = screen.Table("Booking").field("INTERIM").asInteger() > 0;
    if (open && !interim)
        st.InvoiceNow = AskYesNo("Do you want to produce the invoice now", true);
    screen.setWindowTitle((st.InvoiceNow ? QStringLiteral("Invoicing") : QStringLiteral("Closing"))
                          + QStringLiteral(" rental agreement ") + QString::number(st.CurrentRANumber));
    // Closing without invoicing now: the Charges page captions it "Accept and close agreement".
    screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(TBookingOperation::boBookIn));
    if (!open)
        return;
    // The damage in starts as the damage out; its second line is written afresh.
    TBookingModel& m = screen.Model();
    m.DamageIn1 = m.DamageOut1;
    m.DamageIn2.clear();
    screen.Binding().ShowAnew({booking::Box::DamageIn1, booking::Box::DamageIn2});
    // Damaged: the condition is chosen by the clerk; otherwise it is the fourth of the list.
    if (AskYesNo("Has the vehicle been damaged", false)) {
        m.DamageIn1.clear();
        m.ReturnCode.clear();
    } else {
        m.DamageIn1 = QStringLiteral("See check-in slip");
        m.ReturnCode = QStringLiteral("004");
    }
    screen.Binding().ShowAnew({booking::Box::DamageIn1, booking::Box::cbReturn});
    // The hire ends today, now: the end time, the days on rent and the hire charge follow.
    m.RentalToDate = st.Today;
    screen.Binding().Show();
    screen.Services().Pricing().RentalToDateExit(screen);
}

bool TLifeCycle::LockBookingVehicle(TBookMaint& screen)
{
    db::Table& vehicle = screen.Table("Vehicle");
    const qint64 unit = screen.Table("Booking").field("UNIT").asInteger();
    if (unit <= 0 || !vehicle.isOpen())
        return true;
    try {
        if (vehicle.state() == db::TableState::Edit && vehicle.field("UNIT").asInteger() == unit)
            return true;
        if (vehicle.state() == db::TableState::Edit)
            vehicle.cancel();
        vehicle.cancelScope();
        vehicle.setIndexName(QStringLiteral("UNIT"));
        if (vehicle.seek(FormatNumber6(unit), db::SeekMode::Exact))
            LockRecord(vehicle, QStringLiteral("vehicle"), true);
    } catch (const db::DbError& e) {
        // Nothing of the operation has been written: it ends as it began.
        AskOk(e.message());
        endOperation(screen);
        return false;
    }
    return true;
}

void TLifeCycle::ShowBookedIn(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    m.BookedInOn = screen.State().Today;
    m.BookedInBy = MainState().GetUser();
    m.BookedInCashOut = MainState().GetCashOut().trimmed();
    screen.Binding().ShowAnew({booking::Box::BookedInOn, booking::Box::BookedInBy, booking::Box::BookedInCashOut});
}

void TLifeCycle::DeleteReservation(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    db::Table& booking = screen.Table("Booking");
    const std::int32_t resNo = std::int32_t(booking.field("RESNO").asInteger());
    db::Table& cash = screen.Table("Cash");
    cash.setIndexName(QStringLiteral("RA"));
    const QString key = FormatNumber6(std::int64_t(resNo));
    cash.setScope(key, key);
    cash.first();
    const bool withCash = !cash.eof();
    if (!AskYesNo(withCash ? "Do you really want to cancel this reservation and refund any outstanding deposits"
                           : "Do you really want to delete this reservation",
                  false))
        return;
    if (!withCash) {
        // The reservation and its extras go together, or not at all.
        try {
            db::Transaction tx(*booking.database());
            LockRecord(booking, QStringLiteral("booking"), true);
            SaveTables tables(screen);
            TBookingSaver(tables.tables()).DeleteReservation(resNo);
            tx.commit();
        } catch (const std::exception& e) {
            booking.cancel();
            AskOk(QString::fromUtf8(e.what()));
        }
        endOperation(screen);
        return;
    }
    // Closed with a refund of everything received. The extras stay until the whole save
    // commits: the save itself removes them.
    st.OperationType = TBookingOperation::boBookIn;
    if (!ReadBook(screen, true, false))
        return;
    st.OperationType = TBookingOperation::boBookIn;
    st.ClosingAgreement = true;
    st.InvoiceNow = true;
    st.CalcFieldsOn = false;
    Currency refund = -TotalFigure(screen, TotalField::TotalPaid);
    if (refund > Currency())
        refund = Currency();
    ShowBookedIn(screen);
    TBookingModel& m = screen.Model();
    m.RentalToDate = m.RentalFromDate;
    m.RentalToTime = m.RentalFromTime;
    screen.Binding().Show();
    // No hire, no waiver, no days and no mileage: the days on rent are shown empty.
    m.HireCharge = m.DailyRate = m.CDWPerDay = Currency();
    m.SetDaysOnRent(0, 0);
    m.DaysCharged = 0;
    m.MileageOut = m.MileageIn = 0;
    screen.Binding().ShowAnew({booking::Box::RDHireCharge, booking::Box::RDDailyRate, booking::Box::CDWPerDay,
                      booking::Box::DaysCharged, booking::Box::MileageOut, booking::Box::MileageIn});
    screen.Binding().ShowEmpty(booking::Box::DaysOnRent);
    ClearExtrasOnScreen(screen);
    for (int n : {int(TotalField::HireGoods), int(TotalField::HireVAT), int(TotalField::HireTotal),
                  int(TotalField::DailyGoods), int(TotalField::DailyVAT), int(TotalField::DailyTotal),
                  int(TotalField::ExtrasGoods), int(TotalField::ExtrasVAT), int(TotalField::ExtrasLevy),
                  int(TotalField::ExtrasTotal), int(TotalField::InvoiceGoods), int(TotalField::InvoiceVAT),
                  int(TotalField::InvoiceTotal)})
        SetTotalFigure(screen, n, Currency());
    // The totals price the rates again at nothing; no revenue is left of the hire either.
    screen.Services().SetAllTotals(screen, true);
    screen.Services().Pricing().GetRentalRevenue(screen, true);
    pay_ = paymentFigures(screen);
    ProcessFinalAmount(pay_, refund, Payer());
    storePaymentFigures(screen, pay_);
    TBookingSave save = GatherSave(screen);
    save.cancelled = true;
    save.extras.clear();
    save.daysToInvoice = 0;
    // The cancellation has no pages of its own to go back to: after a failed save (told, and
    // nothing written) the reservation is let go as it was, for the clerk to cancel it again.
    if (WriteBooking(screen, save)) {
        screen.EditOn(false, true, false, false);
        settleForPrint(st, pay_);
        try {
            screen.Services().Documents().RePrintForm(screen, true, true, false);
        } catch (const std::exception& e) {
            AskOk(QString::fromUtf8(e.what()));
        }
    }
    outcomeUnknown_ = false;
    st.CalcFieldsOn = true;
    leaveOperation(screen);
}

void TLifeCycle::btnCreditClick(TBookMaint& screen)
{
    if (!bookingOnScreen(screen))
        return;
    if (!AskYesNo("Do you wish to add a credit note for this agreement", false))
        return;
    screen.GetUserName();
    TBookingState& st = screen.State();
    st.OperationType = TBookingOperation::boCreditNote;
    if (!ReadBook(screen, false, true))
        return;
    ShowBookedIn(screen);
    if (!LockBookingVehicle(screen))
        return;
    screen.EditOn(true, true, false, false);
    screen.ApplyBoxStates(booking::OperationStartStatesFor(TBookingOperation::boCreditNote));
    st.CreditedRANumber = st.CurrentRANumber;
    screen.setWindowTitle("Crediting rental agreement " + QString::number(st.CurrentRANumber));
    screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(TBookingOperation::boCreditNote));
    ReadCashVariables(screen, false);
    // The credit note is a document of its own: nothing has been paid against it, so the cash
    // received by the agreement it credits is not carried onto it (its TOTALPAID starts at 0).
    for (int n : {int(TotalField::TotalPaid), int(TotalField::FinalDue), int(TotalField::FinalTaken),
                  int(TotalField::Owing)})
        SetTotalFigure(screen, n, Currency());
    screen.Binding().Show();
    st.CashToDate = Currency();
    // Nor does it take or refund anything: the credited agreement's final payment is not its.
    st.FinalAmount = Currency();
    st.RefundDue = false;
    st.CurrentRANumber = 0;
    MainState().ResetAgreementVAT();
}

void TLifeCycle::btnCashClick(TBookMaint& screen)
{
    if (!bookingOnScreen(screen))
        return;
    if (!AskYesNo("Do you wish to receive cash against this invoice", true))
        return;
    screen.GetUserName();
    TBookingState& st = screen.State();
    st.OperationType = TBookingOperation::boReceiveCash;
    if (!ReadBook(screen, true, false))
        return;
    screen.EditOn(true, true, false, false);
    screen.SetMainShown(booking::MainPage::Extensions, true);
    screen.ShowPage(booking::BookPage::CashPanel);
    screen.ApplyBoxStates(booking::CashReceiptStates());
    if (auto* panel = screen.Binding().View(booking::Box::CashReceiptPanel))
        panel->raise();
    screen.Model().CashReceiptDate = st.Today;
    screen.Model().CashReceiptAmount = Currency();
    screen.Binding().Show();
    // The receipt may be by any payment method: the whole payment-type table, unscoped and
    // unfiltered, in method order; the clerk chooses one.
    if (auto* methods = screen.Binding().View<QComboBox>(booking::Box::CashReceiptMethod)) {
        methods->clear();
        db::Table& payType = screen.Table("PayType");
        if (payType.isOpen()) {
            payType.cancelScope();
            payType.setFiltered(false);
            for (payType.first(); !payType.eof(); payType.next())
                methods->addItem(payType.field("DESCR").asString().trimmed(),
                                 payType.field("METHOD").asString().trimmed());
        }
    }
    screen.Model().CashReceiptMethod.clear();
    screen.Binding().ShowAnew(booking::Box::CashReceiptMethod);
    screen.setWindowTitle(QStringLiteral("Receiving cash against ")
                          + (st.CurrentStatus == 0 ? QStringLiteral("reservation ") : QStringLiteral("rental agreement "))
                          + QString::number(st.CurrentStatus == 0 ? ResNoOnScreen(screen) : st.CurrentRANumber));
    ReadCashVariables(screen, false);
    screen.ApplyBoxStates(booking::AcceptOpenStatesFor(false));
    auto* amount = screen.Binding().View<QLineEdit>(booking::Box::CashReceiptAmount);
    if (amount && !amount->property("lifeCycleExit").toBool()) {
        amount->setProperty("lifeCycleExit", true);
        QObject::connect(amount, &QLineEdit::editingFinished, &screen, [this, &screen] {
            if (!screen.State().Rejecting && screen.State().OperationType == TBookingOperation::boReceiveCash)
                CashReceiptAmountExit(screen);
        });
    }
}

bool TLifeCycle::CashReceiptAmountExit(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    // Typed money: an amount from 0 to 99,999.99, rewritten as "0.00" (ValidateFive).
    auto* edit = screen.Binding().View<QLineEdit>(booking::Box::CashReceiptAmount);
    if (!edit || !ValidateCurrencyEdit(edit, "%5.2f", Currency::fromRaw(999999900), Currency()))
        return false;
    TBookingModel& m = screen.Model();
    const Currency amount = m.CashReceiptAmount;
    // Shown again as an amount.
    screen.Binding().ShowAnew(booking::Box::CashReceiptAmount);
    SetTotalFigure(screen, TotalField::TotalPaid, RoundMoney(amount + st.CashToDate));
    // The totals worked out again: the amount owing falls by the receipt.
    screen.Services().SetAllTotals(screen, true);
    m.CashReceivedOn = m.CashReceiptDate;
    screen.Binding().ShowAnew(booking::Box::CashReceivedOn);
    screen.ApplyBoxStates(booking::AcceptOpenStatesFor(false));
    return true;
}

// ---- ending -----------------------------------------------------------------------------

void TLifeCycle::UnlockBooking(TBookMaint& screen)
{
    for (const char* name : {"Booking", "Vehicle", "ExchangeVehicle"}) {
        db::Table& t = screen.Table(name);
        if (t.isOpen() && (t.state() == db::TableState::Edit || t.state() == db::TableState::Insert))
            t.cancel();
    }
    locked_ = false;
}

void TLifeCycle::AbandonOperation(TBookMaint& screen, bool print)
{
    UnlockBooking(screen);
    // The vehicle list of the pricing area, when it has made one.
    // The expiry panel goes with the operation, and the pages it had closed off come back.
    auto* expiry = screen.Binding().View(booking::Box::ExpiryPanel);
    screen.ApplyBoxStates(booking::AbandonStatesFor(expiry && !expiry->isHidden()));
    // Nothing is printed for a new booking abandoned at its first questions.
    auto* insert = screen.Binding().View(booking::Box::InsertPanel);
    if (print && !(insert && insert->isVisible()))
        screen.Services().Documents().RePrintForm(screen, false, false, true);
    if (screen.State().TemporaryReinstated
        && AskYesNo("You reinstated a temporary vehicle for this agreement.\nDo you want to remove it now", true)) {
        try {
            db::Transaction tx(*screen.Table("Booking").database());
            screen.Services().Pricing().RemoveReinstatedVehicle(screen);
            tx.commit();
        } catch (const std::exception& e) {
            AskOk(QString::fromUtf8(e.what()));
        }
    }
    screen.ApplyBoxStates(booking::IdleCommandStates());
}

void TLifeCycle::endOperation(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    UnlockBooking(screen);
    db::Table& booking = screen.Table("Booking");
    screen.EditOn(false, true, false, false);
    // Idle before the screen is emptied, so that it is emptied as the selection state has it.
    st.OperationType = TBookingOperation::boIdle;
    screen.InitBook(st.AgreementMode, false);
    screen.setWindowTitle("Agreement processing");
    screen.ApplyBoxStates(booking::PanicStatesFor(false));
    booking.first();
    if (booking.eof() && booking.filtered()) {
        booking.setFiltered(false);
        booking.first();
    }
}

bool TLifeCycle::SaveDateChecks(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    const TBookingOperation op = st.OperationType;
    // Whether the hire now ends later than it did when loaded: the people's insurance
    // pre-check of an amendment runs only then.
    st.DatesExtended = (op == TBookingOperation::boBookIn || (op == TBookingOperation::boAmend && st.CurrentStatus != 2))
        && datesExtended(screen);
    if (!screen.Services().Pricing().ValidateDates(screen))
        return false;
    if ((op == TBookingOperation::boNewAgreement || op == TBookingOperation::boBookOut) && st.MinibusVehicle
        && PaymentMethodOf(screen).trimmed().toUpper() == QLatin1String("CASH")) {
        AskOk("Cash may not be used as the payment type for minibus rentals");
        return false;
    }
    return true;
}

void TLifeCycle::ScreenStarted(TBookMaint& screen)
{
    // A save whose process ended before its postings reached the accounts folder left them
    // queued: they are made now, once each.
    ApplyPostingsNow(screen, false);
}

void TLifeCycle::PaymentDetailsEnter(TBookMaint& screen)
{
    const TBookingState& st = screen.State();
    const bool operating = st.OperationType != TBookingOperation::boIdle;
    screen.ApplyBoxStates(booking::PaymentPageStatesFor(operating));
    if (!operating)
        return;
    // The payer and main driver must be there before the booking may be accepted; an
    // agreement needs its vehicle too.
    FixAccountPayment(screen);
    if (st.OperationType == TBookingOperation::boBookIn && !st.InvoiceNow)
        screen.ApplyBoxStates(booking::AcceptCaptionStatesFor(st.OperationType, true));
    if (!screen.Services().People().CheckForRenter(screen, st.CurrentStatus > 0))
        return;
    screen.ApplyBoxStates(booking::AcceptOpenStatesFor(true));
}

void TLifeCycle::FixAccountPayment(TBookMaint& screen)
{
    // A central-reservations booking is paid on account: the payer kind is the account's and
    // may not be changed while the payment details may be edited.
    const TBookingState& st = screen.State();
    if (st.CurrentRentalType != 7 || !screen.PageShown(booking::BookPage::PaymentDetails))
        return;
    TBookingModel& m = screen.Model();
    const bool editable = screen.PageWidget(booking::BookPage::PaymentDetails)->isEnabled();
    if (m.PayType.isEmpty() || editable)
        m.PayType = TBookingModel::AccountPayType();
    screen.Binding().ShowAnew(booking::Box::cbPayType);
    if (!editable)
        return;
    screen.ApplyBoxStates(booking::PayerKindStatesFor(false));
    screen.Focus(booking::Box::InvoiceFAO);
}

bool TLifeCycle::datesExtended(TBookMaint& screen) const
{
    const TBookingState& st = screen.State();
    const QDate to = screen.Model().RentalToDate;
    if (!to.isValid() || !st.LoadedEndDate.isValid())
        return false;
    if (to > st.LoadedEndDate)
        return true;
    return to == st.LoadedEndDate && screen.Model().ToTimeFigure() > Currency::fromDouble(TimeNumber(st.LoadedEndTime));
}

// ---- payments ---------------------------------------------------------------------------

TPaymentFigures TLifeCycle::paymentFigures(TBookMaint& screen)
{
    const TBookingState& st = screen.State();
    TPaymentFigures f;
    f.invoiceTotal = TotalFigure(screen, TotalField::InvoiceTotal);
    f.reservationFees = TotalFigure(screen, TotalField::ReservationDeposit);
    f.bookOutDeposit = TotalFigure(screen, TotalField::BookOutDeposit);
    f.damageExcess = screen.Model().Damage;
    f.totalPaid = TotalFigure(screen, TotalField::TotalPaid);
    f.finalTaken = TotalFigure(screen, TotalField::FinalTaken);
    f.depositRequired = TotalFigure(screen, TotalField::QuoteDeposit);
    f.theftExcess = screen.Model().Theft;
    f.method = PaymentMethodOf(screen);
    f.methodDescription = booking::PaymentMethodDescription(screen);
    f.depMethod = screen.Table("TempFile").field("DEPMETHOD").asString().trimmed();
    f.accountKind = screen.Model().AccountPayer();
    f.cashToDate = st.CashToDate;
    f.minibus = st.MinibusVehicle;
    f.invoiceNow = st.InvoiceNow;
    f.hireExtended = st.DatesExtended;
    f.interimIssued = screen.Table("Booking").isOpen() && st.OperationType != TBookingOperation::boNewAgreement
        && st.OperationType != TBookingOperation::boNewReservation && screen.Table("Booking").field("INTERIM").asInteger() > 0;
    return f;
}

void TLifeCycle::settleForPrint(TBookingState& st, const TPaymentFigures& f)
{
    // The invoice printed now reads the settlement as the booking now stands, as a copy printed
    // later reads it from the file: the amount paid (negative: refunded) at closing and the
    // cash received in all.
    st.RefundDue = f.refundDue;
    st.FinalAmount = f.refundDue ? -f.finalTaken : f.finalTaken;
    st.CashToDate = f.totalPaid;
}

void TLifeCycle::SettleFinalInvoice(TBookMaint& screen, Currency invoicesTotal)
{
    TBookingState& st = screen.State();
    pay_ = paymentFigures(screen);
    // The deposits held are set against all the agreement's invoices, not the booking's total.
    pay_.invoiceTotal = invoicesTotal;
    pay_.invoiceNow = true;
    ProcessFinalAmount(pay_, invoicesTotal - st.CashToDate, Payer());
    storePaymentFigures(screen, pay_);
    settleForPrint(st, pay_);
}

void TLifeCycle::storePaymentFigures(TBookMaint& screen, const TPaymentFigures& f)
{
    TBookingState& st = screen.State();
    SetTotalFigure(screen, TotalField::ReservationDeposit, f.reservationFees);
    SetTotalFigure(screen, TotalField::BookOutDeposit, f.bookOutDeposit);
    SetTotalFigure(screen, TotalField::TotalPaid, f.totalPaid);
    SetTotalFigure(screen, TotalField::FinalTaken, f.finalTaken);
    SetTotalFigure(screen, TotalField::QuoteDeposit, f.depositRequired);
    SetTotalFigure(screen, TotalField::TheftExcess, f.theftExcess);
    db::Table& temp = screen.Table("TempFile");
    if (temp.state() != db::TableState::Edit)
        temp.edit();
    temp.field("DEPMETHOD").setAsString(f.depMethod);
    st.RefundDue = f.refundDue;
    st.ExtensionDeposit = f.extensionDeposit;
    screen.Services().SetAllTotals(screen, true);
}

void TLifeCycle::ReadCashVariables(TBookMaint& screen, bool starting)
{
    TBookingState& st = screen.State();
    const bool newBooking = st.OperationType == TBookingOperation::boNewReservation
        || st.OperationType == TBookingOperation::boNewAgreement;
    if (starting && newBooking)
        st.CashToDate = Currency();
    else if (screen.Table("Booking").isOpen() && !screen.Table("Booking").eof())
        st.CashToDate = screen.Table("Booking").field("TOTALPAID").asCurrency();
    SetTotalFigure(screen, TotalField::TotalPaid, st.CashToDate);
}

// ---- accept -----------------------------------------------------------------------------

void TLifeCycle::SaveBooking(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    const TBookingOperation op = st.OperationType;
    const QString note = st.InvoiceNow
        ? QString()
        : QStringLiteral(". Note that you will be producing the invoice for this agreement at a later date and time");
    st.DatesExtended = (op == TBookingOperation::boBookIn || (op == TBookingOperation::boAmend && st.CurrentStatus != 2))
        && datesExtended(screen);
    if (op == TBookingOperation::boBookIn && TotalFigure(screen, TotalField::HireTotal) == Currency()) {
        screen.Model().CDWPerDay = Currency();
        screen.Binding().ShowAnew(booking::Box::CDWPerDay);
        screen.Services().Pricing().CDWPerDayExit(screen);
    }
    const platform::Answer answer = AskYesNoCancel("Confirm record changes" + note, 0);
    if (answer == platform::Answer::Cancel) {
        screen.Services().People().TidyClearance(screen);
        return;
    }
    if (answer == platform::Answer::No) {
        screen.Services().Documents().RePrintForm(screen, false, false, true);
        endOperation(screen);
        screen.ApplyBoxStates(booking::PanicStatesFor(false));
        return;
    }
    // What the figures are before the accept: a save that fails puts them back, also when a
    // step of it leaves by exception (the server went out of reach).
    const TAcceptFigures before = TakeAcceptFigures(screen);
    struct PutBackOnException {
        TBookMaint& screen;
        const TAcceptFigures& figures;
        const int exceptions = std::uncaught_exceptions();
        bool saved = false; // the figures of a booking written stay as they were taken
        ~PutBackOnException()
        {
            if (saved || std::uncaught_exceptions() <= exceptions)
                return;
            try {
                PutBackAcceptFigures(screen, figures);
                screen.Services().SetAllTotals(screen, true);
                screen.State().CalcFieldsOn = true;
            } catch (...) {
            }
        }
    } putBackOnException{screen, before};
    // 12. Figures of the accept.
    st.CalcFieldsOn = false;
    TQuoteService& quotes = screen.Services().Quotes();
    TPricingService& pricing = screen.Services().Pricing();
    pricing.GetRentalRevenue(screen, op != TBookingOperation::boCreditNote && !st.CreditNoteBooking);
    quotes.GetVemkoDetails(screen);
    if (op == TBookingOperation::boNewAgreement || op == TBookingOperation::boBookOut) {
        damageBefore_ = screen.Model().Damage;
        theftBefore_ = screen.Model().Theft;
    }
    // 13. The insurance quotation.
    TQuoteResult quote = TQuoteResult::Answered;
    bool quoted = false;
    const auto cancelled = [&](TQuoteResult r) { return r == TQuoteResult::Abandon || r == TQuoteResult::Declined; };
    const auto acceptQuote = [&]() {
        return TotalFigure(screen, TotalField::QuoteCost) == Currency()
            || AskYesNo("Do you accept this remote server quotation", true);
    };
    const bool revenueChanged = (st.RentalRevenue - st.LoadedRentalRevenue).raw > 10
        || (st.RentalRevenue - st.LoadedRentalRevenue).raw < -10
        || (st.InsuranceRevenue - st.LoadedInsuranceRevenue).raw > 10
        || (st.InsuranceRevenue - st.LoadedInsuranceRevenue).raw < -10;
    const bool requote = revenueChanged || st.DatesExtended || st.InsuranceExtraChanged;
    bool stop = false;
    // A site without a quotation-service identifier books without asking the service.
    const bool quoting = SiteTakesQuotations(MainState().GetLocation(23));
    switch (op) {
    case TBookingOperation::boNewReservation:
        if (!quoting)
            break;
        st.QuoteNumber.clear();
        st.QuoteApproval.clear();
        quote = quotes.SendToVemko(screen, 0, 0, "quick quote");
        st.QuoteNumber.clear();
        st.QuoteApproval.clear();
        stop = quote == TQuoteResult::Declined;
        quoted = true;
        break;
    case TBookingOperation::boAmend:
        if (!quoting)
            break;
        if (st.CurrentStatus == 0 && st.DatesExtended) {
            quote = quotes.SendToVemko(screen, 0, 0, "quick quote");
            stop = quote == TQuoteResult::Declined;
            quoted = true;
        } else if (st.CurrentStatus == 1 && !st.QuoteNumber.isEmpty() && requote) {
            screen.SetMainPage(booking::MainPage::Charges);
            quote = quotes.SendToVemko(screen, 1, 4, "get quote");
            stop = cancelled(quote) || (quote == TQuoteResult::Answered && !acceptQuote());
            if (!stop && quote == TQuoteResult::Answered)
                stop = cancelled(quote = quotes.SendToVemko(screen, 2, 5, "accept quote"));
            quoted = true;
        }
        break;
    case TBookingOperation::boBookIn:
        if (quoting && !st.QuoteNumber.isEmpty() && screen.Table("Booking").field("STATUS").asInteger() == 1) {
            if (requote) {
                stop = cancelled(quote = quotes.SendToVemko(screen, 1, 6, "get quote"));
                if (!stop && quote == TQuoteResult::Answered)
                    stop = cancelled(quote = quotes.SendToVemko(screen, 2, 7, "accept quote"));
            }
            if (!stop && quote != TQuoteResult::ServiceFailed)
                stop = cancelled(quote = quotes.SendToVemko(screen, 4, 8, "complete quote"));
            quoted = true;
        }
        break;
    case TBookingOperation::boNewAgreement:
    case TBookingOperation::boBookOut:
        st.QuoteNumber.clear();
        st.QuoteApproval.clear();
        try {
            // The agreement number is drawn now for the quotation; a save that fails later
            // gives it back with everything else it wrote.
            if (st.CurrentRANumber == 0) {
                db::Table& seq = screen.Table("SeqNo");
                st.CurrentRANumber = std::int32_t(NextSequenceNumber(seq, 3).wholeUnits());
            }
        } catch (const std::exception& e) {
            AskOk(QString::fromUtf8(e.what()));
            return;
        }
        if (!quoting)
            break;
        quote = quotes.SendToVemko(screen, 1, 1, "get quote");
        stop = cancelled(quote) || (quote == TQuoteResult::Answered && !acceptQuote());
        if (!stop && quote == TQuoteResult::Answered)
            stop = cancelled(quote = quotes.SendToVemko(screen, 2, 2, "accept quote"));
        if (!stop && quote == TQuoteResult::Answered)
            stop = cancelled(quote = quotes.SendToVemko(screen, 3, 3, "activate quote"));
        if (!stop && quote == TQuoteResult::ServiceFailed)
            pricing.SetMinimumExcess(screen);
        quoted = true;
        break;
    default:
        break;
    }
    if (stop) {
        st.CalcFieldsOn = true;
        return; // the operation stays open
    }
    // 14. The money, then the save.
    pay_ = paymentFigures(screen);
    TPayer payer = Payer();
    switch (op) {
    case TBookingOperation::boNewReservation:
        ProcessReservationFee(pay_, payer);
        break;
    case TBookingOperation::boNewAgreement:
    case TBookingOperation::boBookOut:
        ProcessBookOutDeposit(pay_, damageBefore_, theftBefore_, payer);
        break;
    case TBookingOperation::boAmend:
        if (st.CurrentStatus == 0)
            ProcessReservationFee(pay_, payer);
        else if (st.CurrentStatus == 1) {
            ProcessAmendmentFee(pay_, payer);
            // The extensions received so far and the one taken now (worked out from the booking
            // as loaded, so that accepting again after a failed save counts it once).
            const Currency loaded = screen.Table("Booking").field("TOTEXTEND").asCurrency();
            screen.Model().TotalExtensions = pay_.amount2 > Currency() ? loaded + pay_.amount2 : loaded;
            screen.Binding().ShowAnew(booking::Box::TotalExtensions);
        }
        break;
    case TBookingOperation::boBookIn:
        if (st.InvoiceNow)
            ProcessFinalAmount(pay_, TotalFigure(screen, TotalField::InvoiceTotal) - st.CashToDate, payer);
        break;
    default:
        break;
    }
    storePaymentFigures(screen, pay_);
    TBookingSave save;
    try {
        save = GatherSave(screen);
    } catch (const db::DbError& e) {
        // The values could not be read (the server went out of reach): nothing was saved.
        PutBackAcceptFigures(screen, before);
        screen.Services().SetAllTotals(screen, true);
        st.CalcFieldsOn = true;
        AskOk(e.message());
        return;
    }
    if (op == TBookingOperation::boNewReservation || (op == TBookingOperation::boAmend && st.CurrentStatus == 0))
        save.fee = op == TBookingOperation::boAmend ? pay_.amount1 + pay_.amount2 : Currency();
    if (op == TBookingOperation::boReceiveCash) {
        save.receiptAmount = screen.Model().CashReceiptAmount;
        save.receiptDate = screen.Model().CashReceiptDate;
        save.receiptMethod = screen.Model().CashReceiptMethod;
        save.totalPaid = st.CashToDate + save.receiptAmount;
        save.interimCash = st.CurrentStatus == 1 && screen.Table("Booking").field("INTERIM").asInteger() > 0;
    }
    const bool invoicedAmend = op == TBookingOperation::boAmend && st.CurrentStatus == 2
        && screen.Table("Booking").field("LINVOICED").asBoolean();
    bool saved;
    if (invoicedAmend) {
        saved = WriteOrderAndNotes(screen);
        if (screen.Table("Booking").field("INTERIM").asInteger() > 0)
            st.InvoiceNow = false;
    } else {
        saved = WriteBooking(screen, save);
    }
    if (!saved && outcomeUnknown_) {
        // Whether the booking was written is not known: the operation ends, so that it can
        // never be saved a second time from this screen.
        outcomeUnknown_ = false;
        putBackOnException.saved = true;
        leaveOperation(screen);
        return;
    }
    if (!saved) {
        // Nothing was written: the money confirmed is not counted as taken, so that the next
        // accept asks for it and records it once.
        PutBackAcceptFigures(screen, before);
        screen.Services().SetAllTotals(screen, true);
        st.CalcFieldsOn = true;
        return; // the operation stays open
    }
    // 15. After the save. The booking is written: whatever fails from here on, the operation
    // ends and the booking is never saved again from this screen.
    putBackOnException.saved = true;
    try {
        if (quoted && quote == TQuoteResult::ServiceFailed)
            RecordQuoteFailure(screen, save.resNo);
        // A reservation saved after a quick quote that answered (for an entered booking, one
        // whose dates were extended): the insurance quote shown on the Charges page is pointed out.
        const bool showQuote = quoted && quote == TQuoteResult::Answered
            && (op == TBookingOperation::boNewReservation
                || (op == TBookingOperation::boAmend && st.CurrentStatus == 0));
        if (showQuote) {
            if (auto* panel = screen.Binding().ViewIfAny(booking::Box::VemkoQuotePanel); panel && !panel->isHidden())
                AskOk("Here are the details of the insurance quote for this reservation");
        }
        SetAgreementNumbersOf(screen, save.resNo, save.raNo);
        screen.EditOn(false, true, false, false);
        if (op == TBookingOperation::boBookIn && st.InvoiceNow)
            settleForPrint(st, pay_);
        if (st.InvoiceNow)
            screen.Services().Documents().RePrintForm(screen, true, true, false);
        else if (screen.Table("Booking").field("INTERIM").asInteger() == 0)
            AskOk("This has now been closed but you must invoice before the next month end");
    } catch (const std::exception& e) {
        QString reason = QString::fromUtf8(e.what()).trimmed();
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        AskOk(QStringLiteral("The booking has been saved, but what follows the save could not be finished: ") + reason
              + QStringLiteral(". Its documents can be printed from the booking once this is put right"));
    }
    st.CalcFieldsOn = true;
    leaveOperation(screen);
}

void TLifeCycle::leaveOperation(TBookMaint& screen)
{
    try {
        endOperation(screen);
        return;
    } catch (const std::exception&) {
    }
    // The server went out of reach on the way: the screen leaves the operation all the same,
    // and the booking is read again at the clerk's next step.
    TBookingState& st = screen.State();
    for (const char* name : {"Booking", "Vehicle", "ExchangeVehicle"}) {
        db::Table& t = screen.Table(name);
        try {
            if (t.isOpen() && (t.state() == db::TableState::Edit || t.state() == db::TableState::Insert))
                t.cancel();
        } catch (const std::exception&) {
        }
    }
    locked_ = false;
    screen.EditOn(false, true, false, false);
    st.OperationType = TBookingOperation::boIdle;
    st.CalcFieldsOn = true;
    try {
        screen.InitBook(st.AgreementMode, false);
    } catch (const std::exception&) {
    }
    screen.setWindowTitle("Agreement processing");
    screen.ApplyBoxStates(booking::PanicStatesFor(false));
}

bool TLifeCycle::WriteBooking(TBookMaint& screen, TBookingSave& save)
{
    TBookingState& st = screen.State();
    db::Table& booking = screen.Table("Booking");
    const std::int32_t raBefore = st.CurrentRANumber;
    const auto db = booking.database();
    // The vehicle's record lock is waited for before the transaction begins, so that the
    // transaction never holds the database while another workstation finishes with it.
    db::Table& vehicle = screen.Table("Vehicle");
    // A book-out reads the vehicle again under its lock, whatever the screen holds: the save
    // decides on the vehicle as it is stored now.
    const bool bookingOut = save.operation == TBookingOperation::boBookOut
                            || save.operation == TBookingOperation::boNewAgreement;
    if (bookingOut && vehicle.isOpen() && vehicle.state() == db::TableState::Edit)
        vehicle.cancel();
    if (save.unit > 0 && vehicle.isOpen() && vehicle.state() != db::TableState::Edit
        && save.operation != TBookingOperation::boReceiveCash && save.operation != TBookingOperation::boAmend
        && save.operation != TBookingOperation::boNewReservation) {
        vehicle.setIndexName(QStringLiteral("UNIT"));
        try {
            if (vehicle.seek(FormatNumber6(std::int64_t(save.unit)), db::SeekMode::Exact))
                LockRecord(vehicle, QStringLiteral("vehicle"), true);
        } catch (const db::DbError& e) {
            // The wait for another workstation's hold on the vehicle was given up: nothing
            // is written, and the operation stays open.
            AskOk(e.message());
            return false;
        }
    }
    try {
        db::Transaction tx(*db);
        // A booking let go by an earlier failed save (the server was out of reach) is found again.
        if (!save.newRecord && save.resNo > 0 && booking.state() != db::TableState::Edit) {
            booking.setIndexName(QStringLiteral("RESNO"));
            if (!booking.seek(FormatNumber6(std::int64_t(save.resNo)), db::SeekMode::Exact))
                throw std::runtime_error(QStringLiteral("The booking %1 is no longer on file").arg(save.resNo).toStdString());
        }
        const TBookingOperation op = st.OperationType;
        const bool countRental = op == TBookingOperation::boBookIn;
        screen.Services().People().SavePeople(screen, countRental);
        // The people may have been given their numbers just now.
        RefreshPeopleFields(screen, save);
        if (save.newRecord && booking.state() != db::TableState::Insert) {
            booking.cancel();
        }
        SaveTables tables(screen);
        TBookingSaver saver(tables.tables());
        saver.Save(save);
        if (op == TBookingOperation::boBookIn && st.BelowMinimumValue)
            screen.Services().Quotes().AddQuoteLog(screen, 1, QString(), Currency());
        if (op == TBookingOperation::boBookIn) {
            screen.Services().Pricing().CheckForDiscounts(screen);
            screen.Services().Pricing().RemoveTemporaryVehicle(screen);
        }
        if (op == TBookingOperation::boCreditNote && st.InsuranceRevenue != Currency())
            screen.Services().Quotes().AddQuoteLog(screen, 3, QString(), Currency());
        screen.Services().People().LogClearanceCodes(screen);
        tx.commit();
    } catch (const TVehicleNotAvailable& e) {
        // The vehicle went out on another agreement since it was chosen: nothing is written,
        // and the operation stays open without it for the clerk to choose again.
        st.CurrentRANumber = raBefore;
        RestoreAfterFailedSave(screen, save, locked_);
        AskOk(QString::fromUtf8(e.what()));
        ForgetVehicle(screen);
        return false;
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        if (dbError && dbError->code() == db::ErrCommitUnknown) {
            // The connection broke at the commit and the server cannot say yet whether the
            // booking was written: the clerk is told so, and the operation ends.
            outcomeUnknown_ = true;
            RestoreAfterFailedSave(screen, save, false);
            locked_ = false;
            AskOk(dbError->message() + QStringLiteral(" Nothing more will be saved from this screen for this "
                                                      "booking: once the server can be reached, open the booking "
                                                      "again to see whether it was saved."));
            return false;
        }
        // Everything of the save is undone, the numbers drawn for it with it; the operation
        // stays open with the booking locked again.
        st.CurrentRANumber = raBefore;
        RestoreAfterFailedSave(screen, save, locked_);
        // A connection that broke (or a server that did not answer) inside the transaction took
        // all of it with it: said as such.
        const QString lost = dbError ? db::transactionLostText(dbError->code(), dbError->message()) : QString();
        AskOk(!lost.isEmpty() ? lost : QString::fromUtf8(e.what()));
        return false;
    }
    locked_ = false;
    st.CurrentRANumber = save.raNo;
    // The booking is written: a server that went away now does not make it unsaved.
    try {
        booking.setIndexName(QStringLiteral("RESNO"));
        booking.seek(FormatNumber6(std::int64_t(save.resNo)), db::SeekMode::Exact);
    } catch (const db::DbError&) {
    }
    ApplyPostingsNow(screen, true);
    return true;
}
