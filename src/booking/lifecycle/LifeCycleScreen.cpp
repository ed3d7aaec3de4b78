/*
 * Helpers that the booking screen's accept and save steps share: they read and set its figures,
 * take a copy of what an accept may change, and bring screen and tables back into line when it
 * does not go through. Nothing is kept here between calls; the state lies in the screen's model,
 * its booking state and its named tables. The model is changed first and then copied to the
 * working record or shown in its boxes. For an accept, TakeAcceptFigures has to run before the
 * figures change, since PutBackAcceptFigures can only return what was copied then. Postings are
 * applied separately from the booking's own write, so a failure there is told to the clerk and
 * leaves the booking saved.
 */
#include "booking/lifecycle/LifeCycleScreen.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingRules.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

#include <QComboBox>
#include <QLabel>

namespace lifecycle {

// Gives zero while the totals record is closed or has no row, even if the model still holds a
// figure, so a total counts only while its record exists.
Currency TotalFigure(TBookMaint& screen, int n)
{
    // The totals worked with are the model's; the record is their copy.
    db::Table& totals = screen.Table("TempFile");
    if (!totals.isOpen() || totals.eof())
        return Currency();
    return screen.Model().Total(n);
}

// Unlike the reading above, this needs only an open table, not a row. With the table closed the
// model is left alone too, so the two cannot drift apart.
void SetTotalFigure(TBookMaint& screen, int n, Currency value)
{
    if (!screen.Table("TempFile").isOpen())
        return;
    screen.Model().SetTotal(n, value);
    screen.WorkingTables().PutTotals(screen.Model());
}

// The outcome of the parse is dropped, so a caller that must tell a wrong entry from an amount has
// to parse the text itself.
Currency MoneyOf(const QString& text)
{
    Currency c;
    Currency::parse(text.trimmed(), &c);
    return c;
}

// Hours and minutes are kept as the digits on both sides of the point, not as a fraction of an
// hour: "09:30" becomes 9.30, not 9.5. Such numbers compare correctly, but their difference is not
// a duration. Text that is not a number gives 0.
double TimeNumber(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(':'), QLatin1Char('.'));
    return t.toDouble();
}

// Pads to five characters so that times line up and sort as text: 9.3 becomes "9.30" and then
// "09.30". The point stays; no colon is put back.
QString TimeText(double time) { return QString::asprintf("%2.2f", time).rightJustified(5, QLatin1Char('0')); }

QString LevyNominalCode(TBookMaint& screen)
{
    db::Table& system = screen.Table("System");
    if (!system.isOpen() || system.eof())
        return QString();
    return system.field("IPTNOM").asString().trimmed();
}

QString InvoiceAccount(TBookMaint& screen) { return screen.Model().InvoiceAccount.trimmed(); }

// The extras are taken off the invoice goods first, so the pricing service splits only hire and
// mileage into rental and insurance. For goods of 200.00 with extras of 30.00 it is given 170.00.
// The below-minimum value is read after that call, so a change the call makes to it is picked up.
TBaseRevenue BaseRevenueOf(TBookMaint& screen, const TInvoiceFigures& invoice)
{
    TBaseRevenue base;
    const Currency hireAndMileage = RoundMoney(invoice.invoiceGoods - invoice.extrasGoods);
    screen.Services().Pricing().GetBaseRevenue(screen, hireAndMileage, invoice.daysToInvoice, invoice.cdwPerDay,
                                               base.rental, base.insurance);
    base.belowMinimum = screen.State().BelowMinimumValue;
    return base;
}

// The first match wins: an account payer is "A/C" even when a card type is filled in, and the
// METHOD of the totals record is used only when neither applies.
QString PaymentMethodOf(TBookMaint& screen)
{
    const TBookingModel& m = screen.Model();
    if (m.AccountPayer())
        return QStringLiteral("A/C");
    if (!m.CardType.isEmpty())
        return m.CardType;
    db::Table& temp = screen.Table("TempFile");
    return temp.isOpen() && !temp.eof() ? temp.field("METHOD").asString().trimmed() : QString();
}

