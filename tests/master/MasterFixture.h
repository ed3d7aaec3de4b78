#pragma once
#include "support/UserInput.h"
// A data folder with the tables of the maintenance screens and their starting data, a fresh
// shared state that names it, and a scripted responder that can also type into the
// question box. Key presses as a user's, for driving the screens offscreen.
#include "db/Table.h"
#include "main/SharedState.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mastertest {

// Answers from a script; types the next of `typed` into a question box before answering;
// runs `onBox` first for every box.
struct Responder : testsupport::ScriptedResponder {
    QStringList typed;
    std::function<void(const platform::BoxRequest&)> onBox;
    platform::Answer ask(const platform::BoxRequest& r) override;
};

struct MasterFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<Responder> responder;
    std::shared_ptr<platform::MessageResponder> oldResponder;
    db::Table r12; // the insurance types the main window keeps open
    QList<QPointer<QWidget>> screens;

    void SetUp() override;
    void TearDown() override;

    Responder& boxes() { return *responder; }
    QStringList texts() const { return responder->texts(); }
    void script(std::initializer_list<platform::Answer> answers) { responder->script = answers; }

    // Makes the tables of the data folder (with their starting data); the folder is the
    // shared state's data folder.
    void makeTables(const QStringList& names);
    // Keeps a screen to be freed after the test when it is still there; shows it.
    template <class W>
    W* keep(W* w)
    {
        screens << QPointer<QWidget>(w);
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }
    // A cursor of its own on a table of the folder.
    void open(db::Table& t, const QString& name, const QString& index = QString());
    // Number of records of a table, and a field of the record with a key (an exact seek).
    int count(const QString& table);
    QString stored(const QString& table, const QString& index, const QString& key, const QString& field);
    bool exists(const QString& table, const QString& index, const QString& key);
    // Adds a record with the given field texts.
    void add(const QString& table, const QList<QPair<QString, QVariant>>& values);
    void clear(const QString& table);
};

// Settling, keys, focus and typing as a user's.
using testsupport::enter;
using testsupport::focus;
using testsupport::press;
using testsupport::settle;
using testsupport::type;

} // namespace mastertest
