/*
 * Lets the clerk pick agreements or reservations by ticked criteria, browse what is found and hand
 * one number back. The select page's rows are checked and gathered by btnRunClick into criteria_
 * and sort_, the query fills model_, and ResNumberChange writes the current row's details above
 * the result grid. Editing a criterion or the sort order goes to cbStatusChange, which hides the
 * result page again; clearing_ mutes that while code itself writes into the search entries. The
 * tables have to be opened by SetUpData, at once or at the first showing, before a search can find
 * anything. Accepting ends the dialog with 6, cancelling with 2.
 */
#include "booking/query/AgQuery.h"

#include "dataui/DataGrid.h"
#include "dataui/RecordsView.h"
#include "dataui/DataLink.h"
#include "dataui/SearchEdit.h"
#include "db/Currency.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fixed description of one search: its texts, its table, its two orders and its grid columns.
// The code index is what the table is opened and queried under, the search index what it is
// switched to while its panel shows.
struct SearchDef {
    const char* boxCaption;
    const char* panelCaption;
    const char* table;
    const char* caption;     // the table's caption when opened
    const char* codeIndex;   // number and code order
    const char* searchIndex; // the order searched in
    // Field name first, then heading; bindGrid adds the columns to the grid in this order.
    QList<QPair<const char*, const char*>> columns;
};

// The kind is used directly as the position in the list, without a range check, so it has to be
// below SearchCount and the entries have to stay in the order of the kind constants. The same
// holds for the object names in setupSearch.
const SearchDef& searchDef(int kind)
{
    // Shared by the renter and the three driver searches, which open the same table four times so
    // that each can stand on its own record.
    static const QList<QPair<const char*, const char*>> person = {
        {"SURNAME", "Surname"}, {"FORENAME", "Forenames"}, {"RENTER", "Number"}, {"HOMEP", "Postcode"}};
    static const SearchDef defs[] = {
        {"Renter", "Renter search", "RENTER", "Renter", "RENTER", "RENTNAME", person},
        {"Main driver", "Main driver search", "RENTER", "Driver1", "RENTER", "RENTNAME", person},
        {"Extra driver 1", "Extra driver 1 search", "RENTER", "Driver2", "RENTER", "RENTNAME", person},
        {"Extra driver 2", "Extra driver 2 search", "RENTER", "Driver3", "RENTER", "RENTNAME", person},
        {"Company", "Company search", "COMPANY", "Company", "COMPANY", "COMPANY",
         {{"CONAME", "Company name"}, {"ACCOUNT", "Account number"}, {"COPOSTCODE", "Postcode"}}},
        {"Vehicle", "Vehicle search", "VEHICLE", "Vehicle", "REGNO", "REGNO", {{"REG_NO", "Reg number"}, {"UNIT", "Unit number"}}},
        {"Vehicle group", "Vehicle group search", "GROUPS", "Vehicle group", "GROUP", "GROUP",
         {{"GROUP", "Group"}, {"DESC", "Description"}}},
        {"Source", "Source search", "SOURCE", "Source", "SOURCE", "SOURCE", {{"SOURCE", "Source"}, {"DESC", "Description"}}},
        {"Payment method", "Payment method search", "PAYTYPE", "Payment method", "PAYMETH", "PAYMETH",
         {{"METHOD", "Method"}, {"DESCR", "Description"}}},
    };
    return defs[kind];
}

// A 0 in a Qt input mask takes a digit but does not insist on one, and the part after the
// semicolon is the blank character. An untouched box therefore still displays __/__/____, which is
// why dateEntered looks for digits rather than for empty text.
const char* const kDateMask = "00/00/0000;_";

} // namespace

// Builds the widgets only. The tables are opened later, by SetUpData directly or through
// SetUpWhenShown and the first showEvent.
TAgQuery::TAgQuery(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAgQuery"));
    setWindowTitle(QStringLiteral("Query agreement database"));
    buildWindow();
}

// The child widgets are deleted by the base class after this class's own members are gone, so
// grids and entries have to let go of their links to the tables here, while both still exist.
TAgQuery::~TAgQuery() { CloseAllFiles(); }

// ---- window ------------------------------------------------------------------------------------

