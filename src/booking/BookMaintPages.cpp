// Building the agreement screen: command bar, header, the nine pages with their inner
// pages and boxes (from the box table of BookingPages.h), and the overlay panels.
#include "booking/BookMaint.h"

#include "booking/FlowLayout.h"
#include "dataui/DataGrid.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace booking;

namespace {

// One command of the bar. The name becomes the button's object name, an ampersand in the caption
// marks the shortcut letter, and an empty hint (as for btnBack) leaves the button without a tool
// tip.
struct ButtonDef {
    const char* name;
    const char* caption;
    const char* hint;
};

// The command bar, left to right.
const ButtonDef kButtons[] = {
    {"btnBrowse", "&List", "Select an agreement from a browse list"},
    {"btnInsert", "&New", "Insert a new agreement"},
    {"btnEdit", "&Edit", "Edit the currently selected agreement"},
    {"btnBookOut", "Book &out", "Book out a reservation"},
    {"btnBookIn", "Book &in", "Book in a rental agreement"},
    {"btnCash", "&Cash", "Receive cash against an invoice"},
    {"btnCredit", "C&redit", "Insert a credit note"},
    {"btnInterim", "In&terim", "Produce an interim invoice for this agreement"},
    {"btnPrint", "&Print", "Reprint the invoice for this agreement"},
    {"btnAcrobat", "PD&F", "Produce an Acrobat document"},
    {"btnGreenCard", "&Green Card", "Request a Green Card for this reservation"},
    {"btnAddAdditional", "Add &driver", "Add an additional driver to this agreement"},
    {"btnPanic", "&Decline", "Decline insurance"},
    {"btnAccident", "Clai&m", "Record an insurance claim for this agreement"},
    {"btnExchange", "Exchange vehicle", "Exchange this vehicle for another one"},
    {"btnBack", "Previous screen", ""},
    {"btnAccept", "&Accept", "Accept amendments made to this agreement"},
    {"btnReject", "Re&ject", "Reject amendments made to this agreement"},
    {"btnClose", "C&lose", "Return to main menu"},
};

// The parent owns the label. The object name matters even for a label that starts blank, because
// the screen's widgets are looked up by name, as Find<QLabel>("COILabel") does.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// Makes a named button owned by the parent. Placing it in a layout, connecting its click and
// installing the event filter are left to the caller, so a button made here does nothing until one
// of those is done.
QPushButton* TBookMaint::AddButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // Qt turns auto-default on for push buttons inside a dialog, where Enter in an entry box would
    // then press one of them. Switching it off keeps Enter from setting off a command.
    b->setAutoDefault(false);
    return b;
}

// Makes a read-only table with whole-row selection and no rows yet. The titles fix the number of
// columns, so whatever fills the model has to follow their order. The caller adds the table to a
// layout.
QTableView* TBookMaint::AddGrid(QWidget* parent, const QString& name, const QStringList& titles)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The model is a child of the table because setModel() does not take ownership; this way the
    // two are deleted together.
    auto* model = new QStandardItemModel(0, titles.size(), grid);
    model->setHorizontalHeaderLabels(titles);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each column at least as wide as its heading.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

// Builds the bar from kButtons, so the order of that table is the order on the screen. Clicks are
// not connected in this method.
QWidget* TBookMaint::BuildButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("ButtonPanel");
    // The commands in a row, going on to a second row on a narrow screen; each button as wide
    // as its caption with a little room either side, so that the widest set a booking shows
    // (interim invoice and vehicle exchange offered together) is one row at 1024 wide.
    auto* row = new TFlowLayout(panel, 3);
    row->setContentsMargins(2, 2, 2, 2);
    for (const ButtonDef& b : kButtons) {
        QPushButton* button = AddButton(panel, b.name, b.caption, b.hint);
        button->setMinimumWidth(0);
        // The ampersand is stripped before measuring because it is not drawn: "&List" is measured
        // as "List" and 16 pixels are added. A fixed width also stops the layout from stretching
        // the button.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QString(b.caption).remove('&')) + 16);
        row->addWidget(button);
    }
    // The result of findChild() is used unchecked, so btnAccept has to stay in kButtons under
    // exactly this name.
    panel->findChild<QPushButton*>("btnAccept")->installEventFilter(this);
    return panel;
}

