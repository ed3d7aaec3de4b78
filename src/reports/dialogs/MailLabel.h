#pragma once
// TMailLabel: the mailshot labels print tool. It prints address labels of renters or of
// companies on a label sheet described by a label format, and exports the same selection as
// a comma-separated file (renter.csv or company.csv). The selection is a filter (postcode,
// dialling code, town, county, and for renters the mail-exclusion and bad-renter marks) or a
// list of renters or companies picked one by one.
#include "reports/labels/MailLabels.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QToolButton;

namespace dataui {
class DataGrid;
class DataLink;
}

class TMailLabel : public QWidget {
    Q_OBJECT
public:
    // The printer set-up before printing: false when cancelled. Replaceable (tests print to
    // a PDF file instead of showing the printer dialog).
    using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;

    explicit TMailLabel(QWidget* parent = nullptr);
    ~TMailLabel() override;

    QCheckBox* cbType = nullptr;
    QGroupBox* RentSelect = nullptr;
    QCheckBox* MailExclude = nullptr;
    QCheckBox* BadRenter = nullptr;
    QLineEdit* PostCode = nullptr;
    QLineEdit* STDCode = nullptr;
    QLineEdit* Add3 = nullptr;
    QLineEdit* Add4 = nullptr;
    QComboBox* LabelFormat = nullptr;
    QLineEdit* NumberofLabels = nullptr;
    QCheckBox* cb600dpi = nullptr;
    QCheckBox* cbUserDefined = nullptr;
    QGroupBox* SelectBox = nullptr;
    QLineEdit* RenterSearch = nullptr;
    QLineEdit* CompanySearch = nullptr;
    dataui::DataGrid* DBGSelectRenter = nullptr;
    dataui::DataGrid* DBGSelectCompany = nullptr;
    QListWidget* SelectList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    dataui::DataGrid* DBGRenter = nullptr;
    dataui::DataGrid* DBGCompany = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExcel = nullptr;
    QToolButton* btnClose = nullptr;

    bool Opened() const { return opened_; }
    bool Companies() const;
    db::Table& Renter() { return renter_; }
    db::Table& Company() { return company_; }
    db::Table& PickRenter() { return pickRenter_; }
    db::Table& PickCompany() { return pickCompany_; }
    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }
    // The label rows of the last print run (for the count of pages).
    int PagesPrinted() const { return pagesPrinted_; }

    void btnPreviewClick();
    void btnPrintClick();
    void btnExcelClick();
    void btnCloseClick();
    void cbTypeClick();
    void cbUserDefinedClick();
    void PostCodeChange();
    void btnAddClick();
    void SelectListDblClick();
    bool SetRenterFilter();
    bool SetCompanyFilter();
    bool ContinuePrinting();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool create();
    bool runFilter();
    QString kind() const;   // "renter" or "company"
    QString kinds() const;  // "renters" or "companies"
    void searchEdited(QLineEdit* edit, db::Table& table, const QString& text);

    db::Table labsize_, renter_, company_, pickRenter_, pickCompany_;
    std::unique_ptr<dataui::DataLink> renterLink_, companyLink_, pickRenterLink_, pickCompanyLink_;
    QList<qint64> formats_; // record numbers of the label formats, in list order
    QString searchText_[2];
    bool opened_ = false;
    bool closed_ = false;
    int labelsPerEntry_ = 1;
    int pagesPrinted_ = 0;
    PrinterSetup printerSetup_;
};
