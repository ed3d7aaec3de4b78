/*
 * Analyses bookings in a chosen sequence, for all items or for one picked from a grid, over a
 * range of months. The two radio groups drive the window: SortSeqClick sets the index, the layout
 * and the wording of the second group, then GroupSeqClick shows the one grid that fits.
 * SetRunFilter gathers the controls into the engine's options, and the layout prints from the
 * module and the engine. ClearRunFilter ends a run and brings the picking grid back.
 */
#include "reports/dialogs/BookAnl.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmreport/AgreementAnalysis.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRBookAnl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The position in this list is the sequence number used by selectItems, visibleGrid, SetRunFilter
// and the engine, so a new or moved entry has to be followed in all of them.
const QStringList sequenceItems = {"RA number", "Vehicle group", "Vehicle", "Source code", "Renter", "Company"};

// The second entry, index 1, is the single choice in each of these lists; visibleGrid and
// SetRunFilter test for that index.
QStringList selectItems(int sequence)
{
    switch (sequence) {
    case 1: return {"All groups", "Single group"};
    case 2: return {"All vehicles", "Single vehicle"};
    case 3: return {"All source codes", "Single source codes"};
    case 4: return {"All renters", "Single renter"};
    case 5: return {"All companies", "Single company"};
    default: return {"All", "Single"};
    }
}

} // namespace

