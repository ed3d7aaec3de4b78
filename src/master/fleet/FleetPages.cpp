// The detail pages of the fleet screen and the make-and-model panel: which fields each page
// shows, under which captions.
#include "master/fleet/FleetMaint.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/FieldMemo.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTypeRules.h"
#include "platform/PageControl.h"
#include "schema/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using dataui::FieldEdit;
using dataui::FieldLabel;
using namespace master;

namespace {

// Installs a form layout on w, so w must not have a layout yet; w then owns it and nobody deletes
// it by hand. With FieldsStayAtSizeHint the fields keep the width that SizeToText gives them
// instead of stretching across the page.
QFormLayout* formOf(QWidget* w)
{
    auto* f = new QFormLayout(w);
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return f;
}

} // namespace

// Builds the pages for owned, leased and temporary vehicles in one pass, whatever record is
// current, so later code can use every page pointer without a check. Detail, the main link,
// offRoadLink_ and serviceLink_ must exist before the call; accidentLink_ may be null. It is meant
// to run once per object, because it creates a new PageControl and appends to OffFleetFields
// without clearing it.
void TFleetMaint::buildPages()
{
    dataui::DataLink* link = &MainLink();
    Pages = new platform::PageControl(Detail);
    // Takes the page pointer by reference and fills it in, so the member is valid for the layout
    // code right after the call. Tabs appear in the order of the calls. Two pages carry the title
    // "Financial", so a page has to be told apart by its pointer, not by its tab text.
    auto page = [this](QWidget*& w, const QString& title) {
        w = new QWidget(Pages);
        Pages->addTab(w, title);
        return w;
    };
    // A number or date field: Enter moves on, and the crash switch follows its focus.
    auto numberOrDate = [this](QWidget* w) {
        // The property is a mark that can be read from any QWidget, so the event filter needs no
        // cast to know the field. It is set on bound FieldEdits and also on the plain QLineEdit
        // for the disposal amount.
        w->setProperty("numberOrDate", true);
        w->installEventFilter(this);
    };
    // Adds one caption and bound edit as a row of f. The layout must already sit on a widget, as
    // formOf ensures, because both new widgets take that widget as parent. Qt's default tab order
    // follows construction, so the order of these calls sets the order of the rows and of the Tab
    // key. Pass captionOut where the caption must later be reworded or hidden along with its
    // field.
    auto edit = [&](QFormLayout* f, const QString& caption, const char* field, int width, QLabel** captionOut = nullptr) {
        auto* e = new FieldEdit(link, QString::fromLatin1(field), f->parentWidget());
        SizeToText(e, width);
        auto* label = new QLabel(caption, f->parentWidget());
        f->addRow(label, e);
        if (captionOut)
            *captionOut = label;
        // The field's type from the declared layout (the table is not open yet).
        const db::TableDef& def = schema::table(QStringLiteral("VEHICLE")).def;
        // The type is looked up by name, so field has to be a column in the declared layout of
        // VEHICLE. The label helper below makes no such lookup.
        const db::FieldType t = def.fields.at(def.fieldIndex(QString::fromLatin1(field))).type;
        // Text and memo fields stay plain. A date gets the number-or-date handling but keeps its
        // left alignment; every other type gets both the handling and right alignment.
        if (t != db::FieldType::Char && t != db::FieldType::Memo) {
            numberOrDate(e);
            if (t != db::FieldType::Date)
                e->setAlignment(Qt::AlignRight);
        }
        return e;
    };
    // An edit of width 10 with two decimals. Alignment and event filter still come from edit,
    // which decides them by the declared type of the column.
    auto money = [&](QFormLayout* f, const QString& caption, const char* field, QLabel** captionOut = nullptr) {
        FieldEdit* e = edit(f, caption, field, 10, captionOut);
        e->setDecimals(2);
        return e;
    };
    // Shows a field as text beside its caption. The caption is passed as a string, so the form
    // layout makes the QLabel itself and no pointer to it is kept; a caption that has to change
    // later needs a QLabel of its own, as MilesLeftCaption has.
    auto label = [&](QFormLayout* f, const QString& caption, const char* field) {
        auto* l = new FieldLabel(link, QString::fromLatin1(field), f->parentWidget());
        f->addRow(caption, l);
        return l;
    };

    // General.
    page(PageGeneral, QStringLiteral("General"));
    auto* general = new QHBoxLayout(PageGeneral);
    GeneralPanel = new QWidget(PageGeneral);
    general->addWidget(GeneralPanel);
    QFormLayout* g = formOf(GeneralPanel);
    RegNo = edit(g, QStringLiteral("Registration number"), "REG_NO", 9);
    // Typed letters become capitals here, as for the VIN below. The registration number starts
    // disabled and stays so until other code enables it.
    RegNo->setUpperCase(true);
    RegNo->setEnabled(false);
    label(g, QStringLiteral("Unit number"), "UNIT");
    Group = new FieldLookupCombo(GeneralPanel);
    Group->bind(link, QStringLiteral("GROUP"));
    SizeToText(Group, 30);
    g->addRow(QStringLiteral("Price tariff"), Group);
    // The row holds two faces of the status: the current text with its button, and the list of new
    // statuses with its caption. All four share one layout, and the stretch at the end keeps
    // whatever is visible packed to the left.
    auto* statusRow = new QWidget(GeneralPanel);
    auto* statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    StatusText = new FieldLabel(link, QStringLiteral("VehicleStatus"), statusRow);
    btnChangeStatus = new QPushButton(QStringLiteral("Change status"), statusRow);
    NewStatusCaption = new QLabel(QStringLiteral("Change status to"), statusRow);
    NewStatus = new QComboBox(statusRow);
    NewStatus->addItems(StatusChoices());
    // This combo shares the event filter with the number and date fields but does not carry the
    // numberOrDate property, so the filter has to tell the two cases apart.
    NewStatus->installEventFilter(this);
    statusLayout->addWidget(StatusText);
    statusLayout->addWidget(btnChangeStatus);
    statusLayout->addWidget(NewStatusCaption);
    statusLayout->addWidget(NewStatus);
    statusLayout->addStretch();
    // Hidden explicitly, because Qt would otherwise show these two together with their parent.
    // They stay hidden when the page appears, until show or setVisible is called on them.
    NewStatus->hide();
    NewStatusCaption->hide();
    g->addRow(QStringLiteral("Status"), statusRow);
    connect(btnChangeStatus, &QPushButton::clicked, this, [this] { ChangeStatusClick(); });
    // activated fires only for a choice made by the user, even when the same entry is picked
    // again, and not for setCurrentIndex. Code can therefore reset the list without starting a
    // status change. The index counts in the order of StatusChoices().
    connect(NewStatus, &QComboBox::activated, this, [this](int i) { NewStatusClick(i); });
    label(g, QStringLiteral("Make"), "MAKE");
    label(g, QStringLiteral("Model"), "ModelType");
    label(g, QStringLiteral("Derivative"), "Derivative");
    label(g, QStringLiteral("Engine type"), "EngineType");
    Vin = edit(g, QStringLiteral("VIN number"), "VIN", 20, &VinCaption);
    Vin->setUpperCase(true);
    Tacho = new dataui::FieldCheckBox(QStringLiteral("Show odometer in kilometres?"), link, QStringLiteral("TACHOGRAPH"),
                                      GeneralPanel);
    g->addRow(Tacho);
    // toggled reports a change made by code as well as by a click, so the captions can follow the
    // check box in both cases.
    connect(Tacho, &QCheckBox::toggled, this, [this] { SetCaptions(); });
    Mileage = edit(g, QStringLiteral("Current mileage"), "MILEAGE", 8, &MileageCaption);
    EngineSize = edit(g, QStringLiteral("Engine size (cc eg 1600)"), "SIZE", 5);
    edit(g, QStringLiteral("Colour"), "COLOUR", 20);
    g->addRow(new dataui::FieldCheckBox(QStringLiteral("Spare tyre, toolkit and radio?"), link, QStringLiteral("SPARE"),
                                        GeneralPanel));
    Immobiliser = new dataui::FieldCheckBox(QStringLiteral("Is an immobiliser fitted?"), link,
                                            QStringLiteral("IMMOBILISE"), GeneralPanel);
    g->addRow(Immobiliser);
    // The lambda reads the two members when the signal arrives, not when it is connected. That is
    // why it may refer to ImmobiliserType and its caption, which are created just below, as long
    // as nothing toggles the box before then.
    connect(Immobiliser, &QCheckBox::toggled, this, [this](bool on) {
        ImmobiliserType->setVisible(on);
        ImmobiliserTypeCaption->setVisible(on);
    });
    ImmobiliserType = edit(g, QStringLiteral("Immobiliser type"), "ITYPE", 10, &ImmobiliserTypeCaption);
    Breakdown = new FieldLookupCombo(GeneralPanel);
    Breakdown->bind(link, QStringLiteral("BREAKDOWN"));
    SizeToText(Breakdown, 30);
    g->addRow(QStringLiteral("Breakdown provided by"), Breakdown);
    edit(g, QStringLiteral("Radio code"), "RADIOCODE", 20);
    edit(g, QStringLiteral("Key code"), "KEYCODE", 20);
    // An ordinary combo with no link behind it: it leaves this method empty and disabled, and
    // moving to another record does not change it by itself.
    VemkoGroup = new QComboBox(GeneralPanel);
    VemkoGroup->setEnabled(false);
    g->addRow(QStringLiteral("Remote server group"), VemkoGroup);

    // The dates (owned and leased vehicles), or the cost per day and source (temporary).
    auto* right = new QVBoxLayout();
    general->addLayout(right);
    DatePanel = new QWidget(PageGeneral);
    right->addWidget(DatePanel);
    QFormLayout* dates = formOf(DatePanel);
    edit(dates, QStringLiteral("Date first registered"), "D_REG", 10);
    edit(dates, QStringLiteral("Date vehicle purchased"), "D_PURCHASE", 10, &PurchaseDateCaption);
    edit(dates, QStringLiteral("Date of last service"), "D_LSERVICE", 10);
    edit(dates, QStringLiteral("Next service due on (date)"), "D_NSERVICE", 10);
    DueMiles = edit(dates, QStringLiteral("Next service due at (miles)"), "DUEMILES", 8, &DueMilesCaption);
    edit(dates, QStringLiteral("Date of next MOT"), "D_MOT", 10);
    edit(dates, QStringLiteral("Date RFL expires"), "D_RFL", 10);
    SellOnDate = edit(dates, QStringLiteral("Date vehicle is to be sold on"), "D_SELLON", 10, &SellOnCaption);
    // edit returns the new field, so a value that is shown but not typed here can be disabled in
    // the same statement.
    edit(dates, QStringLiteral("Date vehicle disposed of"), "D_DISPOSE", 10)->setEnabled(false);
    edit(dates, QStringLiteral("Vehicle addition on MID report on"), "DONMID", 10)->setEnabled(false);
    QLabel* midOff = nullptr;
    QWidget* midOffEdit = edit(dates, QStringLiteral("Vehicle disposal on MID report on"), "DOFFMID", 10, &midOff);
    midOffEdit->setEnabled(false);
    // Caption and field go into the list together so that neither is left behind when the list is
    // handled as a group. This method adds six widgets in all: this pair and the sold-for and
    // sold-to pairs on the financial page.
    OffFleetFields << midOff << midOffEdit;
    label(dates, QStringLiteral("Service interval (miles)"), "MSERV");
    label(dates, QStringLiteral("Service interval (weeks)"), "WSERV");
    TempCostPanel = new QWidget(PageGeneral);
    right->addWidget(TempCostPanel);
    QFormLayout* tempCost = formOf(TempCostPanel);
    // LEASEMONTH holds a cost per day here, while the leasing page shows the same column as a cost
    // per week. The number means nothing without the kind of vehicle, and neither use is monthly.
    TempCost = money(tempCost, QStringLiteral("Vehicle cost per day"), "LEASEMONTH");
    edit(tempCost, QStringLiteral("Vehicle source"), "BUYFROM", 12);
    TempBox = new QGroupBox(QStringLiteral("Temporary vehicle"), PageGeneral);
    right->addWidget(TempBox);
    QFormLayout* tempBox = formOf(TempBox);
    label(tempBox, QStringLiteral("Date and time on fleet"), "DateTimeOnFleet");
    label(tempBox, QStringLiteral("Date and time off fleet"), "DateTimeOffFleet");
    right->addStretch();

    // Financial (owned vehicles).
    page(PageFinancial, QStringLiteral("Financial"));
    auto* financialOuter = new QVBoxLayout(PageFinancial);
    FinancialPanel = new QWidget(PageFinancial);
    financialOuter->addWidget(FinancialPanel);
    QFormLayout* fin = formOf(FinancialPanel);
    // INSVAL is bound three times, on this page, the leasing page and the temporary financial
    // page, since a widget can have only one parent. The three edits are separate members over one
    // column, so code that checks or focuses the insurance value must pick the one on the page in
    // use.
    InsuranceValue = edit(fin, QStringLiteral("Insurance value"), "INSVAL", 8);
    BuyPrice = money(fin, QStringLiteral("Purchase price"), "BUYPRICE");
    edit(fin, QStringLiteral("Vehicle purchased from"), "BUYFROM", 12);
    edit(fin, QStringLiteral("Owner of vehicle"), "OWNER", 12);
    money(fin, QStringLiteral("Asking price for sale of vehicle"), "SELLPRICE");
    edit(fin, QStringLiteral("Mileage at which vehicle is to be sold"), "SELLMILES", 8, &SellMilesCaption);
    // The revenue and maintenance totals use the money helper for its format but are disabled on
    // each page that shows them, so they cannot be typed over.
    money(fin, QStringLiteral("Total rental revenue earned by vehicle"), "RENTREV")->setEnabled(false);
    money(fin, QStringLiteral("Total maintenance costs incurred by vehicle"), "MAINTCOST")->setEnabled(false);
    QLabel* soldForCaption = nullptr;
    QLabel* soldToCaption = nullptr;
    FieldEdit* soldFor = money(fin, QStringLiteral("Vehicle sold for"), "SOLDPRICE", &soldForCaption);
    FieldEdit* soldTo = edit(fin, QStringLiteral("Vehicle sold to"), "SOLDTO", 12, &soldToCaption);
    soldFor->setEnabled(false);
    soldTo->setEnabled(false);
    OffFleetFields << soldForCaption << soldFor << soldToCaption << soldTo;
    financialOuter->addStretch();

    // Leasing (leased vehicles).
    page(PageLeasing, QStringLiteral("Leasing"));
    QFormLayout* lease = formOf(PageLeasing);
    LeaseInsuranceValue = edit(lease, QStringLiteral("Insurance value"), "INSVAL", 8);
    // The same column as the daily cost on the general page, captioned per week for a leased
    // vehicle.
    LeaseCost = money(lease, QStringLiteral("Lease costs per week"), "LEASEMONTH");
    LeaseMileage = edit(lease, QStringLiteral("Return mileage reading before charge incurred"), "LMILEAGE", 8,
                        &LeaseMileageCaption);
    edit(lease, QStringLiteral("Date vehicle due back"), "D_DUEBACK", 10);
    edit(lease, QStringLiteral("Vehicle source"), "BUYFROM", 12);
    money(lease, QStringLiteral("Total rental revenue earned by vehicle"), "RENTREV")->setEnabled(false);
    money(lease, QStringLiteral("Total maintenance costs incurred by vehicle"), "MAINTCOST")->setEnabled(false);
    label(lease, QStringLiteral("Total lease costs incurred from date on fleet"), "LeaseCosts");
    LeasePanel = new QGroupBox(PageLeasing);
    QFormLayout* leftOnLease = formOf(LeasePanel);
    // Built by hand rather than through the label helper, so that the pointer to the caption is
    // kept and its wording can be changed.
    MilesLeftCaption = new QLabel(QStringLiteral("Mileage remaining on this lease agreement"), LeasePanel);
    leftOnLease->addRow(MilesLeftCaption, new FieldLabel(link, QStringLiteral("MilesLeft"), LeasePanel));
    leftOnLease->addRow(QStringLiteral("Days before vehicle is to be returned"),
                        new FieldLabel(link, QStringLiteral("DaysLeft"), LeasePanel));
    lease->addRow(LeasePanel);

    // Financial (temporary vehicles).
    page(PageTempFinancial, QStringLiteral("Financial"));
    auto* tempOuter = new QVBoxLayout(PageTempFinancial);
    TempFinancialPanel = new QWidget(PageTempFinancial);
    tempOuter->addWidget(TempFinancialPanel);
    QFormLayout* tempFin = formOf(TempFinancialPanel);
    TempInsuranceValue = edit(tempFin, QStringLiteral("Insurance value"), "INSVAL", 8);
    money(tempFin, QStringLiteral("Total rental revenue earned by vehicle"), "RENTREV")->setEnabled(false);
    money(tempFin, QStringLiteral("Total maintenance costs incurred by vehicle"), "MAINTCOST")->setEnabled(false);
    label(tempFin, QStringLiteral("Total rental costs incurred from date on fleet"), "TempCosts");
    tempOuter->addStretch();

    // Depreciation (owned vehicles on the fleet).
    page(PageDepreciation, QStringLiteral("Depreciation"));
    QFormLayout* depr = formOf(PageDepreciation);
    DeprType = new dataui::FieldCheckBox(QStringLiteral("Depreciate by percentage per year"), link,
                                         QStringLiteral("DEPRTYPE"), PageDepreciation);
    depr->addRow(DeprType);
    // The flag decides what DEPRRATE means. A stored 15.00 reads as 15 percent per year with the
    // box ticked and as an amount of 15.00 per month without it. Only the caption changes here;
    // the number is not converted. DeprRateCaption is filled in by the money call below, so the
    // box must not toggle before that.
    connect(DeprType, &QCheckBox::toggled, this, [this](bool on) {
        DeprRateCaption->setText(on ? QStringLiteral("Depreciation rate %age per year")
                                    : QStringLiteral("Depreciation amount per month"));
    });
    // The starting caption is the monthly wording, which matches a check box that is still
    // unticked and has sent no signal.
    DeprRate = money(depr, QStringLiteral("Depreciation amount per month"), "DEPRRATE", &DeprRateCaption);
    label(depr, QStringLiteral("Depreciation to date"), "DeprToDate");
    label(depr, QStringLiteral("Current value of vehicle"), "CurrentValue");

    // Disposal and write-off.
    page(PageDispose, QStringLiteral("Dispose of vehicle"));
    QFormLayout* dispose = formOf(PageDispose);
    // The inputs on this page are plain Qt widgets without a link, so what is entered here does
    // not reach the vehicle record by itself and does not change with the record. The button's
    // handler is where they take effect.
    IsWriteoff = new QCheckBox(QStringLiteral("Is the vehicle written off"), PageDispose);
    dispose->addRow(IsWriteoff);
    // clicked, unlike toggled, does not fire for setChecked. Code that resets the box must
    // therefore bring the rest of the page into line itself.
    connect(IsWriteoff, &QCheckBox::clicked, this, [this] { IsWriteoffClick(); });
    AmountCaption = new QLabel(QStringLiteral("Amount vehicle sold for"), PageDispose);
    DisposeAmount = new QLineEdit(QStringLiteral("0.00"), PageDispose);
    // Eight characters leave room for 99999.99; 100000.00 would need nine.
    DisposeAmount->setMaxLength(8);
    DisposeAmount->setAlignment(Qt::AlignRight);
    SizeToText(DisposeAmount, 10);
    // Called directly because this field does not come from edit, which would otherwise have added
    // the handling.
    numberOrDate(DisposeAmount);
    dispose->addRow(AmountCaption, DisposeAmount);
    BuyerCaption = new QLabel(QStringLiteral("Vehicle sold to"), PageDispose);
    Buyer = new QLineEdit(PageDispose);
    Buyer->setMaxLength(12);
    SizeToText(Buyer, 12);
    dispose->addRow(BuyerCaption, Buyer);
    btnPurWO = new QPushButton(QStringLiteral("Dispose"), PageDispose);
    dispose->addRow(btnPurWO);
    connect(btnPurWO, &QPushButton::clicked, this, [this] { btnPurWOClick(); });

    // Lease return.
    page(PageReturn, QStringLiteral("Return vehicle"));
    auto* ret = new QVBoxLayout(PageReturn);
    btnReturnVehicle = new QPushButton(QStringLiteral("Return"), PageReturn);
    ret->addWidget(btnReturnVehicle, 0, Qt::AlignLeft);
    ret->addStretch();
    connect(btnReturnVehicle, &QPushButton::clicked, this, [this] { btnReturnVehicleClick(); });

    // Off-road periods.
    page(PageOffRoad, QStringLiteral("OffRoad Details"));
    auto* offRoad = new QVBoxLayout(PageOffRoad);
    OffRoadGrid = new dataui::DataGrid(PageOffRoad);
    // The grid receives a bare pointer while the member keeps ownership, so the link must already
    // exist here and must not be replaced while the grid still uses it.
    OffRoadGrid->setLink(offRoadLink_.get());
    // Each pair is the field name, then the heading. The order of the pairs is the order of the
    // columns, so a new column is added by placing a pair where it should appear.
    const std::pair<const char*, const char*> offRoadColumns[] = {
        {"DATEOFF", "Date off"}, {"TIMEOFF", "Time off"}, {"MILESOFF", "Mileage off"}, {"NAMEOFF", "Name off"},
        {"DATEON", "Date on"},   {"TIMEON", "Time on"},   {"MILESON", "Mileage on"},   {"NAMEON", "Name on"},
        {"ICLAIM", "Claim"},     {"RA_NO", "Agreement"}};
    for (const auto& [field, title] : offRoadColumns)
        OffRoadGrid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
    offRoad->addWidget(OffRoadGrid);

    // Claims.
    page(PageClaims, QStringLiteral("Insurance claim log"));
    auto* claims = new QVBoxLayout(PageClaims);
    AccidentGrid = new dataui::DataGrid(PageClaims);
    // Without an accident link the tab and the grid are still created, so AccidentGrid is never
    // null after this method, but the grid has no columns and a double click does nothing.
    if (accidentLink_) {
        AccidentGrid->setLink(accidentLink_.get());
        AccidentGrid->addColumn(QStringLiteral("ACC1"), QStringLiteral("Incident date"));
        AccidentGrid->addColumn(QStringLiteral("ACC2"), QStringLiteral("Incident time"));
        connect(AccidentGrid, &dataui::DataGrid::recordActivated, this, [this] { DBGAccidentDblClick(); });
    }
    claims->addWidget(AccidentGrid);

    // Service history (read only here).
    page(PageService, QStringLiteral("Service history"));
    auto* service = new QVBoxLayout(PageService);
    ServiceGrid = new dataui::DataGrid(PageService);
    ServiceGrid->setLink(serviceLink_.get());
    ServiceGrid->addColumn(QStringLiteral("TRANDATE"), QStringLiteral("Date"));
    ServiceGrid->addColumn(QStringLiteral("TransactionType"), QStringLiteral("Type"));
    ServiceGrid->addColumn(QStringLiteral("PARTS"), QStringLiteral("Parts"), 2);
    ServiceGrid->addColumn(QStringLiteral("LABOUR"), QStringLiteral("Labour"), 2);
    ServiceGrid->addColumn(QStringLiteral("MILEAGE"), QStringLiteral("Mileage"));
    ServiceGrid->addColumn(QStringLiteral("DETAILS"), QStringLiteral("Details"));
    service->addWidget(ServiceGrid);

    // Damage.
    page(PageDamage, QStringLiteral("Damage"));
    auto* damageOuter = new QVBoxLayout(PageDamage);
    DamagePanel = new QWidget(PageDamage);
    damageOuter->addWidget(DamagePanel);
    QFormLayout* damage = formOf(DamagePanel);
    edit(damage, QStringLiteral("Damage on vehicle line 1"), "DAMAGE1", 40);
    edit(damage, QStringLiteral("Damage on vehicle line 2"), "DAMAGE2", 40);
    // Both memos, here and on the notes page, are bound to the main link, so their text belongs to
    // the same vehicle record as the other fields.
    damage->addRow(QStringLiteral("Modifications and alterations"),
                   new dataui::FieldMemo(link, QStringLiteral("ALTERATION"), DamagePanel));
    damageOuter->addStretch();

    // General notes.
    page(PageNotes, QStringLiteral("General notes"));
    auto* notes = new QVBoxLayout(PageNotes);
    notes->addWidget(new dataui::FieldMemo(link, QStringLiteral("GENTEXT"), PageNotes));
}