// Lays the header out in three pairs of columns: renter in 0 and 1, driver in 2 and 3, dates and
// totals in 4 and 5. Columns 1 and 3 share the spare width, so names and addresses get it rather
// than the figures on the right.
QWidget* TBookMaint::BuildMainPanel()
{
    MainPanel = new QFrame(this);
    MainPanel->setObjectName("MainPanel");
    MainPanel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(MainPanel);
    // Seven lines of one-line labels, close together: the pages below need the height.
    g->setContentsMargins(6, 3, 6, 3);
    g->setVerticalSpacing(0);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->addWidget(makeLabel(MainPanel, "IsAgreement", "Agreement number"), 0, 0);
    auto* resNo = new QLineEdit(MainPanel);
    resNo->setObjectName("ResNo");
    resNo->setMaxLength(6);
    // The pattern also matches an empty box, so the number can be cleared. Together with the
    // length limit it admits nothing, or one to six digits.
    resNo->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), resNo));
    resNo->setFixedWidth(resNo->fontMetrics().horizontalAdvance("00000000") + 16);
    g->addWidget(resNo, 0, 1, Qt::AlignLeft);
    g->addWidget(makeLabel(MainPanel, "PayeeCaption", "Renter"), 1, 0);
    g->addWidget(makeLabel(MainPanel, "DRenterName", ""), 1, 1);
    for (int i = 1; i <= 4; ++i)
        g->addWidget(makeLabel(MainPanel, QStringLiteral("DRenterAdd%1").arg(i), ""), 1 + i, 1);
    g->addWidget(makeLabel(MainPanel, "DRenterPhone", ""), 6, 1);
    g->addWidget(makeLabel(MainPanel, "DriverCaption", "Driver"), 1, 2);
    g->addWidget(makeLabel(MainPanel, "DDriverName", ""), 1, 3);
    for (int i = 1; i <= 4; ++i)
        g->addWidget(makeLabel(MainPanel, QStringLiteral("DDriverAdd%1").arg(i), ""), 1 + i, 3);
    g->addWidget(makeLabel(MainPanel, "DDriverPhone", ""), 6, 3);
    // The name is the object name of the value label, and its caption label gets the same name
    // with "Caption" added, for example RentFromDate and RentFromDateCaption. Renaming an entry
    // therefore renames two widgets.
    const struct {
        const char* caption;
        const char* name;
    } right[] = {{"Rental from", "RentFromDate"}, {"Rental to", "RentToDate"},        {"Reservation", "ReserveNo"},
                 {"Agreement", "AgreeNo"},        {"Status", "Status"},               {"Total invoice value", "TopInvoice"},
                 {"Balance", "TopOwing"}};
    int row = 0;
    for (const auto& r : right) {
        g->addWidget(makeLabel(MainPanel, QString(r.name) + "Caption", r.caption), row, 4);
        g->addWidget(makeLabel(MainPanel, r.name, ""), row, 5);
        ++row;
    }
    g->addWidget(makeLabel(MainPanel, "RentalTypeCaption", ""), 0, 2);
    g->addWidget(makeLabel(MainPanel, "COILabel", "Customer own insurance"), 0, 3);
    // After the loop row is 7, one past the last of the seven entries, so this label gets a line
    // of its own below Balance. While hidden it takes no height.
    g->addWidget(makeLabel(MainPanel, "VehicleDelivered", "Vehicle delivered"), row, 4);
    // BuildScreen() calls IndexNames() only at its end, so these two lookups must work before that
    // call has been made.
    Find<QLabel>("COILabel")->hide();
    Find<QLabel>("VehicleDelivered")->hide();
    return MainPanel;
}

