#pragma once
// One drawn thing on a prepared page. Positions are millimetres from the page's top left.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

namespace report {

struct PageItem {
    enum Kind : quint8 { Text = 0, RichText = 1, Image = 2, Line = 3, Box = 4 };
    // Sides of a box's frame.
    enum Side : quint8 { Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };

    Kind kind = Text;
    QRectF rect;           // Line: from rect.topLeft() to rect.bottomRight()
    QString text;          // Text: plain text; RichText: HTML
    QFont font;            // point size as designed
    QColor color;          // text, line or frame colour
    QColor fill;           // background of a text or box (invalid = none)
    int align = 0;         // Qt::Alignment
    bool wrap = false;
    quint8 sides = 0;      // frame sides of a Text or Box
    double penWidth = 0.2; // mm
    QImage image;
    bool keepAspect = true;
    // Text that does not fit its box even in the smallest font and widest box: the page shows
    // an overflow mark in its place (overflowMark), exports keep the whole text.
    bool overflow = false;
    // The left edge (mm) of a text's box as designed, when the report widened the box to fit
    // the text; the exports line texts up in columns by it. Negative: the box kept its place.
    double designedLeft = -1;

    // Spreadsheet export: the printed line (band) the item belongs to, or -1 when the item is
    // not exported; for data fields the value as a number and its number mask.
    int line = -1;
    QVariant number;
    QString numberFormat;
};

} // namespace report
