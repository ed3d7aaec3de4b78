// TPricing: the vehicle of the booking: reading it onto the screen, the rentability checks
// and warnings, the searchable list of the fleet, temporary vehicles taken off the fleet and
// reinstated.
#include "booking/pricing/Pricing.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/CommandStates.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

using Op = TBookingOperation;

namespace {

// Rows of the list worked out at a time: the calculated columns only for what shows.
constexpr int ListRows = 20;

// Hands back the text exactly as the field gives it, so callers trim it themselves before
// comparing or showing it.
QString Str(db::Table& t, const char* field) { return t.field(field).asString(); }

// A vehicle refused leaves nothing of itself on the booking: no registration, make, group, fuel
// or mileage out.
void ClearRefusedVehicle(TBookMaint& screen)
{
    // The unit number is left alone here: FindVehicle sends the user back to that box, and
    // TakeListVehicle sets it to 0 itself.
    TBookingModel& m = screen.Model();
    for (QString* text : {&m.Registration, &m.VehicleMake, &m.VehicleGroup, &m.VehicleFuel, &m.ActualGroup})
        text->clear();
    m.MileageOut = 0;
    screen.Binding().Show();
    screen.Binding().ShowAnew(booking::Box::MileageOut);
}

// The list's search text, shown above it as it is typed.
void ShowVclSearch(TBookMaint& screen, const QString& text)
{
    if (auto* search = screen.Binding().View<QLineEdit>(booking::Box::VclSearch))
        search->setText(text);
}

} // namespace

// The result is true on every path that returns; what matters is the side effect. GetVehicle calls
// this for each vehicle it finds, so merely showing a vehicle in category 01 locks and writes its
// record. The post ends that edit, which is why FindVehicle has to lock the record again.
bool TPricing::ValidateVehicle(TBookMaint& screen)
{
    // A vehicle still in the first category moves to the second once it is given out.
    db::Table& v = screen.Table("Vehicle");
    if (Str(v, "CATEGORY").trimmed() != QLatin1String("01"))
        return true;
    LockRecord(v, "vehicle", false);
    v.field("CATEGORY").setAsString("02");
    v.post();
    return true;
}

