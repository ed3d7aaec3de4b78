// The controls of the renter database screen: the mode switch, the renter panel with its
// heading, browse panel and pages, and the company panel.
#include "master/renters/RenterMaint.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/FieldMemo.h"
#include "dataui/SearchEdit.h"
#include "master/frame/FieldLookupCombo.h"
#include "platform/PageControl.h"
#include "schema/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using dataui::FieldCheckBox;
using dataui::FieldEdit;
using dataui::FieldLabel;

namespace {

// Width of a text field of a table's layout (0 for other fields).
int fieldWidth(const QString& table, const QString& field)
{
    const db::TableDef& def = schema::table(table).def;
    const int i = def.fieldIndex(field);
    // The index is tested first, because a field the definition does not know gives a negative
    // index that must not reach def.fields. Both cases return 0, which tells renterEdit and
    // companyEdit to use their default width.
    if (i < 0 || def.fields[i].type != db::FieldType::Char)
        return 0;
    return def.fields[i].width;
}

// A browse panel hidden in edit mode keeps its room: the fields beside it stay where the user
// saw them while browsing.
void keepRoomWhenHidden(QWidget* panel)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back on the panel.
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
}

QFormLayout* newForm(QWidget* page)
{
    // Passing the page to the constructor installs the layout on it. A widget takes one layout, so
    // this is called once for each page. The growth policy keeps the widths given by SizeToText;
    // otherwise the form could stretch the fields.
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

// Puts several widgets side by side in one container, so that they can fill a single form row. The
// container becomes their parent and owner, which is why a widget may be passed in without a
// parent.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) {
        x->setParent(w);
        l->addWidget(x);
    }
    // Takes up the spare width, so the widgets stay together at the left.
    l->addStretch();
    return w;
}

QPushButton* button(const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    return b;
}

} // namespace

// Makes an edit on the main link and enters it in both renterControls_, under the field name in
// capitals, and renterEditables_. Controls of other kinds on the renter pages are entered by hand
// where they are made, so a new one needs the same care.
FieldEdit* TRenterMaint::renterEdit(const QString& field, QWidget* parent, bool upper)
{
    auto* e = new FieldEdit(&MainLink(), field, parent);
    e->setUpperCase(upper);
    const int width = fieldWidth(QStringLiteral("RENTER"), field);
    // A Char field of 60 gets room for 40 characters and one of 20 gets 20. Other types and
    // unknown fields get 11. This sets the size on screen, not how much can be typed.
    SizeToText(e, width > 0 ? std::min(width, 40) : 11);
    renterControls_.insert(field.toUpper(), e);
    renterEditables_ << e;
    return e;
}

// The counterpart of renterEdit for the company link. Its controls go into companyControls_ alone;
// there is no list of editables to join. The raw pointer of companyLink_ is taken here, so the
// link has to exist before buildScreen runs.
FieldEdit* TRenterMaint::companyEdit(const QString& field, QWidget* parent, bool upper)
{
    auto* e = new FieldEdit(companyLink_.get(), field, parent);
    e->setUpperCase(upper);
    const int width = fieldWidth(QStringLiteral("COMPANY"), field);
    SizeToText(e, width > 0 ? std::min(width, 40) : 11);
    companyControls_.insert(field.toUpper(), e);
    return e;
}

// Builds the whole screen inside the frame's Detail area: the switch and warning line on top, and
// below them the renter and company panels, which share the remaining room. The links whose raw
// pointers are handed to the controls (companyLink_, accidentLink_, clearLink_) must have been
// created by then.
void TRenterMaint::buildScreen()
{
    btnEdit = AddToolButton(QStringLiteral("Edit"), QStringLiteral("Edit the selected renter"));
    connect(btnEdit, &QToolButton::clicked, this, [this] { btnEditClick(); });

    Detail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(Detail);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    cbSwitch = new QCheckBox(QStringLiteral("Renter maintenance"), Detail);
    cbSwitch->setChecked(true);
    // Stored by Qt under this exact text, so code that reads the property must spell it the same
    // way. The two search edits carry it as well.
    cbSwitch->setProperty("enterMovesOn", false);
    WarningLine = new QLabel(Detail);
    // palette() gives a copy; the changed colour takes effect once the copy is set back.
    QPalette warning = WarningLine->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    WarningLine->setPalette(warning);
    top->addWidget(cbSwitch);
    top->addWidget(WarningLine, 1);
    outer->addLayout(top);
    RenterPanel = buildRenterPanel();
    outer->addWidget(RenterPanel, 1);
    CompanyPanel = buildCompanyPanel();
    outer->addWidget(CompanyPanel, 1);
    // Matches the switch, which starts checked for renters. Both panels have the same stretch, so
    // the visible one takes the full height.
    CompanyPanel->hide();
    // The clicked signal comes from the user's click and not from setChecked, so code that sets
    // the switch has to change the panels itself.
    connect(cbSwitch, &QCheckBox::clicked, this, [this] { cbSwitchClick(); });
}

