// The renter database screen: opening, the two modes, read and edit mode, insert, delete,
// accept, reject and close, the searches, the company account check, the transfer of a
// renter to a company and the claim log.
#include "master/renters/RenterMaint.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/SearchEdit.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "master/fleet/ClaimWindow.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/renters/RenterRules.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace master;
using namespace renters;

namespace {

// Location of the site's default licence issuing authority.
constexpr int LocIssuedBy = 12;

// Builds key text through FormatNumber6, as the zero key and the company seek after a transfer do,
// so that scopes and searches compare numbers in one form.
QString renterKey(db::Table& t, const char* field) { return FormatNumber6(t.field(QString::fromLatin1(field)).asInteger()); }

} // namespace

// Construction runs in a fixed order: the tables, the links and their hooks, the controls, the
// opening of the tables, then the mode. The hooks may fire while tables are being opened, so the
// data change handlers return at once until Ready() is true.
TRenterMaint::TRenterMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("RENTER"),
                  {QStringLiteral("renter"), QStringLiteral("Do you really want to delete this renter"),
                   QStringLiteral("renter information has been changed. Save these changes"), QStringLiteral("Renter")},
                  parent),
      company_(OwnTable(QStringLiteral("COMPANY"))), r1_(OwnTable(QStringLiteral("R1"))),
      r6_(OwnTable(QStringLiteral("R6"))), r4_(OwnTable(QStringLiteral("R4"))), r7_(OwnTable(QStringLiteral("R7"))),
      tariff_(OwnTable(QStringLiteral("TARIFF"))), seqno_(OwnTable(QStringLiteral("SEQNO"))),
      accident_(OwnTable(QStringLiteral("ACCIDENT"))), clearlog_(OwnTable(QStringLiteral("CLEARLOG"))),
      booking_(OwnTable(QStringLiteral("BOOKING"))), customer_(OwnTable(QStringLiteral("CUSTOMER")))
{
    setObjectName(QStringLiteral("TRenterMaint"));
    setWindowTitle(QStringLiteral("Renter database"));
    // Companies have a link of their own beside the renter's main link, so each side keeps its own
    // current record and edit state. The claim log link is shared by both modes and is scoped
    // again when the mode changes.
    companyLink_ = std::make_unique<dataui::DataLink>(company_);
    accidentLink_ = std::make_unique<dataui::DataLink>(accident_);
    clearLink_ = std::make_unique<dataui::DataLink>(clearlog_);

    dataui::DataLink& link = MainLink();
    link.addCalculatedField(QStringLiteral("BadRentDisplay"));
    link.calcFields = [this] { RenterCalcFields(); };
    link.beforePost = [this] { return RenterBeforePost(); };
    // After a post or a cancel the renter is read-only again and the lists show the record.
    auto afterWrite = [this] {
        SetForEdit(false);
        PrevalidateRenter();
        loadLicenceTypeAndGroups();
    };
    link.afterPost = afterWrite;
    link.afterCancel = afterWrite;
    companyLink_->beforeEdit = [this] { return companyBeforeEdit(); };
    companyLink_->dataChange = [this] { companyDataChange(); };
    // The double click on a claim goes through this hook and not straight to openClaimWindow, so
    // another way of opening a claim can be put in its place.
    OpenClaim = [this](int type, qint64 unit, qint64 agreement, qint64 claim) {
        openClaimWindow(type, unit, agreement, claim);
    };

    // The controls must exist before FormCreate, because TablesOpened fills the combo boxes from
    // the opened tables.
    buildScreen();
    // The signal comes from the application and not from a control of this screen, so the
    // connection is kept for the destructor to end.
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });

    // Read before FormCreate, since TablesOpened uses it to decide whether the accounts customers
    // are opened at all.
    accountsLink_ = MainState().GetFlags(TMainState::FlagAccountsLink);
    // Each entry gives a table, the index it is opened on and the title for it. The order of an
    // index matters later: the tariff list relies on equal codes standing together, and the logs
    // are scoped by their RENTER index.
    if (!FormCreate({{&company_, QStringLiteral("COMPANY"), QStringLiteral("Company")},
                     {&r1_, QStringLiteral("TYPE"), QStringLiteral("Residence types")},
                     {&r6_, QStringLiteral("TYPE"), QStringLiteral("Employment types")},
                     {&r4_, QStringLiteral("TYPE"), QStringLiteral("Medical history")},
                     {&r7_, QStringLiteral("TYPE"), QStringLiteral("Convictions")},
                     {&tariff_, QStringLiteral("TARIFF"), QStringLiteral("Tariff")},
                     {&seqno_, QString(), QStringLiteral("Sequence numbers")},
                     {&accident_, QStringLiteral("RENTER"), QStringLiteral("Insurance claim log")},
                     {&clearlog_, QStringLiteral("RENTER"), QStringLiteral("Clearance code log")},
                     {&MainTable(), QStringLiteral("RENTNAME"), QStringLiteral("Renters")},
                     {&booking_, QStringLiteral("RENTRES"), QStringLiteral("Bookings")}}))
        return;
    if (!Ready())
        return; // the accounts customers could not be opened: the screen is closing
    // The starting mode is whatever the check box holds, so the first display takes the same path
    // as a later switch by the user.
    cbSwitchClick();
    SetForEdit(false);
}