void TAgQuery::buildWindow()
{
    // The order of the parts matters: the buttons and pages_ come before the pages are built,
    // because the signal handlers connected there use them.
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](QToolButton*& b, const char* name, const char* text) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        bar->addWidget(b);
    };
    button(btnRun_, "btnRun", "View the list");
    button(btnAccept_, "btnAccept", "Accept agreement");
    button(btnDelete_, "btnDelete", "Start again");
    button(btnClose_, "btnClose", "Cancel");
    btnClose_->setToolTip(QStringLiteral("Cancel this agreement query"));
    // Not shown to the clerk. It carries a flag out of the dialog: btnAcceptClick ticks it when
    // the number handed over is an agreement number and unticks it for a reservation number.
    cbAgreement_ = new QCheckBox(this);
    cbAgreement_->setObjectName(QStringLiteral("cbAgreement"));
    cbAgreement_->hide();
    bar->addStretch();
    root->addLayout(bar);
    connect(btnRun_, &QToolButton::clicked, this, &TAgQuery::btnRunClick);
    connect(btnAccept_, &QToolButton::clicked, this, &TAgQuery::btnAcceptClick);
    connect(btnDelete_, &QToolButton::clicked, this, &TAgQuery::ClearAllBoxes);
    connect(btnClose_, &QToolButton::clicked, this, &TAgQuery::btnCloseClick);

    pages_ = new platform::PageControl(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    // The tab positions are relied on elsewhere as plain numbers: 0 is the select page, 1 the sort
    // page and 2 the result page. Inserting a tab before the last one means changing each of those
    // calls.
    pages_->addTab(buildSelectPage(), QStringLiteral("Select"));
    pages_->addTab(buildSortPage(), QStringLiteral("Sort by"));

    resultPage_ = new QWidget;
    resultPage_->setObjectName(QStringLiteral("ResultPage"));
    auto* rl = new QVBoxLayout(resultPage_);
    auto* header = new QGridLayout;
    auto lab = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    reserveNo_ = lab("ReserveNo");
    agreeNo_ = lab("AgreeNo");
    rentFrom_ = lab("RentFromDate");
    rentTo_ = lab("RentToDate");
    statusText_ = lab("Status");
    rentalTypeCaption_ = lab("RentalTypeCaption");
    header->addWidget(new QLabel(QStringLiteral("Reserve/RA no.")), 0, 0);
    header->addWidget(reserveNo_, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("/")), 0, 2);
    header->addWidget(agreeNo_, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Rental from")), 1, 0);
    header->addWidget(rentFrom_, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("to")), 1, 2);
    header->addWidget(rentTo_, 1, 3);
    header->addWidget(statusText_, 0, 4);
    header->addWidget(rentalTypeCaption_, 1, 4);
    renterName_ = lab("DRenterName");
    driverName_ = lab("DDriverName");
    header->addWidget(new QLabel(QStringLiteral("Renter")), 2, 0);
    header->addWidget(renterName_, 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Driver")), 2, 3);
    header->addWidget(driverName_, 2, 4);
    for (int i = 0; i < 4; ++i) {
        renterAdd_[i] = lab(QString("DRenterAdd%1").arg(i + 1).toLatin1().constData());
        driverAdd_[i] = lab(QString("DDriverAdd%1").arg(i + 1).toLatin1().constData());
        header->addWidget(renterAdd_[i], 3 + i, 1);
        header->addWidget(driverAdd_[i], 3 + i, 4);
    }
    renterPhone_ = lab("DRenterPhone");
    driverPhone_ = lab("DDriverPhone");
    header->addWidget(new QLabel(QStringLiteral("Tel")), 7, 0);
    header->addWidget(renterPhone_, 7, 1);
    header->addWidget(new QLabel(QStringLiteral("Tel")), 7, 3);
    header->addWidget(driverPhone_, 7, 4);
    payeeCaption_ = lab("PayeeCaption");
    driverCaption_ = lab("DriverCaption");
    coiLabel_ = lab("COILabel");
    coiLabel_->setText(QStringLiteral("COI"));
    header->addWidget(payeeCaption_, 8, 1);
    header->addWidget(driverCaption_, 8, 4);
    header->addWidget(coiLabel_, 8, 0);
    vehiclePanel_ = new QWidget(this);
    vehiclePanel_->setObjectName(QStringLiteral("VehiclePanel"));
    auto* vl = new QHBoxLayout(vehiclePanel_);
    unit_ = lab("UNIT");
    regNumber_ = lab("RegNumber");
    make_ = lab("Make");
    vl->addWidget(new QLabel(QStringLiteral("Unit")));
    vl->addWidget(unit_);
    vl->addWidget(regNumber_);
    vl->addWidget(make_);
    header->addWidget(vehiclePanel_, 9, 0, 1, 5);
    rl->addLayout(header);
    grid_ = new dataui::RecordsView(resultPage_);
    grid_->setObjectName(QStringLiteral("ResultGrid"));
    grid_->setModel(&model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    rl->addWidget(grid_, 1);
    // setModel gives the view a new selection model, so this connection has to follow it. Setting
    // another model later would leave the header without updates until it is connected again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ResNumberChange(); });
    // A double click takes the same path as the button, including its checks for an open result
    // and an enabled button.
    connect(grid_, &QTableView::doubleClicked, this, [this] { btnAcceptClick(); });
    pages_->addTab(resultPage_, QStringLiteral("Agreements/reservations found"));
    // Hidden until btnRunClick has found at least one booking.
    pages_->setTabVisible(2, false);
    btnAccept_->setEnabled(false);
    root->addWidget(pages_, 1);
    resize(1000, 700);
}

// Puts the criteria in a column on the left; on the right the date panel and the search panels
// share one place, where showSearchPanel and hideSearchPanels swap them.
QWidget* TAgQuery::buildSelectPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SelectPage"));
    auto* outer = new QHBoxLayout(page);
    auto* left = new QWidget(page);
    auto* g = new QGridLayout(left);
    outer->addWidget(left);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Status")), row, 0);
    status_ = new QComboBox(left);
    status_->setObjectName(QStringLiteral("cbStatus"));
    status_->addItems(agquery::StatusItems());
    status_->setCurrentIndex(agquery::AllAgreements);
    status_->installEventFilter(this);
    // Connected after the list is filled and its start value set; otherwise those steps would
    // already run cbStatusChange, before the result tab exists.
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { cbStatusChange(); });
    g->addWidget(status_, row++, 1);
    // Builds a tick box with a plain text entry that stays hidden until the box is ticked.
    // textEdited fires for the clerk's typing but not for setText or clear, so these rows need no
    // clearing_ test in their handler, unlike the search entries.
    auto textRow = [&](TextRow& t, const char* caption, const char* entry, int length) {
        t.box = new QCheckBox(QString::fromLatin1(caption), left);
        t.box->setObjectName(QString::fromLatin1(entry) + QStringLiteral("Box"));
        t.entry = new QLineEdit(left);
        t.entry->setObjectName(QString::fromLatin1(entry));
        t.entry->setMaxLength(length);
        t.entry->hide();
        t.box->installEventFilter(this);
        t.entry->installEventFilter(this);
        connect(t.box, &QCheckBox::toggled, this, [this, box = t.box](bool on) { tickChanged(box, on); });
        connect(t.entry, &QLineEdit::textEdited, this, [this] { cbStatusChange(); });
        g->addWidget(t.box, row, 0);
        g->addWidget(t.entry, row++, 1);
    };
    // Counts through the kinds from renter to company, so those constants have to stay
    // consecutive.
    for (int k = SRenter; k <= SCompany; ++k)
        setupSearch(k, left, g, row++);
    setupSearch(SVehicle, left, g, row++);
    setupSearch(SGroup, left, g, row++);
    setupSearch(SSource, left, g, row++);
    setupSearch(SMethod, left, g, row++);
    textRow(cashout_, "Cashout", "Cashout1", 6);
    textRow(card_, "Credit card", "CCard1", 20);
    textRow(auth_, "Authorisation", "Auth", 12);
    textRow(insurer_, "COI company", "InsCo", 30);

    datePanel_ = new QWidget(page);
    datePanel_->setObjectName(QStringLiteral("DatePanel"));
    auto* d = new QGridLayout(datePanel_);
    d->addWidget(new QLabel(QStringLiteral("Start")), 0, 1);
    d->addWidget(new QLabel(QStringLiteral("End")), 0, 2);
    int drow = 1;
    // Builds one date criterion. Without withEnd no end box is created, and the methods that walk
    // the date rows test end for null before touching it.
    auto dateRow = [&](DateRow& r, const char* caption, const char* name, bool withEnd) {
        r.box = new QCheckBox(QString::fromLatin1(caption), datePanel_);
        r.box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Box"));
        r.start = new QLineEdit(datePanel_);
        r.start->setObjectName(QString::fromLatin1(name) + QStringLiteral("Start"));
        r.start->setInputMask(QString::fromLatin1(kDateMask));
        r.start->hide();
        r.box->installEventFilter(this);
        r.start->installEventFilter(this);
        connect(r.start, &QLineEdit::textEdited, this, [this] { cbStatusChange(); });
        d->addWidget(r.box, drow, 0);
        d->addWidget(r.start, drow, 1);
        if (withEnd) {
            r.end = new QLineEdit(datePanel_);
            r.end->setObjectName(QString::fromLatin1(name) + QStringLiteral("End"));
            r.end->setInputMask(QString::fromLatin1(kDateMask));
            r.end->hide();
            r.end->installEventFilter(this);
            connect(r.end, &QLineEdit::textEdited, this, [this] { cbStatusChange(); });
            d->addWidget(r.end, drow, 2);
        }
        connect(r.box, &QCheckBox::toggled, this, [this, box = r.box](bool on) { tickChanged(box, on); });
        ++drow;
    };
    dateRow(entered_, "Date entered", "DateEntered", true);
    dateRow(rentalStart_, "Rental start date", "RentalStart", true);
    dateRow(rentalEnd_, "Rental end date", "RentalEnd", true);
    dateRow(outOn_, "Out on a date", "OutOn", false);
    dateRow(invoiced_, "Invoiced on date", "Invoiced", true);
    // These texts are handed to ValidateDateEdit by validateDates to name the date being checked.
    entered_.startText = "reservation start date";
    entered_.endText = "reservation end date";
    rentalStart_.startText = "booked out start date";
    rentalStart_.endText = "booked out end date";
    rentalEnd_.startText = "booked in start date";
    rentalEnd_.endText = "booked in end date";
    outOn_.startText = "out on a date";
    invoiced_.startText = "invoice start date";
    invoiced_.endText = "invoice end date";
    auto* right = new QVBoxLayout;
    right->addWidget(datePanel_);
    // The panels were created by setupSearch, so every kind has to be set up before this loop
    // runs.
    for (SearchRow& s : searches_)
        right->addWidget(s.panel);
    right->addStretch();
    outer->addLayout(right, 1);
    return page;
}

