// A restore of a backup of many files through the toolbox's window: its log box ends with the
// line of every file taken out, once each and in the archive's order, the lines reach the box
// in a few appends rather than one each, and every box the restore shows finds the log
// complete up to its own text.
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "platform/Settings.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"
#include "toolbox/ToolboxWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using platform::Answer;

namespace {

const char RestoreLogPassword[] = "restore log key";

// Answers from its script, and first notes what the log box shows as each box is asked.
class LogAtEachBox : public testsupport::ScriptedResponder {
public:
    QPlainTextEdit* box = nullptr;
    QStringList logAtBox; // the box's last line when each box was asked
    QList<int> linesAtBox;

    Answer ask(const platform::BoxRequest& r) override
    {
        if (box) {
            const QStringList lines = box->toPlainText().split('\n');
            logAtBox << lines.last();
            linesAtBox << int(lines.size());
        }
        return ScriptedResponder::ask(r);
    }
};

struct ToolboxRestoreLog : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    QString programFolder;
    testsupport::ServerFolder site;
    std::shared_ptr<LogAtEachBox> boxes = std::make_shared<LogAtEachBox>();
    std::shared_ptr<platform::MessageResponder> oldResponder;

    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", QDir(root.path()).filePath("xdg-data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath("xdg-config").toUtf8());
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", RestoreLogPassword);
        platform::setSetting("Toolbox/QuotationClientSettings", QDir(root.path()).filePath("Vemko.ini"));
        oldResponder = platform::setResponder(boxes);
        dataFolder = QDir(root.path()).filePath("TarqData");
        programFolder = QDir(root.path()).filePath("QnRun");
        for (const char* sub : {"Backup", "VemkoQuotes"})
            QDir().mkpath(QDir(dataFolder).filePath(sub));
        QDir().mkpath(programFolder);
        QString whyNot;
        if (!site.routeForRun(dataFolder, &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        MainState() = TMainState();
        testsupport::makeSite(dataFolder);
    }
    void TearDown() override
    {
        platform::setResponder(oldResponder);
        platform::setSettingsFile(QString());
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
    }
};

// The names of an archive's entries in its order, as unzip lists them.
QStringList entryNames(const QString& archive)
{
    QProcess p;
    p.start("unzip", {"-Z1", archive});
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ToolboxRestoreLog, EveryFileIsLoggedOnceInOrderInAFewAppends)
{
    // The manual backup of the data and 2,000 quotation copies, written by the toolbox's own
    // archive writer.
    const int copies = 2000;
    const QString sources = QDir(root.path()).filePath("quotes");
    QDir().mkpath(sources);
    QStringList quoteFiles;
    for (int i = 1; i <= copies; ++i) {
        QFile f(QDir(sources).filePath(QString("Q%1.XML").arg(i, 5, 10, QChar('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<quote number=\"" + QByteArray::number(i) + "\"/>\n");
        quoteFiles << f.fileName();
    }
    const QString archive = QDir(dataFolder).filePath("Backup/MarquentaBackup.Zip");
    ASSERT_TRUE(WriteDataArchive(dataFolder, archive, RestoreLogPassword, {}, quoteFiles));
    QStringList processing;
    for (const QString& name : entryNames(archive))
        processing << "Processing " + name;
    ASSERT_EQ(processing.size(), copies + 1) << "the data and every copy";

    toolbox::TToolboxWindow window;
    ASSERT_TRUE(window.Start({dataFolder, programFolder, false, QString()})) << boxes->texts().join(" | ").toStdString();
    auto* log = window.findChild<QPlainTextEdit*>("BUMemo");
    ASSERT_TRUE(log);
    boxes->box = log;
    int appends = 0;
    QObject::connect(log->document(), &QTextDocument::contentsChange, [&](int, int, int added) {
        if (added > 0)
            ++appends;
    });

    // The archive's box: the manual backup chosen and Proceed clicked.
    QStringList offered;
    testsupport::onModal([&](QWidget* box) {
        ASSERT_TRUE(box);
        auto* list = box->findChild<QComboBox*>("cbFile");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        list->setCurrentIndex(0);
        testsupport::click(box->findChild<QPushButton*>("btnAccept"));
    });
    boxes->script = {Answer::Yes, Answer::Yes, Answer::Ok};
    window.Core().Restore(QDir(dataFolder).filePath("Backup"));

    EXPECT_EQ(offered, QStringList{"Last manual backup"});
    EXPECT_EQ(boxes->texts(), QStringList({"Do you really want to restore data from the Last manual backup",
                                           "Do you really want to proceed with the restore",
                                           "The restore is complete"}));
    EXPECT_EQ(QDir(QDir(dataFolder).filePath("VemkoQuotes")).entryList(QDir::Files).size(), copies);

    const QStringList lines = log->toPlainText().split('\n');
    QStringList logged;
    for (const QString& line : lines)
        if (line.startsWith("Processing "))
            logged << line;
    EXPECT_EQ(logged, processing);
    EXPECT_EQ(lines.first(), processing.first()) << "the log starts with the restore";
    EXPECT_EQ(lines.last(), "The restore is complete");
    // The box that ends the restore stands over the log with every line, its own the last.
    ASSERT_EQ(boxes->logAtBox.size(), 3);
    EXPECT_EQ(boxes->logAtBox.last(), "The restore is complete");
    EXPECT_EQ(boxes->linesAtBox.last(), lines.size());
    // A few appends carry them all: at least twenty lines each on average, where one append
    // each would be over two thousand.
    EXPECT_GE(appends, 1);
    EXPECT_LE(appends, (copies + 1) / 20) << appends << " appends";
}
