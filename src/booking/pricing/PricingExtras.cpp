// TPricing: the chargeable extras of the booking on screen (TempExtra), their dialogue on the
// Extras page and the extras totals FLD10-13 that start from the CDW charge.
#include "booking/pricing/Pricing.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/CommandStates.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using Op = TBookingOperation;

namespace {

// The extras lines follow the grid: the line of the row chosen becomes the current one.
void PositionOnGridRow(TBookMaint& screen, db::Table& t)
{
    // Row n of the grid is record n of the table only because FillExtrasGrid adds one row per
    // record in table order; filtering or sorting the grid alone would pick the wrong line. With
    // no row chosen the table stays where it was.
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGExtras);
    if (!grid || !grid->currentIndex().isValid())
        return;
    const int row = grid->currentIndex().row();
    t.first();
    for (int i = 0; i < row && !t.eof(); ++i)
        t.next();
}

// The amount typed into a box, left: refused with its message (the text before put back) when
// it is no amount or below the minimum; otherwise the model has it, shown as an amount.
bool ValidateAmountBox(TBookMaint& screen, booking::Box box, Currency minimum)
{
    // While the screen is rejecting, the text is not checked, so a bad amount cannot hold the user
    // in the box. True therefore means "carry on", not that the amount was checked.
    if (screen.State().Rejecting)
        return true;
    auto* edit = screen.Binding().View<QLineEdit>(box);
    if (!edit)
        return true;
    if (!ValidateCurrencyEdit(edit, "%5.2f", Currency::fromRaw(999999900), minimum))
        return false;
    screen.Binding().ShowAnew(box);
    return true;
}

} // namespace

bool TPricing::SeekExtDef(TBookMaint& screen, const QString& code)
{
    // Definitions are found by their whole code only: a code no longer on file finds nothing.
    db::Table& defs = screen.Table("ExtDef");
    // The exact seek needs the padded key from ExtraKey. On success the table is left standing on
    // the definition, and callers read their fields from that current record; a later seek for
    // another code moves it away from under them.
    if (!defs.isOpen() || !defs.seek(pricing::ExtraKey(code), db::SeekMode::Exact))
        return false;
    // Puts the flags of a credit right before the caller reads them.
    ExtDefCodeChange(screen);
    return true;
}

void TPricing::ExtDefCodeChange(TBookMaint& screen)
{
    // A credit is never rental revenue or insurance: a definition that says so is put right
    // as soon as the screen stands on it.
    db::Table& d = screen.Table("ExtDef");
    // Only a record at rest is touched, so an edit already under way is left alone. Once both
    // flags are off the test fails, so a definition is written once and not on each visit.
    if (!d.isOpen() || d.eof() || d.state() != db::TableState::Browse || d.field("ALLOW").asBoolean()
        || (!d.field("RENTREV").asBoolean() && !d.field("INSURE").asBoolean()))
        return;
    LockRecord(d, "Extras definitions", false);
    d.field("RENTREV").setAsBoolean(false);
    d.field("INSURE").setAsBoolean(false);
    d.post();
}

void TPricing::SortExtraDefs(TBookMaint& screen)
{
    Build(screen);
    // Reset first, so that without a CDW definition the rates are 0, the flags off and found is
    // false, rather than left from an earlier run. The values are copied because other seeks soon
    // move the table off the CDW record.
    cdw_ = pricing::CdwDefinition();
    if (SeekExtDef(screen, "CDW")) {
        db::Table& defs = screen.Table("ExtDef");
        cdw_.vatCode = static_cast<int>(defs.field("VAT").asInteger());
        cdw_.iptRate = defs.field("IPTRATE").asCurrency();
        cdw_.rentalRevenue = defs.field("RENTREV").asBoolean();
        cdw_.insurance = defs.field("INSURE").asBoolean();
        cdw_.nominal = defs.field("NOMINAL").asString();
        cdw_.found = true;
    }
}

bool TPricing::Command(TBookMaint& screen, const QString& button)
{
    Build(screen);
    if (button == QLatin1String("btnSellExtra"))
        SellExtra(screen);
    else if (button == QLatin1String("btnEditExtra"))
        EditExtra(screen);
    else if (button == QLatin1String("btnDeleteExtra"))
        DeleteExtra(screen);
    else
        return false;
    // True tells the caller the button was one of the three, even when the action itself was
    // refused or answered with no.
    return true;
}

