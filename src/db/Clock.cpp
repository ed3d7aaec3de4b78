#include "db/Clock.h"

namespace db {
namespace {
QDateTime& fixed()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setFixedNow(const QDateTime& t) { fixed() = t; }

} // namespace db
