/*
 * Compares two version texts by their first four and last two characters only, and builds the text
 * shown on a mismatch.
 */
#include "main/startofday/VersionCheck.h"

TVersionCheck CompareVersions(const QString& running, const QString& stored)
{
    if (running.left(4) != stored.left(4))
        return TVersionCheck::Mismatch;
    // "ABCDx01" against "ABCDy01" gives Same, because the characters between are not compared.
    if (running.right(2) != stored.right(2))
        return TVersionCheck::Restamp;
    return TVersionCheck::Same;
}

QString VersionMismatchMessage(const QString& running, const QString& appName, const QString& stored)
{
    return QStringLiteral("You are running version ") + running + QStringLiteral(" of ") + appName
           + QStringLiteral(" with ") + stored + QStringLiteral(" data");
}
