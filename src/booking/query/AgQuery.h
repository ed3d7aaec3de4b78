#pragma once
// TAgQuery: the agreement query of the agreement screen. The clerk ticks criteria, picks up
// to six sort keys and views the bookings found; Accept hands the chosen booking's agreement
// or reservation number back through the main window. Made once for the run, prepared by
// the agreement screen as it opens (SetUpWhenShown: its tables opened when it is first
// shown, SetUpData) and shown modally; between showings it keeps its criteria, sort keys and
// last result.
#include "booking/query/AgQueryCore.h"
#include "booking/query/AgResultModel.h"
#include "db/Table.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
namespace platform {
class PageControl;
}

namespace dataui {
class DataGrid;
class DataLink;
class SearchEdit;
} // namespace dataui

class TAgQuery : public QDialog {
    Q_OBJECT
public:
    explicit TAgQuery(QWidget* parent = nullptr);
    ~TAgQuery() override;

    // Opens the lookup tables and builds the result column list; false (after the table's
    // message) when one cannot be opened.
    bool SetUpData();
    // Starts afresh as SetUpData does, the tables opened only when the window is next shown
    // (most openings of the agreement screen never browse); a table that cannot be opened
    // then says so and the window closes again.
    void SetUpWhenShown();
    // Closes the lookup tables (the agreement screen is closing).
    void CloseAllFiles();

    // The agreement/reservation mode carried in and out.
    QCheckBox* cbAgreement() const { return cbAgreement_; }

    // Operations.
    void btnRunClick();
    void btnAcceptClick();
    void ClearAllBoxes(); // Start again
    void btnCloseClick();
    void cbStatusChange();
    void ResNumberChange();

    // State, for the agreement screen and tests.
    bool QueryOpen() const { return queryOpen_; }
    TAgResultModel& Result() { return model_; }
    QTableView* ResultGrid() const { return grid_; }
    agquery::Criteria CurrentCriteria() const { return criteria_; }
    // The kinds of searched criteria, in the order of the window.
    enum SearchKind { SRenter, SDriver1, SDriver2, SDriver3, SCompany, SVehicle, SGroup, SSource, SMethod, SearchCount };
    // Chooses the current record of a search (Enter, double click, or leaving the entry).
    void ChooseSearch(int kind);
    db::Table& SearchTable(int kind);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DateRow {
        QCheckBox* box = nullptr;
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        QString startText, endText;
    };
    struct SearchRow {
        QCheckBox* box = nullptr;
        dataui::SearchEdit* entry = nullptr;
        QLabel* cap = nullptr;
        QGroupBox* panel = nullptr;
        dataui::DataGrid* grid = nullptr;
        std::unique_ptr<dataui::DataLink> link;
        std::optional<qint64> number;
        std::optional<QString> code;
    };
    struct TextRow {
        QCheckBox* box = nullptr;
        QLineEdit* entry = nullptr;
    };

    void buildWindow();
    QWidget* buildSelectPage();
    QWidget* buildSortPage();
    void setupSearch(int kind, QWidget* page, class QGridLayout* grid, int row);
    void showSearchPanel(int kind);
    void hideSearchPanels();
    void bindGrid(SearchRow& s, int kind);
    void tickChanged(QCheckBox* box, bool on);
    void clearEntry(QCheckBox* box);
    bool checkEntries();
    bool validateDates(DateRow& d);
    void gatherCriteria();
    void rebuildGrid();
    // Widens each column of the result grid to its heading and values.
    void fitColumns();
    void refreshResult();
    static bool dateEntered(const QLineEdit* e);

    std::array<db::Table, SearchCount> search_;
    db::Table vtypes_;
    db::Table booking_;
    agquery::Lookups lookups_;
    TAgResultModel model_;
    agquery::Criteria criteria_;
    agquery::Sort sort_;
    bool queryOpen_ = false;
    bool tablesOpen_ = false;
    bool setUpWanted_ = false; // SetUpData when the window is next shown
    bool clearing_ = false;

    platform::PageControl* pages_ = nullptr;
    QWidget* resultPage_ = nullptr;
    QToolButton* btnRun_ = nullptr;
    QToolButton* btnAccept_ = nullptr;
    QToolButton* btnDelete_ = nullptr;
    QToolButton* btnClose_ = nullptr;
    QCheckBox* cbAgreement_ = nullptr;
    QComboBox* status_ = nullptr;
    std::array<SearchRow, SearchCount> searches_;
    TextRow cashout_, card_, auth_, insurer_;
    DateRow entered_, rentalStart_, rentalEnd_, outOn_, invoiced_;
    QWidget* datePanel_ = nullptr;
    std::array<QComboBox*, 6> sorts_{};
    QCheckBox* cbDesc1_ = nullptr;
    QTableView* grid_ = nullptr;
    // Header of the current row.
    QLabel *reserveNo_ = nullptr, *agreeNo_ = nullptr, *rentFrom_ = nullptr, *rentTo_ = nullptr, *statusText_ = nullptr;
    QLabel *renterName_ = nullptr, *renterAdd_[4] = {}, *renterPhone_ = nullptr;
    QLabel *driverName_ = nullptr, *driverAdd_[4] = {}, *driverPhone_ = nullptr;
    QWidget* vehiclePanel_ = nullptr;
    QLabel *unit_ = nullptr, *regNumber_ = nullptr, *make_ = nullptr;
    QLabel *coiLabel_ = nullptr, *payeeCaption_ = nullptr, *driverCaption_ = nullptr, *rentalTypeCaption_ = nullptr;
};