TBookAnl::TBookAnl(QWidget* parent)
    : TReportDialog(QStringLiteral("Agreement analysis"), parent)
{
    setObjectName(QStringLiteral("TBookAnl"));
    btnExcel->hide();
    dm_ = new TDMReport(this);
    engine_ = std::make_unique<TBookAnlEngine>(*dm_);
    layout_ = std::make_unique<TQRBookAnl>(*dm_, *engine_);

    auto* row = new QHBoxLayout;
    SortSeq = new TRadioGroup(QStringLiteral("SortSeq"), QStringLiteral("Report sequence"), sequenceItems, Options);
    GroupSeq = new TRadioGroup(QStringLiteral("GroupSeq"), QStringLiteral("Select option"), selectItems(0), Options);
    row->addWidget(SortSeq);
    row->addWidget(GroupSeq);
    OptionsBox = new QGroupBox(QStringLiteral("Run options"), Options);
    OptionsBox->setObjectName(QStringLiteral("OptionsBox"));
    auto* grid = new QGridLayout(OptionsBox);
    StartMonth = AddMonthList(QStringLiteral("StartMonth"));
    StartYear = AddYearEdit(QStringLiteral("StartYear"));
    EndMonth = AddMonthList(QStringLiteral("EndMonth"));
    EndYear = AddYearEdit(QStringLiteral("EndYear"));
    grid->addWidget(new QLabel(QStringLiteral("Report from"), OptionsBox), 0, 0);
    grid->addWidget(StartMonth, 0, 1);
    grid->addWidget(StartYear, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Report to"), OptionsBox), 1, 0);
    grid->addWidget(EndMonth, 1, 1);
    grid->addWidget(EndYear, 1, 2);
    IncludeDetail = new QCheckBox(QStringLiteral("Include detail"), OptionsBox);
    IncludeDetail->setObjectName(QStringLiteral("IncludeDetail"));
    cbResType = new QCheckBox(QStringLiteral("Breakdown total by type"), OptionsBox);
    cbResType->setObjectName(QStringLiteral("cbResType"));
    grid->addWidget(IncludeDetail, 2, 0, 1, 3);
    grid->addWidget(cbResType, 3, 0, 1, 3);
    row->addWidget(OptionsBox);
    row->addStretch(1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(row);

    // The first name of each pair is the table's field and the second the column title. The grids
    // start hidden, and GroupSeqClick decides which one is seen.
    DBGGroup = pickGrid("DBGGroup", dm_->Group, {{"GROUP", "Code"}, {"DESC", "Description"}});
    DBGVehicle = pickGrid("DBGVehicle", dm_->Vehicle, {{"UNIT", "Unit no"}, {"MakeAndModel", "Make/model"}, {"REG_NO", "Reg. no"}});
    DBGSource = pickGrid("DBGSource", dm_->Source, {{"SOURCE", "Code"}, {"DESC", "Description"}});
    DBGRenter = pickGrid("DBGRenter", dm_->Renter, {{"RENTER", "Renter number"}, {"FullName", "Name"}});
    DBGCompany = pickGrid("DBGCompany", dm_->Company, {{"COMPANY", "Company number"}, {"CONAME", "Name"}});
    for (dataui::DataGrid* g : {DBGGroup, DBGVehicle, DBGSource, DBGRenter, DBGCompany})
        options->addWidget(g, 1);

    connect(SortSeq, &TRadioGroup::clicked, this, [this] { SortSeqClick(); });
    connect(GroupSeq, &TRadioGroup::clicked, this, [this] { GroupSeqClick(); });
    BindProgress(QStringLiteral("Processing agreement"), dm_->Booking, QStringLiteral("RA_NO"));
    // Comes last because create() calls SortSeqClick, which needs the engine, the layout and the
    // five grids.
    CreateDone(reportdialogs::guarded([this] { return create(); }));
}

TBookAnl::~TBookAnl() { CloseReport(); }

// Links a table of the module to a new hidden grid. The link is also kept in links_, because it
// refers to the table and ReportClose has to delete it before the module goes.
dataui::DataGrid* TBookAnl::pickGrid(const char* name, db::Table& table, const QList<QPair<QString, QString>>& columns)
{
    auto* link = new dataui::DataLink(table, this);
    links_ << link;
    for (const auto& [field, title] : columns) {
        // These two names are calculated, so the link has to know them before the grid adds
        // columns for them.
        if (field == QLatin1String("MakeAndModel") || field == QLatin1String("FullName"))
            link->addCalculatedField(field);
    }
    // The table is recognised by its address, so the callbacks are set only when the module's own
    // Vehicle or Renter object is passed in.
    if (&table == &dm_->Vehicle)
        link->calcFields = [this, link] { link->setCalculated("MakeAndModel", dm_->VehicleCalcFields().MakeAndModel); };
    if (&table == &dm_->Renter)
        link->calcFields = [this, link] { link->setCalculated("FullName", dm_->RenterCalcFields()); };
    auto* grid = new dataui::DataGrid(Options);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setLink(link);
    for (const auto& [field, title] : columns)
        grid->addColumn(field, title);
    grid->hide();
    return grid;
}

// Opens the tables and sets the starting values. False means that the dialog cannot be used,
// either because the tables did not open or because there are no bookings; the second case gives
// its own message.
bool TBookAnl::create()
{
    bool any = false;
    if (!engine_->OpenTables(&any))
        return false;
    const CurrentPeriod current = CurrentPeriodMonthYear();
    StartYear->setText(current.yearText);
    EndYear->setText(current.yearText);
    StartMonth->setCurrentIndex(current.monthIndex);
    EndMonth->setCurrentIndex(current.monthIndex);
    // Counts months from year and list index as one number, so months of different years compare
    // directly: 2024 with index 2 gives 2024 * 12 + 2 = 24290. CheckMonths uses it as the upper
    // limit.
    latestMonth_ = current.yearText.toInt() * 12 + current.monthIndex;
    dm_->SetActive(true, 0);
    if (!any) {
        platform::showOk(QStringLiteral("There are no bookings to analyse"));
        return false;
    }
    layout_->SetTypeTitles();
    layout_->label(QStringLiteral("CompanyName"))->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    layout_->label(QStringLiteral("UserName"))->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    SortSeq->setItemIndex(0);
    SortSeqClick();
    return true;
}

// Passes a new sequence on to everything that depends on it, ending with the grid. create() also
// calls it once, to bring the window into its first state.
void TBookAnl::SortSeqClick()
{
    const int sequence = SortSeq->itemIndex();
    GroupSeq->setVisible(sequence > 0);
    // Sequence 0 has no single choice. Its hidden group is put back to "All", so a single choice
    // made under another sequence does not linger.
    if (sequence <= 0)
        GroupSeq->setItemIndex(0);
    else
        GroupSeq->setItems(selectItems(sequence));
    if (dm_->Booking.isOpen())
        dm_->Booking.setIndexName(TBookAnlEngine::SequenceIndex(sequence));
    layout_->SetSequence(sequence);
    GroupSeqClick();
}

// Returns null when no grid is wanted: for "All", and for the RA number sequence.
dataui::DataGrid* TBookAnl::visibleGrid() const
{
    if (GroupSeq->itemIndex() != 1)
        return nullptr;
    switch (SortSeq->itemIndex()) {
    case 1: return DBGGroup;
    case 2: return DBGVehicle;
    case 3: return DBGSource;
    case 4: return DBGRenter;
    case 5: return DBGCompany;
    default: return nullptr;
    }
}

void TBookAnl::GroupSeqClick()
{
    dataui::DataGrid* shown = visibleGrid();
    for (dataui::DataGrid* g : {DBGGroup, DBGVehicle, DBGSource, DBGRenter, DBGCompany})
        g->setVisible(g == shown);
}

bool TBookAnl::CheckMonths()
{
    // isHidden is true only if the box itself was hidden, whereas isVisible would also be false
    // while the whole window is not shown.
    if (OptionsBox->isHidden())
        return true;
    if (TDMTarq::CheckMonths(StartYear->text(), StartMonth->currentIndex(), EndYear->text(), EndMonth->currentIndex(),
                             latestMonth_))
        return true;
    StartMonth->setFocus();
    return false;
}

// Checks the months, collects the options and lets the engine apply them. On failure the window
// goes back to its state for choosing; on success the grids stay hidden until ClearRunFilter is
// called.
bool TBookAnl::SetRunFilter()
{
    if (!CheckMonths())
        return false;
    TBookAnlEngine::Options o;
    o.sequence = SortSeq->itemIndex();
    o.single = o.sequence > 0 && GroupSeq->itemIndex() == 1;
    // The key comes from the record on which the grid's table stands. Group and source codes are
    // taken as text, while unit, renter and company numbers go through FormatNumber6. A table at
    // its end gives an empty key.
    if (o.single) {
        switch (o.sequence) {
        case 1: o.singleKey = dm_->Group.eof() ? QString() : dm_->Group.field("GROUP").asString(); break;
        case 2: o.singleKey = dm_->Vehicle.eof() ? QString() : FormatNumber6(dm_->Vehicle.field("UNIT").asInteger()); break;
        case 3: o.singleKey = dm_->Source.eof() ? QString() : dm_->Source.field("SOURCE").asString(); break;
        case 4: o.singleKey = dm_->Renter.eof() ? QString() : FormatNumber6(dm_->Renter.field("RENTER").asInteger()); break;
        case 5: o.singleKey = dm_->Company.eof() ? QString() : FormatNumber6(dm_->Company.field("COMPANY").asInteger()); break;
        default: break;
        }
    }
    o.startMonth = StartMonth->currentIndex();
    o.startYear = StartYear->text().toInt();
    o.endMonth = EndMonth->currentIndex();
    o.endYear = EndYear->text().toInt();
    o.detail = IncludeDetail->isChecked();
    o.byType = cbResType->isChecked();
    if (!engine_->SetRunFilter(o)) {
        ClearRunFilter();
        return false;
    }
    for (dataui::DataGrid* g : {DBGGroup, DBGVehicle, DBGSource, DBGRenter, DBGCompany})
        g->hide();
    layout_->ShowDetailHeadings(o.detail);
    layout_->report().setTitle(engine_->Title());
    return true;
}

// The engine is asked only while it, the module and an open booking table exist, but the grid is
// refreshed in any case.
void TBookAnl::ClearRunFilter()
{
    if (engine_ && dm_ && dm_->Booking.isOpen())
        engine_->ClearRunFilter();
    GroupSeqClick();
}

report::Report& TBookAnl::Layout() { return layout_->report(); }

void TBookAnl::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false, 0);
    // The order follows who refers to whom: the layout uses the engine and the module, the links
    // use the module's tables, and the engine uses the module, which is therefore deleted last.
    layout_.reset();
    qDeleteAll(links_);
    links_.clear();
    engine_.reset();
    delete dm_;
    dm_ = nullptr;
}
