// TPricing: the rental pricing, dates and days, totals, mileage, liabilities, revenue and
// discount of the booking on the agreement screen. The extras are in PricingExtras.cpp, the
// vehicle choice in PricingVehicle.cpp, the boxes this area adds in PricingWidgets.cpp.
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/pricing/Pricing.h"

#include "booking/BookMaint.h"
#include "booking/BoxStates.h"
#include "booking/CommandStates.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using booking::BookPage;
using booking::Box;
using booking::MainPage;
using Op = TBookingOperation;

namespace {

// The time now, to the minute, as a rental time.
QTime NowTime()
{
    const QTime t = db::now().time();
    return QTime(t.hour(), t.minute());
}

// A rental time as its box shows it.
QString TimeShown(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh.mm")) : QString(); }

} // namespace

TPricing::TPricing() = default;
TPricing::~TPricing() = default;

// ---- small readers -------------------------------------------------------------------------

int TPricing::DaysOnRentShown(TBookMaint& screen) { return screen.Model().DaysOnRent; }

int TPricing::InsuranceDaysShown(TBookMaint& screen) { return screen.Model().InsuranceDays; }

void TPricing::SetDaysOnRent(TBookMaint& screen, int days, Currency startTime, Currency endTime)
{
    screen.Model().SetDaysOnRent(days, pricing::InsuranceDays(days, startTime, endTime));
    screen.Binding().Show();
}

void TPricing::SetRentalToDate(TBookMaint& screen, int days, Currency outTime, Currency inTime, const QDate& start)
{
    // The rental from the start given, to the end its days and times make.
    TBookingModel& m = screen.Model();
    m.RentalFromDate = start;
    m.RentalToDate = pricing::RentalToDate(days, start, outTime, inTime);
    m.RentalToTime = TBookingModel::TimeOf(inTime);
    // The weekdays beside the dates are worked out from them as they are shown.
    screen.Binding().Show();
}

QString TPricing::SetCourtesy(TBookMaint& screen, Currency amount) { return FormatAmount5(Courtesy(screen, amount)); }

Currency TPricing::Courtesy(TBookMaint& screen, Currency amount)
{
    const TBookingState& s = screen.State();
    return s.CourtesyRental && s.NotACredit() ? Currency() : amount;
}

bool TPricing::ValidateFive(TBookMaint& screen, Box edit, Currency minimum)
{
    if (screen.State().Rejecting)
        return true;
    return ValidateTyped(screen.Binding().View<QLineEdit>(edit), minimum);
}

bool TPricing::ValidateTyped(QLineEdit* e, Currency minimum)
{
    if (!e)
        return true;
    if (!ValidateCurrencyEdit(e, "%5.2f", Currency::fromRaw(999999900), minimum))
        return false;
    e->setText(FormatAmount5(SafeStrToCurr(e->text())));
    return true;
}

QString TPricing::ChargedGroupCode(TBookMaint& screen)
{
    // The group table's key: the code padded to its two characters.
    const QString code = booking::ChargedGroupCode(screen);
    return code.isEmpty() ? QString() : code.leftJustified(2, ' ', true);
}

bool TPricing::SeekChargedGroup(TBookMaint& screen)
{
    const QString code = ChargedGroupCode(screen);
    db::Table& groups = screen.Table("Group");
    if (code.isEmpty() || !groups.isOpen())
        return false;
    // Already there (the usual case within one pricing run): no seek.
    if (!groups.eof() && groups.recNo() > 0 && groups.field("GROUP").asString().leftJustified(2, ' ', true) == code)
        return true;
    return groups.seek(code, db::SeekMode::Exact);
}

pricing::PriceInput TPricing::PriceInputOf(TBookMaint& screen, int days)
{
    const TMainState& m = MainState();
    pricing::PriceInput in;
    in.days = days;
    in.oldPriceList = m.GetFlags(TMainState::FlagOldPriceList);
    in.monthlyFrom = static_cast<int>(SafeStrToCurr(m.GetLocation(17)).wholeUnits());
    in.weekend = screen.Model().WeekendRate;
    in.startTime = screen.Model().FromTimeFigure();
    in.endTime = screen.Model().ToTimeFigure();
    bool van = false;
    if (SeekChargedGroup(screen))
        van = IsCommercialType(screen.Table("Group").field("VCLTYPE").asString());
    for (int i = 0; i < 9; ++i)
        in.limits[i] = van ? m.Vans(i) : m.Cars(i);
    return in;
}

// ---- the last-use stamp ------------------------------------------------------------------

void TPricing::StampLastUseIfFree(TBookMaint& screen)
{
    // The site record's last use; a record another workstation holds is left alone rather
    // than keeping the counter waiting on a date box.
    db::Table& system = screen.Table("System");
    if (!system.isOpen())
        return;
    // The stamp is the date and the time to the minute: written once a minute at most, as
    // every page change checks the dates again (each write is a trip to a database server).
    const QString stamp = db::today().toString(Qt::ISODate) + ' ' + QnTime(db::now());
    if (stamp == stampedUse_)
        return;
    try {
        system.first();
        if (system.eof())
            return;
        system.edit();
    } catch (const db::DbError&) {
        return;
    }
    try {
        system.field("DLAST").setAsDate(db::today());
        system.field("TLAST").setAsString(QnTime(db::now()));
        system.field("VERSION").setAsString(VersionNumber());
        system.post();
        stampedUse_ = stamp;
    } catch (...) {
        system.cancel();
        throw;
    }
}

// ---- dates and days ------------------------------------------------------------------------

bool TPricing::ValidateDates(TBookMaint& screen)
{
    TBookingState& s = screen.State();
    StampLastUseIfFree(screen);
    const QDate today = db::today();
    const QString nowText = QnTime(db::now()).replace(':', '.');
    bool ok = true;
    TBookingBinding& view = screen.Binding();
    auto fail = [&](const QString& message, Box box) {
        AskOk(message);
        // A refused date is put back to what the box held before, so that nothing is worked
        // out or priced from it.
        auto* e = view.View<QLineEdit>(box);
        if (e && e->property("leaving").toBool() && e->property("before").isValid())
            e->setText(e->property("before").toString());
        if (PriceVisible(screen))
            screen.SetMainPage(MainPage::BookDet);
        screen.Focus(e);
        ok = false;
    };
    const QDate start = screen.Model().RentalFromDate;
    const QDate end = screen.Model().RentalToDate;
    const Op op = s.OperationType;
    if (op != Op::boCreditNote) {
        // Whether the dates are open to entry on the screen as it stands (the rental details,
        // its page and the screen itself may be closed off too).
        auto* startEdit = view.View<QLineEdit>(Box::RentalFromDate);
        auto* endEdit = view.View<QLineEdit>(Box::RentalToDate);
        const QDate ivDate = screen.Model().InvoicedTo;
        if (startEdit->isEnabled() && start < today)
            fail("The start date may not be before today", Box::RentalFromDate);
        else if ((op == Op::boNewAgreement || op == Op::boBookOut) && start != today)
            fail("The rental start date must be today", Box::RentalFromDate);
        else if (endEdit->isEnabled() && op == Op::boBookIn && end > today)
            fail("The end date may not be after today", Box::RentalToDate);
        else if (endEdit->isEnabled() && ivDate.isValid() && ivDate >= end)
            fail("The end date may not be before " + FormatDateDMY(ivDate.addDays(1)), Box::RentalToDate);
        else if (endEdit->isEnabled() && end < today)
            fail("The end date may not be before " + FormatDateDMY(today), Box::RentalToDate);
    } else {
        db::Table& booking = screen.Table("Booking");
        if (booking.isOpen() && !booking.eof()) {
            const QDate loadedStart = booking.field("STARTDATE").asDate();
            const QDate loadedEnd = s.LoadedEndDate.isValid() ? s.LoadedEndDate : end;
            if (start < loadedStart)
                fail("The start date may not be before the agreement start date", Box::RentalFromDate);
            else if (start > loadedEnd)
                fail("The start date may not be after the agreement end date", Box::RentalFromDate);
            else if (end > loadedEnd)
                fail("The end date may not be after the agreement end date", Box::RentalToDate);
        }
    }
    // Times (also after a failed date: the days on rent are still worked out). Each time is
    // checked as soon as it is filled in, the start time before the end time is; the days on
    // rent follow once both are.
    const bool fromFilled = !view.Blank("RentalFromTime");
    const bool toFilled = !view.Blank("RentalToTime");
    if (fromFilled) {
        auto* from = view.View<QLineEdit>(Box::RentalFromTime);
        if (!ValidateTimeEdit(from, QString(), QString(), false))
            return false;
        if ((op == Op::boNewAgreement || op == Op::boBookOut) && !ValidateTimeEdit(from, nowText, QString(), true))
            return false;
        // The time as the check wrote it (raised to the current time for a hire starting now).
        view.Take("RentalFromTime");
    }
    if (toFilled) {
        if (!ValidateTimeEdit(view.View<QLineEdit>(Box::RentalToTime), QString(), QString(), false))
            return false;
        view.Take("RentalToTime");
    }
    if (!fromFilled || !toFilled)
        return ok;

    // The days on rent.
    const Currency startTime = screen.Model().FromTimeFigure();
    const Currency endTime = screen.Model().ToTimeFigure();
    int oldDays = DaysOnRentShown(screen);
    const int days = pricing::DaysOnRent(start, startTime, end, endTime);
    if (days < 1) {
        fail("The rental finish date and time must be after the rental start date and time", Box::RentalToDate);
        return false;
    }
    SetDaysOnRent(screen, days, startTime, endTime);
    screen.Model().RentFromText = DateAtTimeText(startTime, start);
    screen.Model().RentToText = DateAtTimeText(endTime, end);
    screen.Binding().Show();
    if (s.CourtesyRental && (op == Op::boAmend || op == Op::boBookIn)) {
        screen.Model().DaysCharged = days;
        screen.Binding().Show();
        pricingDue_ = true;
        CalculateRental(screen, true, false);
        oldDays = days;
    }
    if (days != oldDays && oldDays == 0) {
        pricingDue_ = true;
        CalculateRental(screen, true, false);
    } else if (days != oldDays && !s.CourtesyRental) {
        AskOk("The Hire charge will be recalculated according to the price tariff for the Charged Group.\n"
              "You may change the Hire charge again manually later");
        pricingDue_ = true;
        CalculateRental(screen, true, false);
    }
    return ok;
}

// ---- pricing run ---------------------------------------------------------------------------

void TPricing::CalculateRental(TBookMaint& screen, bool setDays, bool readAllowances)
{
    if (!pricingDue_)
        return;
    TBookingState& s = screen.State();
    TBookingModel& m = screen.Model();
    int days = 0;
    const int onRent = m.DaysOnRent;
    if (onRent > 0) {
        if (m.DaysCharged == 0)
            readAllowances = true;
        if (setDays) {
            m.DaysToInvoice = onRent - m.InvoicedDays;
            m.DaysCharged = onRent;
            screen.Binding().Show();
            m.DaysText = onRent;
            screen.Binding().Show();
        }
        days = m.DaysCharged;
    }
    // The rate source: the customer's special rate for the group when there is one.
    const QString group = ChargedGroupCode(screen);
    db::Table* source = &screen.Table("Group");
    const QString special = m.SpecialRate.trimmed();
    if (!special.isEmpty()) {
        db::Table& tariff = screen.Table("Tariff");
        tariff.cancelScope();
        if (tariff.seek(group + special.leftJustified(4, ' ', true), db::SeekMode::Exact))
            source = &tariff;
    }
    const bool groupFound = SeekChargedGroup(screen);
    if (source == &screen.Table("Group") && !groupFound)
        return;
    const pricing::RateColumns rates = pricing::ReadRates(*source);
    if (readAllowances) {
        m.FreeMiles = rates.freeMiles;
        m.ExcessPence = rates.excessPence;
        screen.Binding().Show();
        SetLiabilities(screen, true, false);
    }
    if (!s.KeyedDailyRate && days > 0) {
        screen.Model().SetTotal(TotalField::FinalTaken, Currency());
        screen.WorkingTables().PutTotals(screen.Model());
        const pricing::HirePrice price = pricing::PriceHire(rates, PriceInputOf(screen, days));
        m.DailyRate = Courtesy(screen, price.dailyRate);
        m.HireCharge = Courtesy(screen, price.hireCharge);
        PriceRates(screen, true);
    }
    if (pricingDue_ && days > 0) {
        if (s.KeyedDailyRate)
            RDDailyRateExit(screen);
        CalculateExcess(screen);
        // A new booking's automatic extras join it when it is first priced.
        if (s.AddDefaultExtras)
            AddExtras(screen);
        else
            RecalcExtras(screen);
        pricingDue_ = false;
    }
}

void TPricing::SetRentalRates(TBookMaint& screen, const QString&, const QString&, const QString&)
{
    PriceRates(screen, true);
}

void TPricing::PriceRates(TBookMaint& screen, bool readGroup)
{
    TBookingModel& m = screen.Model();
    // The charged group's vehicle type is read where the hire is priced; the totals work with
    // the type so read (they may be worked out while the tables cannot be reached).
    if (readGroup)
        m.VanRates = SeekChargedGroup(screen) && IsCommercialType(screen.Table("Group").field("VCLTYPE").asString());
    const int code = screen.State().RentalVATCode;
    m.DailyVAT = pricing::HireFigures(m.DailyRate, code, m.DaysOnRent, m.VanRates).vat;
    m.HireVAT = pricing::HireFigures(m.HireCharge, code, m.DaysOnRent, m.VanRates).vat;
    screen.Binding().Show();
}

void TPricing::RDHireChargeExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !ValidateFive(screen, Box::RDHireCharge, Currency()))
        return;
    TBookingModel& m = screen.Model();
    screen.Binding().Take("RDHireCharge");
    const int days = std::max(1, m.DaysCharged);
    m.DailyRate = Courtesy(screen, m.HireCharge / Currency::fromInt(days));
    SetAllTotals(screen, true);
}