// Creates the widgets of one search: tick box, entry and caption on the page, and a hidden panel
// with its grid. The grid and entry have no table yet; SetUpData links the entry, and bindGrid
// links the grid when its panel shows.
void TAgQuery::setupSearch(int kind, QWidget* page, QGridLayout* g, int row)
{
    const SearchDef& def = searchDef(kind);
    SearchRow& s = searches_[size_t(kind)];
    static const char* const entries[] = {"Renter1", "Driver11", "Driver21", "Driver31", "Company1",
                                          "Reg1",    "Group1",   "Source1",  "Method1"};
    s.box = new QCheckBox(QString::fromLatin1(def.boxCaption), page);
    s.box->setObjectName(QString::fromLatin1(entries[kind]) + QStringLiteral("Box"));
    s.entry = new dataui::SearchEdit(page);
    s.entry->setObjectName(QString::fromLatin1(entries[kind]));
    s.entry->hide();
    s.cap = new QLabel(page);
    // The last character is cut off and put back with the suffix, so Driver11 becomes Driver1 and
    // then Driver11Cap.
    s.cap->setObjectName(QString::fromLatin1(entries[kind]).chopped(1) + QStringLiteral("1Cap"));
    s.panel = new QGroupBox(QString::fromLatin1(def.panelCaption), this);
    s.panel->setObjectName(QString::fromLatin1(entries[kind]) + QStringLiteral("Panel"));
    s.panel->hide();
    auto* pl = new QVBoxLayout(s.panel);
    s.grid = new dataui::DataGrid(s.panel);
    s.grid->setObjectName(QString::fromLatin1(entries[kind]) + QStringLiteral("Grid"));
    pl->addWidget(s.grid);
    g->addWidget(s.box, row, 0);
    g->addWidget(s.entry, row, 1);
    g->addWidget(s.cap, row, 2);
    s.box->installEventFilter(this);
    s.entry->installEventFilter(this);
    s.grid->installEventFilter(this);
    connect(s.box, &QCheckBox::toggled, this, [this, box = s.box](bool on) { tickChanged(box, on); });
    // textChanged also fires when code sets the text, so clearing_ is tested here: filling in a
    // chosen record or clearing the row must not count as typing by the clerk.
    connect(s.entry, &QLineEdit::textChanged, this, [this] {
        if (!clearing_)
            cbStatusChange();
    });
    connect(s.grid, &dataui::DataGrid::recordActivated, this, [this, kind] { ChooseSearch(kind); });
}

