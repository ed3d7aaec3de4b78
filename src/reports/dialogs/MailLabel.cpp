/*
 * Chooses renters or companies and lists them in a grid, prints their address labels or writes
 * them to a CSV file. create() opens the tables; preview, print and export then share runFilter(),
 * which narrows renter_ or company_ by the typed criteria or by the picked list. Picking works on
 * a second pair of tables with positions of their own. The state of cbType decides which table of
 * a pair is used, and the three actions do nothing unless create() succeeded.
 */
#include "reports/dialogs/MailLabel.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/EnterMovesOn.h"
#include "main/SharedState.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "db/PgConnection.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace maillabels;

namespace {

// Makes a line edit that turns typed text into capitals. It listens to textEdited, which setText()
// does not raise, so the correction does not call itself again. setText() does raise textChanged,
// so a listener there, such as PostCodeChange(), still hears of it.
QLineEdit* upperEdit(const char* name, int length, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            // setText() moves the cursor to the end, so its place is kept and put back: typing x
            // between A and B gives AXB with the cursor still after the X.
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });
    return e;
}

QString renterNameOf(db::Table& t)
{
    return RenterName(t.field("FORENAME").asString(), t.field("SURNAME").asString());
}

} // namespace

// Builds and connects the widgets before create() opens the tables, because create() fills
// LabelFormat and the grids and ends in cbTypeClick(), which touches most of the widgets. When
// create() fails, closing the screen is handed to PgConnection::whenNotWaiting().
TMailLabel::TMailLabel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TMailLabel"));
    QString caption = MainState().GetLocation(TMainState::LocScreenCaption);
    if (caption.isEmpty())
        caption = QStringLiteral("Mailshot labels print tool");
    setWindowTitle(caption);

    auto* bar = new QToolBar(this);
    btnPreview = reportdialogs::toolButton(bar, "btnPreview", QStringLiteral("Preview"),
                                           QStringLiteral("List the renters on this label print run"));
    btnPrint = reportdialogs::toolButton(bar, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print the report"));
    btnExcel = reportdialogs::toolButton(bar, "btnExcel", QStringLiteral("Excel"), QStringLiteral("Export the selection to Excel"));
    btnClose = reportdialogs::toolButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("Return to main menu"));
    connect(btnPreview, &QToolButton::clicked, this, &TMailLabel::btnPreviewClick);
    connect(btnPrint, &QToolButton::clicked, this, &TMailLabel::btnPrintClick);
    connect(btnExcel, &QToolButton::clicked, this, &TMailLabel::btnExcelClick);
    connect(btnClose, &QToolButton::clicked, this, &TMailLabel::btnCloseClick);

    cbType = new QCheckBox(QStringLiteral("Check this box for companies, leave blank for renters"), this);
    cbType->setObjectName(QStringLiteral("cbType"));
    RentSelect = new QGroupBox(QStringLiteral("Renter Selection"), this);
    RentSelect->setObjectName(QStringLiteral("RentSelect"));
    auto* select = new QFormLayout(RentSelect);
    MailExclude = new QCheckBox(QStringLiteral("Include mail exclude renters"), RentSelect);
    MailExclude->setObjectName(QStringLiteral("MailExclude"));
    BadRenter = new QCheckBox(QStringLiteral("Include bad renters"), RentSelect);
    BadRenter->setObjectName(QStringLiteral("BadRenter"));
    PostCode = upperEdit("PostCode", 6, RentSelect);
    STDCode = upperEdit("STDCode", 6, RentSelect);
    Add3 = upperEdit("Add3", 20, RentSelect);
    Add4 = upperEdit("Add4", 20, RentSelect);
    select->addRow(MailExclude);
    select->addRow(BadRenter);
    select->addRow(QStringLiteral("Include for postcode"), PostCode);
    select->addRow(QStringLiteral("Include for STD code"), STDCode);
    select->addRow(QStringLiteral("Include for town"), Add3);
    select->addRow(QStringLiteral("Include for county"), Add4);

    auto* labelBox = new QGroupBox(QStringLiteral("Label selection"), this);
    auto* labels = new QFormLayout(labelBox);
    LabelFormat = new QComboBox(labelBox);
    LabelFormat->setObjectName(QStringLiteral("LabelFormat"));
    NumberofLabels = new QLineEdit(QStringLiteral("1"), labelBox);
    NumberofLabels->setObjectName(QStringLiteral("NumberofLabels"));
    NumberofLabels->setMaxLength(2);
    cb600dpi = new QCheckBox(QStringLiteral("This is a 600dpi printer"), labelBox);
    cb600dpi->setObjectName(QStringLiteral("cb600dpi"));
    cb600dpi->setChecked(true);
    cbUserDefined = new QCheckBox(QStringLiteral("Check this box to select individual renters"), labelBox);
    cbUserDefined->setObjectName(QStringLiteral("cbUserDefined"));
    labels->addRow(QStringLiteral("Select label format"), LabelFormat);
    labels->addRow(QStringLiteral("Number of labels to print per renter"), NumberofLabels);
    labels->addRow(cb600dpi);
    labels->addRow(cbUserDefined);

    SelectBox = new QGroupBox(QStringLiteral("User defined list of renters"), this);
    SelectBox->setObjectName(QStringLiteral("SelectBox"));
    auto* pick = new QGridLayout(SelectBox);
    RenterSearch = new QLineEdit(SelectBox);
    RenterSearch->setObjectName(QStringLiteral("RenterSearch"));
    CompanySearch = new QLineEdit(SelectBox);
    CompanySearch->setObjectName(QStringLiteral("CompanySearch"));
    DBGSelectRenter = new dataui::DataGrid(SelectBox);
    DBGSelectRenter->setObjectName(QStringLiteral("DBGSelectRenter"));
    DBGSelectCompany = new dataui::DataGrid(SelectBox);
    DBGSelectCompany->setObjectName(QStringLiteral("DBGSelectCompany"));
    SelectList = new QListWidget(SelectBox);
    SelectList->setObjectName(QStringLiteral("SelectList"));
    // The list sorts as text, and each entry begins with its number, so the order is neither that
    // of the names nor that of adding.
    SelectList->setSortingEnabled(true);
    btnAdd = new QPushButton(QStringLiteral("Add"), SelectBox);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), SelectBox);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    // The renter and company widgets share their grid cells; cbTypeClick() shows one of each pair
    // and hides the other.
    pick->addWidget(RenterSearch, 0, 0);
    pick->addWidget(CompanySearch, 0, 0);
    pick->addWidget(DBGSelectRenter, 1, 0);
    pick->addWidget(DBGSelectCompany, 1, 0);
    pick->addWidget(btnAdd, 2, 0);
    pick->addWidget(SelectList, 1, 1);
    pick->addWidget(btnRemove, 2, 1);
    SelectBox->hide();

    DBGRenter = new dataui::DataGrid(this);
    DBGRenter->setObjectName(QStringLiteral("DBGRenter"));
    DBGCompany = new dataui::DataGrid(this);
    DBGCompany->setObjectName(QStringLiteral("DBGCompany"));
    DBGRenter->hide();
    DBGCompany->hide();

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(cbType);
    left->addWidget(RentSelect);
    left->addWidget(labelBox);
    left->addStretch(1);
    top->addLayout(left);
    top->addWidget(SelectBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(top);
    layout->addWidget(DBGRenter, 1);
    layout->addWidget(DBGCompany, 1);

    // clicked, unlike toggled, is not raised by setChecked(), so code that ticks one of these
    // boxes must also call its handler.
    connect(cbType, &QCheckBox::clicked, this, &TMailLabel::cbTypeClick);
    connect(cbUserDefined, &QCheckBox::clicked, this, &TMailLabel::cbUserDefinedClick);
    for (QLineEdit* e : {PostCode, STDCode, Add3, Add4})
        connect(e, &QLineEdit::textChanged, this, &TMailLabel::PostCodeChange);
    for (QCheckBox* c : {MailExclude, BadRenter})
        connect(c, &QCheckBox::clicked, this, &TMailLabel::PostCodeChange);
    connect(btnAdd, &QPushButton::clicked, this, &TMailLabel::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TMailLabel::SelectListDblClick);
    connect(SelectList, &QListWidget::itemDoubleClicked, this, [this] { SelectListDblClick(); });
    connect(DBGSelectRenter, &dataui::DataGrid::recordActivated, this, &TMailLabel::btnAddClick);
    connect(DBGSelectCompany, &dataui::DataGrid::recordActivated, this, &TMailLabel::btnAddClick);
    connect(RenterSearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchEdited(RenterSearch, pickRenter_, t); });
    connect(CompanySearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchEdited(CompanySearch, pickCompany_, t); });
    connect(RenterSearch, &QLineEdit::returnPressed, this, &TMailLabel::btnAddClick);
    connect(CompanySearch, &QLineEdit::returnPressed, this, &TMailLabel::btnAddClick);
    new dataui::EnterMovesOn(this);

    if (TMain* m = TMain::Instance())
        m->SetMenuItems(false, caption);
    opened_ = reportdialogs::guarded([this] { return create(); });
    if (!opened_)
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
}