void TPricing::InsertTempExtra(TBookMaint& screen)
{
    db::Table& t = screen.WorkingTables().TempExtra();
    // The new line starts with an empty STATUS, which RecalcExtras takes as not yet invoiced, and
    // with zero amounts until it is priced.
    t.append();
    for (const char* text : {"STATUS", "ITEM", "DESCR"})
        t.field(text).setAsString(QString());
    for (const char* number : {"COST", "VAT", "TOTALCOST", "RENTDAYS", "IPT", "INTERIM", "RECNO", "CREDAMNT"})
        t.field(number).setAsCurrency(Currency());
    t.field("INVDATE").clear();
    t.post();
    // The line is posted once with its blanks and then reopened, so the caller can set fields
    // straight away and has to post it.
    t.edit();
}

bool TPricing::CanAccessExtra(TBookMaint& screen, const QString& code)
{
    // Two refusals: a withdrawn extra, with a message, and an insurance extra on a closed
    // agreement not yet invoiced, without one. A code that is not on file passes the second test.
    // ExtDef may have moved to the code on return, but only if that second test got as far as the
    // seek, so callers seek again themselves.
    const bool allowed = pricing::AllowExtra(code.trimmed());
    if (!allowed)
        AskOk("This is not available as of 1st March 2004");
    // A closed agreement waiting for its invoice takes no more insurance: it is no longer on
    // the road. Whether it is closed is read from the booking as stored.
    db::Table& booking = screen.Table("Booking");
    const bool closed = booking.isOpen() && !booking.eof() && booking.field("STATUS").asInteger() == 2;
    if (allowed && screen.State().ClosedNotInvoiced && closed && SeekExtDef(screen, code))
        return !screen.Table("ExtDef").field("INSURE").asBoolean();
    return allowed;
}

void TPricing::CheckExtra(TBookMaint& screen, const QString& code)
{
    if (!SeekExtDef(screen, code))
        return;
    db::Table& d = screen.Table("ExtDef");
    // Only an extra that is charged and counts both as revenue and as insurance raises the flag.
    // It is only set here, so an extra of another kind does not clear it.
    if (d.field("RENTREV").asBoolean() && d.field("INSURE").asBoolean() && d.field("ALLOW").asBoolean())
        screen.State().InsuranceExtraChanged = true;
}

void TPricing::ShowExtraLine(TBookMaint& screen, const pricing::Figures& f)
{
    TBookingModel& m = screen.Model();
    // AcceptCharge stores these three model values as the line's figures, so what is shown is what
    // gets saved.
    m.ChargeItemCost = f.goods;
    m.ChargeVAT = f.vat;
    m.ChargeIPT = f.levy;
    screen.Binding().Show();
}

// The caller must have sought the definition first, since nothing here checks that ExtDef stands
// on the right one. With a blank unit cost the figures shown before remain.
void TPricing::CalculateExtraCost(TBookMaint& screen)
{
    // Prices the extra in the edit box from the definition the table stands on.
    if (screen.Binding().Blank("ChargeUnitCost"))
        return;
    db::Table& d = screen.Table("ExtDef");
    db::Table& line = screen.WorkingTables().TempExtra();
    pricing::ExtraInput in;
    in.unitCost = screen.Model().ChargeUnitCost;
    in.perDay = d.field("MULTI").asBoolean();
    in.days = DaysToInvoice(screen);
    in.creditNote = screen.State().OperationType == Op::boCreditNote;
    // What may be credited belongs to the line being edited (a line sold has nothing yet).
    if (extraEditTag_ == 0 && editedLine_ > 0 && line.isOpen())
        line.gotoRecord(editedLine_);
    // PriceExtra looks at this only on a credit note, where SellExtra refuses to start, so the cap
    // applies to edited lines.
    in.creditable = (line.isOpen() && !line.eof()) ? line.field("CREDAMNT").asCurrency() : Currency();
    in.charge = d.field("ALLOW").asBoolean();
    in.vatCode = static_cast<int>(d.field("VAT").asInteger());
    in.iptRate = d.field("IPTRATE").asCurrency();
    ShowExtraLine(screen, pricing::PriceExtra(in));
}

