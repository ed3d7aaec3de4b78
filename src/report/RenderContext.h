#pragma once
// What an element needs to know while its band is being placed on a page.
#include "report/PageItem.h"

#include <QDateTime>
#include <QFont>
#include <vector>

namespace report {

class RecordSource;

struct RenderContext {
    int pageNumber = 0;
    QDateTime printedAt;             // one time for the whole preparation
    QString title;                   // the report's title
    QFont font;                      // the report's font, for elements without their own
    const RecordSource* source = nullptr; // the band's record source (may be null or at eof)
    std::vector<PageItem>* out = nullptr;
    int line = -1;                   // export line of the band, -1 when not exported
};

} // namespace report