// The grids are children of this widget and are destroyed by the base class, after the links and
// tables, which are members. Each grid therefore lets go of its link here, while the link still
// exists.
TMailLabel::~TMailLabel()
{
    DBGRenter->setLink(nullptr);
    DBGCompany->setLink(nullptr);
    DBGSelectRenter->setLink(nullptr);
    DBGSelectCompany->setLink(nullptr);
}

// Opens the tables, fills the format list and attaches the grids. It returns false as soon as one
// of the first three tables does not open, and the later steps, which read those tables, are then
// not reached.
bool TMailLabel::create()
{
    labsize_.setTableName(QStringLiteral("LABSIZE"));
    renter_.setTableName(QStringLiteral("RENTER"));
    company_.setTableName(QStringLiteral("COMPANY.ADT"));
    if (!OpenTable(labsize_, QStringLiteral("CODE"), DataFolder, QStringLiteral("Label formats"))
        || !OpenTable(renter_, QStringLiteral("RENTNAME"), DataFolder, QStringLiteral("Renters"))
        || !OpenTable(company_, QStringLiteral("COMPANY"), DataFolder, QStringLiteral("Company")))
        return false;
    // Cursors of their own for picking, so that a run's filter does not hide anyone.
    for (auto [t, name, index] : {std::tuple{&pickRenter_, "RENTER", "RENTNAME"}, std::tuple{&pickCompany_, "COMPANY", "COMPANY"}}) {
        t->setFolder(MainState().GetLocation(TMainState::LocDataFolder));
        t->setTableName(QString::fromLatin1(name));
        t->setIndexName(QString::fromLatin1(index));
        t->open();
        t->first();
    }
    for (labsize_.first(); !labsize_.eof(); labsize_.next()) {
        LabelFormat->addItem(labsize_.field("DESC").asString().trimmed());
        // The record number is noted at the same position as the combo item, so item 2 belongs to
        // formats_[2]. The two lists must grow together, since btnPrintClick() finds the format's
        // record this way.
        formats_ << labsize_.recNo();
    }
    // With no formats the index is -1, which btnPrintClick() takes as a reason not to print.
    LabelFormat->setCurrentIndex(formats_.isEmpty() ? -1 : 0);

    // Makes a link with a calculated renter name, put together from FORENAME and SURNAME. The
    // inner lambda keeps a raw pointer because the unique_ptr itself is returned to the caller;
    // the pointer stays valid, as the lambda is stored in the very link it points to.
    auto renterLink = [](db::Table& t) {
        auto link = std::make_unique<dataui::DataLink>(t);
        link->addCalculatedField(QStringLiteral("RenterName"));
        dataui::DataLink* raw = link.get();
        link->calcFields = [raw, &t] { raw->setCalculated(QStringLiteral("RenterName"), renterNameOf(t)); };
        return link;
    };
    renterLink_ = renterLink(renter_);
    pickRenterLink_ = renterLink(pickRenter_);
    companyLink_ = std::make_unique<dataui::DataLink>(company_);
    pickCompanyLink_ = std::make_unique<dataui::DataLink>(pickCompany_);
    for (auto [grid, link] : {std::pair{DBGRenter, renterLink_.get()}, std::pair{DBGSelectRenter, pickRenterLink_.get()}}) {
        grid->setLink(link);
        grid->addColumn(QStringLiteral("RENTER"), QStringLiteral("Number"));
        grid->addColumn(QStringLiteral("RenterName"), QStringLiteral("Renter name"));
    }
    for (auto [grid, link] : {std::pair{DBGCompany, companyLink_.get()}, std::pair{DBGSelectCompany, pickCompanyLink_.get()}}) {
        grid->setLink(link);
        grid->addColumn(QStringLiteral("ACCOUNT"), QStringLiteral("Account"));
        grid->addColumn(QStringLiteral("CONAME"), QStringLiteral("Company name"));
    }
    cbTypeClick();
    return true;
}

