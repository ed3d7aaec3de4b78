#pragma once
// A printer chosen once (through the printer dialog) and used for any number of reports; a
// print call sends one or several prepared reports as one job.
#include <QList>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

class PreparedReport;

class ReportPrinter {
public:
    ReportPrinter();
    ~ReportPrinter();

    QPrinter& printer() { return *printer_; }
    // Shows the printer dialog; false when the user cancelled it.
    bool setup(QWidget* parent = nullptr, int pageCount = 0);
    bool print(const PreparedReport& report, QString* error = nullptr);
    bool print(const QList<const PreparedReport*>& reports, QString* error = nullptr);

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace report
