/*
 * Exchanges the vehicle of a booked-out agreement. The Exchange button checks that the swap is
 * allowed, builds the panel on first use and shows a browse of vehicles; choosing a row locks that
 * record and opens the details of the replacement. The lock, seen as the Edit state of the
 * browse's cursor, carries the choice from there to the accept or reject button. Accepting writes
 * booking, old vehicle and new vehicle in one transaction, shows the booking again, then has an
 * existing quotation renewed, logged and the agreement printed. The renewal comes after the
 * commit, so a decline or a failed service leaves the exchange itself in place.
 */
#include "booking/quotation/VehicleExchange.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/quotation/QuoteLogs.h"
#include "booking/quotation/QuoteRules.h"
#include "booking/quotation/Quotes.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/GridModel.h"
#include "dataui/IncrementalSearch.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quotation {

namespace {

// The position is the grid column whose title selects the order: 0 UNIT, 1 REG_NO, 2 MAKE. column_
// indexes this array, so its order must follow the addColumn calls in Build.
const char* const Indexes[] = {"UAVAIL", "RAVAIL", "AVAIL"};

// A DbError gives its own text; another exception falls back to what(). The cast is made on a
// pointer, so a different type yields null instead of throwing.
QString messageOf(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

// The box must already have a QGridLayout, since the cast below is unchecked. The caption gets the
// value's name plus "Caption", and Build relies on that to find and rename one of them.
QLabel* addRow(QGroupBox* box, const QString& caption, const QString& name)
{
    auto* g = static_cast<QGridLayout*>(box->layout());
    const int r = g->rowCount();
    auto* c = new QLabel(caption, box);
    c->setObjectName(name + QStringLiteral("Caption"));
    g->addWidget(c, r, 0);
    auto* v = new QLabel(box);
    v->setObjectName(name);
    g->addWidget(v, r, 1);
    return v;
}

// A cursor of its own on a table of the data folder, on an index.
void openOwn(db::Table& t, const QString& name, const QString& index)
{
    // An open cursor keeps its index and position, which makes repeated calls cheap; the
    // calculated fields call this for each record they fill.
    if (t.isOpen())
        return;
    t.setFolder(MainState().GetLocation(TMainState::LocDataFolder));
    t.setTableName(name);
    t.setIndexName(index); // the open reads its first records in that order
    t.open();
}

} // namespace

// The look-up cursors of the browse's calculated fields and the group check, apart from the
// screen's own so that its positions are not disturbed.
struct TExchangeLookups {
    db::Table vtype;
    db::Table vclcat;
    db::Table groups;
    // Keyed by the VTYPE number of the vehicle. The five positions match the names array in
    // ExchangeVehicleCalcFields.
    QHash<qint64, QStringList> models;     // make, model, fuel, model type, derivative
    // Keyed by the first two characters of the vehicle's CATEGORY; a code that finds nothing is
    // kept with an empty text.
    QHash<QString, QString> categories;
};

// Opens no table and makes no widget; Build does that at the first exchange. Screen and quotes are
// held by reference and must outlive this object.
TVehicleExchange::TVehicleExchange(TBookMaint& screen, TQuotes& quotes)
    : screen_(screen), quotes_(quotes), lookups_(std::make_unique<TExchangeLookups>())
{
}

TVehicleExchange::~TVehicleExchange()
{
    // A chosen vehicle may still be in edit when the screen goes, so its changes are dropped
    // before the cursor is destroyed.
    if (vehicles_ && vehicles_->isOpen() && vehicles_->state() != db::TableState::Browse)
        vehicles_->cancel();
    // The grid goes before the link it shows, and the link before its cursor.
    delete grid_.data();
    link_.reset();
    vehicles_.reset();
}

// Valid once Build has succeeded. Before that vehicles_ is null, which is why the methods that can
// run earlier test it first.
db::Table& TVehicleExchange::ExchangeVehicle() const { return *vehicles_; }

// isHidden looks at the panel's own flag, so the answer does not depend on whether the window
// around it is visible.
bool TVehicleExchange::Open() const { return panel_ && !panel_->isHidden(); }

QString TVehicleExchange::BrowseIndex() const { return QString::fromLatin1(Indexes[column_]); }

QString TVehicleExchange::SearchText() const { return searchEdit_ ? searchEdit_->text() : QString(); }

// Runs its body once. The tables are opened before any member widget is set, so a failed open
// throws with panel_ still null and the next click on Exchange starts again.
void TVehicleExchange::Build()
{
    if (panel_)
        return;
    // Held locally until the look-up tables are open too; vehicles_ being set then tells the other
    // methods that the cursors are there.
    auto vehicles = std::make_unique<db::Table>();
    openOwn(*vehicles, QStringLiteral("VEHICLE"), QStringLiteral("AVAIL"));
    openOwn(lookups_->vtype, QStringLiteral("VTYPE"), QStringLiteral("TYPE"));
    openOwn(lookups_->vclcat, QStringLiteral("Vclcat"), QStringLiteral("CODE"));
    openOwn(lookups_->groups, QStringLiteral("GROUPS"), QStringLiteral("GROUP"));
    vehicles_ = std::move(vehicles);
    panel_ = screen_.Find<QFrame>(QStringLiteral("ExchangePanel"));
    // The panel comes from the screen with a box layout of its own. The insert positions 0 to 3
    // place title, present vehicle, browse and chosen vehicle ahead of what it already holds.
    auto* row = static_cast<QBoxLayout*>(panel_->layout());
    accept_ = screen_.Find<QPushButton>(QStringLiteral("btnAcceptExchange"));
    reject_ = screen_.Find<QPushButton>(QStringLiteral("btnRejectExchange"));

    auto* title = new QLabel(QStringLiteral("Vehicle exchange"), panel_);
    title->setObjectName(QStringLiteral("ExchangeTitle"));
    row->insertWidget(0, title);

    // The vehicle now on the agreement.
    pvPanel_ = new QGroupBox(QStringLiteral("Present vehicle"), panel_);
    pvPanel_->setObjectName(QStringLiteral("PVPanel"));
    pvPanel_->setLayout(new QGridLayout);
    pvUnit_ = addRow(pvPanel_, QStringLiteral("Unit number"), QStringLiteral("PVUnit"));
    // The frame's own registration label moves into the group.
    pvReg_ = screen_.Find<QLabel>(QStringLiteral("PVReg"));
    {
        auto* g = static_cast<QGridLayout*>(pvPanel_->layout());
        const int r = g->rowCount();
        g->addWidget(new QLabel(QStringLiteral("Reg number"), pvPanel_), r, 0);
        // Adding the label to this layout also makes the group its parent, so it hides and shows
        // with the group from now on.
        g->addWidget(pvReg_, r, 1);
    }
    pvMake_ = addRow(pvPanel_, QStringLiteral("Make/model"), QStringLiteral("PVMake"));
    pvMileage_ = addRow(pvPanel_, QStringLiteral("Mileage out"), QStringLiteral("PVMileage"));
    // addRow named this caption PVMileageCaption. It is found by that name once and then renamed,
    // so a later search must use MileCap03.
    pvMileage_->parentWidget()->findChild<QLabel*>(QStringLiteral("PVMileageCaption"))->setObjectName(
        QStringLiteral("MileCap03"));
    row->insertWidget(1, pvPanel_);

    // The browse.
    browsePanel_ = new QFrame(panel_);
    browsePanel_->setObjectName(QStringLiteral("ExchangeBrowsePanel"));
    auto* b = new QVBoxLayout(browsePanel_);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search for"), browsePanel_));
    searchEdit_ = new QLineEdit(browsePanel_);
    searchEdit_->setObjectName(QStringLiteral("ExchangeSearch"));
    // The filter sees the keys before the edit does, so the text changes through
    // ExchangeSearchKeyPress and not by the edit's own typing.
    searchEdit_->installEventFilter(this);
    searchRow->addWidget(searchEdit_);
    b->addLayout(searchRow);

    link_ = std::make_unique<dataui::DataLink>(*vehicles_);
    // These are not read from VEHICLE columns. ExchangeVehicleCalcFields fills them by the same
    // names, so a name changed here must be changed there.
    for (const char* calc : {"MAKE", "MODEL", "FuelType", "ModelType", "Derivative", "VclCat"})
        link_->addCalculatedField(QLatin1String(calc));
    link_->calcFields = [this] { ExchangeVehicleCalcFields(); };
    search_ = std::make_unique<dataui::IncrementalSearch>(*link_);
    search_->setRefuseUnmatched(true);
    grid_ = new dataui::DataGrid(browsePanel_);
    grid_->setObjectName(QStringLiteral("ExchangeGrid"));
    grid_->setLink(link_.get());
    // The first three columns pair with the Indexes array; inserting or moving one of them would
    // make a title click choose the wrong order.
    grid_->addColumn(QStringLiteral("UNIT"), QStringLiteral("Unit"));
    grid_->addColumn(QStringLiteral("REG_NO"), QStringLiteral("Reg. no"));
    grid_->addColumn(QStringLiteral("MAKE"), QStringLiteral("Make"));
    grid_->addColumn(QStringLiteral("MODEL"), QStringLiteral("Model"));
    grid_->addColumn(QStringLiteral("MILEAGE"), QStringLiteral("Mileage"));
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    grid_->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ExchangeGridTitleClick(c); });
    connect(grid_, &dataui::DataGrid::recordActivated, this, [this] { ExchangeGridDblClick(); });
    b->addWidget(grid_);
    row->insertWidget(2, browsePanel_, 1);

    // The vehicle chosen.
    efPanel_ = new QGroupBox(QStringLiteral("Exchange for"), panel_);
    efPanel_->setObjectName(QStringLiteral("EFPanel"));
    efPanel_->setLayout(new QGridLayout);
    efUnit_ = addRow(efPanel_, QStringLiteral("Unit number"), QStringLiteral("EFUnit"));
    efReg_ = addRow(efPanel_, QStringLiteral("Reg number"), QStringLiteral("EFReg"));
    efMake_ = addRow(efPanel_, QStringLiteral("Make"), QStringLiteral("EFMake"));
    efModel_ = addRow(efPanel_, QStringLiteral("Model"), QStringLiteral("EFModel"));
    auto* g = static_cast<QGridLayout*>(efPanel_->layout());
    int r = g->rowCount();
    mileCap04_ = new QLabel(QStringLiteral("Mileage out"), efPanel_);
    mileCap04_->setObjectName(QStringLiteral("MileCap04"));
    g->addWidget(mileCap04_, r, 0);
    efMiles_ = new QLineEdit(efPanel_);
    efMiles_->setObjectName(QStringLiteral("EFMiles"));
    // Seven characters fit the upper limit of 9999999 checked in EFMilesExit. The validator also
    // lets spaces stand before and after the digits.
    efMiles_->setMaxLength(7);
    efMiles_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]* *")), efMiles_));
    efMiles_->installEventFilter(this);
    g->addWidget(efMiles_, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Damage"), efPanel_), r, 0);
    efDamage1_ = new QLineEdit(efPanel_);
    efDamage1_->setObjectName(QStringLiteral("EFDamage1"));
    efDamage1_->setMaxLength(40);
    g->addWidget(efDamage1_, r++, 1);
    efDamage2_ = new QLineEdit(efPanel_);
    efDamage2_->setObjectName(QStringLiteral("EFDamage2"));
    efDamage2_->setMaxLength(40);
    g->addWidget(efDamage2_, r++, 1);
    row->insertWidget(3, efPanel_);

    connect(accept_, &QPushButton::clicked, this, [this] { btnAcceptExchangeClick(); });
    connect(reject_, &QPushButton::clicked, this, [this] { btnRejectExchangeClick(); });
}

