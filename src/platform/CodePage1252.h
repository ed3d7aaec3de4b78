#pragma once
// The Windows-1252 code page, for text files read by programs that expect it.
#include <QByteArray>
#include <QString>

namespace platform {

// Characters without a place in the code page become '?'.
QByteArray toCodePage1252(const QString& text);
QString fromCodePage1252(const QByteArray& bytes);

} // namespace platform
