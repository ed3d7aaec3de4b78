/*
 * Runs the window for one accident or theft claim on a hired vehicle, from first entry to the
 * printed claim form. SetNewClaim stores which claim to show, and the first show event then opens
 * the tables and loads it through ActivateForm. A new claim starts on an entry panel for date,
 * time and driver; adding it writes a record and swaps the panel for tabbed pages whose fields
 * edit the ACCIDENT table through a shared data link. An existing claim goes straight to the
 * pages. Printing accepts and posts the record before the form is printed, while rejecting cancels
 * the edit and can delete a new claim. Both end in finishShowing, which closes the tables and
 * readies the window for another showing.
 */
#include "booking/claims/AccMce.h"

#include "booking/claims/ClaimForm.h"
#include "dataui/DataLink.h"
#include "dataui/EnterMovesOn.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldMemo.h"
#include "db/Clock.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "platform/PageControl.h"
#include "report/ReportPrinter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFullClaimsFlag = 15;
// This is item 0 of the driver list. Code elsewhere tests for index 0 rather than for this text,
// so it has to be added before any named driver.
const QString kUnauthorised = QStringLiteral("An unauthorised driver not covered on this agreement");

// Builds the text key used in the table seeks. Keys of two parts are made by joining two of these,
// as ActivateForm does with unit and then claim.
QString key6(qint64 n) { return FormatNumber6(std::int64_t(n)); }

// The date boxes have an input mask, so an empty one still returns its two slashes as text. The
// conversion therefore has to cope with more than an empty string.
QDate editDate(QLineEdit* e) { return SafeStrToDate(e->text().trimmed()); }

} // namespace

TAccMce::TAccMce(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAccMce"));
    // The link is made before any widget because addField hands its pointer to each field it
    // creates. It is bound to accident_ itself, so the same table object must be reopened on later
    // showings.
    link_ = std::make_unique<dataui::DataLink>(accident_);
    buildWindow();
    // Loading waits for the first show event, since the caller still has to say through
    // SetNewClaim which claim is wanted.
    firstActivation_ = true;
}

TAccMce::~TAccMce()
{
    closeTables();
}

// ---- window ----------------------------------------------------------------------------------

void TAccMce::buildWindow()
{
    // Lays out the tool bar, entry panel and pages one above the other. They are all created here,
    // but showEntryPanel later shows either the entry panel or the other two. The pages have no
    // tabs yet, because their fields depend on a table that is not open at this point.
    auto* root = new QVBoxLayout(this);
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    auto* bar = new QHBoxLayout(toolBar_);
    btnPrint_ = new QToolButton(toolBar_);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setText(QStringLiteral("Print"));
    btnPrint_->setToolTip(QStringLiteral("Print the accident claim form for this accident log"));
    auto* printHint = new QLabel(QStringLiteral("<- Click on this button to print and accept this claim  "), toolBar_);
    btnReject_ = new QToolButton(toolBar_);
    btnReject_->setObjectName(QStringLiteral("btnReject"));
    btnReject_->setText(QStringLiteral("Reject"));
    btnReject_->setToolTip(QStringLiteral("Reject amendments made to this accident claim"));
    rejectHint_ = new QLabel(toolBar_);
    rejectHint_->setObjectName(QStringLiteral("RejectHint"));
    bar->addWidget(btnPrint_);
    bar->addWidget(printHint);
    bar->addWidget(btnReject_);
    bar->addWidget(rejectHint_);
    bar->addStretch();
    connect(btnPrint_, &QToolButton::clicked, this, &TAccMce::btnPrintClick);
    connect(btnReject_, &QToolButton::clicked, this, &TAccMce::btnRejectClick);
    root->addWidget(toolBar_);
    entryPanel_ = buildEntryPanel();
    root->addWidget(entryPanel_);
    buildPages();
    root->addWidget(pages_, 1);
    resize(900, 640);
}

// Builds the panel where a new claim begins. Nothing typed here touches the ACCIDENT table until
// btnAddClick has checked it, so cancelling from this panel has no record to undo.
QWidget* TAccMce::buildEntryPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("EntryPanel"));
    auto* form = new QFormLayout(panel);
    auto dateEdit = [panel](const QString& name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        // In a Qt mask a 0 is a digit that may be left out, so the mask alone lets a part-filled
        // date through. ValidateDateEdit does the real check on leaving the field and again on
        // Add.
        e->setInputMask(QStringLiteral("00/00/0000;_"));
        return e;
    };
    incidentDate_ = dateEdit(QStringLiteral("IncidentDate"));
    incidentTime_ = new QLineEdit(panel);
    incidentTime_->setObjectName(QStringLiteral("IncidentTime"));
    incidentTime_->setMaxLength(5);
    periodLine_ = new QLabel(panel);
    periodLine_->setObjectName(QStringLiteral("PeriodLine"));
    cbRenter_ = new QComboBox(panel);
    cbRenter_->setObjectName(QStringLiteral("cbRenter"));
    driverCaption_ = new QLabel(QStringLiteral("Driver at time of accident"), panel);
    form->addRow(QStringLiteral("Incident date"), incidentDate_);
    form->addRow(QStringLiteral("Incident time"), incidentTime_);
    form->addRow(periodLine_);
    form->addRow(driverCaption_, cbRenter_);

    // These four fields describe a driver who is not on the agreement. They share one container so
    // that choosing a named driver hides them together.
    unlistedPanel_ = new QWidget(panel);
    unlistedPanel_->setObjectName(QStringLiteral("UnlistedDriver"));
    auto* u = new QFormLayout(unlistedPanel_);
    insertName_ = new QLineEdit(unlistedPanel_);
    insertName_->setObjectName(QStringLiteral("InsertNameAndAddress"));
    insertDOB_ = dateEdit(QStringLiteral("InsertDOB"));
    // The helper creates each date box on the outer panel, so the box is moved to the container it
    // must be shown and hidden with.
    insertDOB_->setParent(unlistedPanel_);
    insertPassed_ = dateEdit(QStringLiteral("InsertPassed"));
    insertPassed_->setParent(unlistedPanel_);
    insertLicence_ = new QLineEdit(unlistedPanel_);
    insertLicence_->setObjectName(QStringLiteral("InsertDrivingLicence"));
    insertLicence_->setMaxLength(11);
    u->addRow(QStringLiteral("Driver/last person in charge of vehicle name and address"), insertName_);
    u->addRow(QStringLiteral("Date of birth"), insertDOB_);
    u->addRow(QStringLiteral("Date test passed"), insertPassed_);
    u->addRow(QStringLiteral("Driving licence (Full/provisional)"), insertLicence_);
    form->addRow(unlistedPanel_);

    auto* buttons = new QHBoxLayout;
    btnAdd_ = new QToolButton(panel);
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnAdd_->setText(QStringLiteral("Add"));
    btnAdd_->setToolTip(QStringLiteral("Add this accident claim"));
    addHint_ = new QLabel(QStringLiteral("<- Click on the add icon to the left to proceed with this claim  "), panel);
    addHint_->setObjectName(QStringLiteral("AddHint"));
    btnCancel_ = new QToolButton(panel);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setText(QStringLiteral("Reject"));
    btnCancel_->setToolTip(QStringLiteral("Reject this accident claim"));
    buttons->addWidget(btnAdd_);
    buttons->addWidget(addHint_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(new QLabel(QStringLiteral("<- Click on this icon to reject this claim"), panel));
    buttons->addStretch();
    form->addRow(buttons);
    connect(btnAdd_, &QToolButton::clicked, this, &TAccMce::btnAddClick);
    connect(btnCancel_, &QToolButton::clicked, this, &TAccMce::btnCancelClick);
    // Index 0 is the unauthorised driver, the one choice that needs typed details. ActivateForm
    // blocks this signal while it refills the list, and then sets the panel and the button itself.
    connect(cbRenter_, &QComboBox::currentIndexChanged, this, [this](int i) {
        unlistedPanel_->setVisible(i == 0);
        UpdateAddButton();
    });
    // textEdited fires for the user's typing but not for clear() or setText(), so emptying the
    // boxes in ActivateForm does not mark them as touched.
    for (QLineEdit* e : {insertName_, insertDOB_, insertPassed_, insertLicence_}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (e == insertName_)
                nameTouched_ = true;
            else if (e == insertDOB_)
                dobTouched_ = true;
            else if (e == insertPassed_)
                passedTouched_ = true;
            else
                licenceTouched_ = true;
            UpdateAddButton();
        });
    }
    // The filter on these fields is what notices the user leaving one, and what gives Escape and
    // Enter their meaning on the panel. A field added to the panel needs to be listed here to
    // behave the same way.
    for (QWidget* w : {static_cast<QWidget*>(incidentDate_), static_cast<QWidget*>(incidentTime_),
                       static_cast<QWidget*>(cbRenter_), static_cast<QWidget*>(insertName_),
                       static_cast<QWidget*>(insertDOB_), static_cast<QWidget*>(insertPassed_),
                       static_cast<QWidget*>(insertLicence_)})
        w->installEventFilter(this);
    return panel;
}

