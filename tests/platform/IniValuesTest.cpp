// Plain values of INI files read without QSettings: what QSettings writes reads back the
// same, and a value nested without end is no value rather than a crash.
#include "platform/IniValues.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::IniValues;

TEST(IniValues, ReadsWhatQSettingsWritesAndWritesWhatItReads)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Installation.ini");
    // Each text needs care in an INI file: outer blanks, commas that would make a list, quotes and
    // backslashes, letters beyond ASCII, a leading @ that QSettings uses for its own forms, a line
    // break, and nothing at all.
    const QString texts[] = {"123", "  two blanks around  ", "a, b; c = d", "quote \" and back\\slash",
                             QString::fromUtf8("Müller & Søn"), "@at first", "line\nbreak", ""};
    {
        // QSettings writes its changes out when it is destroyed at the latest, so this block must
        // end before the file is read.
        QSettings s(file, QSettings::IniFormat);
        for (int i = 0; i < int(std::size(texts)); ++i)
            s.setValue(QString("Firms/Key%1").arg(i), texts[i]);
        s.setValue("Site/SchemeSite", true);
        // QSettings stores a key without a group under a [General] section; the reader must still
        // find it by its bare name.
        s.setValue("TopLevel", "top");
    }
    const IniValues read(file);
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(read.value(QString("Firms/Key%1").arg(i)), texts[i]) << i;
    EXPECT_TRUE(read.boolValue("Site/SchemeSite", false));
    EXPECT_EQ(read.value("TopLevel"), "top");
    EXPECT_FALSE(read.contains("Site/Number"));

    // One write covers three cases: a new key in a section that exists, a changed key, and a key
    // whose section is new.
    ASSERT_TRUE(IniValues::write(file, {{"Site/Number", " 42"}, {"Firms/Key0", "a, b"}, {"New/Key", "@x"}}));
    // Read back with QSettings, so that the written form is checked by its rules and not only by
    // our own reader.
    QSettings back(file, QSettings::IniFormat);
    EXPECT_EQ(back.value("Site/Number").toString(), " 42");
    EXPECT_EQ(back.value("Firms/Key0").toString(), "a, b");
    EXPECT_EQ(back.value("New/Key").toString(), "@x");
    EXPECT_EQ(back.value("Firms/Key2").toString(), texts[2]) << "other keys are kept";
    EXPECT_TRUE(back.value("Site/SchemeSite").toBool());
    const IniValues again(file);
    EXPECT_EQ(again.value("Site/Number"), " 42");
    EXPECT_EQ(again.value("New/Key"), "@x");
}

TEST(IniValues, AValueNestedWithoutEndIsNoValue)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Installation.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 200000 openings of nine bytes each make one line of 1.8 million bytes. A reader that
        // calls itself for each level would run out of stack.
        f.write("[Site]\nNumber=77\nSchemeSite=" + QByteArray("@Variant(").repeated(200000) + "\n");
    }
    const IniValues read(file);
    EXPECT_EQ(read.value("Site/Number"), "77");
    // The bad value counts as absent, while its neighbour in the same section still reads.
    EXPECT_FALSE(read.contains("Site/SchemeSite"));
    EXPECT_FALSE(read.boolValue("Site/SchemeSite", false));
}

namespace {

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened gives the same empty result as an empty file, so compare only
    // with content that is not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
// return, so the bytes are there for the next reader.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Files as other programs and older systems leave them: a section repeated, keys past the
// first MiB, lines ended by CR alone. The number written is the number read, and a write
// keeps every other line.
TEST(IniValues, RepeatedSectionsLongFilesAndCarriageReturnsReadBackWhatWasWritten)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Installation.ini");

