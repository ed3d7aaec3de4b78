#include "platform/MessageResponder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

class GuiResponder : public MessageResponder {
public:
    Answer ask(const BoxRequest& r) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
        box.setText(r.text);
        if (r.warning) {
            QFont f = box.font();
            f.setPointSize(12);
            box.setFont(f);
            box.setStyleSheet("QLabel { color: red; }");
        }
        switch (r.kind) {
        case BoxKind::Ok:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Ok);
            box.exec();
            return Answer::Ok;
        case BoxKind::YesNo:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(r.defaultNo ? QMessageBox::No : QMessageBox::Yes);
            return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
        case BoxKind::YesNoCancel: {
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            int res = box.exec();
            return res == QMessageBox::Yes ? Answer::Yes : res == QMessageBox::No ? Answer::No : Answer::Cancel;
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
};

std::shared_ptr<MessageResponder>& current()
{
    static std::shared_ptr<MessageResponder> r = std::make_shared<GuiResponder>();
    return r;
}

} // namespace

MessageResponder& responder() { return *current(); }

std::shared_ptr<MessageResponder> setResponder(std::shared_ptr<MessageResponder> r)
{
    auto old = current();
    current() = r ? std::move(r) : std::make_shared<GuiResponder>();
    return old;
}

void showOk(const QString& text)
{
    BoxRequest r;
    r.kind = BoxKind::Ok;
    r.text = text;
    responder().ask(r);
}

bool askYesNo(const QString& text, bool defaultNo)
{
    BoxRequest r;
    r.kind = BoxKind::YesNo;
    r.text = text;
    r.defaultNo = defaultNo;
    return responder().ask(r) == Answer::Yes;
}

Answer askYesNoCancel(const QString& text)
{
    BoxRequest r;
    r.kind = BoxKind::YesNoCancel;
    r.text = text;
    return responder().ask(r);
}

} // namespace platform