// Reads the unit and its type and group records into the model and state. On success the vehicle
// table is left standing on the record, in UNIT order and without a scope, and FindVehicle goes on
// reading from there. False means only that the unit is not on file; the warnings further down do
// not change the result.
bool TPricing::GetVehicle(TBookMaint& screen, std::int64_t unit)
{
    TBookingState& s = screen.State();
    TBookingModel& m = screen.Model();
    // Nothing of a vehicle read before stays with this one.
    m.ActualGroup.clear();
    // Cleared before the seek, so that a unit not on file cannot leave the discount check working
    // with the rates of the vehicle before it.
    haveVehicleGroupRates_ = false;
    db::Table& v = screen.Table("Vehicle");
    v.cancelScope();
    v.setIndexName("UNIT");
    if (!v.seek(FormatNumber6(unit), db::SeekMode::Exact)) {
        AskOk("Vehicle unit number " + QString::number(unit) + " is not on file");
        return false;
    }
    db::Table& vtype = screen.Table("VType");
    // A missing type record does not stop the reading: make, model and fuel simply stay blank.
    // FindVehicle is the one that refuses such a vehicle.
    const bool typeFound = vtype.isOpen() && vtype.seek(FormatNumber6(v.field("VTYPE").asInteger()), db::SeekMode::Exact);
    const QString make = typeFound ? Str(vtype, "MAKE").trimmed() : QString();
    const QString modelType = typeFound ? Str(vtype, "MODELTYPE").trimmed() : QString();
    const QString fuel = typeFound ? FuelText(vtype.field("DIESEL").asBoolean()) : QString();
    m.Registration = Str(v, "REG_NO");
    m.VehicleMake = make + " " + modelType;
    m.VehicleFuel = fuel;
    m.ActualGroup = Str(v, "GROUP").trimmed();

    // The vehicle's own group: its type, description and rates (for the discount check).
    // The group table goes back to where it stood (the charged group) afterwards.
    db::Table& g = screen.Table("Group");
    // A record number of 0 stands for no position to return to, as when the group table is at its
    // end.
    const qint64 groupAt = g.eof() ? 0 : g.recNo();
    haveVehicleGroupRates_ = false;
    QString typeCode;
    // The group key is two characters wide: a code of "A" is sought as "A" and a space, and
    // anything longer is cut to two.
    if (g.seek(m.ActualGroup.leftJustified(2, ' ', true), db::SeekMode::Exact)) {
        typeCode = Str(g, "VCLTYPE");
        // The type text is made plural in brackets: a description of Small with a type text of Car
        // would read Small(Cars).
        m.VehicleGroup = Str(g, "DESC").trimmed() + "(" + VehicleTypeDescription(typeCode, true).trimmed() + "s)";
        vehicleGroupRates_ = pricing::ReadRates(g);
        haveVehicleGroupRates_ = true;
    }
    if (groupAt > 0)
        g.gotoRecord(groupAt);
    // FindVehicle compares this code with the charged group's. It is empty when the vehicle's own
    // group is not on file, and then matches only a charged type that is blank too.
    s.UnitVehicleType = typeCode;
    s.MinibusVehicle = typeCode.trimmed() == QLatin1String("004");
    // A scheme site sells no CDW on a minibus; any other vehicle has the CDW box back (a
    // minibus read before, on this booking or the last, does not keep it hidden).
    const bool noCdw = s.MinibusVehicle && MainState().GetFlags(TMainState::FlagScheme);
    // Set to zero before Show, so that the screen already gets the cleared amount.
    if (noCdw)
        m.CDWPerDay = Currency();
    screen.Binding().Show();
    if (noCdw)
        screen.Binding().ShowAnew(booking::Box::CDWPerDay);
    SetGroupColour(screen);
    screen.ApplyBoxStates(booking::VehicleCdwStatesFor(!noCdw));
    ValidateVehicle(screen);
    SetMileageCaptions(screen, v.field("TACHOGRAPH").asBoolean());
    if (screen.WorkingTables().AdsVemko().isOpen()) {
        const QString reg = FormatDateDMY(v.field("D_REG").asDate());
        screen.WorkingTables().SetVemkoVehicle(
            Str(v, "CATEGORY"), fuel, Str(v, "REG_NO"), make, typeFound ? Str(vtype, "MODEL").trimmed() : QString(),
            modelType, VehicleTypeDescription(typeCode, false), fuel, Str(v, "COLOUR"), reg.right(7),
            static_cast<int>(Str(v, "VEMKOGRP").trimmed().toInt()), static_cast<int>(v.field("SIZE").asInteger()),
            static_cast<int>(v.field("MILEAGE").asInteger()), static_cast<double>(v.field("INSVAL").asInteger()));
    }
    // The warnings of a vehicle due for its MOT, licence, return or service.
    const bool beforeBookIn = static_cast<int>(s.OperationType) >= 0 && static_cast<int>(s.OperationType) <= 3;
    // The dates are weighed against the rental period, so the warnings come only for operation
    // types 0 to 3, with the price visible and a status other than 2. Temporary vehicles are left
    // out.
    if (beforeBookIn && s.CurrentStatus != 2 && PriceVisible(screen) && !v.field("TEMPORARY").asBoolean()) {
        pricing::ServiceInput in;
        in.startDate = screen.Model().RentalFromDate;
        in.endDate = screen.Model().RentalToDate;
        in.mot = v.field("D_MOT").asDate();
        in.roadFund = v.field("D_RFL").asDate();
        in.leased = v.field("LEASE").asBoolean();
        in.dueBack = v.field("D_DUEBACK").asDate();
        in.nextService = v.field("D_NSERVICE").asDate();
        in.mileage = v.field("MILEAGE").asInteger();
        in.dueMiles = v.field("DUEMILES").asInteger();
        in.pluralDistance = pricing::DistanceWords(screen.Model().DistanceInKm)[1];
        for (const QString& warning : pricing::ServiceWarnings(in))
            AskOk(warning);
    }
    return true;
}

