// Loading a booking onto the agreement screen: the header, the Booking details page, the
// payment page, the working totals and extras, and the scoped views of the Sundry page. The
// people pages and the vehicle are filled by their areas.
#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingPages.h"
#include "booking/CommandStates.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <cmath>
#include <cstdlib>

using namespace lifecycle;

namespace {

QString dmy(const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }
QString amount(Currency c) { return c.toString(2); }

// An amount to whole pence, half a penny away from nothing (as an amount is shown).
Currency inPence(Currency c)
{
    const std::int64_t step = Currency::Scale / 100;
    const std::int64_t magnitude = (std::abs(c.raw) + step / 2) / step * step;
    return Currency::fromRaw(c.raw < 0 ? -magnitude : magnitude);
}

// A stored figure to the decimals it is shown with (a half to the even neighbour, as a
// figure written with those decimals is).
Currency roundedTo(double figure, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return Currency::fromDouble(std::nearbyint(figure * scale) / scale);
}

// A stored time h.mm as a time of day (none when it is none), to the minute it is shown with.
QTime timeOfDay(double time) { return TBookingModel::TimeOf(roundedTo(time, 2)); }

// The extras of the booking into the extras working table (GetExtras); true when it has any.
bool getExtras(TBookMaint& screen, std::int32_t resNo, bool credit)
{
    db::Table& extra = screen.Table("Extra");
    db::Table& extDef = screen.Table("ExtDef");
    db::Table& temp = screen.WorkingTables().TempExtra();
    const QString key = FormatNumber6(std::int64_t(resNo));
    extra.setIndexName(QStringLiteral("RESERVE"));
    extra.setScope(key, key);
    // The CDW charge opens the extras totals; the lines are added onto it as stored.
    TPricingService& pricing = screen.Services().Pricing();
    pricing.CalculateCDW(screen);
    Currency goods = TotalFigure(screen, TotalField::ExtrasGoods);
    Currency vat = TotalFigure(screen, TotalField::ExtrasVAT);
    Currency levy = TotalFigure(screen, TotalField::ExtrasLevy);
    bool any = false;
    const std::int32_t raNo = std::int32_t(screen.Table("Booking").field("RA_NO").asInteger());
    for (extra.first(); !extra.eof(); extra.next()) {
        any = true;
        if (!temp.isOpen())
            continue;
        const QString item = extra.field("ITEM").asString();
        temp.append();
        temp.field("ITEM").setAsString(item);
        // A credit note's lines are rows of its own, never the credited agreement's: they keep
        // no record number, so that saving them adds rows and leaves the agreement's alone.
        temp.field("RECNO").setAsInteger(credit ? 0 : extra.recNo());
        temp.field("DESCR").setAsString(extDef.isOpen() && extDef.seek(item.leftJustified(3), db::SeekMode::Exact)
                                            ? extDef.field("DESC").asString()
                                            : QString());
        const Currency total = extra.field("TOTALCOST").asCurrency();
        if (credit) {
            temp.field("CREDAMNT").setAsCurrency(total);
            for (const char* zero : {"COST", "TOTALCOST", "VAT", "IPT"})
                temp.field(zero).setAsCurrency(Currency());
        } else {
            temp.field("COST").setAsCurrency(extra.field("COST").asCurrency());
            temp.field("TOTALCOST").setAsCurrency(total);
            temp.field("VAT").setAsCurrency(extra.field("VAT").asCurrency());
            temp.field("IPT").setAsCurrency(extra.field("IPT").asCurrency());
            temp.field("RENTDAYS").setAsInteger(extra.field("RENTDAYS").asInteger());
            const int interim = int(extra.field("INTERIM").asInteger());
            temp.field("INTERIM").setAsInteger(interim);
            if (interim > 0)
                temp.field("STATUS").setAsString(QString::number(raNo) + "/" + QString("%1").arg(interim, 3, 10, QLatin1Char('0')));
            goods = RoundMoney(goods + total);
            vat = RoundMoney(vat + extra.field("VAT").asCurrency());
            levy = RoundMoney(levy + extra.field("IPT").asCurrency());
        }
        temp.post();
    }
    SetTotalFigure(screen, TotalField::ExtrasGoods, goods);
    SetTotalFigure(screen, TotalField::ExtrasVAT, vat);
    SetTotalFigure(screen, TotalField::ExtrasLevy, levy);
    SetTotalFigure(screen, TotalField::ExtrasTotal, RoundMoney(goods + vat + levy));
    pricing.ShowExtrasList(screen);
    return any;
}

// The date up to which the booking's interim invoices have invoiced it (the last one's start
// date and days), invalid when it has none. The view is scoped on the booking.
QDate lastInterimDate(TBookMaint& screen)
{
    db::Table& interim = screen.Table("Interim");
    if (!interim.isOpen())
        return QDate();
    QDate to;
    qint64 last = -1;
    for (interim.first(); !interim.eof(); interim.next())
        if (interim.field("INTERIM").asInteger() > last) {
            last = interim.field("INTERIM").asInteger();
            to = interim.field("STARTDATE").asDate().addDays(interim.field("INVDAYS").asInteger());
        }
    interim.first();
    return to;
}

// The text of a cash receipt's kind (CASH DEPOSIT 0 to 9).
QString cashKindText(int kind)
{
    static const char* const texts[] = {"Advance deposit", "Rental agreement", "Rental agreement", "Extension",
                                        "Invoice", "Clear Aged Debt", "Held monies refunded", "Held monies used",
                                        "Refunded", "Allocated to invoice"};
    return kind >= 0 && kind <= 9 ? QString::fromLatin1(texts[kind]) : QString();
}

// The booking's cash receipts on the Sundry page: date, amount, how paid ("Held" for money
// held without a method, else the method's description, empty for a method no longer on
// file), the kind of receipt and whether it is banked. The view is scoped on the booking.
void showCashReceipts(TBookMaint& screen)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGCash);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    db::Table& cash = screen.Table("Cash");
    if (!model)
        return;
    model->setRowCount(0);
    if (!cash.isOpen())
        return;
    db::Table& payType = screen.Table("PayType");
    for (cash.first(); !cash.eof(); cash.next()) {
        const QString method = cash.field("METHOD").asString().trimmed();
        QString paid = QStringLiteral("Held");
        if (!method.isEmpty()) {
            paid.clear();
            if (payType.isOpen()) {
                // Sought with the payer-kind filter of the payment page off, and put back.
                const bool filtered = payType.filtered();
                payType.setFiltered(false);
                if (payType.seek(method.leftJustified(4), db::SeekMode::Exact))
                    paid = payType.field("DESCR").asString().trimmed();
                payType.setFiltered(filtered);
            }
        }
        QList<QStandardItem*> row;
        row << new QStandardItem(dmy(cash.field("D_RCV").asDate()))
            << new QStandardItem(amount(cash.field("AMNT_PAID").asCurrency())) << new QStandardItem(paid)
            << new QStandardItem(cashKindText(int(cash.field("DEPOSIT").asInteger())))
            << new QStandardItem(YesNoText(cash.field("L_BANK").asBoolean()));
        model->appendRow(row);
    }
    cash.first();
}

