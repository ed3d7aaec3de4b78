/*
 * Runs three connection checks on request and shows the outcome of each in a message box. The
 * quotation check builds a work table, passes it to SendToVemko and deletes it after the result
 * has been shown. The Internet check hands over to CheckRemoteServer, and the FTP check writes a
 * small file for the caller's upload function to send. The first two call ConnectToInternet before
 * they contact a server.
 */
#include "main/startofday/ConnectionChecks.h"

#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/WorkTables.h"
#include "main/shell/AskBoxes.h"
#include "main/transfer/OutsideLinks.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool CheckRemoteServerConnection(db::Table& system, db::Table& seqno, const TTestQuoteSetup& setup)
{
    db::Table vehicleTemp;
    QString path;
    try {
        path = CreateVehicleTemp(vehicleTemp);
    } catch (const std::exception& e) {
        AskOk(QString::fromLocal8Bit(e.what()));
        if (!path.isEmpty())
            DeleteTempTable(vehicleTemp, path);
        return false;
    }
    ConnectToInternet();
    QString raNumber;
    const int result = SendToVemko(1, 1, QStringLiteral("get quote"), raNumber, system, seqno, vehicleTemp, setup);
    AskOk(RemoteConnectionCheckText(raNumber, result));
    DeleteTempTable(vehicleTemp, path);
    // True means that the test was carried out; whether the quote succeeded is told to the user
    // but not to the caller.
    return true;
}

int CheckInternetConnection(db::Table& system, const QString& primaryServer, const QString& testSiteId,
                            const TRemoteCheckOptions& options)
{
    ConnectToInternet();
    const int result = CheckRemoteServer(system, QStringLiteral("Please wait... checking Internet connection"), true,
                                         primaryServer, testSiteId, options);
    AskOk(RemoteCheckResultText(result));
    return result;
}

QByteArray FtpCheckFileContents(const QString& siteNumber)
{
    // The clock is read once, so the date and the time written belong to the same moment, even
    // around midnight.
    const QDateTime now = db::now();
    return QStringLiteral("Quintarell FTP connection check\r\nSite %1\r\n%2 %3\r\n")
        .arg(siteNumber, FormatDateDMY(now.date()), QnTime(now))
        .toLatin1();
}

bool CheckFtpConnection(const QString& siteNumber, const TUpload& upload)
{
    const QString folder =
        platform::entryIgnoringCase(MainState().GetLocation(TMainState::LocDataFolder), QStringLiteral("Export"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QString::fromLatin1(FtpCheckFileName));
    bool sent = false;
    QSaveFile out(file);
    const QByteArray contents = FtpCheckFileContents(siteNumber);
    // QSaveFile puts the file under its final name at commit(), so the upload must come after it;
    // a failed open, a short write or a failed commit leaves sent false.
    if (out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size() && out.commit())
        sent = upload(QString::fromLatin1(FtpCheckFileName), folder, siteNumber, QStringLiteral("/data/test/"));
    QFile::remove(file);
    AskOk(sent ? QStringLiteral("The FTP connection check is complete")
               : QStringLiteral("The FTP connection check was not successful"));
    return sent;
}
