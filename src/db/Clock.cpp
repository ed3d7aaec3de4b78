#include "db/Clock.h"

#include <ctime>

namespace db {
namespace {
QDateTime& fixed()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }

QDate today()
{
    if (fixed().isValid())
        return fixed().date();
    // Filters may ask for the date once per record: reading the local time is costly, so the
    // date is kept for the rest of the second in which it was read.
    static std::time_t second = 0;
    static QDate date;
    const std::time_t t = std::time(nullptr);
    if (t != second || !date.isValid()) {
        date = QDate::currentDate();
        second = t;
    }
    return date;
}

void setFixedNow(const QDateTime& t) { fixed() = t; }

} // namespace db
