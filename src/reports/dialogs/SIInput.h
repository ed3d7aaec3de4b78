#pragma once
// TSIInput: "View known costs": the statement-of-income lines in a read-only grid with a
// navigator; for the current line its category, description and the twelve periods of this
// year and last. Lines without a definition are shown as "** not on file **" (nothing is
// deleted or written).
#include <QWidget>
#include <memory>

class QLabel;
class TDMTarq;
namespace dataui {
class DataGrid;
class DataLink;
class DataNavigator;
}

class TSIInput : public QWidget {
    Q_OBJECT
public:
    explicit TSIInput(QWidget* parent = nullptr);
    ~TSIInput() override;

    dataui::DataGrid* Grid = nullptr;
    dataui::DataNavigator* Navigator = nullptr;
    QLabel* CategoryText = nullptr;
    QLabel* DescriptionText = nullptr;
    QLabel* MonthCaption[12] = {};
    QLabel* ThisYear[12] = {};
    QLabel* LastYear[12] = {};

    bool Opened() const { return opened_; }
    dataui::DataLink* Link() const { return link_.get(); }
    void btnCloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowLine();
    void FormClose();

    TDMTarq* dm_ = nullptr;
    std::unique_ptr<dataui::DataLink> link_;
    bool opened_ = false;
    bool closed_ = false;
};
