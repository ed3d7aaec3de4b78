/*
 * Plays a clerk at the program's real windows while the data lies on a PostgreSQL server behind an
 * optional delaying relay, and notes the time, round trips and longest stall of each step.
 * ServerSite makes or joins a site and sets the folder routes; CounterRun then logs on, opens the
 * agreement screen and takes a hire from reservation to return, or goes through the menu's
 * windows. All these steps pass through measure(), and the first fault recorded stops the ones
 * after it. The clock, MainState(), the responder and the payer are shared by the whole process,
 * so two runs must not overlap in one process.
 */
#include "CounterRun.h"

#include "../booking/BookingFixture.h"

#include "DemoData.h"
#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/BookingScreens.h"
#include "booking/BookingWindows.h"
#include "booking/documents/Documents.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/dialogs/PaymentBox.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "main/shell/MenuCommands.h"
#include "master/MasterScreens.h"
#include "platform/StatusSink.h"
#include "report/PreviewDialog.h"
#include "dataui/DataNavigator.h"
#include "support/ScreenFit.h"
#include "reports/ReportScreens.h"
#include "support/FolderTables.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace slowlink {

namespace {

using Op = TBookingOperation;
using platform::Answer;

// The day the site is made and the reservations are taken on.
const QDate SiteDay(2026, 12, 14);
// The window's timer ticks this often while a step runs.
constexpr int TickMs = 5;
// A step that has not ended by then is given up (the run stops).
constexpr int StepGiveUpMs = 120000;

// These names are the agreement between two processes: peerEnvironment() writes the four variables
// and join() reads them.
const QString DataVariable = QStringLiteral("SLOWLINK_DATA");
const QString SocketVariable = QStringLiteral("SLOWLINK_SOCKET");
const QString DataAddressVariable = QStringLiteral("SLOWLINK_DATA_ADDRESS");
const QString AccountsAddressVariable = QStringLiteral("SLOWLINK_ACCOUNTS_ADDRESS");

// An address as one line (its parts separated by "|") and back; the tests' server has no password.
QString addressLine(const db::ServerAddress& a)
{
    // The order of the parts must match addressFrom(), which goes by position alone. No part may
    // itself hold a "|", as that would shift the ones after it.
    return QStringList{a.host, QString::number(a.port), a.database, a.user, a.schema}.join('|');
}

// value() gives an empty string for a part that is absent, so a short line yields empty fields and
// port 0 instead of a failed index.
db::ServerAddress addressFrom(const QString& line)
{
    const QStringList p = line.split('|');
    db::ServerAddress a;
    a.host = p.value(0);
    a.port = p.value(1).toInt();
    a.database = p.value(2);
    a.user = p.value(3);
    a.schema = p.value(4);
    return a;
}

// The tables a save of the booking's life writes rows into.
const std::pair<const char*, const char*> CountedTables[] = {
    {"data", "BOOKING"},        {"data", "CASH"},         {"data", "EXTRA"},        {"accounts", "SALTRANS"},
    {"accounts", "SALDAYBK"},   {"accounts", "SALCASH"},  {"accounts", "NOMTRANS"}, {"accounts", "CASHBOOK"},
};

} // namespace

// The longest a step of each kind may take, in milliseconds. 0 means that no limit is set:
// tripLimit() passes it on as 0 and report() prints "-".
qint64 timeLimitMs(StepKind kind)
{
    switch (kind) {
    case StepKind::Logon: return 4000;
    case StepKind::FirstOpening: return 2000;
    case StepKind::PageChange: return 500;
    case StepKind::ReservationSave: return 1500;
    case StepKind::BookOutSave: return 2000;
    case StepKind::BookInSave: return 4000;
    case StepKind::WindowOpening: return 2000;
    case StepKind::WindowStep: return 500;
    case StepKind::Preview: return 2500;
    case StepKind::Other: return 0;
    }
    return 0;
}

quint64 tripLimit(StepKind kind)
{
    // 40 ms a round trip within four fifths of the time limit. Every request counts, the
    // commits among them; at 20 ms each way the bench measures a step's time at 43 to 47 ms
    // a trip once the workstation's own work is in it, so a tenth of the time left for that
    // work would not be enough.
    const qint64 limit = timeLimitMs(kind);
    // For a logon 4000 * 4 / 5 / 40 gives 80 trips, for a page change 500 gives 10. A result of 0
    // stands for "no limit", not for "no trips allowed".
    return limit > 0 ? quint64(limit * 4 / 5 / 40) : 0;
}

const char* kindName(StepKind kind)
{
    switch (kind) {
    case StepKind::Logon: return "logon";
    case StepKind::FirstOpening: return "first opening";
    case StepKind::PageChange: return "page change";
    case StepKind::ReservationSave: return "reservation save";
    case StepKind::BookOutSave: return "book-out save";
    case StepKind::BookInSave: return "book-in save";
    case StepKind::WindowOpening: return "window opening";
    case StepKind::WindowStep: return "step in a window";
    case StepKind::Preview: return "preview";
    case StepKind::Other: return "other";
    }
    return "";
}

