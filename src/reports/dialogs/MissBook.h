#pragma once
// TMissBook: the dialog of the four booking lists. The run mode (location 15, set by the menu
// command) chooses the list; modes 2 to 4 offer a date up to (or on) which the list runs.
// Nothing to list when the window opens: "There are no " + caption + " to list" and it closes.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QFrame;
class TDMReport;
class TQRMissBook;

class TMissBook : public TReportDialog {
    Q_OBJECT
public:
    explicit TMissBook(QWidget* parent = nullptr);
    ~TMissBook() override;

    QFrame* AdvPanel = nullptr;
    QLabel* AdvCaption = nullptr;
    QLineEdit* AdvTo = nullptr;

    int RunMode() const { return mode_; }
    TDMReport* Module() const { return dm_; }
    TQRMissBook* Layout2() const { return layout_.get(); }

    // Checks the date field (blank allowed, "date").
    bool AdvToExit();
    // Applies the run's filter and title; false (after the message) when nothing is listed.
    bool StartReport();

protected:
    bool ReportSetVars() override { return StartReport(); }
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("OverdueList.xlsx"); }
    void ReportClose() override;

private:
    bool create();

    int mode_ = 1;
    QString caption_;
    TDMReport* dm_ = nullptr;
    std::unique_ptr<TQRMissBook> layout_;
};

// The logon box's list of agreements overdue for return or not invoiced, previewed on this
// layout over a general-report data module of its own (nothing when its tables cannot be
// opened). Registered with the logon box by RegisterReportScreens.
void PreviewOverdueList(QWidget* parent, const QString& userName);