void TPricing::RDDailyRateExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !ValidateFive(screen, Box::RDDailyRate, Currency()))
        return;
    TBookingModel& m = screen.Model();
    screen.Binding().Take("RDDailyRate");
    const int days = std::max(1, m.DaysCharged);
    m.HireCharge = Courtesy(screen, RoundMoney(m.DailyRate * days));
    SetAllTotals(screen, true);
}

// ---- totals --------------------------------------------------------------------------------

pricing::TotalsArray TPricing::ReadTotals(TBookMaint& screen)
{
    pricing::TotalsArray f{};
    for (int n = 1; n <= TotalField::Count; ++n)
        f[n] = screen.Model().Total(n);
    return f;
}

void TPricing::WriteTotals(TBookMaint& screen, const pricing::TotalsArray& f)
{
    for (int n = 1; n <= TotalField::Count; ++n)
        screen.Model().SetTotal(n, f[n]);
    // The record the rest of the screen reads is written from them.
    screen.WorkingTables().PutTotals(screen.Model());
    // The figures of the Charges page and the header show them.
    screen.Binding().Show();
}

void TPricing::SetAllTotals(TBookMaint& screen, bool showPaidCaption)
{
    if (!screen.WorkingTables().TempFile().isOpen())
        return;
    pricing::TotalsArray f = ReadTotals(screen);
    // The VAT of the rates as the goods stand now: none is left of goods since changed.
    PriceRates(screen, false);
    const TBookingModel& m = screen.Model();
    pricing::SetAllTotals(f, {m.DailyRate, m.DailyVAT, {}}, {m.HireCharge, m.HireVAT, {}});
    // What is settled at invoice: at a book-in the final amount due as now worked out (when the
    // paid caption is asked for), else the booking's final amount.
    const TBookingState& s = screen.State();
    screen.Model().SettledAtInvoice =
        (s.OperationType == Op::boBookIn && showPaidCaption) ? f[TotalField::FinalDue] : s.FinalAmount;
    // The totals shown, with the captions of what is paid and owed worked out from them.
    WriteTotals(screen, f);
    // The balance in red while the customer owes it, in blue as a refund.
    const bool owing = f[TotalField::FinalDue] >= Currency();
    const QString colour = owing ? "color: red" : "color: blue";
    for (Box box : {Box::AmountStillOwingCaption, Box::AmountStillOwing})
        if (auto* l = screen.Binding().ViewIfAny<QLabel>(box))
            l->setStyleSheet(colour);
}

