#pragma once
// Every question and message of the programs goes through one replaceable responder.
// The programs install a responder that shows real message boxes; tests install a
// scripted one that records each text and returns chosen answers.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

enum class BoxKind { Ok, YesNo, YesNoCancel, Question };

// Answers, as the message-box buttons give them.
enum class Answer { Ok, Yes, No, Cancel, Button1, Button2, Button3 };

struct BoxRequest {
    BoxKind kind = BoxKind::Ok;
    QString title;
    QString text;
    QStringList buttons;          // captions of a question box with its own buttons
    bool defaultNo = false;       // the No button has the focus
    bool defaultCancel = false;   // the Cancel button of a Yes/No/Cancel box has the focus
    bool warning = false;         // the red, large-font question box of deadline warnings
};

class MessageResponder {
public:
    virtual ~MessageResponder() = default;
    virtual Answer ask(const BoxRequest& request) = 0;
};

// The responder now in use (a GUI responder until something else is installed).
MessageResponder& responder();
// Installs a responder; returns the one it replaces. Passing nullptr restores the GUI one.
std::shared_ptr<MessageResponder> setResponder(std::shared_ptr<MessageResponder> r);

// Asks the responder in use, after the work of every BeforeEachBox alive. Every box of the
// programs is asked through here.
Answer ask(const BoxRequest& request);

// While it lives, its work runs before each box is asked, whichever responder answers it: a log
// that puts its lines on the screen in batches puts those it holds there, so that a box never
// stands over a log that lacks lines written before it.
class BeforeEachBox {
public:
    explicit BeforeEachBox(std::function<void()> work);
    ~BeforeEachBox();
    BeforeEachBox(const BeforeEachBox&) = delete;
    BeforeEachBox& operator=(const BeforeEachBox&) = delete;

private:
    friend Answer ask(const BoxRequest& request);
    std::function<void()> work_;
};

// A real message box for a request, over `parent`: "OK", "&Yes", "&No" and "Cancel" buttons
// (Escape answers No or Cancel), or the request's own buttons for a question box.
Answer showMessageBox(const BoxRequest& request, QWidget* parent);

// Message boxes titled with the application name.
void showOk(const QString& text);
bool askYesNo(const QString& text, bool defaultNo = false);
Answer askYesNoCancel(const QString& text);

} // namespace platform
