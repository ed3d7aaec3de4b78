#pragma once
// A data folder with every table of the system and its starting data, a fresh shared state
// that names it, a scripted responder, and quick ways to add vehicles, renters, bookings and
// claims; key presses and settling as a user's, for driving the windows offscreen.
#include "db/Table.h"
#include "main/SharedState.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace bookwindowstest {

using Fields = QList<QPair<QString, QVariant>>;

struct BookWindowsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    testsupport::ServerFolder server; // the folder's tables on the test server in its server run
    std::shared_ptr<testsupport::ScriptedResponder> responder;
    std::shared_ptr<platform::MessageResponder> oldResponder;
    QList<QPointer<QWidget>> windows;

    void SetUp() override;
    void TearDown() override;
    // Makes the site of the data folder (as Setup makes a new one).
    virtual void makeTheSite();

    QStringList texts() const { return responder->texts(); }
    void script(std::initializer_list<platform::Answer> answers) { responder->script = answers; }
    void forget() { responder->seen.clear(); }

    template <class W>
    W* keep(W* w)
    {
        windows << QPointer<QWidget>(w);
        return w;
    }

    // A cursor of its own on a table of the data folder.
    void open(db::Table& t, const QString& name, const QString& index = QString());
    int count(const QString& table);
    // Appends a record with the values given.
    void add(const QString& table, const Fields& values);
    void addVehicle(qint64 unit, const QString& reg, const Fields& more = {});
    void addRenter(qint64 number, const QString& surname, const QString& forename, const Fields& more = {});
    void addBooking(qint64 resno, const Fields& more);
    void addMake(qint64 vtype, const QString& make, const QString& model, bool diesel = false);
    void addGroup(const QString& code, const QString& desc);
};

QString key6(qint64 n);
// The text of a PDF file (pdftotext -layout).
QString pdfText(const QString& path);

using testsupport::enter;
using testsupport::focus;
using testsupport::press;
using testsupport::settle;
using testsupport::type;

} // namespace bookwindowstest