// Offers the same list of sort keys six times. The position chosen in each list goes into sort_ as
// it stands, so the items have to keep the order of SortKeys.
QWidget* TAgQuery::buildSortPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SortPage"));
    auto* g = new QGridLayout(page);
    const char* captions[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
    QStringList items;
    for (const agquery::SortKey& k : agquery::SortKeys())
        items << k.caption;
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(captions[i])), i, 0);
        sorts_[size_t(i)] = new QComboBox(page);
        sorts_[size_t(i)]->setObjectName(QStringLiteral("Sort%1").arg(i + 1));
        sorts_[size_t(i)]->addItems(items);
        // The first list starts on the first key; the others start at -1, meaning no key chosen.
        sorts_[size_t(i)]->setCurrentIndex(i == 0 ? 0 : -1);
        sorts_[size_t(i)]->installEventFilter(this);
        connect(sorts_[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { cbStatusChange(); });
        g->addWidget(sorts_[size_t(i)], i, 1);
    }
    cbDesc1_ = new QCheckBox(QStringLiteral("Descending order"), page);
    cbDesc1_->setObjectName(QStringLiteral("cbDesc1"));
    cbDesc1_->setChecked(true);
    cbDesc1_->installEventFilter(this);
    connect(cbDesc1_, &QCheckBox::toggled, this, [this] { cbStatusChange(); });
    g->addWidget(cbDesc1_, 6, 1);
    g->setRowStretch(7, 1);
    return page;
}

// ---- tables ------------------------------------------------------------------------------------

db::Table& TAgQuery::SearchTable(int kind) { return search_[size_t(kind)]; }

// Clears the screen and, unless that was done before, opens the tables. Returns false when a table
// will not open; tablesOpen_ then stays false, so a later call tries again from the start.
bool TAgQuery::SetUpData()
{
    move(0, 0);
    ClearAllBoxes();
    if (!tablesOpen_) {
        const int order[] = {SVehicle, SRenter, SDriver1, SDriver2, SDriver3, SCompany, SGroup, SSource, SMethod};
        // On a database server the opens of every table are asked for together, and what they
        // read first in one more request (a table opened by several cursors read once).
        const QString folder = MainState().GetLocation(TMainState::LocDataFolder);
        QList<db::TablesOpening::Opened> tables{db::TablesOpening::Opened{QStringLiteral("VTYPE"), QStringLiteral("TYPE")}};
        for (int kind : order)
            tables.append(db::TablesOpening::Opened{QString::fromLatin1(searchDef(kind).table), QString::fromLatin1(searchDef(kind).codeIndex)});
        tables.append(db::TablesOpening::Opened{QStringLiteral("BOOKING"), QString()});
        for (const auto& [table, index] : agquery::Lookups::Tables())
            tables.append(db::TablesOpening::Opened{table, index});
        // Kept in a named local so that it lives to the end of this block, across all the
        // OpenTable calls below.
        const db::TablesOpening opening(folder, tables);
        vtypes_.setTableName(QStringLiteral("VTYPE"));
        if (!OpenTable(vtypes_, QStringLiteral("TYPE"), DataFolder, QStringLiteral("Vehicle types")))
            return false;
        for (int kind : order) {
            const SearchDef& def = searchDef(kind);
            db::Table& t = search_[size_t(kind)];
            t.setTableName(QString::fromLatin1(def.table));
            if (!OpenTable(t, QString::fromLatin1(def.codeIndex), DataFolder, QString::fromLatin1(def.caption))) {
                CloseAllFiles();
                return false;
            }
        }
        // Runs only after every search table is open. The link belongs to the row, while the entry
        // and later the grid just borrow it, so they have to be unlinked before it is reset.
        for (int kind = 0; kind < SearchCount; ++kind) {
            SearchRow& s = searches_[size_t(kind)];
            s.link = std::make_unique<dataui::DataLink>(search_[size_t(kind)]);
            s.entry->setLink(s.link.get());
            s.entry->search()->setRefuseUnmatched(true);
            // Its grid is bound when its panel shows: a hidden grid reads nothing.
        }
        booking_.setTableName(QStringLiteral("BOOKING"));
        // The agreements are opened without naming an index. The lookups are tried only when that
        // succeeded, and either failure closes everything opened so far.
        if (!OpenTable(booking_, QString(), DataFolder, QStringLiteral("Agreements")) ||
            !lookups_.open(folder, false)) {
            CloseAllFiles();
            return false;
        }
        // The model is given the addresses of these two members, so they must stay in place and
        // open for as long as it holds rows; CloseAllFiles clears the rows first.
        model_.setSources(&booking_, &lookups_);
        tablesOpen_ = true;
    }
    model_.setColumns(agquery::GridColumns(sort_));
    return true;
}

// The alternative to SetUpData that puts off opening the tables: it notes in setUpWanted_ that
// they are needed, and showEvent opens them when the dialog appears. With the tables already open
// only the columns are set again.
void TAgQuery::SetUpWhenShown()
{
    move(0, 0);
    ClearAllBoxes();
    setUpWanted_ = !tablesOpen_;
    if (tablesOpen_)
        model_.setColumns(agquery::GridColumns(sort_));
}

// Undoes the set-up from the outside in: rows, then the widgets' links, then the links themselves,
// then the tables. Turning this order round would leave widgets pointing at links that are gone.
// It also serves after an opening that failed halfway, when some links were never made.
void TAgQuery::CloseAllFiles()
{
    queryOpen_ = false;
    setUpWanted_ = false;
    model_.clearRows();
    for (SearchRow& s : searches_) {
        if (s.grid)
            s.grid->setLink(nullptr);
        if (s.entry)
            s.entry->setLink(nullptr);
        s.link.reset();
    }
    for (db::Table& t : search_)
        t.close();
    vtypes_.close();
    booking_.close();
    lookups_.close();
    tablesOpen_ = false;
}

