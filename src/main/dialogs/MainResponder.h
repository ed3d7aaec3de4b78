#pragma once
// The responder of the counter program: real message boxes placed over the main window,
// with the buttons "OK", "&Yes", "&No" and "Cancel", and the program's own question box for
// AskBox.
#include "platform/MessageResponder.h"

#include <QPointer>
#include <QWidget>

class TMainResponder : public platform::MessageResponder {
public:
    explicit TMainResponder(QWidget* mainWindow) : main_(mainWindow) {}
    platform::Answer ask(const platform::BoxRequest& request) override;

private:
    QPointer<QWidget> main_;
};
