// Test peer: works on a data folder from a second process.
//   qndbpeer seq <folder> <counter> <count>       draws numbers, one per line
//   qndbpeer hold <folder> <table> <recno> <ms>   locks a record, says "locked", waits, posts
//   qndbpeer die <folder> <table> <recno>         locks a record, says "locked", ends without posting
//   qndbpeer exclusive <folder> <table> <ms>      opens a table exclusively, says "open", waits
//   qndbpeer stats <folder> <year> <period> <count>  adds 1 to REVDAYS of the period, count times
//   qndbpeer halfway <folder> <table1> <table2>   in one transaction appends a record to each
//                                                 table, says "written" and ends without committing
// With QN_PEER_SETTINGS naming a settings file whose RemoteServer group names a server, the
// data folder's tables are taken from that server.
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "platform/ServerSettings.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
// Messages of a peer go to its error output.
class StderrResponder : public platform::MessageResponder {
public:
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return platform::Answer::Ok;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setResponder(std::make_shared<StderrResponder>());
    const QStringList a = app.arguments();
    if (a.size() < 4)
        return 2;
    const QString cmd = a[1];
    MainState().SetLocation(TMainState::LocDataFolder, a[2]);
    const QString settings = qEnvironmentVariable("QN_PEER_SETTINGS");
    if (!settings.isEmpty()) {
        platform::setSettingsFile(settings);
        platform::routeFolderToServer(a[2], platform::ServerFolder::Data);
    }
    try {
        db::Table t;
        if (cmd == "seq") {
            t.setTableName("SEQNO");
            if (!OpenTable(t, QString(), DataFolder, "Sequence numbers"))
                return 3;
            const int n = a[3].toInt();
            const int count = a.value(4).toInt();
            QByteArray out;
            for (int i = 0; i < count; ++i)
                out += QByteArray::number(NextSequenceNumber(t, n).raw / 10000) + '\n';
            std::fwrite(out.constData(), 1, out.size(), stdout);
            return 0;
        }
        if (cmd == "stats") {
            MainState().SetPeriodNumbers(TMainState::PeriodAccYear, a[3].toInt());
            MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, a.value(4).toInt());
            t.setTableName("STATS");
            if (!OpenTable(t, "PERIOD", DataFolder, "Statistics"))
                return 3;
            for (int i = 0; i < a.value(5).toInt(); ++i)
                UpdateStats(t, "REVDAYS", true, Currency::fromInt(1));
            return 0;
        }
        if (cmd == "halfway") {
            db::Table second;
            t.setTableName(a[3]);
            second.setTableName(a.value(4));
            if (!OpenTable(t, QString(), DataFolder, a[3]) || !OpenTable(second, QString(), DataFolder, a.value(4)))
                return 3;
            auto database = t.database();
            database->beginTransaction();
            t.append();
            t.post();
            second.append();
            second.post();
            std::printf("written\n");
            std::fflush(stdout);
            QThread::msleep(60000); // killed by the test before it would commit
            _exit(0);
        }
        t.setTableName(a[3]);
        if (cmd == "exclusive") {
            t.setExclusive(true);
            if (!OpenTable(t, QString(), DataFolder, a[3]))
                return 3;
            std::printf("open\n");
            std::fflush(stdout);
            QThread::msleep(a.value(4).toInt());
            return 0;
        }
        if (!OpenTable(t, QString(), DataFolder, a[3]) || !t.gotoRecord(a.value(4).toLongLong()))
            return 3;
        t.edit();
        std::printf("locked\n");
        std::fflush(stdout);
        if (cmd == "die")
            _exit(0);
        QThread::msleep(a.value(5).toInt());
        t.post();
        return 0;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 4;
    }
}
