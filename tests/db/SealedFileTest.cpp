// Sealed table files: written as a table file, sealed with a password, read back through the
// table reader given the password; a missing or wrong password and every changed byte are
// refused with a clear message, and the clear copy is on no disk while it is read.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SealedFile.h"
#include "db/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

const QString kPassword = "data table pass";

// A file that cannot be opened reads as empty, so callers need a check that would fail on empty
// data.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing only truncates the file, so shorter data leaves no old tail behind. The
// assertion ends only this helper, not the test that called it.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct Sealed : ::testing::Test {
    QTemporaryDir dir;
    QString file;

    // The inner block destroys the table and the database handle before the file is forgotten, so
    // the tests can then read, seal and overwrite it as plain bytes.
    void SetUp() override
    {
        file = QDir(dir.path()).filePath("GC57.ADT");
        {
            auto db = Database::openFile(file, true);
            TableDef def;
            def.name = "GC57";
            def.fields = {numField("RESNO", 6), charField("DRIVER1", 50)};
            db->createTable(def);
            Table t;
            t.setFile(file);
            t.open();
            t.append();
            t.field("RESNO").setAsInteger(57);
            t.field("DRIVER1").setAsString("Mrs Anne Onetwothree");
            t.post();
        }
        Database::forget(file);
    }

    // The error opening the file with a password; empty when it opened.
    QString openError(const QString& password)
    {
        // The table lives only for this call, so a successful open does not keep the file in use
        // for the next attempt.
        Table t;
        try {
            OpenTableFile(t, file, password);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace

TEST_F(Sealed, ASealedTableReadsBackWithItsPassword)
{
    const QByteArray clear = readAll(file);
    // Proves that the name is readable in the clear file; without this, its absence from the
    // sealed bytes would show nothing.
    ASSERT_TRUE(clear.contains("Onetwothree"));
    EXPECT_FALSE(IsSealedFile(file));
    SealFile(file, kPassword);
    ASSERT_TRUE(IsSealedFile(file));
    const QByteArray sealed = readAll(file);
    EXPECT_TRUE(sealed.startsWith("QNSEALED\x01"));
    // The content keeps its length when sealed; only the header and the tag are added.
    EXPECT_EQ(sealed.size(), clear.size() + SealHeaderBytes + SealTagBytes);
    EXPECT_FALSE(sealed.contains("Onetwothree"));
    // An SQLite file begins with this text, so finding it would mean the start of the file was
    // left clear.
    EXPECT_FALSE(sealed.contains("SQLite format"));

    {
        Table t;
        OpenTableFile(t, file, kPassword);
        // The path is taken while the table is open, and the checks that neither the copy nor its
        // folder exists come before the reads, which must work all the same.
        const QString copy = t.database()->path();
        EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(file).absolutePath()) << "read through a copy elsewhere";
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the clear copy is on no disk while the table reads it";
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
        t.first();
        EXPECT_EQ(t.field("RESNO").asInteger(), 57);
        EXPECT_EQ(t.field("DRIVER1").asString(), "Mrs Anne Onetwothree");
        t.close();
    }
    EXPECT_EQ(readAll(file), sealed) << "reading changes nothing";

    // Every sealing takes a salt and a nonce of its own.
    const QString other = QDir(dir.path()).filePath("other.ADT");
    writeAll(other, clear);
    SealFile(other, kPassword);
    // These 28 bytes, offsets 13 to 40, include the salt and nonce positions that a later test
    // alters at 20 and 35. The clear data and password are the same, so a difference here comes
    // from the sealing itself.
    EXPECT_NE(readAll(other).mid(13, 28), sealed.mid(13, 28));
    EXPECT_EQ(UnsealData(readAll(other), kPassword, "other"), clear);
}

// A password given for a clear table does no harm: it opens just as it does without one.
TEST_F(Sealed, AClearTableOpensWithOrWithoutAPassword)
{
    EXPECT_EQ(openError(kPassword), "");
    EXPECT_EQ(openError(QString()), "");
}

TEST_F(Sealed, AMissingOrWrongPasswordIsRefused)
{
    SealFile(file, kPassword);
    EXPECT_EQ(openError(QString()), "The table file " + file + " is sealed: it opens only with its password");
    // This password differs from the right one only in its capital letter. The message names both
    // possible causes, whereas a missing password has a message of its own.
    EXPECT_EQ(openError("Data table pass"),
              "The file " + file + " cannot be unsealed: the password is wrong or the file was changed");
    EXPECT_THROW(SealData("x", QString()), DbError);
}

TEST_F(Sealed, EveryChangedByteIsRefused)
{
    SealFile(file, kPassword);
    const QByteArray sealed = readAll(file);
    const QString changed = "The file " + file + " cannot be unsealed: the password is wrong or the file was changed";
    struct Case {
        qsizetype at;
        const char* what;
        QString error;
    };
    // A changed version byte is reported as an unknown format. The other positions, header fields
    // included, give the same error as a wrong password.
    const QList<Case> cases = {
        {8, "version", "The file " + file + " is sealed in a format this program does not know"},
        {12, "iteration count", changed},
        {20, "salt", changed},
        {35, "nonce", changed},
        {SealHeaderBytes, "first byte of the content", changed},
        {sealed.size() / 2, "middle of the content", changed},
        {sealed.size() - 1, "tag", changed},
    };
    for (const Case& c : cases) {
        // Each case starts from the intact bytes, so exactly one bit differs from the sealed file.
        QByteArray bad = sealed;
        bad[c.at] = char(bad[c.at] ^ 0x01);
        writeAll(file, bad);
        EXPECT_EQ(openError(kPassword), c.error) << c.what;
    }
    // The header is whole but the file ends three bytes after it, and that is reported as a cut
    // file rather than a wrong password.
    writeAll(file, sealed.left(SealHeaderBytes + 3));
    EXPECT_EQ(openError(kPassword), "The file " + file + " is cut short");
    // Putting the intact bytes back makes the file open again, so the refusals came from the
    // changes and left nothing behind that blocks a later open.
    writeAll(file, sealed);
    EXPECT_EQ(openError(kPassword), "");
}
