/*
 * Prepares a data folder for each test, drives the set-up screen in it through key events and
 * scripted answers, and reads the results back from the tables. SetUp builds the tables before it
 * fills the shared state, because that state is read from the site record. Tests then call open(),
 * act, and call close(); TearDown frees the screen before it puts the shared state and the message
 * hooks back. The table helpers each open their own table object, so they see posted records and
 * not an edit still open on the screen.
 */
#include "SetupFixture.h"

#include "db/Clock.h"
#include "main/dialogs/AskBoxDlg.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/ProgramAccess.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

namespace setuptest {

void SetupFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    dataFolder = QDir(dir.path()).filePath("TarqData");
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    QString whyNot;
    ASSERT_TRUE(server.routeForRun(dataFolder, &whyNot)) << whyNot.toStdString();
    if (testsupport::serverBackend())
        server.shareWithPeers(QDir(dir.path()).filePath("peers.ini"));
    schema::createTables(dataFolder, schema::FolderKind::Data,
                         {"SYSTEM", "SEQNO", "VTYPE", "STATS", "SOURCE", "BOOKING", "GROUPS", "VEHICLE", "TARIFF",
                          "EXTDEF", "EXTRA", "CASH", "MAIL", "BACKUP", "R10", "R12"});
    MainState() = TMainState();
    responder = std::make_shared<TypingResponder>();
    oldResponder = platform::setResponder(responder);
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // goes.
    platform::setStatusSink([this](const QString& s) { statuses << s; });
    loadSharedState();
}

void SetupFixture::TearDown()
{
    if (screen) {
        // Drops a site edit that a test left open before the screen is freed.
        screen->Data().SystemLink->cancel();
        screen.reset();
    }
    // The shared state holds a pointer to r12, so it is reset before that table is closed.
    MainState() = TMainState();
    r12.close();
    platform::setStatusSink(nullptr);
    platform::setResponder(oldResponder);
    responder.reset();
    db::setFixedNow(QDateTime());
}

void SetupFixture::script(std::initializer_list<platform::Answer> answers)
{
    // Answers are added at the end, so any left over from an earlier step are used first.
    for (platform::Answer a : answers)
        boxes().script.push_back(a);
}

void SetupFixture::loadSharedState()
{
    TMainState& s = MainState();
    s.SetLocation(TMainState::LocDataFolder, dataFolder);
    s.SetLocation(TMainState::LocScreenCaption, "Setup and general information");
    s.SetAppName("Quintarell");
    db::Table t;
    openTable(t, "SYSTEM");
    s.SetPeriodNumbers(TMainState::PeriodAccYear, static_cast<int>(t.field("ACC_YEAR").asInteger()));
    s.SetPeriodNumbers(TMainState::PeriodAccPeriod, static_cast<int>(t.field("ACC_PERIOD").asInteger()));
    s.SetPeriodNumbers(TMainState::PeriodYearEnd, static_cast<int>(t.field("YEAREND").asInteger()));
    // Fields count from 1 and the shared state from 0: VAT3 lands at index 2.
    for (int i = 0; i < 5; ++i)
        s.SetVATRates(i, Currency::fromDouble(t.field(QString("VAT%1").arg(i + 1)).asFloat()));
    s.ResetAgreementVAT();
    for (int i = 0; i < 9; ++i) {
        s.SetCars(i, static_cast<int>(t.field(QString("DCAR%1").arg(i + 1)).asInteger()));
        s.SetVans(i, static_cast<int>(t.field(QString("DVAN%1").arg(i + 1)).asInteger()));
    }
    s.SetFlags(TMainState::FlagIrish, t.field("IRISH").asBoolean());
    s.SetProgramNames(ProgramCodes());
    s.SetPasswords(PasswordsFromRemarks(t.field("REMARKS").asString()));
    // Tests may call this again after changing the site record; r12 is then still open and the
    // state already points to it.
    if (!r12.isOpen()) {
        openTable(r12, "R12", "TYPE");
        s.SetR12(&r12);
    }
}

TLocMaint* SetupFixture::open()
{
    // The new screen is built before the assignment frees an old one, so a test that opens twice
    // resets screen first.
    screen = std::make_unique<TLocMaint>(nullptr);
    screen->resize(1000, 700);
    screen->show();
    QApplication::processEvents();
    return screen.get();
}

bool SetupFixture::close()
{
    if (!screen)
        return true;
    const bool closed = screen->close();
    QApplication::processEvents();
    return closed;
}

void SetupFixture::openTable(db::Table& t, const QString& name, const QString& index)
{
    t.setFolder(dataFolder);
    t.setTableName(name);
    t.open();
    if (!index.isEmpty())
        t.setIndexName(index);
    t.first();
}

void SetupFixture::change(const QString& table, const std::function<void(db::Table&)>& edit, qint64 recno)
{
    db::Table t;
    openTable(t, table);
    ASSERT_TRUE(t.gotoRecord(recno)) << table.toStdString() << " record " << recno;
    t.edit();
    edit(t);
    t.post();
}

QVariant SetupFixture::value(const QString& table, const QString& field, qint64 recno)
{
    db::Table t;
    openTable(t, table);
    // An invalid value reads as "" or 0 once converted, so an absent record can look like an empty
    // field.
    if (!t.gotoRecord(recno))
        return QVariant();
    return t.field(field).value();
}

qint64 SetupFixture::count(const QString& table)
{
    db::Table t;
    openTable(t, table);
    return t.recordCount();
}

void SetupFixture::append(const QString& table, const std::function<void(db::Table&)>& fill)
{
    db::Table t;
    openTable(t, table);
    t.append();
    fill(t);
    t.post();
}

QVariant SetupFixture::lookup(const QString& table, const QString& index, const QString& key, const QString& field)
{
    db::Table t;
    openTable(t, table, index);
    if (!t.seek(key, db::SeekMode::Exact))
        return QVariant();
    return t.field(field).value();
}

platform::Answer TypingResponder::ask(const platform::BoxRequest& r)
{
    // Typed entries serve question boxes only, first in first out. The request is logged here
    // because this path does not reach the base class, which answers from the script.
    if (r.kind == platform::BoxKind::Question && !typed.isEmpty()) {
        seen << r;
        AskBoxDialog()->AskText->setText(typed.takeFirst());
        return platform::Answer::Button1;
    }
    return ScriptedResponder::ask(r);
}

// ---- keyboard -------------------------------------------------------------------------------

void leave(QWidget* w)
{
    // The event is sent by hand so that the widget's leave handling runs even if it never held the
    // real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    w->clearFocus();
    QApplication::processEvents();
}

void clearAndType(QWidget* w, const QString& text)
{
    focus(w);
    // Select all and Backspace go through the key handling that a user's typing meets, unlike
    // setting the text. An empty text leaves the field empty.
    press(w, Qt::Key_A, QString(), Qt::ControlModifier);
    press(w, Qt::Key_Backspace, QString());
    type(w, text);
}

QString peerPath() { return QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"); }

std::unique_ptr<QProcess> startPeer(const QStringList& args, const QByteArray& readyLine)
{
    auto p = std::make_unique<QProcess>();
    p->start(peerPath(), args);
    EXPECT_TRUE(p->waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    // Waits in short steps for a whole line, ten seconds at most. The line tells the caller that
    // the peer has reached the agreed state.
    while (!p->canReadLine() && t.elapsed() < 10000)
        p->waitForReadyRead(100);
    EXPECT_EQ(p->readLine().trimmed(), readyLine);
    return p;
}

} // namespace setuptest