TRenterMaint::~TRenterMaint()
{
    // Deleting the controls below can move the focus, and onFocusChanged would then work with
    // controls that are already gone.
    disconnect(focusConnection_);
    // The hooks capture this object. They are emptied before the teardown starts, so that a link
    // which cancels or changes during it does not call back into a screen that is partly
    // destroyed.
    dataui::DataLink& link = MainLink();
    link.beforePost = {};
    link.afterPost = {};
    link.afterCancel = {};
    link.calcFields = {};
    companyLink_->beforeEdit = {};
    companyLink_->dataChange = {};
    // The controls bound to this screen's own links go before the links.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Insert, accept, reject and delete all work through this choice, so renterMode_ must not change
// while a record is being edited. ModeChanged keeps to that by disabling the switch outside read
// mode.
dataui::DataLink& TRenterMaint::CurrentLink() const { return renterMode_ ? MainLink() : *companyLink_; }

QString TRenterMaint::CloseQuestion() const
{
    return RecordKind() + QStringLiteral(" information has been changed. Save these changes");
}

// ---- opening -------------------------------------------------------------------------------

void TRenterMaint::TablesOpened()
{
    // On failure the screen is marked not ready and its closing is handed to whenNotWaiting,
    // because the constructor is still running and has yet to test Ready(). The early return
    // leaves the lists unfilled.
    if (accountsLink_ && !OpenTable(customer_, QStringLiteral("CUSTBR"), AccountsFolder, QStringLiteral("Accounts Customer"))) {
        SetReady(false);
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
        return;
    }
    // Walks the whole table in its index order and leaves it at the end, which does no harm as the
    // tables passed here serve only as lists.
    auto entries = [](db::Table& t) {
        QList<QPair<QString, QString>> list;
        for (t.first(); !t.eof(); t.next())
            list << qMakePair(t.field(QStringLiteral("TYPE")).asString(), t.field(QStringLiteral("DESCR")).asString());
        return list;
    };
    static_cast<FieldLookupCombo*>(RenterControl(QStringLiteral("RESTYPE")))->setEntries(entries(r1_));
    EmploymentType->setEntries(entries(r6_));
    // The blank first entry lets a renter have no tariff.
    QList<QPair<QString, QString>> codes{qMakePair(QString(), QString())};
    QString last;
    for (tariff_.first(); !tariff_.eof(); tariff_.next()) {
        const QString code = tariff_.field(QStringLiteral("TARIFF")).asString().trimmed();
        // Comparing with the previous code alone is enough to drop duplicates, because the TARIFF
        // index brings equal codes together. Records with the codes blank, A, A, B give the list
        // blank, A, B, the only blank being the entry put in beforehand.
        if (!code.isEmpty() && code != last)
            codes << qMakePair(code, code);
        last = code;
    }
    static_cast<FieldLookupCombo*>(RenterControl(QStringLiteral("TARIFF")))->setEntries(codes);
    cbLicenceType->setItems(LicenceTypeNames(MainState().GetFlags(TMainState::FlagIrish)));
    ReadConvictionData();
    ReadMedicalData();
    companyLink_->first();
}

// ---- modes ---------------------------------------------------------------------------------

void TRenterMaint::rebuildHints()
{
    const QString kind = RecordKind();
    btnInsert->setToolTip(QStringLiteral("Insert a new ") + kind);
    btnDelete->setToolTip(QStringLiteral("Delete the currently selected ") + kind);
    btnAccept->setToolTip(QStringLiteral("Accept amendments made to this ") + kind);
    btnReject->setToolTip(QStringLiteral("Reject amendments made to this ") + kind);
}

// Carries out the switch between renters and companies. renterMode_ is set first because
// CurrentLink and ModeChanged read it, and the record of the side now showing is then displayed
// afresh.
void TRenterMaint::cbSwitchClick()
{
    renterMode_ = cbSwitch->isChecked();
    RenterPanel->setVisible(renterMode_);
    CompanyPanel->setVisible(!renterMode_);
    Navigator->setLink(&CurrentLink());
    rebuildHints();
    ModeChanged();
    if (renterMode_)
        RenterNoChange();
    else
        CompanyNoChange();
    // The display methods return early while the screen is not ready, so this call is what
    // withholds Delete in that case.
    CanDelete(Ready());
}

// Browsing, switching mode and transferring are possible only in read mode, so the current record
// cannot be changed for another under an edit. The Edit button serves renters only.
void TRenterMaint::ModeChanged()
{
    const bool read = Mode() == MaintMode::Read;
    RenterBrowse->setVisible(read);
    CompanyBrowse->setVisible(read);
    btnEdit->setEnabled(read && renterMode_);
    cbSwitch->setEnabled(read);
    btnTransfer->setEnabled(read);
    if (read)
        WarningLine->clear();
}

// The argument says whether the screen is ready, while the base method is given the final
// permission. Without readiness, open bookings or a current record, both permissions stay false.
void TRenterMaint::CanDelete(bool ready)
{
    bool allowed = false;
    bool transfer = false;
    dataui::DataLink& link = CurrentLink();
    if (ready && booking_.isOpen() && link.hasRecord()) {
        const qint64 number =
            renterMode_ ? MainTable().field(QStringLiteral("RENTER")).asInteger() : company_.field(QStringLiteral("COMPANY")).asInteger();
        const BookingUse use = FindBookingUse(booking_, number);
        // Any use in a booking blocks a delete, but only use as a driver blocks a transfer. A
        // number booked in some other role therefore gives allowed = false and transfer = true.
        allowed = !use.any();
        transfer = !use.asDriver;
    }
    if (renterMode_)
        btnTransfer->setVisible(transfer);
    TMaintFrame::CanDelete(allowed);
}

// Shows the current renter afresh, after a move to another record, an insert or a switch of mode.
// The part on the logs and on deleting is done only in renter mode, as the claim link and the
// Delete button belong to the company side otherwise.
void TRenterMaint::RenterNoChange()
{
    if (!Ready())
        return;
    dataui::DataLink& link = MainLink();
    const bool has = link.hasRecord();
    RenterDetail->setVisible(has);
    PrevalidateRenter();
    updateDeclarationPages();
    ShowPage(LicenceAddressPage);
    if (renterMode_) {
        // With no current renter the logs are scoped to number 0, so they do not go on showing the
        // previous renter's entries.
        const QString key = has ? renterKey(MainTable(), "RENTER") : FormatNumber6(std::int64_t(0));
        // The renter's claims and clearance codes, scoped to the renter once: the same renter
        // shown again (the screen made ready, a page changed) leaves them as they are rather
        // than reading them anew.
        if (key != scopedRenter_) {
            accidentLink_->setScope(key, key);
            clearLink_->setScope(key, key);
            scopedRenter_ = key;
        }
        // A log tab is shown only when it has entries, which can be told only after the scope is
        // set.
        RenterOptions->setTabVisible(ClaimLogPage, accidentLink_->hasRecord());
        RenterOptions->setTabVisible(ClearancePage, clearLink_->hasRecord());
        CanDelete(true);
    }
    loadLicenceTypeAndGroups();
}

void TRenterMaint::CompanyNoChange()
{
    if (!Ready())
        return;
    const bool has = companyLink_->hasRecord();
    CompanyDetail->setVisible(has);
    // Remembered so that onFocusChanged can tell an account the user typed from one that was
    // already stored.
    accountOnEntry_ = has ? company_.field(QStringLiteral("ACCOUNT")).asString() : QString();
    // Passing false only looks up the name: an unknown account met while browsing is left in the
    // record without a message.
    RenterAcNoExit(false);
    if (!renterMode_) {
        const QString key = has ? renterKey(company_, "COMPANY") : FormatNumber6(std::int64_t(0));
        accidentLink_->setScope(key, key);
        // The shared claim link now shows a company. Without this, going from renter 12 to company
        // 30 and back to renter 12 would find the key unchanged and leave company 30's claims on
        // the renter's page.
        scopedRenter_.clear();
        CompanyClaims->setVisible(accidentLink_->hasRecord());
        CanDelete(true);
    }
}

// Notifications that leave the record number unchanged are ignored, so that editing does not
// rebuild the display and jump back to the address page. Number 0 stands for no record.
void TRenterMaint::MainDataChange()
{
    if (!Ready())
        return;
    const qint64 rec = MainLink().hasRecord() ? MainTable().recNo() : 0;
    if (rec == lastRenterRec_)
        return;
    // Stored before the display is rebuilt, so a notification raised during the rebuild stops at
    // the test above.
    lastRenterRec_ = rec;
    RenterNoChange();
}

void TRenterMaint::companyDataChange()
{
    if (!Ready())
        return;
    const qint64 rec = companyLink_->hasRecord() ? company_.recNo() : 0;
    if (rec == lastCompanyRec_) {
        // While the company is being edited the remembered account must stay at its old value, or
        // a newly typed one would look unchanged when the field is left. Outside an edit it
        // follows the record.
        if (!companyLink_->isEditing() && companyLink_->hasRecord())
            accountOnEntry_ = company_.field(QStringLiteral("ACCOUNT")).asString();
        return;
    }
    lastCompanyRec_ = rec;
    CompanyNoChange();
}

// Returning false refuses the edit and leaves the fields read-only, since they are opened only
// once the base method has succeeded.
bool TRenterMaint::MainBeforeEdit()
{
    if (!TMaintFrame::MainBeforeEdit()) // the record lock, then edit mode
        return false;
    PrevalidateRenter();
    SetForEdit(true);
    // A renter just inserted has no licence details yet: they are checked when accepted.
    if (Ready() && !inserted_) {
        if (!CheckLicenceDetails())
            ShowPage(LicenceDetailsPage);
        // Must come after SetForEdit, which enables the fields and resets frozen_ and would undo
        // the freeze.
        applyQualificationFreeze();
    }
    return true;
}

bool TRenterMaint::companyBeforeEdit()
{
    // Locks only at the start of an edit, as the hook can also be reached while one is under way.
    if (!companyLink_->isEditing())
        LockRecord(company_, QStringLiteral("Company"), false);
    BrowseOff(true);
    return true;
}

void TRenterMaint::SetForEdit(bool editable)
{
    // Text fields are made read-only and not disabled, so their contents can still be selected and
    // copied. Other controls are disabled.
    for (QWidget* w : renterEditables_) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setReadOnly(!editable);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->setReadOnly(!editable);
        else
            w->setEnabled(editable);
    }
    for (QCheckBox* b : MedicalCheck)
        b->setEnabled(editable);
    frozen_ = false;
    // The conviction and accident entry panels make sense only during an edit, so leaving it hides
    // them and resets their modes to 0.
    if (!editable) {
        Conviction1Panel->hide();
        Accident1Panel->hide();
        convictionMode_ = accidentMode_ = 0;
    }
}

