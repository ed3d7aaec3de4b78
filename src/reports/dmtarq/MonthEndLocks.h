#pragma once
// The records a month-end return holds while it is worked out (the site record, the
// period's statistics record). They are put in edit under a record lock with LockRecord and
// let go when the holder goes out of scope, whether the work finished or failed, so a later
// lock through another cursor never waits for them.
#include "db/Table.h"
#include "main/genfunc/TableAccess.h"

#include <QString>
#include <vector>

class TMonthEndRecordLocks {
public:
    TMonthEndRecordLocks() = default;
    TMonthEndRecordLocks(const TMonthEndRecordLocks&) = delete;
    TMonthEndRecordLocks& operator=(const TMonthEndRecordLocks&) = delete;
    ~TMonthEndRecordLocks() { Release(); }

    // Puts the table's current record in edit (waiting with "Waiting for data on " + what).
    void Hold(db::Table& table, const QString& what)
    {
        LockRecord(table, what, true);
        held_.push_back(&table);
    }
    // Lets go of every record still in edit; what was not posted is dropped.
    void Release() noexcept
    {
        for (db::Table* t : held_) {
            try {
                if (t->isOpen() && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert))
                    t->cancel();
            } catch (...) {
            }
        }
        held_.clear();
    }

private:
    std::vector<db::Table*> held_;
};