// ---- The site ----

QDate siteDay() { return SiteDay; }

// Leaves an empty file under the name of today's archive. The name comes from db::today(), so the
// clock must be fixed to the wanted day first. Opening for writing empties a file that already has
// this name.
void dayBackedUp(const QString& dataFolder)
{
    const QString folder = BackupFolder(dataFolder);
    QDir().mkpath(folder);
    QFile archive(QDir(folder).filePath(DailyArchiveName(db::today())));
    archive.open(QIODevice::WriteOnly);
}

// Both folders are routed before anything is put into them, so the tables made later go to the
// server. The accounts folder lies inside the data folder but has a route of its own.
bool ServerSite::routed(QString* whyNot)
{
    if (!dir_.isValid()) {
        *whyNot = "no temporary folder";
        return false;
    }
    root_ = dir_.path();
    data_ = QDir(root_).filePath("TarqData");
    accounts_ = QDir(data_).filePath("Accounts");
    QDir().mkpath(accounts_);
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance(whyNot);
    if (!pg || !server_.route(accounts_, whyNot) || !server_.route(data_, whyNot))
        return false;
    // PostgreSQL names its Unix socket after the port, and this is the file the relay connects to.
    serverSocket_ = pg->socketFolder() + "/.s.PGSQL.5432";
    return true;
}

// Reads back where each folder was routed and keeps those direct addresses: the relay is built on
// them, the destructor returns to them and peerEnvironment() hands them on.
bool ServerSite::reached(int delayMs, QString* whyNot)
{
    // The site is a copy: its folders are routed to the copy's database.
    if (!db::Database::folderRoute(data_, &dataAddress_) || !db::Database::folderRoute(accounts_, &accountsAddress_)) {
        *whyNot = "the site's folders are not on the server";
        return false;
    }
    // A negative delay means no relay at all. With 0 the traffic still goes through the relay, but
    // with no delay added.
    if (delayMs >= 0)
        throughRelay(delayMs);
    return true;
}

std::unique_ptr<ServerSite> ServerSite::make(int delayMs, QString* whyNot)
{
    std::unique_ptr<ServerSite> site(new ServerSite);
    if (!site->routed(whyNot))
        return nullptr;
    // The site and its demonstration data as a newcomer makes them, on the day they are made.
    db::setFixedNow(QDateTime(SiteDay, QTime(9, 0)));
    // The data folder in the shared state points at the new site only while the demonstration data
    // is made and the ledger is set up; the earlier value is put back below.
    const QString before = MainState().GetLocation(TMainState::LocDataFolder);
    MainState().SetLocation(TMainState::LocDataFolder, site->data_);
    testsupport::makeSite(site->data_);
    const QString made = demo::MakeDemo(site->data_);
    // The text is compared whole, so a change to the message or to the number of demonstration
    // bookings must be made here too.
    if (made != "Demonstration data added, with 8 bookings") {
        *whyNot = "the demonstration data: " + made;
        return nullptr;
    }
    // The integrated sales ledger in use.
    {
        // The table lives in this block so that it is gone before reached() changes the folder's
        // route.
        db::Table system;
        testsupport::openFolderTable(system, site->data_, "SYSTEM");
        system.first();
        system.edit();
        system.field("AGREE").setAsBoolean(true);
        system.post();
    }
    MainState().SetLocation(TMainState::LocDataFolder, before);
    // The relay comes last, so filling the site runs at full speed and only the clerk's work is
    // delayed.
    if (!site->reached(delayMs, whyNot))
        return nullptr;
    return site;
}

// Unlike make(), this leaves the content to makeBigSite() alone: no demonstration data is added,
// and the ledger setting is not touched here.
std::unique_ptr<ServerSite> ServerSite::makeBig(const testsupport::BigSiteSize& size, int delayMs, QString* whyNot)
{
    std::unique_ptr<ServerSite> site(new ServerSite);
    if (!site->routed(whyNot))
        return nullptr;
    // The bookings lie around the day the site is made on.
    db::setFixedNow(QDateTime(SiteDay, QTime(9, 0)));
    testsupport::makeBigSite(site->data_, size);
    if (!site->reached(delayMs, whyNot))
        return nullptr;
    return site;
}

// For a second process at the same site. It makes no schema and fills no tables; its own temporary
// folder serves only for the program folder, while the data folder is the one named by the first
// process.
std::unique_ptr<ServerSite> ServerSite::join(int delayMs, QString* whyNot)
{
    std::unique_ptr<ServerSite> site(new ServerSite);
    site->data_ = qEnvironmentVariable(DataVariable.toLatin1().constData());
    site->serverSocket_ = qEnvironmentVariable(SocketVariable.toLatin1().constData());
    if (site->data_.isEmpty() || site->serverSocket_.isEmpty() || !site->dir_.isValid()) {
        *whyNot = "no site to join";
        return nullptr;
    }
    site->root_ = site->dir_.path(); // this workstation's own program folder
    site->accounts_ = QDir(site->data_).filePath("Accounts");
    site->dataAddress_ = addressFrom(qEnvironmentVariable(DataAddressVariable.toLatin1().constData()));
    site->accountsAddress_ = addressFrom(qEnvironmentVariable(AccountsAddressVariable.toLatin1().constData()));
    // Routes are set afresh in this process, from the direct addresses. The delay asked for here
    // then gets a relay of its own, independent of the first workstation's.
    db::Database::routeFolder(site->data_, site->dataAddress_);
    db::Database::routeFolder(site->accounts_, site->accountsAddress_);
    if (delayMs >= 0)
        site->throughRelay(delayMs);
    return site;
}