// Read from the box at each call, so there is no second copy of the choice to keep in step.
bool TMailLabel::Companies() const { return cbType->isChecked(); }
QString TMailLabel::kind() const { return Companies() ? QStringLiteral("company") : QStringLiteral("renter"); }
QString TMailLabel::kinds() const { return Companies() ? QStringLiteral("companies") : QStringLiteral("renters"); }

// Switches wording and widgets between the two kinds. The picked list is emptied because its
// entries are later looked up by number: number 12 picked as a renter would otherwise be looked up
// as company 12. The result grids are hidden, as they belong to an earlier run.
void TMailLabel::cbTypeClick()
{
    const bool companies = Companies();
    cbUserDefined->setText(QStringLiteral("Check this box to select individual ") + kinds());
    // Both casts give null when the layout or the label is of another type or absent, and the text
    // is then left alone.
    if (auto* form = qobject_cast<QFormLayout*>(NumberofLabels->parentWidget()->layout()))
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(NumberofLabels)))
            l->setText(QStringLiteral("Number of labels to print per ") + kind());
    RentSelect->setTitle((companies ? QStringLiteral("Company") : QStringLiteral("Renter")) + QStringLiteral(" selection"));
    SelectBox->setTitle(QStringLiteral("User defined list of ") + kinds());
    btnPreview->setToolTip(QStringLiteral("List the ") + kinds() + QStringLiteral(" on this label print run"));
    MailExclude->setVisible(!companies);
    BadRenter->setVisible(!companies);
    RenterSearch->setVisible(!companies);
    DBGSelectRenter->setVisible(!companies);
    CompanySearch->setVisible(companies);
    DBGSelectCompany->setVisible(companies);
    DBGRenter->hide();
    DBGCompany->hide();
    SelectList->clear();
}

