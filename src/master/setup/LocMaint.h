#pragma once
// TLocMaint: the set-up screen ("Location File Maintenance"). It keeps the site record and
// shows the logs on the "Location" page, and the vehicle groups, extras, booking sources and
// data utilities on the pages "Price tariff", "Extras", "Source codes" and "Utilities". It
// runs as a child window of the main window with the main menu switched off, and cannot
// change its page or close while a table has unsaved changes, except through the closing
// question.
#include "master/setup/SetupData.h"

#include <QWidget>

class QPushButton;
namespace platform {
class PageControl;
}
class TExtrasPage;
class TLocationPage;
class TMain;
class TSourcePage;
class TTariffPage;
class TUtilitiesPage;

class TLocMaint : public QWidget {
    Q_OBJECT
public:
    // The screen of the main window (null when there is none, as in tests).
    explicit TLocMaint(TMain* main, QWidget* parent = nullptr);
    ~TLocMaint() override;

    // The tables opened; false when one could not be opened (the screen then closes itself).
    bool Ready() const { return data_.Ready(); }
    TSetupData& Data() { return data_; }

    enum Page { LocationPage, PriceTariffPage, ExtrasPage, SourceCodesPage, UtilitiesPage };

    void btnCloseClick();
    // The closing question for each table with unsaved changes; false keeps the screen open.
    bool FormCloseQuery();
    void FormClose();
    // Whether the page (or the utility sub-page) may change now.
    bool MaintTabChanging();
    void MaintTabChange(int index);
    // "Return to menu" is enabled only while nothing is being edited.
    void UpdateCloseButton();

    platform::PageControl* MaintTab = nullptr;
    QPushButton* btnClose = nullptr;
    TLocationPage* Location = nullptr;
    TTariffPage* Tariff = nullptr;
    TExtrasPage* Extras = nullptr;
    TSourcePage* Sources = nullptr;
    TUtilitiesPage* Utilities = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void onPageChanged(int index);
    void watchNumericFields();

    TMain* main_;
    TSetupData data_;
    int currentPage_ = 0;
    bool revertingPage_ = false;
    bool closed_ = false;
};