ServerSite::~ServerSite()
{
    // Without a relay the direct routes were never replaced, so there is nothing to put back.
    if (relay_) {
        // The routes through the relay end with it; the server folder drops the schemas.
        db::Database::unrouteFolder(data_);
        db::Database::unrouteFolder(accounts_);
        db::Database::routeFolder(data_, dataAddress_);
        db::Database::routeFolder(accounts_, accountsAddress_);
    }
    // Only now, when no route leads through the relay any longer, may it go.
    relay_.reset();
}

// Needs serverSocket_ and both direct addresses filled in. They are left unchanged here; only the
// routes move to the relay. One relay serves both folders, so data and accounts meet the same
// delay.
void ServerSite::throughRelay(int delayMs)
{
    relay_ = std::make_unique<testsupport::CutProxy>(serverSocket_);
    relay_->setDelay(delayMs);
    db::Database::unrouteFolder(data_);
    db::Database::unrouteFolder(accounts_);
    db::Database::routeFolder(data_, relay_->through(dataAddress_));
    db::Database::routeFolder(accounts_, relay_->through(accountsAddress_));
}

QString ServerSite::programFolder() const { return QDir(root_).filePath("Program"); }

// Gives the direct addresses even when this process goes through a relay, so that a peer does not
// add its delay on top of this one's. The list holds these four entries only, not the rest of an
// environment.
QStringList ServerSite::peerEnvironment() const
{
    return {DataVariable + "=" + data_, SocketVariable + "=" + serverSocket_,
            DataAddressVariable + "=" + addressLine(dataAddress_),
            AccountsAddressVariable + "=" + addressLine(accountsAddress_)};
}

// The keys join folder and table, such as "data/CASH" and "accounts/SALCASH", so that two counts
// can be compared entry by entry. Counting reads the tables itself, which is why accept() does it
// outside the measured step.
RowCounts ServerSite::rows() const
{
    RowCounts counts;
    for (const auto& [folder, table] : CountedTables)
        counts.insert(QString(folder) + "/" + table,
                      testsupport::recordCount(QString(folder) == "data" ? data_ : accounts_, table));
    return counts;
}

// ---- The clerk ----

CounterRun::CounterRun(ServerSite& site, Clerk clerk)
    : CounterRun(site.dataFolder(), site.programFolder(), std::move(clerk))
{
    // Keeps a reference to the site, so the site must outlive the run. A run made from two folder
    // names has no rows_, and accept() then takes no counts.
    rows_ = [&site] { return site.rows(); };
}

CounterRun::CounterRun(const QString& dataFolder, const QString& programFolder, Clerk clerk)
    : dataFolder_(dataFolder), programFolder_(programFolder), clerk_(std::move(clerk))
{
    // The screens and windows of the program, as it registers them at its start.
    RegisterMasterScreens();
    RegisterBookingScreens();
    RegisterReportScreens();
    RegisterBookingWindows();
    // The state is cleared first and then given its name and folder; the other way round both
    // would be lost.
    MainState() = TMainState();
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, dataFolder_);
    platform::setStatusSink(nullptr);
    responder_ = std::make_shared<mastertest::Responder>();
    // The earlier responder is kept, as the destructor puts it back.
    oldResponder_ = platform::setResponder(responder_);
    responder_->fallback = Answer::Yes;
    // A try of the remote server is declined at once; the damage question is answered No, and
    // so is a wait for another workstation (the clerk gives it up).
    responder_->onBox = [this](const platform::BoxRequest& r) {
        // The No goes to the front of the script, so the answers already waiting stay in order for
        // their own questions. In bookIn() two Yes answers are scripted: if the damage question
        // comes first it takes the No, and both Yes remain. The texts must match the program's
        // boxes to the letter.
        if (r.text.startsWith("No internet connection was made.") || r.text == "Has the vehicle been damaged"
            || r.text.endsWith("Do you want to keep waiting"))
            responder_->script.push_front(Answer::No);
    };
    // The payment box banks the fee asked for, or what it recommends.
    TLifeCycle::SetPayer([this](TPaymentRequest& r) {
        // reserve() sets a fee to be banked; bookOut() and bookIn() set 0, which leaves the amount
        // the box came with.
        if (bankNow_ > 0)
            r.banked1 = Currency::fromInt(bankNow_);
        r.accepted = true;
        return true;
    });
    db::setFixedNow(QDateTime(SiteDay, QTime(9, 0)));
}