void TPricing::RecalcExtras(TBookMaint& screen)
{
    // Cleared before the page test, so a booking without the Extras page does not keep an amount
    // from an earlier run.
    creditedInsurance_ = Currency();
    if (!screen.PageShown(booking::BookPage::Extras))
        return;
    // Must run before the totals are read below: they start from the CDW charge, and without this
    // step each run would add the lines on top of the previous run's sums.
    CalculateCDW(screen);
    db::Table& totals = screen.WorkingTables().TempFile();
    db::Table& t = screen.WorkingTables().TempExtra();
    if (!totals.isOpen() || !t.isOpen())
        return;
    Currency goods = screen.Model().Total(TotalField::ExtrasGoods);
    Currency vat = screen.Model().Total(TotalField::ExtrasVAT);
    Currency levy = screen.Model().Total(TotalField::ExtrasLevy);
    db::Table& d = screen.Table("ExtDef");
    const int days = DaysToInvoice(screen);
    const bool creditNote = screen.State().OperationType == Op::boCreditNote;
    for (t.first(); !t.eof(); t.next()) {
        // An invoiced line keeps its figures; a line whose definition is gone likewise.
        if (t.field("STATUS").asString().trimmed().isEmpty() && SeekExtDef(screen, t.field("ITEM").asString())) {
            pricing::ExtraInput in;
            in.unitCost = t.field("COST").asCurrency();
            in.perDay = d.field("MULTI").asBoolean();
            in.days = days;
            in.creditNote = creditNote;
            in.creditable = t.field("CREDAMNT").asCurrency();
            in.charge = d.field("ALLOW").asBoolean();
            in.vatCode = static_cast<int>(d.field("VAT").asInteger());
            in.iptRate = d.field("IPTRATE").asCurrency();
            const pricing::Figures f = pricing::PriceExtra(in);
            // Only a line whose figures change is written.
            if (t.field("TOTALCOST").asCurrency() != f.goods || t.field("VAT").asCurrency() != f.vat
                || t.field("IPT").asCurrency() != f.levy || (in.perDay && t.field("RENTDAYS").asInteger() != days)) {
                t.edit();
                t.field("TOTALCOST").setAsCurrency(f.goods);
                t.field("VAT").setAsCurrency(f.vat);
                t.field("IPT").setAsCurrency(f.levy);
                // An extra charged per booking has no days to record, and its RENTDAYS is left out
                // of the comparison above too.
                if (in.perDay)
                    t.field("RENTDAYS").setAsInteger(days);
                t.post();
            }
            // A credit line of an insurance extra credits insurance by its own amount.
            if (f.goods < Currency() && pricing::ExtraCountsAsInsurance(d))
                creditedInsurance_ = RoundMoney(creditedInsurance_ - f.goods);
        }
        // Read back from the line, so invoiced lines and lines without a definition count in the
        // totals with the figures they hold.
        goods = RoundMoney(goods + t.field("TOTALCOST").asCurrency());
        vat = RoundMoney(vat + t.field("VAT").asCurrency());
        levy = RoundMoney(levy + t.field("IPT").asCurrency());
    }
    screen.Model().SetTotal(TotalField::ExtrasGoods, goods);
    screen.Model().SetTotal(TotalField::ExtrasVAT, vat);
    screen.Model().SetTotal(TotalField::ExtrasLevy, levy);
    // Goods 20.00, VAT 4.00 and levy 1.00 give 25.00; this total is the one that carries the levy
    // into the invoice amounts.
    screen.Model().SetTotal(TotalField::ExtrasTotal, RoundMoney(goods + vat + levy));
    screen.WorkingTables().PutTotals(screen.Model());
    screen.Binding().Show();
    FillExtrasGrid(screen);
    // Comes last because the invoice totals build on the extras totals set above.
    SetAllTotals(screen, true);
}

int TPricing::DaysToInvoice(TBookMaint& screen)
{
    // A credit note invoices its credit days (put into the days to invoice as they are entered);
    // the days the credited agreement invoiced are no business of its own.
    if (screen.State().OperationType == Op::boCreditNote)
        return std::max(0, screen.Model().DaysToInvoice);
    // 10 days charged with 7 already invoiced price a per-day extra for 3 days, while a credit
    // note for 2 days prices it for 2.
    return pricing::PerDayExtraDays(screen.Model().DaysCharged, screen.Model().InvoicedDays);
}

