#pragma once
// A data folder with every table and its starting data, a program folder, a fresh shared
// state and a scripted responder, for the tests of the counter program's shell.
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"
#include "support/ScriptedResponder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

struct ShellFixture : ::testing::Test {
    QTemporaryDir dir;
    QString dataFolder;
    QString programFolder;
    std::unique_ptr<testsupport::ResponderScope> responder;

    void SetUp() override;
    void TearDown() override;

    testsupport::ScriptedResponder& boxes() { return **responder; }

    // Makes the data folder with every table (the starting data of a new site).
    void makeDataFolder();
    // Changes the site record.
    void editSystem(const std::function<void(db::Table&)>& change);
    db::Table* openTable(db::Table& t, const QString& name);
    QString systemText(const QString& field);
    // Writes QnRun.ini into the program folder.
    void writeIni(const QByteArray& content);
};

QString peerPath();
// Starts the database peer and waits until it prints its first line.
std::unique_ptr<QProcess> startPeer(const QStringList& args, const QByteArray& readyLine);

} // namespace shelltest
