/*
 * Runs the request window for a green card: it shows the booking's drivers, vehicle and dates,
 * records a new request in the GCARD table and sends it out as a transfer file. SetGCData names
 * the request, unit and reservation before the window is shown, and the first show event then
 * opens the tables and fills the boxes. A request number of 0 means a new card that Accept may
 * record and send; a recorded one is read-only and can be resubmitted. Accept, a confirmed Reject
 * and Resubmit end in finish, which closes the tables, so nothing may read them after it.
 */
#include "booking/greencard/GCMce.h"

#include "booking/greencard/GreenCardCore.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "db/Clock.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/transfer/FileTransfer.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString key6(qint64 n) { return FormatNumber6(std::int64_t(n)); }
} // namespace

TGCMce::TGCMce(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGCMce"));
    setWindowTitle(QStringLiteral("Green Card/European Travel Document request"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // The caption is the first word of the hint, so Accept this Green Card gives a button marked
    // Accept. Rewording a hint can therefore change its button as well.
    auto button = [this, bar](QToolButton*& b, const char* name, const char* hint) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(hint).section(' ', 0, 0));
        b->setToolTip(QString::fromLatin1(hint));
        bar->addWidget(b);
    };
    button(btnAccept_, "btnAccept", "Accept this Green Card");
    button(btnReject_, "btnReject", "Reject this Green Card");
    button(btnResubmit_, "btnResubmit", "Resubmit this Green Card");
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    bar->addWidget(message_, 1);
    root->addLayout(bar);
    connect(btnAccept_, &QToolButton::clicked, this, &TGCMce::btnAcceptClick);
    connect(btnReject_, &QToolButton::clicked, this, &TGCMce::btnRejectClick);
    connect(btnResubmit_, &QToolButton::clicked, this, &TGCMce::btnResubmitClick);

    auto* form = new QFormLayout;
    validFrom_ = new QLineEdit(this);
    validFrom_->setObjectName(QStringLiteral("DFrom"));
    validFrom_->setReadOnly(true);
    validTo_ = new QLineEdit(this);
    validTo_->setObjectName(QStringLiteral("DTo"));
    validTo_->setReadOnly(true);
    form->addRow(QStringLiteral("Card valid from"), validFrom_);
    form->addRow(QStringLiteral("To"), validTo_);
    auto* driverBox = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        drivers_[i] = new QLabel(this);
        drivers_[i]->setObjectName(QStringLiteral("Driver%1").arg(i + 1));
        driverBox->addWidget(drivers_[i]);
    }
    form->addRow(QStringLiteral("Drivers"), driverBox);
    countries_ = new QLineEdit(this);
    countries_->setObjectName(QStringLiteral("Countries"));
    countries_->setMaxLength(40);
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QStringLiteral("Phone"));
    phone_->setMaxLength(15);
    countries_->installEventFilter(this);
    phone_->installEventFilter(this);
    form->addRow(QStringLiteral("Countries visiting"), countries_);
    form->addRow(QStringLiteral("Query telephone number"), phone_);
    requestedPanel_ = new QWidget(this);
    auto* rp = new QFormLayout(requestedPanel_);
    requestedOn_ = new QLabel(requestedPanel_);
    requestedOn_->setObjectName(QStringLiteral("RequestedOn"));
    requestedBy_ = new QLabel(requestedPanel_);
    requestedBy_->setObjectName(QStringLiteral("RequestedBy"));
    rp->addRow(QStringLiteral("Requested on"), requestedOn_);
    rp->addRow(QStringLiteral("Requested by"), requestedBy_);
    form->addRow(requestedPanel_);
    root->addLayout(form);

    vehiclePanel_ = new QWidget(this);
    vehiclePanel_->setObjectName(QStringLiteral("VehiclePanel"));
    auto* vp = new QFormLayout(vehiclePanel_);
    regLabel_ = new QLabel(vehiclePanel_);
    regLabel_->setObjectName(QStringLiteral("VehicleReg"));
    unitLabel_ = new QLabel(vehiclePanel_);
    unitLabel_->setObjectName(QStringLiteral("UnitNumber"));
    makeLabel_ = new QLabel(vehiclePanel_);
    makeLabel_->setObjectName(QStringLiteral("Make"));
    modelLabel_ = new QLabel(vehiclePanel_);
    modelLabel_->setObjectName(QStringLiteral("Model"));
    vp->addRow(QStringLiteral("Vehicle reg"), regLabel_);
    vp->addRow(QStringLiteral("Unit number"), unitLabel_);
    vp->addRow(QStringLiteral("Make"), makeLabel_);
    vp->addRow(QStringLiteral("Model"), modelLabel_);
    root->addWidget(vehiclePanel_);
    grid_ = new dataui::DataGrid(this);
    grid_->setObjectName(QStringLiteral("VehicleGrid"));
    root->addWidget(grid_, 1);
    connect(grid_, &QAbstractItemView::clicked, this, &TGCMce::VehicleChosen);
    connect(grid_, &dataui::DataGrid::recordActivated, this, &TGCMce::VehicleChosen);
    resize(720, 520);

    vehicleLink_ = std::make_unique<dataui::DataLink>(vehicle_);
    // These names must match the columns added in ActivateForm and the values set in
    // VehicleCalcFields, since the fields are tied together by name alone.
    for (const char* f : {"Make", "Model", "FuelType", "ModelType", "Derivative"})
        vehicleLink_->addCalculatedField(QString::fromLatin1(f));
    vehicleLink_->calcFields = [this] { VehicleCalcFields(); };
}

