#include "master/frame/MaintFrameCore.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

namespace master {

MaintFrameCore::MaintFrameCore(dataui::DataLink& link, MaintTexts texts) : link_(link), texts_(std::move(texts)) {}

void MaintFrameCore::enterRead()
{
    mode_ = MaintMode::Read;
    acceptEnabled_ = false;
}

void MaintFrameCore::enterEdit(bool accept)
{
    mode_ = MaintMode::Edit;
    acceptEnabled_ = accept;
}

MaintControls MaintFrameCore::controls() const
{
    MaintControls c;
    const bool read = mode_ == MaintMode::Read;
    c.gridVisible = read;
    c.navigatorEnabled = read;
    c.insertEnabled = read;
    c.closeEnabled = read;
    c.deleteEnabled = read && deleteAllowed_;
    c.acceptEnabled = !read && acceptEnabled_;
    c.rejectEnabled = !read && acceptEnabled_;
    return c;
}

void MaintFrameCore::lockForEdit()
{
    db::Table& t = link_.table();
    if (t.state() == db::TableState::Edit || t.state() == db::TableState::Insert)
        return;
    // Re-reads the record under the lock, so the change starts from what is stored now and
    // no other workstation can write the record until it is posted or cancelled.
    LockRecord(t, texts_.lockWhat, false);
}

bool MaintFrameCore::post()
{
    try {
        return postChange ? postChange() : link_.post();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return false;
    }
}

MaintFrameCore::Outcome MaintFrameCore::accept()
{
    if (okToAccept && !okToAccept())
        return Outcome::Stayed;
    switch (AskYesNoCancel(QStringLiteral("Confirm record changes"))) {
    case platform::Answer::Yes:
        return post() ? Outcome::Read : Outcome::Stayed;
    case platform::Answer::No:
        cancelChange ? cancelChange() : link_.cancel();
        return Outcome::Read;
    default: return Outcome::Stayed;
    }
}

MaintFrameCore::Outcome MaintFrameCore::reject()
{
    if (!AskYesNo(QStringLiteral("Do you really want to reject the amendments"), false))
        return Outcome::Stayed;
    cancelChange ? cancelChange() : link_.cancel();
    return Outcome::Read;
}

MaintFrameCore::Outcome MaintFrameCore::deleteCurrent()
{
    if (!link_.hasRecord())
        return Outcome::Stayed;
    if (!AskYesNo(texts_.deleteQuestion, false))
        return Outcome::Stayed;
    try {
        if (link_.isEditing())
            link_.cancel();
        if (!okToDeleteLocked) {
            link_.deleteRecord();
            return Outcome::Read;
        }
        // The use that forbids the delete is looked for as it stands now: under the record's
        // lock and in the delete's own transaction, so nothing can come to use the record
        // between the look and the delete.
        db::Table& t = link_.table();
        LockRecord(t, texts_.lockWhat, false);
        try {
            db::Transaction tx(*t.database());
            if (!okToDeleteLocked()) {
                t.cancel();
                link_.refresh();
                return Outcome::Read;
            }
            link_.deleteRecord();
            tx.commit();
        } catch (...) {
            if (t.state() == db::TableState::Edit)
                t.cancel();
            throw;
        }
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    return Outcome::Read;
}

bool MaintFrameCore::closeQuery()
{
    if (controls().closeEnabled)
        return true;
    switch (AskYesNoCancel(texts_.closeQuestion)) {
    case platform::Answer::Yes:
        if (!post())
            return false;
        enterRead();
        return true;
    case platform::Answer::No:
        cancelChange ? cancelChange() : link_.cancel();
        enterRead();
        return true;
    default: return false;
    }
}

} // namespace master
