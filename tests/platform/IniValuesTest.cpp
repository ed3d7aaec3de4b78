// Plain values of INI files read without QSettings: what QSettings writes reads back the
// same, and a value nested without end is no value rather than a crash.
#include "platform/IniValues.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::IniValues;

TEST(IniValues, ReadsWhatQSettingsWritesAndWritesWhatItReads)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Installation.ini");
    const QString texts[] = {"123", "  two blanks around  ", "a, b; c = d", "quote \" and back\\slash",
                             QString::fromUtf8("Müller & Søn"), "@at first", "line\nbreak", ""};
    {
        QSettings s(file, QSettings::IniFormat);
        for (int i = 0; i < int(std::size(texts)); ++i)
            s.setValue(QString("Firms/Key%1").arg(i), texts[i]);
        s.setValue("Site/SchemeSite", true);
        s.setValue("TopLevel", "top");
    }
    const IniValues read(file);
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(read.value(QString("Firms/Key%1").arg(i)), texts[i]) << i;
    EXPECT_TRUE(read.boolValue("Site/SchemeSite", false));
    EXPECT_EQ(read.value("TopLevel"), "top");
    EXPECT_FALSE(read.contains("Site/Number"));

    ASSERT_TRUE(IniValues::write(file, {{"Site/Number", " 42"}, {"Firms/Key0", "a, b"}, {"New/Key", "@x"}}));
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
        f.write("[Site]\nNumber=77\nSchemeSite=" + QByteArray("@Variant(").repeated(200000) + "\n");
    }
    const IniValues read(file);
    EXPECT_EQ(read.value("Site/Number"), "77");
    EXPECT_FALSE(read.contains("Site/SchemeSite"));
    EXPECT_FALSE(read.boolValue("Site/SchemeSite", false));
}
