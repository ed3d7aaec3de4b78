#pragma once
// Password entries show an asterisk for each character typed, whatever the style's own
// mask character is.
class QLineEdit;

namespace platform {

// Puts the entry into password mode with "*" as its mask character.
void MakePasswordEntry(QLineEdit* entry);

} // namespace platform
