// The values of the agreement screen that a save writes: the booking's fields as the screen
// shows them, the working totals, the payment lines and the invoice's figures.
#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/BookingRules.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace lifecycle;

namespace {

// Gives the trimmed code in the row at a list position, counting from 0 in the table's current
// order, so position 2 is the third row. It is the reverse of positionOf in BookingLoad.cpp and
// holds only while the list is filled in that same order. A closed table, a negative position or
// one past the last row gives an empty string. The walk moves the table's current row.
QString codeAt(db::Table& table, const QString& field, int position)
{
    if (!table.isOpen() || position < 0)
        return QString();
    int i = 0;
    for (table.first(); !table.eof(); table.next(), ++i)
        if (i == position)
            return table.field(field).asString().trimmed();
    return QString();
}


} // namespace

// Copies the screen's state, model and totals into one TBookingSave and sets no table field
// itself. For an existing booking the Booking table must stand on its row, since the number, the
// book-out details and the stored card are read from there. The walks and seeks move the current
// rows of the extras working table, ExtDef and Source.
TBookingSave TLifeCycle::GatherSave(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    const TMainState& main = MainState();
    TBookingSave s;
    s.operation = st.OperationType;
    // A credit note counts as a new record here, although it starts from an existing agreement, so
    // every test of newBooking below covers it too.
    const bool newBooking = st.OperationType == TBookingOperation::boNewReservation
        || st.OperationType == TBookingOperation::boNewAgreement || st.OperationType == TBookingOperation::boCreditNote;
    s.newRecord = newBooking;
    s.creditNote = st.OperationType == TBookingOperation::boCreditNote;
    // A new agreement starts at 1, and a new reservation or credit note at 0. Any other operation
    // keeps the state's status, which ReadBook has already set to 1 for a book-out and 2 for a
    // book-in.
    s.currentStatus = st.OperationType == TBookingOperation::boNewAgreement ? 1 : (newBooking ? 0 : st.CurrentStatus);
    s.invoiceNow = st.InvoiceNow;
    db::Table& booking = screen.Table("Booking");
    // A new record carries 0 rather than the number of the row the Booking table stands on, which
    // for a credit note would be another booking's.
    s.resNo = newBooking ? 0 : std::int32_t(booking.field("RESNO").asInteger());
    s.raNo = st.CurrentRANumber;
    s.creditedRA = st.CreditedRANumber;
    s.user = main.GetUser();
    s.enteredUser = screen.Model().EnteredBy.trimmed();
    s.bookDate = st.Today;
    s.bookOutUser = main.GetUser();
    s.bookOutDate = st.Today;
    // Booked out at the time the book-out (or the new agreement) started, shown on the screen.
    const QString startedAt = screen.Model().BookedOutAt.trimmed();
    s.bookOutTime = startedAt.isEmpty() ? db::now().time().toString("hh:mm") : startedAt;
    // A booking already out keeps its stored user, date and time, so an amendment or book-in does
    // not restamp them. The book-out itself is excepted because it is what sets them, and without
    // a valid RADATE there is nothing stored to keep.
    if (!newBooking && st.OperationType != TBookingOperation::boBookOut && booking.field("RADATE").asDate().isValid()) {
        s.bookOutUser = booking.field("BOOKEDOUT").asString().trimmed();
        s.bookOutDate = booking.field("RADATE").asDate();
        s.bookOutTime = booking.field("RATIME").asString().trimmed();
    }
    s.bookInUser = main.GetUser();
    s.bookInDate = st.Today;
    s.cashOut = main.GetCashOut().trimmed().toInt();
    s.bookInCashOut = s.cashOut;

    s.reservationFees = TotalFigure(screen, TotalField::ReservationDeposit);
    s.bookOutDeposit = TotalFigure(screen, TotalField::BookOutDeposit);
    s.totalPaid = TotalFigure(screen, TotalField::TotalPaid);
    // Read this together with refundDue: ReadBook turns a stored FINAL of -25.00 into a FinalTaken
    // of 25.00 with RefundDue set, so the amount alone does not show its direction.
    s.finalTaken = TotalFigure(screen, TotalField::FinalTaken);
    s.invoiceGoods = TotalFigure(screen, TotalField::InvoiceGoods);
    s.refundDue = st.RefundDue;
    // The pay_ members are taken as they stand, so the payment has to be settled before this
    // method is called.
    s.amount1 = pay_.amount1;
    s.amount2 = pay_.amount2;
    s.method2 = pay_.method2;
    s.paymentMethod = PaymentMethodOf(screen);
    s.depMethod = screen.Table("TempFile").field("DEPMETHOD").asString().trimmed();
    s.refundHeld = pay_.refundHeld;
    s.depositsAllocated = pay_.depositsAllocated;
    s.extensionDeposit = st.ExtensionDeposit;
    // The extensions total shown on the Sundry page, which the amendment fee has raised.
    s.totalExtensions = screen.Model().TotalExtensions;
    // These three are the figures ReadBook kept from the stored row, not what the screen shows
    // now.
    s.loadedPayDays = st.LoadedPayDays;
    s.loadedHireDays = st.LoadedHireDays;
    s.loadedGrandTotal = st.LoadedGrandTotal;
    // The booking's figures come from its model (the boxes only show them).
    const TBookingModel& m = screen.Model();
    s.endDate = m.RentalToDate;
    // A rental time is written with a dot and the book-out time above with a colon: half past two
    // is "14.30" here and "14:30" there. No valid time gives an empty text.
    s.endTime = m.RentalToTime.isValid() ? m.RentalToTime.toString(QStringLiteral("hh.mm")) : QString();
    s.unit = int(m.UnitNumber);
    s.mileageOut = int(m.MileageOut);
    s.mileageIn = int(m.MileageIn);
    s.rentalFrom = m.RentalFromDate;
    s.keepLastRentForOwnInsurance = main.GetFlags(18) && st.OwnInsuranceRental;
    s.rentalRevenue = st.RentalRevenue;
    s.insuranceRevenue = st.InsuranceRevenue;
    s.bookingRef = m.BookingReference.trimmed();
    s.lastRa = int(m.LastRa);

    // The extras lines; a credit note's are new rows of its own (the credited agreement's rows
    // stay as they are).
    db::Table& temp = screen.WorkingTables().TempExtra();
    db::Table& extDef = screen.Table("ExtDef");
    if (temp.isOpen()) {
        for (temp.first(); !temp.eof(); temp.next()) {
            TExtraLine l;
            l.item = temp.field("ITEM").asString();
            l.cost = temp.field("COST").asCurrency();
            l.vat = temp.field("VAT").asCurrency();
            l.totalCost = temp.field("TOTALCOST").asCurrency();
            l.ipt = temp.field("IPT").asCurrency();
            l.recNo = s.creditNote ? 0 : temp.field("RECNO").asInteger();
            l.status = s.creditNote ? QString() : temp.field("STATUS").asString();
            l.rentDays = int(temp.field("RENTDAYS").asInteger());
            // The seek must come before the MULTI test because it puts ExtDef on the item's row.
            // Its key is padded to three characters to match exactly. A closed table, an unknown
            // item or a table without that column gives false.
            l.multi = extDef.isOpen() && extDef.seek(l.item.leftJustified(3), db::SeekMode::Exact)
                && extDef.hasField("MULTI") && extDef.field("MULTI").asBoolean();
            s.extras << l;
        }
    }
    const int daysCharged = m.DaysCharged;
    const int daysOnRent = m.DaysOnRent;
    s.daysToInvoice = daysCharged;

    // The fields of the row.
    auto& f = s.fields;
    // Each of these helpers appends a column name and a typed value to the list. A column that no
    // call names is simply absent from it, which the conditional calls below rely on.
    const auto text = [&](const char* field, const QString& v) { f << qMakePair(QString::fromLatin1(field), TFieldValue(v)); };
    const auto number = [&](const char* field, qint64 v) { f << qMakePair(QString::fromLatin1(field), TFieldValue(v)); };
    const auto money = [&](const char* field, Currency v) { f << qMakePair(QString::fromLatin1(field), TFieldValue(v)); };
    const auto flag = [&](const char* field, bool v) { f << qMakePair(QString::fromLatin1(field), TFieldValue(v)); };
    const auto date = [&](const char* field, const QDate& v) { f << qMakePair(QString::fromLatin1(field), TFieldValue(v)); };
    // The group of the vehicle on the booking; a booking without a vehicle is of the group it
    // is charged as.
    const QString groupCode = booking::ChargedGroupCode(screen);
    const QString vehicleGroup = m.ActualGroup.trimmed();
    text("GROUP", vehicleGroup.isEmpty() ? groupCode : vehicleGroup);
    // A person number below zero is written as 0, which ReadBook treats as no such driver.
    number("RENTER", std::max(0, st.PersonNumbers[0]));
    number("DRIVER1", std::max(0, st.PersonNumbers[1]));
    number("DRIVER2", std::max(0, st.PersonNumbers[2]));
    number("DRIVER3", std::max(0, st.PersonNumbers[3]));
    date("STARTDATE", s.rentalFrom);
    // The two day counts are not interchangeable: on loading, HIREDAYS gives the end date, while
    // PAYDAYS divides the hire charge into the daily rate.
    number("HIREDAYS", daysOnRent);
    number("PAYDAYS", daysCharged);
    money("TIMEOUT", m.FromTimeFigure());
    money("TIMEIN", m.ToTimeFigure());
    // A blank box adds no column, so that nothing entered is not passed on as a mileage of 0. The
    // mileage in is treated the same way.
    if (!screen.Binding().Blank("MileageOut"))
        number("MILESOUT", s.mileageOut);
    if (!screen.Binding().Blank("MileageIn"))
        number("MILESIN", s.mileageIn);
    text("DAMAGEOUT1", m.DamageOut1);
    text("DAMAGEOUT2", m.DamageOut2);
    text("DAMAGEIN1", m.DamageIn1);
    text("DAMAGEIN2", m.DamageIn2);
    text("RETURNC", m.ReturnCode);
    text("METHOD", s.paymentMethod);
    text("DEPMETHOD", s.depMethod);
    // The allowance is in whole miles for each day charged, and THRESHRATE is in pence. ReadBook
    // works the excess from both: 50 miles over at 12.50 pence is 625 pence, or 6.25.
    number("THRESHOLD", m.FreeMiles.wholeUnits());
    money("THRESHRATE", m.ExcessPence);
    // When the choice matches no row, an amendment leaves SOURCE out of the list instead of
    // blanking it; a new booking writes it empty.
    const QString source = codeAt(screen.Table("Source"), "SOURCE", m.RenterSource);
    if (!source.isEmpty() || newBooking)
        text("SOURCE", source);
    text("GROUPCHRG", groupCode);
    text("BOOKNOTES", m.BookingNotes);
    text("EQUIPMENT", m.SpecialEquipment);
    // The special rate chosen (the list's first entry is the blank one: no special rate).
    if (!m.SpecialRate.isEmpty())
        text("TARIFF", m.SpecialRate.left(4));
    text("CARDAPP", m.AuthNumber);
    number("CCLIM", m.AuthLimit);
    flag("ASKLICENCE", m.LicenceSeen2);
    flag("WEEKEND", m.WeekendRate);
    if (newBooking)
        flag("DELIVERED", m.IsDelivered);
    text("COICOMPANY", m.COICompany);
    text("COIPOLICY", m.COIPolicy);
    date("COIEXPIRY", m.COIExpiry);
    text("COICONTACT", m.COIContact);
    text("COITEL", m.COITelephone);
    money("DAMAGE", m.Damage);
    money("OVERHEIGHT", m.Overheight);
    money("TOTPRICE", m.HireCharge);
    // GRANDTOTAL holds the goods only. The invoice total is rebuilt on loading by adding VAT and
    // IPTCHARGED, so 100.00, 20.00 and 5.00 make 125.00.
    money("GRANDTOTAL", TotalFigure(screen, TotalField::InvoiceGoods));
    money("VAT", TotalFigure(screen, TotalField::InvoiceVAT));
    money("IPTCHARGED", TotalFigure(screen, TotalField::ExtrasLevy));
    text("ID1", m.ProofOfId[0]);
    text("ID2", m.ProofOfId[1]);
    text("ID3", m.ProofOfId[2]);
    text("EXPECT", m.ExpectedCode);
    // The columns count from 1 with the renter first, so TIMEATRES2 to TIMEATRES4 take driver
    // entries 0 to 2.
    text("TIMEATRES1", m.RenterTimeAtResidence);
    text("TIMEATRES2", m.DriverTimeAtResidence[0]);
    text("TIMEATRES3", m.DriverTimeAtResidence[1]);
    text("TIMEATRES4", m.DriverTimeAtResidence[2]);
    text("PAYTYPE", m.PayType);
    // The card number is kept only enciphered; the validation digits are not kept at all.
    // A number read back unchanged keeps the form it is stored in (each encipherment differs).
    const QString cardNumber = m.CardNumber;
    // A new record has no stored form to compare with, so its number is enciphered afresh even
    // when the Booking table stands on another booking's row.
    const QString storedCard = newBooking ? QString() : booking.field("CARDNUMBER").asString();
    text("CARDNUMBER", !storedCard.isEmpty() && CardNumberOf(storedCard) == cardNumber ? storedCard
                                                                                      : EncipherCardNumber(cardNumber));
    text("CARDNAME", m.CardholderName);
    text("CARDISS", m.CardIssue);
    flag("CARDSIG", m.SignatureChecked);
    text("CARDFROM", m.CardValidFrom);
    text("CARDEXPIRE", m.CardValidTo);
    text("INVOICEFAO", m.InvoiceFAO);
    money("CDWPERDAY", m.CDWPerDay);
    text("VEMKOQUOTE", st.QuoteNumber);
    text("APPROVAL", st.QuoteApproval);
    // The order matters: entry i is paired with the total numbered QuoteCost + i, and ReadBook
    // loads the figures through the same list. A change here has to be made there too.
    const char* quoteFields[] = {"VEMKOCOST", "VEMKOIPT", "VEMKOTHEFT", "VEMKODEP", "VEMKORENT", "VEMKOVALUE"};
    for (int i = 0; i < 6; ++i)
        f << qMakePair(QString::fromLatin1(quoteFields[i]), TFieldValue(TotalFigure(screen, TotalField::QuoteCost + i)));
    number("RESTYPE", st.CurrentRentalType);
    money("THEFT", TotalFigure(screen, TotalField::TheftExcess));
    // The goods total and daily rate at the time of entry; an amendment leaves both columns out of
    // its list.
    if (newBooking) {
        money("BOAMOUNT", TotalFigure(screen, TotalField::InvoiceGoods));
        money("BORATE", TotalFigure(screen, TotalField::DailyGoods));
    }
    // VAT1 to VAT5 take rates 5 to 9, so the row carries the rates in force for this booking.
    for (int i = 1; i <= 5; ++i)
        f << qMakePair(QString("VAT%1").arg(i), TFieldValue(main.VATRates(4 + i)));

    // The invoice's figures.
    TInvoiceFigures& inv = s.invoice;
    // A credit note does not close anything. The figures from here to levyNominal must be filled
    // before BaseRevenueOf is given them below.
    inv.close = !s.creditNote;
    inv.hireGoods = TotalFigure(screen, TotalField::HireGoods);
    inv.mileageGoods = TotalFigure(screen, TotalField::MileageGoods);
    inv.invoiceTotal = TotalFigure(screen, TotalField::InvoiceTotal);
    inv.hireVAT = TotalFigure(screen, TotalField::HireVAT);
    inv.mileageVAT = TotalFigure(screen, TotalField::MileageVAT);
    inv.invoiceGoods = TotalFigure(screen, TotalField::InvoiceGoods);
    inv.extrasGoods = TotalFigure(screen, TotalField::ExtrasGoods);
    inv.daysToInvoice = daysCharged;
    inv.daysOnRent = daysOnRent;
    inv.cdwPerDay = m.CDWPerDay;
    inv.ownInsurance = st.OwnInsuranceRental;
    inv.levyNominal = LevyNominalCode(screen);
    // The postings start from the base revenue of the hire and excess mileage alone; the
    // waiver and the extras are added to it as they are posted.
    s.base = BaseRevenueOf(screen, inv);
    s.stats.closed = 1;
    s.stats.belowMinimum = st.BelowMinimumValue ? 1 : 0;
    // A mileage in that is still 0 counts as no miles: 12000 out and 12350 in gives 350, but 12000
    // out and 0 in gives 0, not -12000.
    s.stats.miles = std::max(0, s.mileageIn - s.mileageOut);
    s.stats.courtesy = st.CourtesyRental;
    s.stats.ownInsurance = st.OwnInsuranceRental;
    s.accountsLink = st.AccountsLink;
    s.account = InvoiceAccount(screen);
    s.registration = screen.Model().Registration.trimmed();
    s.renterName = screen.Model().RenterName.trimmed();
    s.acceptDate = st.Today;
    s.invoiceVAT = TotalFigure(screen, TotalField::InvoiceVAT);
    s.levy = TotalFigure(screen, TotalField::ExtrasLevy);
    // A new booking marked as a GDS order (an amendment never makes another).
    s.gdsOrder = st.GDSBooking
        && (st.OperationType == TBookingOperation::boNewReservation
            || st.OperationType == TBookingOperation::boNewAgreement);
    // The condition names its two operations instead of using newBooking, which would let a credit
    // note raise an order as well.
    if (s.gdsOrder) {
        TGDSOrder& g = s.gds;
        // Unlike Source, this table is not walked by position: its current row is used, so nothing
        // may move it between the clerk's choice and this point. Without a choice the order's
        // source is not set.
        db::Table& sources = screen.Table("GDSSrc");
        // The source chosen is the row the list's choice went to.
        if (m.GDSSource >= 0 && sources.isOpen() && !sources.eof())
            g.source = sources.field("CODE").asString().trimmed();
        g.renterName = s.renterName;
        g.email = m.GDSRenterEMail.trimmed();
        g.required = s.rentalFrom;
        // The order's value is the hire alone, without extras, excess mileage or VAT.
        g.value = TotalFigure(screen, TotalField::HireGoods);
        g.iata = m.GDSIata.trimmed();
        g.gdsResNo = m.GDSResNo.trimmed();
        g.vehicleType = booking::ChargedGroupText(screen);
        g.user = main.GetUser();
    }
    return s;
}
