#pragma once
// The installation description "VER.ID" of the installation medium and what follows from
// it: the version, the policy code, the edition and the window's title.
#include <QString>

namespace setup {

inline constexpr char VersionIdFileName[] = "VER.ID";

struct TVersionId {
    bool read = false;              // the file was there and read
    QString version = "1.10.00";    // the last 7 characters of line 1
    QString policy = "XXXX";        // line 2
    bool schemeFirmEdition = true;  // line 1 begins "TARQ"
    QString programFolder;          // line 3 (read, not applied)
    QString dataFolder;             // line 4 (read, not applied)
};

// Reads "VER.ID" from the folder; the defaults when it is not there.
TVersionId ReadVersionId(const QString& startFolder);

// "Ferrowick " (the scheme firm's own edition only) + "Quintarell setup", and " v" + the
// version when the file was read.
QString SetupTitle(const TVersionId& id);

// Who the insurance premiums are paid to: "Ferrowick Warranty Limited" for the scheme firm's
// own edition, else "Vemko Insurance Limited".
QString InsurancePayee(const TVersionId& id);

} // namespace setup
