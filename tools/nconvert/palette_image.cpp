#include "palette_image.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <limits>
#include <numeric>

namespace tuvrak {

namespace {
int squaredDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

// The distinct colours other than the transparent one, or nothing once there are more than limit.
std::optional<QList<QRgb>> exactColours(const QImage& rgb, qsizetype limit, std::optional<QRgb> transparent)
{
    QHash<QRgb, bool> seen;
    QList<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] == transparent || seen.contains(line[x]))
                continue;
            if (colours.size() == limit)
                return std::nullopt;
            seen.insert(line[x], true);
            colours.append(line[x]);
        }
    }
    return colours;
}

// Qt's quantized palette, without the transparent colour, cut to the limit most used entries.
QList<QRgb> quantizedColours(const QImage& rgb, qsizetype limit, std::optional<QRgb> transparent)
{
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> table = indexed.colorTable();
    QList<qint64> uses(table.size(), 0);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            ++uses[line[x]];
    }
    QList<qsizetype> order(table.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return uses[a] > uses[b]; });
    QList<QRgb> colours;
    for (const qsizetype i : order) {
        if (colours.size() < limit && qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i])) != transparent)
            colours.append(table[i] | 0xff000000u);
    }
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
    const auto exact = exactColours(rgb, opaqueLimit, transparent);
    QList<QRgb> colours = exact ? *exact : quantizedColours(rgb, opaqueLimit, transparent);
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