// Takes the unit in the model for the booking. The checks run in order: on file, details complete,
// same type as the charged group, lock obtained. The first to fail ends the attempt through
// failed(). On success the vehicle record stays locked in Edit state, which is how UnitNumberEnter
// and RemoveVehicle recognise a vehicle already taken.
bool TPricing::FindVehicle(TBookMaint& screen)
{
    const std::int64_t unit = screen.Model().UnitNumber;
    // A vehicle taken before is let go: the new choice replaces it.
    if (screen.Table("Vehicle").state() == db::TableState::Edit)
        screen.Table("Vehicle").cancel();
    // Every refusal leaves by this one way, so the boxes are emptied whichever check failed. The
    // unit box gets the focus only while the price is visible.
    auto failed = [&] {
        ClearRefusedVehicle(screen);
        if (PriceVisible(screen))
            screen.Focus(booking::Box::UnitNumber);
        return false;
    };
    if (!GetVehicle(screen, unit))
        return failed();
    db::Table& v = screen.Table("Vehicle");
    db::Table& vtype = screen.Table("VType");
    // Looked up again because GetVehicle keeps its own finding to itself.
    const bool typeFound = vtype.isOpen() && vtype.seek(FormatNumber6(v.field("VTYPE").asInteger()), db::SeekMode::Exact);
    const struct {
        QString value;
        const char* wording;
    } fields[] = {{Str(v, "VEMKOGRP"), "remote server group"},
                  {typeFound ? Str(vtype, "MAKE") : QString(), "vehicle make"},
                  {typeFound ? Str(vtype, "MODEL") : QString(), "model description"},
                  {typeFound ? Str(vtype, "MODELTYPE") : QString(), "model type"},
                  {typeFound ? Str(vtype, "DERIVATIVE") : QString(), "derivative"}};
    // Only the first missing detail is reported, in the order of the table above. With the server
    // group filled in but no type record, the message names the vehicle make, although all four
    // type details are blank.
    for (const auto& f : fields)
        if (f.value.trimmed().isEmpty()) {
            AskOk("The " + QString::fromLatin1(f.wording) + " is missing for this vehicle\n"
                  "This must be entered before the vehicle can be rented");
            return failed();
        }
    QString chargedType;
    // GetVehicle put the group table back where it stood, but the charged group is sought afresh
    // here. If it is not found the charged type stays blank, and any vehicle that has a type code
    // is refused.
    if (SeekChargedGroup(screen))
        chargedType = Str(screen.Table("Group"), "VCLTYPE");
    if (chargedType.trimmed() != screen.State().UnitVehicleType.trimmed()) {
        AskOk("You must select the same type of vehicle as the charged group");
        return failed();
    }
    try {
        // Locked only after the checks, so a vehicle that fails them is not held against other
        // workstations. From here on, giving the vehicle up means cancelling the edit.
        LockRecord(v, "vehicle", false);
    } catch (const db::DbError& e) {
        // The wait for another workstation's hold on the vehicle was given up: not taken.
        AskOk(e.message());
        return failed();
    }
    TBookingModel& m = screen.Model();
    // The mileage out starts from the vehicle's recorded mileage, and the damage text from a
    // standard wording.
    m.MileageOut = v.field("MILEAGE").asInteger();
    m.DamageOut1 = QStringLiteral("See check-in slip");
    m.DamageOut2.clear();
    screen.Binding().Show();
    screen.ApplyBoxStates(booking::VehicleTakenStates());
    // A different group is allowed and only warned about; a different vehicle type was already
    // refused above.
    if (m.ActualGroup != booking::ChargedGroupCode(screen))
        AskOk("Warning - you are selecting a vehicle out of the charged group");
    return true;
}

// Shows the vehicle without taking it: no lock is kept and none of FindVehicle's checks are made.
// The unit on the booking record comes first, the one in the model only when the booking table
// stands on no record. A unit of 0 shows nothing.
void TPricing::ShowVehicle(TBookMaint& screen)
{
    db::Table& booking = screen.Table("Booking");
    const std::int64_t unit = booking.isOpen() && !booking.eof() ? booking.field("UNIT").asInteger()
                                                                   : screen.Model().UnitNumber;
    if (unit > 0)
        GetVehicle(screen, unit);
}

// ---- the list ------------------------------------------------------------------------------

void TPricing::UnitNumberEnter(TBookMaint& screen)
{
    // CheckReinstateTemp sets this flag. While it stands, the list does not open again over the
    // reinstated vehicle.
    if (screen.State().TemporaryReinstated)
        return;
    db::Table& v = screen.Table("Vehicle");
    if (v.state() == db::TableState::Edit)
        v.cancel(); // the vehicle taken before is let go while another is chosen
    v.cancelScope();
    // Noted before the order changes: the record number still leads to the same vehicle in AVAIL
    // order.
    const qint64 at = v.recNo();
    // AVAIL keys begin with the group code, followed by the registration (CheckReinstateTemp seeks
    // them so). A soft seek on the group alone therefore lands on the group's first vehicle, or on
    // the next key if it has none.
    v.setIndexName("AVAIL");
    search_.clear();
    ShowVclSearch(screen, search_);
    // No vehicle yet: the list opens at the charged group; otherwise at the vehicle shown.
    if (screen.Model().UnitNumber == 0)
        v.seek(ChargedGroupCode(screen), db::SeekMode::Soft);
    else if (at <= 0 || !v.gotoRecord(at))
        v.first();
    // Opening the list ends any reinstatement under way; TakeListVehicle refuses every vehicle
    // while this is set.
    reinstating_ = false;
    screen.ApplyBoxStates(booking::VehicleListStatesFor(true));
    screen.Binding().View<QFrame>(booking::Box::VclPanel)->raise();
    // Column 2 stands for AVAIL, the order set just above, so this call keeps the position and
    // only marks the heading and fills the list.
    VclTitleClick(screen, 2);
    FillVehicleList(screen);
    // The list has the focus; what is typed there goes into the search text.
    screen.Focus(booking::Box::DBGVcl);
}

