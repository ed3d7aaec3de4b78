/*
 * Both functions return true at once and do nothing else.
 */
#include "platform/DialUp.h"

namespace platform {

bool dialUpConnectionActive()
{
    return true;
}

bool dialDefaultConnection()
{
    return true;
}

} // namespace platform
