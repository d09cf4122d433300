/*
 * Converts a Maidenhead locator to the centre of the cell it names. It narrows a box from the
 * whole globe, one letter or digit pair at a time.
 */
#include "submit/maidenhead.h"

namespace tuvrak {

std::optional<GeoPosition> maidenheadCentre(const QString& locator)
{
    const QString text = locator.trimmed().toUpper();
    if (text.size() < 2 || text.size() > 8 || text.size() % 2 != 0)
        return std::nullopt;
    // Pairs alternate letters and digits: fields of 20° × 10° (A–R), squares of 2° × 1° (0–9),
    // subsquares of 5' × 2.5' (A–X), extended squares (0–9).
    double longitude = -180;
    double latitude = -90;
    double width = 360;
    double height = 180;
    for (qsizetype pair = 0; pair < text.size() / 2; ++pair) {
        const bool letters = pair % 2 == 0;
        const int divisions = pair == 0 ? 18 : letters ? 24 : 10;
        const QChar first = letters ? QLatin1Char('A') : QLatin1Char('0');
        const int east = text[2 * pair].unicode() - first.unicode();
        const int north = text[2 * pair + 1].unicode() - first.unicode();
        // Any character outside the pair's range, punctuation included, rejects the whole locator.
        if (east < 0 || east >= divisions || north < 0 || north >= divisions)
            return std::nullopt;
        width /= divisions;
        height /= divisions;
        longitude += east * width;
        latitude += north * height;
    }
    // For JN79: J,N give 0° E, 40° N in a 20°×10° box; 7,9 give 14° E, 49° N in a 2°×1° box; the
    // centre is 49.5° N, 15° E.
    return GeoPosition{latitude + height / 2, longitude + width / 2};
}

}  // namespace tuvrak
