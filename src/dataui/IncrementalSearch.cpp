#include "dataui/IncrementalSearch.h"

namespace dataui {

QString IncrementalSearch::type(const QString& text, QChar ch)
{
    return search(text, text + (upper_ ? ch.toUpper() : ch));
}

QString IncrementalSearch::backspace(const QString& text)
{
    return search(text, text.left(std::max<qsizetype>(0, text.size() - 1)));
}

QString IncrementalSearch::search(const QString& previous, const QString& candidate)
{
    if (!link_.isOpen())
        return previous;
    const QString wanted = upper_ ? candidate.toUpper() : candidate;
    if (!refuse_) {
        link_.seek(wanted, db::SeekMode::Soft);
        return wanted;
    }
    // A keystroke that finds nothing is dropped and the record that was current stays so.
    return link_.seekOrStay(wanted, db::SeekMode::Partial) ? wanted : previous;
}

} // namespace dataui
