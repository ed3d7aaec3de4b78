/*
 * Splits text into words at delimiter characters that stand outside double quotes. One scanner
 * finds the bounds of the n-th word, and the three public functions turn them into a count, a
 * 1-based position or the word without its quotes. Each cuts the text to MaxWordText first, so
 * their word numbers agree with each other.
 */
#include "quote/QuoteWords.h"

namespace quote {

namespace {

// Scans the text for the n-th word; returns its start index (0-based) and end index
// (one past its last character), or false when the text has fewer words.
bool findWord(int n, const QString& text, const QString& delimiters, int& start, int& end)
{
    const int len = text.size();
    int i = 0;
    int count = 0;
    while (i < len) {
        // A run of delimiters counts as one separator, so leading, trailing or doubled delimiters
        // produce no empty words.
        while (i < len && delimiters.contains(text.at(i)))
            ++i;
        if (i >= len)
            break;
        const int wordStart = i;
        bool inQuotes = false;
        // With delimiter ',' the second word of a,"b,c" has start 2 and end 7: the quoted comma
        // does not end it. After an unclosed quote the word runs to the end of the text.
        while (i < len) {
            const QChar c = text.at(i);
            if (c == u'"')
                inQuotes = !inQuotes;
            else if (!inQuotes && delimiters.contains(c))
                break;
            ++i;
        }
        if (++count == n) {
            start = wordStart;
            end = i;
            return true;
        }
    }
    return false;
}

} // namespace

int WordCount(const QString& text, const QString& delimiters)
{
    const QString t = text.left(MaxWordText);
    int count = 0;
    int start = 0;
    int end = 0;
    // Every pass scans again from the start; the cut to 255 characters keeps that cheap.
    while (findWord(count + 1, t, delimiters, start, end))
        ++count;
    return count;
}

int WordPosition(int n, const QString& text, const QString& delimiters)
{
    int start = 0;
    int end = 0;
    if (n < 1 || !findWord(n, text.left(MaxWordText), delimiters, start, end))
        return 0;
    return start + 1;
}

QString ExtractWord(int n, const QString& text, const QString& delimiters)
{
    const QString t = text.left(MaxWordText);
    int start = 0;
    int end = 0;
    if (n < 1 || !findWord(n, t, delimiters, start, end))
        return {};
    QString word;
    word.reserve(end - start);
    for (int i = start; i < end; ++i) {
        if (t.at(i) != u'"')
            word.append(t.at(i));
    }
    return word;
}

} // namespace quote
