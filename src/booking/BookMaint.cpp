// The agreement screen's start-up and close-down, its tables and look-up lists, the user
// name, the month-end guard, the command bar's states and the empty booking.
#include "booking/BookMaint.h"

#include "booking/BookingBinding.h"
#include "booking/CommandStates.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "db/TablesClosing.h"
#include "db/TablesOpening.h"
#include "db/PgConnection.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/PageControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace booking;

namespace {

// The data-folder tables of the screen, opened in this order.
const struct {
    const char* component;
    const char* table;
    const char* index;
    const char* caption;
} kTables[] = {
    {"CashOut", "CASHOUT", "", "Cashout"},
    {"Audit", "AUDIT.ADT", "BAUD", "Audit trail"},
    {"BreakDown", "BREAK", "BREAK", "Breakdown"},
    {"Cash", "CASH", "RA", "Cash receipts"},
    {"ExtDef", "EXTDEF", "EXTDEF", "Extras definitions"},
    {"Extend", "EXTEND", "EXTEND", "Extensions"},
    {"Extra", "EXTRA", "RESERVE", "Extras charged"},
    {"Group", "GROUPS", "GROUP", "Groups"},
    {"Nominal", "NOMINAL", "CODE", "Nominal codes"},
    {"PayType", "PAYTYPE", "PAYMETH", "Payment types"},
    {"Renter", "RENTER", "RENTER", "Renter"},
    {"Company", "COMPANY.ADT", "ID", "Company"},
    {"SeqNo", "SEQNO", "", "Sequence numbers"},
    {"Source", "SOURCE", "SOURCE", "Source codes"},
    {"Stats", "STATS", "PERIOD", "Statistics"},
    {"SData", "S_DATA", "SDATA", "Statement of income data"},
    {"Tariff", "TARIFF", "GROUP", "Special rates"},
    {"VAT", "VAT", "RATE", "VAT"},
    {"VType", "VTYPE", "TYPE", "Vehicle types"},
    {"VclCat", "Vclcat.ADT", "CODE", "Vehicle category"},
    {"Vehicle", "VEHICLE", "UNIT", "Vehicle"},
    {"ExchangeVehicle", "VEHICLE.ADT", "", "Exchange vehicle"},
    {"BookLast", "BOOKING", "RENTRES", "Booking (last)"},
    {"Interim", "INTERIM", "RES", "Interim invoices"},
    {"VemkoErr", "VEMKOERR.ADT", "RESNO", "Remote server exceptions"},
    {"Booking", "BOOKING.ADT", "RESNO", "Booking"},
    {"GroupBrowse", "GROUPS", "GROUP", "Group browse"},
    {"System", "SYSTEM.ADT", "", "Location information"},
    {"QuoteLog", "QUOTELOG.ADT", "", "Agreement exceptions"},
    {"Accident", "ACCIDENT.ADT", "RA", "Insurance claim log"},
    {"GreenCard", "GCARD.ADT", "RESNO", "Green Cards log"},
    {"ClearLog", "CLEARLOG.ADT", "RESNO", "Clearance log"},
};

// The GDS tables of the accounts folder.
const struct {
    const char* component;
    const char* table;
    const char* index;
    const char* caption;
} kGdsTables[] = {
    {"GDSSeqNo", "SEQNO.ADT", "", "GDS Accounts Sequences"},
    {"GDSOrder", "GDSORD.ADT", "", "GDS orders"},
    {"GDSSrc", "GDSSRC.ADT", "DESCR", "GDS sources"},
};

} // namespace

TBookMaint::TBookMaint(QWidget* parent) : QWidget(parent), services_(std::make_unique<TBookingServices>())
{
    setObjectName("TBookMaint");
    setWindowTitle("Agreement Processing");
    setAttribute(Qt::WA_DeleteOnClose);
    lookupTable_ = &Table("LookupTable");
    binding_ = new TBookingBinding(*this, model_);
    BuildScreen();
    // The boxes showing the booking's model are followed before any area listens to them.
    binding_->Rescan();
    if (!FormCreate())
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
}

TBookMaint::~TBookMaint()
{
    if (!closed_)
        FormClose();
    // The boxes go after this: none of them is taken into the model any more.
    delete binding_;
    binding_ = nullptr;
}

void TBookMaint::SetServices(std::unique_ptr<TBookingServices> services) { services_ = std::move(services); }

Q_LOGGING_CATEGORY(lcBookingBoxes, "quintarell.booking.boxes")

void TBookMaint::MissingBox(const QString& name)
{
    qCCritical(lcBookingBoxes).noquote() << "The agreement screen has no box named" << name;
}

