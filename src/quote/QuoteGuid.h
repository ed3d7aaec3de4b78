#pragma once
// Identifiers of the quotation messages: GUIDs written in braces with upper-case hexadecimal
// digits, "{4DD1FF70-E1D0-477D-9FB9-5FAD6B8B2657}".
#include <QString>

namespace quote {

// A newly made GUID in braces, upper-case hexadecimal.
QString NewGUIDText();

// True when text is exactly a GUID in braces: "{" 8-4-4-4-12 hexadecimal digits "}" (either
// case), 38 characters. Only such a text may become part of a file name.
bool IsBracedGUID(const QString& text);

} // namespace quote
