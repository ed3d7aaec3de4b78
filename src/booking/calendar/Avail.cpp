/*
 * Builds the calendar window, opens the tables it needs and then shows one day at a time. A change
 * of date, view or group ends in MoveViewDate, which settles viewDay_, has refresh read a new
 * CalendarView through CalendarData, and copies that result into the two grids and the count
 * labels. The constructor only prepares the controls and the group list; the first day is read
 * when the window is first shown. ready_ guards the reading of a day and calendarReady_ the group
 * list, so events that arrive during set-up or after a failed open read nothing.
 */
#include "booking/calendar/Avail.h"

#include "db/Clock.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Reservations calendar");

// The grid is owned by parent through Qt's object tree. Cells are read-only and whole rows are
// selected, since the grids only display what CalendarData returned.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The grid takes ownership of each new item and deletes the one it replaces, so refilling a row
// does not leak. The row must already exist, which is why the callers set the row count first.
void setRow(QTableWidget* g, int row, const QStringList& cells, const QColor& colour)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setForeground(colour);
        g->setItem(row, c, item);
    }
}

} // namespace

TAvail::TAvail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TAvail"));
    setWindowTitle(kCaption);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("View for date  "), this));
    viewDate_ = new QLineEdit(this);
    viewDate_->setObjectName(QStringLiteral("ViewDate"));
    viewDate_->setInputMask(QStringLiteral("00/00/0000;_"));
    viewDate_->installEventFilter(this);
    // A whole date typed that differs from the day shown is taken at once.
    connect(viewDate_, &QLineEdit::textChanged, this, [this] {
        // Positions not yet typed appear as "_" in displayText, so a half-typed date such as
        // 12/0_/____ fails the pattern and is left alone.
        static const QRegularExpression whole(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
        if (!whole.match(viewDate_->displayText()).hasMatch())
            return;
        const QDate typed = SafeStrToDate(viewDate_->text().trimmed());
        // MoveViewDate sets viewDay_ before it writes the field, so the signal raised by its own
        // setText finds the two dates equal and stops here instead of calling it again.
        if (typed.isValid() && typed != viewDay_)
            MoveViewDate(0);
    });
    bar->addWidget(viewDate_);
    auto button = [this, bar](const char* name, const char* hint, const char* text, int days) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setToolTip(QString::fromLatin1(hint));
        // days is captured by value because the connection outlives this call; a reference to the
        // parameter would dangle by the time of the click.
        connect(b, &QToolButton::clicked, this, [this, days] { MoveViewDate(days); });
        bar->addWidget(b);
    };
    button("btnBackWeek", "Move back a week", "<<", -7);
    button("btnBackDay", "Move back one day", "<", -1);
    button("btnForwardDay", "Move forward one day", ">", 1);
    button("btnForwardWeek", "Move forward one week", ">>", 7);
    lastUpdate_ = new QLabel(this);
    lastUpdate_->setObjectName(QStringLiteral("LastUpdate"));
    bar->addWidget(lastUpdate_);
    bar->addStretch();
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Return to main menu"));
    connect(close, &QToolButton::clicked, this, [this] { CloseChildScreen(this); });
    bar->addWidget(close);
    root->addLayout(bar);

    auto* bar2 = new QHBoxLayout;
    bar2->addWidget(new QLabel(QStringLiteral("Show vehicle group  "), this));
    groupDesc_ = new QComboBox(this);
    groupDesc_->setObjectName(QStringLiteral("VclGroupDesc"));
    connect(groupDesc_, &QComboBox::currentIndexChanged, this, &TAvail::VclGroupDescChange);
    bar2->addWidget(groupDesc_);
    // The pointer is taken by reference so that the member itself is set. A count without a hint
    // gets no event filter and therefore does not react to clicks.
    auto count = [this, bar2](QLabel*& l, const char* name, const char* hint) {
        l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        if (hint) {
            l->setToolTip(QString::fromLatin1(hint));
            l->installEventFilter(this);
        }
        bar2->addWidget(l);
    };
    count(onFleet_, "VehiclesOnFleet", nullptr);
    count(available_, "VehiclesAvailable", "Click here to view available vehicles on the selected date");
    count(reservations_, "Reservations", nullptr);
    count(overdue_, "VehiclesOverdue", "Click here to view vehicles overdue for return");
    count(onRent_, "VehiclesOnRent", "Click here to view vehicles on rent on the selected date");
    bar2->addStretch();
    root->addLayout(bar2);

    vclGrid_ = makeGrid(this, "VclGrid", {"Unit", "Registration", "Make and model", "Group", "Status"});
    resGrid_ = makeGrid(this, "ResGrid", {"Res no.", "Group", "Renter", "Start", "End", "Deposit"});
    // Spare height is shared 3 to 2 between the vehicles and the reservations.
    root->addWidget(vclGrid_, 3);
    root->addWidget(resGrid_, 2);

    // FormCreate: the menu off, the tables, today, the group lists.
    if (TMain* main = TMain::Instance())
        main->SetMenuItems(false, kCaption);
    struct Open {
        db::Table* t;
        const char* name;
        const char* index;
        const char* caption;
    };
    // Each entry pairs a table with the index it is opened on. CalendarData later seeks groups by
    // code and vehicle types by number, so the GROUP and TYPE indexes here must stay in step with
    // those seeks.
    const Open opens[] = {{&booking_, "BOOKING", "VCLUSE", "Bookings"},
                          {&renter_, "RENTER", "RENTER", "Renters"},
                          {&vehicle_, "VEHICLE", "LIVEUNIT", "Vehicles"},
                          {&vtype_, "VTYPE", "TYPE", "Vehicle types"},
                          {&groups_, "GROUPS", "GROUP", "Vehicle groups"}};
    ready_ = true;
    for (const Open& o : opens) {
        o.t->setTableName(QString::fromLatin1(o.name));
        if (!OpenTable(*o.t, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption))) {
            ready_ = false;
            break;
        }
    }
    // The first failure ends the opening. Returning here leaves data_ null and viewDay_ invalid,
    // and with ready_ and calendarReady_ both false the handlers return before using either.
    if (!ready_) {
        closeTables();
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
        return;
    }
    // data_ keeps references to these table members. It is declared after them, so it is destroyed
    // before them.
    data_ = std::make_unique<calendar::CalendarData>(booking_, renter_, vehicle_, vtype_, groups_);
    // viewDay_ must be set before the text, otherwise the textChanged handler would see a new date
    // and read the day already here.
    viewDay_ = db::today();
    viewDate_->setText(FormatDateDMY(viewDay_));
    // Adding the first entry to an empty combo box makes it current and would emit
    // currentIndexChanged while the list is still being built.
    groupDesc_->blockSignals(true);
    groupDesc_->addItem(QStringLiteral("All groups"));
    // groupCodes_ runs parallel to the combo box: entry 0 is the empty code for "All groups", and
    // entry n is the code of the nth group read. An entry added to one must be added to the other.
    groupCodes_ << QString();
    for (groups_.first(); !groups_.eof(); groups_.next()) {
        groupDesc_->addItem(groups_.field("DESC").asString().trimmed());
        groupCodes_ << groups_.field("GROUP").asString().trimmed();
    }
    groupDesc_->setCurrentIndex(0);
    groupDesc_->blockSignals(false);
    calendarReady_ = true;
}