// ---- mileage -------------------------------------------------------------------------------

void TPricing::CalculateExcess(TBookMaint& screen)
{
    if (!screen.WorkingTables().TempFile().isOpen())
        return;
    bool van = false;
    if (SeekChargedGroup(screen))
        van = IsCommercialType(screen.Table("Group").field("VCLTYPE").asString());
    const TBookingModel& m = screen.Model();
    pricing::MileageInput in;
    in.freeMilesPerDay = m.FreeMiles;
    in.daysCharged = m.DaysCharged;
    in.milesDriven = m.TotalMiles;
    in.pencePerMile = m.ExcessPence;
    in.vatCode = screen.State().ExcessVATCode;
    in.daysOnRent = m.DaysOnRent;
    in.van = van;
    const pricing::Figures f = pricing::ExcessMileage(in);
    screen.Model().SetTotal(TotalField::MileageGoods, f.goods);
    screen.Model().SetTotal(TotalField::MileageVAT, f.vat);
    screen.Model().SetTotal(TotalField::MileageTotal, f.total());
    if (screen.State().OperationType == Op::boBookIn)
        screen.Model().SetTotal(TotalField::FinalTaken, Currency());
    screen.WorkingTables().PutTotals(screen.Model());
    SetAllTotals(screen, true);
}

bool TPricing::ValidateMileage(TBookMaint& screen, Box edit, Currency minimum)
{
    if (screen.State().Rejecting)
        return true;
    auto* e = screen.Binding().View<QLineEdit>(edit);
    if (!ValidateCurrencyEdit(e, "%7.0f", Currency::fromInt(9999999), minimum))
        return false;
    e->setText(FormatNumber7(SafeStrToCurr(e->text()), true, true));
    return true;
}

void TPricing::MileageInExit(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    if (screen.State().Rejecting || !ValidateMileage(screen, Box::MileageIn, Currency::fromInt(m.MileageOut)))
        return;
    const std::int64_t driven = m.MileageIn - m.MileageOut;
    db::Table& vehicle = screen.Table("Vehicle");
    if (vehicle.isOpen() && vehicle.state() == db::TableState::Edit)
        vehicle.field("MILEAGE").setAsInteger(m.MileageIn);
    m.TotalMiles = driven;
    screen.Binding().Show();
    if (pricing::HighMileage(driven, m.DaysOnRent, m.FreeMiles)
        && !AskYesNo("This is very high mileage. Are you sure this is correct", true))
        screen.Focus(Box::MileageIn);
    CalculateExcess(screen);
}

