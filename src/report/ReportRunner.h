#pragma once
// One preparation pass of a report: walks the records, decides which bands print where and
// places them on pages.
#include "report/PreparedReport.h"
#include "report/RenderContext.h"

#include <QVariant>
#include <vector>

namespace report {

class Band;
class Memo;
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
    // Prints a band too tall for any page whose height comes from the lines of one memo: the
    // lines go on over the pages after it, the band's other elements with the first part
    // only. False (nothing printed) for any other band.
    bool printAcrossPages(Band* band, const RecordSource* source, bool exported);
    // The one visible stretching memo of two lines or more a band holds, whose lines may go on
    // over pages; none when it holds another.
    Memo* pageMemo(Band* band);
    // Whether the band's memo makes it taller than a page, worked out on the memo's first lines.
    bool tallerThanPage(Band* band);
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
    double pageBodyTop_ = 0; // where the body of the page in hand begins
    int nextLine_ = 0;
};

} // namespace report
