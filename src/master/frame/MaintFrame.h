#pragma once
// TMaintFrame: the common window of the master-data maintenance screens (breakdown cover,
// label formats, makes and models, special rates, and the later fleet, service history and
// renter screens). One screen shows one main table: a tool bar with a record navigator and
// the buttons Insert, Delete, Accept, Reject and Close; a read-only grid of the records; and
// the detail fields of the current record, bound to the table through MainLink().
//
// Behaviour every member gets (state and questions in MaintFrameCore):
// - Opening (FormCreate): the caption is location 29 of the shared state (the member's own
//   window title when that is empty); the main menus are switched off
//   (TMain::SetMenuItems(false, caption), when a main window exists); the tables are
//   opened in the member's order with OpenTable, the first failure stopping; the ready
//   flag takes the result. A failed open closes the screen at once (OpenTable has told the
//   user why).
// - Read mode (MRead): grid shown, navigator enabled and focused, Insert and Close enabled,
//   Accept and Reject disabled, Delete as the member's CanDelete decides.
// - Edit mode (BrowseOff): grid hidden, its room kept so that the tool bar and the detail
//   fields stay where they were while browsing (a member whose list takes turns with other
//   panels gives the room up through the grid's size policy); navigator, Insert, Close and
//   Delete disabled; Accept and Reject enabled when asked. The first keystroke in a bound
//   field puts the main table into edit state; its before-edit step takes the record lock
//   (LockRecord, waiting with "Waiting for data on " + the lock text while another
//   workstation holds the record) and calls BrowseOff(true). The lock is released by the
//   post or cancel that ends the change.
// - Accept: "Confirm record changes" (Yes posts, No drops the change, Cancel stays). Reject:
//   "Do you really want to reject the amendments". Delete: the member's question. Closing
//   while a change is pending: the member's save question (Yes posts, No drops, Cancel
//   keeps the screen open). After each, read mode.
// - Enter in an edit field moves to the next control in tab order.
// - Closing (FormClose): ready flag off, main menus back on (SetMenuItems(true, "")), every
//   table of the screen closed; the window frees itself.
//
// How a member is built:
//   class TBreakMaint : public master::TMaintFrame {
//       TBreakMaint(QWidget* parent)
//           : TMaintFrame("BREAK", {"breakdown code", "Do you really want to delete this ...",
//                                   "Breakdown code information has been changed. ...", "Breakdown"}, parent)
//       {
//           Grid->addColumn("BREAK", "Code");              // grid columns
//           ... bound controls on MainLink() in Detail ...  // detail fields
//           FormCreate({{&MainTable(), "BREAK", "Breakdown"}});
//       }
//       void btnInsertClick() override;                     // the member's own insert
//   };
// Other tables of the screen come from OwnTable(name); the frame owns and closes them.
// TablesOpened() runs once they are open (filters, lists), before the first record shows.
// Members adjust their own controls in ModeChanged(), decide Delete in CanDelete(), and may
// replace OkToAccept() (checks before the confirm question), PostChange() and CancelChange()
// (what Accept, Reject and the close question do to the record), MainBeforeEdit() and
// MainDataChange() (record change of the main table; by default CanDelete(Ready())).
// The link's beforeEdit and dataChange hooks belong to the frame (override the two methods
// instead); members may set the others (calcFields, beforePost, ...) on MainLink(). A record
// a member puts into editing from code (after writing a new record, say) goes through
// EditCurrent(), which takes the same lock. FieldLookupCombo.h offers a drop-down bound to a
// code field whose entries come from a look-up table.
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "master/frame/MaintFrameCore.h"

#include <QList>
#include <QWidget>
#include <deque>
#include <memory>

class QHBoxLayout;
class QToolButton;

namespace master {

class TMaintFrame : public QWidget {
    Q_OBJECT
public:
    ~TMaintFrame() override;

    // State.
    bool Ready() const { return core_->ready(); }
    MaintMode Mode() const { return core_->mode(); }
    // The opening failed (the screen is closing itself).
    bool OpenFailed() const { return openFailed_; }
    QString Caption() const { return caption_; }

    db::Table& MainTable() const { return *mainTable_; }
    dataui::DataLink& MainLink() const { return *link_; }
    MaintFrameCore& Core() const { return *core_; }

    // The methods every member offers.
    void MRead();
    void BrowseOff(bool accept);
    // Sets Delete (and whatever else hangs on the current record) for the ready flag.
    virtual void CanDelete(bool ready);
    void btnCloseClick();
    virtual void btnAcceptClick();
    virtual void btnRejectClick();
    virtual void btnInsertClick() = 0;
    virtual void btnDeleteClick();
    // The close steps, as the window's close runs them.
    bool FormCloseQuery();
    void FormClose();

    // The controls of the frame.
    dataui::DataNavigator* Navigator = nullptr;
    QToolButton* btnInsert = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnAccept = nullptr;
    QToolButton* btnReject = nullptr;
    QToolButton* btnClose = nullptr;
    dataui::DataGrid* Grid = nullptr;
    QWidget* Detail = nullptr; // the member lays out its detail fields here

protected:
    // mainTable: name of the main table (bound to MainLink()).
    TMaintFrame(const QString& mainTable, const MaintTexts& texts, QWidget* parent);

    // A further table of the screen (not yet open), owned and closed by the frame.
    db::Table& OwnTable(const QString& name);

    struct TableToOpen {
        db::Table* table;
        QString index;   // active index, may be empty
        QString caption; // the name the user sees when it cannot be opened
    };
    // The opening steps; false when a table failed (the screen then closes itself).
    bool FormCreate(const QList<TableToOpen>& tables);
    // Gives an edit the width of `chars` characters.
    static void SizeToText(QWidget* edit, int chars);
    // A tool-bar button of the member, placed after Reject.
    QToolButton* AddToolButton(const QString& text, const QString& hint);

    // Member hooks.
    virtual void TablesOpened() {}                // the tables are open, before the first record is shown
    virtual void ModeChanged() {}                 // after read or edit mode was applied
    virtual bool OkToAccept() { return true; }    // checks before "Confirm record changes"
    virtual bool PostChange();                     // default: the main link's post
    virtual void CancelChange();                   // default: the main link's cancel
    virtual void DeleteDeclined() {}               // No to the delete question: where the focus goes
    virtual bool MainBeforeEdit();                 // default: record lock, then BrowseOff(true)
    virtual void MainDataChange();                 // default: CanDelete(Ready())

    // Puts the current record into edit state through the link (the lock and the edit mode
    // follow from the before-edit step). False, after telling the user, when it cannot.
    bool EditCurrent();
    void SetReady(bool on) { core_->setReady(on); }
    // Applies the core's controls to the widgets.
    void ApplyControls();

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::deque<std::unique_ptr<db::Table>> tables_; // the main table first
    db::Table* mainTable_ = nullptr;
    std::unique_ptr<dataui::DataLink> link_;
    std::unique_ptr<MaintFrameCore> core_;
    QHBoxLayout* toolLayout_ = nullptr;
    QString caption_;
    bool openFailed_ = false;
    bool closed_ = false;
};

} // namespace master
