#pragma once
// Text on report pages: pages are painted in hundredths of a millimetre, so fonts are sized in
// those units (device independent); rich text is laid out in points on a 72 dpi layout device.
// The same functions measure (for stretching bands) and paint, so both agree.
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

constexpr double UnitsPerMm = 100.0;

// The font with its size in page units (1/100 mm).
QFont unitFont(const QFont& font);
// Height in mm that plain text needs in a box `widthMm` wide.
double textHeightMm(const QFont& font, double widthMm, const QString& text, bool wrap);
// How many lines of plain text textHeightMm has measured so far in this program (the lines of
// each text it was given, counted once per call): what laying out a long text costs.
quint64 measuredTextLines();
// Height in mm that rich text (HTML, or plain text) needs at `widthMm`.
double richTextHeightMm(const QFont& font, double widthMm, const QString& html);
// Paints rich text into `rectUnits` (page units) on a painter that works in page units.
void paintRichText(QPainter& painter, const QFont& font, const QRectF& rectUnits, const QString& html);

} // namespace report
