#pragma once
// Writing prepared reports to a PDF file at an exact path. An existing file is replaced only
// when the new one is complete.
#include <QList>
#include <QString>

namespace report {

class PreparedReport;

bool exportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr);
// Several reports one after the other in one file.
bool exportPdf(const QList<const PreparedReport*>& reports, const QString& path, QString* error = nullptr);

} // namespace report
