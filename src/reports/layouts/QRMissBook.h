#pragma once
// TQRMissBook: the one layout of the booking lists (unclaimed, advanced, overdue or not
// invoiced, due in) and of the logon box's overdue list. It prints the Booking table of the
// general-report data module its creator opened: dates, vehicle group, the booking's number
// (the creator binds AgField to RESNO or RA_NO and heads it through AgType), the renter's or
// company's name and telephones, when and by whom it was booked and the booking fee.
#include "report/Report.h"

class TDMReport;

class TQRMissBook {
public:
    explicit TQRMissBook(TDMReport& module);
    TQRMissBook(const TQRMissBook&) = delete;
    TQRMissBook& operator=(const TQRMissBook&) = delete;

    report::Report& report() { return report_; }

    // What the creator sets: the number column's heading and field, the site name and the
    // user line of the page header, and the report title.
    report::Label* AgType = nullptr;
    report::DataField* AgField = nullptr;
    report::Label* CompanyName = nullptr;
    report::Label* UserName = nullptr;
    void SetNumberColumn(const QString& heading, const QString& field);
    void SetTitle(const QString& title) { report_.setTitle(title); }

private:
    void DetailBandBeforePrint();

    TDMReport& module_;
    report::Report report_;
};