QObject* TBookMaint::Named(const QString& name) const
{
    if (const auto at = named_.constFind(name); at != named_.cend()) {
        QObject* known = at->data();
        if (known && known->objectName() == name)
            for (QObject* p = known->parent(); p; p = p->parent())
                if (p == this)
                    return known;
    }
    QObject* found = findChild<QObject*>(name);
    if (found)
        named_.insert(name, found);
    else
        named_.remove(name);
    return found;
}

void TBookMaint::IndexNames()
{
    QHash<QString, QPointer<QObject>> index;
    QSet<QString> shared;
    for (QObject* o : findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.isEmpty())
            continue;
        if (index.contains(name))
            shared.insert(name);
        else
            index.insert(name, o);
    }
    for (const QString& name : shared)
        index.remove(name);
    named_ = std::move(index);
}

db::Table& TBookMaint::Table(const QString& component)
{
    if (component == QLatin1String("TempFile"))
        return working_.TempFile();
    if (component == QLatin1String("TempExtra"))
        return working_.TempExtra();
    if (component == QLatin1String("AdsVemko"))
        return working_.AdsVemko();
    if (db::Table* t = tableByName_.value(component))
        return *t;
    tables_.push_back(std::make_unique<db::Table>());
    tableByName_.insert(component, tables_.back().get());
    return *tables_.back();
}

// ---- start-up ---------------------------------------------------------------------------

bool TBookMaint::FormCreate()
{
    TMainState& main = MainState();
    // 1. The menu command's caption.
    const QString caption = main.GetLocation(TMainState::LocScreenCaption);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // 2. The site values.
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(false, windowTitle());
    state_.SetupVariables(main, db::today(), TMain::DebuggingOn());
    setWindowTitle("Agreement processing");
    // The levy columns carry the site's name for the levy.
    Find<QTableView>("DBGExtras")->model()->setHeaderData(5, Qt::Horizontal, state_.LevyName + " amount");
    const QStringList interim = {"Code", "Description", "Unit cost", "Item cost", "VAT", state_.LevyName, "Days"};
    for (int c = 0; c < interim.size(); ++c)
        Find<QTableView>("DBGInterim")->model()->setHeaderData(c, Qt::Horizontal, interim[c]);
    Find<QLabel>("LevyCaption")->setText(state_.LevyName);
    Find<QLabel>("TopOwing")->setText("0.00");
    Find<QPushButton>("btnCash")->show();
    // 3. The extensions grid.
    SetUpTags();
    // 5. The document layouts and their fixed texts.
    services_->Documents().SetQRStatics(*this);
    // 6. The header.
    ClearVars();
    // 7-11. Tables, accounts link, GDS tables, period check, look-up lists.
    bool ok = OpenMarquentaFiles();
    accountsOpen_ = ok && services_->OpenAccountsFiles(*this);
    ok = accountsOpen_;
    ok = ok && (!state_.GDSInUse || OpenGDSFiles());
    ok = ok && services_->CanProceed(*this);
    ok = ok && ReadIntoCombos();
    if (!ok)
        return false;
    // 12. Ready for the first command.
    state_.CalcFieldsOn = true;
    services_->SortExtraDefs(*this);
    services_->People().AttachScreen(*this);
    services_->LifeCycle().ScreenStarted(*this);
    IndexNames();
    ArrangeForm();
    RememberFreshBoxes();
    state_.AgreementMode = true;
    EditOn(false, true, false, false);
    // The screen opens as it stands between operations: empty, nothing loaded.
    InitBook(state_.AgreementMode, false);
    MainPanel->show();
    ButtonPanel->show();
    ready_ = true;
    // 13. The agreements open too long.
    if (!services_->SetUpAgreementQuery(*this)) {
        ready_ = false;
        return false;
    }
    Check28Days();
    return true;
}

bool TBookMaint::OpenMarquentaFiles()
{
    // The working tables of the booking on screen first, then the data folder's tables.
    if (!working_.CreateWorkingTables())
        return false;
    // On a database server the locks of the tables' opens are asked for together, and so
    // are the first records each open reads.
    QList<db::TablesOpening::Opened> tables;
    for (const auto& t : kTables)
        tables.append(db::TablesOpening::Opened{t.table, t.index});
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder), tables);
    for (const auto& t : kTables) {
        db::Table& table = Table(t.component);
        table.setTableName(t.table);
        if (!OpenTable(table, t.index, DataFolder, t.caption))
            return false;
    }
    // The levy share of an amount and the card payment types.
    db::Table& system = Table("System");
    system.first();
    if (!system.eof())
        state_.IPTFraction = TBookingState::IPTFractionOf(system.field("INSTAXRATE").asCurrency());
    db::Table& payType = Table("PayType");
    state_.CardPayTypes.clear();
    payType.setFilter("ShowCCard");
    payType.setFiltered(true);
    for (payType.first(); !payType.eof(); payType.next())
        state_.CardPayTypes << payType.field("METHOD").asString().leftJustified(4, ' ', true) +
                                   payType.field("PAYTYPE").asString().leftJustified(3, ' ', true);
    payType.setFiltered(false);
    return true;
}