// Adds one box, with its caption if it has one, to the page or to a named group on it. The row
// counter belongs to the page grid: a loose box uses one row, a group uses one row however many
// boxes it holds. Two loose boxes, then two in one group, then a loose one take page rows 0, 1, 2
// and 3.
void TBookMaint::BuildBox(const BoxDef& def, QWidget* page, QGridLayout* grid, int& row)
{
    QWidget* parent = page;
    QGridLayout* g = grid;
    int r = row;
    if (!def.panel.isEmpty()) {
        // The first box that names a group creates it; later ones find it by object name and join
        // it. The search covers this page only, so the group stays where its first box put it,
        // even if loose boxes come in between.
        auto* panel = page->findChild<QGroupBox*>(def.panel);
        if (!panel) {
            panel = new QGroupBox(page);
            panel->setObjectName(def.panel);
            panel->setLayout(new QGridLayout);
            grid->addWidget(panel, row++, 0, 1, 2);
        }
        parent = panel;
        g = static_cast<QGridLayout*>(panel->layout());
        // A new QGridLayout already reports one row, so the first box of a group lands in row 1
        // and row 0 stays empty. BuildChargesPage() puts its grid at row 0 of the ChargeDetails
        // layout.
        r = g->rowCount();
    }
    // A check box can carry its caption itself. When the label name is the box name plus
    // "Caption", the text goes on the check box and no label of that name is created, so a lookup
    // of that label finds nothing.
    const bool checkOwnCaption = def.kind == BoxKind::Check && def.label == def.box + "Caption";
    if (!def.label.isEmpty() && !checkOwnCaption) {
        QLabel* caption = makeLabel(parent, def.label, def.caption);
        // The caption follows the hidden flag just as the box does below. Code that later shows a
        // hidden box has to show its caption too, since they are separate widgets.
        caption->setVisible(!def.hidden);
        g->addWidget(caption, r, 0);
    }
    // Each BoxKind needs a case in this switch. A kind without one would leave w null, and the
    // setObjectName() call after the switch would crash.
    QWidget* w = nullptr;
    switch (def.kind) {
    case BoxKind::Text:
    case BoxKind::Number:
    case BoxKind::Date:
    case BoxKind::MonthYear: {
        // Date and month/year boxes take their length from the mask, so maxLength counts only for
        // Text and Number, where 0 keeps Qt's own limit. The mask checks digits, not the calendar:
        // 31/02/2024 can be typed. An unfilled date reads as "//", not as empty text.
        // CashReceiptAmount is a Number box without the digits-only rule, so a decimal point can
        // be entered there.
        auto* e = new QLineEdit(parent);
        if (def.kind == BoxKind::Date)
            e->setInputMask("99/99/9999");
        else if (def.kind == BoxKind::MonthYear)
            e->setInputMask("99/99");
        else if (def.maxLength > 0)
            e->setMaxLength(def.maxLength);
        // Whole numbers (days, unit, mileages) take digits only.
        if (def.kind == BoxKind::Number && def.box != QLatin1String("CashReceiptAmount"))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        w = e;
        break;
    }
    case BoxKind::List:
    case BoxKind::Lookup:
        // Both kinds give the same non-editable combo box, and it starts without entries.
        w = new QComboBox(parent);
        break;
    case BoxKind::Check:
        w = new QCheckBox(checkOwnCaption ? def.caption : QString(), parent);
        break;
    case BoxKind::Memo:
        w = new QPlainTextEdit(parent);
        w->setMaximumHeight(80);
        break;
    case BoxKind::Show:
        w = new QLabel(parent);
        break;
    }
    // The box name from the table becomes the object name, which is how the rest of the screen
    // reaches the box. Input boxes also send their events through this object's eventFilter()
    // first; Show boxes are plain labels and are left out.
    w->setObjectName(def.box);
    if (def.kind != BoxKind::Show)
        w->installEventFilter(this);
    if (def.hidden)
        w->hide();
    g->addWidget(w, r, 1);
    if (def.panel.isEmpty())
        ++row;
}

// Builds one page from its rows in the box table. The widget is created without a parent, so the
// caller must hand it to a tab control or scroll area, which then owns it. The bookPage property
// lets code that holds only the widget tell which page it is.
QWidget* TBookMaint::BuildPage(BookPage page)
{
    auto* w = new QWidget;
    w->setObjectName(Info(page).name);
    w->setProperty("bookPage", static_cast<int>(page));
    auto* grid = new QGridLayout(w);
    int row = 0;
    for (const BoxDef* def : BoxesOf(page))
        BuildBox(*def, w, grid, row);
    // The row after the last box takes the spare height, which keeps the boxes together at the top
    // instead of spread down the page.
    grid->setRowStretch(grid->rowCount(), 1);
    pages_.insert(Info(page).name, w);
    return w;
}