// ---- ticks, entries and searches ---------------------------------------------------------------

void TAgQuery::tickChanged(QCheckBox* box, bool on)
{
    // The box is matched against each kind of row, and the entries belonging to it are shown or
    // hidden. The null test is for the date row that has no end box.
    auto showEntry = [&](QWidget* w) {
        if (w)
            w->setVisible(on);
    };
    for (SearchRow& s : searches_)
        if (s.box == box)
            showEntry(s.entry);
    for (TextRow* t : {&cashout_, &card_, &auth_, &insurer_})
        if (t->box == box)
            showEntry(t->entry);
    for (DateRow* d : {&entered_, &rentalStart_, &rentalEnd_, &outOn_, &invoiced_})
        if (d->box == box) {
            showEntry(d->start);
            showEntry(d->end);
        }
    // Unticking drops the value as well, because gatherCriteria goes by the text in an entry and
    // not by its tick.
    if (!on)
        clearEntry(box);
    cbStatusChange();
}

// Empties the entries of one tick box. For a search row the chosen number and code go too;
// otherwise the next text typed there would be searched with the record chosen before. clearing_
// is set plainly to false at the end, so this must not be called from within another stretch that
// relies on it.
void TAgQuery::clearEntry(QCheckBox* box)
{
    clearing_ = true;
    for (SearchRow& s : searches_)
        if (s.box == box) {
            s.entry->clear();
            s.cap->clear();
            s.number.reset();
            s.code.reset();
        }
    for (TextRow* t : {&cashout_, &card_, &auth_, &insurer_})
        if (t->box == box)
            t->entry->clear();
    for (DateRow* d : {&entered_, &rentalStart_, &rentalEnd_, &outOn_, &invoiced_})
        if (d->box == box) {
            d->start->clear();
            if (d->end)
                d->end->clear();
        }
    clearing_ = false;
}

// Shows one search in place of the dates. hideSearchPanels comes first because it closes any other
// panel, but it also brings the date panel back, so that is hidden afterwards.
void TAgQuery::showSearchPanel(int kind)
{
    hideSearchPanels();
    datePanel_->lower();
    datePanel_->hide();
    SearchRow& s = searches_[size_t(kind)];
    const SearchDef& def = searchDef(kind);
    // The renter searches, for instance, change from number order to name order here, while the
    // company search has one index for both and is left alone. btnRunClick changes the order back.
    if (s.link && QString::fromLatin1(def.searchIndex) != search_[size_t(kind)].indexName())
        s.link->setIndexName(QString::fromLatin1(def.searchIndex));
    // Bound after the order is set, so that the grid starts out in the order searched in.
    bindGrid(s, kind);
    s.panel->show();
}

void TAgQuery::bindGrid(SearchRow& s, int kind)
{
    // Nothing to bind before the tables are open, and a grid already bound would otherwise get its
    // columns a second time.
    if (!s.link || s.grid->link())
        return;
    s.grid->setLink(s.link.get());
    for (const auto& [field, title] : searchDef(kind).columns)
        s.grid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
}

void TAgQuery::hideSearchPanels()
{
    // A hidden panel's grid lets go of its table: putting the table back into number order
    // for the search, or the clerk's choice elsewhere, then reads nothing for it.
    for (SearchRow& s : searches_) {
        if (s.panel)
            s.panel->hide();
        if (s.grid && s.grid->link())
            s.grid->setLink(nullptr);
    }
    datePanel_->show();
    datePanel_->raise();
}

// Takes over the record the search table stands on; the typed text itself is not looked at. Kinds
// known by a number fill s.number, the coded ones fill s.code, and gatherCriteria reads the
// matching one. If the table has no current record the row keeps its text and gets no new value.
void TAgQuery::ChooseSearch(int kind)
{
    SearchRow& s = searches_[size_t(kind)];
    db::Table& t = search_[size_t(kind)];
    s.panel->hide();
    datePanel_->show();
    if (!t.isOpen() || t.eof() || t.bof() || t.isEmpty())
        return;
    clearing_ = true;
    switch (kind) {
    case SRenter:
    case SDriver1:
    case SDriver2:
    case SDriver3: {
        const qint64 n = t.field("RENTER").asInteger();
        // The number in brackets tells people of the same name apart; renter 42 ends in (42).
        s.entry->setText(LeftStr(t.field("SURNAME").asString(), 20) + t.field("FORENAME").asString().trimmed() +
                         QStringLiteral(" (") + QString::number(n) + QStringLiteral(")"));
        s.number = n;
        break;
    }
    case SCompany:
        s.entry->setText(LeftStr(t.field("CONAME").asString(), 40));
        s.number = t.field("COMPANY").asInteger();
        break;
    case SVehicle:
        s.entry->setText(LeftStr(t.field("REG_NO").asString(), 8));
        s.cap->setText(QStringLiteral("Unit ") + FormatCurr(QStringLiteral("%6.0f"), Currency::fromInt(t.field("UNIT").asInteger())));
        s.number = t.field("UNIT").asInteger();
        break;
    case SGroup:
        s.code = LeftStr(t.field("GROUP").asString(), 2);
        s.entry->setText(*s.code);
        s.cap->setText(t.field("DESC").asString().trimmed());
        break;
    case SSource:
        s.code = LeftStr(t.field("SOURCE").asString(), 3);
        s.entry->setText(*s.code);
        s.cap->setText(t.field("DESC").asString().trimmed());
        break;
    case SMethod:
        s.code = LeftStr(t.field("METHOD").asString(), 4);
        s.entry->setText(*s.code);
        s.cap->setText(t.field("DESCR").asString().trimmed());
        break;
    }
    clearing_ = false;
    // Called by hand, since clearing_ held back the call that the change of text would have made.
    cbStatusChange();
    // On to the next criterion's tick box.
    QCheckBox* next = kind + 1 < SearchCount ? searches_[size_t(kind + 1)].box : cashout_.box;
    // A dialog that is not on screen must not move the focus.
    if (isVisible())
        next->setFocus();
}