// Changes the page from code without the check that onPageChanged makes when the user leaves the
// licence details. The guard is needed because setCurrentIndex emits its signal at once.
void TRenterMaint::ShowPage(Page page)
{
    pageGuard_ = true;
    RenterOptions->setCurrentIndex(page);
    pageGuard_ = false;
    // Set here as well, because no signal comes when the page is already the current one.
    currentPage_ = page;
    if (page == LicenceDetailsPage)
        LicenceNumberExit(false);
}

bool TRenterMaint::PageVisible(Page page) const { return RenterOptions->isTabVisible(page); }

void TRenterMaint::onPageChanged(int index)
{
    // The signal gives only the new index, so the page being left has to come from currentPage_,
    // which is updated even when the guard is set.
    const int previous = currentPage_;
    currentPage_ = index;
    if (pageGuard_)
        return;
    // The licence details are left only once they fit the renter.
    if (previous == LicenceDetailsPage && index != previous && !rejecting_ && Ready() && !CheckLicenceDetails()) {
        // Going back would itself count as a page change, so it is done under the guard. A reject
        // is exempt from the check, as its details are about to be discarded.
        pageGuard_ = true;
        RenterOptions->setCurrentIndex(previous);
        pageGuard_ = false;
        currentPage_ = previous;
        return;
    }
    if (index == LicenceDetailsPage)
        LicenceNumberExit(false);
}

