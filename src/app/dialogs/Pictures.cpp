/*
 * Paints the splash picture and the logo from one shared record drawing with the program's name
 * beside or below it, and assembles the program's icon from built-in pictures of several sizes.
 */
#include "app/dialogs/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

namespace {
// Paints from the outside in, as each disc covers the middle of the one before; the caller's pen
// and brush are replaced.
void DrawRecord(QPainter& p, QPointF centre, qreal radius)
{
    QRadialGradient shine(centre, radius);
    shine.setColorAt(0.0, QColor(70, 70, 80));
    shine.setColorAt(1.0, QColor(15, 15, 20));
    p.setBrush(shine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(Qt::NoBrush);
    // The rings run from 0.45 to 0.93 of the radius, seven in all, and so stay outside the blue
    // label, which ends at 0.32.
    for (qreal r = radius * 0.45; r < radius * 0.95; r += radius * 0.08)
        p.drawEllipse(centre, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    p.drawEllipse(centre, radius * 0.32, radius * 0.32);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius * 0.05, radius * 0.05);
}
} // namespace

QPixmap SplashPicture()
{
    QPixmap pixmap(158, 159);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The version label sits at y 119 to 135: the name stays above it.
    DrawRecord(p, QPointF(79, 50), 44);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    p.drawText(QRect(0, 97, 158, 20), Qt::AlignCenter, "Tracklore");
    return pixmap;
}

QPixmap LogoPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A height of 40 gives radius 16: the record spans x 8 to 40 with 4 pixels free above and
    // below, and the name starts at 52.
    const qreal radius = height / 2.0 - 4;
    DrawRecord(p, QPointF(radius + 8, height / 2.0), radius);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(height / 2);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    p.drawText(QRect(int(2 * radius + 20), 0, width, height), Qt::AlignVCenter | Qt::AlignLeft, "Tracklore");
    return pixmap;
}

QIcon ProgramIcon()
{
    // The pictures live in a static library: their resource is linked in
    // only when named.
    Q_INIT_RESOURCE(ProgramIcon);
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QString(":/icons/tracklore-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme("tracklore", builtIn);
}