void TPricing::MileageOutExit(TBookMaint& screen)
{
    // Only while the vehicle taken is held for the booking.
    db::Table& vehicle = screen.Table("Vehicle");
    if (screen.State().Rejecting || !vehicle.isOpen() || vehicle.state() != db::TableState::Edit)
        return;
    if (!ValidateMileage(screen, Box::MileageOut, Currency()))
        return;
    auto* out = screen.Binding().View<QLineEdit>(Box::MileageOut);
    if (!ConfirmMileageChange(out, vehicle))
        screen.Focus(out);
}

void TPricing::CreditStartExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    if (auto* e = screen.Binding().View<QLineEdit>(Box::CreditStart))
        ValidateDateEdit(e, false, "credit rental start date");
}

void TPricing::FreeMilesExit(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::FreeMiles);
    if (screen.State().Rejecting || !ValidateCurrencyEdit(e, "%4.0f", Currency::fromInt(9999), Currency()))
        return;
    e->setText(SafeStrToCurr(e->text()).format(4, 0));
    screen.Binding().Take("FreeMiles");
    CalculateExcess(screen);
}

void TPricing::ExcessPenceExit(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::ExcessPence);
    if (screen.State().Rejecting || !ValidateCurrencyEdit(e, "%3.2f", Currency::fromRaw(9999900), Currency()))
        return;
    e->setText(SafeStrToCurr(e->text()).format(6, 2));
    screen.Binding().Take("ExcessPence");
    CalculateExcess(screen);
}

// ---- liabilities and CDW -------------------------------------------------------------------

void TPricing::SetLiabilities(TBookMaint& screen, bool doTheft, bool force)
{
    const TBookingState& s = screen.State();
    if (s.OperationType != Op::boNewReservation && s.OperationType != Op::boNewAgreement
        && s.OperationType != Op::boBookOut)
        return;
    if (!SeekChargedGroup(screen))
        return;
    db::Table& g = screen.Table("Group");
    pricing::LiabilityInput in;
    in.damage = g.field("DAMAGE").asCurrency();
    in.theft = g.field("THEFT").asCurrency();
    in.overheight = g.field("OVERHEIGHT").asCurrency();
    in.cdwDamage = g.field("CDWDAMAGE").asCurrency();
    in.cdwTheft = g.field("CDWTHEFT").asCurrency();
    in.cdwOverheight = g.field("CDWOVER").asCurrency();
    TBookingModel& m = screen.Model();
    in.cdw = m.CDWPerDay != Currency();
    in.minibus = s.MinibusVehicle;
    in.clearanceExcess = s.ClearanceExcess;
    in.minibusDamage = SafeStrToCurr(s.MinimumDeposit1);
    in.minibusDamageCdw = SafeStrToCurr(s.MinimumDeposit2);
    const pricing::Liabilities l = pricing::WorkOutLiabilities(in);
    damageValue_ = l.damage;
    theftValue_ = l.theft;
    db::Table& t = screen.WorkingTables().TempFile();
    m.Damage = pricing::ApplyLiability(m.Damage, l.damage, force);
    if (t.isOpen())
        screen.Model().SetTotal(TotalField::DamageExcess, m.Damage);
    if (doTheft) {
        m.Theft = pricing::ApplyLiability(m.Theft, l.theft, force);
        if (t.isOpen())
            screen.Model().SetTotal(TotalField::TheftExcess, m.Theft);
    }
    screen.WorkingTables().PutTotals(screen.Model());
    // The overheight excess is a van group's (its box is shown only then).
    if (m.VanRates)
        m.Overheight = pricing::ApplyLiability(m.Overheight, l.overheight, force);
    if (s.MinibusVehicle && m.Overheight < pricing::MinibusOverheight())
        m.Overheight = pricing::MinibusOverheight();
    screen.Binding().Show();
}

void TPricing::SetMinimumExcess(TBookMaint& screen)
{
    const TBookingState& s = screen.State();
    const Currency damageMinimum =
        SafeStrToCurr(s.MinibusVehicle ? s.MinimumDeposit1 : s.MinimumDamageExcess);
    const Currency theftMinimum = SafeStrToCurr(s.MinimumTheftExcess);
    TBookingModel& m = screen.Model();
    if (m.Damage < damageMinimum) {
        m.Damage = damageMinimum;
        screen.Binding().Show();
        AskOk("The damage excess has been set to " + s.CurrencySign + damageMinimum.toString(2));
    }
    if (m.Theft < theftMinimum) {
        m.Theft = theftMinimum;
        screen.Binding().Show();
        AskOk("The theft excess has been set to " + s.CurrencySign + theftMinimum.toString(2));
    }
    // No quotation stands any more: its reference and approval go, and its panel.
    TBookingState& st = screen.State();
    st.QuoteNumber.clear();
    st.QuoteApproval.clear();
    screen.ApplyBoxStates(booking::QuotePanelStatesFor(false));
    db::Table& t = screen.WorkingTables().TempFile();
    if (!t.isOpen())
        return;
    const Currency damage = m.Damage;
    screen.Model().SetTotal(TotalField::DamageExcess, damage);
    screen.Model().SetTotal(TotalField::QuoteTheftExcess, m.Theft);
    screen.Model().SetTotal(TotalField::TheftExcess, m.Theft);
    // The deposit asked for: the invoice total and the damage excess.
    const Currency invoice = screen.Model().Total(TotalField::InvoiceTotal);
    screen.Model().SetTotal(TotalField::QuoteDeposit, RoundMoney(invoice + damage));
    screen.WorkingTables().PutTotals(screen.Model());
}

void TPricing::CalculateCDW(TBookMaint& screen)
{
    const TBookingModel& m = screen.Model();
    const pricing::Figures f = pricing::CdwCharge(m.CDWPerDay, m.DaysCharged, m.DaysOnRent, cdw_,
                                                  screen.State().OwnInsuranceRental);
    screen.Model().CDWCharge = f.goods;
    screen.Binding().Show();
    db::Table& t = screen.WorkingTables().TempFile();
    if (!t.isOpen())
        return;
    screen.Model().SetTotal(TotalField::ExtrasGoods, f.goods);
    screen.Model().SetTotal(TotalField::ExtrasVAT, f.vat);
    screen.Model().SetTotal(TotalField::ExtrasLevy, f.levy);
    screen.Model().SetTotal(TotalField::ExtrasTotal, f.total());
    screen.WorkingTables().PutTotals(screen.Model());
}