// Builds one main tab in one of two shapes: a page whose boxes stand directly on it, or a tab
// control with inner pages. Special contents and the next button come last. The returned widget
// has no parent until BuildScreen() adds it as a tab.
QWidget* TBookMaint::BuildMainPage(MainPage main)
{
    auto* w = new QWidget;
    w->setObjectName(MainPageName(main));
    pages_.insert(MainPageName(main), w);
    auto* box = new QVBoxLayout(w);
    const QString inner = InnerControlName(main);
    if (inner.isEmpty()) {
        // The page is its own (only) page: its boxes go straight onto it.
        const BookPage page = InnerPages(main).first();
        w->setProperty("bookPage", static_cast<int>(page));
        auto* content = BuildPage(page);
        // BuildPage() has just named and registered the content under the page's name. The content
        // is renamed with "Boxes" added, and the name is registered again for the outer widget, so
        // a lookup by page name gives the whole page including its button.
        content->setObjectName(QString(Info(page).name) + "Boxes");
        pages_.insert(Info(page).name, w);
        // Extras goes without a scroll area: BuildExtrasPage() adds a table under the boxes, and a
        // table scrolls by itself.
        if (main == MainPage::Extras) {
            box->addWidget(content);
        } else {
            // A page taller or wider than the screen scrolls; its "Next screen" stays in view.
            auto* scroll = new QScrollArea(w);
            scroll->setObjectName(QString(Info(page).name) + "Scroll");
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            // The scroll area takes ownership of the content. The boxes are then nested deeper in
            // the page, which findChild() still reaches because it searches all levels.
            scroll->setWidget(content);
            box->addWidget(scroll, 1);
        }
    } else {
        auto* tabs = new platform::PageControl(w);
        tabs->setObjectName(inner);
        for (BookPage p : InnerPages(main))
            tabs->addTab(BuildPage(p), Info(p).caption);
        if (main == MainPage::Extensions) {
            box->addWidget(tabs);
        } else {
            auto* scroll = new QScrollArea(w);
            scroll->setObjectName(QString(inner) + "Scroll");
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(tabs);
            box->addWidget(scroll, 1);
        }
        // Connected after the tabs are added, so the change signal raised by the first addTab()
        // does not arrive here. That fits lastInner_, which has no entry yet and is read as 0, the
        // first tab.
        connect(tabs, &platform::PageControl::currentChanged, this, [this, tabs, main](int index) {
            if (changingTabs_)
                return;
            // The signal comes after the control has switched, so the page being left is known
            // only from lastInner_. Going from tab 0 to 2 on the renter page: index is 2, the
            // control is put back to 0, RenterTabChanging() checks page 0, and if it agrees the
            // control moves to 2 and lastInner_ becomes 2. On refusal tab 0 stays open and
            // lastInner_ is unchanged.
            const int from = lastInner_.value(tabs, 0);
            // Both setCurrentIndex() calls below raise currentChanged again, and changingTabs_
            // makes the handler ignore them; without it the check would start itself over. The
            // flag is down while RenterTabChanging() runs, so a tab change made in there would
            // pass through this handler.
            if (main == MainPage::MainRenter && from != index) {
                // The page being left is checked as it stands, still the open one.
                changingTabs_ = true;
                tabs->setCurrentIndex(from);
                changingTabs_ = false;
                if (!RenterTabChanging(InnerPages(main).value(from)))
                    return;
                changingTabs_ = true;
                tabs->setCurrentIndex(index);
                changingTabs_ = false;
            }
            lastInner_[tabs] = tabs->currentIndex();
        });
    }
    // A main page that is not in this table, such as Extensions, gets no next button. The numbers
    // in the names do not follow one rule from page to page, so take the name from here rather
    // than working it out.
    static const QHash<int, QString> nextButtons = {
        {int(MainPage::BookDet), "btnNext1"}, {int(MainPage::MainRenter), "btnNext2"}, {int(MainPage::GDSTab), "btnNext7"},
        {int(MainPage::Driver1), "btnNext3"}, {int(MainPage::Driver2), "btnNext4"},    {int(MainPage::Driver3), "btnNext5"},
        {int(MainPage::Extras), "btnNext6"},  {int(MainPage::Charges), "btnNext8"}};
    // Has to come before the next button is added: the extras table and its buttons are appended
    // to the same vertical layout, and the next button belongs below them.
    if (main == MainPage::Extras)
        BuildExtrasPage(w);
    if (main == MainPage::Charges)
        BuildChargesPage(w);
    if (nextButtons.contains(int(main))) {
        QPushButton* next = AddButton(w, nextButtons.value(int(main)), "&Next screen", QString());
        next->installEventFilter(this);
        // The page is captured by value, so one handler serves all the next buttons and
        // btnNextClick() is told which page is being left.
        connect(next, &QPushButton::clicked, this, [this, main] { btnNextClick(main); });
        box->addWidget(next, 0, Qt::AlignRight);
    }
    return w;
}

