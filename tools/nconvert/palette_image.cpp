#include "palette_image.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <limits>

namespace tuvrak {

namespace {
int squaredDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

// The most used colours other than the transparent one, at most limit: all of them while there are
// no more, so the picture stays exact. Beyond that a window picture's large areas (background,
// frames, bars) keep their exact colours and its rare shades, the smoothed edges of text, take the
// nearest of them; a general quantizer would shift the large areas instead.
QList<QRgb> mostUsedColours(const QImage& rgb, qsizetype limit, std::optional<QRgb> transparent)
{
    QHash<QRgb, qint64> uses;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != transparent)
                ++uses[line[x]];
        }
    }
    QList<QRgb> colours = uses.keys();
    // Ties in the order of the colour values, so the same picture always gives the same palette.
    const auto moreUsed = [&](QRgb a, QRgb b) {
        const qint64 usesA = uses.value(a);
        const qint64 usesB = uses.value(b);
        return usesA != usesB ? usesA > usesB : a < b;
    };
    const qsizetype kept = std::min(limit, colours.size());
    std::partial_sort(colours.begin(), colours.begin() + kept, colours.end(), moreUsed);
    colours.resize(kept);
    return colours;
}

uchar nearestIndex(const QList<QRgb>& colours, QRgb colour)
{
    qsizetype best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (qsizetype i = 0; i < colours.size() && bestDistance > 0; ++i) {
        const int distance = squaredDistance(colours[i], colour);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uchar>(best);
}

bool containsColour(const QImage& rgb, QRgb colour)
{
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        if (std::find(line, line + rgb.width(), colour) != line + rgb.width())
            return true;
    }
    return false;
}
}  // namespace

QImage toPaletteImage(const QImage& image, int maxColors, std::optional<QRgb> transparent)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (transparent && !containsColour(rgb, *transparent))
        transparent.reset();
    const qsizetype opaqueLimit = maxColors - (transparent ? 1 : 0);
    QList<QRgb> colours = mostUsedColours(rgb, opaqueLimit, transparent);
    const auto transparentIndex = static_cast<uchar>(colours.size());

    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    QHash<QRgb, uchar> indexOf;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            if (from[x] == transparent) {
                to[x] = transparentIndex;
                continue;
            }
            auto found = indexOf.constFind(from[x]);
            if (found == indexOf.constEnd())
                found = indexOf.insert(from[x], nearestIndex(colours, from[x]));
            to[x] = *found;
        }
    }
    if (transparent)
        colours.append(qRgba(qRed(*transparent), qGreen(*transparent), qBlue(*transparent), 0));
    indexed.setColorTable(colours);
    return indexed;
}

}  // namespace tuvrak