// Works on the record under the browse's cursor and moves only the look-up cursors. Results are
// cached by type and category, so scrolling through many vehicles of one type costs one seek.
void TVehicleExchange::ExchangeVehicleCalcFields()
{
    TExchangeLookups& l = *lookups_;
    db::Table& v = ExchangeVehicle();
    try {
        // Opens the tables again if they have been closed. On failure the fields are left unset
        // for this record, and no exception escapes into the browse that asked for them.
        openOwn(l.vtype, QStringLiteral("VTYPE"), QStringLiteral("TYPE"));
        openOwn(l.vclcat, QStringLiteral("Vclcat"), QStringLiteral("CODE"));
    } catch (const std::exception&) {
        return;
    }
    // Each make and model and each category is looked up once while the browse is open.
    const qint64 type = v.field(QStringLiteral("VTYPE")).asInteger();
    auto model = l.models.find(type);
    if (model == l.models.end()) {
        // Starts as five empty texts. A type that gives no record is cached that way as well, and
        // so is not sought again until the caches are cleared.
        QStringList values(5);
        // The type number is turned into the key form of the TYPE index. The record the soft seek
        // lands on is used unless the table has come to its end.
        l.vtype.seek(FormatNumber6(std::int64_t(type)), db::SeekMode::Soft);
        if (!l.vtype.eof()) {
            values[0] = l.vtype.field(QStringLiteral("MAKE")).asString().left(15).trimmed();
            values[1] = l.vtype.field(QStringLiteral("MODEL")).asString().trimmed();
            values[2] = FuelText(l.vtype.field(QStringLiteral("DIESEL")).asBoolean());
            values[3] = l.vtype.field(QStringLiteral("MODELTYPE")).asString().trimmed();
            values[4] = l.vtype.field(QStringLiteral("DERIVATIVE")).asString().trimmed();
        }
        model = l.models.insert(type, values);
    }
    static const char* const names[] = {"MAKE", "MODEL", "FuelType", "ModelType", "Derivative"};
    for (int i = 0; i < 5; ++i)
        link_->setCalculated(QLatin1String(names[i]), model.value()[i]);
    const QString code = v.field(QStringLiteral("CATEGORY")).asString().left(2);
    auto category = l.categories.find(code);
    if (category == l.categories.end()) {
        // The same pattern as for the types: one soft seek for each code, with an empty text at
        // the end of the table.
        l.vclcat.seek(code, db::SeekMode::Soft);
        category = l.categories.insert(
            code, !l.vclcat.eof() ? l.vclcat.field(QStringLiteral("CATEGORY")).asString().trimmed() : QString());
    }
    link_->setCalculated(QStringLiteral("VclCat"), category.value());
}