std::int32_t ResNoOnScreen(TBookMaint& screen) { return std::int32_t(screen.Model().ReservationNumber); }

// An agreement number of zero or less is stored as 0, meaning none; the reservation number is
// stored as given.
void SetAgreementNumbersOf(TBookMaint& screen, std::int32_t resNo, std::int32_t raNo)
{
    TBookingModel& m = screen.Model();
    m.AgreementNumber = raNo > 0 ? raNo : 0;
    m.ReservationNumber = resNo;
    screen.Binding().ShowAnew(booking::Box::AgreeNo);
    screen.Binding().ShowAnew(booking::Box::ReserveNo);
}

// A return later in the day than the start uses up one more hire day, so the end falls a day
// earlier. Three days from 1 March at 9.00 end on 4 March for a return at 9.00, but on 3 March for
// one at 17.00. The small margin keeps two equal times from differing through floating-point
// rounding. An invalid start gives an invalid date.
QDate RentalEndDate(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    if (!start.isValid())
        return QDate();
    QDate end = start.addDays(hireDays);
    if (timeIn > timeOut + 0.0001)
        end = end.addDays(-1);
    return end;
}

// Without a valid start date the old end date stays.
void SetRentalToDateFromDays(TBookMaint& screen, int hireDays)
{
    TBookingModel& m = screen.Model();
    const QDate end = RentalEndDate(m.RentalFromDate, hireDays, m.FromTimeFigure().toDouble(), m.ToTimeFigure().toDouble());
    if (end.isValid())
        m.RentalToDate = end;
    // The weekdays beside the dates are worked out from the dates as they are shown.
    screen.Binding().Show();
}

void ClearExtrasOnScreen(TBookMaint& screen)
{
    if (screen.WorkingTables().TempExtra().isOpen())
        screen.WorkingTables().ClearExtras();
}

// Overwrites the people numbers in an already gathered save with those now in the booking state,
// where index 0 is the renter and 1 to 3 the drivers. It changes only fields the save already
// lists and adds none; a missing person is written as 0.
void RefreshPeopleFields(TBookMaint& screen, TBookingSave& save)
{
    const TBookingState& st = screen.State();
    const char* names[] = {"RENTER", "DRIVER1", "DRIVER2", "DRIVER3"};
    for (auto& [name, value] : save.fields)
        for (int i = 0; i < 4; ++i)
            if (name == QLatin1String(names[i]))
                value = qint64(st.PersonNumbers[i] > 0 ? st.PersonNumbers[i] : 0);
}

// Drops the half-made edits first, then finds the booking by its number and locks it again if it
// was locked before. A new record has no stored row to return to, so it stops after the
// cancelling.
void RestoreAfterFailedSave(TBookMaint& screen, const TBookingSave& save, bool wasLocked)
{
    db::Table& booking = screen.Table("Booking");
    // A cancel moves back to where the table stood, which reads: with the server out of
    // reach that read fails, and the tables are put right at the next accept.
    const auto cancel = [](db::Table& t) {
        if (t.isOpen() && (t.state() == db::TableState::Insert || t.state() == db::TableState::Edit)) {
            try {
                t.cancel();
            } catch (const db::DbError&) {
            }
        }
    };
    cancel(booking);
    // Every table the save writes: a row left half-added (its write cut off) would be added
    // with the next accept's own, the accounts posting's included.
    for (const char* name :
         {"Vehicle", "Extra", "Cash", "Stats", "SeqNo", "Nominal", "VAT", "Audit", "Extend", "SData", "AcctQueue"})
        cancel(screen.Table(name));
    if (save.newRecord || save.resNo <= 0)
        return;
    // With the server out of reach the booking is found and locked again at the next accept.
    try {
        // The index must be chosen before the seek, because the key is the reservation number in
        // its six-character form.
        booking.setIndexName(QStringLiteral("RESNO"));
        if (booking.seek(FormatNumber6(std::int64_t(save.resNo)), db::SeekMode::Exact) && wasLocked)
            LockRecord(booking, QStringLiteral("booking"), true);
    } catch (const db::DbError&) {
    }
}

