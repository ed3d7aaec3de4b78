#pragma once
// The three master-data listings without options: the extra charges list (TExtraList), the
// customer source code list (TSourceList) and the customer special rates list
// (TSpecialPriceListing). Each prints its table from the first record.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMReport;
class TQRExtraList;
class TQRSourceList;
class TQRSpecialPrice;

// What the three share: the module, the table listed, the header labels.
class TSimpleListing : public TReportDialog {
    Q_OBJECT
public:
    TSimpleListing(const QString& title, QWidget* parent);
    ~TSimpleListing() override;
    TDMReport* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override {}
    void ReportClose() override;
    // Opens the listing's table and sets its layout up; false when the table fails.
    bool Open(db::Table& table, const QString& index, const QString& caption, report::Report& layout);
    virtual void FreeLayout() = 0;

    TDMReport* dm_ = nullptr;
    db::Table* listed_ = nullptr;
};

class TExtraList : public TSimpleListing {
    Q_OBJECT
public:
    explicit TExtraList(QWidget* parent = nullptr);
    ~TExtraList() override;
    TQRExtraList* ListLayout() const { return layout_.get(); }

protected:
    QString ExportFileName() const override { return QStringLiteral("ExtraList.xlsx"); }
    report::Report& Layout() override;
    void FreeLayout() override;

private:
    std::unique_ptr<TQRExtraList> layout_;
};

class TSourceList : public TSimpleListing {
    Q_OBJECT
public:
    explicit TSourceList(QWidget* parent = nullptr);
    ~TSourceList() override;

protected:
    QString ExportFileName() const override { return QStringLiteral("SourceList.xlsx"); }
    report::Report& Layout() override;
    void FreeLayout() override;

private:
    std::unique_ptr<TQRSourceList> layout_;
};

class TSpecialPriceListing : public TSimpleListing {
    Q_OBJECT
public:
    explicit TSpecialPriceListing(QWidget* parent = nullptr);
    ~TSpecialPriceListing() override;
    TQRSpecialPrice* ListLayout() const { return layout_.get(); }

protected:
    QString ExportFileName() const override { return QStringLiteral("SpecialRates.xlsx"); }
    report::Report& Layout() override;
    void FreeLayout() override;

private:
    std::unique_ptr<TQRSpecialPrice> layout_;
};