// Handles focus and keys for the watched widgets: entering a search entry opens its panel, leaving
// the search chooses the record, and Enter and Escape get their meaning here. Returning true keeps
// a key from the widget itself.
bool TAgQuery::eventFilter(QObject* watched, QEvent* event)
{
    int searchKind = -1, gridKind = -1;
    for (int k = 0; k < SearchCount; ++k) {
        if (watched == searches_[size_t(k)].entry)
            searchKind = k;
        if (watched == searches_[size_t(k)].grid)
            gridKind = k;
    }
    if (event->type() == QEvent::FocusIn && searchKind >= 0) {
        showSearchPanel(searchKind);
    } else if (event->type() == QEvent::FocusOut && (searchKind >= 0 || gridKind >= 0)) {
        const int k = searchKind >= 0 ? searchKind : gridKind;
        // Qt has already moved the focus when FocusOut arrives, so this is the widget being
        // entered.
        QWidget* to = QApplication::focusWidget();
        const SearchRow& s = searches_[size_t(k)];
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Going from the entry to its own grid or back is still the same search. A popup, or
        // another window coming to the front, does not count as leaving either, and an empty entry
        // has nothing to choose.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && to != s.grid && to != s.entry &&
            !s.entry->text().isEmpty())
            ChooseSearch(k);
    } else if (event->type() == QEvent::FocusOut && watched == cashout_.entry && cashout_.entry->isVisible()) {
        // Unticking the box hides the entry, which also takes its focus away; the visibility test
        // above keeps that from being checked as an amount.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ValidateCurrencyEdit(cashout_.entry, QStringLiteral("%6.0f"), Currency::fromInt(MainState().GetCashOut().toLongLong()),
                                 Currency::fromInt(1));
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (searchKind >= 0 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ChooseSearch(searchKind);
            return true;
        }
        // Search entries and their grids are left out: Enter in an entry was dealt with above, and
        // other keys go on to the widget.
        if (searchKind < 0 && gridKind < 0) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter moves on as Tab does, so the criteria can be filled in from the keyboard.
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                btnCloseClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Withdraws the result once a criterion changes, so that nothing can be accepted from a list that
// no longer fits the selections. The rows themselves stay in the model; the disabled button is
// what makes btnAcceptClick refuse.
void TAgQuery::cbStatusChange()
{
    if (clearing_)
        return;
    pages_->setTabVisible(2, false);
    btnAccept_->setEnabled(false);
}

// ---- running -----------------------------------------------------------------------------------

bool TAgQuery::dateEntered(const QLineEdit* e)
{
    if (!e)
        return false;
    // A single digit is enough: 03/__/____ counts as entered and goes on to be checked, while
    // __/__/____ does not.
    for (QChar c : e->displayText())
        if (c.isDigit())
            return true;
    return false;
}

// Checks one date row and reports on the first thing wrong. A row without an end box is finished
// after its start date.
bool TAgQuery::validateDates(DateRow& d)
{
    if (!ValidateDateEdit(d.start, false, d.startText))
        return false;
    if (!d.end)
        return true;
    if (!ValidateDateEdit(d.end, true, d.endText))
        return false;
    const QDate s = SafeStrToDate(d.start->text().trimmed());
    // An end left blank becomes an invalid date, which skips the comparison below and leaves the
    // range open.
    const QDate e = dateEntered(d.end) ? SafeStrToDate(d.end->text().trimmed()) : QDate();
    // Start and end may be the same day; an end one day before the start is refused, and the focus
    // goes back to the start.
    if (s.isValid() && e.isValid() && e < s) {
        AskOk(QStringLiteral("The start date cannot be after the end date"));
        d.start->setFocus();
        return false;
    }
    return true;
}

// Checks the cashout and the dates before a search and stops at the first refusal. An empty
// cashout is no criterion and passes.
bool TAgQuery::checkEntries()
{
    if (!cashout_.entry->text().trimmed().isEmpty() &&
        !ValidateCurrencyEdit(cashout_.entry, QStringLiteral("%6.0f"),
                              Currency::fromInt(MainState().GetCashOut().trimmed().toLongLong()), Currency::fromInt(1)))
        return false;
    for (DateRow* d : {&entered_, &rentalStart_, &rentalEnd_, &outOn_, &invoiced_}) {
        const bool entered = dateEntered(d->start) || dateEntered(d->end);
        // Ticks are made to follow what was typed, so a ticked row without a digit is unticked.
        // The signals are blocked because toggled would run tickChanged, which clears entries and
        // withdraws the result; the visibility is therefore set by hand below.
        d->box->blockSignals(true);
        d->box->setChecked(entered);
        d->box->blockSignals(false);
        d->start->setVisible(entered);
        if (d->end)
            d->end->setVisible(entered);
        if (entered && !validateDates(*d))
            return false;
    }
    return true;
}