void ForgetVehicle(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    m.UnitNumber = 0;
    m.MileageOut = 0;
    m.Registration.clear();
    m.VehicleMake.clear();
    m.VehicleGroup.clear();
    m.VehicleFuel.clear();
    m.ActualGroup.clear();
    screen.Binding().ShowAnew({booking::Box::UnitNumber, booking::Box::MileageOut, booking::Box::Registration,
                             booking::Box::VehicleMake, booking::Box::VehicleGroup, booking::Box::VehicleFuel});
    screen.State().UnitVehicleType.clear();
}

// Copies the totals by field position, along with the state and model figures an accept may alter.
// Without a totals row the list stays empty, which tells PutBackAcceptFigures to leave the totals
// alone.
TAcceptFigures TakeAcceptFigures(TBookMaint& screen)
{
    TAcceptFigures f;
    db::Table& totals = screen.Table("TempFile");
    if (totals.isOpen() && !totals.eof())
        for (int i = 0; i < totals.tableDef().fields.size(); ++i)
            f.totals << totals.field(i).value();
    const TBookingState& st = screen.State();
    f.cashToDate = st.CashToDate;
    f.extensionDeposit = st.ExtensionDeposit;
    f.finalAmount = st.FinalAmount;
    f.refundDue = st.RefundDue;
    f.quoteNumber = st.QuoteNumber;
    f.quoteApproval = st.QuoteApproval;
    const TBookingModel& m = screen.Model();
    f.damage = m.Damage;
    f.theft = m.Theft;
    f.totalExtensions = m.TotalExtensions;
    f.cdwPerDay = m.CDWPerDay;
    return f;
}

void PutBackAcceptFigures(TBookMaint& screen, const TAcceptFigures& f)
{
    db::Table& totals = screen.Table("TempFile");
    if (totals.isOpen() && !f.totals.isEmpty()) {
        // An edit already under way is reused; otherwise the first row is opened, or one is added
        // if the table has been emptied since the copy.
        if (totals.state() != db::TableState::Edit && totals.state() != db::TableState::Insert) {
            totals.first();
            if (totals.eof())
                totals.append();
            else
                totals.edit();
        }
        for (int i = 0; i < f.totals.size() && i < totals.tableDef().fields.size(); ++i)
            totals.field(i).setValue(f.totals[i]);
        // The totals worked with are those put back.
        screen.WorkingTables().TakeTotals(screen.Model());
        screen.Binding().Show();
    }
    TBookingState& st = screen.State();
    st.CashToDate = f.cashToDate;
    st.ExtensionDeposit = f.extensionDeposit;
    st.FinalAmount = f.finalAmount;
    st.RefundDue = f.refundDue;
    st.QuoteNumber = f.quoteNumber;
    st.QuoteApproval = f.quoteApproval;
    TBookingModel& m = screen.Model();
    const struct {
        Currency* value;
        Currency before;
        booking::Box box;
    } figures[] = {{&m.Damage, f.damage, booking::Box::DamageLiability},
                   {&m.Theft, f.theft, booking::Box::TheftLiability},
                   {&m.TotalExtensions, f.totalExtensions, booking::Box::TotalExtensions},
                   {&m.CDWPerDay, f.cdwPerDay, booking::Box::CDWPerDay}};
    // Only boxes whose figure really changed are shown anew.
    for (const auto& figure : figures)
        if (*figure.value != figure.before) {
            *figure.value = figure.before;
            screen.Binding().ShowAnew(figure.box);
        }
}

