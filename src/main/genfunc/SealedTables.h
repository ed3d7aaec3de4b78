#pragma once
// The tables that leave the machine (month-end, MID and transfer tables) are sealed with the
// data-table password once written; tables received (rates) are read sealed or in clear.
#include <QString>

namespace db {
class Table;
}

// Seals a finished table file with the data-table password; nothing may hold the table open.
// A file that is missing or sealed already is left as it is.
void SealNamedTable(const QString& path);
// Turns a sealed table file back into a table file in clear, so that it can be written again
// (and sealed again afterwards). A file in clear or missing is left as it is.
void UnsealNamedTable(const QString& path);
// Opens a table file that may be sealed with the data-table password or be in clear.
void OpenNamedTable(db::Table& table, const QString& path);