// Without stamp the clock is just read. With stamp, and the System table open, the date and time
// come from StampLastUse, so the window is judged by the values recorded there.
bool TVehicleExchange::CanExchangeVehicle(bool stamp)
{
    QDate today = db::today();
    QString now = QnTime(db::now());
    if (stamp) {
        db::Table& system = screen_.Table(QStringLiteral("System"));
        if (system.isOpen()) {
            const LastUse use = StampLastUse(system, true);
            today = use.date;
            now = use.time;
        }
    }
    const TBookingModel& m = screen_.Model();
    // Put into "hh.mm" form for the window check, so half past two in the afternoon becomes
    // "14.30". A booking without a valid start time passes an empty text.
    const QString startTime = m.RentalFromTime.isValid() ? m.RentalFromTime.toString(QStringLiteral("hh.mm")) : QString();
    return ExchangeWindowOpen(m.RentalFromDate, startTime, today, now);
}

// Marks the column that sets the order and clears the other three of the first four;
// SetTitleColours(2) leaves olive on Make alone. Before Build there is no grid and nothing
// happens.
void TVehicleExchange::SetTitleColours(int olive)
{
    if (!grid_)
        return;
    for (int c = 0; c < 4; ++c)
        grid_->gridModel()->setTitleColor(c, c == olive ? QColor(128, 128, 0) : QColor());
}

