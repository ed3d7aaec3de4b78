// Zip archives: encrypted entries read back with the reader and with the unzip command,
// base names only, temporary name until committed, unreadable files, size limits.
#include "platform/ZipArchive.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using platform::ZipReader;
using platform::ZipWriter;

namespace {

const QString kPassword = "s3cret-Zip";

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(42);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a command; its exit code and output.
int run(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

struct Zip : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

} // namespace

TEST_F(Zip, EncryptedArchiveReadsBackWithReaderAndUnzip)
{
    const QByteArray text = QByteArray("first line\r\nsecond line\r\n").repeated(500);
    const QByteArray binary = randomBytes(300000);
    QDir().mkpath(path("in/sub"));
    writeFile(path("in/DBF1.TXT"), text);
    writeFile(path("in/sub/data.bin"), binary);

    ZipWriter writer(path("Archive.Zip"));
    writer.setPassword(kPassword);
    QList<double> progress;
    writer.setProgress([&](double d) { progress << d; });
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addFile(path("in/DBF1.TXT")));
    ASSERT_TRUE(writer.addFile(path("in/sub/data.bin")));
    ASSERT_TRUE(writer.addData("notes.txt", "made in memory"));
    EXPECT_FALSE(QFileInfo::exists(path("Archive.Zip"))) << "nothing at the archive's name before the commit";
    ASSERT_TRUE(writer.commit()) << writer.errorText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("Archive.Zip")));
    EXPECT_FALSE(QFileInfo::exists(writer.temporaryPath()));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("Archive.Zip"), kPassword));
    EXPECT_EQ(reader.entries(), QStringList({"DBF1.TXT", "data.bin", "notes.txt"}));
    QByteArray got;
    ASSERT_TRUE(reader.read("DBF1.TXT", got, 1 << 20)) << reader.errorText().toStdString();
    EXPECT_EQ(got, text);
    ASSERT_TRUE(reader.read("data.bin", got, 1 << 20));
    EXPECT_EQ(got, binary);
    EXPECT_EQ(reader.entrySize("data.bin"), binary.size());
    EXPECT_EQ(reader.find("dbf1.txt"), 0);

    // Every entry is encrypted (T/B in zipinfo's listing) and deflated at the highest level.
    QByteArray listing;
    ASSERT_EQ(run("zipinfo", {path("Archive.Zip")}, &listing), 0) << listing.constData();
    for (const char* name : {"DBF1.TXT", "data.bin", "notes.txt"}) {
        const QString line = QString::fromLatin1(listing).split('\n').filter(name).value(0);
        EXPECT_TRUE(line.contains(" defX ")) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(" [TB]\\S defX "))) << line.toStdString();
    }

    // The unzip command opens it with the password only.
    const QString out = path("out");
    QByteArray log;
    EXPECT_NE(run("unzip", {"-o", "-P", "wrong", path("Archive.Zip"), "-d", out}, &log), 0);
    ASSERT_EQ(run("unzip", {"-o", "-P", kPassword, path("Archive.Zip"), "-d", out}, &log), 0) << log.constData();
    EXPECT_EQ(readFile(QDir(out).filePath("DBF1.TXT")), text);
    EXPECT_EQ(readFile(QDir(out).filePath("data.bin")), binary);
    EXPECT_EQ(readFile(QDir(out).filePath("notes.txt")), "made in memory");
}

TEST_F(Zip, WrongOrMissingPasswordReadsNothing)
{
    ZipWriter writer(path("a.zip"));
    writer.setPassword(kPassword);
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("t.txt", QByteArray("content ").repeated(100)));
    ASSERT_TRUE(writer.commit());

    for (const QString& password : {QString("not it"), QString()}) {
        ZipReader reader;
        ASSERT_TRUE(reader.open(path("a.zip"), password));
        QByteArray got;
        EXPECT_FALSE(reader.read("t.txt", got, 1 << 20)) << password.toStdString();
        EXPECT_TRUE(got.isEmpty());
        EXPECT_FALSE(reader.errorText().isEmpty());
        EXPECT_TRUE(reader.extractTo("t.txt", dir.path() + "/x", 1 << 20).isEmpty());
    }
}

