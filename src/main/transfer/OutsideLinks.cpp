/*
 * Passes programs, web addresses and dialling on to the platform layer; both logo clicks go
 * through BrowseURL with an address from the settings.
 */
#include "main/transfer/OutsideLinks.h"

#include "main/genfunc/TableAccess.h"
#include "main/settings/SharedSettings.h"
#include "platform/Desktop.h"
#include "platform/DialUp.h"

bool ShellProgram(const QString& fileName, const QString& parameters)
{
    return platform::startAndWait(fileName, platform::splitParameters(parameters));
}

bool BrowseURL(const QString& address)
{
    return platform::openWebAddress(address);
}

bool VemkoLogoClick()
{
    return BrowseURL(InsuranceServiceWebAddress());
}

bool TARQLogoClick()
{
    return BrowseURL(SchemeFirmWebAddress());
}

void ConnectToInternet()
{
    if (platform::dialUpConnectionActive())
        return;
    ShowStatusMessage("Please wait... connecting to Internet");
    platform::dialDefaultConnection();
    // Replaces the waiting message whether or not a connection came about, as no result is looked
    // at.
    ShowStatusMessage(QString());
}
