/*
 * Looks up a box's object name in a table generated from QN_BOOKING_BOXES, indexed by enumerator.
 */
#include "booking/Boxes.h"

#include <array>

namespace booking {

QString BoxName(Box box)
{
    static const std::array names = {
#define QN_BOX_NAME(name) QStringLiteral(#name),
        QN_BOOKING_BOXES(QN_BOX_NAME)
#undef QN_BOX_NAME
    };
    return names[static_cast<size_t>(box)];
}

} // namespace booking