// The window is closed while the responder can still answer its boxes, and what the closing queues
// is run before the shared state is reset. The sink and the payer hold a pointer to this object,
// so both must be taken out here.
CounterRun::~CounterRun()
{
    platform::setStatusSink(nullptr);
    testsupport::closeQuietly(main_);
    testsupport::settle();
    TLifeCycle::SetPayer({});
    platform::setResponder(oldResponder_);
    MainState() = TMainState();
    db::setFixedNow(QDateTime());
}

// Keeps only the first reason, with the boxes seen up to then, since later failures usually follow
// from it. It returns false for direct use in a return; the methods that give a number write
// "fail(...), 0" to return 0 instead.
bool CounterRun::fail(const QString& why)
{
    if (fault_.isEmpty())
        fault_ = why + (responder_->seen.isEmpty() ? QString() : " (boxes: " + responder_->texts().join("|") + ")");
    return false;
}

// Runs the action from the event loop, as a clerk's input would arrive, and waits until done()
// says yes. Without a done() the step ends when the action and what it queued have run. The result
// tells only that the step ended in time; whether it achieved anything is for the caller to check,
// who may then mark the step as not done.
bool CounterRun::measure(StepKind kind, const QString& name, const std::function<void()>& action,
                         const std::function<bool()>& done, const std::function<QString()>& nameAfter)
{
    // After a fault no further step is run or recorded.
    if (!fault_.isEmpty())
        return false;
    // Cleared for each step, so that toldWhy() and the texts kept in the step speak of this step
    // alone.
    responder_->seen.clear();
    statusSeen_.clear();
    watchStatus();
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(TickMs);
    QElapsedTimer sinceTick, took;
    qint64 longest = 0;
    bool acted = false, ended = false;
    const auto check = [&] {
        // done() is not asked before the action has returned, nor again once it has said yes. In
        // between it is asked on each tick, so it may act in small stages, as the one in logOn()
        // does.
        if (acted && !ended && (!done || done())) {
            ended = true;
            loop.quit();
        }
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The gap between two ticks shows how long the event loop was held up. A request that
        // blocks for 300 ms shows as about 300, while a wait that keeps the loop turning shows as
        // little more than the tick.
        longest = std::max(longest, sinceTick.restart());
        check();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The counter runs for the whole process, so the step's share is a difference: 100 before and
    // 112 after make 12 trips.
    const quint64 tripsBefore = db::PgConnection::roundTrips();
    // With the round trips traced, each step's lie between two marks.
    static const bool traced = !qEnvironmentVariableIsEmpty("QN_TRACE_ROUND_TRIPS");
    if (traced)
        std::fprintf(stderr, "--- step begins: %s\n", qPrintable(name));
    // Only queued here. It runs once loop.exec() turns, after the clocks below have been started,
    // so none of its time is lost.
    QTimer::singleShot(0, [&] {
        action();
        // What the action left queued belongs to the step too (and what that queues in turn:
        // a list filled again, a navigator's buttons once no request waits).
        for (int i = 0; i < 3; ++i)
            testsupport::settle();
        acted = true;
        check();
    });
    took.start();
    sinceTick.start();
    tick.start();
    // The give-up ends only the waiting in this loop. An action that is still running is not
    // broken off.
    giveUp.start(StepGiveUpMs);
    if (!ended)
        loop.exec();
    Step step;
    step.kind = kind;
    // A name that depends on the outcome, such as the page reached, can be formed only now.
    step.name = nameAfter ? nameAfter() : name;
    step.ms = took.elapsed();
    step.trips = db::PgConnection::roundTrips() - tripsBefore;
    // The time since the last tick counts too: an action that blocks right up to the end of the
    // step may leave no further tick to record it.
    step.stallMs = std::max(longest, sinceTick.elapsed());
    step.told = responder_->texts();
    for (const QString& text : statusSeen_)
        if (text.startsWith("Waiting for data on "))
            step.lockWaits << text;
    tick.stop();
    if (traced)
        std::fprintf(stderr, "--- step ends: %s, %llu round trips\n", qPrintable(step.name),
                     static_cast<unsigned long long>(step.trips));
    allTold_ << step.told;
    // Added even when the step ran out of time, so the figures of a failed step are kept.
    steps_ << step;
    if (!ended)
        return fail(name + " did not end within " + QString::number(StepGiveUpMs / 1000) + " s");
    return true;
}

// Notes each status text for measure() and passes it on to the main window's status line, if there
// is a window. logOn() calls it again after making the window, so that this sink is in place
// whatever the window has set up.
void CounterRun::watchStatus()
{
    platform::setStatusSink([this](const QString& text) {
        statusSeen_ << text;
        if (TMain* main = TMain::Instance())
            main->SetStatusText(4, text);
    });
}

// Looks for a plain message box since the step began; questions do not count. It gives the steps a
// second way to end, since a refused click would otherwise be waited for until the give-up time.
bool CounterRun::toldWhy() const
{
    return std::any_of(responder_->seen.begin(), responder_->seen.end(),
                       [](const platform::BoxRequest& r) { return r.kind == platform::BoxKind::Ok; });
}

// Sends the command straight to the screen's services. Whether the button is shown or enabled is
// not looked at here.
void CounterRun::click(const char* button) { screen_->Services().Command(*screen_, button, ""); }

// Takes the first entry that begins with the text, so the caller need not know the whole line.
bool CounterRun::pick(const char* list, const QString& start)
{
    auto* box = screen_->findChild<QComboBox*>(list);
    if (!box)
        return fail(QString("no list ") + list);
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(start)) {
            box->setCurrentIndex(i);
            // Qt sends activated() only when a user chooses an entry, not on setCurrentIndex(), so
            // it is sent by hand for the code that listens to it.
            emit box->activated(i);
            return true;
        }
    return fail(QString(list) + " has no " + start);
}