// ---- insert, accept, reject, delete, close -------------------------------------------------

void TRenterMaint::btnInsertClick()
{
    if (!AskYesNo(QStringLiteral("Do you wish to add a new ") + RecordKind(), true)) {
        MRead();
        return;
    }
    BrowseOff(false);
    // The number is drawn before a record is started, so a failure here leaves no record to undo.
    qint64 number = 0;
    try {
        number = NextSequenceNumber(seqno_, CustomerCounter).wholeUnits();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        MRead();
        return;
    }
    dataui::DataLink& link = CurrentLink();
    // While the new record is filled and posted, the data change and focus handlers must not act
    // on it half complete. Each way out of this stretch sets the screen ready again.
    SetReady(false);
    try {
        link.insert();
        if (renterMode_) {
            FillNewRenter(MainTable(), number, MainState().GetLocation(LocIssuedBy), db::today());
            convictions_.clear();
            accidents_.clear();
            showConvictions();
            showAccidents();
            for (QCheckBox* b : LicenceGroup)
                b->setChecked(false);
            SetCheckGroupFlags(MedicalCheck, MainTable().field(QStringLiteral("MEDICAL")).asString());
        } else {
            FillNewCompany(company_, number);
        }
        // The record is posted at once and only then opened for editing. Rejecting it therefore
        // cannot be a plain cancel: DeleteIfNotRequired has to delete it.
        link.post();
    } catch (const db::DbError& e) {
        link.cancel();
        SetReady(true);
        AskOk(e.message());
        MRead();
        return;
    }
    SetReady(true);
    // Set before editing starts, because MainBeforeEdit skips the licence check for an inserted
    // renter.
    inserted_ = true;
    insertedNumber_ = number;
    if (renterMode_) {
        // The change was ignored while the screen was not ready, so the record number is noted by
        // hand and the display called directly. A later notification for the same record then does
        // nothing more.
        lastRenterRec_ = MainTable().recNo();
        RenterNoChange();
        if (!EditCurrent()) {
            MRead();
            return;
        }
        ShowPage(LicenceAddressPage);
        RenterControl(QStringLiteral("SURNAME"))->setFocus();
    } else {
        lastCompanyRec_ = company_.recNo();
        CompanyNoChange();
        if (!companyLink_->startEditing()) {
            MRead();
            return;
        }
        CompanyControl(QStringLiteral("CONAME"))->setFocus();
    }
}

