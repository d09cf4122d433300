/*
 * Reads the submission settings into a SubmitConfig and settles on the single problem, if any,
 * that keeps submission from starting: a bad position first, then, only when a URL is set, the
 * URL, a missing station and a missing NORAD id, each checked only while no earlier problem is
 * set.
 */
#include "submit/submit_config.h"

#include "settings/settings.h"
#include "submit/submit_texts.h"

#include <QDir>
#include <QUrl>

#include <cmath>

namespace tuvrak {

namespace {
// Decimal degrees within limit; nullopt otherwise.
std::optional<double> degreesIn(const QString& text, double limit)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Rejects non-numbers, infinities, NaN and anything past the limit; " 48.2 " passes, while
    // "91" fails for a latitude.
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

// LATITUDE and LONGITUDE when both are given, else the centre of LOCATOR; the problem otherwise.
std::optional<GeoPosition> positionOf(const Settings& settings, QString& problem)
{
    // Either coordinate set demands both: a latitude alone is a problem, and the locator is then
    // ignored.
    if (!settings.latitude.isEmpty() || !settings.longitude.isEmpty()) {
        const auto latitude = degreesIn(settings.latitude, 90);
        const auto longitude = degreesIn(settings.longitude, 180);
        if (!latitude || !longitude) {
            problem = submittexts::badPosition(QStringLiteral("LATITUDE/LONGITUDE"));
            return std::nullopt;
        }
        return GeoPosition{*latitude, *longitude};
    }
    // No coordinates and no locator give no position and no problem.
    if (settings.locator.isEmpty())
        return std::nullopt;
    const auto centre = maidenheadCentre(settings.locator);
    if (!centre)
        problem = submittexts::badPosition(QStringLiteral("LOCATOR \"%1\"").arg(settings.locator));
    return centre;
}
}  // namespace

QString outboxPathIn(const QString& sessionFolder)
{
    return QDir(sessionFolder).filePath(QStringLiteral("outbox.sqlite"));
}

QString submitUrlProblem(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const bool http = parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https");
    return parsed.isValid() && http && !parsed.host().isEmpty() ? QString() : submittexts::badUrl(url);
}

SubmitConfig SubmitConfig::fromSettings(const Settings& settings)
{
    SubmitConfig config;
    config.url = settings.submitUrl;
    config.source = settings.stationSet ? settings.station.trimmed() : QString();
    config.noradId = settings.noradId;
    config.outboxPath = outboxPathIn(settings.sessionFolder);
    config.position = positionOf(settings, config.problem);
    // Without a URL the rest is not checked, though a position problem may already be set.
    if (!config.isOn())
        return config;
    if (config.problem.isEmpty())
        config.problem = submitUrlProblem(config.url);
    if (config.problem.isEmpty() && config.source.isEmpty())
        config.problem = submittexts::noStation();
    if (config.problem.isEmpty() && config.noradId <= 0)
        config.problem = submittexts::noNoradId();
    return config;
}

}  // namespace tuvrak