void TMailLabel::cbUserDefinedClick()
{
    const bool on = cbUserDefined->isChecked();
    // The criteria and the picked list exclude each other, so one box takes the place of the
    // other. Preview is off for a picked list, whose entries SelectList already shows.
    RentSelect->setVisible(!on);
    SelectBox->setVisible(on);
    btnPreview->setEnabled(!on);
    DBGRenter->hide();
}

// A changed criterion makes a shown result out of date, so both grids stay hidden until the next
// run.
void TMailLabel::PostCodeChange()
{
    DBGRenter->hide();
    DBGCompany->hide();
}

// Adds the current record of the pick table, wherever searching left it. The entry starts with the
// number, because btnPrintClick() takes its first six characters as the key. Adding a record twice
// gives two entries, and so two sets of labels.
void TMailLabel::btnAddClick()
{
    db::Table& t = Companies() ? pickCompany_ : pickRenter_;
    if (!t.isOpen() || t.eof())
        return;
    const QString entry = Companies() ? FormatNumber6(t.field("COMPANY").asInteger()) + ' ' + t.field("CONAME").asString().trimmed()
                                      : FormatNumber6(t.field("RENTER").asInteger()) + ' ' + renterNameOf(t);
    SelectList->addItem(entry);
}

void TMailLabel::SelectListDblClick()
{
    // "Remove" with no entry chosen does nothing.
    const int row = SelectList->currentRow();
    // A row can be current without being selected, hence the extra test. takeItem() hands the item
    // over to the caller, which has to delete it.
    if (row >= 0 && SelectList->currentItem() && SelectList->currentItem()->isSelected())
        delete SelectList->takeItem(row);
}

// Searches while the user types and refuses text that leads nowhere. With the names ADAMS and
// ALLEN, typing A and then D moves to ADAMS; a further X matches nothing, so the box goes back to
// AD. Empty text is accepted without moving the table. Since setText() does not raise textEdited,
// writing to the box does not start another search.
void TMailLabel::searchEdited(QLineEdit* edit, db::Table& table, const QString& text)
{
    // Slot 0 belongs to renters and slot 1 to companies, so each box goes back to its own last
    // accepted text.
    QString& previous = searchText_[&table == &pickCompany_ ? 1 : 0];
    const QString wanted = text.toUpper();
    if (wanted.isEmpty() || table.seek(wanted, db::SeekMode::Partial)) {
        previous = wanted;
        edit->setText(wanted);
        return;
    }
    // No name begins with the new text: the position stays on the old text, the key is dropped.
    edit->setText(previous);
    // Sought again, so that the position agrees with the restored text.
    if (!previous.isEmpty())
        table.seek(previous, db::SeekMode::Partial);
}

// Both methods run the same code: cbType, not the name called, decides which table is filtered.
bool TMailLabel::SetRenterFilter() { return runFilter(); }
bool TMailLabel::SetCompanyFilter() { return runFilter(); }

