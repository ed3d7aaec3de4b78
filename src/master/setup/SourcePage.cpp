/*
 * Builds the page that lists, adds, edits and deletes booking source codes, and keeps its buttons
 * in step with the state of the data link. The link drives the page through callbacks:
 * SourceBeforeEdit allows or refuses an edit and switches to edit mode, while MRead4 returns to
 * read mode after a post or cancel. A new code takes another path, from btnInsert4Click through
 * the NewCode4 field to NewCode4Exit, which checks and stores it. CanDelete4 decides about the
 * Delete button whenever the record or mode changes.
 */
#include "master/setup/SourcePage.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AskBoxes.h"
#include "master/setup/FormHelpers.h"
#include "master/setup/SetupData.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace setupform;

namespace {
const QString kProtectedSource = QStringLiteral("PRV");
}

TSourcePage::TSourcePage(TSetupData& data, QWidget* parent) : QWidget(parent), data_(data)
{
    dataui::DataLink* link = data_.SourceLink.get();
    link->beforeEdit = [this] { return SourceBeforeEdit(); };
    link->afterPost = [this] { MRead4(); };
    link->afterCancel = [this] { MRead4(); };
    link->dataChange = [this] { SourceCodeChange(); };

    SourceGrid = new dataui::DataGrid;
    SourceGrid->setLink(link);
    SourceGrid->setSeekOnKey(true);
    SourceGrid->addColumn("SOURCE", "Code");
    SourceGrid->addColumn("DESC", "Description");
    Navigator = new dataui::DataNavigator;
    Navigator->setLink(link);
    Navigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                  dataui::DataNavigator::Next, dataui::DataNavigator::Last});

    auto* details = new QWidget;
    auto* f = new QFormLayout(details);
    auto* codeRow = new QWidget;
    auto* h = new QHBoxLayout(codeRow);
    h->setContentsMargins(0, 0, 0, 0);
    SourceCode = new dataui::FieldLabel(link, "SOURCE");
    NewCode4 = new QLineEdit;
    NewCode4->setMaxLength(3);
    NewCode4->setMaximumWidth(60);
    // Hidden is the resting state; NewCode4Exit takes a hidden field to mean that no code is being
    // entered.
    NewCode4->hide();
    h->addWidget(SourceCode);
    h->addWidget(NewCode4);
    h->addStretch();
    addRow(f, "Source code", codeRow);
    SourceDesc = addEdit(f, "Description", link, "DESC");
    // setText moves the cursor to the end, so its position is put back to allow typing in the
    // middle of the code. It does not emit textEdited, so the handler does not call itself.
    connect(NewCode4, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int pos = NewCode4->cursorPosition();
        NewCode4->setText(text.toUpper());
        NewCode4->setCursorPosition(pos);
    });
    // Qt emits this on Return and also on loss of focus, so one entry can bring more than one
    // call.
    connect(NewCode4, &QLineEdit::editingFinished, this, &TSourcePage::NewCode4Exit);

    btnInsert4 = new QPushButton("Insert");
    btnDelete4 = new QPushButton("Delete");
    btnAccept4 = new QPushButton("Accept");
    btnReject4 = new QPushButton("Reject");
    connect(btnInsert4, &QPushButton::clicked, this, &TSourcePage::btnInsert4Click);
    connect(btnDelete4, &QPushButton::clicked, this, &TSourcePage::btnDelete4Click);
    connect(btnAccept4, &QPushButton::clicked, this, &TSourcePage::btnAccept4Click);
    connect(btnReject4, &QPushButton::clicked, this, &TSourcePage::btnReject4Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Navigator);
    buttons->addStretch();
    for (QPushButton* b : {btnInsert4, btnDelete4, btnAccept4, btnReject4})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceGrid, 1);
    layout->addWidget(details);
    layout->addLayout(buttons);
}

void TSourcePage::FormCreate()
{
    SourceCodeChange();
    MRead4();
}

bool TSourcePage::isProtected() const
{
    // hasRecord is tested first, so no field is read when the table has no current record.
    return data_.SourceLink->hasRecord() && data_.Sources.field("SOURCE").asString().trimmed() == kProtectedSource;
}

void TSourcePage::setReadMode(bool read)
{
    SourceGrid->setVisible(read);
    Navigator->setEnabled(read);
    btnInsert4->setEnabled(read);
    btnAccept4->setEnabled(!read);
    btnReject4->setEnabled(!read);
    // Read mode alone does not enable Delete, as that also depends on the record; CanDelete4
    // decides it.
    if (!read)
        btnDelete4->setEnabled(false);
}