// Picks the editor from the field's type in the ACCIDENT table: a check box for a logical field, a
// memo box for a memo, and a line edit for the rest. A name that the table does not have gives
// index -1 and falls back to Char, so it still gets a line edit. The table must be open before
// this is called.
QWidget* TAccMce::addField(QWidget* page, const QString& caption, const QString& field)
{
    auto* form = static_cast<QFormLayout*>(page->layout());
    const int i = accident_.tableDef().fieldIndex(field);
    const db::FieldType type = i >= 0 ? accident_.tableDef().fields[i].type : db::FieldType::Char;
    QWidget* w = nullptr;
    if (type == db::FieldType::Logical) {
        w = new dataui::FieldCheckBox(caption, link_.get(), field, page);
        // The check box carries its own caption, so the label column stays empty.
        form->addRow(QString(), w);
    } else if (type == db::FieldType::Memo) {
        auto* m = new dataui::FieldMemo(link_.get(), field, page);
        m->setMaximumHeight(70);
        w = m;
        form->addRow(caption, w);
    } else {
        w = new dataui::FieldEdit(link_.get(), field, page);
        form->addRow(caption, w);
    }
    // The object name is the field name. setPages, showQuestionFields, goToPage and eventFilter
    // all find the widget by it, so renaming a field here means changing those names too.
    w->setObjectName(field);
    return w;
}

// Makes one tab and returns the inner page, not the scroll area, so that the caller can add rows
// to its form layout. The fields appear in the order of the list.
QWidget* TAccMce::fieldPage(const QString& title, const QList<QPair<QString, QString>>& fields)
{
    auto* page = new QWidget;
    page->setObjectName(title);
    new QFormLayout(page);
    for (const auto& [caption, field] : fields)
        addField(page, caption, field);
    auto* scroll = new QScrollArea;
    // The tab holds the scroll area, so goToPage compares against this name. For the title
    // "Vehicle" the inner page is named "Vehicle" and the scroll area "VehiclePage".
    scroll->setObjectName(title + QStringLiteral("Page"));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    pages_->addTab(scroll, title);
    return page;
}

void TAccMce::buildPages()
{
    pages_ = new platform::PageControl(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    // Any change of tab counts as having looked at the details, which btnPrintClick asks of a new
    // claim. Code that changes the page itself also triggers this, so btnAddClick clears the flag
    // after its own change.
    connect(pages_, &platform::PageControl::currentChanged, this, [this] { detailsVisited_ = true; });
    // Enter moves on in the claim's fields.
    new dataui::EnterMovesOn(pages_);
}

// ---- showing ---------------------------------------------------------------------------------

void TAccMce::SetNewClaim(bool isNew, bool showDriverChoice, int claimType, qint64 unit, qint64 agreement,
                          qint64 claim)
{
    // Only the choices are stored here. ActivateForm reads them when the window is shown, so this
    // call has to come before the showing. The claim number given is used to find an existing
    // claim; for a new one InsertClaim replaces it with a number from SEQNO.
    isNew_ = isNew;
    driverChoiceShown_ = showDriverChoice;
    claimType_ = claimType;
    unit_ = unit;
    agreement_ = agreement;
    claim_ = claim;
    driverCaption_->setVisible(showDriverChoice);
    cbRenter_->setVisible(showDriverChoice);
}

void TAccMce::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get more than one show event, so the flag lets only the first of a showing load
    // the claim. finishShowing sets it again, and the next showing then loads afresh.
    if (firstActivation_) {
        firstActivation_ = false;
        ActivateForm();
    }
}

// Opens the tables in order and stops at the first that fails, leaving those before it open. The
// caller then has closeTables close the whole set.
bool TAccMce::openTables()
{
    struct Open {
        db::Table* table;
        const char* name;
        const char* index;
        const char* caption;
    };
    // The third column is the index the table is opened with, and the seeks rely on it: ACCIDENT
    // is looked up by unit and claim together, VEHICLE by unit, BOOKING by agreement number and
    // RENTER by driver number. An empty name asks for no index.
    const Open opens[] = {{&vtype_, "VTYPE", "TYPE", "Vehicle types"},
                          {&r4_, "R4", "TYPE", "Medical conditions"},
                          {&r5_, "R5", "", "Licence types"},
                          {&r13_, "R13", "", "Type of person"},
                          {&r14_, "R14", "", "Breath test types"},
                          {&accident_, "ACCIDENT", "UNIT", "Accident log"},
                          {&renter_, "RENTER", "RENTER", "Renter"},
                          {&vehicle_, "VEHICLE", "UNIT", "Vehicles"},
                          {&booking_, "BOOKING", "RA", "Agreements"}};
    for (const Open& o : opens) {
        o.table->setTableName(QString::fromLatin1(o.name));
        if (!OpenTable(*o.table, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption)))
            return false;
    }
    return true;
}