TGCMce::~TGCMce() { closeTables(); }

void TGCMce::SetTransfer(TFileTransfer* transfer, const QString& siteNumber)
{
    // The caller keeps ownership of the transfer. The separate flag lets an empty site number be
    // set too: without it SendData could not tell that from no call and would ask the main window.
    transfer_ = transfer;
    siteNumber_ = siteNumber;
    siteNumberSet_ = true;
}

void TGCMce::SetGCData(qint64 request, qint64 unit, qint64 reservation)
{
    // Call this before the window is shown: arming firstActivation_ makes the next show event load
    // these numbers. A unit of 0 or less means the booking has no vehicle yet and, for a new
    // request, one is to be picked from the grid.
    request_ = request;
    unit_ = unit;
    reservation_ = reservation;
    btnResubmit_->setEnabled(request > 0);
    firstActivation_ = true;
}

void TGCMce::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstActivation_) {
        // A window can get several show events, and loading again would clear what the clerk has
        // typed. The flag is dropped before the loading so that a show event during it does not
        // start a second one.
        firstActivation_ = false;
        ActivateForm();
    }
}

bool TGCMce::openTables()
{
    struct Open {
        db::Table* t;
        const char* name;
        const char* index;
        const char* caption;
    };
    const Open opens[] = {{&vtype_, "VTYPE", "TYPE", "Vehicle types"},
                          {&gcard_, "GCARD", "SEQNO", "Green Card log"},
                          {&renter_, "RENTER", "RENTER", "Renter"},
                          {&vehicle_, "VEHICLE", "UNIT", "Vehicles"},
                          {&booking_, "BOOKING", "RESNO", "Agreements"}};
    for (const Open& o : opens) {
        o.t->setTableName(QString::fromLatin1(o.name));
        // The first table that fails ends the opening with the earlier ones still open, so the
        // caller has to run closeTables on failure.
        if (!OpenTable(*o.t, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption)))
            return false;
    }
    return true;
}

void TGCMce::closeTables()
{
    // The grid lets go of its link first, because it draws from vehicle_ and would otherwise still
    // be bound to a closed table.
    if (grid_)
        grid_->setLink(nullptr);
    for (db::Table* t : {&vtype_, &gcard_, &renter_, &vehicle_, &booking_})
        t->close();
}

void TGCMce::VehicleCalcFields()
{
    if (!vehicle_.isOpen() || vehicle_.eof())
        return;
    // This moves vtype_ to the type of the vehicle being shown, so any other use of vtype_ must
    // seek its own row first.
    if (!vtype_.seek(key6(vehicle_.field("VTYPE").asInteger()), db::SeekMode::Exact))
        return;
    vehicleLink_->setCalculated("Make", vtype_.field("MAKE").asString().trimmed());
    vehicleLink_->setCalculated("Model", vtype_.field("MODEL").asString().trimmed());
    vehicleLink_->setCalculated("ModelType", vtype_.field("MODELTYPE").asString().trimmed());
    vehicleLink_->setCalculated("Derivative", vtype_.field("DERIVATIVE").asString().trimmed());
    vehicleLink_->setCalculated("FuelType", vtype_.field("DIESEL").asBoolean() ? QStringLiteral("Diesel")
                                                                                : QStringLiteral("Petrol"));
}

