#include "main/dialogs/MainResponder.h"

#include "main/dialogs/AskBoxDlg.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

platform::Answer TMainResponder::ask(const platform::BoxRequest& r)
{
    using platform::Answer;
    using platform::BoxKind;

    if (r.kind == BoxKind::Question) {
        TAskBoxDlg* dlg = AskBoxDialog();
        if (dlg && dlg->IsPending()) {
            const int result = dlg->exec();
            return result == 1 ? Answer::Button1 : Answer::Button2;
        }
    }

    QWidget* parent = main_ ? main_.data() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
    box.setText(r.text);
    if (r.warning) {
        QFont f = box.font();
        f.setPointSize(12);
        box.setFont(f);
        box.setStyleSheet("QLabel { color: red; }");
    }
    switch (r.kind) {
    case BoxKind::Ok: {
        box.setIcon(QMessageBox::Information);
        box.addButton("OK", QMessageBox::AcceptRole);
        box.exec();
        return Answer::Ok;
    }
    case BoxKind::YesNo: {
        box.setIcon(QMessageBox::Question);
        QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
        QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
        box.setDefaultButton(r.defaultNo ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    case BoxKind::YesNoCancel: {
        box.setIcon(QMessageBox::Question);
        QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
        QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
        QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
        box.setDefaultButton(r.defaultNo ? no : yes);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : box.clickedButton() == no ? Answer::No : Answer::Cancel;
    }
    case BoxKind::Question: {
        box.setIcon(QMessageBox::Question);
        QList<QAbstractButton*> made;
        for (const QString& caption : r.buttons)
            made << box.addButton(caption, QMessageBox::AcceptRole);
        box.exec();
        const int i = made.indexOf(box.clickedButton());
        return i == 0 ? Answer::Button1 : i == 1 ? Answer::Button2 : i == 2 ? Answer::Button3 : Answer::Cancel;
    }
    }
    return Answer::Cancel;
}