void TBookMaint::CloseMarquentaFiles()
{
    for (const auto& t : kTables)
        if (db::Table* table = tableByName_.value(t.component); table && table->isOpen())
            table->close();
    if (lookupTable_ && lookupTable_->isOpen())
        lookupTable_->close();
}

bool TBookMaint::OpenGDSFiles()
{
    QList<db::TablesOpening::Opened> tables;
    for (const auto& t : kGdsTables)
        tables.append(db::TablesOpening::Opened{t.table, t.index});
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocAccountsFolder), tables);
    for (const auto& t : kGdsTables) {
        db::Table& table = Table(t.component);
        table.setTableName(t.table);
        if (!OpenTable(table, t.index, AccountsFolder, t.caption))
            return false;
    }
    FillGDSSources();
    return true;
}

void TBookMaint::FillGDSSources()
{
    auto* box = Find<QComboBox>("GDSSrcCombo");
    const QSignalBlocker quiet(box);
    box->clear();
    db::Table& sources = Table("GDSSrc");
    for (sources.first(); !sources.eof(); sources.next())
        box->addItem(sources.field("DESCR").asString().trimmed(), sources.field("DESCR").asString());
    box->setCurrentIndex(-1);
}

void TBookMaint::GDSSrcComboChange()
{
    auto* box = Find<QComboBox>("GDSSrcCombo");
    db::Table& sources = Table("GDSSrc");
    if (box->currentIndex() >= 0 && sources.isOpen())
        sources.seek(box->currentData().toString(), db::SeekMode::Exact);
}

void TBookMaint::CloseGDSFiles()
{
    for (const auto& t : kGdsTables)
        if (db::Table* table = tableByName_.value(t.component); table && table->isOpen())
            table->close();
}

bool TBookMaint::ReadStandardData(const QString& list, const QString& caption, bool withType, bool closeAfter,
                                  const QList<QComboBox*>& boxes)
{
    db::Table& t = *lookupTable_;
    if (t.isOpen())
        t.close();
    t.setTableName(list);
    if (!OpenTable(t, "TYPE", DataFolder, caption))
        return false;
    QStringList items;
    for (t.first(); !t.eof(); t.next()) {
        const QString descr = t.field("DESCR").asString().trimmed();
        items << (withType ? t.field("TYPE").asString().trimmed() + " - " + descr : descr);
    }
    for (QComboBox* box : boxes) {
        // An empty table leaves the list empty, and its handlers hear of the choice it loses.
        if (items.isEmpty()) {
            box->clear();
            continue;
        }
        // Filled quietly: the list's handlers run once, for the empty choice it ends with, not
        // for each step of the filling.
        {
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(items);
        }
        box->setCurrentIndex(-1);
    }
    if (closeAfter)
        t.close();
    return true;
}

bool TBookMaint::ReadMedicalData(const QString& list, const QString& caption)
{
    db::Table& t = *lookupTable_;
    if (t.isOpen())
        t.close();
    t.setTableName(list);
    if (!OpenTable(t, "TYPE", DataFolder, caption))
        return false;
    medicalCodes_.clear();
    QStringList texts;
    for (t.first(); !t.eof(); t.next()) {
        medicalCodes_ << t.field("TYPE").asString().trimmed();
        texts << t.field("DESCR").asString().trimmed();
    }
    t.close();
    for (int d = 1; d <= 3; ++d) {
        auto* group = Find<QPlainTextEdit>(QStringLiteral("Driver%1MedicalGroup").arg(d));
        group->setPlaceholderText(texts.join('\n'));
        group->setMinimumHeight(16 * int(texts.size()));
    }
    return true;
}

