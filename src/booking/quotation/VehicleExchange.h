#pragma once
// The vehicle exchange of a booked-out agreement on the agreement screen: within fifteen
// minutes of the hire's start on its first day the clerk picks another available vehicle of
// the same vehicle type from a browse, checks its mileage out and damage and accepts. The
// booking, the new vehicle (on hire) and the old vehicle (available again) are written in
// one transaction; the insurance quotation is then renewed for the new vehicle, the exchange
// logged and the agreement printed in its exchange form.
//
// The panel "Vehicle exchange" holds the present vehicle ("Present vehicle"), the browse
// (search edit and grid ordered by group, registration or unit) and the vehicle chosen
// ("Exchange for") with its mileage out and damage.
#include "db/Currency.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBookMaint;
class TQuotes;
namespace dataui {
class DataGrid;
class DataLink;
class IncrementalSearch;
} // namespace dataui
namespace db {
class Table;
}

namespace quotation {

struct TExchangeLookups;

class TVehicleExchange : public QObject {
public:
    TVehicleExchange(TBookMaint& screen, TQuotes& quotes);
    ~TVehicleExchange() override;

    TBookMaint& Screen() const { return screen_; }

    // Whether the agreement on screen may still be exchanged. With stamp the site record's
    // last use is stamped (the command); without, nothing is written (the buttons' set-up).
    bool CanExchangeVehicle(bool stamp = false);

    void btnExchangeClick();
    void ExchangeGridTitleClick(int column);
    // A key of the search edit; true when the key is taken (typed into the edit).
    bool ExchangeSearchKeyPress(int key, const QString& text);
    void ExchangeGridKeyPress(int key);
    // Takes the vehicle under the grid's cursor; false when it is refused.
    bool ExchangeGridDblClick();
    // The check of the new vehicle's mileage out; false keeps the focus in the edit.
    bool EFMilesExit();
    void btnRejectExchangeClick();
    void btnAcceptExchangeClick();
    // "Kms out" or "Mileage out".
    void SetExchangeMileageCaptions(bool kilometres);

    // The index the browse is ordered by ("AVAIL", "RAVAIL" or "UAVAIL").
    QString BrowseIndex() const;
    // The text of the search edit.
    QString SearchText() const;
    db::Table& ExchangeVehicle() const;
    dataui::DataLink& Link() const { return *link_; }
    // Whether the panel is shown.
    bool Open() const;

    // Fills the calculated fields of the browse's current record (make, model, fuel, model
    // type, derivative, category).
    void ExchangeVehicleCalcFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ClosePanel();
    void ReleaseChoice();
    void SetTitleColours(int olive);
    void PrintExchange(const QString& oldRegistration);
    // The booking on screen after the exchange was written: unit, mileage and damage out, the
    // new vehicle and the figures (the loading of a booking, for the parts the exchange changed).
    void ShowExchangedBooking();

    TBookMaint& screen_;
    TQuotes& quotes_;
    std::unique_ptr<db::Table> vehicles_; // a cursor of its own on VEHICLE
    std::unique_ptr<dataui::DataLink> link_;
    std::unique_ptr<dataui::IncrementalSearch> search_;
    std::unique_ptr<TExchangeLookups> lookups_;
    QPointer<QFrame> panel_;
    QPointer<QGroupBox> pvPanel_, efPanel_;
    QPointer<QFrame> browsePanel_;
    QPointer<QLineEdit> searchEdit_, efMiles_, efDamage1_, efDamage2_;
    QPointer<dataui::DataGrid> grid_;
    QPointer<QLabel> pvUnit_, pvReg_, pvMake_, pvMileage_, efUnit_, efReg_, efMake_, efModel_, mileCap04_;
    QPointer<QPushButton> accept_, reject_;
    int column_ = 2;
    QString vehicleType_; // the vehicle type of the present vehicle's group
};

} // namespace quotation