// Lays the browse panel and the renter's details side by side. Both work on the main link, so
// choosing a renter in the grid or by the search moves the heading and the bound page fields along
// with it.
QWidget* TRenterMaint::buildRenterPanel()
{
    auto* panel = new QWidget(Detail);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    // Browse panel: the frame's grid of renters and the surname search.
    RenterBrowse = new QWidget(panel);
    auto* browse = new QVBoxLayout(RenterBrowse);
    browse->setContentsMargins(0, 0, 0, 0);
    // The grid is made by the frame and moved in here, so that it is hidden and shown together
    // with the search under RenterBrowse.
    Grid->setParent(RenterBrowse);
    Grid->addColumn(QStringLiteral("SURNAME"), QStringLiteral("Surname"));
    Grid->addColumn(QStringLiteral("FORENAME"), QStringLiteral("Forenames"));
    Grid->addColumn(QStringLiteral("HOMEP"), QStringLiteral("Postcode"));
    browse->addWidget(Grid, 1);
    Search = new dataui::SearchEdit(RenterBrowse);
    Search->setLink(&MainLink());
    Search->search()->setRefuseUnmatched(true);
    Search->setProperty("enterMovesOn", false);
    SizeToText(Search, 20);
    auto* searchRow = new QHBoxLayout();
    searchRow->addWidget(new QLabel(QStringLiteral("Search surname"), RenterBrowse));
    searchRow->addWidget(Search);
    searchRow->addStretch();
    browse->addLayout(searchRow);
    // With the 5 given to RenterDetail below, the browse panel gets about 2/7 of the width and the
    // details 5/7.
    layout->addWidget(RenterBrowse, 2);
    keepRoomWhenHidden(RenterBrowse);

    // Heading and pages.
    RenterDetail = new QWidget(panel);
    auto* detail = new QVBoxLayout(RenterDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    // Stands above the pages, not on one of them, so the renter's number, name and address stay in
    // view whichever page is open.
    auto* heading = new QGroupBox(RenterDetail);
    auto* head = new QGridLayout(heading);
    head->addWidget(new QLabel(QStringLiteral("Renter number"), heading), 0, 0);
    head->addWidget(new FieldLabel(&MainLink(), QStringLiteral("RENTER"), heading), 0, 1);
    auto* name = new QHBoxLayout();
    // These read-only labels repeat fields that the first page edits. They are not entered in
    // renterControls_, so the entries for SURNAME and FORENAME there lead to the edits.
    for (const char* f : {"SURNAME", "FORENAME"})
        name->addWidget(new FieldLabel(&MainLink(), QString::fromLatin1(f), heading));
    name->addStretch();
    // Row 1, column 0, one row high and two columns wide, so the names are not squeezed into the
    // caption column.
    head->addLayout(name, 1, 0, 1, 2);
    auto* address = new QHBoxLayout();
    for (const char* f : {"HOME1", "HOME2", "HOME3", "HOME4", "HOMETEL"})
        address->addWidget(new FieldLabel(&MainLink(), QString::fromLatin1(f), heading));
    address->addStretch();
    head->addLayout(address, 2, 0, 1, 2);
    head->setColumnStretch(1, 1);
    detail->addWidget(heading);

    RenterOptions = new platform::PageControl(RenterDetail);
    // The position of a title is its page number, so the order here must match the page constants
    // used as indexes below. If PageCount grows without a new title, the last pointer is null and
    // that tab has no text.
    const char* const titles[PageCount] = {"Licence address", "Work address",      "Contact address",
                                           "General",         "Licence details",   "Convictions",
                                           "Accident details", "Medical conditions", "Notes",
                                           "Insurance claim log", "Clearance codes issued"};
    QWidget* pages[PageCount];
    // Makes every page before the builders run, so the tab order comes from the constants and not
    // from the order in which the pages are filled.
    for (int i = 0; i < PageCount; ++i) {
        pages[i] = new QWidget(RenterOptions);
        RenterOptions->addTab(pages[i], QString::fromLatin1(titles[i]));
    }
    buildLicenceAddressPage(pages[LicenceAddressPage]);
    buildAddressPage(pages[WorkAddressPage], QStringLiteral("WORK"), QStringLiteral("ERNAME"),
                     QStringLiteral("Employer name"), 40);
    buildAddressPage(pages[ContactAddressPage], QStringLiteral("CONT"), QStringLiteral("CONTNAME"),
                     QStringLiteral("Contact name"), 30);
    buildGeneralPage(pages[GeneralPage]);
    buildLicenceDetailsPage(pages[LicenceDetailsPage]);
    buildConvictionsPage(pages[ConvictionsPage]);
    buildAccidentsPage(pages[AccidentsPage]);

    auto* medical = new QVBoxLayout(pages[MedicalPage]);
    MedicalGroup = new QGroupBox(pages[MedicalPage]);
    // The group box starts with an empty layout, which it owns and which can be reached through
    // MedicalGroup->layout().
    new QVBoxLayout(MedicalGroup);
    medical->addWidget(MedicalGroup);
    // Keeps the group box at the top of the page when there is room to spare.
    medical->addStretch();

    auto* notes = new QVBoxLayout(pages[NotesPage]);
    auto* memo = new dataui::FieldMemo(&MainLink(), QStringLiteral("GENNOTES"), pages[NotesPage]);
    // The memo is not made by renterEdit, so the two entries that renterEdit would make are made
    // here.
    renterControls_.insert(QStringLiteral("GENNOTES"), memo);
    renterEditables_ << memo;
    notes->addWidget(memo);

    auto* claims = new QVBoxLayout(pages[ClaimLogPage]);
    ClaimGrid = new dataui::DataGrid(pages[ClaimLogPage]);
    // Shares accidentLink_ with CompanyClaimGrid, so both grids show the same records and have the
    // same current one. That is why one handler, DBGAccidentDblClick, can serve them both.
    ClaimGrid->setLink(accidentLink_.get());
    ClaimGrid->addColumn(QStringLiteral("ACC1"), QStringLiteral("Incident date"));
    ClaimGrid->addColumn(QStringLiteral("ACC2"), QStringLiteral("Incident time"));
    claims->addWidget(ClaimGrid);
    connect(ClaimGrid, &dataui::DataGrid::recordActivated, this, [this] { DBGAccidentDblClick(); });

    auto* clearance = new QVBoxLayout(pages[ClearancePage]);
    ClearanceGrid = new dataui::DataGrid(pages[ClearancePage]);
    ClearanceGrid->setLink(clearLink_.get());
    const std::pair<const char*, const char*> columns[] = {
        {"CLEARDATE", "Date issued"},          {"CLEARTIME", "Time"},      {"RESNO", "On reservation number"},
        {"CLEARCODE", "Clearance code issued"}, {"EXPIRY", "Expires on"}, {"EXCESS", "Excess"}};
    for (const auto& [field, title] : columns)
        ClearanceGrid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
    clearance->addWidget(ClearanceGrid);

    detail->addWidget(RenterOptions, 1);
    layout->addWidget(RenterDetail, 5);
    // Connected after the tabs are added and filled, so a change of current page during addTab
    // does not reach onPageChanged while its controls are still missing.
    connect(RenterOptions, &platform::PageControl::currentChanged, this, [this](int index) { onPageChanged(index); });
    return panel;
}

// Fills the first page with the renter's own name and home address. The edits made here are the
// ones renterControls_ returns for those fields; the heading and the driver name box show some of
// them again through the same link.
void TRenterMaint::buildLicenceAddressPage(QWidget* page)
{
    QFormLayout* form = newForm(page);
    form->addRow(QStringLiteral("Surname"), renterEdit(QStringLiteral("SURNAME"), page));
    form->addRow(QStringLiteral("Title"), renterEdit(QStringLiteral("TITLE"), page));
    FieldEdit* forename = renterEdit(QStringLiteral("FORENAME"), page);
    // The hint label is made without a parent; row() adopts it together with the edit.
    form->addRow(QStringLiteral("Forenames"),
                 row(page, {forename, new QLabel(QStringLiteral("These are the forenames as per the driving licence"))}));
    const char* const captions[] = {"House number/name", "Street", "Locality", "Town", "County", "Country"};
    // The caption's position gives the field: index 0 is "House number/name" on HOME1, index 5 is
    // "Country" on HOME6.
    for (int i = 0; i < 6; ++i)
        form->addRow(QString::fromLatin1(captions[i]), renterEdit(QStringLiteral("HOME%1").arg(i + 1), page));
    form->addRow(QStringLiteral("Postcode"), renterEdit(QStringLiteral("HOMEP"), page, true));
    auto* residence = new master::FieldLookupCombo(page);
    // Ties the combo to its field only; no entries are set here.
    residence->bind(&MainLink(), QStringLiteral("RESTYPE"));
    SizeToText(residence, 30);
    renterControls_.insert(QStringLiteral("RESTYPE"), residence);
    renterEditables_ << residence;
    form->addRow(QStringLiteral("Type of residence"), residence);
    form->addRow(QStringLiteral("Telephone"), renterEdit(QStringLiteral("HOMETEL"), page));
    form->addRow(QStringLiteral("Mobile"), renterEdit(QStringLiteral("MOBILE"), page));
    form->addRow(QStringLiteral("email"), renterEdit(QStringLiteral("EMAIL"), page));
    auto* risk = new FieldLabel(&MainLink(), QStringLiteral("BadRentDisplay"), page);
    QPalette red = risk->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    risk->setPalette(red);
    // The key is in capitals like those made by renterEdit, although the bound field is in mixed
    // case. The label is for reading only, so it stays out of renterEditables_.
    renterControls_.insert(QStringLiteral("BADRENTDISPLAY"), risk);
    form->addRow(risk);
    btnTransfer = new QPushButton(QStringLiteral("Transfer this renter to be a company"), page);
    // A lone button goes through row() so that the stretch behind it takes the spare width of the
    // form row.
    form->addRow(row(page, {btnTransfer}));
    connect(btnTransfer, &QPushButton::clicked, this, [this] { btnTransferClick(); });
}

// Builds the work and the contact address page from a field name prefix. With area "WORK" the
// edits are bound to WORK1 to WORK6, WORKP and WORKTEL, so a table area has to follow this naming
// to be used here.
void TRenterMaint::buildAddressPage(QWidget* page, const QString& area, const QString& nameField,
                                    const QString& nameCaption, int nameWidth)
{
    QFormLayout* form = newForm(page);
    FieldEdit* name = renterEdit(nameField, page);
    // Replaces the width renterEdit chose from the table's definition.
    SizeToText(name, nameWidth);
    form->addRow(nameCaption, name);
    const char* const captions[] = {"House number/name", "Street", "Locality", "Town", "County", "Country"};
    for (int i = 0; i < 6; ++i)
        form->addRow(QString::fromLatin1(captions[i]), renterEdit(area + QString::number(i + 1), page));
    form->addRow(QStringLiteral("Postcode"), renterEdit(area + QLatin1Char('P'), page, true));
    form->addRow(QStringLiteral("Telephone"), renterEdit(area + QStringLiteral("TEL"), page));
}

// Mixes fields the user can change with read-only ones. The combos and check boxes are not
// FieldEdits, so they are entered in the two collections by hand.
void TRenterMaint::buildGeneralPage(QWidget* page)
{
    QFormLayout* form = newForm(page);
    Occupation = renterEdit(QStringLiteral("OCCUPATION"), page);
    form->addRow(QStringLiteral("Occupation"), Occupation);
    EmploymentType = new master::FieldLookupCombo(page);
    EmploymentType->bind(&MainLink(), QStringLiteral("EMPLOYTYPE"));
    SizeToText(EmploymentType, 36);
    renterControls_.insert(QStringLiteral("EMPLOYTYPE"), EmploymentType);
    renterEditables_ << EmploymentType;
    form->addRow(QStringLiteral("Employment type"), EmploymentType);
    auto* tariff = new master::FieldLookupCombo(page);
    tariff->bind(&MainLink(), QStringLiteral("TARIFF"));
    SizeToText(tariff, 8);
    renterControls_.insert(QStringLiteral("TARIFF"), tariff);
    renterEditables_ << tariff;
    form->addRow(QStringLiteral("Special rate code"), tariff);
    // The check box carries its own caption, so it is added as a row without a label.
    auto* bad = new FieldCheckBox(QStringLiteral("Bad renter"), &MainLink(), QStringLiteral("BADRENT"), page);
    renterControls_.insert(QStringLiteral("BADRENT"), bad);
    renterEditables_ << bad;
    form->addRow(bad);
    auto* noMail = new FieldCheckBox(QStringLiteral("Exclude from mailshots"), &MainLink(), QStringLiteral("NOMAIL"), page);
    renterControls_.insert(QStringLiteral("NOMAIL"), noMail);
    renterEditables_ << noMail;
    form->addRow(noMail);
    // These fields get labels instead of edits. They can be found in renterControls_ but are left
    // out of renterEditables_. The names are used as keys as they stand, so they must be written
    // in capitals.
    const std::pair<const char*, const char*> readOnly[] = {{"D_SETUP", "Date added onto system"},
                                                            {"FIRSTRENT", "Date first rented to"},
                                                            {"D_LASTBOOK", "Date of last booking"},
                                                            {"TOTRENTALS", "Total rentals as renter"},
                                                            {"TOTDRIVER", "Total rentals as driver"}};
    for (const auto& [field, caption] : readOnly) {
        auto* label = new FieldLabel(&MainLink(), QString::fromLatin1(field), page);
        renterControls_.insert(QString::fromLatin1(field), label);
        form->addRow(QString::fromLatin1(caption), label);
    }
}

// Builds the licence form on the left and a read-only driver name box beside it. The hint, driver
// type and group captions are plain widgets with no field behind them, so nothing shows in them
// until code sets their text.
void TRenterMaint::buildLicenceDetailsPage(QWidget* page)
{
    auto* outer = new QHBoxLayout(page);
    auto* left = new QWidget(page);
    QFormLayout* form = newForm(left);
    cbLicenceType = new dataui::FieldComboBox(&MainLink(), QStringLiteral("LICTYPE"), left);
    SizeToText(cbLicenceType, 24);
    TypeHint = new QLabel(left);
    renterControls_.insert(QStringLiteral("LICTYPE"), cbLicenceType);
    renterEditables_ << cbLicenceType;
    form->addRow(QStringLiteral("Type of licence"), row(left, {cbLicenceType, TypeHint}));
    LicenceNumber = renterEdit(QStringLiteral("LICENCE"), left, true);
    DriverType = new QLabel(left);
    form->addRow(QStringLiteral("Licence number"), row(left, {LicenceNumber, DriverType}));
    form->addRow(QStringLiteral("Issue number"), renterEdit(QStringLiteral("ISSUENO"), left));
    DateOfBirth = renterEdit(QStringLiteral("D_BIRTH"), left);
    DatePassed = renterEdit(QStringLiteral("D_PASSTEST"), left);
    DateExpires = renterEdit(QStringLiteral("D_EXPIRE"), left);
    form->addRow(QStringLiteral("Date of birth"), DateOfBirth);
    form->addRow(QStringLiteral("Date passed test"), DatePassed);
    form->addRow(QStringLiteral("Date driving expires"), DateExpires);
    form->addRow(QStringLiteral("Birthplace"), renterEdit(QStringLiteral("BIRTHPLACE"), left));
    auto* groups = new QWidget(left);
    auto* groupLayout = new QVBoxLayout(groups);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    // These boxes have neither a caption nor a bound field. SetLicenceGroupCaptions names them by
    // licence type, and their state has to be carried to and from the record by code. Without a
    // field name they have no key for renterControls_, so they join renterEditables_ alone.
    for (int i = 0; i < 3; ++i) {
        LicenceGroup[i] = new QCheckBox(groups);
        groupLayout->addWidget(LicenceGroup[i]);
        renterEditables_ << LicenceGroup[i];
    }
    form->addRow(QStringLiteral("Entitled to drive"), groups);
    form->addRow(QStringLiteral("Issued by"), renterEdit(QStringLiteral("ISSUEFROM"), left));
    cbPhysical = new FieldCheckBox(QStringLiteral("Any physical defects?"), &MainLink(), QStringLiteral("L_PHYSICAL"), left);
    cbAccident = new FieldCheckBox(QStringLiteral("Any accidents?"), &MainLink(), QStringLiteral("L_ACCIDENT"), left);
    cbRefused = new FieldCheckBox(QStringLiteral("Ever refused insurance?"), &MainLink(), QStringLiteral("L_REFUSE"), left);
    cbConvict = new FieldCheckBox(QStringLiteral("Any convictions?"), &MainLink(), QStringLiteral("L_CONVICT"), left);
    for (FieldCheckBox* b : {cbPhysical, cbAccident, cbRefused, cbConvict}) {
        form->addRow(b);
        // The key is taken from the box itself, so it cannot drift from the field given above.
        renterControls_.insert(b->fieldName().toUpper(), b);
        renterEditables_ << b;
        // A record loaded into the box gives no clicked signal, so a change of renter needs its
        // own call to updateDeclarationPages.
        connect(b, &QCheckBox::clicked, this, [this] { updateDeclarationPages(); });
    }
    outer->addWidget(left);

    auto* driver = new QGroupBox(QStringLiteral("Driver name"), page);
    auto* names = new QVBoxLayout(driver);
    for (const char* f : {"TITLE", "FORENAME", "SURNAME"})
        names->addWidget(new FieldLabel(&MainLink(), QString::fromLatin1(f), driver));
    names->addStretch();
    outer->addWidget(driver, 0, Qt::AlignTop);
    outer->addStretch();

    // Unlike clicked, currentIndexChanged is also sent when code changes the index, so captions
    // and hint follow changes not made by the user. It is connected last, when TypeHint and the
    // group boxes that the two methods need exist.
    connect(cbLicenceType, &QComboBox::currentIndexChanged, this, [this] {
        SetLicenceGroupCaptions();
        SetLicenceTypeHint();
    });
}

// Builds the list with its three buttons and, under it, a panel for entering one conviction. None
// of these widgets is bound to a field: what is typed in the panel gets into the list or the
// record only through the click handlers and the code behind them.
void TRenterMaint::buildConvictionsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    ConvictionList = new QListWidget(page);
    layout->addWidget(ConvictionList, 1);
    Conviction1Add = button(QStringLiteral("Add"), QStringLiteral("Add a driving conviction for this driver"), page);
    Conviction1Edit = button(QStringLiteral("Edit"),
                             QStringLiteral("Edit the currently selected driving conviction for this driver"), page);
    Conviction1Delete = button(QStringLiteral("Delete"),
                               QStringLiteral("Delete the currently selected driving conviction for this driver"), page);
    layout->addWidget(row(page, {Conviction1Add, Conviction1Edit, Conviction1Delete}));
    // The buttons count as editables too, but have no field name and so no entry in
    // renterControls_.
    renterEditables_ << Conviction1Add << Conviction1Edit << Conviction1Delete;

    Conviction1Panel = new QGroupBox(page);
    auto* panel = new QHBoxLayout(Conviction1Panel);
    ConvictionMonth = new QLineEdit(Conviction1Panel);
    // Limits the length only. Letters or a month such as 13 still fit, so the code that reads the
    // month and year has to check them.
    ConvictionMonth->setMaxLength(2);
    SizeToText(ConvictionMonth, 3);
    ConvictionYear = new QLineEdit(Conviction1Panel);
    ConvictionYear->setMaxLength(4);
    SizeToText(ConvictionYear, 5);
    cbConviction = new QComboBox(Conviction1Panel);
    // Reserves room for about 40 characters whatever entries the combo holds.
    cbConviction->setMinimumContentsLength(40);
    panel->addWidget(new QLabel(QStringLiteral("Month/Year"), Conviction1Panel));
    panel->addWidget(ConvictionMonth);
    panel->addWidget(new QLabel(QStringLiteral("/"), Conviction1Panel));
    panel->addWidget(ConvictionYear);
    panel->addWidget(new QLabel(QStringLiteral("Conviction"), Conviction1Panel));
    panel->addWidget(cbConviction, 1);
    layout->addWidget(Conviction1Panel);
    // Hidden at the start. Unlike the browse panels it does not keep its room, so the list uses
    // the space until the panel is shown.
    Conviction1Panel->hide();

    connect(Conviction1Add, &QPushButton::clicked, this, [this] { Conviction1AddClick(); });
    connect(Conviction1Edit, &QPushButton::clicked, this, [this] { Conviction1EditClick(); });
    connect(Conviction1Delete, &QPushButton::clicked, this, [this] { Conviction1DeleteClick(); });
}