// The position of a code in a list filled from a table's rows in their order, -1 when the
// table has no such row.
int positionOf(db::Table& table, const char* field, const QString& code)
{
    if (!table.isOpen())
        return -1;
    int i = 0;
    for (table.first(); !table.eof(); table.next(), ++i)
        if (table.field(QLatin1String(field)).asString().trimmed() == code.trimmed())
            return i;
    return -1;
}

// The charged group by its code (SetGroupCombo): the first group when the booking has none,
// unchanged when its group is no longer on file.
void setGroupChoice(TBookMaint& screen, const QString& code)
{
    db::Table& groups = screen.Table("GroupBrowse");
    if (!groups.isOpen())
        return;
    const int at = code.trimmed().isEmpty() ? 0 : positionOf(groups, "GROUP", code);
    if (at < 0)
        return;
    screen.Model().ChargedGroup = at;
    screen.Binding().Show({QStringLiteral("ChargedGroup")});
}

// The source by its code; none kept, or one no longer on file, leaves the choice as it is.
void setSourceChoice(TBookMaint& screen, const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    const int at = positionOf(screen.Table("Source"), "SOURCE", code);
    if (at < 0)
        return;
    screen.Model().RenterSource = at;
    screen.Binding().Show({QStringLiteral("RenterSource")});
}

} // namespace

