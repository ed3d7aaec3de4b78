#pragma once
// One preparation pass of a report: walks the records, decides which bands print where and
// places them on pages.
#include "report/PreparedReport.h"
#include "report/RenderContext.h"

#include <QVariant>
#include <vector>

namespace report {

class Band;
class RecordSource;
class Report;

class ReportRunner {
public:
    explicit ReportRunner(Report& report);
    PreparedReport run();

private:
    enum class Place { Body, Fixed };

    bool nextRecord(bool first);
    QVariantList groupKeys() const;
    void printDetail();
    void printChain(Band* band, const RecordSource* source, Place place, bool exported);
    void printOne(Band* band, const RecordSource* source, Place place, bool exported);
    double bandHeight(Band* band);
    void emitBand(Band* band, double y, double height, int line);
    double chainHeight(const Band* band) const;
    void startPage();
    void finishPage();

    Report& r_;
    PreparedReport out_;
    RenderContext ctx_;
    RecordSource* source_ = nullptr;
    std::vector<Band*> groups_;
    double y_ = 0;
    double bodyBottom_ = 0;
    bool pageHasBody_ = false;
    int nextLine_ = 0;
};

} // namespace report
