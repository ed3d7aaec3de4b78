#pragma once
// A clerk's run at the counter of a site kept on the test server (the demonstration site, or
// the big site of a real business's size), or of any site folder, measured step by step: the logon through the main window, the agreement screen's first opening
// through its menu command, a change to each page on the way, and the saves of a new
// reservation with a fee banked, of its book-out and of its book-in with the invoice produced
// now, the sales ledger on. The workstation reaches the server through the test relay, which
// hands every chunk on a set time later each way (or directly, without the relay).
//
// Each step is started from the event loop and waited for in an event loop of its own, while
// a timer ticks every few milliseconds on the main thread: a window that freezes under a step
// shows as the longest gap between two ticks. For each step: the server round trips made, the
// time it took, that longest gap, and the boxes shown.
//
// Used by the tests and the benches alike: nothing here asserts; a run that goes wrong stops
// and says why (fault()).
#include "support/BigSite.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"

#include <QDate>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TMain;
class TBookMaint;
struct TMenuEntry;

namespace platform {
class MessageResponder;
}
namespace mastertest {
struct Responder;
}

namespace slowlink {

// The kinds of step, each with the limit on its time at 20 ms each way (0: none).
enum class StepKind {
    Logon,
    FirstOpening,
    PageChange,
    ReservationSave,
    BookOutSave,
    BookInSave,
    WindowOpening, // a window of the menu opened through its command
    WindowStep,    // an ordinary step in it: the next record, the calendar's next day
    Preview,       // a report's preview, until it shows
    Other
};
qint64 timeLimitMs(StepKind kind);
// The most round trips a step of the kind may make (0: no limit): at 20 ms each way a round
// trip costs 40 ms, and the step's own work on the workstation is given a fifth of its time,
// so a step within this count keeps within its time limit there.
quint64 tripLimit(StepKind kind);
// The longest the window may stand still in any step.
inline constexpr qint64 StallLimitMs = 1000;
const char* kindName(StepKind kind);

struct Step {
    StepKind kind = StepKind::Other;
    QString name;
    // The menu command of the window the step was made in (a window's opening, its step and
    // its preview); empty for the other steps.
    QString command;
    quint64 trips = 0; // round trips to the server
    qint64 ms = 0;     // time from the start of the step to its end
    qint64 stallMs = 0; // the longest gap between two ticks of the window's timer
    QStringList told;  // the boxes shown, in order
    // The status texts that said a record was waited for because another cursor or
    // workstation held it ("Waiting for data on ...").
    QStringList lockWaits;
    bool done = true;  // false for a save or a page change that did not go ahead
};

// Rows of the tables that a save writes, by "FOLDER/TABLE" ("data/BOOKING", "accounts/SALTRANS").
using RowCounts = QMap<QString, int>;

// The day the sites are made on, and the clock's day of a run unless a step moves it.
QDate siteDay();

// The site of `dataFolder` as an earlier logon of the day leaves it: the day's backup is in
// its Backup folder (an empty archive of the day's name), so that the next logon makes none.
void dayBackedUp(const QString& dataFolder);

// A site on the test server, its data and accounts folders each routed to a schema of their
// own, and its tables reached through a relay of `delayMs` each way (a negative delay:
// directly, without a relay).
class ServerSite {
public:
    // The demonstration site (made once per program and copied, with the demonstration data
    // added and the sales ledger on); `whyNot` says why it could not be made (no server, say).
    static std::unique_ptr<ServerSite> make(int delayMs, QString* whyNot);
    // The big site of `size` (testsupport::makeBigSite, its bookings around siteDay()).
    static std::unique_ptr<ServerSite> makeBig(const testsupport::BigSiteSize& size, int delayMs, QString* whyNot);
    // The site made by another process, reached through a relay of this one (see peerEnvironment).
    static std::unique_ptr<ServerSite> join(int delayMs, QString* whyNot);
    ~ServerSite();
    ServerSite(const ServerSite&) = delete;
    ServerSite& operator=(const ServerSite&) = delete;

    const QString& dataFolder() const { return data_; }
    const QString& accountsFolder() const { return accounts_; }
    QString programFolder() const;
    testsupport::CutProxy* relay() const { return relay_.get(); }
    // What a second process needs to join the site (environment variables).
    QStringList peerEnvironment() const;
    // The rows of the tables a save writes, read now.
    RowCounts rows() const;

private:
    ServerSite() = default;
    // The folders made and routed to the server: false (with why) when they could not be.
    bool routed(QString* whyNot);
    // The routes of the folders as made, and the relay when asked for.
    bool reached(int delayMs, QString* whyNot);
    void throughRelay(int delayMs);

