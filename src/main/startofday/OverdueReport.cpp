/*
 * Keeps one replaceable preview function for the whole process, created empty on first use.
 */
#include "main/startofday/OverdueReport.h"

namespace {
OverdueListPreview& installed()
{
    static OverdueListPreview preview;
    return preview;
}
} // namespace

void SetOverdueListPreview(OverdueListPreview preview) { installed() = std::move(preview); }

const OverdueListPreview& GetOverdueListPreview() { return installed(); }