// Column 0 orders the list by unit, 1 by registration and 2 by availability key, the order in
// which the names stand in the array. Clicks on the other columns are ignored.
void TPricing::VclTitleClick(TBookMaint& screen, int column)
{
    static const char* orders[] = {"UAVAIL", "RAVAIL", "AVAIL"};
    if (column < 0 || column > 2)
        return;
    db::Table& v = screen.Table("Vehicle");
    // A new order keeps the vehicle the table stands on, so the list starts from it among
    // different neighbours. The search text is dropped because it was typed against the old
    // order's keys. Clicking the current heading again keeps both.
    if (v.indexName() != QLatin1String(orders[column])) {
        const qint64 at = v.recNo();
        v.setIndexName(orders[column]);
        if (at > 0)
            v.gotoRecord(at);
        search_.clear();
        ShowVclSearch(screen, search_);
    }
    // An empty value takes a heading's colour away again, so only the chosen one stays marked.
    if (vehicleModel_)
        for (int c = 0; c < 4; ++c)
            vehicleModel_->setHeaderData(c, Qt::Horizontal, c == column ? QColor(128, 128, 0) : QVariant(),
                                         Qt::ForegroundRole);
    FillVehicleList(screen);
}

// Each key moves the table with a soft seek and fills the list from there. In unit order the text
// goes through UnitSearchKey and is not held against the keys found. In the other orders it must
// be the beginning of a key that exists.
void TPricing::VclSearchKey(TBookMaint& screen, const QString& key, bool backspace)
{
    db::Table& v = screen.Table("Vehicle");
    const QString previous = search_;
    // Letters are raised to capitals before they are sought. Backspace on an empty text leaves it
    // empty.
    QString text = backspace ? search_.left(std::max<int>(0, search_.size() - 1)) : search_ + key.toUpper();
    const bool byUnit = v.indexName() == QLatin1String("UAVAIL");
    if (byUnit) {
        // Text that yields no unit key is dropped altogether, so the box does not show something
        // that was not searched for.
        const QString k = pricing::UnitSearchKey(text);
        if (k.isEmpty())
            text.clear();
        v.seek(k.isEmpty() ? QString() : k, db::SeekMode::Soft);
    } else {
        v.seek(text, db::SeekMode::Soft);
        // A soft seek stops at the first key not below the text, so if any key begins with it,
        // this one does. With keys AB12 and AC34, typing A and B is accepted; a following X finds
        // AC34, which does not begin with ABX, and the text stays AB. The end of the table is
        // tested first because there is no key to read there.
        const bool matches = text.isEmpty() || (!v.eof() && v.currentKey().toString().startsWith(text));
        if (!matches) {
            // No key starts with the text: the key is swallowed.
            text = previous;
            // The failed seek has moved the table, so it is brought back to where the accepted
            // text leads.
            v.seek(text, db::SeekMode::Soft);
        }
    }
    search_ = text;
    ShowVclSearch(screen, search_);
    FillVehicleList(screen);
}

