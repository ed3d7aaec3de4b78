/*
 * Paints the icon afresh for each size, with its measures as fractions of the size, so no size is
 * scaled from another.
 */
#include "platform/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform {

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        // A rounded tag in deep blue with a ring hole, and a white "Q".
        QPainterPath tag;
        tag.addRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.2, s * 0.2);
        p.fillPath(tag, QColor(0x1f, 0x4e, 0x8c));
        // At 16 pixels 0.06 gives 0.96, so the floor of 1 applies; at 32 the ring is 1.92 wide.
        p.setPen(QPen(QColor(0xf2, 0xb1, 0x34), qMax<qreal>(1.0, s * 0.06)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s * 0.16, s * 0.16, s * 0.16, s * 0.16));
        QFont font;
        font.setBold(true);
        font.setPixelSize(qMax(8, int(s * 0.62)));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(s * 0.12, s * 0.18, s * 0.82, s * 0.78), Qt::AlignCenter, QStringLiteral("Q"));
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace platform
