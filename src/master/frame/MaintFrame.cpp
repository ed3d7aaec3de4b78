/*
 * Puts widgets over a MaintFrameCore and a DataLink on the main table, and runs a screen from
 * opening to closing. A button click goes to the core, which asks the question and calls back
 * through the hooks to post or cancel; an outcome of Read then leads to MRead(). An edit started
 * through the link passes MainBeforeEdit(), which locks the record and switches to edit mode. The
 * core holds the mode and the flags, and ApplyControls() copies them to the widgets. A member's
 * constructor builds its controls first and calls FormCreate() last.
 */
#include "master/frame/MaintFrame.h"

#include "dataui/EnterMovesOn.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace master {

namespace {

QToolButton* makeButton(QWidget* parent, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    return b;
}

} // namespace

TMaintFrame::TMaintFrame(const QString& mainTable, const MaintTexts& texts, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The table comes first, because the link is built on it and the core on the link.
    mainTable_ = &OwnTable(mainTable);
    link_ = std::make_unique<dataui::DataLink>(*mainTable_);
    core_ = std::make_unique<MaintFrameCore>(*link_, texts);
    // The hooks call virtual methods when they run, not now, so a member's overrides take effect
    // although this constructor runs before the member's.
    core_->okToAccept = [this] { return OkToAccept(); };
    core_->postChange = [this] { return PostChange(); };
    core_->cancelChange = [this] { CancelChange(); };
    link_->beforeEdit = [this] { return MainBeforeEdit(); };
    link_->dataChange = [this] { MainDataChange(); };

    auto* bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    toolLayout_ = new QHBoxLayout(bar);
    toolLayout_->setContentsMargins(4, 2, 4, 2);
    Navigator = new dataui::DataNavigator(bar);
    Navigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                  dataui::DataNavigator::Next, dataui::DataNavigator::Last});
    Navigator->setLink(link_.get());
    toolLayout_->addWidget(Navigator);
    const QString& kind = texts.recordKind;
    // The record kind ends the hint: "label format" gives "Insert a new label format".
    btnInsert = makeButton(bar, QStringLiteral("Insert"), QStringLiteral("Insert a new ") + kind);
    btnDelete = makeButton(bar, QStringLiteral("Delete"), QStringLiteral("Delete the currently selected ") + kind);
    btnAccept = makeButton(bar, QStringLiteral("Accept"), QStringLiteral("Accept amendments made to this ") + kind);
    btnReject = makeButton(bar, QStringLiteral("Reject"), QStringLiteral("Reject amendments made to this ") + kind);
    btnClose = makeButton(bar, QStringLiteral("Close"), QStringLiteral("Return to main menu"));
    for (QToolButton* b : {btnInsert, btnDelete, btnAccept, btnReject})
        toolLayout_->addWidget(b);
    toolLayout_->addStretch();
    toolLayout_->addWidget(btnClose);
    connect(btnInsert, &QToolButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnAccept, &QToolButton::clicked, this, [this] { btnAcceptClick(); });
    connect(btnReject, &QToolButton::clicked, this, [this] { btnRejectClick(); });
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });

    Grid = new dataui::DataGrid(this);
    Grid->setLink(link_.get());
    // The list keeps its room while it is hidden in edit mode: the tool bar and the detail
    // fields stay where the user saw them while browsing, so a click aimed at a box lands in it.
    QSizePolicy gridPolicy = Grid->sizePolicy();
    gridPolicy.setRetainSizeWhenHidden(true);
    Grid->setSizePolicy(gridPolicy);
    Detail = new QWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Grid, 1);
    layout->addWidget(Detail);

    new dataui::EnterMovesOn(this);
    // Shows the core's starting state, read mode with Delete off. MRead() has to wait for
    // FormCreate(), since its call of ModeChanged() would not reach the member's override from
    // this constructor.
    ApplyControls();
}

TMaintFrame::~TMaintFrame()
{
    // The member's hooks may use what the member owned; it is gone by now.
    link_->beforeEdit = {};
    link_->afterEdit = {};
    link_->beforePost = {};
    link_->afterPost = {};
    link_->afterCancel = {};
    link_->afterScroll = {};
    link_->dataChange = {};
    link_->calcFields = {};
    // Controls bound to the link go before the link and the tables.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // The core refers to the link and the link to the main table, so they are freed in that order.
    core_.reset();
    link_.reset();
    for (auto& t : tables_)
        if (t->isOpen())
            t->close();
    tables_.clear();
}

// The reference stays valid while further tables are added, because the list holds pointers to the
// tables and not the tables themselves.
db::Table& TMaintFrame::OwnTable(const QString& name)
{
    tables_.push_back(std::make_unique<db::Table>());
    tables_.back()->setTableName(name);
    return *tables_.back();
}

QToolButton* TMaintFrame::AddToolButton(const QString& text, const QString& hint)
{
    QToolButton* b = makeButton(btnClose->parentWidget(), text, hint);
    // Each new button goes directly after Reject, so the last one added stands first: adding A and
    // then B gives Reject, B, A.
    toolLayout_->insertWidget(toolLayout_->indexOf(btnReject) + 1, b);
    return b;
}