// Shows up to ListRows vehicles, starting with the record the vehicle table stands on, and then
// returns to it. The other list methods rely on this rule: between calls the table stands on the
// top row, whatever row is highlighted.
void TPricing::FillVehicleList(TBookMaint& screen)
{
    if (!vehicleModel_)
        return;
    db::Table& v = screen.Table("Vehicle");
    db::Table& vtype = screen.Table("VType");
    // Emptied before the end test, so a search past the last vehicle leaves an empty list and not
    // the old rows.
    vehicleModel_->setRowCount(0);
    if (v.eof())
        return;
    const qint64 at = v.recNo();
    for (int r = 0; r < ListRows && !v.eof(); ++r, v.next()) {
        const bool typeFound = vtype.seek(FormatNumber6(v.field("VTYPE").asInteger()), db::SeekMode::Exact);
        QList<QStandardItem*> row;
        // The model takes ownership of the items with appendRow and deletes them when the rows are
        // cleared.
        row << new QStandardItem(FormatNumber6(v.field("UNIT").asInteger())) << new QStandardItem(Str(v, "REG_NO"))
            << new QStandardItem(typeFound ? Str(vtype, "MAKE") : QString())
            << new QStandardItem(typeFound ? Str(vtype, "MODEL") : QString())
            << new QStandardItem(QString::number(v.field("MILEAGE").asInteger()))
            << new QStandardItem(VehicleStatusText(static_cast<int>(v.field("STATUS").asInteger()),
                                                   v.field("LEASE").asBoolean(), v.field("RA_NO").asInteger(),
                                                   v.field("TEMPORARY").asBoolean()));
        vehicleModel_->appendRow(row);
    }
    // The loop has left the table below the last row shown; without this step the next move would
    // count from the wrong vehicle.
    v.gotoRecord(at);
    // The row the table stands on is the one shown as chosen.
    if (auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGVcl); grid && vehicleModel_->rowCount() > 0)
        grid->setCurrentIndex(vehicleModel_->index(0, 0));
}

// Moves the table from the top row down to the highlighted one, so that TakeListVehicle, which
// takes the record the table stands on, gets the right vehicle. With row 3 highlighted it steps
// three times. It must run once for each choice: a second run would count from the chosen row
// instead of the top.
void TPricing::PositionOnListRow(TBookMaint& screen)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGVcl);
    db::Table& v = screen.Table("Vehicle");
    if (!grid || !grid->currentIndex().isValid())
        return;
    const qint64 top = v.recNo();
    for (int i = 0; i < grid->currentIndex().row(); ++i) {
        v.next();
        // The list can show more rows than the table now has; the position then goes back to the
        // top row.
        if (v.eof()) {
            v.gotoRecord(top);
            return;
        }
    }
}

// Moves the highlight by step rows, negative for upwards. Inside the rows shown only the highlight
// moves; beyond them the table gets a new top row and the list is filled again.
void TPricing::VclListMove(TBookMaint& screen, int step)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGVcl);
    db::Table& v = screen.Table("Vehicle");
    const qint64 top = v.recNo();
    if (!grid || !vehicleModel_ || vehicleModel_->rowCount() == 0 || top == 0)
        return;
    const int rows = vehicleModel_->rowCount();
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    const int target = row + step;
    if (target >= 0 && target < rows) {
        grid->setCurrentIndex(vehicleModel_->index(target, 0));
        return;
    }
    // Moving up past the top leaves the highlight on the first row; moving down works out a new
    // row below.
    int current = 0;
    if (target < 0) {
        // Earlier vehicles come into view at the top.
        for (int i = 0; i < -target; ++i) {
            // With row 2 highlighted and a step of -20 the target is -18, so the top moves back 18
            // vehicles or stops at the first.
            v.prior();
            if (v.bof())
                break;
        }
    } else {
        // Later vehicles come into view at the bottom, as far as there are any.
        std::vector<qint64> seen{top};
        // seen holds the record numbers from the old top downwards, so seen[i] is the vehicle i
        // rows below it. Record numbers are kept because the walk may run off the end of the
        // table.
        for (int i = 0; i < target; ++i) {
            v.next();
            if (v.eof())
                break;
            seen.push_back(v.recNo());
        }
        const int last = static_cast<int>(seen.size()) - 1;
        // The furthest vehicle reached becomes the bottom row. With 20 rows, row 19 highlighted
        // and a step of 1, last is 20, the new top is seen[1] and the highlight stays on row 19.
        // At the end of the fleet last is 19, the top stays and so does the highlight.
        const int newTop = std::max(0, last - (rows - 1));
        v.gotoRecord(seen[newTop]);
        current = last - newTop;
    }
    FillVehicleList(screen);
    // FillVehicleList highlights the top row, so the wanted row is set after it.
    grid->setCurrentIndex(vehicleModel_->index(current, 0));
}