bool TBookMaint::ReadIntoCombos()
{
    // Groups and sources first; the hidden code lists share the boxes' positions.
    auto* charged = Find<QComboBox>("ChargedGroup");
    charged->clear();
    chargedGroupCodes_.clear();
    db::Table& groups = Table("GroupBrowse");
    for (groups.first(); !groups.eof(); groups.next()) {
        chargedGroupCodes_ << groups.field("GROUP").asString();
        charged->addItem(groups.field("DESC").asString().trimmed() + " (" +
                         VehicleTypeDescription(groups.field("VCLTYPE").asString(), true).trimmed() + ")");
    }
    auto* source = Find<QComboBox>("RenterSource");
    source->clear();
    sourceCodes_.clear();
    previousRenterSource_ = -1;
    db::Table& sources = Table("Source");
    for (sources.first(); !sources.eof(); sources.next()) {
        const QString code = sources.field("SOURCE").asString().trimmed();
        if (code == QLatin1String("PRV"))
            previousRenterSource_ = int(sourceCodes_.size());
        sourceCodes_ << code;
        source->addItem(sources.field("DESC").asString().trimmed());
    }
    source->setCurrentIndex(-1);

    auto boxes = [this](std::initializer_list<const char*> names) {
        QList<QComboBox*> l;
        for (const char* n : names)
            l << Find<QComboBox>(n);
        return l;
    };
    // The look-up lists are opened one after the other: on a database server the locks of
    // their opens are asked for together, and so are their first records.
    QList<db::TablesOpening::Opened> lists;
    for (const char* name : {"R4", "R1", "R2", "R3", "R5", "R6", "R8", "R11", "R7"})
        lists.append(db::TablesOpening::Opened{name, QStringLiteral("TYPE")});
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder), lists);
    if (!ReadMedicalData("R4", "Medical condition"))
        return false;
    if (!ReadStandardData("R1", "Residence type", false, true,
                          boxes({"cbResTypeL", "cbResType1", "cbResType2", "cbResType3"})))
        return false;
    if (!ReadStandardData("R2", "Proof of ID", false, true, boxes({"cbID1", "cbID2", "cbID3"})))
        return false;
    if (!ReadStandardData("R3", "Mileage category", false, true, boxes({"cbExpected"})))
        return false;
    if (!ReadStandardData("R5", "Licence type", false, true,
                          boxes({"cbLicence1", "cbLicence2", "cbLicence3", "VemkoLicenceTypes"})))
        return false;
    if (auto* vemko = Find<QComboBox>("VemkoLicenceTypes"); vemko->count() > 2)
        vemko->setItemText(2, "Foreign");
    // Entries 1 and 2 of the licence types carry the screen's own names.
    const QString other = state_.IrishSite ? QStringLiteral("Eire/other") : QStringLiteral("Non-GB");
    for (int d = 1; d <= 3; ++d) {
        QComboBox* licence = Find<QComboBox>(LicenceListName(d));
        while (licence->count() < 3)
            licence->addItem(QString());
        licence->setItemText(1, "Old style UK");
        licence->setItemText(2, other);
        licence->setCurrentIndex(-1);
    }
    if (!ReadStandardData("R6", "Employment type", false, true, boxes({"cbEmploymentType"})))
        return false;
    if (!ReadStandardData("R8", "Payment type", false, true, boxes({"cbPayType"})))
        return false;
    if (!ReadStandardData("R11", "Return condition", false, true, boxes({"cbReturn"})))
        return false;
    // The conviction list stays open for the conviction look-ups of the driver pages.
    return ReadStandardData("R7", "Convictions", true, false, boxes({"cbConvict1", "cbConvict2", "cbConvict3"}));
}

void TBookMaint::SetUpTags()
{
    // The quotation number and insurance cost columns only while debugging.
    if (state_.DebuggingOn)
        return;
    auto* grid = Find<QTableView>("DBGExtend");
    auto* model = static_cast<QStandardItemModel*>(grid->model());
    if (model->columnCount() >= 6)
        model->removeColumns(4, 2);
}

void TBookMaint::ClearVars()
{
    for (const char* name : {"DRenterName", "DRenterAdd1", "DRenterAdd2", "DRenterAdd3", "DRenterAdd4", "DRenterPhone",
                             "DDriverName", "DDriverAdd1", "DDriverAdd2", "DDriverAdd3", "DDriverAdd4", "DDriverPhone",
                             "RentFromDate", "RentToDate", "ReserveNo", "AgreeNo", "Status", "RentalTypeCaption"})
        Find<QLabel>(name)->clear();
    Find<QLabel>("TopInvoice")->setText("0.00");
    Find<QLabel>("TopOwing")->setText("0.00");
    Find<QLabel>("COILabel")->hide();
    Find<QLabel>("VehicleDelivered")->hide();
}

// ---- close-down -------------------------------------------------------------------------

