/*
 * Paints a fixed 300 by 205 night scene into an image: a gradient sky with seeded stars, a hill,
 * fading radio arcs, a hut with a dish on a mast, and a satellite. Each helper draws straight onto
 * the one painter, so the call order in drawInfoPicture decides what covers what. The sky goes
 * first, then the ground, then the arcs beneath the station and the satellite. Helpers that
 * translate or rotate wrap their drawing in save and restore, so the next helper starts from plain
 * picture coordinates.
 */
#include "window/info_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace tuvrak {

namespace {
// Only the sky gradient and fill follow this size; the other helpers use literal coordinates that
// match it, such as 300 and 205 in the hill path.
constexpr QSize pictureSize(300, 205);

void drawSky(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, pictureSize.height());
    sky.setColorAt(0, QColor(8, 14, 40));
    sky.setColorAt(1, QColor(40, 70, 130));
    p.fillRect(QRect(QPoint(), pictureSize), sky);
    // A fixed seed: the same stars every time the window opens.
    QRandomGenerator stars(1990);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // bounded(140, 256) yields 140 to 255, so every star is at least a mid grey.
        const int brightness = stars.bounded(140, 256);
        p.setBrush(QColor(brightness, brightness, brightness));
        // x falls in 0 to 299 and y in 0 to 129, which keeps every star above the hill, whose
        // curve stays below y 160.
        p.drawEllipse(QPointF(stars.bounded(300), stars.bounded(130)), 0.8, 0.8);
    }
}

void drawGround(QPainter& p)
{
    QPainterPath hill;
    hill.moveTo(0, 175);
    hill.cubicTo(80, 160, 200, 165, 300, 178);
    hill.lineTo(300, 205);
    hill.lineTo(0, 205);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(34, 80, 46));
    p.drawPath(hill);
}

void drawGroundStation(QPainter& p)
{
    // A hut with a dish on a mast, pointing up at the satellite.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 190, 170));
    p.drawRect(28, 158, 34, 22);
    p.setBrush(QColor(140, 50, 40));
    p.drawPolygon(QPolygon({QPoint(24, 158), QPoint(45, 146), QPoint(66, 158)}));
    p.setPen(QPen(QColor(180, 180, 180), 3));
    p.drawLine(90, 176, 90, 140);
    p.save();
    p.translate(90, 138);
    p.rotate(-35);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(235, 235, 235));
    // Angles are in sixteenths of a degree: starting at 180 degrees and spanning 180 draws the
    // lower half of the ellipse, a bowl with its chord across the top.
    p.drawChord(QRectF(-18, -10, 36, 20), 180 * 16, 180 * 16);
    p.setPen(QPen(QColor(220, 220, 220), 1.5));
    p.drawLine(QPointF(0, 0), QPointF(0, -16));
    p.restore();
}

void drawSatellite(QPainter& p)
{
    p.save();
    p.translate(215, 55);
    p.rotate(-15);
    p.setPen(QPen(QColor(30, 30, 60), 1));
    p.setBrush(QColor(40, 70, 160));
    for (const int side : {-1, 1}) {
        // Panels span -58 to -16 and 16 to 58, leaving a 2 pixel gap on each side of the 28 wide
        // body drawn after them.
        const QRectF panel(side < 0 ? -58 : 16, -9, 42, 18);
        p.drawRect(panel);
        p.setPen(QPen(QColor(120, 150, 220), 0.6));
        // Three dividers at 10.5 pixel steps split the 42 wide panel into four cells.
        for (int x = 1; x < 4; ++x)
            p.drawLine(QPointF(panel.left() + x * 10.5, panel.top()), QPointF(panel.left() + x * 10.5, panel.bottom()));
        // Restores the dark outline pen, because the divider pen set above would otherwise outline
        // the next panel.
        p.setPen(QPen(QColor(30, 30, 60), 1));
    }
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(-14, -14, 28, 28));
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(-8, -8, 16, 16));
    p.setPen(QPen(QColor(230, 230, 230), 1.2));
    p.drawLine(QPointF(0, 14), QPointF(-6, 34));
    p.drawLine(QPointF(0, 14), QPointF(6, 34));
    p.restore();
}

void drawDownlink(QPainter& p)
{
    // Radio waves travelling from the satellite down to the dish.
    p.setBrush(Qt::NoBrush);
    const QPointF from(205, 82);
    const QPointF to(98, 130);
    // step is one fifth of the path, (-21.4, 9.6), so the four arcs sit at the inner points and
    // never on the satellite or the dish.
    const QPointF step = (to - from) / 5.0;
    for (int i = 1; i <= 4; ++i) {
        // Alpha runs 190, 150, 110, 70, so the waves fade towards the dish.
        p.setPen(QPen(QColor(255, 210, 90, 230 - 40 * i), 1.6));
        const QPointF centre = from + step * i;
        p.drawArc(QRectF(centre.x() - 9, centre.y() - 9, 18, 18), 100 * 16, 110 * 16);
    }
}
}  // namespace

QImage drawInfoPicture()
{
    // RGB32 has no alpha channel, and drawSky fills every pixel before anything else, so no
    // uninitialised pixel remains.
    QImage image(pictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawGround(p);
    drawDownlink(p);
    drawGroundStation(p);
    drawSatellite(p);
    return image;
}

}  // namespace tuvrak
