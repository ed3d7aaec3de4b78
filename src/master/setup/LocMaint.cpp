/*
 * Builds the set-up screen from five pages that share one set of tables, and decides when the user
 * may change page or leave. The tables are opened first; if that fails no page is created, the
 * page pointers stay null and the screen closes itself. A tab change is reported after the tab has
 * moved, so a refused change is undone by moving the tab back. Closing settles the unsaved changes
 * table by table before the tables are closed, and any refusal on the way keeps the screen open.
 */
#include "master/setup/LocMaint.h"

#include "dataui/EnterMovesOn.h"
#include "dataui/FieldEdit.h"
#include "main/SharedState.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "master/setup/ExtrasPage.h"
#include "master/setup/LocationPage.h"
#include "master/setup/SourcePage.h"
#include "master/setup/TariffPage.h"
#include "master/setup/UtilitiesPage.h"
#include "platform/PageControl.h"
#include "db/PgConnection.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TLocMaint::TLocMaint(TMain* main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName("TLocMaint");
    FormCreate();
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete the pages would outlive data_ and its links. After a failed opening MaintTab is null and
// the delete does nothing.
TLocMaint::~TLocMaint()
{
    // The pages' widgets are bound to the tables' links: they go first.
    delete MaintTab;
    MaintTab = nullptr;
}