// Opens the exchange. Up to the accept button no booking or vehicle field is written; this
// prepares the panel and puts the browse in front.
void TVehicleExchange::btnExchangeClick()
{
    TBookingState& st = screen_.State();
    auto* button = screen_.Find<QPushButton>(QStringLiteral("btnExchange"));
    // 1. Only a booked-out agreement within its window.
    const bool allowed = st.CurrentStatus == 1 && st.CurrentRANumber > 0 && CanExchangeVehicle(true);
    // The button follows the result, so one that was pressed too late disappears with the refusal.
    if (button)
        button->setVisible(allowed);
    if (!allowed)
        return;
    // 2.
    if (!AskYesNo(QStringLiteral("Do you really want to exchange this vehicle"), false))
        return;
    // Done before anything on the screen is disabled, so a table that cannot be opened costs a
    // message and the user can carry on working.
    try {
        Build();
    } catch (const std::exception& e) {
        AskOk(messageOf(e));
        return;
    }
    // 3. The vehicle now on the agreement, and the vehicle type of its group.
    const TBookingModel& m = screen_.Model();
    // These labels are more than display: the accept step reads the old unit number, registration
    // and mileage back from them.
    pvUnit_->setText(QString::number(m.UnitNumber));
    pvReg_->setText(m.Registration);
    pvMake_->setText(m.VehicleMake);
    pvMileage_->setText(QString::number(m.MileageOut));
    // The type loaded with the booking is used when there is one. Otherwise it is worked out from
    // the unit's GROUP and that group's VCLTYPE, as ExchangeGridDblClick does for the candidate.
    vehicleType_ = st.UnitVehicleType.trimmed();
    if (vehicleType_.isEmpty()) {
        try {
            // A separate cursor, closed again at the end of the block, so neither the browse nor
            // the screen's vehicle record is moved.
            db::Table own;
            openOwn(own, QStringLiteral("VEHICLE"), QStringLiteral("UNIT"));
            TExchangeLookups& l = *lookups_;
            openOwn(l.groups, QStringLiteral("GROUPS"), QStringLiteral("GROUP"));
            // The order matters: the group is read from the record that the first seek has found.
            if (own.seek(FormatNumber6(std::int64_t(Str2Int(pvUnit_->text()))), db::SeekMode::Exact)
                && l.groups.seek(own.field(QStringLiteral("GROUP")).asString().left(2), db::SeekMode::Exact))
                vehicleType_ = l.groups.field(QStringLiteral("VCLTYPE")).asString().trimmed();
        } catch (const std::exception&) {
        }
    }
    // 4. The browse in front; the rest of the screen out of use.
    accept_->hide();
    // Both panels stay disabled until ClosePanel, so each way out of the exchange must go through
    // it or the screen remains locked.
    screen_.Find<QWidget>(QStringLiteral("ButtonPanel"))->setEnabled(false);
    screen_.Find<QWidget>(QStringLiteral("MainPanel"))->setEnabled(false);
    browsePanel_->show();
    panel_->show();
    efPanel_->hide();
    // 5. On the "AVAIL" order from its first record, makes and categories looked up afresh.
    lookups_->models.clear();
    lookups_->categories.clear();
    // Column 2, the index name and the olive title must agree; ExchangeGridTitleClick keeps the
    // same three together.
    column_ = 2;
    searchEdit_->clear();
    link_->setIndexName(QStringLiteral("AVAIL"));
    link_->first();
    SetTitleColours(2);
    panel_->raise();
    searchEdit_->setFocus(Qt::OtherFocusReason);
}

// Columns 3 and 4, Model and Mileage, have no index, so a click on their titles leaves order and
// position alone.
void TVehicleExchange::ExchangeGridTitleClick(int column)
{
    if (column < 0 || column > 2)
        return;
    column_ = column;
    link_->setIndexName(QString::fromLatin1(Indexes[column]));
    link_->first();
    SetTitleColours(column);
}

// Handles one key of the search box. Enter chooses the current row, Escape leaves, other printable
// keys and Backspace change the search. The result tells whether the search took the key; the
// event filter swallows the key either way.
bool TVehicleExchange::ExchangeSearchKeyPress(int key, const QString& text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ExchangeGridDblClick();
        return false;
    }
    if (key == Qt::Key_Escape) {
        // A vehicle left locked by a refused choice is let go before the screen's own reject.
        ReleaseChoice();
        // Unlike Escape in the grid, which closes the exchange and keeps the booking, Escape here
        // runs the reject of the whole screen.
        screen_.btnRejectClick();
        return false;
    }
    const bool backspace = key == Qt::Key_Backspace;
    // Backspace is let through first because its text is not a printable character.
    if (!backspace && (text.isEmpty() || !text.at(0).isPrint()))
        return false;
    const QString before = searchEdit_->text();
    if (column_ == 0) {
        // The unit index: the number as a six-character key; the key is always kept.
        const TSearchStep s = SearchCandidate(before, backspace ? QChar() : text.at(0), backspace, true);
        // The edit is updated even when no search follows. With an empty candidate or a cleared
        // edit the cursor stays on its row.
        searchEdit_->setText(s.editText);
        if (!s.clearEdit && !s.candidate.isEmpty())
            link_->seekOrStay(s.candidate, db::SeekMode::Partial);
        return true;
    }
    // For the registration and make orders the search object returns the new text. Text equal to
    // the old means the key had no effect, which the result reports.
    const QString after = backspace ? search_->backspace(before) : search_->type(before, text.at(0));
    searchEdit_->setText(after);
    return after != before;
}

