/*
 * Builds the form-encoded body that a SiDS POST carries for one outbox entry: each field is
 * appended as name=value, joined by '&', with values percent-encoded, position fields only when
 * the entry has one, and the version last.
 */
#include "submit/sids_form.h"

#include "program_version.h"
#include "submit/outbox.h"

#include <QDateTime>
#include <QUrl>

#include <cmath>

namespace tuvrak {

namespace {
// Five decimals are about a metre; the letter carries the sign.
QByteArray hemisphere(double degrees, char positive, char negative)
{
    // Example: longitude -16.4 gives "16.40000W".
    return QByteArray::number(std::abs(degrees), 'f', 5) + (degrees < 0 ? negative : positive);
}

void addField(QByteArray& body, const char* name, const QByteArray& value)
{
    // Every field but the first is preceded by '&'; the names are written as given, unencoded.
    if (!body.isEmpty())
        body += '&';
    body += name;
    body += '=';
    body += QUrl::toPercentEncoding(QString::fromUtf8(value));
}
}  // namespace

QByteArray sidsForm(const OutboxEntry& entry)
{
    QByteArray body;
    addField(body, "noradID", QByteArray::number(entry.noradId));
    addField(body, "source", entry.source.toUtf8());
    addField(body, "timestamp",
             QDateTime::fromMSecsSinceEpoch(entry.timeMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1());
    // Bytes 0x0A 0xFF become "0AFF".
    addField(body, "frame", entry.frame.toHex().toUpper());
    if (entry.position) {
        addField(body, "locator", "longLat");
        addField(body, "longitude", hemisphere(entry.position->longitude, 'E', 'W'));
        addField(body, "latitude", hemisphere(entry.position->latitude, 'N', 'S'));
    }
    addField(body, "version", QByteArray("tuvrak-decoder ") + ProgramVersion);
    return body;
}

}  // namespace tuvrak