void TBookMaint::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    state_.CalcFieldsOn = false;
    // On a database server the tables' open locks are let go together, one request a folder.
    const db::TablesClosing dataClosing(MainState().GetLocation(TMainState::LocDataFolder));
    const db::TablesClosing accountsClosing(MainState().GetLocation(TMainState::LocAccountsFolder));
    link28_.reset();
    working_.DeleteWorkingTables();
    CloseMarquentaFiles();
    if (accountsOpen_)
        services_->CloseAccountsFiles(*this);
    accountsOpen_ = false;
    if (state_.GDSInUse)
        CloseGDSFiles();
    services_->CloseAgreementQuery(*this);
    // The rest of the screen's own tables are closed here too, their locks going with the
    // others: closed as the screen is destroyed, a server's answer would be waited for with
    // the event loop running over a screen half taken down.
    for (auto& t : tables_)
        if (t->isOpen())
            t->close();
    ready_ = false;
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(true, QString());
}

void TBookMaint::closeEvent(QCloseEvent* event)
{
    // A booking being entered or changed is not dropped without the question Reject asks.
    if (ready_ && !closed_ && !MainState().GetFatalError() && state_.OperationType != TBookingOperation::boIdle) {
        if (!AskYesNo("Do you really want to reject the amendments", false)) {
            event->ignore();
            return;
        }
        CancelTheLot(false);
    }
    FormClose();
    event->accept();
}

void TBookMaint::btnCloseClick() { CloseChildScreen(this); }

// ---- user, month end, command bar -------------------------------------------------------

void TBookMaint::GetUserName()
{
    QString name;
    do {
        CheckForMonthEnd();
        name = AskBox("Please enter your user name", QString(), 10, 0, QColor(), false, false).trimmed();
    } while (name.isEmpty());
    MainState().SetUser(name.toUpper());
    if (TMain* m = TMain::Instance())
        m->SetStatusText(2, name.toUpper());
}

void TBookMaint::CheckForMonthEnd()
{
    TMain* m = TMain::Instance();
    if (m && !m->CheckForMonthEnd(false)) {
        m->SetMonthEndStatus(false);
        Find<QPushButton>("btnInsert")->hide();
    }
}

void TBookMaint::EditOn(bool editing, bool setPages, bool showRemove, bool acceptOn)
{
    ApplyBoxStates(booking::EditStatesFor(editing, setPages, showRemove, acceptOn));
    ShowAcceptHint();
}

booking::TBoxStates TBookMaint::BoxStates(bool emptyBooking)
{
    booking::TBoxStateInput in;
    in.operation = state_.OperationType;
    in.emptyBooking = emptyBooking;
    db::Table& booking = Table("Booking");
    in.loaded = !emptyBooking && booking.isOpen() && !booking.eof() && booking.recNo() > 0;
    in.storedStatus = in.loaded ? int(booking.field("STATUS").asInteger()) : state_.CurrentStatus;
    in.invoiced = in.loaded && booking.field("LINVOICED").asBoolean();
    in.workingStatus = state_.CurrentStatus;
    in.unitChosen = Text("UnitNumber").trimmed().toLongLong() != 0;
    db::Table& tariff = Table("Tariff");
    if (tariff.isOpen()) {
        tariff.cancelScope();
        tariff.first();
        in.specialRates = !tariff.eof();
    }
    for (int d = 2; d <= 3; ++d)
        in.driverOnFile[d] = state_.PersonNumbers[d] != 0;
    return booking::BoxStatesFor(in);
}

void TBookMaint::ApplyBoxStates(const booking::TBoxStates& states)
{
    for (const auto& [name, state] : states.boxes) {
        QWidget* w = FindIfAny<QWidget>(name);
        if (!w)
            continue;
        if (state.text) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(*state.text);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(*state.text);
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(*state.text);
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                g->setTitle(*state.text);
        }
        if (state.toolTip)
            w->setToolTip(*state.toolTip);
        if (state.readOnly)
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setReadOnly(*state.readOnly);
        if (state.enabled)
            w->setEnabled(*state.enabled);
        if (state.shown)
            w->setVisible(*state.shown);
    }
    for (const auto& [page, enabled] : states.pagesEnabled)
        PageWidget(page)->setEnabled(enabled);
    for (const auto& [page, shown] : states.pagesShown)
        SetPageShown(page, shown);
}

void TBookMaint::SetVisibles(bool emptyBooking) { ApplyBoxStates(BoxStates(emptyBooking)); }

namespace {

// Whether a widget of a page is one of its boxes: a named box, label, list, tick box, button,
// grid or panel of the page, not a part of another box (a list's edit, a grid's scroll bars,
// the lines of a memo) and not a page or page control itself.
bool IsPageBox(QWidget* w, const QWidget* page)
{
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QScrollArea*>(w) || qobject_cast<QScrollBar*>(w)
        || w->property("bookPage").isValid())
        return false;
    for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QPlainTextEdit*>(p)
            || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTabBar*>(p))
            return false;
    return true;
}

} // namespace