void TPricing::ShowExtrasList(TBookMaint& screen)
{
    // The extras' totals are shown from the working totals.
    screen.Binding().Show();
    // Unlike RecalcExtras, this prices nothing and writes no line.
    FillExtrasGrid(screen);
}

void TPricing::AddExtras(TBookMaint& screen)
{
    // The automatic extras of a new booking, each priced as sold.
    db::Table& d = screen.Table("ExtDef");
    db::Table& t = screen.WorkingTables().TempExtra();
    if (!d.isOpen() || !t.isOpen())
        return;
    // The codes are collected first because SeekExtDef moves the same table this loop walks, which
    // would upset its place.
    std::vector<QString> codes;
    for (d.first(); !d.eof(); d.next()) {
        const QString code = d.field("ITEM").asString();
        if (code.trimmed() != QLatin1String("CDW") && d.field("PROMPT").asBoolean() && pricing::AllowExtra(code.trimmed()))
            codes.push_back(code);
    }
    for (const QString& code : codes) {
        if (!SeekExtDef(screen, code))
            continue;
        InsertTempExtra(screen);
        t.field("ITEM").setAsString(code.trimmed());
        t.field("DESCR").setAsString(d.field("DESC").asString());
        // Only the unit cost is set; the line's total, VAT and levy stay 0 until RecalcExtras
        // prices it.
        t.field("COST").setAsCurrency(d.field("COST").asCurrency());
        t.post();
    }
    // Cleared only once the lines are in; the early return for a closed table leaves the request
    // standing.
    screen.State().AddDefaultExtras = false;
    RecalcExtras(screen);
}

void TPricing::SellExtra(TBookMaint& screen)
{
    if (screen.State().OperationType == Op::boCreditNote)
        return;
    // Tag 1 means selling and 0 editing, which AcceptCharge uses to choose between a new line and
    // editedLine_. No record is added yet, so giving up leaves nothing to undo.
    extraEditTag_ = 1;
    editedLine_ = 0;
    TBookingModel& m = screen.Model();
    m.ChargeCode.clear();
    m.ChargeDescription.clear();
    m.ChargeUnitCost = Currency();
    ShowExtraLine(screen, {});
    screen.Binding().ShowAnew(booking::Box::ChargeUnitCost);
    SetExtraPanel(screen, true);
}

void TPricing::EditExtra(TBookMaint& screen)
{
    db::Table& t = screen.WorkingTables().TempExtra();
    if (!t.isOpen())
        return;
    PositionOnGridRow(screen, t);
    if (t.eof())
        return;
    // A line with a STATUS has been invoiced and is not opened for change, nor is one that
    // CanAccessExtra refuses.
    const QString code = t.field("ITEM").asString().trimmed();
    if (code.isEmpty() || !t.field("STATUS").asString().trimmed().isEmpty() || !CanAccessExtra(screen, code))
        return;
    extraEditTag_ = 0;
    // Kept as a record number because refilling the grid or repricing runs the table to its end.
    // It has to be set before CalculateExtraCost, which goes back to this line for the amount that
    // may be credited.
    editedLine_ = t.recNo();
    const bool defined = SeekExtDef(screen, code);
    TBookingModel& m = screen.Model();
    if (defined)
        m.ChargeDescription = screen.Table("ExtDef").field("DESC").asString();
    m.ChargeCode = code;
    // Taken from the line, not the definition, so a price agreed for this booking survives the
    // edit.
    m.ChargeUnitCost = t.field("COST").asCurrency();
    screen.Binding().Show();
    // Priced by its definition; a line whose definition is gone shows its own figures.
    if (defined)
        CalculateExtraCost(screen);
    else
        ShowExtraLine(screen, {t.field("TOTALCOST").asCurrency(), t.field("VAT").asCurrency(), t.field("IPT").asCurrency()});
    SetExtraPanel(screen, true);
}

