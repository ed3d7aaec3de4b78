#pragma once
// The state and the decisions of a maintenance screen, without widgets: read mode and edit
// mode, the ready flag, which tool-bar controls are usable, the record lock taken when an
// existing record starts being edited, and the question flows of Accept, Reject, Delete and
// closing. TMaintFrame (MaintFrame.h) puts widgets over it; tests drive it headless on a
// DataLink with the scripted message responder.
//
// Questions go through the counter program's message boxes (AskYesNo, AskYesNoCancel), so
// they work with or without a main window.
#include "dataui/DataLink.h"

#include <QString>
#include <functional>

namespace master {

enum class MaintMode { Read, Edit };

// The wording of one screen.
struct MaintTexts {
    QString recordKind;     // names the record in the button hints: "breakdown code"
    QString deleteQuestion; // "Do you really want to delete this breakdown code"
    QString closeQuestion;  // "Breakdown code information has been changed. Save these changes"
    QString lockWhat;       // what a wait for a record lock names: "Breakdown"
};

// Which tool-bar controls are usable and whether the grid is shown.
struct MaintControls {
    bool gridVisible = true;
    bool navigatorEnabled = true;
    bool insertEnabled = true;
    bool deleteEnabled = false;
    bool acceptEnabled = false;
    bool rejectEnabled = false;
    bool closeEnabled = true;
    bool operator==(const MaintControls&) const = default;
};

class MaintFrameCore {
public:
    MaintFrameCore(dataui::DataLink& link, MaintTexts texts);

    dataui::DataLink& link() const { return link_; }
    const MaintTexts& texts() const { return texts_; }

    // The ready flag: false while the screen opens, true once its tables are open, false
    // again when it closes.
    bool ready() const { return ready_; }
    void setReady(bool on) { ready_ = on; }

    // Read mode: grid, navigator, Insert and Close; Accept and Reject disabled. Edit mode:
    // grid hidden, navigator, Insert, Close and Delete unavailable; Accept and Reject as
    // `accept` says (a screen waiting for a new code has them disabled).
    MaintMode mode() const { return mode_; }
    void enterRead();
    void enterEdit(bool accept);
    // The screen's delete rule for the current record (used in read mode only).
    void setDeleteAllowed(bool on) { deleteAllowed_ = on; }
    bool deleteAllowed() const { return deleteAllowed_; }
    MaintControls controls() const;

    // Puts the current record into edit state under a record lock (LockRecord), waiting
    // with "Waiting for data on " + lockWhat while another workstation holds it. Nothing is
    // done when the record is in edit state already. Throws db::DbError when the record has
    // gone meanwhile.
    void lockForEdit();

    // What the screen does on the steps of the flows; each has a default.
    std::function<bool()> okToAccept;   // checks before "Confirm record changes" (default: none)
    std::function<bool()> postChange;   // writes the change (default: the link's post)
    std::function<void()> cancelChange; // drops the change (default: the link's cancel)
    // A check of use made after the delete question, with the record locked and read again,
    // inside the delete's transaction; false (after telling the user) keeps the record.
    std::function<bool()> okToDeleteLocked;

    // The result of a flow: the screen went back to read mode, or it stays as it was.
    enum class Outcome { Read, Stayed };
    // Accept: the checks, then "Confirm record changes" — Yes posts, No drops the change,
    // Cancel stays in edit mode.
    Outcome accept();
    // Reject: "Do you really want to reject the amendments" — Yes drops the change.
    Outcome reject();
    // Delete: the screen's question — Yes deletes the current record (Read); No gives Stayed.
    // Nothing is asked when there is no record. With okToDeleteLocked the record is locked
    // first and the check decides inside the delete's transaction.
    Outcome deleteCurrent();
    // Closing: in read mode the screen may close; otherwise the screen's save question — Yes
    // posts, No drops the change (both close), Cancel keeps the screen open.
    bool closeQuery();

private:
    bool post();

    dataui::DataLink& link_;
    MaintTexts texts_;
    bool ready_ = false;
    MaintMode mode_ = MaintMode::Read;
    bool acceptEnabled_ = false;
    bool deleteAllowed_ = false;
};

} // namespace master