// Appends the table of extras and its three buttons to the page's vertical layout. The levy name
// is copied into the heading now, so state_.LevyName must be set before the screen is built; a
// later change does not reach the heading.
void TBookMaint::BuildExtrasPage(QWidget* page)
{
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QTableView* grid = AddGrid(page, "DBGExtras",
                               {"Extras code", "Description", "Unit cost", "Item cost", "VAT amount",
                                state_.LevyName + " amount", "Status"});
    layout->addWidget(grid);
    auto* row = new QHBoxLayout;
    for (const auto& b : {std::pair{"btnSellExtra", "Sell an extra"}, std::pair{"btnEditExtra", "Edit extra"},
                          std::pair{"btnDeleteExtra", "Delete extra"}}) {
        QPushButton* button = AddButton(page, b.first, b.second, QString());
        const QString name = b.first, caption = b.second;
        // Name and caption are captured as copies because the handler runs long after the loop
        // variables are gone. services_ is read when the button is clicked, not when it is made.
        connect(button, &QPushButton::clicked, this, [this, name, caption] { services_->Command(*this, name, caption); });
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
}

// Puts the table of totals into ChargeDetails, which must already exist with a grid layout, so the
// boxes of the page have to be built first. BuildMainPage() calls this after BuildPage().
void TBookMaint::BuildChargesPage(QWidget* page)
{
    auto* charges = page->findChild<QWidget*>("ChargeDetails");
    auto* grid = new QGridLayout;
    grid->setObjectName("ChargeGrid");
    static_cast<QGridLayout*>(charges->layout())->addLayout(grid, 0, 0);
    // The four numbers are field numbers for the columns Goods, VAT, Total and levy, in that
    // order; 0 leaves the cell out. Extras is {10, 11, 13, 12}: field 13 stands under Total and
    // field 12 under the levy, so the numbers are not simply ascending.
    const struct {
        const char* caption;
        int fields[4];
    } lines[] = {{"Daily rate", {1, 2, 3, 0}},         {"Hire charge", {4, 5, 6, 0}},
                 {"Excess mileage", {7, 8, 9, 0}},      {"Extras", {10, 11, 13, 12}},
                 {"Invoice", {14, 15, 16, 0}},          {"Invoiced to date", {17, 18, 20, 19}},
                 {"Still to invoice", {21, 22, 23, 0}}, {"Reservation deposit", {24, 0, 0, 0}},
                 {"Book-out deposit", {26, 0, 0, 0}},   {"Damage excess", {27, 0, 0, 0}},
                 {"Theft excess", {39, 0, 0, 0}},       {"Interim cash", {28, 0, 0, 0}},
                 {"Total received", {29, 0, 0, 0}},     {"Final amount due", {30, 0, 0, 0}},
                 {"Paid at invoice", {31, 0, 0, 0}},    {"Amount still owing", {32, 0, 0, 0}}};
    grid->addWidget(makeLabel(charges, "GoodsCaption", "Goods"), 0, 1);
    grid->addWidget(makeLabel(charges, "VATCaption", "VAT"), 0, 2);
    grid->addWidget(makeLabel(charges, "TotalCaption", "Total"), 0, 3);
    grid->addWidget(makeLabel(charges, "LevyCaption", state_.LevyName), 0, 4);
    int r = 1;
    for (const auto& line : lines) {
        // The caption is named after the first field of the line, for example Charge10Caption for
        // Extras. The first number must therefore be non-zero and used by one line only.
        grid->addWidget(makeLabel(charges, QString("Charge%1Caption").arg(line.fields[0]), line.caption), r, 0);
        for (int c = 0; c < 4; ++c)
            if (line.fields[c] > 0)
                grid->addWidget(makeLabel(charges, "Charge" + TotalField::Name(line.fields[c]), "0.00"), r, c + 1);
        ++r;
    }
    // Row 0 holds the headings and the sixteen lines fill rows 1 to 16, so the button goes into
    // row 17.
    QPushButton* go = AddButton(charges, "btnGoForIt", "Accept and produce confirmation", QString());
    connect(go, &QPushButton::clicked, this, [this] { btnAcceptClick(); });
    grid->addWidget(go, r, 0, 1, 2);
}

// Adds the tables that the box table does not describe. It looks the pages up, so every main page
// must have been built before. The cash page must also contain the CashReceiptPanel group, as its
// lookup is not checked.
void TBookMaint::BuildSundryGrids()
{
    const struct {
        BookPage page;
        const char* name;
        QStringList titles;
    } grids[] = {
        {BookPage::AuditPanel, "DBGAudit", {"Date", "Time", "User", "Old days", "New days", "Old value", "New value"}},
        {BookPage::ExtensionPanel,
         "DBGExtend",
         {"Extended on", "Extended at", "Extra deposit taken", "Deposit taken by", "Vemko quotation", "Insurance cost"}},
        {BookPage::CashPanel, "DBGCash", {"Date", "Amount", "Method", "Kind", "Banked"}},
        {BookPage::InterimTab, "DBGInterim", {"Code", "Description", "Unit cost", "Item cost", "VAT", state_.LevyName, "Days"}},
        {BookPage::VemkoExepTab, "DBGVemkoErr", {"Date", "Time", "User", "Error"}},
        {BookPage::AccidentTab, "DBGAccident", {"Claim", "Type", "Date", "Time"}},
        {BookPage::GCTab, "DBGGreenCard", {"Requested", "From", "To", "Countries"}},
    };
    // The pages listed must be inner pages, which have the grid layout made in BuildPage(); the
    // outer widget of a main page has a vertical layout, and the cast would be wrong for it. The
    // table goes below the stretch row: with three loose boxes in rows 0 to 2, row 3 stretches and
    // the table takes row 4.
    for (const auto& g : grids) {
        QWidget* page = PageWidget(g.page);
        auto* layout = static_cast<QGridLayout*>(page->layout());
        layout->addWidget(AddGrid(page, g.name, g.titles), layout->rowCount(), 0, 1, 2);
    }
    // The cash receipt panel is shown while a receipt is entered.
    PageWidget(BookPage::CashPanel)->findChild<QGroupBox*>("CashReceiptPanel")->hide();
}

// Builds the panels that are shown for a single task. They are not separate windows: each is a
// frame in the screen's own vertical layout, below the pages, and takes no room while hidden. The
// layout must be the one BuildScreen() sets.
void TBookMaint::BuildOverlayPanels()
{
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Hides the frame at once, so opening a panel later is a matter of showing it. Panels that are
    // needed again elsewhere are kept in members; the others are found by object name.
    auto panel = [&](const QString& name) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Box);
        f->hide();
        outer->addWidget(f);
        return f;
    };

    // A new booking: the user, the rental type, GDS order and delivery.
    QFrame* insert = panel("InsertPanel");
    auto* ig = new QGridLayout(insert);
    // The caption names what is being added and on whose insurance (set when the panel opens).
    ig->addWidget(makeLabel(insert, "InsertCaption", QString()), 0, 0, 1, 2);
    ig->addWidget(makeLabel(insert, "InsertUserNameCaption", "User name"), 1, 0);
    auto* user = new QLineEdit(insert);
    user->setObjectName("InsertUserName");
    user->setMaxLength(10);
    ig->addWidget(user, 1, 1);
    ig->addWidget(makeLabel(insert, "cbRentalTypeCaption", "Rental type"), 2, 0);
    auto* rentalType = new QComboBox(insert);
    rentalType->setObjectName("cbRentalType");
    ig->addWidget(rentalType, 2, 1);
    auto* gds = new QCheckBox("GDS order", insert);
    gds->setObjectName("IsGDS");
    ig->addWidget(gds, 3, 1);
    auto* delivered = new QCheckBox("Vehicle delivered", insert);
    delivered->setObjectName("IsDelivered");
    ig->addWidget(delivered, 4, 1);
    // A delivered vehicle: the terms the clerk accepts before the booking is made.
    auto* deliveryPanel = new QFrame(insert);
    deliveryPanel->setObjectName("DeliveryPanel");
    deliveryPanel->setFrameShape(QFrame::Box);
    auto* dl = new QVBoxLayout(deliveryPanel);
    auto* deliveryTitle = makeLabel(deliveryPanel, "DeliveryTitle", "Deliveries");
    QFont titleFont = deliveryTitle->font();
    titleFont.setBold(true);
    deliveryTitle->setFont(titleFont);
    dl->addWidget(deliveryTitle);
    auto* deliveryText = makeLabel(
        deliveryPanel, "DeliveryText",
        "Every driver of a delivered vehicle must be approved before the vehicle is delivered. Enter each "
        "driver's licence details on the agreement now; the driving licence of each driver must be seen and "
        "checked against them when the vehicle is handed over, and the vehicle must not be left with a driver "
        "who has not been approved.");
    deliveryText->setWordWrap(true);
    deliveryText->setMinimumWidth(360);
    dl->addWidget(deliveryText);
    auto* agree = new QCheckBox("I agree", deliveryPanel);
    agree->setObjectName("cbAgreeDelivered");
    dl->addWidget(agree);
    deliveryPanel->hide();
    ig->addWidget(deliveryPanel, 5, 1);
    // The note on special rates, shown for customer-own-insurance rentals only.
    auto* coiNote = new QFrame(insert);
    coiNote->setObjectName("AddCOIPanel");
    auto* cl = new QVBoxLayout(coiNote);
    cl->addWidget(makeLabel(coiNote, "AddCOIHeading", "Interim invoices"));
    auto* coiText = makeLabel(coiNote, "AddCOIText",
                              "A customer own insurance agreement that will run for a long time and be invoiced by "
                              "interim invoices needs a special rate for it set up before the agreement is entered.");
    coiText->setWordWrap(true);
    cl->addWidget(coiText);
    coiNote->hide();
    ig->addWidget(coiNote, 6, 0, 1, 2);
    auto* insertButtons = new QHBoxLayout;
    insertButtons->addWidget(AddButton(insert, "Proceed", "Proceed", QString()));
    insertButtons->addWidget(AddButton(insert, "btnCancelInsert", "Cancel", "Return to the agreement processing screen"));
    insertButtons->addStretch();
    ig->addLayout(insertButtons, 7, 1);
    // The inputs and both buttons of this panel are watched through the event filter; no click is
    // connected here. Each name must match the one given when the button was added, since the
    // lookup is not checked.
    insert->findChild<QPushButton*>("Proceed")->installEventFilter(this);
    insert->findChild<QPushButton*>("btnCancelInsert")->installEventFilter(this);
    user->installEventFilter(this);
    rentalType->installEventFilter(this);
    gds->installEventFilter(this);
    delivered->installEventFilter(this);
    agree->installEventFilter(this);

    // Reinstating a removed temporary vehicle.
    QFrame* reinstate = panel("ReinstatePanel");
    auto* rg = new QGridLayout(reinstate);
    rg->addWidget(makeLabel(reinstate, "TempRegCaption", "Registration number"), 0, 0);
    auto* reg = new QLineEdit(reinstate);
    reg->setObjectName("TempReg");
    reg->setMaxLength(8);
    rg->addWidget(reg, 0, 1);
    rg->addWidget(AddButton(reinstate, "btnReinstate", "Reinstate", QString()), 1, 1);

    // Agreements open for more than 28 days.
    Panel28Days = panel("Panel28Days");
    auto* pg = new QVBoxLayout(Panel28Days);
    auto* text = makeLabel(Panel28Days, "Label28Days",
                           "The agreements displayed have been open for more than 28 days. These should be attended "
                           "to and either Booked In and reopened or Interim Invoiced today.");
    text->setWordWrap(true);
    pg->addWidget(text);
    // Unlike the tables made by AddGrid(), this one gets neither columns nor a model here.
    DBG28Days = new dataui::DataGrid(Panel28Days);
    DBG28Days->setObjectName("DBG28Days");
    pg->addWidget(DBG28Days);
    QPushButton* close28 = AddButton(Panel28Days, "btnClose28Days", "Close", QString());
    close28->installEventFilter(this);
    connect(close28, &QPushButton::clicked, this, [this] { btnClose28DaysClick(); });
    pg->addWidget(close28, 0, Qt::AlignRight);

    // Vehicle exchange.
    QFrame* exchange = panel("ExchangePanel");
    auto* eg = new QHBoxLayout(exchange);
    eg->addWidget(makeLabel(exchange, "PVReg", ""));
    eg->addWidget(AddButton(exchange, "btnAcceptExchange", "Accept exchange", QString()));
    eg->addWidget(AddButton(exchange, "btnRejectExchange", "Reject exchange", QString()));
    exchange->findChild<QPushButton*>("btnRejectExchange")->installEventFilter(this);

    // Dates that run out before the rental ends.
    ExpiryPanel = panel("ExpiryPanel");
    auto* xg = new QVBoxLayout(ExpiryPanel);
    xg->addWidget(makeLabel(ExpiryPanel, "ExpiryTitle",
                            "The following information must be corrected before the agreement can be progressed"));
    // One line for each date that can run out. The boxes have an E in front of their names and are
    // separate from those on the pages, so a value entered here is not in the page's box until it
    // is copied there. Full dates and the card's month and year use the same masks as in
    // BuildBox().
    const struct {
        const char* panel;
        const char* caption;
        const char* box;
        const char* mask;
    } rows[] = {{"COIExpiryPanel", "COI policy expiry date", "ECOIExpiry", "99/99/9999"},
                {"Driver1ExpiryPanel", "Main driver licence expiry date", "EDriver1ExpiryDate", "99/99/9999"},
                {"Driver2ExpiryPanel", "Additional driver 1 licence expiry date", "EDriver2ExpiryDate", "99/99/9999"},
                {"Driver3ExpiryPanel", "Additional driver 2 licence expiry date", "EDriver3ExpiryDate", "99/99/9999"},
                {"CardExpiryPanel", "Credit card valid to", "EValidTo", "99/99"}};
    for (const auto& r : rows) {
        auto* row = new QFrame(ExpiryPanel);
        row->setObjectName(r.panel);
        auto* h = new QHBoxLayout(row);
        h->addWidget(makeLabel(row, QString(r.box) + "Caption", r.caption));
        auto* e = new QLineEdit(row);
        e->setObjectName(r.box);
        e->setInputMask(r.mask);
        e->installEventFilter(this);
        h->addWidget(e);
        // Each line is hidden by itself, so showing ExpiryPanel alone gives only the title and
        // buttons. The lines that apply have to be shown one by one, and hidden again before the
        // panel is used for another booking.
        row->hide();
        xg->addWidget(row);
    }
    auto* xb = new QHBoxLayout;
    QPushButton* acceptExpiry = AddButton(ExpiryPanel, "btnAcceptExpiry", "Accept", QString());
    QPushButton* rejectExpiry = AddButton(ExpiryPanel, "btnRejectExpiry", "Reject", QString());
    acceptExpiry->installEventFilter(this);
    connect(acceptExpiry, &QPushButton::clicked, this, [this] { btnAcceptExpiryClick(); });
    connect(rejectExpiry, &QPushButton::clicked, this, [this] { btnRejectExpiryClick(); });
    xb->addWidget(acceptExpiry);
    xb->addWidget(rejectExpiry);
    xg->addLayout(xb);

    // Interim invoice.
    QFrame* interim = panel("InterimPanel");
    auto* ng = new QHBoxLayout(interim);
    ng->addWidget(AddButton(interim, "btnAddInterim", "Produce interim invoice", QString()));
    interim->findChild<QPushButton*>("btnAddInterim")->installEventFilter(this);

    // Search lists of renters and companies.
    for (const char* name : {"RenterSearch", "CompanySearch"}) {
        QFrame* search = panel(name);
        auto* sg = new QVBoxLayout(search);
        auto* e = new QLineEdit(search);
        e->setObjectName(QString(name) + "Text");
        e->installEventFilter(this);
        sg->addWidget(e);
        sg->addWidget(AddGrid(search, QString(name) + "Grid", {"Name", "Address", "Postcode"}));
    }
}