void TPricing::DeleteExtra(TBookMaint& screen)
{
    db::Table& t = screen.WorkingTables().TempExtra();
    if (t.isOpen())
        PositionOnGridRow(screen, t);
    if (!t.isOpen() || t.eof() || screen.State().OperationType == Op::boCreditNote)
        return;
    const QString code = t.field("ITEM").asString().trimmed();
    if (code.isEmpty() || !t.field("STATUS").asString().trimmed().isEmpty() || !CanAccessExtra(screen, code))
        return;
    if (AskYesNo("Do you really want to delete this miscellaneous charge", false)) {
        CheckExtra(screen, code);
        t.deleteRecord();
    }
    // Runs whether or not the deletion was confirmed, which also refills the grid.
    RecalcExtras(screen);
    screen.Focus(booking::Box::DBGExtras);
}

void TPricing::ChargeCodeExit(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    const QString code = m.ChargeCode.trimmed().toUpper();
    if (code.isEmpty())
        return;
    // Stays false on every refusal, so the single block at the end clears the code and returns the
    // user to the box.
    bool taken = false;
    // CDW is charged from the CDW per day, never sold as a line.
    if (code != QLatin1String("CDW") && SeekExtDef(screen, code)) {
        if (CanAccessExtra(screen, code)) {
            if (!pricing::AllowExtra(code)) {
                AskOk("Currently this is not available");
            } else {
                db::Table& d = screen.Table("ExtDef");
                m.ChargeCode = code;
                m.ChargeDescription = d.field("DESC").asString();
                // The definition's price replaces what the unit cost box held, also when an
                // existing line is being edited.
                m.ChargeUnitCost = d.field("COST").asCurrency();
                screen.Binding().Show();
                CalculateExtraCost(screen);
                taken = true;
            }
        }
    } else {
        AskOk("This chargeable extra is not on file");
    }
    if (!taken) {
        m.ChargeCode.clear();
        screen.Binding().Show();
        screen.Focus(booking::Box::ChargeCode);
    }
}

void TPricing::ChargeUnitCostExit(TBookMaint& screen)
{
    // The minimum of 0 keeps a negative amount out: a credit is typed as a positive cost and
    // PriceExtra gives it its sign.
    if (!ValidateAmountBox(screen, booking::Box::ChargeUnitCost, Currency()))
        return;
    if (SeekExtDef(screen, screen.Model().ChargeCode))
        CalculateExtraCost(screen);
}

void TPricing::AcceptCharge(TBookMaint& screen)
{
    const TBookingModel& m = screen.Model();
    const QString code = m.ChargeCode.trimmed();
    if (code.isEmpty()) {
        AskOk("You have not entered the charge code");
        screen.Focus(booking::Box::ChargeCode);
        return;
    }
    const bool selling = extraEditTag_ == 1;
    if (!AskYesNo(selling ? "Do you really want to add this miscellaneous charge"
                          : "Do you want to accept the changes made to this miscellaneous charge",
                  true))
        return;
    db::Table& t = screen.WorkingTables().TempExtra();
    // Stays 0 for a sale; for an edit it takes the goods before the change, to be compared further
    // down.
    Currency oldGoods;
    if (selling) {
        InsertTempExtra(screen);
    } else {
        // The line chosen for editing, not wherever a repricing or the grid left the table.
        if (!t.gotoRecord(editedLine_))
            return;
        oldGoods = t.field("TOTALCOST").asCurrency();
        t.edit();
    }
    t.field("ITEM").setAsString(code);
    t.field("DESCR").setAsString(m.ChargeDescription);
    t.field("COST").setAsCurrency(m.ChargeUnitCost);
    // The figures come from the model as last priced; both branches above have left the line in
    // edit, so one post ends either case.
    t.field("TOTALCOST").setAsCurrency(m.ChargeItemCost);
    t.field("VAT").setAsCurrency(m.ChargeVAT);
    t.field("IPT").setAsCurrency(m.ChargeIPT);
    t.post();
    const Currency newGoods = m.ChargeItemCost;
    RecalcExtras(screen);
    const Currency change = newGoods - oldGoods;
    // A sale is checked whatever its amount. An edit is checked only when the goods moved by more
    // than 10 raw units up or down, so a tiny rounding difference does not count as a changed
    // insurance extra.
    if (selling || change > Currency::fromRaw(10) || change < Currency::fromRaw(-10))
        CheckExtra(screen, code);
    SetExtraPanel(screen, false);
    screen.Focus(booking::Box::DBGExtras);
}

void TPricing::RejectCharge(TBookMaint& screen)
{
    // No line needs restoring: selling and editing change only the model until AcceptCharge
    // writes.
    SetExtraPanel(screen, false);
    screen.Focus(booking::Box::DBGExtras);
}