void TVehicleExchange::ExchangeGridKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ExchangeGridDblClick();
    else if (key == Qt::Key_Escape)
        btnRejectExchangeClick();
}

// Cancels the edit state that holds the chosen vehicle. In Browse state, or before Build, it does
// nothing, so it can be called at any time.
void TVehicleExchange::ReleaseChoice()
{
    if (!vehicles_)
        return;
    db::Table& v = ExchangeVehicle();
    if (v.isOpen() && (v.state() == db::TableState::Edit || v.state() == db::TableState::Insert))
        v.cancel();
}

// Tries to take the current row and returns true when it is taken. The checks run from cheap to
// costly: lock, status, vehicle type, licences. The panel changes over to the chosen vehicle only
// after the last one.
bool TVehicleExchange::ExchangeGridDblClick()
{
    if (!vehicles_)
        return false;
    db::Table& v = ExchangeVehicle();
    // A licence refusal leaves the earlier record locked, so that one is let go before another is
    // tried.
    ReleaseChoice();
    if (!v.isOpen() || v.eof() || v.recNo() <= 0)
        return false;
    // 1. The record under the cursor, locked.
    try {
        // Locked before the checks, so that the status and group tested here are those of the
        // record which the accept step later writes.
        LockRecord(v, QStringLiteral("exchange vehicle"), true);
    } catch (const std::exception& e) {
        AskOk(messageOf(e));
        return false;
    }
    // Common end of a refusal: focus returns to the grid for another choice. An empty text skips
    // the message box.
    const auto refuse = [this](const QString& text) {
        if (!text.isEmpty())
            AskOk(text);
        grid_->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // 2. Available vehicles only.
    const int status = int(v.field(QStringLiteral("STATUS")).asInteger());
    // Status 0 is available, the value the accept step gives the returned vehicle; it sets 1 on
    // the new one. The message is built before the cancel, while the record is still held.
    if (status != 0) {
        const QString text = QStringLiteral("This vehicle is ")
                             + VehicleStatusText(status, v.field(QStringLiteral("LEASE")).asBoolean(),
                                                 v.field(QStringLiteral("RA_NO")).asInteger(),
                                                 v.field(QStringLiteral("TEMPORARY")).asBoolean());
        v.cancel();
        return refuse(text);
    }
    // 3. The same vehicle type as the present vehicle's group.
    TExchangeLookups& l = *lookups_;
    // Stays empty when the group is not found or its table fails, and then does not match a
    // present vehicle whose type is known.
    QString type;
    try {
        openOwn(l.groups, QStringLiteral("GROUPS"), QStringLiteral("GROUP"));
        if (l.groups.seek(v.field(QStringLiteral("GROUP")).asString().left(2), db::SeekMode::Exact))
            type = l.groups.field(QStringLiteral("VCLTYPE")).asString().trimmed();
    } catch (const std::exception&) {
    }
    // The type is compared, not the group. A vehicle from another group with the same VCLTYPE
    // passes, and its group is written to the booking on accept.
    if (type != vehicleType_) {
        v.cancel();
        return refuse(QStringLiteral("You must select the same type of vehicle as the charged group"));
    }
    // 4. The drivers' licences for the new vehicle's insurance group (the record stays locked
    // on a refusal until the next choice or the end of the exchange).
    const int group = Str2Int(v.field(QStringLiteral("VEMKOGRP")).asString().trimmed());
    for (int d = 1; d <= 3; ++d) {
        const QString D = QStringLiteral("Driver%1").arg(d);
        // Driver 1 counts as named by a licence number, drivers 2 and 3 by a surname. Unnamed
        // drivers are skipped, so a booking with one driver has one check.
        const bool named = d == 1 ? !screen_.Text(D + "Licence").trimmed().isEmpty()
                                  : !screen_.Text(D + "Surname").trimmed().isEmpty();
        if (named && !screen_.ValidateLicenceDetails(d, screen_.IsRedCaption(D + "DOBCaption"), true, group))
            return refuse(QString());
    }
    // 5. Taken.
    link_->calculate();
    SetExchangeMileageCaptions(v.field(QStringLiteral("TACHOGRAPH")).asBoolean());
    efUnit_->setText(FormatNumber6(std::int64_t(v.field(QStringLiteral("UNIT")).asInteger())));
    efReg_->setText(v.field(QStringLiteral("REG_NO")).asString().trimmed());
    efMake_->setText(link_->text(QStringLiteral("MAKE")) + QLatin1Char(' ') + link_->text(QStringLiteral("MODEL")));
    efModel_->clear();
    // Proposes the mileage on the vehicle's record. The user may change it, and EFMilesExit checks
    // the result against that same record.
    efMiles_->setText(FormatNumber7(std::int64_t(v.field(QStringLiteral("MILEAGE")).asInteger()), true, true));
    efDamage1_->setText(QStringLiteral("See check-in slip"));
    efDamage2_->clear();
    efPanel_->show();
    accept_->show();
    browsePanel_->hide();
    efMiles_->setFocus(Qt::OtherFocusReason);
    return true;
}

// True means the user may go on. It runs when the mileage field loses focus and again on accept;
// without a chosen vehicle, or while the screen is rejecting, there is nothing to check.
bool TVehicleExchange::EFMilesExit()
{
    if (!vehicles_)
        return true;
    db::Table& v = ExchangeVehicle();
    if (screen_.State().Rejecting || v.state() != db::TableState::Edit)
        return true;
    // Accepts 0 to 9999999. On refusal the focus goes back, so the field cannot be left with a bad
    // figure.
    if (!ValidateCurrencyEdit(efMiles_, QStringLiteral("%7.0f"), Currency::fromInt(9999999), Currency())) {
        efMiles_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The record still holds its old mileage, as the new one is written only on accept; that is
    // what the entry can be compared with.
    if (!ConfirmMileageChange(efMiles_, v)) {
        efMiles_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TVehicleExchange::SetExchangeMileageCaptions(bool kilometres)
{
    if (mileCap04_)
        mileCap04_->setText((kilometres ? QStringLiteral("Kms") : QStringLiteral("Mileage")) + QStringLiteral(" out"));
}

// Gives the screen back to the user. It does not touch the vehicle record, so the caller must have
// posted or released it first. The tests allow for a panel not yet built.
void TVehicleExchange::ClosePanel()
{
    screen_.Find<QWidget>(QStringLiteral("ButtonPanel"))->setEnabled(true);
    screen_.Find<QWidget>(QStringLiteral("MainPanel"))->setEnabled(true);
    if (efPanel_)
        efPanel_->hide();
    if (accept_)
        accept_->hide();
    if (panel_)
        panel_->hide();
}

void TVehicleExchange::btnRejectExchangeClick()
{
    // Comes before the panel is hidden: hiding can take the focus from the mileage field, and with
    // the record out of Edit EFMilesExit then lets it go without a question.
    ReleaseChoice();
    ClosePanel();
}

void TVehicleExchange::PrintExchange(const QString& oldRegistration)
{
    // The agreement in its exchange form: " EXCHANGE" in its title and the signed line naming
    // the registration given back and the new one.
    screen_.Services().Documents().PrintExchangeAgreement(screen_, oldRegistration, efReg_->text().trimmed());
}

// Carries out the exchange. An error up to the commit shows a message and leaves the panel open;
// after the commit errors are reported one by one and the remaining steps still run.
void TVehicleExchange::btnAcceptExchangeClick()
{
    if (!vehicles_)
        return;
    db::Table& v = ExchangeVehicle();
    // Edit state is the proof that a vehicle was chosen and is still locked.
    if (v.state() != db::TableState::Edit)
        return;
    // The button can be pressed without the mileage field having lost focus, so the check is made
    // here as well.
    if (!EFMilesExit())
        return;
    // 1.
    if (!AskYesNo(QStringLiteral("Confirm the transfer of this vehicle"), false))
        return;
    TBookingState& st = screen_.State();
    const std::int64_t agreement = st.CurrentRANumber;
    const std::int64_t newUnit = Str2Int(efUnit_->text());
    const std::int64_t mileage = Str2Int(efMiles_->text());
    const QString oldRegistration = pvReg_->text();
    db::Table& booking = screen_.Table(QStringLiteral("Booking"));
    db::Table& vehicle = screen_.Table(QStringLiteral("Vehicle"));
    // Declared outside the try because steps 9 and 10 need it to find and log the booking, even
    // after a decline has emptied the screen.
    std::int64_t reservation = 0;

    // 2-5. The booking, the new vehicle and the old vehicle together, or none of them.
    try {
        // The screen's booking cursor may stand elsewhere. It is moved by reservation number only
        // if its record is not this agreement.
        if (booking.eof() || booking.field(QStringLiteral("RA_NO")).asInteger() != agreement) {
            const std::int64_t resNo = screen_.Model().ReservationNumber;
            booking.setIndexName(QStringLiteral("RESNO"));
            if (!booking.seek(FormatNumber6(resNo), db::SeekMode::Exact))
                throw std::runtime_error("The agreement is no longer on file");
        }
        reservation = booking.field(QStringLiteral("RESNO")).asInteger();
        const QDate start = booking.field(QStringLiteral("STARTDATE")).asDate();
        // From here to the commit a failure is an exception, and it jumps past the commit, so none
        // of the three records is confirmed alone.
        db::Transaction tx(*booking.database());
        // The old vehicle is available again with the agreement's mileage out; a temporary
        // vehicle of an invoiced booking leaves the fleet instead (while the booking still
        // names it).
        vehicle.setIndexName(QStringLiteral("UNIT"));
        if (!vehicle.seek(FormatNumber6(std::int64_t(Str2Int(pvUnit_->text()))), db::SeekMode::Exact))
            throw std::runtime_error("The vehicle handed back is no longer on file");
        LockRecord(vehicle, QStringLiteral("vehicle"), true);
        vehicle.field(QStringLiteral("MILEAGE")).setAsInteger(Str2Int(pvMileage_->text()));
        vehicle.field(QStringLiteral("STATUS")).setAsInteger(0);
        vehicle.field(QStringLiteral("RA_NO")).setAsInteger(0);
        PostRecord(vehicle);
        screen_.Services().Pricing().RemoveTemporaryVehicle(screen_);
        // The booking may already be in edit on the screen; then that edit is used, and locking it
        // a second time is avoided.
        const bool bookingEditing =
            booking.state() == db::TableState::Edit || booking.state() == db::TableState::Insert;
        if (!bookingEditing)
            LockRecord(booking, QStringLiteral("booking"), true);
        booking.field(QStringLiteral("UNIT")).setAsInteger(newUnit);
        booking.field(QStringLiteral("MILESOUT")).setAsInteger(mileage);
        booking.field(QStringLiteral("DAMAGEOUT1")).setAsString(efDamage1_->text());
        booking.field(QStringLiteral("DAMAGEOUT2")).setAsString(efDamage2_->text());
        booking.field(QStringLiteral("GROUP")).setAsString(v.field(QStringLiteral("GROUP")).asString());
        // The present quotation reference is kept with the booking for now. Step 9 replaces it if
        // the new quotation succeeds.
        booking.field(QStringLiteral("VEMKOQUOTE")).setAsString(st.QuoteNumber);
        booking.field(QStringLiteral("APPROVAL")).setAsString(st.QuoteApproval);
        PostRecord(booking);
        // The new vehicle goes on hire under the agreement.
        v.field(QStringLiteral("MILEAGE")).setAsInteger(mileage);
        // No lock is taken here, since this record has been locked since the row was chosen.
        v.field(QStringLiteral("STATUS")).setAsInteger(1);
        v.field(QStringLiteral("RA_NO")).setAsInteger(agreement);
        // LASTRENT moves forward only: a start of 10 May replaces 3 May, while a start of 1 May
        // leaves it. With flag 18 set and a rental on the renter's own insurance it is not
        // touched.
        const bool keepLastRent = MainState().GetFlags(18) && st.OwnInsuranceRental;
        if (!keepLastRent && start.isValid() && start > v.field(QStringLiteral("LASTRENT")).asDate())
            v.field(QStringLiteral("LASTRENT")).setAsDate(start);
        PostRecord(v);
        tx.commit();
    } catch (const std::exception& e) {
        // Ends the edits on the screen's two cursors. The chosen vehicle is not among them: if
        // still in edit it stays chosen, and the user can accept again or reject.
        for (db::Table* t : {&booking, &vehicle})
            if (t->isOpen() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert))
                t->cancel();
        AskOk(messageOf(e));
        return;
    }
    link_->resync();

    // 7. The screen shows the booking with its new vehicle.
    ShowExchangedBooking();

    // 8. Revenue and the quotation's figures for the new vehicle.
    quotes_.Working().QuoteError.clear();
    // The revenue is worked out first, because the next two lines keep its results as the loaded
    // figures.
    screen_.Services().Pricing().GetRentalRevenue(screen_, true);
    // As a booking just loaded: a later amendment is quoted again only when it changes these.
    st.LoadedRentalRevenue = st.RentalRevenue;
    st.LoadedInsuranceRevenue = st.InsuranceRevenue;
    quotes_.GetVemkoDetails(screen_);
    // The exception row of the exchange as the screen shows it now: a decline of the new
    // quotation abandons the screen's work before the row is written.
    TQuoteLogRow logRow = quotes_.QuoteLogRow(screen_, qlVehicleExchange, oldRegistration, quotes_.Working().CDWCharge);

    // 9. A booking with a quotation is quoted again, after the vehicles are written.
    TQuoteResult result = TQuoteResult::Answered;
    // Without a quotation the result stays Answered, so the log, the printing and the buttons
    // follow as after a successful one.
    if (!st.QuoteNumber.isEmpty()) {
        // Copies of the old reference, taken before the service is called because a decline clears
        // the screen's values.
        QString quoteNumber = st.QuoteNumber;
        QString approval = st.QuoteApproval;
        result = quotes_.SendToVemko(screen_, 1, 4, QStringLiteral("get quote"));
        // The accept step is sent only after an answered quote; otherwise the first result stands
        // and decides what follows.
        if (result == TQuoteResult::Answered)
            result = quotes_.SendToVemko(screen_, 2, 5, QStringLiteral("accept quote"));
        // A decline empties the screen; the booking keeps its quotation's reference.
        if (result != TQuoteResult::Declined) {
            quoteNumber = st.QuoteNumber;
            approval = st.QuoteApproval;
        }
        try {
            // The service calls may have moved the cursor or emptied it, so the booking is found
            // again by its reservation number.
            if (booking.eof() || booking.field(QStringLiteral("RESNO")).asInteger() != reservation) {
                booking.setIndexName(QStringLiteral("RESNO"));
                booking.seek(FormatNumber6(reservation), db::SeekMode::Exact);
            }
            // A second write, outside the transaction above. If it fails the exchange stands and
            // only the new quotation details are missing from the booking.
            LockRecord(booking, QStringLiteral("booking"), true);
            booking.field(QStringLiteral("VEMKOQUOTE")).setAsString(quoteNumber);
            booking.field(QStringLiteral("APPROVAL")).setAsString(approval);
            if (result == TQuoteResult::Answered) {
                // The accepted quotation's figures go with its reference, so that the booking
                // shows them again when it is next loaded.
                static const char* const quoteFields[] = {"VEMKOCOST", "VEMKOIPT", "VEMKOTHEFT",
                                                          "VEMKODEP",  "VEMKORENT", "VEMKOVALUE"};
                // The column at position i takes the total QuoteCost + i, so VEMKOCOST gets
                // QuoteCost and VEMKODEP gets QuoteCost + 3. The names must stay in the order of
                // TotalField.
                for (int i = 0; i < 6; ++i)
                    booking.field(QLatin1String(quoteFields[i]))
                        .setAsCurrency(TotalOf(screen_, TotalField::QuoteCost + i));
                booking.field(QStringLiteral("DAMAGE"))
                    .setAsCurrency(screen_.Model().Damage);
                booking.field(QStringLiteral("THEFT")).setAsCurrency(TotalOf(screen_, TotalField::TheftExcess));
            }
            PostRecord(booking);
        } catch (const std::exception& e) {
            // Lets go of the booking, which would otherwise stay locked after a failed post.
            if (booking.state() == db::TableState::Edit)
                booking.cancel();
            AskOk(messageOf(e));
        }
    }
    // 10. The logs.
    try {
        // A failed service writes an exception row. The other outcomes write a QUOTELOG row, also
        // for a booking that had no quotation.
        if (result == TQuoteResult::ServiceFailed) {
            quotes_.AddVemkoException(screen_, std::int32_t(reservation));
        } else {
            // Made again to carry the new figures. After a decline the screen is empty, so the row
            // prepared before step 9 is used.
            if (result != TQuoteResult::Declined)
                logRow = quotes_.QuoteLogRow(screen_, qlVehicleExchange, oldRegistration, quotes_.Working().CDWCharge);
            logRow.cdw = quotes_.Working().CDWCharge;
            AppendQuoteLog(screen_.Table(QStringLiteral("QuoteLog")), logRow);
        }
    } catch (const std::exception& e) {
        AskOk(messageOf(e));
    }
    // The new quotation's number, approval and figures with the booking.
    if (result != TQuoteResult::Declined)
        quotes_.ShowQuoteDetails(screen_);
    // 11-12. After a decline the operation was abandoned: the screen holds no agreement to print.
    if (result != TQuoteResult::Declined)
        PrintExchange(oldRegistration);
    // Reached after each outcome of the quotation, since the controls must come back even after a
    // decline. The vehicle was posted earlier, so no lock is left to release.
    ClosePanel();
    if (result != TQuoteResult::Declined)
        screen_.Services().Documents().SetupButtons(screen_);
}

void TVehicleExchange::ShowExchangedBooking()
{
    // The booking's own fields the exchange changed, then the vehicle with its group, type
    // and quotation details, and the figures worked out again.
    db::Table& booking = screen_.Table(QStringLiteral("Booking"));
    // Reads the committed record again, so that the fields copied to the model below are those on
    // file.
    booking.refresh();
    TBookingModel& m = screen_.Model();
    m.UnitNumber = booking.field(QStringLiteral("UNIT")).asInteger();
    m.MileageOut = booking.field(QStringLiteral("MILESOUT")).asInteger();
    m.DamageOut1 = booking.field(QStringLiteral("DAMAGEOUT1")).asString().trimmed();
    m.DamageOut2 = booking.field(QStringLiteral("DAMAGEOUT2")).asString().trimmed();
    // The model is filled first, since the boxes are shown from it; just the four that the
    // exchange changed are shown again.
    screen_.Binding().ShowAnew({booking::Box::UnitNumber, booking::Box::MileageOut, booking::Box::DamageOut1,
                             booking::Box::DamageOut2});
    // The vehicle comes before the totals, which are worked out for the vehicle and group now on
    // the screen.
    screen_.Services().Pricing().ShowVehicle(screen_);
    screen_.Services().SetAllTotals(screen_, true);
}

// Routes the keys of the search box and the grid, and checks the mileage when its field is left.
// Returning true stops the widget from handling the key itself.
bool TVehicleExchange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == searchEdit_) {
            const int key = k->key();
            // Focus changes and cursor movement within the text are left to the edit.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right)
                return false;
            if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
                // Row movement is passed to the grid while the focus stays in the search box, so
                // the user can type and scroll in turn.
                QApplication::sendEvent(grid_, event);
                return true;
            }
            ExchangeSearchKeyPress(key, k->text());
            return true;
        }
        // Only Escape is taken here. Choosing a row from the grid comes through its
        // recordActivated signal.
        if (watched == grid_ && k->key() == Qt::Key_Escape) {
            ExchangeGridKeyPress(k->key());
            return true;
        }
    }
    // The result is not used and the event goes on, so the edit still finishes its own focus
    // handling; a refused figure brings the focus back from within EFMilesExit.
    if (event->type() == QEvent::FocusOut && watched == efMiles_ && Open())
        EFMilesExit();
    return QObject::eventFilter(watched, event);
}

} // namespace quotation
