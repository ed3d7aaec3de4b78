#pragma once
// Answers every printer dialog shown while it lives, as a user who prints to a file would:
// notes the file the dialog offers and accepts the dialog (with that file when it offers one).
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QStringList>

namespace reporttest {

class PrintDialogAnswerer : public QObject {
public:
    QStringList offered; // the file each dialog offered, in order

    PrintDialogAnswerer() { qApp->installEventFilter(this); }
    ~PrintDialogAnswerer() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QPrintDialog*>(watched) : nullptr;
        if (dialog)
            QMetaObject::invokeMethod(
                dialog,
                [this, dialog] {
                    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                    offered << (file ? file->text() : QString());
                    dialog->accept();
                },
                Qt::QueuedConnection);
        return false;
    }
};

} // namespace reporttest