// Turns the entries into criteria_ and sort_, which the query, the grid columns and a later
// refreshResult work from. It expects checkEntries to have passed, since the dates are converted
// here without a message.
void TAgQuery::gatherCriteria()
{
    agquery::Criteria c;
    // A list with nothing chosen has index -1, which is brought up to 0.
    c.status = agquery::StatusChoice(qBound(0, status_->currentIndex(), int(agquery::CreditNotes)));
    auto tick = [](QCheckBox* box, bool on) {
        box->blockSignals(true);
        box->setChecked(on);
        box->blockSignals(false);
    };
    for (int k = 0; k < SearchCount; ++k) {
        SearchRow& s = searches_[size_t(k)];
        const bool has = !s.entry->text().trimmed().isEmpty();
        // Text that was typed but never settled by leaving the entry is settled now, with the
        // record its table stands on. That is why btnRunClick takes care to keep that record when
        // it changes the order.
        if (has && !s.number && !s.code)
            ChooseSearch(k);
        tick(s.box, has);
        s.entry->setVisible(has);
        if (!has)
            continue;
        switch (k) {
        case SRenter: c.renter = s.number; break;
        case SDriver1: c.driver1 = s.number; break;
        case SDriver2: c.driver2 = s.number; break;
        case SDriver3: c.driver3 = s.number; break;
        case SCompany: c.company = s.number; break;
        case SVehicle: c.unit = s.number; break;
        case SGroup: c.group = s.code; break;
        case SSource: c.source = s.code; break;
        case SMethod: c.method = s.code; break;
        }
    }
    for (TextRow* t : {&cashout_, &card_, &auth_, &insurer_}) {
        const bool has = !t->entry->text().trimmed().isEmpty();
        tick(t->box, has);
        t->entry->setVisible(has);
    }
    if (!cashout_.entry->text().trimmed().isEmpty())
        c.cashout = cashout_.entry->text().trimmed().toLongLong();
    c.card = card_.entry->text().trimmed();
    c.auth = auth_.entry->text().trimmed();
    c.insurer = insurer_.entry->text().trimmed();
    // A side that was not entered stays unset in the range, so a start alone searches from that
    // day with no end given.
    auto range = [](const DateRow& d) {
        agquery::DateRange r;
        if (dateEntered(d.start))
            r.start = SafeStrToDate(d.start->text().trimmed());
        if (d.end && dateEntered(d.end))
            r.end = SafeStrToDate(d.end->text().trimmed());
        return r;
    };
    c.entered = range(entered_);
    c.rentalStart = range(rentalStart_);
    c.rentalEnd = range(rentalEnd_);
    c.invoiced = range(invoiced_);
    c.outOn = range(outOn_).start;
    criteria_ = c;
    // A list without a choice passes on -1, so the six positions are always filled.
    for (int i = 0; i < 6; ++i)
        sort_.keys[size_t(i)] = sorts_[size_t(i)]->currentIndex();
    sort_.descending = cbDesc1_->isChecked();
}

// Runs the search in fixed steps: close the panels, put the tables back into code order, check,
// gather, query, show. A failed check returns before the query, leaving the entries as they are
// for correction.
void TAgQuery::btnRunClick()
{
    hideSearchPanels();
    for (int k = 0; k < SearchCount; ++k) {
        const QString index = QString::fromLatin1(searchDef(k).codeIndex);
        if (searches_[size_t(k)].link && search_[size_t(k)].indexName() != index) {
            // The record is remembered by its number and sought again after the change of order,
            // because gatherCriteria may still have to choose from it. Zero or less means there is
            // no record to go back to.
            const qint64 keep = search_[size_t(k)].recNo();
            searches_[size_t(k)].link->setIndexName(index);
            if (keep > 0)
                searches_[size_t(k)].link->gotoRecord(keep);
        }
    }
    if (!checkEntries())
        return;
    gatherCriteria();
    std::vector<qint64> rows;
    QList<agquery::BookingRow> values;
    // With the agreements not open no query runs, and the empty list leads to the same message as
    // a search that finds nothing.
    if (booking_.isOpen())
        rows = agquery::RunQuery(booking_.database(), criteria_, sort_, &values);
    if (rows.empty()) {
        // Set before the rows are cleared, so that a change of current row during the clearing
        // makes ResNumberChange return at once.
        queryOpen_ = false;
        model_.clearRows();
        AskOk(QStringLiteral("There are no bookings with these selections"));
        pages_->setTabVisible(2, false);
        btnAccept_->setEnabled(false);
        return;
    }
    // Has to be set before the rows arrive, since ResNumberChange does nothing without it.
    queryOpen_ = true;
    rebuildGrid();
    model_.setResult(std::move(rows), std::move(values));
    fitColumns();
    pages_->setTabVisible(2, true);
    btnAccept_->setEnabled(true);
    pages_->setCurrentIndex(2);
    grid_->setCurrentIndex(model_.index(0, 0));
    // Called outright as well, because no signal comes when the current row was already the first.
    ResNumberChange();
}

// The columns depend on the sort order, so sort_ has to be gathered before this is called.
void TAgQuery::rebuildGrid() { model_.setColumns(agquery::GridColumns(sort_)); }

void TAgQuery::fitColumns()
{
    // Each column as wide as its heading and the widest of its values, so that nothing is
    // shown cut; the grid scrolls across when they are wider than the window together.
    grid_->resizeColumnsToContents();
}

