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
    // Shows the printer dialog; false when the user cancelled it. For printing to a file the
    // dialog offers a file that is not there yet (see proposedFile), so that a job printed to
    // a file never takes the place of the one before it.
    bool setup(QWidget* parent = nullptr, int pageCount = 0, const QString& fileName = {});
    // The PDF file offered for a job named `fileName` (a bare name or a path; may be empty):
    // in the folder of the last file printed to, else in the name's own folder, else in the
    // home folder; named as the job, else as the last file, else "print"; numbered on
    // (" (2)", " (3)", ...) while a file of that name exists.
    QString proposedFile(const QString& fileName = {}) const;
    bool print(const PreparedReport& report, QString* error = nullptr);
    bool print(const QList<const PreparedReport*>& reports, QString* error = nullptr);

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace report