// Writes just these two fields in a transaction of their own. A booking already in edit keeps its
// lock and any other pending field changes, which the post writes too.
bool WriteOrderAndNotes(TBookMaint& screen)
{
    db::Table& booking = screen.Table("Booking");
    try {
        db::Transaction tx(*booking.database());
        if (booking.state() != db::TableState::Edit)
            LockRecord(booking, QStringLiteral("booking"), true);
        booking.field("BOOKREF").setAsString(screen.Model().BookingReference);
        booking.field("BOOKNOTES").setAsString(screen.Model().BookingNotes);
        booking.post();
        tx.commit();
    } catch (const std::exception& e) {
        // The transaction object is already gone here, as it belongs to the try block; this clears
        // the edit left on the table.
        booking.cancel();
        AskOk(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Runs in its own transaction, so the entry does not depend on a booking save. A failure is shown
// and goes no further.
void RecordQuoteFailure(TBookMaint& screen, std::int32_t resNo)
{
    try {
        db::Transaction tx(*screen.Table("Booking").database());
        screen.Services().Quotes().AddVemkoException(screen, resNo);
        tx.commit();
    } catch (const std::exception& e) {
        AskOk(QString::fromUtf8(e.what()));
    }
}

// The flag changes only the wording of the messages, not what is applied. The narrower exception
// must be caught first, or postings already made would be reported as still to be made.
void ApplyPostingsNow(TBookMaint& screen, bool afterSave)
{
    const QString data = MainState().GetLocation(TMainState::LocDataFolder);
    const QString accounts = MainState().GetLocation(TMainState::LocAccountsFolder);
    // The reason is told as what happened; a lost connection's advice for a save does not fit here.
    const auto reasonOf = [](const std::exception& e) {
        QString reason = QString::fromUtf8(e.what()).trimmed();
        if (reason == db::transactionLostText() || reason == db::PgConnection::lostMessage())
            reason = db::connectionLostText();
        // The messages add their own full stop after the reason, so "Disk full." is cut to "Disk
        // full".
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return reason;
    };
    try {
        ApplyQueuedPostings(data, accounts);
    } catch (const TPostingsNotMarked& e) {
        // The ledger holds them; only the mark that they are made waits for the next save.
        AskOk((afterSave ? QStringLiteral("The booking has been saved and its accounts postings have been made, but "
                                          "they could not be marked as made now: ")
                         : QStringLiteral("The accounts postings of earlier bookings have been made, but they could "
                                          "not be marked as made now: "))
              + reasonOf(e) + QStringLiteral(". They will be marked at the next save"));
    } catch (const std::exception& e) {
        // The postings wait in the queue for the next save or start of the screen.
        AskOk((afterSave ? QStringLiteral("The booking has been saved but its accounts postings could not be made now: ")
                         : QStringLiteral("The accounts postings of earlier bookings could not be made now: "))
              + reasonOf(e) + QStringLiteral(". They are kept and will be made at the next save"));
    }
}

// Holds pointers to the screen's own tables, so it must not outlive the screen. The queue table is
// opened on first use, and a failure throws before any scope has been cancelled.
SaveTables::SaveTables(TBookMaint& screen)
{
    t_.booking = &screen.Table("Booking");
    t_.extra = &screen.Table("Extra");
    t_.cash = &screen.Table("Cash");
    t_.audit = &screen.Table("Audit");
    t_.extend = &screen.Table("Extend");
    t_.vehicle = &screen.Table("Vehicle");
    t_.stats = &screen.Table("Stats");
    t_.seqNo = &screen.Table("SeqNo");
    t_.nominal = &screen.Table("Nominal");
    t_.vat = &screen.Table("VAT");
    t_.extDef = &screen.Table("ExtDef");
    t_.sdata = &screen.Table("SData");
    db::Table& queue = screen.Table("AcctQueue");
    if (!queue.isOpen()) {
        queue.setTableName(QStringLiteral("ACCTQUEUE"));
        if (!OpenTable(queue, QString(), DataFolder, QStringLiteral("Accounts postings")))
            throw std::runtime_error("The accounts postings table cannot be opened");
    }
    t_.queue = &queue;
    // Cash rows and extras are written on the whole table, not the booking's scoped view.
    t_.cash->cancelScope();
    t_.extra->cancelScope();
    t_.audit->cancelScope();
    t_.extend->cancelScope();
}

// The cancelled scopes are not put back here; code that needs the booking's own rows afterwards
// has to set them again.
SaveTables::~SaveTables() = default;

} // namespace lifecycle