void TAccMce::closeTables()
{
    for (db::Table* t : {&vtype_, &r4_, &r5_, &r13_, &r14_, &accident_, &renter_, &vehicle_, &booking_})
        t->close();
}

// Sets the window up for the claim given to SetNewClaim. It also clears what an earlier showing
// left behind, because the same window can be shown again. The order is tables, then pages, then
// record, as each step needs the one before it.
void TAccMce::ActivateForm()
{
    move(0, 0);
    // A fresh form object is made for each showing, and finishShowing drops it.
    form_ = std::make_unique<TQRAccForm>();
    // The rest of this method seeks in the tables straight away, so it cannot go on without all of
    // them.
    if (!openTables()) {
        db::PgConnection::whenNotWaiting(this, [this] { done(QDialog::Rejected); });
        finishShowing();
        return;
    }
    // The pages are made once and kept. Later showings find tabs already present and reuse the
    // same widgets.
    if (pages_->count() == 0)
        buildClaimPages();
    // The table has just been reopened under the link, so the link is brought into step before any
    // field is used.
    link_->resync();
    printed_ = false;
    accepted_ = false;
    rejecting_ = false;
    escaping_ = false;
    // The vehicle leads to its type: the VTYPE number held in the vehicle record is the key into
    // the VTYPE table.
    vehicle_.seek(key6(unit_), db::SeekMode::Exact);
    if (!vehicle_.eof())
        vtype_.seek(key6(vehicle_.field("VTYPE").asInteger()), db::SeekMode::Exact);
    drivers_[0] = drivers_[1] = drivers_[2] = 0;
    chosenDriver_ = 0;
    for (QLineEdit* e : {incidentDate_, incidentTime_, insertName_, insertDOB_, insertPassed_, insertLicence_})
        e->clear();
    // This comes after the pages are built, because adding tabs can change the current one and set
    // the flag. An existing claim starts as already looked at; a new one does not.
    detailsVisited_ = !isNew_;
    rejectHint_->setText(QStringLiteral("<- Click on this button to reject ") +
                         (isNew_ ? QStringLiteral("changes made to ") : QString()) + QStringLiteral("this claim"));
    // The vehicle's details on its page.
    showVehicleDetails();
    if (isNew_) {
        showEntryPanel(true);
        dateTouched_ = timeTouched_ = driverTouched_ = false;
        nameTouched_ = dobTouched_ = passedTouched_ = licenceTouched_ = false;
        // Filling the list would otherwise fire the index handler halfway through, while drivers_
        // and the period are still being set. The lines after unblocking do by hand what the
        // handler would have done.
        cbRenter_->blockSignals(true);
        cbRenter_->clear();
        cbRenter_->addItem(kUnauthorised);
        const QDateTime now = db::now();
        // Without a driver choice the claim is not tied to an agreement, so the allowed incident
        // dates come from the vehicle's time on the fleet. Otherwise they come from the hire.
        // Either way the result is kept in period_ and tested again on Add.
        if (!driverChoiceShown_) {
            // If the vehicle was not found these dates keep their default values and FleetPeriod
            // works from those.
            claims::FleetDates f;
            if (!vehicle_.eof()) {
                f.temporary = vehicle_.field("TEMPORARY").asBoolean();
                f.status = int(vehicle_.field("STATUS").asInteger());
                f.dTon = vehicle_.field("D_TON").asDate();
                f.dToff = vehicle_.field("D_TOFF").asDate();
                f.dPurchase = vehicle_.field("D_PURCHASE").asDate();
                f.dDispose = vehicle_.field("D_DISPOSE").asDate();
            }
            period_ = claims::FleetPeriod(f, now);
            periodLine_->setText(claims::FleetPeriodLine(period_));
        } else {
            booking_.seek(key6(agreement_), db::SeekMode::Exact);
            if (!booking_.eof()) {
                period_ = claims::AgreementPeriod(booking_.field("STARTDATE").asDate(),
                                                  int(booking_.field("HIREDAYS").asInteger()),
                                                  booking_.field("TIMEOUT").asFloat(), booking_.field("TIMEIN").asFloat(),
                                                  int(booking_.field("STATUS").asInteger()), now);
                // The positions matter here. fillDriverChoice and btnAddClick both walk this array
                // in order to match list items with driver numbers.
                drivers_[0] = booking_.field("DRIVER1").asInteger();
                drivers_[1] = booking_.field("DRIVER2").asInteger();
                drivers_[2] = booking_.field("DRIVER3").asInteger();
            } else {
                // With no agreement record an empty period replaces the one from an earlier
                // showing.
                period_ = claims::ClaimPeriod();
            }
            periodLine_->setText(claims::AgreementPeriodLine(period_));
            fillDriverChoice();
        }
        // The unauthorised driver is the starting choice, so the unlisted panel is shown below to
        // match.
        cbRenter_->setCurrentIndex(0);
        cbRenter_->blockSignals(false);
        unlistedPanel_->setVisible(true);
        UpdateAddButton();
        incidentDate_->setFocus();
    } else {
        showEntryPanel(false);
        // ACCIDENT is indexed by unit and then claim number, so the key joins the two in that
        // order. The link is refreshed only once the table stands on the claim, and then the
        // record is locked for editing.
        if (accident_.seek(key6(unit_) + key6(claim_), db::SeekMode::Exact)) {
            link_->resync();
            LockRecord(accident_, QStringLiteral("accident claim"), true);
        }
        pages_->setCurrentIndex(0);
        showQuestionFields();
        // Tabs 0 and 1 are Driver and Vehicle, the first two that buildClaimPages adds. They are
        // closed for an existing claim. This must follow showEntryPanel, which enables every tab.
        pages_->setTabEnabled(0, false);
        pages_->setTabEnabled(1, false);
    }
    // Runs last in both branches, since which tabs and fields show depends on the claim type and
    // not on whether the claim is new.
    setPages();
}

// Fills the two labels at the top of the Vehicle page. InsertClaim calls it again after storing a
// claim, so that the line takes in the incident.
void TAccMce::showVehicleDetails()
{
    // The labels are made in buildClaimPages, so until then there is nothing to fill.
    if (!makeModel_)
        return;
    makeModel_->setText(vtype_.eof() ? QString()
                                     : vtype_.field("MAKE").asString().trimmed() + QLatin1Char(' ') +
                                           vtype_.field("MODEL").asString().trimmed());
    QStringList info;
    if (!vehicle_.eof()) {
        // The year of make is taken from the registration date and left blank when that date is
        // not valid.
        const QDate reg = vehicle_.field("D_REG").asDate();
        info << QStringLiteral("Colour ") + vehicle_.field("COLOUR").asString().trimmed()
             << QStringLiteral("Engine size ") + QString::number(vehicle_.field("SIZE").asInteger())
             << QStringLiteral("Registration ") + vehicle_.field("REG_NO").asString().trimmed()
             << QStringLiteral("Year of make ") + (reg.isValid() ? QString::number(reg.year()) : QString())
             << QStringLiteral("On fleet ") +
                    FormatDateOrBlank(claims::OnFleetDate(vehicle_.field("TEMPORARY").asBoolean(),
                                                          vehicle_.field("D_TON").asDate(),
                                                          vehicle_.field("D_PURCHASE").asDate()));
    }
    if (link_->hasRecord())
        info << QStringLiteral("Incident ") + FormatDateOrBlank(accident_.field("ACC1").asDate()) + QStringLiteral(" at ") +
                    accident_.field("ACC2").asString().trimmed();
    vehicleInfo_->setText(info.join(QStringLiteral("   ")));
}