// Puts the filter for the current choice on the result table and goes to its first record. It
// returns false, after a message, when nothing has been picked or when no record meets the
// criteria; callers must then stop.
bool TMailLabel::runFilter()
{
    const bool companies = Companies();
    db::Table& t = companies ? company_ : renter_;
    if (cbUserDefined->isChecked()) {
        if (SelectList->count() == 0) {
            platform::showOk(QStringLiteral("You have not selected any ") + kinds());
            return false;
        }
        // Exactly the picked ones (the export writes the table as it is filtered).
        QStringList entries;
        for (int i = 0; i < SelectList->count(); ++i)
            entries << SelectList->item(i)->text();
        const BoundFilter f = IndividualFilter(companies, entries);
        t.setFilter(f.expression, f.values);
        t.setFiltered(true);
        t.first();
        return true;
    }
    Selection s;
    s.companies = companies;
    s.mailExclude = MailExclude->isChecked();
    s.badRenters = BadRenter->isChecked();
    s.postcode = PostCode->text();
    s.stdCode = STDCode->text();
    s.town = Add3->text();
    s.county = Add4->text();
    const BoundFilter f = SelectionFilter(s);
    // The previous filter is switched off before the new one is set. Filtering comes back on only
    // for an expression that is not empty; with an empty one the run covers the whole table.
    t.setFiltered(false);
    t.setFilter(f.expression, f.values);
    t.setFiltered(!f.expression.isEmpty());
    t.first();
    if (t.eof()) {
        platform::showOk(QStringLiteral("There are no labels for this selection"));
        // After an empty result the filter is removed, so the table is not left showing no
        // records.
        t.setFilter(QString());
        t.setFiltered(false);
        return false;
    }
    return true;
}

void TMailLabel::btnPreviewClick()
{
    // opened_ is tested first, so that runFilter() is not called on tables that did not open.
    if (!opened_ || !reportdialogs::guarded([this] { return runFilter(); }))
        return;
    (Companies() ? DBGCompany : DBGRenter)->show();
}

// Checks the number of labels, asks for confirmation and only then filters, so a refusal leaves
// the table as it was. The number stays in labelsPerEntry_ for btnPrintClick().
bool TMailLabel::ContinuePrinting()
{
    bool ok = false;
    labelsPerEntry_ = NumberofLabels->text().trimmed().toInt(&ok);
    // ok is false for an empty box or text such as 2a, and the second test turns away 0 and
    // negative numbers. The box takes two characters, so 99 is the most that can be asked for.
    if (!ok || labelsPerEntry_ <= 0) {
        platform::showOk(QStringLiteral("This is an invalid number of labels per ") + kind());
        return false;
    }
    if (!AskYesNo(QStringLiteral("Do you want to print the labels"), false))
        return false;
    return reportdialogs::guarded([this] { return runFilter(); });
}

