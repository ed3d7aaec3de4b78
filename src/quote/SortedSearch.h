#pragma once
// Binary search of a list kept in order of a text key, compared without regard to case.
#include <QString>

namespace quote {

// The position of `key` in `list` (found set), or where it would be inserted (found clear).
// `keyOf` gives an entry's key.
template <typename List, typename KeyOf>
int sortedIndexOf(const List& list, const QString& key, KeyOf keyOf, bool& found)
{
    int lo = 0;
    int hi = static_cast<int>(list.size()) - 1;
    found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = keyOf(list.at(mid)).compare(key, Qt::CaseInsensitive);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            found = true;
            return mid;
        }
    }
    return lo;
}

} // namespace quote