void TRenterMaint::btnEditClick()
{
    if (!renterMode_ || Mode() != MaintMode::Read || !MainLink().hasRecord())
        return;
    // Entering editing checks the licence details and freezes the qualifications of a
    // renter who has rented (MainBeforeEdit).
    EditCurrent();
}

bool TRenterMaint::OkToAccept()
{
    // Moving the focus on makes the control being typed in finish its entry and runs the leave
    // handling in onFocusChanged before anything is checked.
    if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w))
        focusNextChild();
    if (!renterMode_)
        return companyLink_->updateRecord();
    // Entries still in the conviction and accident panels are taken over first, then the controls
    // are written to the record, and only after both are the licence details checked.
    if (!flushPanels() || !MainLink().updateRecord())
        return false;
    if (!CheckLicenceDetails()) {
        ShowPage(LicenceDetailsPage);
        return false;
    }
    return true;
}

void TRenterMaint::btnAcceptClick()
{
    TMaintFrame::btnAcceptClick();
    // If the accept was refused the screen is still in edit mode, and the flag must stay set so
    // that a later reject still removes the inserted record.
    if (Mode() == MaintMode::Read)
        inserted_ = false;
}

bool TRenterMaint::PostChange() { return CurrentLink().post(); }

// Ends the edit first and then removes the record if it was inserted and never accepted.
// rejecting_ is held throughout, so unfinished licence details cannot keep the user on their page.
void TRenterMaint::CancelChange()
{
    rejecting_ = true;
    if (renterMode_)
        ShowPage(LicenceAddressPage);
    CurrentLink().cancel();
    DeleteIfNotRequired();
    inserted_ = false;
    rejecting_ = false;
}