void TBookMaint::RememberFreshBoxes()
{
    freshBoxes_.clear();
    for (int m = 0; m < MainPageCount; ++m) {
        QWidget* page = pages_.value(MainPageName(static_cast<MainPage>(m)));
        if (!page)
            continue;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!IsPageBox(w, page))
                continue;
            FreshBox f;
            f.box = w;
            f.enabled = !w->testAttribute(Qt::WA_Disabled);
            f.hidden = w->isHidden();
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                f.text = e->text();
                f.readOnly = e->isReadOnly();
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                f.text = l->text();
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                f.index = c->currentIndex();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                f.text = b->text();
                f.checked = b->isChecked();
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                f.text = m->toPlainText();
                f.readOnly = m->isReadOnly();
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                f.text = g->title();
            }
            freshBoxes_.push_back(f);
        }
    }
    // The grids' rows, the scroll bars of the scrolled pages and the tabs' captions.
    freshGrids_.clear();
    freshScrolls_.clear();
    freshTabs_.clear();
    freshTabs_.push_back({MaintTab, {}});
    for (int m = 0; m < MainPageCount; ++m) {
        QWidget* page = pages_.value(MainPageName(static_cast<MainPage>(m)));
        if (!page)
            continue;
        for (auto* grid : page->findChildren<QTableView*>())
            if (auto* model = qobject_cast<QStandardItemModel*>(grid->model()))
                freshGrids_.push_back({model, model->rowCount()});
        for (auto* area : page->findChildren<QScrollArea*>())
            for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                freshScrolls_.push_back({bar, bar->value()});
        for (auto* tabs : page->findChildren<platform::PageControl*>())
            freshTabs_.push_back({tabs, {}});
    }
    for (FreshTabs& t : freshTabs_)
        for (int i = 0; i < t.tabs->count(); ++i)
            t.captions << t.tabs->tabText(i);
    // The header's captions and figures (not the number box and its label, which follow the
    // number box's mode).
    for (QLabel* l : MainPanel->findChildren<QLabel*>()) {
        if (l->objectName().isEmpty() || l->objectName() == QLatin1String("IsAgreement"))
            continue;
        FreshBox f;
        f.box = l;
        f.text = l->text();
        f.enabled = !l->testAttribute(Qt::WA_Disabled);
        f.hidden = l->isHidden();
        freshBoxes_.push_back(f);
    }
}

void TBookMaint::RestoreFreshBoxes()
{
    for (const FreshBox& f : freshBoxes_) {
        QWidget* w = f.box.data();
        if (!w)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(f.text);
            e->setReadOnly(f.readOnly);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(f.text);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(f.index < c->count() ? f.index : -1);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(f.text);
            if (b->isCheckable())
                b->setChecked(f.checked);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(f.text);
            m->setReadOnly(f.readOnly);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(f.text);
        }
        w->setEnabled(f.enabled);
        w->setHidden(f.hidden);
    }
    for (const FreshGrid& g : freshGrids_)
        if (g.model && g.model->rowCount() != g.rows)
            g.model->setRowCount(g.rows);
    for (const FreshScroll& f : freshScrolls_)
        if (f.bar)
            f.bar->setValue(f.value);
    for (const FreshTabs& t : freshTabs_)
        if (t.tabs)
            for (int i = 0; i < t.tabs->count() && i < t.captions.size(); ++i)
                t.tabs->setTabText(i, t.captions[i]);
}