void TAccMce::fillDriverChoice()
{
    // A rental with unnamed authorised drivers holds the company's number in DRIVER1: it has
    // no renter record, so its item shows the company's number, and a claim made with it
    // takes that number (the claim is then listed in the company's claim log).
    for (qint64 d : drivers_) {
        // Empty places get no item, so item numbers can differ from array positions. With drivers
        // 120, 0 and 45, item 1 is 120 and item 2 is 45. btnAddClick skips the same entries to
        // count back, and the two loops must stay alike.
        if (d <= 0)
            continue;
        if (renter_.seek(key6(d), db::SeekMode::Exact))
            cbRenter_->addItem(FullName(renter_.field("TITLE").asString(), renter_.field("SURNAME").asString(), false,
                                        renter_.field("FORENAME").asString()));
        else
            cbRenter_->addItem(QStringLiteral("Account ") + QString::number(d));
    }
}

// Switches between the two states of the window: the entry panel alone, or the tool bar with the
// pages. It also enables every tab, undoing what an earlier existing claim had disabled.
void TAccMce::showEntryPanel(bool on)
{
    entryPanel_->setVisible(on);
    toolBar_->setVisible(!on);
    pages_->setVisible(!on);
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabEnabled(i, true);
}

void TAccMce::setPages()
{
    // Two conditions decide the layout: whether the full claims flag is on, and whether the claim
    // is an accident (type 0) or a theft (any other type). Driver and Vehicle are not listed
    // below, so they show in every case. A theft with full claims adds Use, Circumstances and
    // Circumstances of theft.
    const bool full = MainState().GetFlags(kFullClaimsFlag);
    const bool accident = claimType_ == 0;
    // Tabs are found by their text, so the titles here must match those in buildClaimPages letter
    // for letter, including the spelling "Witnessess". A title that is not found gives -1 and is
    // passed over without a message.
    auto tab = [this](const QString& title) {
        for (int i = 0; i < pages_->count(); ++i)
            if (pages_->tabText(i) == title)
                return i;
        return -1;
    };
    auto show = [&](const QString& title, bool on) {
        const int i = tab(title);
        if (i >= 0)
            pages_->setTabVisible(i, on);
    };
    show(QStringLiteral("Use"), full);
    show(QStringLiteral("Circumstances"), full);
    for (const char* t : {"Third party vehicle", "Third party property", "Injuries", "Witnessess", "Accident details"})
        show(QString::fromLatin1(t), full && accident);
    show(QStringLiteral("Circumstances of theft"), full && !accident);
    // These fields sit on the Vehicle page, which is always shown, so they are hidden one by one
    // when full claims are off.
    for (const char* f : {"FINANCE1", "FINANCE2", "VCLINUSE", "TOWED", "SEEN1", "SEEN2"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(f)))
            w->setVisible(full);
    if (circumHeading_)
        circumHeading_->setText((accident ? QStringLiteral("Accident") : QStringLiteral("Theft")) +
                                QStringLiteral(" circumstances"));
    // Occupant counts belong to a collision, so they are hidden for a theft even though their page
    // stays.
    for (const char* f : {"OCCUPANTS1", "OCCUPANTS2"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(f)))
            w->setVisible(accident);
    setWindowTitle((accident ? QStringLiteral("Accident") : QStringLiteral("Theft")) + QStringLiteral(" details"));
}

void TAccMce::showQuestionFields()
{
    // Each yes/no question controls the text field that explains it. The field shows only when a
    // record is present and the answer in that record is yes.
    const bool has = link_->hasRecord();
    auto set = [&](const char* question, const char* field) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(field)))
            w->setVisible(has && accident_.field(QString::fromLatin1(question)).asBoolean());
    };
    set("QUESTION1", "CONVICT");
    set("QUESTION2", "ACCIDENTS");
    set("QUESTION4", "MEDICAL");
}

// ---- entry panel -----------------------------------------------------------------------------

bool TAccMce::IncidentDateExit()
{
    // During Escape the user is abandoning the claim, so no complaint about a half-typed date
    // should appear. The true result only means that nothing stops the caller; the field is not
    // marked as touched.
    if (escaping_)
        return true;
    if (!ValidateDateEdit(incidentDate_, false, QStringLiteral("Incident date")))
        return false;
    dateTouched_ = true;
    UpdateAddButton();
    return true;
}

bool TAccMce::IncidentTimeExit()
{
    if (escaping_)
        return true;
    // btnAddClick uses the result to decide whether to go on. The event filter ignores it, so a
    // bad time does not hold the user in the field.
    if (!ValidateTimeEdit(incidentTime_, QString(), QString(), false))
        return false;
    timeTouched_ = true;
    UpdateAddButton();
    return true;
}

void TAccMce::cbRenterExit()
{
    // Leaving the list counts as choosing, even if the selection did not change. That lets the
    // user accept the item already shown.
    driverTouched_ = true;
    UpdateAddButton();
}

// Decides whether Add is available from the touched flags alone, not from the values, which
// btnAddClick checks. Date and time are always needed. The driver list counts only when it is
// shown, and the four typed fields only when no named driver is selected. A claim with a named
// driver thus needs three flags, and one without a driver choice needs six.
void TAccMce::UpdateAddButton()
{
    // An empty list has index -1 and is treated like item 0.
    const bool unlisted = cbRenter_->currentIndex() <= 0;
    bool ok = dateTouched_ && timeTouched_ && (driverTouched_ || !driverChoiceShown_);
    if (ok && unlisted)
        ok = nameTouched_ && dobTouched_ && passedTouched_ && licenceTouched_;
    btnAdd_->setEnabled(ok);
    addHint_->setVisible(ok);
}

