/*
 * Gathers the installation's settings for the connection checks into one value, passing a built-in
 * default along with each key.
 */
#include "main/startofday/CheckSettings.h"

#include "platform/Settings.h"

namespace {
const char* const kDefaultTestSiteId = "{00000000-0000-0000-0000-000000000000}";
const char* const kDefaultPrimaryServer = "localhost";
const char* const kDefaultTestPostcode = "AA1 1AA";
} // namespace

// The settings are asked for again on every call and nothing is kept here between calls.
TCheckSettings CheckSettings()
{
    TCheckSettings s;
    s.testSiteId = platform::setting("Quotation/CheckSiteId", QString::fromLatin1(kDefaultTestSiteId)).toString();
    s.primaryServer = platform::setting("Quotation/CheckServer", QString::fromLatin1(kDefaultPrimaryServer)).toString();
    s.testPostcode = platform::setting("Quotation/TestPostcode", QString::fromLatin1(kDefaultTestPostcode)).toString();
    return s;
}
