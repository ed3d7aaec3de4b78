/*
 * Sends a question to the program's own dialog when one is pending there, and other requests to
 * the platform message box.
 */
#include "main/dialogs/MainResponder.h"

#include "main/dialogs/AskBoxDlg.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>

platform::Answer TMainResponder::ask(const platform::BoxRequest& r)
{
    using platform::Answer;
    using platform::BoxKind;

    if (r.kind == BoxKind::Question) {
        TAskBoxDlg* dlg = AskBoxDialog();
        if (dlg && dlg->IsPending()) {
            const int result = dlg->exec();
            // Results other than 1 count as the second button.
            return result == 1 ? Answer::Button1 : Answer::Button2;
        }
    }

    return platform::showMessageBox(r, main_ ? main_.data() : QApplication::activeWindow());
}
