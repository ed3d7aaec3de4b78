// The monthly summary's and the aged debtors list's previews from their report windows, with
// the windows' own choices, on sites of a real business's size (1,000 vehicles, 20,000 renters,
// and 10,000 then 20,000 bookings): from "Preview" clicked to the preview shown, and closed. On
// the folder's database file; with "server" first on the command line, then also on a
// throwaway database server through a relay that hands every chunk on a set time later each
// way (the delays that follow it, 20 ms unless given). For each preview: the round trips, the
// time and the longest time the window stood still.
//   qnbench_reportpreviews [server [delay ms ...]]
#include "../WindowSteps.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "platform/StatusSink.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/MonthSum.h"
#include "support/BigSite.h"
#include "support/ScriptedResponder.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>

namespace {

using namespace testsupport;
using namespace benchsteps;

const QDate kToday(2006, 9, 20);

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

// Opens the window, previews its report (the preview closed as soon as it shows) and closes
// it; the longest still time of the preview.
template <class Window>
double preview(const char* what, bool onServer)
{
    auto window = std::make_unique<Window>();
    window->show();
    settle();
    if (!window->Opened()) {
        std::printf("  %s: the window did not open\n", what);
        return 0;
    }
    // The preview is closed as soon as it shows, however long the work before it takes.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    closer.start();
    const Measured m = measure([&] { click(window->btnPreview); });
    closer.stop();
    print(what, m, 0, onServer);
    window.reset();
    settle();
    return m.stillMs;
}

double run(const QString& folder, bool onServer)
{
    setState(folder);
    const double summary = preview<TMonthSum>("monthly summary preview", onServer);
    const double debtors = preview<TAgedDebt>("aged debtors preview", onServer);
    return std::max(summary, debtors);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool server = args.size() > 1 && args[1] == QLatin1String("server");
    if (server)
        args.removeAt(1);
    const QList<int> delays = delaysFrom(args);
    platform::setStatusSink(nullptr);
    platform::setResponder(std::make_shared<ScriptedResponder>());
    db::setFixedNow(QDateTime(kToday, QTime(10, 15)));

    for (int bookings : {10000, 20000}) {
        QTemporaryDir dir;
        platform::setSettingsFile(QDir(dir.path()).filePath(QStringLiteral("Quintarell.ini")));
        BigSiteSize size;
        size.bookings = bookings;
        const QByteArray site = QStringLiteral("1,000 vehicles, 20,000 renters, %1 bookings").arg(bookings).toUtf8();
        const auto make = [size](const QString& folder) { makeBigSite(folder, size); };
        if (server) {
            onFileAndServer(dir.path(), delays, site.constData(), make, run);
        } else {
            const QString folder = QDir(dir.path()).filePath(QStringLiteral("TarqData"));
            QDir().mkpath(folder);
            make(folder);
            std::printf("== Database file: %s\n", site.constData());
            run(folder, false);
            db::Database::forget(db::Database::folderDatabasePath(folder));
        }
        std::printf("\n");
        platform::setSettingsFile(QString());
    }
    return 0;
}
