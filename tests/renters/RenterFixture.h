#pragma once
#include "support/UserInput.h"
// A data folder (and an accounts folder) with the tables of the renter database and their
// starting data, a fresh shared state naming them, a scripted responder, renters, companies,
// bookings and claims to work on, and key presses as a user's for driving the screen
// offscreen.
#include "db/Table.h"
#include "main/SharedState.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TRenterMaint;

namespace renterstest {

struct RenterFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    QString accounts;
    std::shared_ptr<testsupport::ScriptedResponder> responder;
    std::shared_ptr<platform::MessageResponder> oldResponder;
    QList<QPointer<QWidget>> screens;

    void SetUp() override;
    void TearDown() override;

    QStringList texts() const { return responder->texts(); }
    void script(std::initializer_list<platform::Answer> answers) { responder->script = answers; }
    void forget() { responder->seen.clear(); }

    // Opens the screen (shown, active) and keeps it to be freed after the test.
    TRenterMaint* openScreen();

    // A renter, company, booking, claim or clearance row with the given values (the rest
    // as a new record has them).
    void addRenter(qint64 number, const QString& surname, const QString& forename,
                   const QList<QPair<QString, QVariant>>& more = {});
    void addCompany(qint64 number, const QString& name, const QList<QPair<QString, QVariant>>& more = {});
    void addBooking(qint64 resno, qint64 renter, qint64 driver1, qint64 driver2 = 0, qint64 driver3 = 0, int restype = 1);
    void addClaim(qint64 claim, qint64 renter, const QDate& incident, const QString& time, int type = 0,
                  qint64 unit = 12, qint64 agreement = 40);
    void addClearance(qint64 resno, qint64 renter, const QString& code);
    void addCustomer(const QString& account, const QString& name);

    // The folder a table lives in (the accounts folder for CUSTOMER).
    QString folderOf(const QString& table) const;
    // A cursor of its own on a table of the data folder.
    void open(db::Table& t, const QString& name, const QString& index = QString());
    int count(const QString& table);
    // A field of the record with a key (exact seek on the index); "<missing>" when none.
    QString stored(const QString& table, const QString& index, const QString& key, const QString& field);
    bool exists(const QString& table, const QString& index, const QString& key);
    // The last number drawn from counter 1.
    qint64 counter1();
};

QString key6(qint64 n);

// Settling, keys, focus and typing as a user's.
using testsupport::focus;
using testsupport::press;
using testsupport::settle;
using testsupport::type;

} // namespace renterstest