// Takes the vehicle the table stands on, from the list or just reinstated. True means it is locked
// and on the booking. A refusal opens the list again, unless a reinstated vehicle keeps it closed.
bool TPricing::TakeListVehicle(TBookMaint& screen)
{
    if (reinstating_ || screen.State().Rejecting)
        return false;
    db::Table& v = screen.Table("Vehicle");
    if (v.eof())
        return false;
    // FindVehicle reads the unit from the model, so it has to be there before the call.
    screen.Model().UnitNumber = v.field("UNIT").asInteger();
    screen.Binding().Show();
    v.setIndexName("UNIT");
    bool taken = FindVehicle(screen);
    // FindVehicle does not look at the status; only here is a vehicle with a status other than 0
    // turned away.
    if (taken && v.field("STATUS").asInteger() != 0) {
        AskOk("This vehicle is " + VehicleStatusText(static_cast<int>(v.field("STATUS").asInteger()),
                                                     v.field("LEASE").asBoolean(), v.field("RA_NO").asInteger(),
                                                     v.field("TEMPORARY").asBoolean()));
        // Gives back the lock FindVehicle took. The message comes first because it is made from
        // the record's fields.
        v.cancel();
        ClearRefusedVehicle(screen);
        taken = false;
    }
    if (!taken) {
        // The list opens again at the vehicle refused; the refused choice itself is undone, so
        // that leaving the list without a vehicle leaves none in the unit box either.
        UnitNumberEnter(screen);
        // Set to 0 only after UnitNumberEnter, which opens the list at the charged group instead
        // of the refused vehicle when the unit is already 0.
        screen.Model().UnitNumber = 0;
        screen.Binding().Show();
        screen.State().UnitVehicleType.clear();
        return false;
    }
    screen.ApplyBoxStates(booking::VehicleListStatesFor(false));
    search_.clear();
    SetLiabilities(screen, true, false);
    screen.Focus(booking::Box::MileageOut);
    return true;
}

// ---- temporary vehicles --------------------------------------------------------------------

void TPricing::RemoveVehicle(TBookMaint& screen, bool whenInvoiced)
{
    // An invoiced booking's own vehicle, or the vehicle reinstated for the booking in hand,
    // wherever the vehicle table stands. (A new booking's table stands on another booking.)
    db::Table& v = screen.Table("Vehicle");
    // The vehicle record is not deleted but marked as off the fleet, so that it can be found and
    // reinstated later.
    db::Table& booking = screen.Table("Booking");
    const bool onBooking = booking.isOpen() && !booking.eof() && booking.recNo() > 0;
    std::int64_t unit = whenInvoiced ? (onBooking ? booking.field("UNIT").asInteger() : 0) : reinstatedUnit_;
    if (unit <= 0)
        unit = screen.Model().UnitNumber;
    // A record already in Edit state on this unit is kept as it is. Any other edit is cancelled
    // before the table is moved to the unit.
    if (v.state() != db::TableState::Edit || v.field("UNIT").asInteger() != unit) {
        if (v.state() == db::TableState::Edit)
            v.cancel();
        v.cancelScope();
        v.setIndexName("UNIT");
        if (unit <= 0 || !v.seek(FormatNumber6(unit), db::SeekMode::Exact))
            return;
    }
    // On this path the vehicle goes only if the booking is invoiced and the vehicle is temporary;
    // otherwise nothing is changed.
    if (whenInvoiced) {
        const bool invoiced = onBooking && booking.field("LINVOICED").asBoolean();
        if (!invoiced || !v.field("TEMPORARY").asBoolean())
            return;
    }
    LockRecord(v, "vehicle", true);
    ShowStatusMessage("Removing temporary vehicle");
    // Status 4 makes TakeListVehicle refuse the vehicle, and the date in D_TOFF is what the
    // reinstatement looks for.
    v.field("STATUS").setAsInteger(4);
    v.field("D_TOFF").setAsDate(db::today());
    v.field("T_TOFF").setAsString(QnTime(db::now()));
    v.field("MTHOFF").setAsInteger(CurrentYearMonth());
    v.post();
    UpdateStats(screen.Table("Stats"), "FLEETSOLD", true, Currency::fromInt(1));
    ShowStatusMessage(QString());
    if (!whenInvoiced)
        reinstatedUnit_ = 0;
}

void TPricing::RemoveTemporaryVehicle(TBookMaint& screen) { RemoveVehicle(screen, true); }

void TPricing::ReinstateClick(TBookMaint& screen)
{
    if (!AskYesNo("Do you want to reinstate a removed temporary vehicle", true))
        return;
    // From here until the reinstatement succeeds or is given up, TakeListVehicle takes nothing
    // from the list.
    reinstating_ = true;
    // Is there any removed temporary vehicle at all? (a cursor of its own keeps the list)
    db::Table probe;
    probe.setDatabase(screen.Table("Vehicle").database());
    probe.setTableName("VEHICLE");
    probe.open();
    bool any = false;
    // Stops at the first match, so the whole table is read only when there is none.
    for (probe.first(); !probe.eof() && !any; probe.next())
        any = probe.field("TEMPORARY").asBoolean() && probe.field("D_TOFF").asDate().isValid();
    probe.close();
    if (!any) {
        AskOk("There are no removed temporary vehicles to reinstate");
        RejectReinstate(screen);
        return;
    }
    screen.ApplyBoxStates(booking::ReinstatePanelStatesFor(true));
    screen.Binding().View<QFrame>(booking::Box::ReinstatePanel)->raise();
    screen.Model().ReinstateRegistration.clear();
    screen.Binding().Show();
    screen.Focus(booking::Box::TempReg);
}