bool CounterRun::logOn()
{
    // As the program starts: the main window made and shown, its start-up run by the event
    // loop (the day's first, with the daily backup). Once the logon box shows, the clerk types
    // the name and presses Enter; the logon is over when the menu is there to use.
    bool typed = false;
    const auto logonBox = [this]() -> TAboutBox* { return main_ ? main_->findChild<TAboutBox*>() : nullptr; };
    const bool ok = measure(
        StepKind::Logon, "logon",
        [this] {
            main_ = std::make_unique<TMain>(dataFolder_, programFolder_);
            watchStatus();
            main_->CreateRunDialogs();
            main_->show();
        },
        [&]() -> bool {
            if (!main_)
                return false;
            // The agreements overdue that the day's first logon lists: looked at and closed.
            if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                preview && preview->objectName() == "OverduePreview") {
                // The box behind the preview is looked for on a later tick, when the preview has
                // gone.
                preview->reject();
                return false;
            }
            if (!typed) {
                TAboutBox* box = logonBox();
                if (!box || !box->LogonName->isVisible() || !box->LogonName->isEnabled())
                    return false;
                // Set before the typing: the Enter may run an event loop in which the tick asks
                // this again, and the name must not be typed twice.
                typed = true;
                testsupport::focus(box->LogonName);
                testsupport::type(box->LogonName, clerk_.user);
                testsupport::press(box->LogonName, Qt::Key_Return, "\r");
                return false;
            }
            // The hidden box alone is not enough, as it is also hidden before it first shows. The
            // agreements command must be visible in the menu as well.
            QAction* agreements = main_->findChild<QAction*>("Marquenta2Click");
            TAboutBox* box = logonBox();
            return (!box || !box->isVisible()) && agreements && agreements->isVisible();
        });
    if (!ok)
        return false;
    if (!typed)
        return fail("no logon box");
    return true;
}

// Must follow logOn() and come before the hire steps, which all use the screen_ set here.
bool CounterRun::openAgreementScreen()
{
    const auto found = [this]() -> TBookMaint* {
        for (QMdiSubWindow* w : main_->MdiArea()->subWindowList())
            if (auto* s = qobject_cast<TBookMaint*>(w->widget()))
                return s;
        return nullptr;
    };
    const bool ok = measure(
        StepKind::FirstOpening, "first opening",
        [this] {
            // The menu command, as the clerk chooses it.
            if (QAction* command = main_->findChild<QAction*>("Marquenta2Click"))
                command->trigger();
        },
        [&] { return found() && found()->Ready(); });
    if (!ok)
        return false;
    screen_ = found();
    auto& documents = dynamic_cast<TDocuments&>(screen_->Services().Documents());
    // Printed documents now land in printed_, where reserve() and bookOut() look for their
    // numbers.
    documents.SetOutput(std::make_unique<bookingtest::PrintedDocuments>(&printed_));
    return true;
}

// Presses "Next screen" until the wanted page shows, each press a step of its own. It does nothing
// if the page is there already. The 40 presses are a bound, so a screen that never gets there
// cannot keep the run going for ever.
bool CounterRun::walk(int to, const QString& operation)
{
    const auto target = booking::BookPage(to);
    for (int n = 0; n < 40 && screen_->CurrentPage() != target; ++n) {
        QPushButton* next = nullptr;
        for (QPushButton* b : screen_->findChildren<QPushButton*>())
            if (b->objectName().startsWith("btnNext") && b->isVisible() && b->isEnabled())
                next = b;
        if (!next)
            return fail(operation + ": no \"Next screen\" on the way to " + booking::Info(target).caption);
        const auto before = screen_->CurrentPage();
        // Named by the page it leads to, once that has been shown.
        const auto named = [this, before, operation] {
            return QString("page change %1 to %2 (%3)")
                .arg(booking::Info(before).caption, booking::Info(screen_->CurrentPage()).caption, operation);
        };
        if (!measure(StepKind::PageChange, "page change (" + operation + ")", [next] { next->click(); },
                     [this, before] { return screen_->CurrentPage() != before || toldWhy(); }, named))
            return false;
        // A refusal does not end the walk: the step is marked as not done and the button is
        // pressed again while presses are left.
        steps_.last().done = screen_->CurrentPage() != before;
    }
    return screen_->CurrentPage() == target || fail(operation + ": held before " + booking::Info(target).caption);
}

