/*
 * Sends each message and question of the shown helpers through one shared responder. The helpers
 * fill a BoxRequest, ask() first runs the work of the registered BeforeEachBox objects, and the
 * installed responder then answers; the GUI one does so with a modal QMessageBox. The responder
 * and the registrations live in function-local statics used without a lock.
 */
#include "platform/MessageResponder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

class GuiResponder : public MessageResponder {
public:
    // The parent is looked up afresh for each box; with no active window it is null and the box
    // stands alone.
    Answer ask(const BoxRequest& r) override { return showMessageBox(r, QApplication::activeWindow()); }
};

std::shared_ptr<MessageResponder>& current()
{
    static std::shared_ptr<MessageResponder> r = std::make_shared<GuiResponder>();
    return r;
}

std::vector<BeforeEachBox*>& beforeEachBox()
{
    static std::vector<BeforeEachBox*> all;
    return all;
}

} // namespace

MessageResponder& responder() { return *current(); }

BeforeEachBox::BeforeEachBox(std::function<void()> work) : work_(std::move(work))
{
    beforeEachBox().push_back(this);
}

// Leaving the list is what lets ask() tell a live registration from an ended one.
BeforeEachBox::~BeforeEachBox()
{
    auto& all = beforeEachBox();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Answer ask(const BoxRequest& request)
{
    // A copy: the work may end a BeforeEachBox.
    const std::vector<BeforeEachBox*> all = beforeEachBox();
    // Each pointer is looked up in the live list before it is dereferenced: if the work of the
    // first ends the second, the second is skipped. One registered meanwhile waits for the next
    // box.
    for (BeforeEachBox* b : all)
        if (std::find(beforeEachBox().begin(), beforeEachBox().end(), b) != beforeEachBox().end() && b->work_)
            b->work_();
    return responder().ask(request);
}

Answer showMessageBox(const BoxRequest& r, QWidget* parent)
{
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
        // Cancel wins when both flags are set; with neither, Yes has the focus.
        box.setDefaultButton(r.defaultCancel ? cancel : r.defaultNo ? no : yes);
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
        // The caption's position picks the answer: the second gives i = 1, so Button2. A button
        // not in the list gives -1 and, like a position past the third, Cancel.
        const int i = made.indexOf(box.clickedButton());
        return i == 0 ? Answer::Button1 : i == 1 ? Answer::Button2 : i == 2 ? Answer::Button3 : Answer::Cancel;
    }
    }
    return Answer::Cancel;
}

std::shared_ptr<MessageResponder> setResponder(std::shared_ptr<MessageResponder> r)
{
    // This copy keeps the replaced responder alive, so the caller can install it again later.
    auto old = current();
    current() = r ? std::move(r) : std::make_shared<GuiResponder>();
    return old;
}

void showOk(const QString& text)
{
    BoxRequest r;
    r.kind = BoxKind::Ok;
    r.title = QApplication::applicationName();
    r.text = text;
    ask(r);
}

bool askYesNo(const QString& text, bool defaultNo)
{
    BoxRequest r;
    r.kind = BoxKind::YesNo;
    r.title = QApplication::applicationName();
    r.text = text;
    r.defaultNo = defaultNo;
    // Any answer other than Yes, even Cancel from a scripted responder, counts as no.
    return ask(r) == Answer::Yes;
}

Answer askYesNoCancel(const QString& text)
{
    BoxRequest r;
    r.kind = BoxKind::YesNoCancel;
    r.title = QApplication::applicationName();
    r.text = text;
    return ask(r);
}

} // namespace platform
