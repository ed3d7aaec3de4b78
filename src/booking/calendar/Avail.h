#pragma once
// TAvail: the reservations calendar, a child screen of the main menu. For the day shown
// (never before today) it counts the live vehicles of the fleet or of one group, and those
// available, overdue and on rent, lists the vehicles of the view chosen by clicking a count,
// and lists the reservations running on the day. It reads the tables only.
#include "booking/calendar/CalendarCore.h"
#include "db/Table.h"

#include <QDate>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TAvail : public QWidget {
    Q_OBJECT
public:
    explicit TAvail(QWidget* parent = nullptr);
    ~TAvail() override;

    // False when a table could not be opened (the window then closes).
    bool Ready() const { return ready_; }

    void MoveViewDate(int days);
    void SelectVehicleView(int mode);
    void VclGroupDescChange(int index);
    void FillVehicleGrid();
    void FillReservationGrid();

    QDate ViewDay() const { return viewDay_; }
    const calendar::CalendarView& View() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void closeTables();

    db::Table booking_, renter_, vehicle_, vtype_, groups_;
    std::unique_ptr<calendar::CalendarData> data_;
    calendar::CalendarView view_;
    QDate viewDay_;
    int viewMode_ = calendar::AvailableView;
    QString groupFilter_;
    bool calendarReady_ = false;
    bool ready_ = false;
    bool activated_ = false;
    bool closed_ = false;
    QStringList groupCodes_; // the hidden list VclGroup

    QLineEdit* viewDate_ = nullptr;
    QLabel* lastUpdate_ = nullptr;
    QComboBox* groupDesc_ = nullptr;
    QLabel* onFleet_ = nullptr;
    QLabel* available_ = nullptr;
    QLabel* reservations_ = nullptr;
    QLabel* overdue_ = nullptr;
    QLabel* onRent_ = nullptr;
    QTableWidget* vclGrid_ = nullptr;
    QTableWidget* resGrid_ = nullptr;
};
