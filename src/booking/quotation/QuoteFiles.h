#pragma once
// The copies of quotation messages kept on disk (the debugging copy of a request, the last
// reply, the saved replies of the quotes folder). A copy never holds a card's validation
// digits or its full number, and is readable by its owner only.
#include <QByteArray>
#include <QString>

namespace quotation {

// The message with every card's validation digits emptied and its number masked (twelve
// asterisks and the last four characters). A message that is not readable XML has any
// Validation attribute emptied and every run of 12 or more digits masked the same way.
QByteArray ScrubCardData(const QByteArray& message);

// Writes the message, scrubbed, as the file (whole or not at all), readable and writable by
// its owner only; false when it could not be written.
bool WriteQuoteCopy(const QString& path, const QByteArray& message);

// The masked form of a card number: empty for none, else twelve asterisks and its last four
// characters.
QString MaskedCardNumber(const QString& number);

} // namespace quotation