void TGCMce::VehicleChosen()
{
    if (vehicle_.isOpen() && !vehicle_.eof() && !vehicle_.bof())
        chosenUnit_ = vehicle_.field("UNIT").asInteger();
}

QString TGCMce::GetDriver(qint64 number)
{
    if (number <= 0 || !renter_.seek(key6(number), db::SeekMode::Exact))
        return QString();
    return FullName(renter_.field("TITLE").asString(), renter_.field("SURNAME").asString(), false,
                    renter_.field("FORENAME").asString());
}

void TGCMce::ActivateForm()
{
    move(0, 0);
    message_->clear();
    chosenUnit_ = 0;
    if (!openTables()) {
        closeTables();
        db::PgConnection::whenNotWaiting(this, [this] { done(QDialog::Rejected); });
        return;
    }
    booking_.seek(key6(reservation_), db::SeekMode::Exact);
    const bool haveBooking = !booking_.eof();
    for (int i = 0; i < 3; ++i) {
        const qint64 n = haveBooking ? booking_.field(QStringLiteral("DRIVER%1").arg(i + 1)).asInteger() : 0;
        drivers_[i]->setText(GetDriver(n));
        drivers_[i]->setVisible(n > 0);
    }
    if (unit_ > 0) {
        vehiclePanel_->show();
        grid_->hide();
        vehicle_.seek(key6(unit_), db::SeekMode::Exact);
        const bool found = !vehicle_.eof();
        if (found)
            vtype_.seek(key6(vehicle_.field("VTYPE").asInteger()), db::SeekMode::Exact);
        regLabel_->setText(found ? vehicle_.field("REG_NO").asString().trimmed() : QString());
        unitLabel_->setText(QString::number(unit_));
        // The vehicle test comes first because vtype_ was positioned only if the vehicle was
        // found; otherwise its row belongs to nothing shown here.
        makeLabel_->setText(found && !vtype_.eof() ? vtype_.field("MAKE").asString().trimmed() : QString());
        modelLabel_->setText(found && !vtype_.eof() ? vtype_.field("MODEL").asString().trimmed() : QString());
    } else {
        vehiclePanel_->hide();
        grid_->show();
    }
    if (request_ == 0) {
        const QDate start = haveBooking ? booking_.field("STARTDATE").asDate() : QDate();
        validFrom_->setText(FormatDateOrBlank(start));
        // The last day is worked out from the booking's start, days of hire and both times, and is
        // only shown here; InsertGC reads it back from the box when the request is saved.
        validTo_->setText(FormatDateOrBlank(
            haveBooking ? greencard::CardValidTo(start, int(booking_.field("HIREDAYS").asInteger()),
                                                 booking_.field("TIMEOUT").asFloat(), booking_.field("TIMEIN").asFloat())
                        : QDate()));
        countries_->clear();
        phone_->clear();
        countries_->setReadOnly(false);
        phone_->setReadOnly(false);
        requestedPanel_->hide();
        btnAccept_->setEnabled(true);
        if (unit_ <= 0) {
            vehicleLink_->setIndexName(QStringLiteral("LIVEREG"));
            grid_->setLink(vehicleLink_.get());
            for (const auto& [field, title] : {std::pair{"UNIT", "Unit no"}, std::pair{"REG_NO", "Reg. no."},
                                               std::pair{"Make", "Make"}, std::pair{"Model", "Model"},
                                               std::pair{"Derivative", "Derivative"}, std::pair{"ModelType", "ModelType"},
                                               std::pair{"FuelType", "FuelType"}})
                grid_->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
            // No row is chosen until the clerk picks the vehicle.
            grid_->clearSelection();
        }
        countries_->setFocus();
    } else {
        if (gcard_.seek(key6(request_), db::SeekMode::Exact))
            LockRecord(gcard_, QStringLiteral("green card"), true);
        const bool found = !gcard_.eof();
        validFrom_->setText(found ? FormatDateOrBlank(gcard_.field("DFROM").asDate()) : QString());
        validTo_->setText(found ? FormatDateOrBlank(gcard_.field("DTO").asDate()) : QString());
        countries_->setText(found ? gcard_.field("COUNTRIES").asString() : QString());
        phone_->setText(found ? gcard_.field("PHONE").asString() : QString());
        countries_->setReadOnly(true);
        phone_->setReadOnly(true);
        requestedPanel_->show();
        requestedOn_->setText(found ? FormatDateOrBlank(gcard_.field("REQUESTED").asDate()) : QString());
        requestedBy_->setText(found ? gcard_.field("USER").asString().trimmed() : QString());
        // Accept is only for a new request; btnAcceptClick makes the same test on request_, so the
        // rule holds even if the button is enabled.
        btnAccept_->setEnabled(false);
        if (unit_ <= 0 && found) {
            grid_->hide();
            vehiclePanel_->show();
        }
    }
}