// Finds the removed vehicle by registration, has it confirmed, writes a new vehicle record from
// its details and takes that for the booking. The old record stays as it was. True only if the new
// vehicle was also accepted by TakeListVehicle.
bool TPricing::CheckReinstateTemp(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    const QString typed = m.ReinstateRegistration.trimmed().toUpper();
    // Hides the details but leaves the panel open and reinstating_ set, so another registration
    // can be typed.
    auto refuse = [&](const QString& message) {
        AskOk(message);
        screen.ApplyBoxStates(booking::ReinstateDetailsStatesFor(false));
        return false;
    };
    if (typed.isEmpty())
        return refuse("Please enter the registration number");
    // Registration keys are eight characters wide: AB12 is sought with four spaces after it, and
    // longer input is cut to eight.
    const QString reg = typed.leftJustified(8, ' ', true);
    // Temporary vehicles only: a registration a removed temporary vehicle once had may now
    // be a fleet vehicle's, and the removed one can still be reinstated.
    db::Table& v = screen.Table("Vehicle");
    // Every way out after the scope is set has to call this, or the vehicle list would go on
    // showing this one registration only.
    const auto release = [&v] {
        v.cancelScope();
        v.setFiltered(false);
    };
    SetScope(v, reg, "REGNO", reg);
    SetFilter(v, "Temporary", true);
    if (v.eof() || v.recNo() == 0) {
        release();
        return refuse("This registration number is not on file");
    }
    if (!v.field("TEMPORARY").asBoolean()) {
        release();
        return refuse("This is not a temporary vehicle");
    }
    // A vehicle removed more than once has several records under its registration. The last one in
    // the order decides: without a removal date it is live, with one it is the record copied.
    v.last();
    if (!v.field("D_TOFF").asDate().isValid()) {
        release();
        return refuse("This registration number is currently reinstated");
    }
    m.ReinstateInfo = FormatNumber6(v.field("UNIT").asInteger()) + "  " + Str(v, "REG_NO") + "  " +
                      FormatDateDMY(v.field("D_TON").asDate()) + " " + Str(v, "T_TON") + " - " +
                      FormatDateDMY(v.field("D_TOFF").asDate()) + " " + Str(v, "T_TOFF") + "  " +
                      QString::number(v.field("MILEAGE").asInteger());
    screen.Binding().Show();
    screen.ApplyBoxStates(booking::ReinstateDetailsStatesFor(true));
    if (!AskYesNo("Do you want to reinstate this removed temporary vehicle", true)) {
        release();
        screen.Focus(booking::Box::TempReg);
        return false;
    }
    // A new unit with the removed vehicle's details, on the fleet from today.
    const qint64 old = v.recNo();
    release();
    v.gotoRecord(old);
    // The values are read out first because append moves the table away from the old record. Unit,
    // status and removal date are deliberately not among them.
    QHash<QString, QVariant> copy;
    for (const char* f : {"REG_NO", "GROUP", "TACHOGRAPH", "VIN", "VTYPE", "D_REG", "D_MOT", "D_RFL", "BUYPRICE",
                          "SELLPRICE", "LEASEMONTH", "DUEMILES", "MILEAGE", "SELLMILES", "OWNER", "BUYFROM", "SPARE",
                          "BREAKDOWN", "RADIOCODE", "KEYCODE", "INSVAL", "COLOUR", "SIZE", "CATEGORY", "VEMKOGRP"})
        copy.insert(f, v.field(f).value());
    const QString group = Str(v, "GROUP").leftJustified(2, ' ', true);
    std::int64_t unit = 0;
    {
        db::Transaction tx(*v.database());
        // Reinstated on another workstation since it was looked up: the registration has a
        // live record again, and a second one is not written. (Inside the writing
        // transaction no other workstation's reinstatement can come in between.)
        {
            // The same test as above on a fresh cursor. Refusing here leaves before any number is
            // drawn or record written.
            db::Table latest;
            latest.setDatabase(v.database());
            latest.setTableName("VEHICLE");
            latest.open();
            latest.setIndexName("REGNO");
            latest.setFilter("Temporary");
            latest.setFiltered(true);
            latest.setScope(reg, reg);
            latest.last();
            if (!latest.eof() && !latest.field("D_TOFF").asDate().isValid())
                return refuse("This registration number is currently reinstated");
        }
        // A number the fleet already uses is passed over: two vehicles never share a unit.
        db::Table used;
        used.setDatabase(v.database());
        used.setTableName("VEHICLE");
        used.open();
        used.setIndexName("UNIT");
        // Removed vehicles keep their records, so their numbers count as used too. If the sequence
        // gives 512 and that is taken, the next number is drawn and tried.
        do
            unit = NextSequenceNumber(screen.Table("SeqNo"), 4).wholeUnits();
        while (used.seek(FormatNumber6(unit), db::SeekMode::Exact));
        used.close();
        v.append();
        for (auto it = copy.cbegin(); it != copy.cend(); ++it)
            v.field(it.key()).setValue(it.value());
        // Category 01 is the one ValidateVehicle raises to 02 as soon as the vehicle is read for
        // the booking.
        if (Str(v, "CATEGORY").trimmed().isEmpty())
            v.field("CATEGORY").setAsString("01");
        // FindVehicle refuses a vehicle whose server group is blank, so the new record is given
        // one.
        if (Str(v, "VEMKOGRP").trimmed().isEmpty())
            v.field("VEMKOGRP").setAsString("1");
        v.field("UNIT").setAsInteger(unit);
        v.field("TEMPORARY").setAsBoolean(true);
        // Money, mileage and agreement details of the earlier stay are not carried over; status 0
        // is what lets TakeListVehicle accept the vehicle.
        v.field("LMILEAGE").setAsInteger(0);
        v.field("LEASE").setAsBoolean(false);
        for (const char* zero : {"SOLDPRICE", "RENTREV", "MAINTCOST", "DEPRRATE"})
            v.field(zero).setAsCurrency(Currency());
        v.field("SOLDTO").setAsString(QString());
        v.field("RA_NO").setAsInteger(0);
        v.field("STATUS").setAsInteger(0);
        v.field("DEPRTYPE").setAsBoolean(false);
        v.field("DAMAGE1").setAsString("See check-in slip");
        v.field("DAMAGE2").setAsString(QString());
        v.field("IMMOBILISE").setAsBoolean(false);
        v.field("PASSIVE").setAsBoolean(false);
        v.field("ITYPE").setAsString(QString());
        v.field("D_TON").setAsDate(db::today());
        v.field("T_TON").setAsString(QnTime(db::now()));
        v.field("MTHON").setAsInteger(CurrentYearMonth());
        v.post();
        // The counterpart of FLEETSOLD in RemoveVehicle: each reinstatement adds one vehicle and
        // each removal counts one off.
        UpdateStats(screen.Table("Stats"), "FLEETADD", true, Currency::fromInt(1));
        tx.commit();
    }
    v.setIndexName("AVAIL");
    if (!v.seek(group + reg, db::SeekMode::Soft) || Str(v, "UNIT").isEmpty()) {
        v.setIndexName("UNIT");
        if (!v.seek(FormatNumber6(unit), db::SeekMode::Exact))
            AskOk("Cannot find \"" + group + reg + "\"");
    }
    screen.State().TemporaryReinstated = true;
    // Kept so that RemoveVehicle can take this very unit off the fleet again, wherever the vehicle
    // table stands by then.
    reinstatedUnit_ = unit;
    // Has to be cleared before the last line, as TakeListVehicle returns false at once while it is
    // set.
    reinstating_ = false;
    screen.ApplyBoxStates(booking::ReinstatePanelStatesFor(false));
    // Old and new records can share group and registration, so the unit number is what leads to
    // the new one. TakeListVehicle takes whatever record the table stands on.
    v.setIndexName("UNIT");
    v.seek(FormatNumber6(unit), db::SeekMode::Exact);
    return TakeListVehicle(screen);
}

// Gives up the reinstatement and goes back to the list, which starts again from the first vehicle
// in AVAIL order. ReinstateClick also ends here when there is nothing to reinstate.
void TPricing::RejectReinstate(TBookMaint& screen)
{
    reinstating_ = false;
    screen.ApplyBoxStates(booking::ReinstatePanelStatesFor(false));
    db::Table& v = screen.Table("Vehicle");
    v.cancelScope();
    v.setIndexName("AVAIL");
    v.first();
    FillVehicleList(screen);
    screen.Focus(booking::Box::DBGVcl);
}
