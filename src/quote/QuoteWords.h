#pragma once
// Word operations that respect double quotes: inside a pair of double quotes delimiters do
// not end a word, and the quotes are not part of the extracted word. Texts longer than 255
// characters are cut to their first 255 characters before scanning.
#include <QString>

namespace quote {

// The longest text the word operations look at.
inline constexpr int MaxWordText = 255;

// Number of words of text, words being separated by any character of delimiters.
int WordCount(const QString& text, const QString& delimiters);

// 1-based position of the first character of the n-th word (n from 1); 0 when there is none.
int WordPosition(int n, const QString& text, const QString& delimiters);

// The n-th word (n from 1) without its double quotes; empty when there is no such word.
QString ExtractWord(int n, const QString& text, const QString& delimiters);

} // namespace quote