// Works on vtypeLink_, not on the main link, so edits here concern the make and model record
// rather than the vehicle. The link must exist before the call. The panel becomes a child of
// parent but is not added to any layout, so the caller has to place it.
void TFleetMaint::buildVTypePanel(QWidget* parent)
{
    dataui::DataLink* link = vtypeLink_.get();
    VTypePanel = new QGroupBox(QStringLiteral("Make and model maintenance"), parent);
    QFormLayout* f = formOf(VTypePanel);
    VTDiesel = new dataui::FieldCheckBox(QStringLiteral("Does this vehicle have a diesel engine"), link,
                                         QStringLiteral("DIESEL"), VTypePanel);
    f->addRow(VTDiesel);
    VTModel = new FieldEdit(link, QStringLiteral("MODELTYPE"), VTypePanel);
    SizeToText(VTModel, 30);
    f->addRow(QStringLiteral("Vehicle model as per registration certificate"), VTModel);
    VTFirstService = new FieldEdit(link, QStringLiteral("MFIRSTSERV"), VTypePanel);
    f->addRow(QStringLiteral("Miles to first service"), VTFirstService);
    VTServiceMiles = new FieldEdit(link, QStringLiteral("MSERV"), VTypePanel);
    f->addRow(QStringLiteral("Mileage between services"), VTServiceMiles);
    VTServiceWeeks = new FieldEdit(link, QStringLiteral("WSERV"), VTypePanel);
    f->addRow(QStringLiteral("Number of weeks between services"), VTServiceWeeks);
    // The edit helper belongs to buildPages, so alignment and width are set by hand here, and
    // these fields get neither the event filter nor the numberOrDate mark.
    for (FieldEdit* e : {VTFirstService, VTServiceMiles, VTServiceWeeks}) {
        e->setAlignment(Qt::AlignRight);
        SizeToText(e, 7);
    }
    VTInsuranceType = new FieldLookupCombo(VTypePanel);
    VTInsuranceType->bind(link, QStringLiteral("INSTYPE"));
    SizeToText(VTInsuranceType, 24);
    f->addRow(QStringLiteral("Insurance type"), VTInsuranceType);
    connect(VTInsuranceType, &FieldLookupCombo::chosen, this, [this] { InsuranceTypeChange(); });
    VTDerivative = new FieldEdit(link, QStringLiteral("DERIVATIVE"), VTypePanel);
    SizeToText(VTDerivative, 20);
    f->addRow(QStringLiteral("Derivative"), VTDerivative);
    // The caption of this row is itself a data field, so the words beside the number come from the
    // record and can differ between insurance types. The edit starts out bound to SEATS.
    VTExtraCaption = new FieldLabel(link, QStringLiteral("InsuranceOption"), VTypePanel);
    VTExtra = new FieldEdit(link, QStringLiteral("SEATS"), VTypePanel);
    VTExtra->setAlignment(Qt::AlignRight);
    SizeToText(VTExtra, 7);
    f->addRow(VTExtraCaption, VTExtra);
    btnAcceptVType = new QPushButton(QStringLiteral("Accept"), VTypePanel);
    f->addRow(btnAcceptVType);
    connect(btnAcceptVType, &QPushButton::clicked, this, [this] { btnAcceptVTypeClick(); });
    // The limits are set on the link by field name, not on a widget. That is why WEIGHT can have
    // one although no edit in this panel is bound to it at first. The largest bound, 99999, has
    // five digits and fits the width of 7 given to the edits above.
    link->setRange(QStringLiteral("MFIRSTSERV"), 0, 99999);
    link->setRange(QStringLiteral("MSERV"), 0, 99999);
    link->setRange(QStringLiteral("WSERV"), 0, 999);
    link->setRange(QStringLiteral("WEIGHT"), 0, 99);
    link->setRange(QStringLiteral("SEATS"), 0, 99);
}
