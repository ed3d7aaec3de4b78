#pragma once
// Helpers of the insurance and fleet report tests: records of the seeded tables (SYSTEM,
// GROUPS, R12) changed in place.
#include "ReportFixture.h"

namespace reportstest {

// Sets fields of the record found by `key` on `index` (added when there is none); an empty
// index changes the first record.
inline void put(ReportFixture& f, const QString& table, const QString& index, const QString& key, const Values& values)
{
    db::Table t;
    f.open(t, table, index);
    if (index.isEmpty() ? !t.eof() : t.seek(key, db::SeekMode::Exact))
        t.edit();
    else
        t.append();
    for (const auto& [name, value] : values)
        t.field(name).setValue(value);
    t.post();
}

} // namespace reportstest