    QTemporaryDir dir_;
    QString root_, data_, accounts_;
    db::ServerAddress dataAddress_, accountsAddress_;
    QString serverSocket_;
    testsupport::ServerFolder server_;
    std::unique_ptr<testsupport::CutProxy> relay_;
};

// The group of vehicles and the renter of a clerk's bookings.
struct Clerk {
    QString user = QStringLiteral("ann");
    QString group = QStringLiteral("Small car"); // the start of the group's entry in its list
    QString surname = QStringLiteral("WALKER");
};

// A clerk at the counter of the site.
class CounterRun {
public:
    explicit CounterRun(ServerSite& site, Clerk clerk = Clerk());
    // On the site of `dataFolder`, from a workstation whose program folder is `programFolder`
    // (the rows of a save are not counted there).
    CounterRun(const QString& dataFolder, const QString& programFolder, Clerk clerk = Clerk());
    ~CounterRun();
    CounterRun(const CounterRun&) = delete;
    CounterRun& operator=(const CounterRun&) = delete;

    // The fee banked at the save of a new reservation.
    static constexpr int ReservationFee = 25;

    // Each step returns false (with fault()) when the run cannot go on. The steps measured
    // are appended to steps().
    bool logOn();
    bool openAgreementScreen();
    // A new reservation of the clerk's group from tomorrow for three days for the clerk's
    // renter, paid by the card of the renter's last hire, with the fee banked; its number.
    int reserve();
    // The reservation booked out on the first free vehicle of its group, with the deposit the
    // screen recommends; its agreement number.
    int bookOut(int resNo);
    // The agreement booked in three days later, 240 miles driven, undamaged, invoiced now.
    bool bookIn(int raNo);
    // The three, one after the other; false when one could not be done.
    bool cycle();
    // The commands of the main menu that make a window, but the agreement screen (its first
    // opening is a step of its own) and "Submit MID" (which submits the return at once), in
    // the menu's order.
    static QList<const TMenuEntry*> sweptCommands();
    // Each window of `commands` opened through its menu command, one ordinary step made in it
    // (the preview of a report with its choices as they open; in the reservations calendar
    // its next day, `calendarDays` times; the next record in a window with a navigator;
    // nothing in the others), and closed again without keeping a change.
    bool openWindows(const QList<const TMenuEntry*>& commands, int calendarDays = 1);
    // Every window of sweptCommands().
    bool openEveryWindow() { return openWindows(sweptCommands()); }

    // Measures every step from now on (the default) or only those that a test looks at;
    // row counts are taken around every save when on.
    void countRows(bool on) { countRows_ = on; }
    const QList<Step>& steps() const { return steps_; }
    // The rows before and after each save, in the order of the saves.
    const QList<std::pair<RowCounts, RowCounts>>& saveRows() const { return saveRows_; }
    const QString& fault() const { return fault_; }
    TMain* main() const { return main_.get(); }
    TBookMaint* screen() const { return screen_; }
    // Every box shown to this clerk since the run began.
    const QStringList& allTold() const { return allTold_; }

private:
    // Runs `action` from the event loop and waits in an event loop until it has ended and
    // `done` holds (when given), measuring it as a step.
    // `nameAfter` names the step once it has ended (a page change by the page it led to).
    bool measure(StepKind kind, const QString& name, const std::function<void()>& action,
                 const std::function<bool()>& done = {}, const std::function<QString()>& nameAfter = {});
    bool fail(const QString& why);
    // Whether a box told the clerk something during the step (why a save or a page change
    // did not go ahead, say), rather than asked.
    bool toldWhy() const;
    void click(const char* button);
    bool pick(const char* list, const QString& start);
    // "&Next screen" pressed page after page up to `to`, each change a step.
    bool walk(int to, const QString& operation);
    bool accept(StepKind kind, const QString& name);
    // The status bar's texts go through the run too (to the main window's when it stands),
    // so that a wait for a locked record shows in the step.
    void watchStatus();

    QString dataFolder_, programFolder_;
    std::function<RowCounts()> rows_;
    Clerk clerk_;
    std::shared_ptr<mastertest::Responder> responder_;
    std::shared_ptr<platform::MessageResponder> oldResponder_;
    std::unique_ptr<TMain> main_;
    TBookMaint* screen_ = nullptr;
    QList<QStringList> printed_;
    QList<Step> steps_;
    QList<std::pair<RowCounts, RowCounts>> saveRows_;
    QStringList allTold_;
    QStringList statusSeen_; // the status texts of the step under way
    QString fault_;
    bool countRows_ = true;
    int bankNow_ = 0; // the pounds banked at the next payment box (0: as recommended)
};

// The figures of a run as a table: each step with its round trips, time and longest stall
// beside the limits.
QString report(const QList<Step>& steps);

} // namespace slowlink
