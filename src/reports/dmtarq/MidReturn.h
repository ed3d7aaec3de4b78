#pragma once
// The MID return ("additions and disposals"): the vehicles the insurance scheme has not
// been told about and the disposals not yet reported are written to MID.ADT and to the
// spreadsheet yyyymmdd + "MID.xlsx" in the data folder's Export folder, both are zipped
// into yyyymmdd + "MID.zip" and the archive is sent to the scheme's FTP service under the
// site number. Only after a successful send are the vehicles written to the return marked
// as reported (DONMID, DOFFMID) and SYSTEM's DMID set to today; a failed zip or send
// changes nothing, so the same vehicles are offered again.
#include <QList>
#include <QString>
#include <functional>

class TDMTarq;
class TQRVclValue;
class TFileTransfer;

class TMidReturn {
public:
    // The module's report-011 tables must be open (Rpt18Create); the layout is the module's.
    TMidReturn(TDMTarq& module, TQRVclValue& layout, TFileTransfer& transfer);

    // Prepares, zips and sends the return and marks the vehicles; tells the user the outcome
    // ("The MID information has now been submitted and updated" or "The MID information was
    // not sent"). True when it was sent. `debugging` sends to the test folder.
    bool Submit(const QString& siteNumber, bool debugging);

    // Hears the zip's progress: "Processing " + file as each file's turn comes (percent -1),
    // and the per cent of the bytes done (empty line). The zip runs off the window's thread.
    std::function<void(const QString& line, int percent)> ZipProgress;
    // Told once the archive is made, before it is sent.
    std::function<void()> Zipped;
    // Told, after a successful send, as the marking of the vehicles begins (an empty
    // registration) and then with each vehicle's registration as its turn comes.
    std::function<void(const QString& registration)> Updating;

    QString ExportFolder() const { return exportFolder_; }
    QString SheetName() const { return sheet_; }
    QString ZipName() const { return zip_; }
    QList<qint64> Reported() const { return reported_; }

    static QString RemoteFolder(bool debugging) { return debugging ? QStringLiteral("/data/test/mid") : QStringLiteral("/data/mid"); }

private:
    bool prepare();
    bool zip();
    void markReported();

    TDMTarq& module_;
    TQRVclValue& layout_;
    TFileTransfer& transfer_;
    QString exportFolder_, sheet_, zip_;
    QList<qint64> reported_;
};
