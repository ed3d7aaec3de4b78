#pragma once
// TGCMce: the green card (European travel document) request of a reservation. A new request
// is recorded in the log and sent by FTP to the insurance scheme's service as a one-record
// transfer table; an existing request is shown and can be sent again. Made once for the run;
// SetGCData prepares each modal showing.
#include "db/Table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class TFileTransfer;

namespace dataui {
class DataGrid;
class DataLink;
} // namespace dataui

class TGCMce : public QDialog {
    Q_OBJECT
public:
    explicit TGCMce(QWidget* parent = nullptr);
    ~TGCMce() override;

    // Request number (0 for a new request), vehicle unit, reservation number.
    void SetGCData(qint64 request, qint64 unit, qint64 reservation);

    // The transfer used to send and the site number (by default the main window's).
    void SetTransfer(TFileTransfer* transfer, const QString& siteNumber);

    void ActivateForm();
    void btnAcceptClick();
    void btnRejectClick();
    void btnResubmitClick();
    bool ValidateGC();
    bool InsertGC();
    // Creates, writes and sends the transfer file of the current log record; true when sent.
    bool SendData(bool resubmit);
    QString GetDriver(qint64 number);
    // The clerk picked the grid's current vehicle (a click, Enter or a double click).
    void VehicleChosen();

    // For the agreement screen and tests.
    db::Table& Log() { return gcard_; }
    dataui::DataGrid* VehicleGrid() const { return grid_; }
    // The vehicle chosen in the grid (the clerk clicked a row); 0 when none yet.
    qint64 ChosenUnit() const { return chosenUnit_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openTables();
    void closeTables();
    void finish();
    void VehicleCalcFields();

    qint64 request_ = 0;
    qint64 unit_ = 0;
    qint64 reservation_ = 0;
    qint64 chosenUnit_ = 0;
    bool firstActivation_ = true;
    TFileTransfer* transfer_ = nullptr;
    QString siteNumber_;
    bool siteNumberSet_ = false;

    db::Table vtype_, gcard_, renter_, vehicle_, booking_;
    std::unique_ptr<dataui::DataLink> vehicleLink_;

    QLabel* message_ = nullptr;
    QToolButton* btnAccept_ = nullptr;
    QToolButton* btnReject_ = nullptr;
    QToolButton* btnResubmit_ = nullptr;
    QLineEdit* validFrom_ = nullptr;
    QLineEdit* validTo_ = nullptr;
    QLabel* drivers_[3] = {};
    QLineEdit* countries_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLabel* requestedOn_ = nullptr;
    QLabel* requestedBy_ = nullptr;
    QWidget* requestedPanel_ = nullptr;
    QWidget* vehiclePanel_ = nullptr;
    QLabel *regLabel_ = nullptr, *unitLabel_ = nullptr, *makeLabel_ = nullptr, *modelLabel_ = nullptr;
    dataui::DataGrid* grid_ = nullptr;
};