bool TGCMce::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next control as Tab does, and returning true swallows the key so that
    // neither the box nor the dialog acts on it.
    if ((watched == countries_ || watched == phone_) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TGCMce::ValidateGC()
{
    if (countries_->text().trimmed().isEmpty()) {
        AskOk(QStringLiteral("Please enter the countries to be visited"));
        countries_->setFocus();
        return false;
    }
    if (phone_->text().trimmed().isEmpty()) {
        AskOk(QStringLiteral("Please enter a contact telephone number"));
        phone_->setFocus();
        return false;
    }
    // A booking without a vehicle: the vehicle must be picked, not taken from wherever the
    // list happens to stand.
    if (unit_ <= 0 && chosenUnit_ <= 0) {
        AskOk(QStringLiteral("Please choose the vehicle for this Green Card"));
        grid_->setFocus();
        return false;
    }
    return true;
}

void TGCMce::btnAcceptClick()
{
    // A request already recorded, or a log that is not open, makes the click do nothing, so a
    // second Accept does not record the same card twice.
    if (request_ != 0 || !gcard_.isOpen())
        return;
    if (!ValidateGC())
        return;
    if (!AskYesNo(QStringLiteral("Accept changes to this Green Card"), true))
        return;
    // Nothing is sent when the request could not be recorded: the window closes on the
    // table's message.
    if (InsertGC())
        SendData(false);
    // The window closes whether or not the sending worked. A request that was recorded but not
    // sent stays in GCARD and can be sent again with Resubmit.
    finish();
}

bool TGCMce::InsertGC()
{
    qint64 number = 0;
    {
        // The number is taken before the append, so a counter table that cannot be opened leaves
        // GCARD without a started row. The inner block ends the table's life before the card is
        // written.
        db::Table seqno;
        seqno.setTableName(QStringLiteral("SEQNO"));
        if (!OpenTable(seqno, QString(), DataFolder, QStringLiteral("Sequence numbers")))
            return false;
        number = NextSequenceNumber(seqno, 10).wholeUnits();
        seqno.close();
    }
    gcard_.append();
    gcard_.field("SEQNO").setAsInteger(number);
    gcard_.field("RESNO").setAsInteger(reservation_);
    gcard_.field("UNIT").setAsInteger(unit_ > 0 ? unit_ : chosenUnit_);
    gcard_.field("COUNTRIES").setAsString(countries_->text());
    // The dates come back from the read-only boxes, so the row holds the period the clerk was
    // shown. SafeStrToDate must therefore understand what FormatDateOrBlank writes.
    SetDateField(gcard_, QStringLiteral("DFROM"), SafeStrToDate(validFrom_->text()));
    SetDateField(gcard_, QStringLiteral("DTO"), SafeStrToDate(validTo_->text()));
    gcard_.field("PHONE").setAsString(phone_->text());
    gcard_.field("USER").setAsString(MainState().GetUser());
    SetDateField(gcard_, QStringLiteral("REQUESTED"), db::today());
    gcard_.post();
    // From here on the request counts as recorded and another Accept is ignored. The number is set
    // only after the post, so a post that throws would leave it at 0.
    request_ = number;
    LockRecord(gcard_, QStringLiteral("green card"), true);
    return true;
}

bool TGCMce::SendData(bool resubmit)
{
    // The card to send is the row gcard_ stands on, left there by InsertGC or by the search in
    // ActivateForm. Without a row nothing is written or sent.
    if (!gcard_.isOpen() || gcard_.eof())
        return false;
    message_->setText(QStringLiteral("Submitting document via the Internet... please wait"));
    const QString exportFolder =
        TMainState::ReturnFolder(MainState().GetLocation(TMainState::LocDataFolder)) + QStringLiteral("Export");
    QDir().mkpath(exportFolder);
    const QString fileName = greencard::TransferFileName(gcard_.field("SEQNO").asInteger());
    greencard::TransferRecord r;
    // The card's fields are taken from the saved row, not from the boxes, so a resubmission
    // carries the same request as the first sending. The vehicle and driver details are looked up
    // afresh and may have changed since.
    r.resNo = gcard_.field("RESNO").asInteger();
    r.unit = gcard_.field("UNIT").asInteger();
    if (vehicle_.seek(key6(r.unit), db::SeekMode::Exact)) {
        r.regNo = vehicle_.field("REG_NO").asString();
        if (vtype_.seek(key6(vehicle_.field("VTYPE").asInteger()), db::SeekMode::Exact)) {
            r.make = vtype_.field("MAKE").asString();
            r.model = vtype_.field("MODEL").asString();
        }
    }
    r.from = gcard_.field("DFROM").asDate();
    r.to = gcard_.field("DTO").asDate();
    r.countries = gcard_.field("COUNTRIES").asString();
    if (booking_.seek(key6(r.resNo), db::SeekMode::Exact))
        for (int i = 0; i < 3; ++i)
            r.drivers[i] = GetDriver(booking_.field(QStringLiteral("DRIVER%1").arg(i + 1)).asInteger());
    r.fax = MainState().GetLocation(8);
    TMain* main = TMain::Instance();
    // A site number given through SetTransfer wins, even an empty one; otherwise the main window
    // supplies it, and with no main window it is blank.
    const QString site = siteNumberSet_ ? siteNumber_ : (main ? main->SiteNumber() : QString());
    r.licence = site;
    r.phone = gcard_.field("PHONE").asString();
    r.user = gcard_.field("USER").asString();
    r.requested = gcard_.field("REQUESTED").asDate();
    r.resubmit = resubmit;
    greencard::WriteTransferTable(exportFolder, fileName, r);

    // The transfer set by SetTransfer comes before the main window's. With neither, sent is false
    // and nothing goes out.
    TFileTransfer* transfer = transfer_ ? transfer_ : (main ? &main->FileTransfer() : nullptr);
    const bool sent = transfer && transfer->SendDataToWeb(fileName, exportFolder + QLatin1Char('/'), site,
                                                          QStringLiteral("/data/gcard/"), 0, 8, true);
    message_->clear();
    if (sent)
        AskBox(QStringLiteral("Your Green Card/European Travel Document has been ordered\n") +
                   QStringLiteral("Please wait for confirmation from the Insurance ") +
                   QStringLiteral("department before allowing the vehicle to be used overseas"),
               QString(), 0, 14, QColor(Qt::darkGreen), false, false, QStringLiteral("OK"));
    return sent;
}

void TGCMce::btnRejectClick()
{
    // A new request has no row in GCARD yet, so removing it only means closing the window.
    // Answering no keeps it open with the typed text.
    if (request_ == 0) {
        if (AskYesNo(QStringLiteral("Do you want to remove this Green Card"), false))
            finish();
        return;
    }
    if (AskYesNo(QStringLiteral("Do you want to reject changes made to this Green Card"), false)) {
        // Only an open edit is undone. The recorded request itself stays in GCARD.
        if (gcard_.state() == db::TableState::Edit || gcard_.state() == db::TableState::Insert)
            gcard_.cancel();
        finish();
    }
}

void TGCMce::btnResubmitClick()
{
    if (request_ <= 0)
        return;
    if (!AskYesNo(QStringLiteral("Do you really want to resubmit this Green Card"), false))
        return;
    // The same row goes out again with the resubmit mark; no new number is taken and no row is
    // added.
    SendData(true);
    finish();
}

// Escape reaches a dialog through reject, so it asks the same question as the button. finish
// closes with done and not with reject, which would ask again.
void TGCMce::reject() { btnRejectClick(); }

void TGCMce::finish()
{
    if (gcard_.state() == db::TableState::Edit || gcard_.state() == db::TableState::Insert)
        gcard_.cancel();
    closeTables();
    firstActivation_ = true;
    // done is called only on a visible window. The result is Accepted even after a rejection, so a
    // caller cannot tell from it what the clerk chose; Rejected comes from a failed opening of the
    // tables.
    if (isVisible())
        done(QDialog::Accepted);
}

void TGCMce::closeEvent(QCloseEvent* event)
{
    if (gcard_.state() == db::TableState::Edit)
        gcard_.cancel();
    closeTables();
    firstActivation_ = true;
    QDialog::closeEvent(event);
}
