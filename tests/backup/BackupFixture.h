#pragma once
// A data folder of its own for each test, with the shared state pointed at it, the clock
// fixed at 15/03/2024 09:30, settings in a file of the test, and scripted message boxes.
#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/transfer/TransferPanel.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "support/Files.h"
#include "support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace backuptest {

// Remembers what the transfer panel was told.
class RecordingPanel : public TTransferPanel {
public:
    QStringList calls;       // "move 0,8", "show", "hide", "max 896", "status Connecting"
    QStringList statuses;
    QList<qint64> progress;
    std::function<void(qint64)> onProgress;
    bool visible = false;

    void MovePanel(int top, int left) override { calls << QStringLiteral("move %1,%2").arg(top).arg(left); }
    void ShowPanel() override
    {
        calls << "show";
        visible = true;
    }
    void HidePanel() override
    {
        calls << "hide";
        visible = false;
    }
    void SetStatus(const QString& text) override
    {
        calls << "status " + text;
        statuses << text;
    }
    void SetProgressMax(qint64 maximum) override { calls << "max " + QString::number(maximum); }
    void SetProgress(qint64 position) override
    {
        progress << position;
        if (onProgress)
            onProgress(position);
    }
};

using testsupport::readFile;
using testsupport::writeFile;

struct DataFolderFixture : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    testsupport::ResponderScope responder;
    RecordingPanel panel;

    QString path(const QString& relative) const { return QDir(dataFolder).filePath(relative); }

    void SetUp() override
    {
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        QDir().mkpath(path("Backup"));
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dataFolder);
        db::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12)));
    }
    void TearDown() override
    {
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    }
    void createTables(const QStringList& names) { schema::createTables(dataFolder, schema::FolderKind::Data, names); }
};

} // namespace backuptest
