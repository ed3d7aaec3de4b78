/*
 * Lists the breakdown codes beside a detail form, and adds a code through an entry box that stands
 * in for the locked code field. Insert opens the box, its loss of focus leads to NewCodeExit, and
 * that ends the entry, asks again, or writes a record and opens it for editing. The box not being
 * hidden is what marks an entry as under way, while inNewCodeExit_ keeps focus changes made during
 * the handling from starting it again.
 */
#include "master/breakdown/BreakMaint.h"

#include "dataui/FieldEdit.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/shell/AskBoxes.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

using dataui::FieldEdit;

TBreakMaint::TBreakMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("BREAK"),
                  {QStringLiteral("breakdown code"), QStringLiteral("Do you really want to delete this breakdown code"),
                   QStringLiteral("Breakdown code information has been changed. Save these changes"),
                   QStringLiteral("Breakdown")},
                  parent)
{
    setObjectName(QStringLiteral("TBreakMaint"));
    Grid->addColumn(QStringLiteral("BREAK"), QStringLiteral("Code"));
    Grid->addColumn(QStringLiteral("DESC"), QStringLiteral("Description"));
    Grid->addColumn(QStringLiteral("EMERGENCY"), QStringLiteral("Emergency number"));

    auto* form = new QFormLayout(Detail);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto* codeRow = new QWidget(Detail);
    auto* codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    BreakCode = new FieldEdit(&MainLink(), QStringLiteral("BREAK"), codeRow);
    BreakCode->setEnabled(false);
    NewCode = new QLineEdit(codeRow);
    // The fleet's addition dialog takes the first three characters of a breakdown line as its
    // code, so a longer code would not match there.
    NewCode->setMaxLength(3);
    NewCode->hide();
    codeLayout->addWidget(BreakCode);
    codeLayout->addWidget(NewCode);
    codeLayout->addStretch();
    form->addRow(QStringLiteral("Breakdown code"), codeRow);
    Description = new FieldEdit(&MainLink(), QStringLiteral("DESC"), Detail);
    form->addRow(QStringLiteral("Description"), Description);
    Emergency = new FieldEdit(&MainLink(), QStringLiteral("EMERGENCY"), Detail);
    form->addRow(QStringLiteral("Emergency number"), Emergency);

    // setText puts the cursor at the end, so its place is restored for typing in mid-text.
    // textEdited follows typing only, so setText does not call this again.
    connect(NewCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int pos = NewCode->cursorPosition();
        NewCode->setText(text.toUpper());
        NewCode->setCursorPosition(pos);
    });
    NewCode->installEventFilter(this);

    SizeToText(BreakCode, 4);
    SizeToText(NewCode, 4);
    SizeToText(Description, 30);
    SizeToText(Emergency, 15);

    FormCreate({{&MainTable(), QStringLiteral("BREAK"), QStringLiteral("Breakdown")}});
}

// isHidden looks at the box's own state, so the answer holds even while the screen around it is
// not on view.
bool TBreakMaint::EnteringCode() const { return !NewCode->isHidden(); }

void TBreakMaint::btnInsertClick()
{
    if (!AskYesNo(QStringLiteral("Do you wish to add a new breakdown code"), true)) {
        MRead();
        return;
    }
    BrowseOff(false);
    BreakCode->hide();
    NewCode->clear();
    NewCode->show();
    NewCode->setFocus();
}

bool TBreakMaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NewCode && event->type() == QEvent::FocusOut) {
        // Leaving the field adds the code; the focus going to a message box or a popup list
        // is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !inNewCodeExit_)
            db::PgConnection::whenNotWaiting(this, [this] { NewCodeExit(); });
    }
    return TMaintFrame::eventFilter(watched, event);
}

void TBreakMaint::NewCodeExit()
{
    // The state is tested again because the entry may have ended between the focus event and this
    // call.
    if (inNewCodeExit_ || !EnteringCode() || !Ready())
        return;
    // Hiding the box or moving the focus below can send it another FocusOut, which this flag makes
    // harmless. Each way out must lower it, or no later code could be added.
    inNewCodeExit_ = true;
    const QString code = NewCode->text().trimmed().toUpper();
    dataui::DataLink& link = MainLink();
    if (code.isEmpty()) {
        // Nothing to add: the insert ends here.
        AskOk(QStringLiteral("An empty breakdown code cannot be added"));
        endCodeEntry();
        MRead();
        inNewCodeExit_ = false;
        return;
    }
    if (link.seekOrStay(code, db::SeekMode::Exact)) {
        AskOk(QStringLiteral("This breakdown code is already on file"));
        NewCode->setFocus();
        NewCode->selectAll();
        inNewCodeExit_ = false;
        return;
    }
    try {
        link.insert();
        MainTable().field(QStringLiteral("BREAK")).setAsString(code);
        MainTable().field(QStringLiteral("DESC")).setAsString(QString());
        MainTable().field(QStringLiteral("EMERGENCY")).setAsString(QString());
        link.post();
    } catch (const db::DbError& e) {
        // The half-made record is dropped before the message waits for an answer.
        link.cancel();
        AskOk(e.message());
        endCodeEntry();
        MRead();
        inNewCodeExit_ = false;
        return;
    }
    // Into editing and written again: the screen is in edit mode with Accept and Reject on
    // the new code, whose description and number are filled in next.
    if (EditCurrent())
        link.post();
    endCodeEntry();
    Description->setFocus();
    inNewCodeExit_ = false;
}

void TBreakMaint::endCodeEntry()
{
    // Once the box is hidden EnteringCode is false, and a late NewCodeExit returns at once.
    NewCode->clear();
    NewCode->hide();
    BreakCode->show();
}

void TBreakMaint::DeleteDeclined() { Description->setFocus(); }