// Creates the whole screen once; the order of the steps matters. The layout comes first because
// the overlay panels are added to it, the pages come before the tables placed on them, and naming
// and wiring come last.
void TBookMaint::BuildScreen()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ButtonPanel = BuildButtonPanel();
    outer->addWidget(ButtonPanel);
    outer->addWidget(BuildMainPanel());
    MaintTab = new platform::PageControl(this);
    MaintTab->setObjectName("MaintTab");
    // Counts through the enum values, so MainPage must run from 0 without gaps. The tab index is
    // then the same number as the MainPage value.
    for (int m = 0; m < MainPageCount; ++m)
        MaintTab->addTab(BuildMainPage(static_cast<MainPage>(m)), MainPageCaption(static_cast<MainPage>(m)));
    // Only the pages have a stretch factor, so they take the height left over by the bar, the
    // header and any open panel.
    outer->addWidget(MaintTab, 1);
    BuildSundryGrids();
    BuildOverlayPanels();
    // The licence types as the insurance quotation names them (filled with the driver lists).
    auto* vemkoTypes = new QComboBox(this);
    vemkoTypes->setObjectName("VemkoLicenceTypes");
    vemkoTypes->hide();
    // The screen starts with bar, header and pages hidden, so they have to be shown explicitly
    // once there is something to display.
    ButtonPanel->hide();
    MainPanel->hide();
    MaintTab->hide();
    // Must follow the creation of all the widgets: one that is added after these two calls would
    // be neither indexed nor wired by them.
    IndexNames();
    WireEvents();
}