// Fills the header above the grid from the current row, using the values and texts held by the
// model. It runs on a change of row and after each new result.
void TAgQuery::ResNumberChange()
{
    if (!queryOpen_)
        return;
    // The row as the search read it, its texts worked out with its block of rows.
    const int r = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    const agquery::BookingRow b = model_.bookingRow(r);
    if (b.isEmpty())
        return;
    const int type = int(b.value(agquery::FRestype).toLongLong());
    rentalTypeCaption_->setText(RentalTypeText(type, false));
    const qint64 ra = b.value(agquery::FRaNo).toLongLong();
    reserveNo_->setText(FormatNumber6(std::int64_t(b.value(agquery::FResNo).toLongLong())));
    // A booking with no agreement number yet shows a blank here: 0 gives an empty text, 1234 is
    // formatted like the reservation number.
    agreeNo_->setText(ra > 0 ? FormatNumber6(std::int64_t(ra)) : QString());
    const agquery::RowTexts t = model_.texts(r);
    rentFrom_->setText(t.RentalFrom);
    rentTo_->setText(t.RentalTo);
    const int status = int(b.value(agquery::FStatus).toLongLong());
    statusText_->setText(AgreementStatusText(status, b.value(agquery::FInvoiced).toBool(),
                                             b.value(agquery::FCreditRa).toLongLong()));
    renterName_->setText(t.DRenterName);
    driverName_->setText(t.DDriverName);
    for (int i = 0; i < 4; ++i) {
        renterAdd_[i]->setText(t.DRenterAdd[i]);
        driverAdd_[i]->setText(t.DDriverAdd[i]);
    }
    renterPhone_->setText(t.DRenterPhone);
    driverPhone_->setText(t.DDriverPhone);
    // The vehicle is shown only for a status above 0, the same test by which btnAcceptClick takes
    // a row for an agreement rather than a reservation.
    vehiclePanel_->setVisible(status > 0);
    unit_->setText(QString::number(b.value(agquery::FUnit).toLongLong()));
    regNumber_->setText(t.RegNumber);
    make_->setText(t.Make);
    // SetCompanyTabs
    coiLabel_->setVisible(IsOwnInsurance(type));
    // For a company rental the second caption tells whether drivers must be named; otherwise the
    // first one tells whether the payer is also the driver.
    if (IsCompanyRental(type)) {
        payeeCaption_->setText(QStringLiteral("Company is paying"));
        driverCaption_->setText(IsAuthorisedDriversOnly(type) ? QStringLiteral("Unnamed but authorised drivers only")
                                                              : QStringLiteral("Named drivers only"));
    } else {
        payeeCaption_->setText(IsRenterDriving(type) ? QStringLiteral("Driver is paying")
                                                     : QStringLiteral("Individual is paying"));
        driverCaption_->setText(QStringLiteral("Named drivers only"));
    }
}

void TAgQuery::btnAcceptClick()
{
    // Accept acts only on an open result with a current row.
    if (!queryOpen_ || !btnAccept_->isEnabled() || model_.rows().empty())
        return;
    // Without a current row the first one is taken, as in ResNumberChange, so the booking accepted
    // is the one the header shows.
    const int r = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    const agquery::BookingRow b = model_.bookingRow(r);
    if (b.isEmpty())
        return;
    // Decides which number is handed over: with status 0 the reservation number, above 0 the
    // agreement number. The caller needs cbAgreement_ to tell them apart, since both go into the
    // same place in MainState.
    const bool agreement = b.value(agquery::FStatus).toLongLong() > 0;
    cbAgreement_->setChecked(agreement);
    MainState().SetAgreementNumber(std::int32_t(b.value(agreement ? agquery::FRaNo : agquery::FResNo).toLongLong()));
    done(6); // Yes
}

void TAgQuery::ClearAllBoxes()
{
    queryOpen_ = false;
    model_.clearRows();
    pages_->setCurrentIndex(0);
    pages_->setTabVisible(2, false);
    btnAccept_->setEnabled(false);
    btnRun_->setEnabled(true);
    status_->setCurrentIndex(agquery::AllAgreements);
    // tickChanged is called directly as well because setChecked sends no signal when the box is
    // already unticked, and an entry could still hold text then.
    for (SearchRow& s : searches_)
        s.box->setChecked(false), tickChanged(s.box, false);
    for (TextRow* t : {&cashout_, &card_})
        t->box->setChecked(false), tickChanged(t->box, false);
    for (DateRow* d : {&entered_, &rentalStart_, &rentalEnd_, &outOn_, &invoiced_})
        d->box->setChecked(false), tickChanged(d->box, false);
    sorts_[0]->setCurrentIndex(0);
    for (int i = 1; i < 6; ++i)
        sorts_[size_t(i)]->setCurrentIndex(-1);
    hideSearchPanels();
}

void TAgQuery::btnCloseClick()
{
    // Forgets the result, so that the dialog does not run the old search again the next time it is
    // shown.
    queryOpen_ = false;
    done(2); // Cancel
}

// QDialog calls this when the window is closed or Escape reaches it, so those ways out also end
// with 2 and not with QDialog's own 0.
void TAgQuery::reject() { btnCloseClick(); }

// Opens the tables if SetUpWhenShown asked for it, and runs an open search again when the dialog
// comes back on screen.
void TAgQuery::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move(0, 0);
    if (setUpWanted_ && !tablesOpen_) {
        // Cleared before the attempt, so that a failed opening is not repeated by itself at the
        // next showing.
        setUpWanted_ = false;
        if (!SetUpData()) {
            // The dialog is still in the middle of being shown, so closing it is left to the event
            // loop.
            QTimer::singleShot(0, this, [this] { btnCloseClick(); });
            return;
        }
    }
    if (queryOpen_)
        refreshResult();
}

// Repeats the last search with the stored criteria_ and sort_, not with what the entries hold now.
// It relies on queryOpen_ being true, which CloseAllFiles resets, so the agreements are open here.
void TAgQuery::refreshResult()
{
    const int r = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    QList<agquery::BookingRow> values;
    std::vector<qint64> rows = agquery::RunQuery(booking_.database(), criteria_, sort_, &values);
    // When nothing fits any longer the screen goes back to its starting state without a message.
    if (rows.empty()) {
        ClearAllBoxes();
        return;
    }
    model_.setResult(std::move(rows), std::move(values));
    fitColumns();
    // Keeps the clerk's row by position, not by booking. If row 7 was current and 5 rows are left,
    // the last one, row 4 counted from 0, becomes current.
    grid_->setCurrentIndex(model_.index(qMin(r, model_.rowCount() - 1), 0));
    ResNumberChange();
}
