/*
 * Tells PostgreSQL locations from SQLite paths by their scheme prefix. Checks that a PostgreSQL
 * URL names a host and a database without holding a password. Renders a location for messages with
 * any password taken out.
 */
#include "archive/archive_location.h"

#include "archive/archive_texts.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tuvrak {

namespace {
const QString PasswordKey = QStringLiteral("password");
}  // namespace

bool isPostgresLocation(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

QString postgresLocationProblem(const QString& location)
{
    const QUrl url(location);
    const QUrlQuery query(url);
    if (!url.password().isEmpty() || query.hasQueryItem(PasswordKey))
        return archivetexts::passwordInLocation();
    if (!url.isValid() || (url.host().isEmpty() && !query.hasQueryItem(QStringLiteral("host")))
        || url.path().mid(1).isEmpty())
        return archivetexts::notAServerAddress();
    return {};
}

QString shownLocation(const QString& location)
{
    if (!isPostgresLocation(location))
        return location;
    const QUrl url(location);
    QString shown = url.isValid() ? url.toString(QUrl::RemovePassword) : location;
    if (!url.isValid()) {
        // user:password@ up to the last "@" before the query: a password may hold a "/" unencoded.
        const qsizetype authority = shown.indexOf(QLatin1String("://")) + 3;
        const qsizetype queryStart = shown.indexOf(QLatin1Char('?'), authority);
        const qsizetype at = shown.lastIndexOf(QLatin1Char('@'), queryStart < 0 ? -1 : queryStart);
        const qsizetype colon = shown.indexOf(QLatin1Char(':'), authority);
        if (at > authority && colon >= 0 && colon < at)
            shown.remove(colon, at - colon);
    }
    // A password= item in the query is masked whether or not the URL parsed.
    static const QRegularExpression passwordItem(QStringLiteral("([?&]password=)[^&]*"));
    return shown.replace(passwordItem, QStringLiteral("\\1***"));
}

}  // namespace tuvrak