TAvail::~TAvail() { closeTables(); }

void TAvail::closeTables()
{
    // Called after a failed open, on closing and from the destructor, so it can meet tables that
    // are already closed or were not opened.
    for (db::Table* t : {&booking_, &renter_, &vehicle_, &vtype_, &groups_})
        t->close();
}

void TAvail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // activated_ limits the initial load to the first show; hiding and showing the window again
    // keeps the day and view chosen.
    if (!activated_ && ready_) {
        activated_ = true;
        SelectVehicleView(calendar::AvailableView);
    }
}

void TAvail::closeEvent(QCloseEvent* event)
{
    // closed_ makes the clean-up run once even if more close events arrive. It gives the main menu
    // back, undoing the SetMenuItems call of the constructor, and clears calendarReady_ before the
    // tables go so that a group change no longer starts a read.
    if (!closed_) {
        closed_ = true;
        calendarReady_ = false;
        if (TMain* main = TMain::Instance())
            main->SetMenuItems(true, QString());
        closeTables();
    }
    event->accept();
}

bool TAvail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewDate_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            MoveViewDate(0); // the date typed is taken; the key itself is swallowed
            return true;
        }
    }
    // The three clickable labels share this filter. The release is not swallowed: it goes on to
    // the base class after the view has been switched.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == available_)
            SelectVehicleView(calendar::AvailableView);
        else if (watched == overdue_)
            SelectVehicleView(calendar::OverdueView);
        else if (watched == onRent_)
            SelectVehicleView(calendar::OnRentView);
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the day by this many days, or with 0 takes the date in the field and reads again. Example:
// today is 10 March and the field shows 12 March; -7 gives 5 March, which is raised to 10 March.
void TAvail::MoveViewDate(int days)
{
    if (!ready_)
        return;
    ShowStatusMessage(QStringLiteral("Please wait.. updating"));
    // The move starts from the field, not from viewDay_, so a date just typed counts. An
    // unreadable date falls back to the day last shown.
    QDate shown = SafeStrToDate(viewDate_->text().trimmed());
    if (!shown.isValid())
        shown = viewDay_;
    viewDay_ = shown.addDays(days);
    if (viewDay_ < db::today())
        viewDay_ = db::today();
    viewDate_->setText(FormatDateDMY(viewDay_));
    // refresh must come before the two fills, which only copy view_ into the controls.
    refresh();
    FillVehicleGrid();
    FillReservationGrid();
    lastUpdate_->setText(QStringLiteral("Last updated at ") + db::now().time().toString(QStringLiteral("HH:mm:ss")));
    ShowStatusMessage(QString());
}

