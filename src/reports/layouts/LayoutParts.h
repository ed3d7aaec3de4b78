#pragma once
// Pieces the management-report layouts share: the fonts of a report, its page header (site
// name, "User : " and the user, date, time, page number and the title) and a row of column
// captions with labels below them.
#include "report/Report.h"

#include <QFont>
#include <QString>

namespace layoutparts {

struct Fonts {
    QFont normal, bold, heading;
};

// Sets the report's font (`points` large) and gives its bold and heading forms.
Fonts SetUpFonts(report::Report& r, double points);

// The page header band; the engine fills "CompanyName" and "UserName".
report::Band* AddPageHeader(report::Report& r, const Fonts& fonts);

inline Qt::Alignment Aligned(bool right) { return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop; }

// A caption over a column, wrapped within its width; its band grows to hold all its lines.
report::Label* AddCaption(report::Band* band, const QString& name, double left, double width, double height,
                          const QString& text, const Fonts& fonts, bool right);

} // namespace layoutparts