void TPricing::CDWPerDayExit(TBookMaint& screen)
{
    // A booking being rejected keeps its excesses and extras as they are.
    if (screen.State().Rejecting || !ValidateFive(screen, Box::CDWPerDay, Currency()))
        return;
    screen.Binding().Take("CDWPerDay");
    SetLiabilities(screen, true, true);
    RecalcExtras(screen);
}

void TPricing::DamageLiabilityExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    // No state closes the excesses to typing: what is typed is always checked.
    if (!ValidateFive(screen, Box::DamageLiability, LiabilityFloor(screen, damageValue_)))
        return;
    screen.Binding().Take("DamageLiability");
    db::Table& t = screen.WorkingTables().TempFile();
    if (t.isOpen())
        screen.Model().SetTotal(TotalField::DamageExcess, screen.Model().Damage);
    screen.WorkingTables().PutTotals(screen.Model());
}

void TPricing::TheftExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    // The theft excess may be raised by hand, never lowered below the group's.
    if (!ValidateFive(screen, Box::TheftLiability, LiabilityFloor(screen, theftValue_)))
        return;
    screen.Binding().Take("TheftLiability");
    db::Table& t = screen.WorkingTables().TempFile();
    if (t.isOpen())
        screen.Model().SetTotal(TotalField::TheftExcess, screen.Model().Theft);
    screen.WorkingTables().PutTotals(screen.Model());
    // Without the overheight excess (no van) the theft excess is the last of the rental details.
    if (!screen.Model().VanRates)
        ExitRentalDetails(screen);
}

void TPricing::OverHeightLiabilityExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    if (screen.Model().VanRates && !ValidateFive(screen, Box::OverHeightLiability, Currency()))
        return; // the box keeps the focus
    screen.Binding().Take("OverHeightLiability");
    ExitRentalDetails(screen);
}

void TPricing::ExitRentalDetails(TBookMaint& screen)
{
    // Going back (Shift+Tab), or a click on another box of the rental details, stays there.
    TBookingBinding& view = screen.Binding();
    auto* details = view.View(Box::RentalDetails);
    QWidget* now = QApplication::focusWidget();
    if (exitReason_ == Qt::BacktabFocusReason
        || (exitReason_ == Qt::MouseFocusReason && details && now && details->isAncestorOf(now)))
        return;
    // From the excesses on to the vehicle: its unit number while it may still be chosen, else
    // the mileage in at a return, else the special equipment; the order number when the
    // vehicle's details are not shown or the box chosen cannot take the focus.
    const auto shown = [&screen](QWidget* w) { return w && w->isVisibleTo(&screen); };
    const auto canTake = [&](QWidget* w) { return shown(w) && w->isEnabled(); };
    QWidget* target = nullptr;
    auto* unit = view.View(Box::UnitNumber);
    if (shown(view.View(Box::VehicleDetails))) {
        auto* in = view.View(Box::MileageIn);
        if (unit && unit->isEnabled())
            target = unit;
        else if (canTake(in))
            target = in;
        else
            target = view.View(Box::SpecialEquipment);
    }
    if (!canTake(target))
        target = view.View(Box::BookingReference);
    if (!canTake(target))
        return;
    screen.Focus(target);
    // Reached while a box is being left, the unit number's own entry (the vehicle list of a
    // vehicle still to be chosen) has not run: it runs now.
    const Op op = screen.State().OperationType;
    if (inHandler_ && target == unit && (op == Op::boNewAgreement || op == Op::boBookOut))
        UnitNumberEnter(screen);
}

void TPricing::CreditPanelExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    screen.ApplyBoxStates(booking::CreditEnteredStates());
}

Currency TPricing::LiabilityFloor(TBookMaint& screen, Currency value)
{
    const Op op = screen.State().OperationType;
    return (op == Op::boNewReservation || op == Op::boNewAgreement || op == Op::boBookOut) ? value : Currency();
}

void TPricing::SetMileageCaptions(TBookMaint& screen, bool tachograph)
{
    // The captions that name the distances follow the vehicle's (the binding shows them).
    screen.Model().DistanceInKm = tachograph;
    screen.Binding().Show();
}

// ---- credit notes --------------------------------------------------------------------------

void TPricing::CreditRentalExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !ValidateFive(screen, Box::CreditRental, Currency()))
        return;
    TBookingModel& m = screen.Model();
    const Currency rental = m.CreditRental;
    m.HireCharge = rental;
    if (m.WeekendRate)
        m.DailyRate = rental;
    else
        m.DailyRate = rental / Currency::fromInt(std::max(1, m.CreditDays));
    SetAllTotals(screen, true);
}

void TPricing::CreditDaysExit(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::CreditDays);
    if (!ValidateCurrencyEdit(e, "%3.0f", Currency::fromInt(999), Currency()))
        return;
    // A credit note credits at most the days the agreement ran.
    TBookingModel& m = screen.Model();
    const int days = pricing::CreditNoteDays(m.CreditDays, CreditDayLimit(screen));
    m.DaysCharged = m.DaysText = m.DaysToInvoice = days;
    e->setText(QString::asprintf("%3d", days));
    screen.Binding().Show();
    SetDaysOnRent(screen, days, Currency(), Currency());
    CreditRentalExit(screen);
    CreditCDWExit(screen);
    // The miles driven follow the days credited, so that the credit note's stored mileages
    // still give the excess it credits (its credit miles at its credit pence).
    CalculateCreditExcess(screen);
}

int TPricing::CreditDayLimit(TBookMaint& screen)
{
    // The agreement being credited ran for its hire days; a credit note charges no more.
    db::Table& booking = screen.Table("Booking");
    if (booking.isOpen() && !booking.eof() && booking.recNo() > 0)
        return static_cast<int>(booking.field("HIREDAYS").asInteger());
    return creditDayLimit_;
}