void TLocMaint::FormCreate()
{
    const QString caption = MainState().GetLocation(TMainState::LocScreenCaption);
    setWindowTitle(caption);
    if (main_)
        main_->SetMenuItems(false, caption);

    btnClose = new QPushButton("Return to menu", this);
    connect(btnClose, &QPushButton::clicked, this, &TLocMaint::btnCloseClick);
    auto* layout = new QVBoxLayout(this);

    if (!data_.OpenTables()) {
        // The message has been shown; the screen closes once it is on screen.
        layout->addWidget(new QLabel("Location File Maintenance", this));
        layout->addWidget(btnClose, 0, Qt::AlignRight);
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
        // Leaves Ready() false, which is what lets FormCloseQuery pass without asking anything.
        return;
    }

    MaintTab = new platform::PageControl(this);
    Location = new TLocationPage(data_);
    Tariff = new TTariffPage(data_);
    Extras = new TExtrasPage(data_);
    Sources = new TSourcePage(data_);
    Utilities = new TUtilitiesPage(data_);
    // Each page scrolls when the window is too small for it, so that "Return to menu" below
    // the pages stays in view.
    const auto addPage = [this](QWidget* page, const QString& title) {
        // The scroll area takes ownership of the page and MaintTab of the scroll area, so deleting
        // MaintTab deletes the pages too.
        auto* scroll = new QScrollArea;
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        MaintTab->addTab(scroll, title);
    };
    // The order of these calls must match the Page enum, because MaintTabChange compares the tab
    // index with it: "Price tariff" is 1 and "Utilities" is 4.
    addPage(Location, "Location");
    addPage(Tariff, "Price tariff");
    addPage(Extras, "Extras");
    addPage(Sources, "Source codes");
    addPage(Utilities, "Utilities");
    Utilities->PageChangeAllowed = [this] { return MaintTabChanging(); };
    // Connected after the tabs are added: the first tab added makes QTabWidget emit
    // currentChanged, which would run the page-change check in the middle of construction.
    connect(MaintTab, &platform::PageControl::currentChanged, this, &TLocMaint::onPageChanged);
    connect(&data_, &TSetupData::closeStateChanged, this, &TLocMaint::UpdateCloseButton);

    layout->addWidget(MaintTab, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    data_.SetReady(true);
    // The calculated fields of the records the tables opened on, now that the pages have set
    // them up; the records themselves were read a moment ago.
    for (dataui::DataLink* link : {data_.SystemLink.get(), data_.SeqnoLink.get(), data_.StatsLink.get(),
                                   data_.SourceLink.get(), data_.GroupLink.get(), data_.ExtraLink.get(),
                                   data_.USVehicleLink.get(), data_.MailLink.get(), data_.BackupLink.get()})
        link->resync();
    Location->FormCreate();
    Tariff->FormCreate();
    Extras->FormCreate();
    Sources->FormCreate();
    Utilities->FormCreate();
    MaintTab->setCurrentIndex(LocationPage);
    currentPage_ = LocationPage;
    new dataui::EnterMovesOn(this);
    // Has to follow the building of the pages, since it searches for the edits that exist at this
    // moment.
    watchNumericFields();
    UpdateCloseButton();
}

// The button's state is also what MaintTabChanging reads, so disabling it blocks page changes as
// well as closing.
void TLocMaint::UpdateCloseButton() { btnClose->setEnabled(!Ready() || data_.CloseAllowed()); }

void TLocMaint::btnCloseClick() { CloseChildScreen(this); }

// ---- pages ----------------------------------------------------------------------------------

bool TLocMaint::MaintTabChanging()
{
    if (!btnClose->isEnabled() || (Utilities && Utilities->MatchPanelShown()))
        return false;
    // Reached only when the change is allowed, so a refused change leaves both tables as they
    // were.
    data_.Vehicles.refresh();
    data_.USVehicleLink->refresh();
    return true;
}

// Going from "Extras" (2) to "Utilities" (4) during an edit, index 4 arrives, the check refuses,
// and the tab returns to currentPage_, still 2.
void TLocMaint::onPageChanged(int index)
{
    // Putting a tab back emits currentChanged again at once; the flag stops that nested call from
    // being treated as a move by the user.
    if (revertingPage_)
        return;
    if (!MaintTabChanging()) {
        revertingPage_ = true;
        MaintTab->setCurrentIndex(currentPage_);
        revertingPage_ = false;
        return;
    }
    currentPage_ = index;
    MaintTabChange(index);
}

void TLocMaint::MaintTabChange(int index)
{
    if (index == UtilitiesPage) {
        if (!AskYesNo("Are you sure you want to enter this section", false)) {
            revertingPage_ = true;
            MaintTab->setCurrentIndex(LocationPage);
            revertingPage_ = false;
            // onPageChanged has already stored UtilitiesPage here. Left so, the next refused
            // change would put the user on "Utilities" without the question.
            currentPage_ = LocationPage;
            return;
        }
        Utilities->RefreshLists();
    } else if (index == PriceTariffPage) {
        Tariff->GroupTabs->setCurrentIndex(0);
    }
}

// ---- closing --------------------------------------------------------------------------------

bool TLocMaint::FormCloseQuery()
{
    if (!Ready())
        return true;
    struct Question {
        TSetupData::Editable table;
        const char* text;
        std::function<bool()> save;
        std::function<void()> discard;
    };
    const Question questions[] = {
        {TSetupData::SiteRecord, "Location information has been changed. Save these changes",
         [this] { return Location->SaveOnClose(); }, [this] { Location->DiscardOnClose(); }},
        {TSetupData::VehicleGroups, "Vehicle group information has been changed. Save these changes",
         [this] { return Tariff->SaveOnClose(); }, [this] { Tariff->DiscardOnClose(); }},
        {TSetupData::Extras, "Extras information has been changed. Save these changes",
         [this] { return Extras->SaveOnClose(); }, [this] { Extras->DiscardOnClose(); }},
        {TSetupData::SourceCodes, "Source code information has been changed. Save these changes",
         [this] { return Sources->SaveOnClose(); }, [this] { Sources->DiscardOnClose(); }},
    };
    // The tables are settled one at a time, so cancelling at a later question does not bring back
    // what an earlier one has already saved or discarded.
    for (const Question& q : questions) {
        if (data_.Unchanged(q.table))
            continue;
        switch (AskYesNoCancel(q.text)) {
        case platform::Answer::Yes:
            if (!q.save())
                return false; // refused: the screen stays open on the changes
            break;
        case platform::Answer::No: q.discard(); break;
        default: return false;
        }
    }
    // A unit-status change still in edit is dropped with the screen.
    data_.USVehicleLink->cancel();
    return true;
}

// Also runs after a failed opening, where it gives back the main menu that FormCreate switched
// off. Ready() turns false before the tables close, so that checks guarded by it stop consulting
// them.
void TLocMaint::FormClose()
{
    data_.SetReady(false);
    if (main_)
        main_->SetMenuItems(true, QString());
    data_.CloseTables();
}

void TLocMaint::closeEvent(QCloseEvent* event)
{
    // A second close event is accepted at once, without repeating the questions or closing the
    // tables twice.
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    FormClose();
    event->accept();
}

// ---- numeric fields -------------------------------------------------------------------------

void TLocMaint::watchNumericFields()
{
    // While a number or code is typed, a conversion error is the field's own message and no
    // reason to end the program.
    if (!main_)
        return;
    for (dataui::FieldEdit* edit : findChildren<dataui::FieldEdit*>()) {
        dataui::DataLink* link = edit->link();
        // An edit without an open link, or naming a field its table lacks, has no field type to
        // look up and is passed over.
        if (!link || !link->isOpen() || !link->table().hasField(edit->fieldName()))
            continue;
        const db::FieldType t = link->table().field(edit->fieldName()).def().type;
        if (t != db::FieldType::Char && t != db::FieldType::Memo && t != db::FieldType::Date)
            edit->installEventFilter(this);
    }
}

bool TLocMaint::eventFilter(QObject* watched, QEvent* event)
{
    if (main_) {
        if (event->type() == QEvent::FocusIn)
            main_->SetMarquentaException(false); // ExceptionEnter
        else if (event->type() == QEvent::FocusOut)
            main_->SetMarquentaException(true); // ExceptionExit
    }
    // The events are only observed; passing them to the base class lets the edit still receive its
    // focus changes.
    return QWidget::eventFilter(watched, event);
}