bool TAccMce::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a field means moving within the window, not the window losing the focus.
    if (event->type() == QEvent::FocusOut) {
        // Opening the driver list or switching to another window also sends a focus-out. Without
        // this test, merely dropping down the list would mark the driver as chosen.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && entryPanel_->isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The key is handled here and not passed on, because QDialog would otherwise react to it
        // as well. The flag is set around the question so that fields losing focus meanwhile are
        // not validated.
        if (k->key() == Qt::Key_Escape) {
            escaping_ = true;
            btnCancelClick();
            escaping_ = false;
            return true;
        }
        // Enter moves to the next field. Returning true keeps it from reaching the dialog, where
        // it could press a default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // CONSENT and DOB are on the claim pages and have no member pointing to them, so they are
    // recognised by the object name that addField gave them.
    if (event->type() == QEvent::FocusOut && watched->objectName() == QLatin1String("CONSENT")) {
        cbConsentExit();
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched->objectName() == QLatin1String("DOB")) {
        const bool r = QDialog::eventFilter(watched, event);
        DOBExit();
        return r;
    }
    // A focus-out also comes while the window is being hidden, and that must not start a
    // validation.
    if (event->type() == QEvent::FocusOut && isVisible() && !escaping_) {
        if (watched == incidentDate_)
            IncidentDateExit();
        else if (watched == incidentTime_)
            IncidentTimeExit();
        else if (watched == cbRenter_)
            cbRenterExit();
        else if (watched == insertName_ || watched == insertDOB_ || watched == insertPassed_ ||
                 watched == insertLicence_) {
            // Passing through one of these fields without typing also counts as touched. An empty
            // name therefore still gets as far as btnAddClick, which refuses it.
            if (watched == insertName_)
                nameTouched_ = true;
            else if (watched == insertDOB_)
                dobTouched_ = true;
            else if (watched == insertPassed_)
                passedTouched_ = true;
            else
                licenceTouched_ = true;
            UpdateAddButton();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAccMce::btnCancelClick()
{
    // Only the window is closed here. While the entry panel is showing, no claim has been
    // inserted, so there is no record to remove.
    if (AskYesNo(QStringLiteral("Do you want to reject this claim"), false))
        finishShowing();
}

void TAccMce::btnAddClick()
{
    // The touched flags stay set once a field has been valid, so the button can be enabled over a
    // value that has since been spoilt. Both fields are therefore validated again before they are
    // used.
    if (!IncidentDateExit() || !IncidentTimeExit())
        return;
    const QDate date = editDate(incidentDate_);
    const QString timeText = incidentTime_->text().trimmed();
    // The time is read as a decimal number with a full stop between hours and minutes, so "14.30"
    // is passed on as 14.3. Text that is not a number would be read as 0.
    const int time = claims::TimeValue(timeText.toDouble());
    if (!claims::WithinPeriod(period_, date, time)) {
        AskOk(claims::OutsidePeriodMessage(driverChoiceShown_));
        return;
    }
    // When the driver list is hidden its index is disregarded, and the claim takes the typed
    // driver path.
    const int item = driverChoiceShown_ ? cbRenter_->currentIndex() : 0;
    if (item >= 1) {
        // Turns the list item back into a driver number by counting only the filled entries. With
        // drivers 120, 0 and 45, item 2 passes 120 as 1, skips the 0 and stops at 45.
        int n = 0;
        for (qint64 d : drivers_) {
            if (d <= 0)
                continue;
            if (++n == item) {
                chosenDriver_ = d;
                break;
            }
        }
        // Leaves renter_ on the chosen driver for fillDriverFromRenter to read. A number shown as
        // an account has no renter record, and that method checks for this.
        renter_.seek(key6(chosenDriver_), db::SeekMode::Exact);
        InsertClaim(date, timeText, nullptr);
    } else {
        chosenDriver_ = 0;
        claims::UnlistedDriver typed;
        typed.nameAndAddress = insertName_->text();
        if (typed.nameAndAddress.trimmed().isEmpty()) {
            AskOk(QStringLiteral("Please enter the name and address of the driver"));
            insertName_->setFocus();
            return;
        }
        if (!ValidateDateEdit(insertDOB_, false, QStringLiteral("driver date of birth")))
            return;
        if (!ValidateDateEdit(insertPassed_, true, QStringLiteral("date the driver passed their driving test")))
            return;
        typed.birth = editDate(insertDOB_);
        typed.passed = editDate(insertPassed_);
        typed.licence = insertLicence_->text();
        // The fault is found by comparing the typed dates and licence with the incident date. The
        // field to return to is chosen from words in the message, with "licence" tested first, so
        // changing the wording of those messages can send the focus elsewhere.
        if (const auto fault = claims::UnlistedDriverFault(typed, date)) {
            AskOk(*fault);
            if (fault->contains(QStringLiteral("licence")))
                insertLicence_->setFocus();
            else if (fault->contains(QStringLiteral("test passed")))
                insertPassed_->setFocus();
            else
                insertDOB_->setFocus();
            return;
        }
        InsertClaim(date, timeText, &typed);
    }
    showEntryPanel(false);
    pages_->setCurrentIndex(0);
    // Cleared after the change to page 0, because that change may itself have set it. The user
    // then has to open another page, or press Print twice, before a new claim can be accepted.
    detailsVisited_ = false;
    if (QWidget* w = findChild<QWidget*>(QStringLiteral("DRIVERDET")))
        w->setFocus();
}

// Writes the new claim record. A null typed driver means that the driver comes from the renter
// table through chosenDriver_; otherwise the typed details are copied. The record is posted at
// once, so the pages edit a stored claim, and btnRejectClick has to delete it if it is not
// accepted.
void TAccMce::InsertClaim(const QDate& incident, const QString& timeText, const claims::UnlistedDriver* typed)
{
    {
        // The sequence table is open only while a number is drawn, and is closed before the claim
        // record is begun.
        db::Table seqno;
        seqno.setTableName(QStringLiteral("SEQNO"));
        if (!OpenTable(seqno, QString(), DataFolder, QStringLiteral("Sequence numbers")))
            return;
        claim_ = NextSequenceNumber(seqno, 6).wholeUnits();
        seqno.close();
    }
    link_->append();
    db::Table& a = accident_;
    a.field("ACCTYPE").setAsInteger(claimType_);
    a.field("UNIT").setAsInteger(unit_);
    a.field("ICLAIM").setAsInteger(claim_);
    a.field("RA").setAsInteger(agreement_);
    if (!typed) {
        fillDriverFromRenter();
    } else {
        a.field("DRIVERDET").setAsString(typed->nameAndAddress);
        SetDateField(a, QStringLiteral("DOB"), typed->birth);
        SetDateField(a, QStringLiteral("D_PASSTEST"), typed->passed);
        // A renter number of 0 marks a driver who was typed in. In this table DRIVER1 holds the
        // licence text, unlike BOOKING, where the field of that name holds a driver number.
        a.field("RENTER").setAsInteger(0);
        a.field("DRIVER1").setAsString(typed->licence);
    }
    // The age is worked out as of today, not as of the incident, and needs DOB to be filled in
    // already by either branch above.
    a.field("AGE").setAsInteger(claims::DriverAge(a.field("DOB").asDate(), db::today()));
    // Doors start at 0, and so does the value when the vehicle was not found. btnPrintClick
    // refuses a new claim while either is 0, which makes the user fill them in.
    a.field("DOORS").setAsInteger(0);
    a.field("CURRVALUE").setAsInteger(vehicle_.eof() ? 0 : vehicle_.field("INSVAL").asInteger());
    // Every logical field gets a definite no. This has to come before the lines below, which turn
    // some of them to yes.
    for (const db::FieldDef& f : a.tableDef().fields)
        if (f.type == db::FieldType::Logical)
            a.field(f.name).setAsBoolean(false);
    // The answers follow from the text copied from the renter: a renter with convictions on file
    // starts with that question ticked and its details showing. For a typed driver the code above
    // copies no such text.
    a.field("QUESTION1").setAsBoolean(!a.field("CONVICT").asString().trimmed().isEmpty());
    a.field("QUESTION2").setAsBoolean(!a.field("ACCIDENTS").asString().trimmed().isEmpty());
    a.field("QUESTION4").setAsBoolean(!a.field("MEDICAL").asString().trimmed().isEmpty());
    // The third field of each injured party says whether that person was a passenger, so all four
    // start as passengers and not as third parties.
    for (const char* p : {"INJURY13", "INJURY23", "INJURY33", "INJURY43"})
        a.field(QString::fromLatin1(p)).setAsBoolean(true);
    for (const char* n : {"INJURY15", "INJURY25", "INJURY35", "INJURY45", "OCCUPANTS1", "OCCUPANTS2"})
        a.field(QString::fromLatin1(n)).setAsInteger(0);
    SetDateField(a, QStringLiteral("ACC1"), incident);
    a.field("ACC2").setAsString(timeText);
    link_->post();
    // Locked after the post, once the record is stored, so that the pages can go on editing it.
    LockRecord(a, QStringLiteral("accident claim"), true);
    showQuestionFields();
    showVehicleDetails();
}

// Copies the chosen driver's details into the claim being added. It relies on btnAddClick having
// placed renter_ and set chosenDriver_, and on the claim record being open for editing.
void TAccMce::fillDriverFromRenter()
{
    db::Table& a = accident_;
    db::Table& r = renter_;
    // The number is compared as well as the end of table, so that another driver's details are not
    // copied when the seek found no match.
    const bool found = !r.eof() && r.field("RENTER").asInteger() == chosenDriver_;
    if (found) {
        claims::RenterAddress addr;
        addr.title = r.field("TITLE").asString();
        addr.forename = r.field("FORENAME").asString();
        addr.surname = r.field("SURNAME").asString();
        for (int i = 0; i < 6; ++i)
            addr.home[i] = r.field(QStringLiteral("HOME%1").arg(i + 1)).asString();
        addr.postcode = r.field("HOMEP").asString();
        a.field("DRIVERDET").setAsString(claims::PackDriverName(addr));
        SetDateField(a, QStringLiteral("DOB"), r.field("D_BIRTH").asDate());
        SetDateField(a, QStringLiteral("D_PASSTEST"), r.field("D_PASSTEST").asDate());
        QStringList descriptions;
        // All the descriptions are gathered first, in the table's own order, because
        // MedicalConditions turns the renter's stored medical text into words with the help of the
        // whole list.
        for (r4_.first(); !r4_.eof(); r4_.next())
            descriptions << r4_.field("DESCR").asString();
        a.field("MEDICAL").setAsString(claims::MedicalConditions(r.field("MEDICAL").asString(), descriptions));
        a.field("CONVICT").setAsString(claims::UnpackConvict(r.field("CONVICT").asString()));
        a.field("ACCIDENTS").setAsString(claims::UnpackMemo(r.field("ACCIDENT").asString()));
    }
    // Set even when no renter record was found, which is how a claim made on an account number
    // keeps that number.
    a.field("RENTER").setAsInteger(chosenDriver_);
    a.field("DRIVER1").setAsString(QString());
}

// ---- pages -----------------------------------------------------------------------------------

void TAccMce::goToPage(const QString& objectName, const QString& focusField)
{
    // Compares with the name of the scroll area, so callers pass the tab title followed by "Page".
    // An unknown page leaves the current one in place, but the focus is still tried.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == objectName)
            pages_->setCurrentIndex(i);
    if (QWidget* w = findChild<QWidget*>(focusField))
        w->setFocus();
}

void TAccMce::Question1Exit() { showQuestionFields(); }
void TAccMce::Question2Exit() { showQuestionFields(); }
void TAccMce::Question4Exit() { showQuestionFields(); }

void TAccMce::DOBExit()
{
    // Outside an edit the date has not been changed by the user, so the stored age is left alone.
    if (!link_->isEditing())
        return;
    // Moves the typed date from the widget into the record first. Without it the age would be
    // worked out from the earlier date.
    link_->updateRecord();
    accident_.field("AGE").setAsInteger(claims::DriverAge(accident_.field("DOB").asDate(), db::today()));
}

void TAccMce::cbConsentExit()
{
    // Consent is the last question on the Driver page, so leaving it leads on to the Vehicle page.
    // While a claim is being rejected that jump is not wanted.
    if (rejecting_)
        return;
    goToPage(QStringLiteral("VehiclePage"), QStringLiteral("CURRVALUE"));
}

// ---- accept, print, reject -------------------------------------------------------------------

TClaimFormData TAccMce::formData()
{
    // Takes a copy of everything the printed form needs, so that the form does not read the tables
    // itself. Claim values are stored under upper-case field names. Vehicle and type details keep
    // their defaults when those records were not found.
    TClaimFormData d;
    d.fullClaims = MainState().GetFlags(kFullClaimsFlag);
    for (const db::FieldDef& f : accident_.tableDef().fields)
        d.claim.insert(f.name.toUpper(), accident_.field(f.name).value());
    if (!vehicle_.eof()) {
        d.regNo = vehicle_.field("REG_NO").asString();
        d.colour = vehicle_.field("COLOUR").asString();
        const bool temporary = vehicle_.field("TEMPORARY").asBoolean();
        d.onFleet = claims::OnFleetDate(temporary, vehicle_.field("D_TON").asDate(), vehicle_.field("D_PURCHASE").asDate());
        d.registered = vehicle_.field("D_REG").asDate();
        d.leased = vehicle_.field("LEASE").asBoolean();
    }
    if (!vtype_.eof()) {
        d.make = vtype_.field("MAKE").asString();
        d.model = vtype_.field("MODEL").asString();
    }
    for (int i = 0; i <= 30; ++i)
        d.location[i] = MainState().GetLocation(i);
    return d;
}

void TAccMce::btnPrintClick()
{
    // Clicking a tool button does not take the focus by default, so the last field may still hold
    // it. Moving the focus makes that field's leaving code run, such as the new age after a
    // changed date of birth.
    focusNextChild();
    if (!link_->hasRecord())
        return;
    // On a new claim whose other pages have not been opened, the first press only shows the
    // Vehicle page. The flag is then set directly, since no page change is signalled when that
    // page is already the current one, and the next press goes on.
    if (isNew_ && !detailsVisited_) {
        AskOk(QStringLiteral("Please ensure you have entered all details"));
        goToPage(QStringLiteral("VehiclePage"), QStringLiteral("CURRVALUE"));
        detailsVisited_ = true;
        return;
    }
    // The checks below read the record and not the widgets, so pending input has to be written to
    // it first.
    if (!link_->updateRecord())
        return;
    if (isNew_) {
        if (accident_.field("CURRVALUE").asInteger() <= 0) {
            AskOk(QStringLiteral("Please enter the current vehicle value"));
            goToPage(QStringLiteral("VehiclePage"), QStringLiteral("CURRVALUE"));
            return;
        }
        if (accident_.field("DOORS").asInteger() <= 0) {
            AskOk(QStringLiteral("Please enter the number of doors on the vehicle"));
            goToPage(QStringLiteral("VehiclePage"), QStringLiteral("DOORS"));
            return;
        }
        // An unticked consent box may simply have been overlooked, so the user must confirm it.
        // Answering no returns to the box.
        if (!accident_.field("CONSENT").asBoolean() &&
            !AskYesNo(QStringLiteral("Are you sure the vehicle was being driven without your consent"), false)) {
            goToPage(QStringLiteral("DriverPage"), QStringLiteral("CONSENT"));
            return;
        }
    }
    if (!AskYesNo(QStringLiteral("Accept changes to this insurance claim\n"
                                 "This must be accepted before printing the claim form"),
                  true))
        return;
    if (!link_->post())
        return;
    // From here on btnRejectClick keeps the record, even if printer setup is cancelled or printing
    // fails.
    accepted_ = true;
    LockRecord(accident_, QStringLiteral("accident claim"), true);
    // The printer object outlives a showing, so it is created once and used again for later
    // claims.
    if (!printer_)
        printer_ = std::make_unique<report::ReportPrinter>();
    // A setup function stored in printerSetup_ takes the place of the printer's own setup, which
    // otherwise opens with this window as parent.
    const PrinterSetup setup = printerSetup_ ? printerSetup_ : [](report::ReportPrinter& p, QWidget* parent) {
        return p.setup(parent);
    };
    if (!setup(*printer_, this))
        return; // accepted, not printed
    form_->SetupClaimForm(formData());
    const report::PreparedReport prepared = form_->Prepare();
    QString error;
    // A failed print leaves the window open with the claim accepted, so Print can be pressed
    // again.
    if (!printer_->print(prepared, &error)) {
        AskOk(error);
        return;
    }
    printed_ = true;
    // Answering no only brings the question back. The window closes once the user has said yes.
    while (!AskYesNo(QStringLiteral("Please fax this document to the Insurance department with all other relevant "
                                    "documentation\nThis must include the rental agreement"),
                     true)) {
    }
    finishShowing();
}

void TAccMce::btnRejectClick()
{
    if (!AskYesNo(QStringLiteral("Do you want to reject changes made to this insurance claim"), false))
        return;
    // Cancelling the edit can move the focus or refresh fields, and this flag keeps cbConsentExit
    // from changing the page meanwhile. The edit is cancelled first so that the delete acts on a
    // settled record.
    rejecting_ = true;
    if (link_->isEditing())
        link_->cancel();
    // A claim that was never accepted goes; one accepted (printed or not) stays.
    if (isNew_ && !accepted_ && !printed_ && link_->hasRecord() && accident_.field("ICLAIM").asInteger() == claim_ &&
        claim_ > 0)
        accident_.deleteRecord();
    rejecting_ = false;
    finishShowing();
}

void TAccMce::reject()
{
    // Esc and the window's close button go the way of Reject.
    if (entryPanel_->isVisible())
        btnCancelClick();
    else
        btnRejectClick();
}

// The common end of printing and rejecting. The edit is cancelled before the tables close under
// it, and the window is made ready to load again. The dialog result is the same for both, so a
// caller cannot tell them apart by it.
void TAccMce::finishShowing()
{
    if (link_->isEditing())
        link_->cancel();
    closeTables();
    form_.reset();
    firstActivation_ = true;
    // done() is called only while the window is showing, so a second call after it has closed does
    // nothing more to the dialog.
    if (isVisible())
        done(QDialog::Accepted);
}

void TAccMce::closeEvent(QCloseEvent* event)
{
    if (link_->isEditing())
        link_->cancel();
    closeTables();
    form_.reset();
    firstActivation_ = true;
    QDialog::closeEvent(event);
}

// ---- page contents ---------------------------------------------------------------------------

// The pages are built on the first showing, once the claim log's layout is known.
void TAccMce::buildClaimPages()
{
    auto page = [this](const QString& title, const QList<QPair<QString, QString>>& fields) {
        return fieldPage(title, fields);
    };
    // The order of these calls sets the tab numbers, and ActivateForm relies on Driver being 0 and
    // Vehicle 1. Rows with an empty caption continue the answer of the row above.
    page(QStringLiteral("Driver"),
         {{"Driver/last person in charge name and address", "DRIVERDET"},
          {"Date of Birth", "DOB"},
          {"Age", "AGE"},
          {"Driving licence (full/provisional)", "DRIVER1"},
          {"Date test passed", "D_PASSTEST"},
          {"Ever been convicted or is prosecution pending?", "QUESTION1"},
          {"Convictions", "CONVICT"},
          {"Been involved in any accident or made any claim in the last 3 years?", "QUESTION2"},
          {"Accidents", "ACCIDENTS"},
          {"Ever been refused insurance, had a policy cancelled, renewal declined or special terms imposed?", "QUESTION3"},
          {"Any mental or physical infirmity?", "QUESTION4"},
          {"Disabilities", "MEDICAL"},
          {"If a person other than the Insured was driving, was it with your permission?", "CONSENT"}});
    QWidget* vehicle = page(QStringLiteral("Vehicle"), {{"Doors", "DOORS"},
                                     {"Current value", "CURRVALUE"},
                                     {"Is there any outstanding H.P./Financial Interest?", "OSHP"},
                                     {"Is the vehicle still in use?", "VCLINUSE"},
                                     {"Was the vehicle towed to a garage?", "TOWED"},
                                     {"May we move the salvage?", "SALVAGE"},
                                     {"Where can the vehicle be seen?", "SEEN1"},
                                     {"", "SEEN2"},
                                     {"*Lease/H.P./Finance Co. details", "FINANCE1"},
                                     {"", "FINANCE2"}});
    // The vehicle's own details above its answers.
    auto* form = static_cast<QFormLayout*>(vehicle->layout());
    makeModel_ = new QLabel(vehicle);
    makeModel_->setObjectName(QStringLiteral("MakeModel"));
    vehicleInfo_ = new QLabel(vehicle);
    vehicleInfo_->setObjectName(QStringLiteral("VehicleInfo"));
    // Both rows are inserted at the top, so they push the answers down by two. The labels stay
    // empty until showVehicleDetails fills them.
    form->insertRow(0, QStringLiteral("Make and model"), makeModel_);
    form->insertRow(1, QString(), vehicleInfo_);
    QWidget* circumstances = nullptr;
    page(QStringLiteral("Use"), {{"State reason for journey (private is not sufficient)", "JOURNEY"},
                                 {"Travelling from", "TRAVELFROM"},
                                 {"to", "TRAVELTO"},
                                 {"Was the vehicle being used for business?", "BUSINESS"},
                                 {"If yes, give details of goods/samples carried and weight of load", "SAMPLES"}});
    page(QStringLiteral("Third party vehicle"), {{"Name and address of driver", "TPVCL11"},
                                                 {"Postcode", "TPVCL12"},
                                                 {"Tel. No.", "TPVCL13"},
                                                 {"Name and address of owner", "TPVCL21"},
                                                 {"Postcode", "TPVCL22"},
                                                 {"Tel. No.", "TPVCL23"},
                                                 {"Registration Number and details of damage", "TPVCL31"},
                                                 {"", "TPVCL32"},
                                                 {"Name and address of Insurers and Policy Number", "TPVCL41"},
                                                 {"Postcode", "TPVCL42"},
                                                 {"Tel. No.", "TPVCL43"}});
    page(QStringLiteral("Third party property"), {{"Name and address of owner", "TPPROP11"},
                                                  {"Postcode", "TPPROP12"},
                                                  {"Tel. No.", "TPPROP13"},
                                                  {"Details of damage", "TPPROP21"},
                                                  {"", "TPPROP22"}});
    QList<QPair<QString, QString>> injuries;
    // Each injured party has eight fields named by party and then item: for party 2 they run from
    // INJURY21 to INJURY28. InsertClaim sets item 3 and item 5 by these same names.
    for (int p = 1; p <= 4; ++p) {
        const QString n = QString("INJURY%1").arg(p);
        const QString who = QString("Injured party %1: ").arg(p);
        injuries << QPair<QString, QString>{who + "name and address", n + "1"} << QPair<QString, QString>{"", n + "2"}
                 << QPair<QString, QString>{"Passenger (otherwise third party)", n + "3"}
                 << QPair<QString, QString>{"Were seat belts being worn?", n + "4"}
                 << QPair<QString, QString>{"Age", n + "5"}
                 << QPair<QString, QString>{"Nature of injury", n + "6"} << QPair<QString, QString>{"", n + "7"}
                 << QPair<QString, QString>{"Was hospital treatment given?", n + "8"};
    }
    page(QStringLiteral("Injuries"), injuries);
    QList<QPair<QString, QString>> witnesses;
    // Six people share one numbering: 1 to 3 are independent witnesses and 4 to 6 are passengers.
    // For w = 5 the caption is "Passenger 2" and the fields are WITNESS51 and WITNESS52.
    for (int w = 1; w <= 6; ++w) {
        const QString n = QString("WITNESS%1").arg(w);
        witnesses << QPair<QString, QString>{w <= 3 ? QString("Independent witness %1").arg(w)
                                                    : QString("Passenger %1").arg(w - 3),
                                             n + "1"}
                  << QPair<QString, QString>{"", n + "2"};
    }
    page(QStringLiteral("Witnessess"), witnesses);
    circumstances = page(QStringLiteral("Circumstances"), {{"Circumstances", "CIRCUM1"},
                                           {"Who in your opinion was to blame", "CIRCUM2"},
                                           {"Number of occupants of the insured vehicle", "OCCUPANTS1"},
                                           {"Number of occupants of the third party vehicle", "OCCUPANTS2"}});
    circumHeading_ = new QLabel(circumstances);
    circumHeading_->setObjectName(QStringLiteral("CircumHeading"));
    // The heading's text depends on the claim type, so it is left empty here and setPages writes
    // it on each showing.
    static_cast<QFormLayout*>(circumstances->layout())->insertRow(0, circumHeading_);
    page(QStringLiteral("Circumstances of theft"),
         {{"Vehicle last seen: date", "THEFT1"},
          {"Time", "THEFT2"},
          {"Exact location", "THEFT3"},
          {"Exact location where the loss was discovered", "THEFT6"},
          {"Was the vehicle locked", "THEFT7"},
          {"Were the windows/openings closed", "THEFT8"},
          {"Was the ignition key removed", "THEFT9"},
          {"If fitted, was alarm/immobiliser activated?", "THEFT10"},
          {"Was the steering lock set and in operation?", "THEFT11"},
          {"Details of any other anti-theft precautions", "THEFT12"},
          {"Police station to which the theft was reported", "THEFT13"},
          {"Date and time of report to police", "THEFT14"},
          {"Police/crime reference no. allocated to theft", "THEFT15"},
          {"Has any person(s) been apprehended", "THEFT16"},
          {"Do you or the police know or suspect who was responsible", "THEFT17"},
          {"If yes give details", "THEFT18"},
          {"If yes give details", "THEFT19"},
          {"How regularly is the vehicle parked at this location", "THEFT20"},
          {"Where were the keys at the time of the theft", "THEFT21"},
          {"Leaving the vehicle", "THEFT22"},
          {"On discovery of the loss", "THEFT23"}});
    page(QStringLiteral("Accident details"), {{"Exact location i.e. Town/Village", "ACC3"},
                                              {"Name of Road(s)", "ACC4"},
                                              {"Street lighting", "ACC5"},
                                              {"Width of Road", "ACC6"},
                                              {"Distance of insured vehicle from nearside", "ACC7"},
                                              {"Speed Limit", "ACC8"},
                                              {"Speed of the insured vehicle", "ACC9"},
                                              {"Speed of the third party vehicle", "ACC10"},
                                              {"Warning or signal given by the insured", "ACC11"},
                                              {"Warning or signal given by the third party", "ACC12"},
                                              {"Condition of the road", "ACC13"},
                                              {"Condition of the weather", "ACC14"},
                                              {"Lights displayed by the insured", "ACC15"},
                                              {"Lights displayed by the third party", "ACC16"},
                                              {"Reporting Officer's No.", "ACC17"},
                                              {"Station", "ACC18"},
                                              {"Station tel. No.", "ACC19"},
                                              {"Was the accident reported to the police?", "ACC20"},
                                              {"Were statements taken?", "ACC21"}});
    // The detail fields appear or vanish as soon as a box is clicked. QUESTION3 is left out
    // because it has no detail field of its own.
    for (const char* q : {"QUESTION1", "QUESTION2", "QUESTION4"})
        if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(q)))
            connect(box, &QCheckBox::clicked, this, [this] { showQuestionFields(); });
    // These two need the window's event filter for what follows on leaving them: the jump to the
    // Vehicle page and the new age. The pages are built once, so the filter is installed once.
    for (const char* f : {"CONSENT", "DOB"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(f)))
            w->installEventFilter(this);
}