void TPricing::FillCreditBoxes(TBookMaint& screen)
{
    // The credit-note boxes start at nothing to credit, so that leaving one never trips over
    // another that was not typed yet: a box left empty shows its value, a zero, again.
    QStringList boxes;
    for (Box box : {Box::CreditDays, Box::CreditRental, Box::CreditMiles, Box::CreditXS, Box::CreditCDW})
        boxes << booking::BoxName(box);
    screen.Binding().Show(boxes);
}

void TPricing::CreditMilesExit(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::CreditMiles);
    if (screen.State().Rejecting || !ValidateCurrencyEdit(e, "%6.0f", Currency::fromInt(999999), Currency()))
        return;
    e->setText(SafeStrToCurr(e->text()).format(6, 0));
    CalculateCreditExcess(screen);
}

void TPricing::CalculateCreditExcess(TBookMaint& screen)
{
    // The miles driven that make the excess charged the credit miles at the credit pence.
    TBookingModel& m = screen.Model();
    const Currency total = pricing::CreditTotalMiles(Currency::fromInt(m.CreditMiles), m.FreeMiles, m.DaysCharged);
    m.TotalMiles = total.wholeUnits();
    m.MileageIn = m.MileageOut + total.wholeUnits();
    screen.Binding().Show();
    CalculateExcess(screen);
}

void TPricing::StartCreditFigures(TBookMaint& screen)
{
    Build(screen);
    // Nothing is credited until the clerk enters it: no days, no rental, no CDW, no excess
    // miles at the agreement's pence per mile, from the agreement's start date.
    TBookingModel& m = screen.Model();
    // The boxes show what is credited as it is entered: zeros, not empty boxes. The days on rent
    // are cleared until the credit days are entered.
    m.CreditXS = m.ExcessPence;
    m.CreditDays = 0;
    m.SetDaysOnRent(0, 0);
    m.DaysToInvoice = 0;
    m.CreditRental = Currency();
    m.CreditStart = m.RentalFromDate;
    m.CreditMiles = 0;
    m.CreditCDW = Currency();
    screen.Binding().Show();
    screen.Binding().ShowEmpty(booking::Box::DaysOnRent);
    // The excess-miles boxes only for an agreement that charged excess mileage.
    db::Table& t = screen.WorkingTables().TempFile();
    const bool excess = t.isOpen() && screen.Model().Total(TotalField::MileageGoods) != Currency();
    screen.ApplyBoxStates(booking::CreditExcessStatesFor(excess));
    CreditRentalExit(screen);
    CreditCDWExit(screen);
    CalculateCreditExcess(screen);
}

void TPricing::CreditXSExit(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::CreditXS);
    if (screen.State().Rejecting || !ValidateCurrencyEdit(e, "%3.2f", Currency::fromRaw(9999900), Currency()))
        return;
    e->setText(SafeStrToCurr(e->text()).format(3, 2));
    screen.Model().ExcessPence = screen.Model().CreditXS;
    screen.Binding().Show();
    CreditMilesExit(screen);
}

void TPricing::CreditCDWExit(TBookMaint& screen)
{
    if (!ValidateFive(screen, Box::CreditCDW, Currency()))
        return;
    screen.Model().CDWPerDay = screen.Model().CreditCDW;
    screen.Binding().Show();
    // The CDW opens the extras totals: the extras are added back onto it, not dropped (an
    // agreement without extras has no extras page, and its totals are the CDW alone).
    CalculateCDW(screen);
    RecalcExtras(screen);
    SetAllTotals(screen, true);
}

// ---- entry handlers of the rental details --------------------------------------------------

bool TPricing::PriceVisible(TBookMaint& screen)
{
    // The pages are shown while an operation is entered.
    auto* tabs = screen.Binding().View(Box::MaintTab);
    return tabs && tabs->isVisible();
}

bool TPricing::ValidateDatesLeaving(TBookMaint& screen, Box box)
{
    // Leaving the box: a date refused here goes back to what it held.
    auto* leaving = screen.Binding().View<QLineEdit>(box);
    leaving->setProperty("leaving", true);
    const bool valid = ValidateDates(screen);
    leaving->setProperty("leaving", false);
    return valid;
}

void TPricing::RentalFromDateExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !PriceVisible(screen))
        return;
    if (!ValidateDateEdit(screen.Binding().View<QLineEdit>(Box::RentalFromDate), false, "rental start date"))
        return;
    TBookingModel& m = screen.Model();
    if (screen.State().OperationType == Op::boBookIn && m.RentalFromDate == m.RentalToDate
        && m.ToTimeFigure() < m.FromTimeFigure()) {
        m.RentalToTime = m.RentalFromTime;
        screen.Binding().Show();
    }
    if (ValidateDatesLeaving(screen, Box::RentalFromDate)) {
        if (screen.State().OperationType != Op::boBookIn)
            pricingDue_ = true;
    }
}

void TPricing::RentalToDateExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !PriceVisible(screen))
        return;
    if (!ValidateDateEdit(screen.Binding().View<QLineEdit>(Box::RentalToDate), false, "rental end date"))
        return;
    TBookingModel& m = screen.Model();
    const bool same = m.RentalFromDate == m.RentalToDate;
    const Op op = screen.State().OperationType;
    if (same || op == Op::boBookIn)
        m.RentalToTime = NowTime();
    if (same && static_cast<int>(op) <= static_cast<int>(Op::boBookIn) && m.ToTimeFigure() <= m.FromTimeFigure())
        m.RentalToTime = TBookingModel::TimeOf(SafeStrToCurr(AddToTime(TimeShown(m.RentalFromTime), Currency::fromRaw(100))));
    screen.Binding().Show();
    if (ValidateDatesLeaving(screen, Box::RentalToDate)) {
        if (op != Op::boBookIn)
            pricingDue_ = true;
    }
}

void TPricing::RentalFromTimeExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !PriceVisible(screen))
        return;
    TBookingModel& m = screen.Model();
    if (!m.RentalFromTime.isValid() && screen.Binding().Blank("RentalFromTime")) {
        m.RentalFromTime = NowTime();
        screen.Binding().Show();
    }
    ValidateDates(screen);
}

void TPricing::RentalToTimeExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !PriceVisible(screen))
        return;
    TBookingModel& m = screen.Model();
    if (!m.RentalToTime.isValid() && screen.Binding().Blank("RentalToTime")) {
        m.RentalToTime = NowTime();
        screen.Binding().Show();
    }
    ValidateDates(screen);
}

