#pragma once
// A setup run in temporary folders: a home with its desktop, applications and settings
// folders, an installation medium (the built data archive, VER.ID, the support link and
// stand-in programs), the folders to install into, a scripted responder and a quotation
// service on loopback.
#include "quoteservice/QuoteService.h"
#include "setup/SetupCore.h"
#include "support/ScriptedResponder.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace setuptest {

// The reply of the quotation service to the test request, routed by its remote or local server.
QByteArray QuoteReply(bool local);

// desktop-file-validate's verdict on a file: empty when it is valid, else what it said.
QString ValidateDesktopFile(const QString& path);

// The lines of a text file ("(missing)" when it cannot be read).
QStringList FileLines(const QString& path);

struct SetupFixture : ::testing::Test {
    QTemporaryDir root;
    QString home, medium, dataFolder, programFolder;
    std::unique_ptr<testsupport::ResponderScope> responder;
    std::unique_ptr<quoteservice::QuoteService> service;
    std::unique_ptr<setup::TSetupCore> core;

    void SetUp() override;
    void TearDown() override;

    testsupport::ScriptedResponder& boxes() { return **responder; }
    // A core on the medium with the folders, the site entries and the service of the fixture.
    void makeCore();
    QString applications() const { return QDir(home).filePath(".local/share/applications"); }
    QString desktop() const { return QDir(home).filePath("Desktop"); }
    // The log from the first line equal to `from`.
    QStringList logFrom(const QString& from) const;

private:
    QList<QPair<QByteArray, QByteArray>> savedEnvironment_;
    void setEnvironment(const char* name, const QByteArray& value);
};

} // namespace setuptest