bool TSourcePage::SourceBeforeEdit()
{
    // Returning false refuses the edit before the page has changed mode.
    if (isProtected())
        return false; // the description of "PRV" stays as it is
    data_.SetUnchanged(TSetupData::SourceCodes, false);
    setReadMode(false);
    emit editStateChanged();
    return true;
}

void TSourcePage::MRead4()
{
    data_.SetUnchanged(TSetupData::SourceCodes, true);
    setReadMode(true);
    // Has to follow setReadMode, which leaves the Delete button as it was.
    CanDelete4();
    Navigator->updateButtons();
    emit editStateChanged();
}

void TSourcePage::SourceCodeChange()
{
    SourceDesc->setReadOnly(isProtected());
    CanDelete4();
}

bool TSourcePage::CanDelete4()
{
    bool allowed = false;
    dataui::DataLink& link = *data_.SourceLink;
    // The conditions that need no search come first, so the bookings are searched only for a
    // record that could otherwise be deleted.
    if (link.hasRecord() && !link.isEditing() && !isProtected()) {
        try {
            const QString code = LeftStr(data_.Sources.field("SOURCE").asString(), 3);
            allowed = !data_.Bookings.seek(code, db::SeekMode::Partial);
        } catch (const db::DbError&) {
            // When the bookings cannot be searched, the code counts as in use.
            allowed = false;
        }
    }
    btnDelete4->setEnabled(allowed);
    return allowed;
}

void TSourcePage::hideNewCode()
{
    NewCode4->hide();
    NewCode4->clear();
    SourceCode->show();
}

void TSourcePage::btnInsert4Click()
{
    if (data_.SourceLink->isEditing())
        return;
    if (!AskYesNo("Do you wish to add a new source code", true)) {
        hideNewCode();
        MRead4();
        return;
    }
    SourceCode->hide();
    NewCode4->clear();
    NewCode4->show();
    NewCode4->setFocus();
}

void TSourcePage::NewCode4Exit()
{
    // A message box or a focus change below can make the field finish editing again; the flag
    // stops that nested call from handling the same code twice.
    if (inNewCodeExit_ || NewCode4->isHidden())
        return;
    inNewCodeExit_ = true;
    const QString code = NewCode4->text().trimmed().toUpper();
    if (code.isEmpty()) {
        hideNewCode();
        inNewCodeExit_ = false;
        return;
    }
    // A duplicate leaves the field open with its text, so the code can be corrected.
    if (data_.Sources.seek(code, db::SeekMode::Exact)) {
        AskOk("This source code is already on file");
        NewCode4->setFocus();
        inNewCodeExit_ = false;
        return;
    }
    // Hidden before the insert, so a later signal from the field is ignored.
    hideNewCode();
    dataui::DataLink& link = *data_.SourceLink;
    try {
        link.insert();
        data_.Sources.field("SOURCE").setAsString(code);
        data_.Sources.field("DESC").setAsString(QString());
        // The second post runs only if the first succeeded and the edit was allowed. That edit
        // passes through SourceBeforeEdit, so "PRV" stops there, and the post that follows returns
        // the page to read mode.
        if (link.post() && link.edit())
            link.post();
    } catch (const db::DbError& e) {
        // Drops the unfinished record, and through afterCancel brings the page back to read mode.
        link.cancel();
        AskOk(e.message());
    }
    SourceDesc->setFocus();
    inNewCodeExit_ = false;
}

void TSourcePage::btnDelete4Click()
{
    // Checked again at the click, because a booking may have taken the code since the button was
    // enabled.
    if (data_.SourceLink->isEditing() || !CanDelete4())
        return;
    if (!AskYesNo("Do you really want to delete this source code", false))
        return;
    try {
        data_.SourceLink->deleteRecord();
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    // Runs after a failed deletion too, so the buttons match whatever record is now current.
    MRead4();
}

void TSourcePage::btnAccept4Click() { setupform::confirmAndPost(*data_.SourceLink); }

void TSourcePage::btnReject4Click() { setupform::confirmAndReject(*data_.SourceLink); }

// Posts without the question that the Accept button goes through.
bool TSourcePage::SaveOnClose() { return data_.SourceLink->post(); }

void TSourcePage::DiscardOnClose() { data_.SourceLink->cancel(); }