void TPricing::CreateDaysTextExit(TBookMaint& screen)
{
    if (screen.State().Rejecting || !PriceVisible(screen))
        return;
    auto* e = screen.Binding().View<QLineEdit>(Box::CreateDaysText);
    const int remembered = e->property("tag").toInt();
    if (!ValidateCurrencyEdit(e, "%3.0f", Currency::fromInt(999), Currency::fromInt(1)))
        return;
    TBookingModel& m = screen.Model();
    const int days = m.DaysText;
    e->setText(QString::number(days));
    m.RentalToDate = m.RentalFromDate.addDays(days);
    if (!m.RentalFromTime.isValid() && screen.Binding().Blank("RentalFromTime"))
        m.RentalFromTime = NowTime();
    if (days != remembered)
        m.RentalToTime = m.RentalFromTime;
    screen.Binding().Show();
    e->setProperty("tag", days);
    ValidateDates(screen);
}

void TPricing::DaysChargedExit(TBookMaint& screen)
{
    if (screen.State().Rejecting)
        return;
    auto* e = screen.Binding().View<QLineEdit>(Box::DaysCharged);
    if (!ValidateCurrencyEdit(e, "%3.0f", Currency::fromInt(999), Currency::fromInt(1)))
        return;
    screen.Binding().Take("DaysCharged");
    const int days = screen.Model().DaysCharged;
    e->setText(QString::number(days));
    // The tag holds the days shown on entering: left unchanged, the hire keeps its figures (a
    // hire charge typed by hand stays).
    if (days != e->property("tag").toInt())
        e->setProperty("tag", 0);
    // A credit note's days to invoice are its days charged, its credit days.
    const bool credit = screen.State().OperationType == Op::boCreditNote;
    TBookingModel& m = screen.Model();
    m.DaysToInvoice = credit ? days : days - m.InvoicedDays;
    screen.Binding().Show();
    DaysChargedChange(screen);
    e->setProperty("tag", 0);
}

void TPricing::SetInterimData(TBookMaint& screen, bool show)
{
    if (!built_)
        return;
    TBookingModel& m = screen.Model();
    m.DaysToInvoice = m.DaysCharged - m.InvoicedDays;
    screen.Binding().Show();
    // The days invoiced and still to invoice, and the rows of what is invoiced to date.
    screen.ApplyBoxStates(booking::InterimFigureStatesFor(show));
}

void TPricing::DaysChargedChange(TBookMaint& screen)
{
    auto* e = screen.Binding().View<QLineEdit>(Box::DaysCharged);
    if (!e || screen.Binding().Blank("DaysCharged"))
        return;
    if (screen.State().OperationType == Op::boCreditNote) {
        // A credit note credits at most the days the agreement ran.
        TBookingModel& m = screen.Model();
        const int typed = m.DaysCharged;
        const int days = pricing::CreditNoteDays(typed, CreditDayLimit(screen));
        if (days != typed) {
            m.DaysCharged = m.DaysToInvoice = days;
            screen.Binding().Show();
            m.DaysText = days;
            screen.Binding().Show();
        }
    }
    pricingDue_ = true;
    if (e->property("tag").toInt() == 0)
        CalculateRental(screen, false, false);
}

void TPricing::TimeEnter(TBookMaint& screen, const QString& box)
{
    // An empty start time becomes the time now, an empty end time the start time (or now).
    const bool end = box == QLatin1String("RentalToTime");
    auto* e = screen.Binding().View<QLineEdit>(end ? Box::RentalToTime : Box::RentalFromTime);
    if (!e)
        return;
    if (screen.Binding().Blank(box)) {
        TBookingModel& m = screen.Model();
        QTime& time = end ? m.RentalToTime : m.RentalFromTime;
        if (end && m.RentalFromTime.isValid()) {
            time = m.RentalFromTime;
        } else {
            StampLastUseIfFree(screen);
            time = NowTime();
        }
        screen.Binding().Show();
    }
    // What is shown is selected: the time typed next replaces it.
    e->selectAll();
}

void TPricing::WeekendRateClick(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    if (m.WeekendRate) {
        const QString day = ShortDayName(m.RentalFromDate);
        if (day != "Fri" && day != "Sat" && !AskYesNo("Do you really want to apply the weekend rate hire charges", false)) {
            m.WeekendRate = false;
            screen.Binding().Show();
        }
    }
    pricingDue_ = true;
    CalculateRental(screen, false, false);
}

void TPricing::ChargedGroupChange(TBookMaint& screen)
{
    screen.Services().People().ChargedGroupExit(screen);
    // A new group brings its own excesses in place of the raised ones, days or no days.
    GetGroupInfo(screen, true);
    if (screen.Model().DaysCharged == 0)
        return;
    if (!screen.State().CourtesyRental)
        AskOk("The Hire charge will be recalculated according to the price tariff for the Charged Group.\n"
              "You may change the Hire charge again manually later");
    pricingDue_ = true;
    CalculateRental(screen, false, true);
}

void TPricing::GetGroupInfo(TBookMaint& screen, bool doTheft)
{
    // The overheight box first, so that the excesses fill it for a van group.
    ShowVanBoxes(screen);
    SetLiabilities(screen, doTheft, true);
    SetGroupColour(screen);
}

bool TPricing::ShowVanBoxes(TBookMaint& screen)
{
    const bool van = SeekChargedGroup(screen) && IsCommercialType(screen.Table("Group").field("VCLTYPE").asString());
    screen.Model().VanRates = van;
    screen.ApplyBoxStates(booking::OverheightStatesFor(van));
    return van;
}

void TPricing::SpecialRateChange(TBookMaint& screen)
{
    pricingDue_ = true;
    CalculateRental(screen, false, true);
}

void TPricing::SortSpecialRate(TBookMaint& screen, const QString& code)
{
    // The list's entries are the group's special rates; the model keeps the one chosen.
    auto* list = screen.Binding().View<QComboBox>(Box::SpecialRate);
    if (!list)
        return;
    const QSignalBlocker block(list);
    list->clear();
    list->addItem("    ");
    const QString group = ChargedGroupCode(screen);
    db::Table& tariff = screen.Table("Tariff");
    if (!group.isEmpty() && tariff.isOpen()) {
        SetScope(tariff, group, "GROUP", group);
        for (tariff.first(); !tariff.eof(); tariff.next())
            list->addItem(tariff.field("TARIFF").asString());
        tariff.cancelScope();
    }
    // The code itself, never another that merely starts with it (that would price from a
    // different special rate); a code the group no longer has shows no special rate.
    const QString wanted = code.left(4).trimmed();
    int at = 0;
    for (int i = 1; i < list->count() && !wanted.isEmpty(); ++i)
        if (list->itemText(i).trimmed() == wanted) {
            at = i;
            break;
        }
    list->setCurrentIndex(at);
    screen.Model().SpecialRate = list->itemText(at);
}

