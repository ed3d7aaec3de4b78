// The month end through its window on a site of a real business's size (1,000 vehicles, 20,000
// renters, 20,000 bookings, the tests' big site), its month's agreements all invoiced: the
// window's opening and the run, from the clerk's initials typed and "Run the month end" clicked
// to the final message (no scheme's service to send to, printing to a PDF file). On the
// folder's database file, then on a throwaway database server reached through a relay that
// hands every chunk on a set time later each way (20 ms unless given). For each step: the round
// trips, the time and the longest time the window stood still, each beside its target.
//   qnbench_monthendbig [delay ms ...]
#include "../WindowSteps.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "platform/StatusSink.h"
#include "report/ReportPrinter.h"
#include "reports/monthend/MonthEnd.h"
#include "support/BigSite.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

using namespace testsupport;
using namespace benchsteps;

const QDate kToday(2006, 9, 20);

// The site's month being closed (period 6 of 2007, run last on 31 August) holds its last five
// cash outs, its closed agreements all invoiced into the open one (the month end refuses to run
// before they are).
void prepare(const QString& folder)
{
    makeBigSite(folder);
    const BigSiteShape shape = bigSiteShape();
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table system, booking;
    for (auto [t, name] : {std::pair{&system, "SYSTEM"}, std::pair{&booking, "BOOKING"}}) {
        t->setDatabase(database);
        t->setTableName(QString::fromLatin1(name));
        t->open();
    }
    system.first();
    system.edit();
    system.field("ACC_YEAR").setAsInteger(2007);
    system.field("ACC_PERIOD").setAsInteger(6);
    system.field("YEAREND").setAsInteger(3);
    system.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
    system.field("AUTOEMAIL").setAsBoolean(false);
    system.field("COSTART").setAsInteger(shape.lastCashOut - 4);
    system.post();
    booking.setIndexName(QStringLiteral("TOINV"));
    for (booking.first(); !booking.eof(); booking.first()) {
        booking.edit();
        booking.field("LINVOICED").setAsBoolean(true);
        booking.field("INVDATE").setAsDate(kToday);
        booking.field("CASHOUT").setAsInteger(shape.lastCashOut);
        booking.post();
    }
    tx.commit();
}

void setState(const QString& folder)
{
    MainState() = TMainState();
    TMainState& st = MainState();
    st.SetAppName(QStringLiteral("Quintarell"));
    st.SetLocation(TMainState::LocDataFolder, folder);
    st.SetLocation(TMainState::LocReportSiteName, QStringLiteral("Quintarell Bench Site"));
    st.SetUser(QStringLiteral("ANN"));
    st.SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    st.SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    st.SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
}

// The window's opening and run on the site of `folder`; the longest still time of them.
double run(const QString& folder, bool onServer, ScriptedResponder& boxes)
{
    setState(folder);
    double still = 0;
    std::unique_ptr<TMonthEnd> window;
    Measured m = measure([&] {
        window = std::make_unique<TMonthEnd>();
        window->show();
    });
    print("window's opening", m, 0, onServer);
    still = std::max(still, m.stillMs);
    if (!window->Opened()) {
        std::printf("  the window did not open: %s\n", qPrintable(boxes.texts().join(QStringLiteral(" | "))));
        return still;
    }
    focus(window->Prepared);
    type(window->Prepared, QStringLiteral("ANN"));
    settle();
    boxes.seen.clear();
    m = measure([&] { click(window->btnPrint); });
    print("run", m, 60000, onServer);
    still = std::max(still, m.stillMs);
    std::printf("  messages: %s\n", qPrintable(boxes.texts().join(QStringLiteral(" | ")).replace('\n', ' ')));
    window.reset();
    settle();
    return still;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> delays = delaysFrom(app.arguments());
    platform::setStatusSink(nullptr);
    auto responder = std::make_shared<ScriptedResponder>();
    platform::setResponder(responder);
    db::setFixedNow(QDateTime(kToday, QTime(10, 15)));

    QTemporaryDir dir;
    platform::setSettingsFile(QDir(dir.path()).filePath(QStringLiteral("Quintarell.ini")));
    const QString printed = QDir(dir.path()).filePath(QStringLiteral("printed.pdf"));
    TMonthEnd::SetPrinterSetup([printed](report::ReportPrinter& p, QWidget*) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(printed);
        return true;
    });

    onFileAndServer(dir.path(), delays, "1,000 vehicles, 20,000 renters, 20,000 bookings", prepare,
                    [&](const QString& folder, bool onServer) { return run(folder, onServer, *responder); });
    TMonthEnd::SetPrinterSetup({});
    platform::setSettingsFile(QString());
    return 0;
}
