/*
 * Puts every message box of the program through platform::ask, so whichever responder is installed
 * decides how a box is shown and answered. The simple boxes build a BoxRequest, send it and reduce
 * the answer to a bool or to one of three values. AskBox also prepares the shared question dialog,
 * whose entry carries the text in and out, and keeps the outcome for AskBoxResult.
 */
#include "main/shell/AskBoxes.h"

#include "main/SharedState.h"
#include "main/dialogs/AskBoxDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

namespace {

// A QPointer turns null when its dialog is destroyed, so AskBoxDialog then makes a new one instead
// of returning a dangling pointer.
QPointer<TAskBoxDlg>& askDialog()
{
    static QPointer<TAskBoxDlg> dialog;
    return dialog;
}

// Stays 0 until a first question box has been answered.
int& lastResult()
{
    static int result = 0;
    return result;
}

platform::BoxRequest request(platform::BoxKind kind, const QString& message)
{
    platform::BoxRequest r;
    r.kind = kind;
    r.title = MainState().GetAppName();
    r.text = message;
    return r;
}

} // namespace

void AskOk(const QString& message) { platform::ask(request(platform::BoxKind::Ok, message)); }

bool AskYesNo(const QString& message, bool defaultYes)
{
    platform::BoxRequest r = request(platform::BoxKind::YesNo, message);
    r.defaultNo = !defaultYes;
    // Any answer other than Yes counts as No.
    return platform::ask(r) == platform::Answer::Yes;
}

platform::Answer AskYesNoCancel(const QString& message, int defaultButton)
{
    platform::BoxRequest r = request(platform::BoxKind::YesNoCancel, message);
    r.defaultNo = defaultButton == 1;
    r.defaultCancel = defaultButton == 2;
    const platform::Answer a = platform::ask(r);
    // Every other answer, such as a box closed without a choice, comes back as Cancel, so callers
    // have three cases to handle.
    return a == platform::Answer::Yes || a == platform::Answer::No ? a : platform::Answer::Cancel;
}

TAskBoxDlg* AskBoxDialog()
{
    if (!askDialog())
        askDialog() = new TAskBoxDlg(nullptr);
    return askDialog();
}

void SetAskBoxDialog(TAskBoxDlg* dialog) { askDialog() = dialog; }

int AskBoxResult() { return lastResult(); }

QString AskBox(const QString& message, const QString& defaultText, int editLength, int fontSize,
               const QColor& fontColour, bool showReject, bool rejectLooksLikeAccept, const QString& acceptCaption,
               const QString& rejectCaption)
{
    TAskBoxDlg* dlg = AskBoxDialog();
    // There is only one dialog, so a nested question must not call Prepare and overwrite the open
    // one. The caller gets the text typed so far, and AskBoxResult keeps its earlier value.
    if (dlg->isVisible()) {
        // The program to leave: the toolbox names itself ("Quintarell toolbox").
        const bool toolbox = MainState().GetAppName().endsWith(QStringLiteral(" toolbox"), Qt::CaseInsensitive);
        AskOk(QStringLiteral("The ASK dialog box is already showing. Please exit Quintarell") +
              (toolbox ? QStringLiteral(" Toolbox") : QString()) + QStringLiteral(" and try again"));
        return dlg->AskText->text();
    }
    dlg->Prepare(MainState().GetAppName(), message, defaultText, editLength, fontSize, fontColour, showReject,
                 rejectLooksLikeAccept, acceptCaption, rejectCaption);

    platform::BoxRequest r = request(platform::BoxKind::Question, message);
    // The captions are read after Prepare, which receives the caller's own. Accept goes first
    // because Button1 is taken as acceptance below.
    r.buttons << dlg->btnAccept->text();
    if (showReject)
        r.buttons << dlg->btnReject->text();
    r.warning = fontColour == QColor(Qt::red);
    dlg->SetPending(true);
    const platform::Answer a = platform::ask(r);
    dlg->SetPending(false);
    // A box closed any other way than by its accept button counts as rejected.
    const bool accepted = a == platform::Answer::Button1 || a == platform::Answer::Ok || a == platform::Answer::Yes;
    if (!accepted)
        dlg->AskText->clear();
    lastResult() = accepted ? 1 : 2;
    return dlg->AskText->text();
}