// Has the same shape as the convictions page, with a free text line in place of the combo. A
// change to the way one page is worked usually has to be made on the other as well.
void TRenterMaint::buildAccidentsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    AccidentList = new QListWidget(page);
    layout->addWidget(AccidentList, 1);
    Accident1Add = button(QStringLiteral("Add"), QStringLiteral("Add accident details for this driver"), page);
    Accident1Edit =
        button(QStringLiteral("Edit"), QStringLiteral("Edit the currently selected accident detail for this driver"), page);
    Accident1Delete = button(QStringLiteral("Delete"),
                             QStringLiteral("Delete the currently selected accident detail for this driver"), page);
    layout->addWidget(row(page, {Accident1Add, Accident1Edit, Accident1Delete}));
    renterEditables_ << Accident1Add << Accident1Edit << Accident1Delete;

    Accident1Panel = new QGroupBox(page);
    auto* panel = new QHBoxLayout(Accident1Panel);
    AccidentMonth = new QLineEdit(Accident1Panel);
    AccidentMonth->setMaxLength(2);
    SizeToText(AccidentMonth, 3);
    AccidentYear = new QLineEdit(Accident1Panel);
    AccidentYear->setMaxLength(4);
    SizeToText(AccidentYear, 5);
    AccidentDetails = new QLineEdit(Accident1Panel);
    // The same constant limits the typed length and sets the width on screen, so a full entry can
    // be seen without scrolling.
    AccidentDetails->setMaxLength(AccidentDetailsWidth);
    SizeToText(AccidentDetails, AccidentDetailsWidth);
    panel->addWidget(new QLabel(QStringLiteral("Month/Year"), Accident1Panel));
    panel->addWidget(AccidentMonth);
    panel->addWidget(new QLabel(QStringLiteral("/"), Accident1Panel));
    panel->addWidget(AccidentYear);
    panel->addWidget(new QLabel(QStringLiteral("Details"), Accident1Panel));
    panel->addWidget(AccidentDetails, 1);
    layout->addWidget(Accident1Panel);
    Accident1Panel->hide();

    connect(Accident1Add, &QPushButton::clicked, this, [this] { Accident1AddClick(); });
    connect(Accident1Edit, &QPushButton::clicked, this, [this] { Accident1EditClick(); });
    connect(Accident1Delete, &QPushButton::clicked, this, [this] { Accident1DeleteClick(); });
}