// Works for all three saves. The operation type is noted first, because a change in it is the sign
// that the save has ended.
bool CounterRun::accept(StepKind kind, const QString& name)
{
    auto* button = screen_->findChild<QPushButton*>("btnAccept");
    if (!button || !button->isVisible() || !button->isEnabled())
        return fail(name + ": \"Accept\" cannot be pressed");
    const Op op = screen_->State().OperationType;
    RowCounts before;
    if (countRows_ && rows_)
        before = rows_();
    // What is printed from here on belongs to this save, so the number read from it afterwards
    // cannot be that of an earlier document.
    printed_.clear();
    // Over when the operation has ended, or the clerk was told why it has not.
    if (!measure(kind, name, [button] { button->click(); },
                 [this, op] { return screen_->State().OperationType != op || toldWhy(); }))
        return false;
    if (countRows_ && rows_)
        saveRows_ << std::make_pair(before, rows_());
    // Ending the step is not proof of a save, since a message box ends it too. Only an idle screen
    // counts as saved.
    if (screen_->State().OperationType != Op::boIdle) {
        steps_.last().done = false;
        return fail(name + ": not saved");
    }
    return true;
}

// Takes a reservation from the first button to the save and returns its number, or 0 with the
// reason in fault_.
int CounterRun::reserve()
{
    db::setFixedNow(QDateTime(SiteDay, QTime(9, 0)));
    bankNow_ = ReservationFee;
    bookingtest::numberMode(screen_, false);
    const bool started = measure(StepKind::Other, "new reservation started", [this] {
        responder_->script = {Answer::Yes}; // on the site's insurance
        click("btnInsert");
        screen_->findChild<QLineEdit*>("InsertUserName")->setText(clerk_.user);
        screen_->findChild<QComboBox*>("cbRentalType")->setCurrentIndex(0);
        screen_->findChild<QPushButton*>("Proceed")->click();
    });
    if (!started)
        return 0;
    if (screen_->State().OperationType != Op::boNewReservation)
        return fail("no new reservation"), 0;
    if (!pick("ChargedGroup", clerk_.group))
        return 0;
    // With the clock on 14 December 2026 the hire runs from the 15th to the 18th, 09.00 to 09.00.
    // bookOut() and bookIn() fix their clocks to these same two days, so the dates must be changed
    // together.
    const QDate from = db::today().addDays(1);
    const bool dated = measure(StepKind::Other, "dates of the reservation", [this, from] {
        bookingtest::setBox(screen_, "RentalFromDate", FormatDateDMY(from));
        bookingtest::setBox(screen_, "RentalFromTime", "09.00");
        bookingtest::setBox(screen_, "RentalToDate", FormatDateDMY(from.addDays(3)));
        bookingtest::setBox(screen_, "RentalToTime", "09.00");
        dynamic_cast<TPricing&>(screen_->Services().Pricing()).RentalToTimeExit(*screen_);
    });
    if (!dated)
        return 0;
    // "Next screen": the renter has rented before, and is looked up by name.
    const auto page = screen_->CurrentPage();
    const auto named = [this, page] {
        return screen_->CurrentPage() == page
                   ? QString("page change to the renter search (reservation)")
                   : QString("page change %1 to %2 (reservation)")
                         .arg(booking::Info(page).caption, booking::Info(screen_->CurrentPage()).caption);
    };
    // No done() is given: the search can open without a change of page, so there is no page to
    // wait for. The name is chosen afterwards from what happened.
    if (!measure(StepKind::PageChange, "page change to the renter search (reservation)",
                 [this] { screen_->findChild<QPushButton*>("btnNext1")->click(); }, {}, named))
        return 0;
    auto* search = screen_->findChild<QWidget*>("RenterSearch");
    if (!search || !search->isVisible())
        return fail("no renter search"), 0;
    // The renter picked from the search: the search gives way to the renter's pages.
    const bool chosen = measure(StepKind::PageChange, "page change from the renter search to the renter (reservation)", [this] {
        auto& people = dynamic_cast<TPeople&>(screen_->Services().People());
        // The surname goes in letter by letter, as typed, so the lookups each key sets off are
        // part of the measured step.
        for (const QChar c : clerk_.surname)
            screen_->SetText("RenterSearchText", people.SearchKey(*screen_, false, QString(c), false));
        people.ChooseRenter(*screen_);
    });
    if (!chosen || screen_->State().PersonNumbers[0] <= 0)
        return fail("no renter chosen"), 0;
    // Paid by card, chosen on the "Payment details" page: the card of the renter's last hire.
    if (!walk(int(booking::BookPage::PaymentDetails), "reservation") || !pick("cbPayType", "Credit or debit card"))
        return 0;
    if (!walk(int(booking::BookPage::ChargeDetails), "reservation") || !accept(StepKind::ReservationSave, "reservation save"))
        return 0;
    // The number is printed on the confirmation.
    static const QRegularExpression number("^Reservation number (\\d+)$");
    for (const QStringList& document : printed_)
        for (const QString& text : document)
            if (const auto m = number.match(text.trimmed()); m.hasMatch())
                return m.captured(1).toInt();
    return fail("no reservation number printed"), 0;
}