void TRenterMaint::DeleteIfNotRequired()
{
    if (!inserted_)
        return;
    inserted_ = false;
    dataui::DataLink& link = CurrentLink();
    db::Table& t = link.table();
    const char* key = renterMode_ ? "RENTER" : "COMPANY";
    // The link may have moved to another record in the meantime. Only the record carrying the
    // number given at insert is deleted.
    if (!link.hasRecord() || t.field(QString::fromLatin1(key)).asInteger() != insertedNumber_)
        return;
    try {
        if (link.isEditing())
            link.cancel();
        link.deleteRecord();
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
}

void TRenterMaint::btnDeleteClick()
{
    dataui::DataLink& link = CurrentLink();
    if (!link.hasRecord())
        return;
    if (!AskYesNo(QStringLiteral("Do you really want to delete this ") + RecordKind(), false))
        return;
    try {
        if (link.isEditing())
            link.cancel();
        // A booking may have been made elsewhere since the record became current.
        const QString numberField = renterMode_ ? QStringLiteral("RENTER") : QStringLiteral("COMPANY");
        // The deletion is passed in as a function, so it goes through the link and the screen
        // follows it. For a company the key is named ID although the number is read from the
        // COMPANY field, while for a renter both are RENTER.
        DeleteUnlessBooked(link.table().database(), link.table().tableName(),
                           renterMode_ ? QStringLiteral("RENTER") : QStringLiteral("ID"),
                           link.table().field(numberField).asInteger(), RecordKind(),
                           [&link] { link.deleteRecord(); });
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    MRead();
    CanDelete(true);
}

// PostChange lets database errors through. Here they are shown and turned into false, so that
// closeEvent can keep the screen open.
bool TRenterMaint::postCurrent()
{
    try {
        return PostChange();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return false;
    }
}

// In edit mode the answer decides: Yes closes only if the post succeeds, No discards the changes
// and closes, and anything else leaves the screen open and still editing.
void TRenterMaint::closeEvent(QCloseEvent* event)
{
    if (Mode() == MaintMode::Edit) {
        switch (AskYesNoCancel(CloseQuestion())) {
        case platform::Answer::Yes:
            if (!postCurrent()) {
                event->ignore();
                return;
            }
            inserted_ = false;
            MRead();
            break;
        case platform::Answer::No:
            CancelChange(); // a record inserted and not accepted goes again, as on Reject
            MRead();
            break;
        default: event->ignore(); return;
        }
    }
    TMaintFrame::closeEvent(event);
}

// ---- company account -----------------------------------------------------------------------

void TRenterMaint::RenterAcNoExit(bool userChange)
{
    // Cleared first, so that each early return below leaves no name from a previous company
    // standing. A blank account is accepted without a message.
    AccountName->clear();
    if (!accountsLink_ || !customer_.isOpen() || !companyLink_->hasRecord())
        return;
    const QString account = company_.field(QStringLiteral("ACCOUNT")).asString().trimmed();
    if (account.isEmpty())
        return;
    if (customer_.seek(CustomerKey(account), db::SeekMode::Exact)) {
        AccountName->setText(customer_.field(QStringLiteral("NAME")).asString());
        return;
    }
    // Browsing never edits a record: only an account the user entered is refused.
    if (!userChange)
        return;
    AskOk(QStringLiteral("This account is not on file"));
    try {
        // The refused account is blanked in the record, which must be locked for editing before a
        // field can be set.
        if (!companyLink_->isEditing())
            LockRecord(company_, QStringLiteral("renter"), false);
        company_.field(QStringLiteral("ACCOUNT")).setAsString(QString());
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    CompanyAccount->setFocus();
}

// ---- focus ---------------------------------------------------------------------------------

bool TRenterMaint::inside(const QWidget* container, const QWidget* w)
{
    // The container counts as inside itself, and a null on either side gives false, so focus
    // coming from nowhere counts as outside.
    return w && container && (w == container || container->isAncestorOf(w));
}

void TRenterMaint::onFocusChanged(QWidget* old, QWidget* now)
{
    // Focus going to a message box or a list popup, or coming back from one, is neither
    // leaving nor entering.
    if (!now || now->window() != window() || (old && old->window() != window()))
        return;
    if (!Ready())
        return;
    // Leaving.
    if (old == LicenceNumber)
        LicenceNumberExit(true);
    // The comparison ignores surrounding blanks: going from "100" to "100 " is no change and only
    // looks up the name. The remembered value is read again afterwards because RenterAcNoExit may
    // have blanked the account.
    if (old == CompanyAccount && companyLink_->hasRecord()) {
        const QString account = company_.field(QStringLiteral("ACCOUNT")).asString();
        RenterAcNoExit(account.trimmed() != accountOnEntry_.trimmed());
        accountOnEntry_ = company_.field(QStringLiteral("ACCOUNT")).asString();
    }
    const bool wasDate = old == DateOfBirth || old == DatePassed || old == DateExpires;
    const bool isDate = now == DateOfBirth || now == DatePassed || now == DateExpires;
    // The three dates act as one group. Tabbing from DateOfBirth to DatePassed makes both flags
    // true and does nothing; the dates are processed only when the focus leaves all three.
    if (wasDate && !isDate) {
        if (TMain* m = TMain::Instance())
            m->SetMarquentaException(true);
        SetLicenceDates();
    }
    if (inside(Conviction1Panel, old) && !inside(Conviction1Panel, now))
        Conviction1PanelExit();
    if (inside(Accident1Panel, old) && !inside(Accident1Panel, now))
        Accident1PanelExit();
    // Entering.
    if (isDate && !wasDate)
        if (TMain* m = TMain::Instance())
            m->SetMarquentaException(false); // an error while a date is typed does not end the program
    if (inside(MedicalGroup, now) && !inside(MedicalGroup, old))
        PrepareForEdit();
    if (inside(CompanyBrowse, now) && !inside(CompanyBrowse, old))
        CompanySearch->clear();
}

// ---- transfer and claims -------------------------------------------------------------------

void TRenterMaint::btnTransferClick()
{
    if (!renterMode_ || Mode() != MaintMode::Read || !MainLink().hasRecord())
        return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to do this - this operation cannot be undone"), false))
        return;
    // Read beforehand, because after the transfer the link stands on another renter while the
    // number is still needed to find the new company.
    const qint64 number = MainTable().field(QStringLiteral("RENTER")).asInteger();
    try {
        TransferRenterToCompany(MainTable().database(), number);
    } catch (const db::DbError& e) {
        AskOk(e.message());
        // Both sides are read again even on failure, so the screen shows what the database now
        // holds.
        MainLink().refresh();
        companyLink_->refresh();
        return;
    }
    MainLink().refresh(); // the renter has gone: the next one shows
    companyLink_->refresh();
    MRead();
    cbSwitch->setChecked(false);
    // setChecked does not emit clicked, so the switch to companies is carried out by this call.
    cbSwitchClick();
    // The company is found by the renter's old number, which needs the ID index. The usual COMPANY
    // order is put back afterwards for browsing.
    companyLink_->setIndexName(QStringLiteral("ID"));
    companyLink_->seek(FormatNumber6(number), db::SeekMode::Exact);
    companyLink_->setIndexName(QStringLiteral("COMPANY"));
}

void TRenterMaint::DBGAccidentDblClick()
{
    if (!accidentLink_->hasRecord())
        return;
    // The values are copied out before the window opens, so the call does not depend on the claim
    // list staying where it is.
    const int type = int(accident_.field(QStringLiteral("ACCTYPE")).asInteger());
    const qint64 unit = accident_.field(QStringLiteral("UNIT")).asInteger();
    const qint64 agreement = accident_.field(QStringLiteral("RA")).asInteger();
    const qint64 claim = accident_.field(QStringLiteral("ICLAIM")).asInteger();
    if (OpenClaim)
        OpenClaim(type, unit, agreement, claim);
    // The claim may have changed: the list is read again.
    accidentLink_->refresh();
    // The claim may have been the only one, so the list is hidden if nothing is left: the tab in
    // renter mode, the panel in company mode.
    if (renterMode_)
        RenterOptions->setTabVisible(ClaimLogPage, accidentLink_->hasRecord());
    else
        CompanyClaims->setVisible(accidentLink_->hasRecord());
}

void TRenterMaint::openClaimWindow(int type, qint64 unit, qint64 agreement, qint64 claim)
{
    if (!HasClaimWindow()) {
        AskOk(QStringLiteral("The insurance claim log is not available"));
        return;
    }
    ClaimRequest r;
    r.isNew = false; // an existing claim, with the driver panel shown
    r.driverPanel = true;
    r.claimType = type;
    r.unit = unit;
    r.agreement = agreement;
    r.claim = claim;
    // A false result means that a claim window is already in use, and the request is dropped after
    // the message.
    if (!ShowClaimWindow(r))
        AskOk(QStringLiteral("The insurance claim processor is already running. Please exit Quintarell and try again"));
}