TEST_F(Zip, EntriesAreStoredAndExtractedByBaseNameOnly)
{
    // An archive made elsewhere, with names that climb out of the folder or name folders.
    {
        int error = 0;
        zip_t* z = zip_open(path("foreign.zip").toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        const struct {
            const char* name;
            const char* data;
        } entries[] = {{"../../escape.txt", "up"}, {"/etc/absolute.txt", "abs"}, {"dir\\win.txt", "win"},
                       {"folder/", ""},           {"sub/..", "dots"}};
        for (const auto& e : entries) {
            zip_source_t* s = zip_source_buffer(z, e.data, strlen(e.data), 0);
            ASSERT_GE(zip_file_add(z, e.name, s, 0), 0) << e.name;
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    const QString target = path("target");
    QDir().mkpath(target);
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("foreign.zip")));
    EXPECT_EQ(reader.extractTo("../../escape.txt", target, 100), QDir(target).filePath("escape.txt"));
    EXPECT_EQ(reader.extractTo("/etc/absolute.txt", target, 100), QDir(target).filePath("absolute.txt"));
    EXPECT_EQ(reader.extractTo("dir\\win.txt", target, 100), QDir(target).filePath("win.txt"));
    EXPECT_TRUE(reader.extractTo("folder/", target, 100).isEmpty());
    EXPECT_TRUE(reader.extractTo("sub/..", target, 100).isEmpty());
    EXPECT_EQ(readFile(QDir(target).filePath("escape.txt")), "up");
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"absolute.txt", "escape.txt", "win.txt"}));
    EXPECT_FALSE(QFileInfo::exists(path("escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("../escape.txt")));

    // The writer keeps base names too.
    ZipWriter writer(path("own.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("../up/x.txt", "x"));
    EXPECT_FALSE(writer.addData("..", "y"));
    ASSERT_TRUE(writer.commit());
    ZipReader own;
    ASSERT_TRUE(own.open(path("own.zip")));
    EXPECT_EQ(own.entries(), QStringList({"x.txt"}));
}

TEST_F(Zip, FilesThatCannotBeReadAreReportedAndLeftOut)
{
    writeFile(path("good.txt"), "good");
    ASSERT_EQ(symlink(path("gone.txt").toUtf8().constData(), path("dangling.lnk").toUtf8().constData()), 0);
    QDir().mkpath(path("folder.dir"));
    ASSERT_EQ(mkfifo(path("pipe.fifo").toUtf8().constData(), 0600), 0);

    ZipWriter writer(path("b.zip"));
    ASSERT_TRUE(writer.begin());
    EXPECT_TRUE(writer.addFile(path("good.txt")));
    const struct {
        const char* name;
        int error;
    } cases[] = {{"dangling.lnk", ENOENT}, {"missing.txt", ENOENT}, {"folder.dir", EISDIR}, {"pipe.fifo", 0}};
    for (const auto& c : cases) {
        EXPECT_FALSE(writer.addFile(path(c.name))) << c.name;
        if (c.error) {
            EXPECT_EQ(writer.errorNumber(), c.error) << c.name;
        }
        EXPECT_TRUE(writer.errorText().contains(c.name)) << writer.errorText().toStdString();
    }
    ASSERT_TRUE(writer.commit());
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("b.zip")));
    EXPECT_EQ(reader.entries(), QStringList({"good.txt"}));
}

TEST_F(Zip, DiscardedArchiveLeavesTheOldFileAndNoTemporaryFile)
{
    writeFile(path("c.zip"), "an older archive");
    writeFile(path("data.txt"), "new");
    {
        ZipWriter writer(path("c.zip"));
        ASSERT_TRUE(writer.begin());
        ASSERT_TRUE(writer.addFile(path("data.txt")));
        EXPECT_EQ(readFile(path("c.zip")), "an older archive");
        // Left without commit: discarded.
    }
    EXPECT_EQ(readFile(path("c.zip")), "an older archive");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"c.zip", "data.txt"}));

    // A committed archive replaces the older file.
    ZipWriter writer(path("c.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addFile(path("data.txt")));
    ASSERT_TRUE(writer.commit());
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("c.zip")));
    EXPECT_EQ(reader.entries(), QStringList({"data.txt"}));

    // An archive without entries is never put in place; neither is one in a missing folder.
    ZipWriter empty(path("empty.zip"));
    ASSERT_TRUE(empty.begin());
    EXPECT_FALSE(empty.commit());
    EXPECT_FALSE(QFileInfo::exists(path("empty.zip")));
    ZipWriter nowhere(path("no/such/folder/d.zip"));
    EXPECT_FALSE(nowhere.begin() && nowhere.addData("x", "x") && nowhere.commit());
    EXPECT_FALSE(QFileInfo::exists(path("no/such/folder/d.zip")));
}

TEST_F(Zip, ReadsAreCappedAndCorruptArchivesRefused)
{
    ZipWriter writer(path("e.zip"));
    writer.setPassword(kPassword);
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("big.txt", QByteArray(10000, 'z')));
    ASSERT_TRUE(writer.commit());

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("e.zip"), kPassword));
    QByteArray got;
    EXPECT_FALSE(reader.read("big.txt", got, 9999));
    EXPECT_TRUE(reader.extractTo("big.txt", dir.path(), 9999).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("big.txt")));
    EXPECT_TRUE(reader.read("big.txt", got, 10000));
    EXPECT_FALSE(reader.read("absent.txt", got, 10000));

    writeFile(path("junk.zip"), "this is no zip archive");
    ZipReader junk;
    EXPECT_FALSE(junk.open(path("junk.zip")));
    EXPECT_TRUE(junk.errorText().contains("junk.zip"));
}