void TPricing::SetExtraPanel(TBookMaint& screen, bool show)
{
    // The code is typed when an extra is sold or changed; a credit note credits the extra of
    // the line as it stands, by its amount.
    const bool codeTyped = screen.State().OperationType != Op::boCreditNote;
    // The box states go first, so that the panel is in place before it is raised and a box in it
    // takes the focus.
    screen.ApplyBoxStates(booking::ExtraEditStatesFor(show, codeTyped));
    if (show) {
        screen.Binding().View<QWidget>(booking::Box::EditCharge)->raise();
        screen.Focus(codeTyped ? booking::Box::ChargeCode : booking::Box::ChargeUnitCost);
    }
}

void TPricing::FillExtrasGrid(TBookMaint& screen)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGExtras);
    db::Table& t = screen.WorkingTables().TempExtra();
    if (!grid || !t.isOpen())
        return;
    // The cast is unchecked: the grid must have been given a QStandardItemModel, and another model
    // type here would be undefined behaviour.
    auto* model = static_cast<QStandardItemModel*>(grid->model());
    model->setRowCount(0);
    // Leaves TempExtra past its last record, so code that needs a particular line afterwards has
    // to position the table again.
    for (t.first(); !t.eof(); t.next()) {
        QList<QStandardItem*> row;
        row << new QStandardItem(t.field("ITEM").asString()) << new QStandardItem(t.field("DESCR").asString());
        for (const char* money : {"COST", "TOTALCOST", "VAT", "IPT"})
            row << new QStandardItem(t.field(money).asCurrency().toString(2));
        row << new QStandardItem(t.field("STATUS").asString());
        model->appendRow(row);
    }
}

void TPricing::ShowExtDefList(TBookMaint& screen)
{
    if (!extDefModel_)
        return;
    extDefModel_->setRowCount(0);
    db::Table& d = screen.Table("ExtDef");
    for (d.first(); !d.eof(); d.next()) {
        const QString code = d.field("ITEM").asString();
        if (code.trimmed() == QLatin1String("CDW"))
            continue; // charged from the CDW per day, never picked
        // Called directly, as walking the list does not go through SeekExtDef, which otherwise
        // puts a credit's flags right.
        ExtDefCodeChange(screen);
        QList<QStandardItem*> row;
        row << new QStandardItem(code) << new QStandardItem(d.field("DESC").asString())
            << new QStandardItem(d.field("ALLOW").asBoolean() ? "Charge" : "Credit")
            << new QStandardItem(d.field("COST").asCurrency().toString(2))
            << new QStandardItem(QStringLiteral("Per ") + (d.field("MULTI").asBoolean() ? "day" : "booking"));
        extDefModel_->appendRow(row);
    }
    screen.ApplyBoxStates(booking::ExtraListStatesFor(true));
    screen.Binding().View<QWidget>(booking::Box::DBGExtDefPanel)->raise();
    screen.Focus(booking::Box::DBGExtDef);
}

bool TPricing::PickExtDef(TBookMaint& screen, int row)
{
    if (!extDefModel_ || row < 0 || row >= extDefModel_->rowCount())
        return false;
    // The code in column 0 leads back to the definition; the row number would not, because the
    // list leaves out CDW.
    const QString code = extDefModel_->item(row, 0)->text().trimmed();
    if (!CanAccessExtra(screen, code) || !SeekExtDef(screen, code))
        return false;
    if (!pricing::AllowExtra(code)) {
        AskOk("Currently this is not available");
        return false;
    }
    db::Table& d = screen.Table("ExtDef");
    TBookingModel& m = screen.Model();
    m.ChargeCode = code;
    m.ChargeDescription = d.field("DESC").asString();
    m.ChargeUnitCost = d.field("COST").asCurrency();
    // Shown before pricing, since CalculateExtraCost first asks the binding whether the unit cost
    // is blank.
    screen.Binding().Show();
    // Reached only once the extra is accepted; after a refusal the list stays open for another
    // choice.
    screen.ApplyBoxStates(booking::ExtraListStatesFor(false));
    CalculateExtraCost(screen);
    screen.Focus(booking::Box::ChargeUnitCost);
    return true;
}