void TMaintFrame::SizeToText(QWidget* edit, int chars)
{
    // Allows three quarters of a W for each character, plus 12 pixels. With a W of 10 pixels, 7
    // characters give 10 * 7 * 3 / 4 = 52, and 64 in all; multiplying before dividing loses less
    // than one pixel.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * chars * 3 / 4 + 12);
}

bool TMaintFrame::FormCreate(const QList<TableToOpen>& tables)
{
    // The menu command's caption; without one, the screen's own title.
    caption_ = MainState().GetLocation(TMainState::LocScreenCaption);
    if (caption_.isEmpty())
        caption_ = windowTitle();
    setWindowTitle(caption_);
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(false, caption_);
    // While the flag is off, a data change during the opening reaches CanDelete() with false, so
    // Delete stays disabled.
    SetReady(false);
    bool ok = true;
    // On a database server the tables' open locks and first records are asked for together.
    QList<db::TablesOpening::Opened> opened;
    for (const TableToOpen& t : tables)
        opened.append(db::TablesOpening::Opened{t.table->tableName(), t.index});
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder), opened);
    for (const TableToOpen& t : tables) {
        if (!OpenTable(*t.table, t.index, DataFolder, t.caption)) {
            ok = false;
            break;
        }
    }
    SetReady(ok);
    if (!ok) {
        // OpenTable has told the user; the screen goes once it has been placed.
        openFailed_ = true;
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
        return false;
    }
    TablesOpened();
    link_->first();
    // The flag is on by now, so this call lets the member judge Delete for the first record before
    // MRead() shows the mode.
    MainDataChange();
    MRead();
    return true;
}

// The core's setters touch no widget, so a change of mode or of the delete rule shows only after
// this has run.
void TMaintFrame::ApplyControls()
{
    const MaintControls c = core_->controls();
    Grid->setVisible(c.gridVisible);
    Navigator->setEnabled(c.navigatorEnabled);
    btnInsert->setEnabled(c.insertEnabled);
    btnDelete->setEnabled(c.deleteEnabled);
    btnAccept->setEnabled(c.acceptEnabled);
    btnReject->setEnabled(c.rejectEnabled);
    btnClose->setEnabled(c.closeEnabled);
}

void TMaintFrame::MRead()
{
    core_->enterRead();
    ApplyControls();
    // Must follow ApplyControls(): edit mode leaves the navigator disabled, and a disabled widget
    // cannot take the focus.
    Navigator->setFocus();
    ModeChanged();
}

void TMaintFrame::BrowseOff(bool accept)
{
    core_->enterEdit(accept);
    ApplyControls();
    ModeChanged();
}

void TMaintFrame::CanDelete(bool ready)
{
    // Remembered in edit mode too, where the button stays disabled whatever the value; it counts
    // again on the return to read mode.
    core_->setDeleteAllowed(ready);
    ApplyControls();
}

void TMaintFrame::btnCloseClick() { CloseChildScreen(this); }

void TMaintFrame::btnAcceptClick()
{
    // Read covers both Yes with a successful post and No with the change dropped. After Stayed the
    // mode is left alone, so the user can go on editing.
    if (core_->accept() == MaintFrameCore::Outcome::Read)
        MRead();
}

void TMaintFrame::btnRejectClick()
{
    if (core_->reject() == MaintFrameCore::Outcome::Read)
        MRead();
}

void TMaintFrame::btnDeleteClick()
{
    // The core answers Stayed both for no record and for a No. Leaving early here keeps
    // DeleteDeclined() for a real No.
    if (!link_->hasRecord())
        return;
    if (core_->deleteCurrent() == MaintFrameCore::Outcome::Read)
        MRead();
    else
        DeleteDeclined();
}

// A db::DbError may leave this method or its override: the core's post() catches it, tells the
// user and reports false, which keeps the screen in edit mode.
bool TMaintFrame::PostChange() { return link_->post(); }

void TMaintFrame::CancelChange() { link_->cancel(); }

bool TMaintFrame::MainBeforeEdit()
{
    // Lock first, then change the mode: when the lock throws db::DbError, BrowseOff() is not
    // reached and the screen stays in read mode.
    core_->lockForEdit();
    BrowseOff(true);
    return true;
}

void TMaintFrame::MainDataChange() { CanDelete(Ready()); }

bool TMaintFrame::EditCurrent()
{
    try {
        return link_->edit();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return false;
    }
}

bool TMaintFrame::FormCloseQuery()
{
    // After Yes or No the core is back in read mode, so the widgets are brought into line; when
    // closing is refused nothing has changed mode.
    const bool ok = core_->closeQuery();
    if (ok)
        ApplyControls();
    return ok;
}

void TMaintFrame::FormClose()
{
    // Set so that a later close event is accepted without asking the save question or running
    // these steps again.
    closed_ = true;
    // Goes off before the tables close, so that a data change caused by the closing does not make
    // a member read a closed table's fields on the strength of Ready().
    SetReady(false);
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(true, QString());
    for (auto& t : tables_)
        if (t->isOpen())
            t->close();
}

void TMaintFrame::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window open with its pending change; FormClose() runs only
    // after the question has been settled.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TMaintFrame::event(QEvent* event)
{
    // Shown as a child window of the main window: no border icons (the screen is left
    // through its Close button, which knows about pending changes).
    if (event->type() == QEvent::ParentChange) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    return QWidget::event(event);
}

} // namespace master