// Collects the lines of all labels first and paints them in one go. An invalid number, a refused
// question, an empty selection or a cancelled printer set-up each end the run before any label is
// read.
void TMailLabel::btnPrintClick()
{
    if (!opened_ || LabelFormat->currentIndex() < 0 || !ContinuePrinting())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // A set-up installed through SetPrinterSetup() replaces the dialog. When either returns false
    // the run stops, with the filter still on the table.
    const PrinterSetup setup = printerSetup_ ? printerSetup_ : [](QPrinter& p, QWidget* parent) {
        QPrintDialog dialog(&p, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    if (!setup(printer, this))
        return;
    (Companies() ? DBGCompany : DBGRenter)->show();
    reportdialogs::guarded([&] {
        labsize_.gotoRecord(formats_.value(LabelFormat->currentIndex()));
        // SetLabelParams() is given the table itself, so the table must first stand on the record
        // noted for the chosen format.
        const LabelParams params = SetLabelParams(labsize_, cb600dpi->isChecked());
        // The resolution has to be set before painter.begin() to take effect.
        printer.setResolution(params.dpi);
        const bool companies = Companies();
        db::Table& t = companies ? company_ : renter_;
        QList<QStringList> labels;
        auto addCopies = [&] {
            const QStringList lines = companies ? CompanyLabelLines(t) : RenterLabelLines(t);
            // Copies follow one another: with 3 labels per entry, A and B come out as A A A B B B.
            for (int i = 0; i < labelsPerEntry_; ++i)
                labels << lines;
        };
        if (cbUserDefined->isChecked()) {
            // Entries are looked up by number, so the table goes onto its number index for the
            // seeks and back to the name index afterwards. Labels follow the order of SelectList,
            // and an entry whose record is not found is passed over.
            t.setIndexName(companies ? QStringLiteral("ID") : QStringLiteral("RENTER"));
            for (int i = 0; i < SelectList->count(); ++i)
                if (t.seek(SelectList->item(i)->text().left(6), db::SeekMode::Exact))
                    addCopies();
            t.setIndexName(companies ? QStringLiteral("COMPANY") : QStringLiteral("RENTNAME"));
        } else {
            // runFilter() has already narrowed the table, so walking it from end to end covers
            // just the selection.
            for (t.first(); !t.eof(); t.next())
                addCopies();
        }
        QPainter painter;
        // begin() fails when the printer or output file cannot be opened; nothing is painted then.
        if (!painter.begin(&printer))
            return false;
        // begin() already provides the first page, so the count starts at 1 and grows with each
        // further one: three pages take two newPage() calls.
        pagesPrinted_ = 1;
        PaintLabels(painter, [&] { ++pagesPrinted_; return printer.newPage(); }, params, labels);
        painter.end();
        return true;
    });
}

// Filters as the preview does and writes the result to a CSV file. The grid is widened for the
// time of the export and then returned to its two usual columns.
void TMailLabel::btnExcelClick()
{
    if (!opened_ || !reportdialogs::guarded([this] { return runFilter(); }))
        return;
    const bool companies = Companies();
    dataui::DataGrid* grid = companies ? DBGCompany : DBGRenter;
    grid->show();
    QList<GridColumn> columns;
    if (companies) {
        columns = {{"Account", "ACCOUNT"},        {"Company name", "CONAME"}, {"Building/name", "COADDRESS"},
                   {"Street", "COSTREET"},        {"Locality", "COLOCALITY"}, {"Town", "COTOWN"},
                   {"County", "COCOUNTY"},        {"Country", "COCOUNTRY"},   {"Postcode", "COPOSTCODE"},
                   {"Contact name", "CONTACT"},   {"email address", "EMAIL"}};
    } else {
        // The function given with RenterName supplies a value that is not a field of the table;
        // the other columns name the fields to export.
        columns = {{"Number", "RENTER"},
                   {"Renter name", "RenterName", [](db::Table& t) { return renterNameOf(t); }},
                   {"Forenames", "FORENAME"},
                   {"Surname", "SURNAME"},
                   {"House name/number", "HOME1"},
                   {"Street", "HOME2"},
                   {"Locality", "HOME3"},
                   {"Town", "HOME4"},
                   {"County", "HOME5"},
                   {"Country", "HOME6"},
                   {"Postcode", "HOMEP"},
                   {"email address", "EMAIL"}};
    }
    // The grid shows the exported columns while the file is written.
    for (int i = 2; i < columns.size(); ++i)
        grid->addColumn(columns[i].fieldName, columns[i].title);
    // The result is not looked at, because the grid has to be put back after a failed export too.
    reportdialogs::guarded([&] {
        ExportGridToCSV(companies ? company_ : renter_, columns, companies ? QStringLiteral("company.csv") : QStringLiteral("renter.csv"));
        return true;
    });
    // Every column after the first two is removed again.
    grid->setLink(nullptr);
    // With the link attached again, the two columns that create() gave this grid are added anew;
    // their names and titles must match the ones there.
    grid->setLink(companies ? companyLink_.get() : renterLink_.get());
    grid->addColumn(companies ? QStringLiteral("ACCOUNT") : QStringLiteral("RENTER"), companies ? QStringLiteral("Account") : QStringLiteral("Number"));
    grid->addColumn(companies ? QStringLiteral("CONAME") : QStringLiteral("RenterName"),
                    companies ? QStringLiteral("Company name") : QStringLiteral("Renter name"));
}

void TMailLabel::btnCloseClick() { CloseChildScreen(this); }

// closed_ lets the menu and the tables be dealt with once, even if a further close event arrives.
// After a failed create() some tables may not be open, so each is tested before it is closed.
void TMailLabel::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        if (TMain* m = TMain::Instance())
            m->SetMenuItems(true, QString());
        for (db::Table* t : {&labsize_, &renter_, &company_, &pickRenter_, &pickCompany_})
            if (t->isOpen())
                t->close();
    }
    event->accept();
}