void TLifeCycle::SetAgreementNumbers(TBookMaint& screen)
{
    db::Table& b = screen.Table("Booking");
    SetAgreementNumbersOf(screen, std::int32_t(b.field("RESNO").asInteger()), std::int32_t(b.field("RA_NO").asInteger()));
}

bool TLifeCycle::ReadBook(TBookMaint& screen, bool lock, bool resetVAT)
{
    TBookingState& st = screen.State();
    const TBookingOperation op = st.OperationType;
    db::Table& b = screen.Table("Booking");
    const qint64 rec = b.recNo();
    // 1. An empty screen for the booking.
    screen.InitBook(false, false);
    st.OperationType = op;
    b.gotoRecord(rec);
    // 2. The lock, waited for while another workstation holds the booking.
    if (lock) {
        LockRecord(b, QStringLiteral("booking"), true);
        locked_ = true;
    } else {
        b.refresh();
    }
    for (int n = 1; n <= TotalField::Count; ++n)
        SetTotalFigure(screen, n, Currency());
    const std::int32_t resNo = std::int32_t(b.field("RESNO").asInteger());
    const std::int32_t raNo = std::int32_t(b.field("RA_NO").asInteger());
    const bool creditOp = op == TBookingOperation::boCreditNote;
    // 3. Rental type and status.
    st.CurrentRentalType = int(b.field("RESTYPE").asInteger());
    screen.DecodeRentalType();
    st.CurrentStatus = int(b.field("STATUS").asInteger());
    if (op == TBookingOperation::boBookOut)
        st.CurrentStatus = 1;
    // 4. VAT rates.
    if (resetVAT)
        MainState().ResetAgreementVAT();
    else
        MainState().AgreementVAT(b);
    // The mandatory marks of the pages, now that the status and operation are known.
    screen.SetMandatory();
    // 5. People.
    st.PersonNumbers = {std::int32_t(b.field("RENTER").asInteger()), std::int32_t(b.field("DRIVER1").asInteger()),
                        std::int32_t(b.field("DRIVER2").asInteger()), std::int32_t(b.field("DRIVER3").asInteger())};
    // 6-7. Unit, visible parts and pages.
    const std::int32_t unit = std::int32_t(b.field("UNIT").asInteger());
    screen.Model().UnitNumber = unit;
    screen.Binding().ShowAnew(booking::Box::UnitNumber);
    screen.SetVisibles(false);
    screen.SetMainShown(booking::MainPage::Driver2, st.PersonNumbers[2] > 0);
    screen.SetMainShown(booking::MainPage::Driver3, st.PersonNumbers[3] > 0);
    screen.SetMainShown(booking::MainPage::Extensions, true);
    screen.SetPageShown(booking::BookPage::CompanyTab, st.CompanyRental);
    screen.SetPageShown(booking::BookPage::COIPanel, st.OwnInsuranceRental);
    // 8. The booking's views of the Sundry page.
    screen.SetScopes(screen.Table("Extend"), raNo);
    for (const char* view : {"Cash", "Audit", "Interim", "VemkoErr"})
        if (screen.Table(view).isOpen())
            screen.SetScopes(screen.Table(view), resNo);
    screen.Services().Quotes().ShowVemkoExceptions(screen, resNo);
    showCashReceipts(screen);
    // The pages of its interim invoices and its quotation errors, when it has any.
    const auto anyRow = [&screen](const char* view) {
        db::Table& t = screen.Table(view);
        if (!t.isOpen())
            return false;
        t.first();
        return !t.eof();
    };
    screen.SetPageShown(booking::BookPage::InterimTab, anyRow("Interim"));
    screen.SetPageShown(booking::BookPage::VemkoExepTab, anyRow("VemkoErr"));
    // 10-12. Numbers, header dates and status.
    SetAgreementNumbers(screen);
    const QDate start = b.field("STARTDATE").asDate();
    const int hireDays = int(b.field("HIREDAYS").asInteger());
    const double timeOut = b.field("TIMEOUT").asFloat();
    const double timeIn = b.field("TIMEIN").asFloat();
    const QDate end = RentalEndDate(start, hireDays, timeOut, timeIn);
    screen.Model().RentFromText = start.isValid() ? ShortDayName(start) + " " + dmy(start) + " at " + TimeText(timeOut) : QString();
    screen.Model().RentToText = end.isValid() ? ShortDayName(end) + " " + dmy(end) + " at " + TimeText(timeIn) : QString();
    screen.Binding().Show();
    const std::int32_t creditedRa = std::int32_t(b.field("CREDITRA").asInteger());
    screen.Model().StatusRead = true;
    screen.Model().StoredStatus = st.CurrentStatus;
    screen.Model().StoredInvoiced = b.field("LINVOICED").asBoolean();
    screen.Model().CreditedAgreement = creditedRa;
    screen.Binding().ShowAnew(booking::Box::Status);
    st.CreditedRANumber = creditedRa;
    // 13-17. Booking details.
    TBookingModel& m = screen.Model();
    m.LicenceSeen2 = b.field("ASKLICENCE").asBoolean();
    screen.Binding().Show({QStringLiteral("LicenceSeen2")});
    // The booking keeps one tick: each additional driver on it starts with the main driver's,
    // and is then ticked or not for himself.
    for (int d = 2; d <= 3; ++d)
        if (st.PersonNumbers[d] > 0)
            if (auto* seen = screen.FindIfAny<QCheckBox>(booking::LicenceSeenName(d)))
                seen->setChecked(m.LicenceSeen2);
    setGroupChoice(screen, b.field("GROUPCHRG").asString());
    m.RentalFromDate = start;
    m.RentalFromTime = timeOfDay(timeOut);
    screen.Binding().Show();
    TPricingService& pricing = screen.Services().Pricing();
    pricing.SetRentalToDate(screen, hireDays, Currency::fromDouble(timeOut), Currency::fromDouble(timeIn), start);
    pricing.SortSpecialRate(screen, b.field("TARIFF").asString());
    const int payDays = int(b.field("PAYDAYS").asInteger());
    m.DaysCharged = payDays;
    screen.Binding().Show();
    pricing.SetDaysOnRent(screen, hireDays, Currency::fromDouble(timeOut), Currency::fromDouble(timeIn));
    // The days already invoiced by interim invoices, the date they have invoiced up to, and the
    // days still to invoice; the invoiced-to-date figures shown for an open agreement with
    // interim invoices.
    m.InvoicedDays = int(b.field("INVDAYS").asInteger());
    m.InvoicedTo = lastInterimDate(screen);
    screen.Binding().Show();
    pricing.SetInterimData(screen, b.field("INTERIM").asInteger() > 0 && b.field("STATUS").asInteger() == 1);
    // A credit note of this agreement charges at most the days it ran.
    pricing.SetCreditDayLimit(screen, hireDays);
    // Ticked without a click: the hire charge stays as stored.
    m.WeekendRate = b.field("WEEKEND").asBoolean();
    screen.Binding().Show();
    screen.ApplyBoxStates(booking::DeliveredStatesFor(b.field("DELIVERED").asBoolean()));
    m.ReturnCode = b.field("RETURNC").asString();
    m.ExpectedCode = b.field("EXPECT").asString();
    screen.Binding().Show({QStringLiteral("cbReturn"), QStringLiteral("cbExpected")});
    // 18-19. Charges and excesses.
    const Currency hire = (st.CourtesyRental && !creditOp) ? Currency() : b.field("TOTPRICE").asCurrency();
    m.HireCharge = inPence(hire);
    screen.Binding().Show();
    // The charged group read: the overheight box of a van group, its colour; the excesses
    // stored with the booking are shown below.
    pricing.GetGroupInfo(screen, false);
    pricing.PriceHireRates(screen);
    const Currency daily = Currency::mulDiv(hire, Currency::fromInt(1), Currency::fromInt(payDays < 1 ? 1 : payDays));
    m.DailyRate = inPence(daily);
    screen.Binding().Show();
    pricing.PriceHireRates(screen);
    // The allowance in whole miles, the pence a mile and the waiver to two decimals, as the
    // booking's figures are shown.
    m.FreeMiles = roundedTo(b.field("THRESHOLD").asFloat(), 0);
    m.ExcessPence = roundedTo(b.field("THRESHRATE").asFloat(), 2);
    m.Damage = inPence(b.field("DAMAGE").asCurrency());
    m.Theft = inPence(b.field("THEFT").asCurrency());
    m.Overheight = inPence(b.field("OVERHEIGHT").asCurrency());
    m.CDWPerDay = roundedTo(b.field("CDWPERDAY").asFloat(), 2);
    screen.Binding().Show();
    screen.ApplyBoxStates(booking::CdwStatesFor(st.CurrentStatus, op));
    // 20. The vehicle, for agreements.
    if (st.CurrentStatus > 0 && op != TBookingOperation::boBookOut && unit != 0)
        screen.Services().Pricing().ShowVehicle(screen);
    // 21-22. Mileages, damage, equipment, notes, order number.
    m.MileageOut = b.field("MILESOUT").asInteger();
    m.MileageIn = b.field("MILESIN").asInteger();
    screen.Binding().Show();
    m.DamageOut1 = b.field("DAMAGEOUT1").asString().trimmed();
    m.DamageOut2 = b.field("DAMAGEOUT2").asString().trimmed();
    m.DamageIn1 = b.field("DAMAGEIN1").asString().trimmed();
    m.DamageIn2 = b.field("DAMAGEIN2").asString().trimmed();
    m.BookingReference = b.field("BOOKREF").asString().trimmed();
    screen.Binding().ShowAnew({booking::Box::DamageOut1, booking::Box::DamageOut2, booking::Box::DamageIn1,
                             booking::Box::DamageIn2, booking::Box::BookingReference});
    m.SpecialEquipment = b.field("EQUIPMENT").asString();
    m.BookingNotes = b.field("BOOKNOTES").asString();
    m.PaymentNotes = b.field("BOOKNOTES").asString();
    screen.Binding().Show({QStringLiteral("SpecialEquipment"), QStringLiteral("BookingNotes"), QStringLiteral("PaymentNotes")});
    // 23-26. Payer and drivers; a missing person empties the screen, the booking released first.
    if (!screen.Services().People().ShowPeople(screen)) {
        UnlockBooking(screen);
        st.OperationType = TBookingOperation::boIdle;
        screen.InitBook(st.AgreementMode, false);
        return false;
    }
    setSourceChoice(screen, b.field("SOURCE").asString());
    // The own insurance cover, the proofs of identity (a code no longer in its list shows and
    // keeps none) and the times at residence of the renter and the three drivers.
    m.COICompany = b.field("COICOMPANY").asString().trimmed();
    m.COIPolicy = b.field("COIPOLICY").asString().trimmed();
    m.COIContact = b.field("COICONTACT").asString().trimmed();
    m.COIExpiry = b.field("COIEXPIRY").asDate();
    m.COITelephone = b.field("COITEL").asString().trimmed();
    const char* const idFields[] = {"ID1", "ID2", "ID3"};
    for (size_t i = 0; i < 3; ++i)
        m.ProofOfId[i] = b.field(QLatin1String(idFields[i])).asString().trimmed();
    m.RenterTimeAtResidence = b.field("TIMEATRES1").asString().trimmed();
    const char* const residenceFields[] = {"TIMEATRES2", "TIMEATRES3", "TIMEATRES4"};
    for (size_t d = 0; d < 3; ++d)
        m.DriverTimeAtResidence[d] = b.field(QLatin1String(residenceFields[d])).asString().trimmed();
    screen.Binding().Show();
    // 27. Payment details: the card number deciphered, the validation digits never kept.
    // The payer kind first: the payment types on offer are those of the kind.
    m.PayType = b.field("PAYTYPE").asString();
    screen.Binding().Show({QStringLiteral("cbPayType")});
    const QString method = b.field("METHOD").asString().trimmed();
    m.CardType = method;
    screen.Binding().Show({QStringLiteral("CardType")});
    m.CardNumber = CardNumberOf(b.field("CARDNUMBER").asString());
    m.CardIssue = b.field("CARDISS").asString().trimmed();
    m.CardValidFrom = b.field("CARDFROM").asString().trimmed();
    m.CardValidTo = b.field("CARDEXPIRE").asString().trimmed();
    m.CardholderName = b.field("CARDNAME").asString().trimmed();
    m.AuthNumber = b.field("CARDAPP").asString().trimmed();
    m.AuthLimit = b.field("CCLIM").asInteger();
    m.SignatureChecked = b.field("CARDSIG").asBoolean();
    m.CardValidation.clear();
    m.InvoiceFAO = b.field("INVOICEFAO").asString().trimmed();
    screen.Binding().Show();
    st.CreditNoteBooking = b.field("CREDNOTE").asBoolean();
    st.CurrentRANumber = raNo;
    db::Table& temp = screen.Table("TempFile");
    if (temp.isOpen()) {
        SetTotalFigure(screen, 1, TotalFigure(screen, 1)); // the record in edit state
        temp.field("METHOD").setAsString(method);
        temp.field("DEPMETHOD").setAsString(b.field("DEPMETHOD").asString().trimmed());
    }
    // 28. Dates and users; a credit note, or an agreement being credited, is credited on its
    // invoice date.
    m.Credited = creditOp || st.CreditNoteBooking;
    m.EnteredOn = b.field("BOOKDATE").asDate();
    m.EnteredBy = b.field("ENTERED").asString().trimmed();
    if (st.CurrentStatus > 0) {
        m.BookedOutOn = b.field("RADATE").asDate();
        m.BookedOutAt = b.field("RATIME").asString().trimmed();
        m.BookedOutBy = b.field("BOOKEDOUT").asString().trimmed();
    }
    if (st.CurrentStatus == 2 && b.field("LINVOICED").asBoolean()) {
        m.BookedInOn = b.field("INVDATE").asDate();
        m.BookedInBy = b.field("INVOICED").asString().trimmed();
        m.CashReceivedOn = b.field("CASHDATE").asDate();
        m.BookedInCashOut = QString::number(b.field("CASHOUT").asInteger());
    }
    screen.Binding().ShowAnew({booking::Box::BookedInOnCaption, booking::Box::EnteredOn, booking::Box::EnteredBy,
                             booking::Box::BookedOutOn, booking::Box::BookedOutAt, booking::Box::BookedOutBy,
                             booking::Box::BookedInOn, booking::Box::BookedInBy, booking::Box::CashReceivedOn,
                             booking::Box::BookedInCashOut});
    // 30-34. Working totals.
    SetTotalFigure(screen, TotalField::InvoicedGoods, b.field("INVOICETD").asCurrency());
    SetTotalFigure(screen, TotalField::InvoicedVAT, b.field("VATTD").asCurrency());
    SetTotalFigure(screen, TotalField::InvoicedLevy, b.field("IPTTD").asCurrency());
    SetTotalFigure(screen, TotalField::InvoicedTotal,
                   b.field("INVOICETD").asCurrency() + b.field("VATTD").asCurrency() + b.field("IPTTD").asCurrency());
    SetTotalFigure(screen, TotalField::InterimCash, b.field("INTCASH").asCurrency());
    st.ClosingAgreement = st.CurrentStatus == 2;
    const QString quote = b.field("VEMKOQUOTE").asString().trimmed();
    st.QuoteNumber = quote == QLatin1String("0") ? QString() : quote;
    st.QuoteApproval = b.field("APPROVAL").asString().trimmed();
    SetTotalFigure(screen, TotalField::HireGoods, b.field("TOTPRICE").asCurrency());
    SetTotalFigure(screen, TotalField::DailyGoods, daily);
    SetTotalFigure(screen, TotalField::ExtrasLevy, b.field("IPTCHARGED").asCurrency());
    SetTotalFigure(screen, TotalField::ReservationDeposit, b.field("DEPOSIT").asCurrency());
    SetTotalFigure(screen, TotalField::DamageExcess, b.field("DAMAGE").asCurrency());
    SetTotalFigure(screen, TotalField::TotalPaid, b.field("TOTALPAID").asCurrency());
    SetTotalFigure(screen, TotalField::BookOutDeposit, b.field("ADVANCES").asCurrency());
    SetTotalFigure(screen, TotalField::BookOutDepositLegacy, b.field("BODEPOSIT").asCurrency());
    st.FinalAmount = b.field("FINAL").asCurrency();
    st.RefundDue = st.FinalAmount < Currency();
    SetTotalFigure(screen, TotalField::FinalTaken, st.RefundDue ? -st.FinalAmount : st.FinalAmount);
    const char* quoteFields[] = {"VEMKOCOST", "VEMKOIPT", "VEMKOTHEFT", "VEMKODEP", "VEMKORENT", "VEMKOVALUE"};
    for (int i = 0; i < 6; ++i)
        SetTotalFigure(screen, TotalField::QuoteCost + i, b.field(quoteFields[i]).asCurrency());
    SetTotalFigure(screen, TotalField::TheftExcess, b.field("THEFT").asCurrency());
    // 29 and 31. The quotation loaded with the booking: its number, approval and figures, the
    // quoted deposit among them while the booking is entered or open.
    screen.Services().Quotes().ShowQuoteDetails(screen);
    m.TotalExtensions = b.field("TOTEXTEND").asCurrency();
    screen.Binding().ShowAnew(booking::Box::TotalExtensions);
    // The invoice as stored; the pricing area works every total out again below.
    SetTotalFigure(screen, TotalField::InvoiceGoods, b.field("GRANDTOTAL").asCurrency());
    SetTotalFigure(screen, TotalField::InvoiceVAT, b.field("VAT").asCurrency());
    SetTotalFigure(screen, TotalField::InvoiceTotal,
                   b.field("GRANDTOTAL").asCurrency() + b.field("VAT").asCurrency() + b.field("IPTCHARGED").asCurrency());
    // 33. The excess mileage of a closed booking.
    if (st.CurrentStatus == 2) {
        const int driven = int(b.field("MILESIN").asInteger() - b.field("MILESOUT").asInteger());
        const int excess = std::max(0, driven - int(b.field("THRESHOLD").asInteger()) * payDays);
        const Currency goods = RoundMoney(Currency::fromInt(excess) * b.field("THRESHRATE").asCurrency()
                                          / Currency::fromInt(100));
        const Currency vat = VATOnAmount(goods, st.ExcessVATCode, false, hireDays, false, true);
        SetTotalFigure(screen, TotalField::MileageGoods, goods);
        SetTotalFigure(screen, TotalField::MileageVAT, vat);
        SetTotalFigure(screen, TotalField::MileageTotal, goods + vat);
    }
    // 35. The number box.
    m.NumberSought = st.AgreementMode && raNo > 0 ? raNo : resNo;
    screen.Binding().ShowAnew(booking::Box::ResNo);
    // 36-37. Extras.
    if (creditOp)
        st.CashToDate = Currency();
    getExtras(screen, resNo, creditOp);
    // An open agreement invoiced in part: the per-day extras its last interim invoice carried
    // on start again from nothing in the file. They are priced here for the days still to
    // invoice, so that the agreement shows what it charges and an amendment saved unchanged
    // keeps the total it was saved with.
    if (!creditOp && st.CurrentStatus == 1 && b.field("INTERIM").asInteger() > 0)
        pricing.RecalcExtras(screen);
    // 38. As loaded.
    st.LoadedPayDays = payDays;
    st.LoadedHireDays = hireDays;
    st.LoadedGrandTotal = b.field("GRANDTOTAL").asCurrency();
    st.RentalRevenue = b.field("RENTREV").asCurrency();
    st.InsuranceRevenue = b.field("INSUREREV").asCurrency();
    // 40. Cash figures, totals and revenue.
    ReadCashVariables(screen, false);
    screen.Services().SetAllTotals(screen, true);
    // A credit note read back credits the excess mileage it was saved with: what its goods and
    // VAT hold beyond its hire, waiver and extras lines. Its stored mileages need not give that
    // back: they were worked from the miles credited over the days charged when last entered.
    if (st.CreditNoteBooking && !creditOp && st.CurrentStatus == 2) {
        const Currency goods = b.field("GRANDTOTAL").asCurrency() - TotalFigure(screen, TotalField::HireGoods)
            - TotalFigure(screen, TotalField::ExtrasGoods);
        const Currency vat = b.field("VAT").asCurrency() - TotalFigure(screen, TotalField::HireVAT)
            - TotalFigure(screen, TotalField::ExtrasVAT);
        SetTotalFigure(screen, TotalField::MileageGoods, goods);
        SetTotalFigure(screen, TotalField::MileageVAT, vat);
        SetTotalFigure(screen, TotalField::MileageTotal, goods + vat);
        screen.Services().SetAllTotals(screen, true);
    }
    // A credit note read back is worked out as the credit it is.
    screen.Services().Pricing().GetRentalRevenue(screen, !creditOp && !st.CreditNoteBooking);
    st.LoadedRentalRevenue = st.RentalRevenue;
    st.LoadedInsuranceRevenue = st.InsuranceRevenue;
    // 41. Book-in closes.
    if (op == TBookingOperation::boBookIn)
        st.CurrentStatus = 2;
    // 42. A credit note credits what the clerk enters, starting from nothing.
    if (creditOp)
        pricing.StartCreditFigures(screen);
    // 44. Last agreement of the renter, the commands, the end as loaded.
    m.LastRa = b.field("LASTRA").asInteger();
    screen.Binding().Show({QStringLiteral("LastRa")});
    screen.Services().Documents().SetupButtons(screen);
    st.LoadedEndDate = end;
    st.LoadedEndTime = TimeText(timeIn);
    if (op == TBookingOperation::boIdle) {
        // The commands of a booking on display, until the documents area sets them.
        screen.ApplyBoxStates(booking::LoadedCommandStatesFor(st.CurrentStatus, b.field("LINVOICED").asBoolean(),
                                                              st.CreditNoteBooking,
                                                              TotalFigure(screen, TotalField::FinalDue) > Currency()));
    }
    return true;
}