// Builds the company side of the switch: browse panel and company form next to each other, with
// the claim log across the full width below. Fields here are bound to companyLink_, so moving
// through companies leaves the renter's main link alone.
QWidget* TRenterMaint::buildCompanyPanel()
{
    auto* panel = new QWidget(Detail);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();

    CompanyBrowse = new QWidget(panel);
    auto* browse = new QVBoxLayout(CompanyBrowse);
    browse->setContentsMargins(0, 0, 0, 0);
    // The frame's own grid is taken by the renter panel, so the companies get a separate one on
    // their own link.
    CompanyGrid = new dataui::DataGrid(CompanyBrowse);
    CompanyGrid->setLink(companyLink_.get());
    const std::pair<const char*, const char*> columns[] = {{"CONAME", "Company name"}, {"COADDRESS", "House/building"},
                                                           {"COSTREET", "Street"},      {"COPOSTCODE", "Postcode"},
                                                           {"PHONE", "Phone"},          {"CONTACT", "Contact name"}};
    for (const auto& [field, title] : columns)
        CompanyGrid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
    browse->addWidget(CompanyGrid, 1);
    CompanySearch = new dataui::SearchEdit(CompanyBrowse);
    CompanySearch->setLink(companyLink_.get());
    CompanySearch->search()->setRefuseUnmatched(true);
    CompanySearch->setProperty("enterMovesOn", false);
    SizeToText(CompanySearch, 30);
    auto* searchRow = new QHBoxLayout();
    searchRow->addWidget(new QLabel(QStringLiteral("Company name"), CompanyBrowse));
    searchRow->addWidget(CompanySearch);
    searchRow->addStretch();
    browse->addLayout(searchRow);
    // With the 2 given to CompanyDetail below, the browse panel gets about three fifths of the
    // width.
    top->addWidget(CompanyBrowse, 3);
    keepRoomWhenHidden(CompanyBrowse);

    CompanyDetail = new QWidget(panel);
    QFormLayout* form = newForm(CompanyDetail);
    const std::pair<const char*, const char*> fields[] = {
        {"CONAME", "Company name"}, {"COADDRESS", "Building number/name"}, {"COSTREET", "Street"},
        {"COLOCALITY", "Locality"}, {"COTOWN", "Town"},                   {"COCOUNTY", "County"},
        {"COCOUNTRY", "Country"}};
    for (const auto& [field, caption] : fields)
        form->addRow(QString::fromLatin1(caption), companyEdit(QString::fromLatin1(field), CompanyDetail));
    form->addRow(QStringLiteral("Postcode"), companyEdit(QStringLiteral("COPOSTCODE"), CompanyDetail, true));
    form->addRow(QStringLiteral("Telephone"), companyEdit(QStringLiteral("PHONE"), CompanyDetail));
    form->addRow(QStringLiteral("Fax"), companyEdit(QStringLiteral("FAX"), CompanyDetail));
    form->addRow(QStringLiteral("email"), companyEdit(QStringLiteral("EMAIL"), CompanyDetail));
    form->addRow(QStringLiteral("Contact name"), companyEdit(QStringLiteral("CONTACT"), CompanyDetail));
    CompanyAccount = companyEdit(QStringLiteral("ACCOUNT"), CompanyDetail, true);
    AccountName = new QLabel(CompanyDetail);
    // AccountName is a plain label next to the bound edit, so it does not follow the record by
    // itself; code has to set its text when the account changes.
    form->addRow(QStringLiteral("Account number"), row(CompanyDetail, {CompanyAccount, AccountName}));
    FieldEdit* limit = companyEdit(QStringLiteral("CREDLIMIT"), CompanyDetail);
    limit->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Credit limit"), limit);
    auto* bad = new FieldCheckBox(QStringLiteral("Bad company?"), companyLink_.get(), QStringLiteral("BADRENT"), CompanyDetail);
    auto* coi = new FieldCheckBox(QStringLiteral("COI certificate held on file"), companyLink_.get(),
                                  QStringLiteral("COIONFILE"), CompanyDetail);
    // BADRENT and EMAIL exist for renters and for companies. Separate maps keep the two controls
    // of the same name apart, so a lookup has to use the map of the right side.
    companyControls_.insert(QStringLiteral("BADRENT"), bad);
    companyControls_.insert(QStringLiteral("COIONFILE"), coi);
    form->addRow(bad);
    form->addRow(coi);
    top->addWidget(CompanyDetail, 2);
    // top was made without a parent; this hands it to the panel's layout, which owns it from here
    // on. The stretch of 1 gives the spare height to this part and not to the claim log.
    outer->addLayout(top, 1);

    CompanyClaims = new QGroupBox(QStringLiteral("Insurance claim log"), panel);
    auto* claims = new QVBoxLayout(CompanyClaims);
    CompanyClaimGrid = new dataui::DataGrid(CompanyClaims);
    CompanyClaimGrid->setLink(accidentLink_.get());
    CompanyClaimGrid->addColumn(QStringLiteral("ACC1"), QStringLiteral("Incident date"));
    CompanyClaimGrid->addColumn(QStringLiteral("ACC2"), QStringLiteral("Incident time"));
    claims->addWidget(CompanyClaimGrid);
    connect(CompanyClaimGrid, &dataui::DataGrid::recordActivated, this, [this] { DBGAccidentDblClick(); });
    outer->addWidget(CompanyClaims);
    return panel;
}
