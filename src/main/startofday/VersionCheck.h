#pragma once
// The program's version against the version stamped into the site record. Every copy stamps
// its version at start-up and at every settings reload, so a difference means another
// workstation with another version has used the data since.
#include <QString>

enum class TVersionCheck {
    Same,     // the stored version is this program's
    Restamp,  // the same release (first four characters), another build (last two): restamp
    Mismatch, // another release: this program may not run on the data
};

TVersionCheck CompareVersions(const QString& running, const QString& stored);

// "You are running version " + running + " of " + application + " with " + stored + " data".
QString VersionMismatchMessage(const QString& running, const QString& appName, const QString& stored);
