#pragma once
// Settings of the installation used by the connection checks, in the settings file the
// programs share (group "Quotation"): the scheme's test site identifier and the address of
// the quotation service's primary server for the Internet check, and the postcode given to
// the contacts of the test quotation.
#include <QString>

struct TCheckSettings {
    QString testSiteId;    // "Quotation/CheckSiteId": a GUID in braces
    QString primaryServer; // "Quotation/CheckServer": host name or dotted IPv4 address
    QString testPostcode;  // "Quotation/TestPostcode"
};

TCheckSettings CheckSettings();
