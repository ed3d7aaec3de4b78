#pragma once
// Readable failure output for dates and money in this test program.
#include "db/Currency.h"

#include <QDate>
#include <ostream>

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}

inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toString(4).toStdString(); }