// ---- revenue and discount ------------------------------------------------------------------

Currency TPricing::MinimumPerDay(TBookMaint& screen)
{
    // The minimum insurable value a day of the charged group's vehicle type.
    const int days = screen.Model().DaysOnRent;
    if (days < 1 || !SeekChargedGroup(screen))
        return Currency();
    const bool own = MainState().GetFlags(TMainState::FlagInvoice) && screen.State().OwnInsuranceRental;
    return InsuranceRate(screen.Table("Group").field("VCLTYPE").asString(), own, days);
}

void TPricing::GetBaseRevenue(TBookMaint& screen, Currency hireGoods, int daysToInvoice, Currency cdwPerDay,
                              Currency& rental, Currency& insurance)
{
    pricing::BaseRevenueInput in;
    in.hireGoods = hireGoods;
    in.daysCharged = daysToInvoice;
    in.insuranceDays = InsuranceDaysShown(screen);
    in.cdwPerDay = cdwPerDay;
    in.minimumPerDay = MinimumPerDay(screen);
    in.creditNote = !screen.State().NotACredit();
    const pricing::BaseRevenue r = pricing::WorkOutBaseRevenue(in);
    rental = r.rental;
    insurance = r.insurable;
    screen.State().BelowMinimumValue = r.belowMinimum;
}

void TPricing::GetRentalRevenue(TBookMaint& screen, bool notCredit)
{
    TBookingState& s = screen.State();
    db::Table& t = screen.WorkingTables().TempFile();
    if (!t.isOpen())
        return;
    const Currency totalGoods = screen.Model().Total(TotalField::InvoiceGoods);
    const Currency extrasGoods = screen.Model().Total(TotalField::ExtrasGoods);
    const TBookingModel& m = screen.Model();
    pricing::BaseRevenueInput base;
    base.hireGoods = RoundMoney(totalGoods - extrasGoods);
    base.daysCharged = m.DaysCharged;
    base.insuranceDays = m.InsuranceDays;
    base.cdwPerDay = m.CDWPerDay;
    base.creditNote = !notCredit || !s.NotACredit();
    const int days = m.DaysOnRent;
    base.minimumPerDay = MinimumPerDay(screen);
    // The CDW charge is the start of the extras goods; the lines follow with their
    // definitions' own flags (a code no longer on file has none).
    const pricing::Figures cdw = pricing::CdwCharge(base.cdwPerDay, base.daysCharged, days, cdw_, s.OwnInsuranceRental);
    std::vector<pricing::RevenueLine> lines;
    db::Table& extras = screen.WorkingTables().TempExtra();
    db::Table& defs = screen.Table("ExtDef");
    if (extras.isOpen()) {
        for (extras.first(); !extras.eof(); extras.next()) {
            pricing::RevenueLine line;
            line.goods = extras.field("TOTALCOST").asCurrency();
            if (SeekExtDef(screen, extras.field("ITEM").asString())) {
                line.rentalRevenue = pricing::ExtraCountsAsRevenue(defs);
                line.insurance = pricing::ExtraCountsAsInsurance(defs);
            }
            lines.push_back(line);
        }
    }
    const pricing::Revenue r = pricing::WorkOutRevenue(base, cdw.goods, cdw_, lines);
    s.RentalRevenue = r.rental;
    s.InsuranceRevenue = r.insurable;
    s.BelowMinimumValue = r.belowMinimum;
    screen.Model().SetTotal(TotalField::QuoteRentalValue, r.base);
    screen.WorkingTables().PutTotals(screen.Model());
}

Currency TPricing::ReturnGroupDailyRate(TBookMaint& screen)
{
    const int days = screen.Model().DaysOnRent;
    if (days <= 0)
        return Currency();
    pricing::RateColumns rates = vehicleGroupRates_;
    if (!haveVehicleGroupRates_) {
        if (!SeekChargedGroup(screen))
            return Currency();
        rates = pricing::ReadRates(screen.Table("Group"));
    }
    return pricing::StandardCharge(rates, PriceInputOf(screen, days));
}

void TPricing::CheckForDiscounts(TBookMaint& screen)
{
    db::Table& t = screen.WorkingTables().TempFile();
    const Currency hire = t.isOpen() ? screen.Model().Total(TotalField::HireGoods) : Currency();
    // The insurance credited, from the lines of this booking as they stand (not what the last
    // repricing of some earlier booking left behind): each open credit line of an insurance
    // extra by its own amount; other credits are no insurance.
    Currency credited;
    db::Table& lines = screen.WorkingTables().TempExtra();
    if (lines.isOpen()) {
        for (lines.first(); !lines.eof(); lines.next()) {
            const Currency goods = lines.field("TOTALCOST").asCurrency();
            if (lines.field("STATUS").asString().trimmed().isEmpty() && goods < Currency()
                && SeekExtDef(screen, lines.field("ITEM").asString())
                && pricing::ExtraCountsAsInsurance(screen.Table("ExtDef")))
                credited = RoundMoney(credited - goods);
        }
    }
    const Currency discount = pricing::Discount(ReturnGroupDailyRate(screen), hire, credited);
    if (discount > Currency()) {
        // The postcode of the payer (the company's for a company rental).
        const QString postcode = screen.Model().PayerPostcode(screen.State().CompanyRental);
        screen.Services().Quotes().AddQuoteLog(screen, 2, postcode, discount);
    }
}

void TPricing::SetGroupColour(TBookMaint& screen)
{
    auto* label = screen.Binding().View<QLabel>(Box::VehicleGroup);
    if (!label)
        return;
    const QString& vehicleGroup = screen.Model().ActualGroup;
    const bool other = !vehicleGroup.isEmpty() && vehicleGroup != booking::ChargedGroupCode(screen);
    label->setStyleSheet(other ? "color: red" : QString());
}