    writeBytes(file, "[Site]\nNumber=1\n[Other]\nA=b\n[Site]\nNumber=2\nSchemeSite=true\n");
    // When a section is repeated, the last value wins: 2, not 1.
    EXPECT_EQ(IniValues(file).value("Site/Number"), "2");
    ASSERT_TRUE(IniValues::write(file, {{"Site/Number", "345"}}));
    EXPECT_EQ(IniValues(file).value("Site/Number"), "345");
    // Both Number lines are changed, so a reader that takes the first and one that takes the last
    // now agree.
    EXPECT_EQ(contentOf(file), "[Site]\nNumber=345\n[Other]\nA=b\n[Site]\nNumber=345\nSchemeSite=true\n");

    // Each filler line has 108 bytes, so 12000 of them and the heading make 1296010 bytes, past
    // the 1048576 of one MiB.
    const QByteArray filler = "[Padding]\n" + QByteArray("Filler=" + QByteArray(100, 'x') + "\n").repeated(12000);
    ASSERT_GT(filler.size(), 1 << 20);
    writeBytes(file, filler + "[Site]\nNumber=77\n[Tail]\nKept=yes\n");
    EXPECT_EQ(IniValues(file).value("Site/Number"), "77");
    ASSERT_TRUE(IniValues::write(file, {{"Site/Number", "78"}}));
    EXPECT_EQ(contentOf(file), filler + "[Site]\nNumber=78\n[Tail]\nKept=yes\n");
    EXPECT_EQ(IniValues(file).value("Tail/Kept"), "yes");

    writeBytes(file, "[Site]\rNumber=12\rSchemeSite=true\r[Tail]\r\nKept=yes\r\n");
    const IniValues old(file);
    EXPECT_EQ(old.value("Site/Number"), "12");
    EXPECT_TRUE(old.boolValue("Site/SchemeSite", false));
    EXPECT_EQ(old.value("Tail/Kept"), "yes");
    ASSERT_TRUE(IniValues::write(file, {{"Site/Number", "13"}}));
    // The write ends every line with LF. CR LF counts as one line end, so no empty lines appear.
    EXPECT_EQ(contentOf(file), "[Site]\nNumber=13\nSchemeSite=true\n[Tail]\nKept=yes\n");

    // A file far larger than any settings file is neither read nor written over.
    const QByteArray huge = "[Site]\nNumber=5\n" + QByteArray(IniValues::MaxBytes, ';');
    writeBytes(file, huge);
    EXPECT_FALSE(IniValues(file).contains("Site/Number"));
    EXPECT_FALSE(IniValues::write(file, {{"Site/Number", "6"}}));
    EXPECT_EQ(QFileInfo(file).size(), huge.size());
}

// The per-user settings file goes through the plain reader too: a value nested without end is
// no value, the others read as written.
TEST(IniValues, TheUserSettingsFileNestedWithoutEndIsReadSafely)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Quintarell.ini");
    writeBytes(file, "[Tables]\nDataPassword=" + QByteArray("@Variant(").repeated(200000) + "\n[Toolbox]\nShown=5\n");
    // The chosen file is shared state: the calls below name only a key and all work on this file.
    platform::setSettingsFile(file);
    EXPECT_EQ(platform::setting("Tables/DataPassword", "none").toString(), "none");
    EXPECT_EQ(platform::setting("Toolbox/Shown").toInt(), 5);
    // Both writes go to the file that still holds the nested value, so it must not stop other keys
    // from being saved.
    platform::setSetting("Toolbox/Flag", true);
    platform::setSetting("Toolbox/Shown", 6);
    EXPECT_TRUE(platform::setting("Toolbox/Flag", false).toBool());
    EXPECT_EQ(platform::setting("Toolbox/Shown").toInt(), 6);
    QSettings back(file, QSettings::IniFormat);
    EXPECT_EQ(back.value("Toolbox/Shown").toInt(), 6);
    EXPECT_TRUE(back.value("Toolbox/Flag").toBool());
    // The folder is deleted when the test ends, so its path must not stay set for the tests that
    // follow.
    platform::setSettingsFile(QString());
}