void TAvail::refresh()
{
    // The day viewed and today are passed separately: hires are tested against the former,
    // lateness against the latter.
    view_ = data_->fill(viewDay_, db::today(), calendar::ViewMode(viewMode_), groupFilter_);
}

void TAvail::SelectVehicleView(int mode)
{
    viewMode_ = mode;
    // The order must match ViewMode (0 available, 1 overdue, 2 on rent), because the position is
    // compared with mode to pick the label shown bold on white.
    QLabel* labels[] = {available_, overdue_, onRent_};
    for (int i = 0; i < 3; ++i) {
        QFont f = labels[i]->font();
        f.setBold(i == mode);
        labels[i]->setFont(f);
        labels[i]->setAutoFillBackground(true);
        QPalette p = labels[i]->palette();
        p.setColor(QPalette::Window, i == mode ? QColor(Qt::white) : palette().color(QPalette::Button));
        labels[i]->setPalette(p);
    }
    MoveViewDate(0);
}

void TAvail::VclGroupDescChange(int index)
{
    if (!calendarReady_)
        return;
    // An index outside the list, such as -1 for no selection, gives the empty filter, which means
    // all groups.
    groupFilter_ = index >= 0 && index < groupCodes_.size() ? groupCodes_[index] : QString();
    MoveViewDate(0);
}

void TAvail::FillVehicleGrid()
{
    // Setting the row count drops rows left over from a longer list. With no vehicles the header
    // is hidden as well.
    vclGrid_->setRowCount(int(view_.vehicles.size()));
    vclGrid_->horizontalHeader()->setVisible(!view_.vehicles.isEmpty());
    for (int r = 0; r < view_.vehicles.size(); ++r) {
        const calendar::VehicleRow& v = view_.vehicles[r];
        setRow(vclGrid_, r, {v.unit, v.regNo, v.makeModel, v.group, v.status}, v.colour);
    }
    // These counts cover all live vehicles of the filter, whereas the grid lists only those of the
    // chosen view, so the row count matches just one of them.
    onFleet_->setText(QString::number(view_.onFleet) + QStringLiteral(" on fleet"));
    available_->setText(QString::number(view_.available) + QStringLiteral(" available"));
    overdue_->setText(QString::number(view_.overdue) + QStringLiteral(" overdue"));
    onRent_->setText(QString::number(view_.onRent) + QStringLiteral(" on rent"));
}

void TAvail::FillReservationGrid()
{
    resGrid_->setRowCount(int(view_.reservations.size()));
    resGrid_->horizontalHeader()->setVisible(!view_.reservations.isEmpty());
    for (int r = 0; r < view_.reservations.size(); ++r) {
        const calendar::ReservationRow& x = view_.reservations[r];
        setRow(resGrid_, r, {x.resNo, x.group, x.renter, x.start, x.end, x.deposit}, x.colour);
    }
    // Here count and rows agree, as every reservation counted is also listed.
    reservations_->setText(QString::number(view_.reserved) + QStringLiteral(" reserved"));
}