void TBookMaint::InitBook(bool asAgreement, bool readGroup)
{
    state_.InitBook(asAgreement);
    state_.SetToday(db::today());
    if (working_.TempFile().isOpen())
        working_.ResetTotals();
    // The figures shown follow the totals back to nothing: none is left from the booking before.
    for (int n = 1; n <= TotalField::Count; ++n)
        if (auto* label = FindIfAny<QLabel>("Charge" + TotalField::Name(n)))
            label->setText("0.00");
    for (const char* figure : {"TopInvoice", "TopOwing", "AmountStillOwing", "ExtHire", "ExtCDW", "ExtExtras", "ExtVat",
                               "ExtIPT", "RDDailyVat", "RDDailyTotal", "RDHireVat", "RDHireTotal"})
        if (auto* label = FindIfAny<QLabel>(figure))
            label->setText("0.00");
    if (working_.TempExtra().isOpen())
        working_.ClearExtras();
    // Every page back as the screen was made: an empty booking hides its own below, and the
    // pages the booking before hid come back to their places.
    for (int m = 0; m < MainPageCount; ++m)
        SetMainShown(static_cast<MainPage>(m), true);
    for (int p = 0; p < PageCount; ++p)
        SetPageShown(static_cast<BookPage>(p), true);
    SetPageShown(BookPage::GDSTab, false);
    ButtonPanel->setEnabled(true);
    MainPanel->setEnabled(true);
    // A new, empty model of the booking, shown: the boxes put back and the starting values
    // below go into it (and nothing worked out meanwhile is worked out from the last booking).
    const TBookingModel before = model_;
    model_ = TBookingModel();
    model_.KeepNewBookingAnswers(before);
    binding_->Show();
    // Every box of every page as the screen was built (nothing left of the booking before:
    // the miles driven, the weekday names, a driver's age, the entitlement captions, the
    // rows of its grids, where its pages were scrolled to, the captions of its tabs); then the
    // Booking details page at its starting values.
    RestoreFreshBoxes();
    // Emptied between operations, the booking has no rental type: nothing of the last
    // booking's type (a courtesy car's read-only charges) stays on the empty screen.
    if (state_.OperationType == TBookingOperation::boIdle) {
        state_.CurrentRentalType = 0;
        state_.DecodeRentalType();
    }
    SetRateBoxStates();
    Find<QLineEdit>("DamageLiability")->setReadOnly(false);
    Find<QLineEdit>("TheftLiability")->setReadOnly(false);
    SetText("RentalFromDate", state_.TodayText);
    SetText("RentalToDate", state_.TodayText);
    for (const char* day : {"FromDay", "ToDay"})
        if (auto* l = FindIfAny<QLabel>(day))
            l->setText(ShortDayName(state_.Today));
    for (const char* zero : {"CreateDaysText", "DaysCharged", "FreeMiles", "UnitNumber", "MileageOut", "MileageIn"})
        SetText(zero, "0");
    for (const char* amount : {"RDHireCharge", "RDDailyRate", "ExcessPence", "CDWPerDay", "DamageLiability",
                               "TheftLiability", "OverHeightLiability"})
        SetText(amount, "0.00");
    SetText("DaysOnRent", "0");
    // Nothing invoiced yet: no invoiced days, no invoiced-to date, nothing invoiced shown.
    for (const char* zero : {"InvDays", "DaysToInv"})
        if (auto* l = FindIfAny<QLabel>(zero))
            l->setText("0");
    if (auto* l = findChild<QLabel*>("IVDate"))
        l->clear();
    // The figures of an empty booking, shown as such.
    binding_->Show();
    services_->Pricing().SetInterimData(*this, false);
    // The special rates are those of the charged group: the list is filled again as the
    // group is read.
    if (auto* special = Find<QComboBox>("SpecialRate")) {
        const QSignalBlocker quiet(special);
        special->clear();
    }
    for (const char* first : {"ChargedGroup", "cbExpected", "SpecialRate"}) {
        auto* c = Find<QComboBox>(first);
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    Find<QComboBox>("cbResTypeL")->setCurrentIndex(Find<QComboBox>("cbResTypeL")->count() > 2 ? 2 : -1);
    SetText("RenterTimeAtResidence", "0100");
    SetText("CashReceiptDate", state_.TodayText);
    SetText("CashReceiptAmount", "0.00");
    model_.EnteredOn = state_.Today;
    SetText("EnteredBy", MainState().GetUser());
    SetText("BookedOutOn", asAgreement ? state_.TodayText : QString());
    model_.BookedOutAt = asAgreement ? db::now().time().toString("hh:mm") : QString();
    model_.BookedOutBy = asAgreement ? MainState().GetUser() : QString();
    binding_->Show();
    Find<QLabel>("LastRa")->setText("0");
    Find<QLineEdit>("ResNo")->clear();

    SetVisibles(true);
    // Nothing loaded: no command of a booking is offered, and book-in has its own caption.
    for (const char* name : {"btnPrint", "btnAcrobat", "btnAddAdditional"})
        Find<QPushButton>(name)->hide();
    for (const char* name : {"btnGreenCard", "btnAddAdditional", "btnPanic", "btnAccident"})
        Find<QPushButton>(name)->setEnabled(false);
    Find<QPushButton>("btnBookIn")->setText("Book &in");
    Find<QPushButton>("btnBookIn")->setToolTip("Book in a rental agreement");
    // Pages of an empty booking.
    SetMainShown(MainPage::Driver2, false);
    SetMainShown(MainPage::Driver3, false);
    SetMainShown(MainPage::Extensions, false);
    SetPageShown(BookPage::InterimTab, false);
    SetPageShown(BookPage::CompanyTab, false);
    Find<QPushButton>("btnAddAdditional")->hide();
    findChild<QFrame*>("ExchangePanel")->hide();
    // No extra is left half-entered from the booking before.
    if (auto* extra = FindIfAny<QWidget>("EditCharge"))
        extra->hide();
    for (const char* panel : {"Pay001", "Pay002"})
        PageWidget(BookPage::PaymentDetails)->findChild<QWidget*>(panel)->hide();
    PageWidget(BookPage::RenterDetails)->findChild<QWidget*>("NewRenterPanel")->hide();
    PageWidget(BookPage::CashPanel)->findChild<QWidget*>("CashReceiptPanel")->hide();
    MaintTab->setTabText(MainIndex(MainPage::MainRenter), "Renter details");
    InnerTabs(MainPage::MainRenter)->setTabText(2, "Renter details");
    changingTabs_ = true;
    for (int m = 0; m < MainPageCount; ++m)
        if (platform::PageControl* inner = InnerTabs(static_cast<MainPage>(m))) {
            inner->setCurrentIndex(0);
            lastInner_[inner] = 0;
        }
    changingTabs_ = false;
    ClearVars();
    services_->People().ClearPeople(*this);
    SetMandatory();
    SetMainPage(MainPage::BookDet);
    Q_UNUSED(readGroup);
}

void TBookMaint::DecodeRentalType()
{
    state_.DecodeRentalType();
    Find<QLabel>("RentalTypeCaption")->setText(RentalTypeText(state_.CurrentRentalType, false));
    SetRateBoxStates();
}

void TBookMaint::SetRateBoxStates()
{
    ApplyBoxStates(booking::RateBoxStatesFor(state_.CourtesyRental, state_.KeyedDailyRate));
}

void TBookMaint::SetScopes(db::Table& table, std::int64_t number)
{
    const QString key = FormatNumber6(number);
    SetScope(table, key, table.indexName(), key);
}

void TBookMaint::StartOperation(TBookingOperation operation, int rentalType, bool gdsBooking)
{
    state_.OperationType = operation;
    state_.CurrentRentalType = rentalType;
    DecodeRentalType();
    const bool asAgreement = operation != TBookingOperation::boNewReservation;
    InitBook(asAgreement, true);
    state_.OperationType = operation;
    if (operation == TBookingOperation::boBookIn)
        state_.CurrentStatus = 2;
    state_.GDSBooking = gdsBooking;
    SetPageShown(BookPage::GDSTab, gdsBooking);
    SetPageShown(BookPage::CompanyTab, state_.CompanyRental);
    SetPageShown(BookPage::RenterLicenceAddress, !state_.CompanyRental);
    SetPageShown(BookPage::RenterDetails, !state_.CompanyRental);
    SetPageShown(BookPage::RenterWorkAddress, !state_.CompanyRental);
    SetPageShown(BookPage::RenterContactAddress, !state_.CompanyRental);
    SetPageShown(BookPage::COIPanel, state_.OwnInsuranceRental);
    SetMainShown(MainPage::Driver1, !state_.AuthorisedOnlyRental);
    SetPageShown(BookPage::Driver1ContactDetails, rentalType == 7);
    for (int d = 1; d <= 3; ++d)
        DriverEnter(d);
    SetVisibles(IsNewBooking(operation));
    services_->People().SetCompanyTabs(*this);
    EditOn(true, true, true, false);
    Find<QLabel>("COILabel")->setVisible(state_.OwnInsuranceRental);
    SetMandatory();
    SetMainPage(MainPage::BookDet);
}

void TBookMaint::CancelTheLot(bool print)
{
    state_.Rejecting = true;
    services_->AbandonOperation(*this, print);
    EditOn(false, true, false, false);
    // Idle before the screen is emptied, so that it is emptied as the selection state has it.
    state_.OperationType = TBookingOperation::boIdle;
    InitBook(state_.AgreementMode, false);
    state_.Rejecting = false;
    setWindowTitle("Agreement processing");
    CancelClick();
}

void TBookMaint::CancelClick()
{
    findChild<QFrame*>("InsertPanel")->hide();
    ButtonPanel->show();
    Find<QPushButton>("btnPanic")->setEnabled(false);
}

void TBookMaint::btnRejectClick()
{
    if (state_.OperationType == TBookingOperation::boIdle)
        return;
    // While the invoice panel is open, reject is the panel's own.
    if (auto* interim = FindIfAny<QFrame>("InterimPanel"); interim && !interim->isHidden()) {
        if (auto* reject = FindIfAny<QPushButton>("btnRejectInterim"))
            reject->click();
        return;
    }
    if (!AskYesNo("Do you really want to reject the amendments", false))
        return;
    CancelTheLot(true);
}
