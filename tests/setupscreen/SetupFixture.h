#pragma once
#include "support/UserInput.h"
// A data folder with the set-up screen's tables and their starting data, the shared state
// read from its site record, a scripted responder, and helpers to drive the screen's widgets
// as a user would and to read what lands in the tables.
#include "db/Table.h"
#include "main/SharedState.h"
#include "master/setup/LocMaint.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace setuptest {

// A scripted responder that also types an answer into the question box's entry.
struct TypingResponder : testsupport::ScriptedResponder {
    QStringList typed; // entries typed into question boxes, first first
    platform::Answer ask(const platform::BoxRequest& r) override;
};

struct SetupFixture : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ServerFolder server; // the data folder's tables on the test server in its server run
    QString dataFolder;
    std::shared_ptr<TypingResponder> responder;
    std::shared_ptr<platform::MessageResponder> oldResponder;
    db::Table r12; // the main window's insurance-type table
    std::unique_ptr<TLocMaint> screen;
    QStringList statuses;

    void SetUp() override;
    void TearDown() override;

    TypingResponder& boxes() { return *responder; }
    void script(std::initializer_list<platform::Answer> answers);

    // The shared state as the main window's settings reload leaves it.
    void loadSharedState();
    // Opens the screen (shown, so that focus and visibility work as on screen).
    TLocMaint* open();
    // Closes the screen; false when it stayed open.
    bool close();

    // Tables.
    void openTable(db::Table& t, const QString& name, const QString& index = QString());
    void change(const QString& table, const std::function<void(db::Table&)>& edit, qint64 recno = 1);
    QVariant value(const QString& table, const QString& field, qint64 recno = 1);
    qint64 count(const QString& table);
    void append(const QString& table, const std::function<void(db::Table&)>& fill);
    // The field of the record found by an exact seek of the key on the index.
    QVariant lookup(const QString& table, const QString& index, const QString& key, const QString& field);
};

// Keyboard and focus, sent through the application as a user's would be.
using testsupport::enter;
using testsupport::focus;
using testsupport::press;
using testsupport::type;
void leave(QWidget* w); // moves the focus away from the widget
void clearAndType(QWidget* w, const QString& text);

QString peerPath();
std::unique_ptr<QProcess> startPeer(const QStringList& args, const QByteArray& readyLine);

} // namespace setuptest