// Turns the reservation into an agreement on the first day of the hire and returns the agreement's
// number, or 0. The number is a new one, and bookIn() needs it rather than resNo.
int CounterRun::bookOut(int resNo)
{
    const QDate from = SiteDay.addDays(1);
    db::setFixedNow(QDateTime(from, QTime(9, 0)));
    bankNow_ = 0;
    bookingtest::numberMode(screen_, false);
    auto* numberBox = screen_->findChild<QLineEdit*>("ResNo");
    auto* bookOutButton = screen_->findChild<QPushButton*>("btnBookOut");
    if (!measure(StepKind::Other, "reservation found by its number", [&] {
            numberBox->setText(QString::number(resNo));
            testsupport::enter(numberBox);
        }))
        return 0;
    if (!bookOutButton->isEnabled())
        return fail("\"Book out\" cannot be pressed"), 0;
    if (!measure(StepKind::Other, "book-out started", [&] {
            // The name the program asks for on starting a book-out is typed in capitals by the
            // responder, so it has to be ready before the click.
            responder_->typed = {clerk_.user.toUpper()};
            bookOutButton->click();
        }))
        return 0;
    if (screen_->State().OperationType != Op::boBookOut)
        return fail("no book-out"), 0;
    // The vehicle list opens on entering the unit box; Enter takes the first free vehicle.
    if (!measure(StepKind::Other, "vehicle chosen", [this] {
            testsupport::focus(screen_->findChild<QLineEdit*>("UnitNumber"));
            // Lets the list open before Enter is sent to it.
            testsupport::settle();
            testsupport::enter(screen_->findChild<QWidget*>("DBGVcl"));
        }))
        return 0;
    // An empty or unreadable box converts to 0, so this also catches a list that gave no vehicle.
    if (screen_->Text("UnitNumber").trimmed().toInt() <= 0)
        return fail("no vehicle chosen"), 0;
    if (!walk(int(booking::BookPage::ChargeDetails), "book-out") || !accept(StepKind::BookOutSave, "book-out save"))
        return 0;
    // The printed rental agreement gives its number.
    for (const QStringList& document : printed_) {
        // The caption and the number are printed as two neighbouring texts, the number second. A
        // caption that ends its document is passed over.
        const qsizetype caption = document.indexOf("3. Rental Agreement No.");
        if (caption >= 0 && caption + 1 < document.size())
            return document[caption + 1].trimmed().toInt();
    }
    return fail("no agreement number printed"), 0;
}

// Takes the vehicle back on the fourth day after SiteDay, the day the hire was booked to end.
bool CounterRun::bookIn(int raNo)
{
    db::setFixedNow(QDateTime(SiteDay.addDays(4), QTime(9, 0)));
    bankNow_ = 0;
    // The same box takes both kinds of number; this mode makes it look for an agreement, where the
    // other two methods look for a reservation.
    bookingtest::numberMode(screen_, true);
    auto* numberBox = screen_->findChild<QLineEdit*>("ResNo");
    auto* bookInButton = screen_->findChild<QPushButton*>("btnBookIn");
    if (!measure(StepKind::Other, "agreement found by its number", [&] {
            numberBox->setText(QString::number(raNo));
            testsupport::enter(numberBox);
        }))
        return false;
    if (!bookInButton->isEnabled())
        return fail("\"Book in\" cannot be pressed");
    if (!measure(StepKind::Other, "book-in started", [&] {
            responder_->typed = {clerk_.user.toUpper()};
            // Answers are used in order, so these two must stand in the order the questions come.
            responder_->script = {Answer::Yes, Answer::Yes}; // the name; the invoice now
            bookInButton->click();
        }))
        return false;
    if (screen_->State().OperationType != Op::boBookIn)
        return fail("no book-in");
    // The mileage in typed and the box left.
    if (!measure(StepKind::Other, "mileage in typed", [this] {
            auto* mileageIn = screen_->findChild<QLineEdit*>("MileageIn");
            testsupport::focus(mileageIn);
            mileageIn->selectAll();
            // Built on the mileage out, so that the reading never goes backwards: 12000 out gives
            // 12240 in.
            testsupport::type(mileageIn, QString::number(screen_->Text("MileageOut").trimmed().toInt() + 240));
            testsupport::press(mileageIn, Qt::Key_Tab);
        }))
        return false;
    return walk(int(booking::BookPage::ChargeDetails), "book-in") && accept(StepKind::BookInSave, "book-in save");
}

// Each stage needs the number from the one before, and a 0 ends the chain without trying the rest.
bool CounterRun::cycle()
{
    const int res = reserve();
    const int ra = res > 0 ? bookOut(res) : 0;
    return ra > 0 && bookIn(ra);
}

// ---- Every window of the menu ----

