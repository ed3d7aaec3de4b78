#pragma once
// Layout declarations by topic; Schema.cpp collects them.
#include "schema/Schema.h"

namespace schema {

void addCounterTables(QList<TableSchema>& tables); // SEQNO

} // namespace schema