namespace {

// The caption of a menu command without its accelerator.
QString plainCaption(const TMenuEntry& e)
{
    QString c = e.caption;
    c.remove('&');
    return c;
}

// Several children may share a name, on pages that are hidden. The first one that can be used is
// taken, or null if there is none.
template <typename T>
T* visibleChild(QWidget* w, const char* name)
{
    for (T* c : w->findChildren<T*>(name))
        if (c->isVisible() && c->isEnabled())
            return c;
    return nullptr;
}

} // namespace

QList<const TMenuEntry*> CounterRun::sweptCommands()
{
    QList<const TMenuEntry*> commands = MenuWindowCommands();
    // The first of these opens the agreement screen, which openAgreementScreen() measures by
    // itself.
    commands.removeIf([](const TMenuEntry* c) { return c->name == "Marquenta2Click" || c->name == "Marquenta6Click"; });
    return commands;
}

// Opens each window, tries one typical action in it and closes it again: a preview if it has one,
// else the next day, else the next record. Only the first that applies is tried.
bool CounterRun::openWindows(const QList<const TMenuEntry*>& commands, int calendarDays)
{
    for (const TMenuEntry* command : commands) {
        QAction* action = main_->findChild<QAction*>(command->name);
        if (!action)
            return fail("no menu command " + command->name);
        const QString caption = plainCaption(*command);
        // The new window is recognised by its absence from this list, as the command itself does
        // not hand it back.
        const QList<QMdiSubWindow*> before = main_->MdiArea()->subWindowList();
        const auto measured = [&](StepKind kind, const QString& name, const std::function<void()>& act) {
            const bool ok = measure(kind, name, act);
            steps_.last().command = command->name;
            return ok;
        };
        if (!measured(StepKind::WindowOpening, "window " + caption, [action] { action->trigger(); }))
            return false;
        QMdiSubWindow* window = nullptr;
        for (QMdiSubWindow* w : main_->MdiArea()->subWindowList())
            if (!before.contains(w))
                window = w;
        // A command that opens no window is marked as not done, but does not stop the sweep.
        if (!window) {
            steps_.last().done = false;
            continue;
        }
        QWidget* screen = window->widget();
        if (auto* preview = visibleChild<QAbstractButton>(screen, "btnPreview")) {
            // The preview is looked at and closed once it shows.
            QTimer closer;
            // measure() asks nothing until the action returns, so a modal dialog that holds up the
            // click has to be closed by a timer of its own.
            closer.setInterval(TickMs);
            bool shown = false;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget())) {
                    shown = true;
                    dialog->reject();
                }
            });
            closer.start();
            // The guarded pointer turns null if the button is deleted before the queued action
            // runs.
            const QPointer<QAbstractButton> button(preview);
            if (!measured(StepKind::Preview, "preview " + caption, [button] {
                    if (button)
                        button->click();
                }))
                return false;
            steps_.last().done = shown;
        } else if (auto* nextDay = visibleChild<QAbstractButton>(screen, "btnForwardDay")) {
            // The calendar's "Move forward one day".
            const QPointer<QAbstractButton> button(nextDay);
            // The steps carry the day's number in their names, so a slow first day can be told
            // from the ones after it. With 0 days the calendar is only opened and closed.
            for (int day = 1; day <= calendarDays; ++day)
                if (!measured(StepKind::WindowStep, QString("next day %1 (%2)").arg(caption).arg(day), [button] {
                        if (button)
                            testsupport::click(button.data());
                    }))
                    return false;
        } else if (auto* navigator = screen->findChild<dataui::DataNavigator*>(); navigator && navigator->isVisible()) {
            if (!measured(StepKind::WindowStep, "next record " + caption,
                          [navigator] { navigator->click(dataui::DataNavigator::Next); }))
                return false;
        }
        // Closed as the clerk closes it, without keeping a change.
        const QList<QMdiSubWindow*> open = main_->MdiArea()->subWindowList();
        // The window may have closed itself by now. The pointer is only compared with the open
        // windows, and used only if it is still among them.
        if (open.contains(window)) {
            // No is the answer for the closing alone; the steps of the next window rely on Yes
            // again.
            responder_->fallback = Answer::No;
            testsupport::closeWindow(window);
            responder_->fallback = Answer::Yes;
        }
    }
    return true;
}

// ---- The figures ----

QString report(const QList<Step>& steps)
{
    // One line per step in columns of fixed width. A negative width aligns the name to the left,
    // and names are cut to 58 characters so that the figures stay in line. The limit is shown
    // beside the time but not compared with it here.
    QString out = QString("%1 %2 %3 %4 %5\n")
                      .arg("step", -58)
                      .arg("trips", 6)
                      .arg("ms", 8)
                      .arg("stall ms", 9)
                      .arg("limit ms", 9);
    for (const Step& s : steps) {
        const qint64 limit = timeLimitMs(s.kind);
        out += QString("%1 %2 %3 %4 %5\n")
                   .arg(s.name.left(58), -58)
                   .arg(s.trips, 6)
                   .arg(s.ms, 8)
                   .arg(s.stallMs, 9)
                   .arg(limit > 0 ? QString::number(limit) : QString("-"), 9);
    }
    return out;
}

} // namespace slowlink
