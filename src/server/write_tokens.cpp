/*
 * Reads a file of token and station lines into pairs, and finds a token's station by comparing it
 * with every stored secret. read() rejects the whole file at its first bad line; stationOf() never
 * stops early.
 */
#include "server/write_tokens.h"

#include <QFile>

namespace tuvrak {

namespace {
// Characters a URL path carries as they are.
bool isTokenText(QByteArrayView token)
{
    for (const char c : token) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
              || c == '.' || c == '~'))
            return false;
    }
    // The loop passes an empty token, so emptiness is refused here.
    return !token.isEmpty();
}

// Equal or not, in a time that depends only on the guess's length.
bool sameSecret(QByteArrayView guess, QByteArrayView secret)
{
    unsigned difference = guess.size() == secret.size() ? 0u : 1u;
    // Past the secret's end, a byte is compared with its own complement, which always differs:
    // guess "abc" against secret "ab" ends with 0xFF.
    for (qsizetype i = 0; i < guess.size(); ++i)
        difference |= quint8(guess[i]) ^ quint8(i < secret.size() ? secret[i] : ~guess[i]);
    return difference == 0;
}
}  // namespace

std::optional<WriteTokens> WriteTokens::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    WriteTokens tokens;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // A line longer than 4095 bytes arrives in pieces, and each piece counts as a line.
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Runs of spaces or tabs collapse to one separator, so a station name that contains a
        // space gives three parts and is refused.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 2 || !isTokenText(parts[0])) {
            *error = QStringLiteral("%1, line %2: not a token and a station").arg(path).arg(lineNumber);
            return std::nullopt;
        }
        tokens.tokens_.emplace_back(parts[0], QString::fromUtf8(parts[1]));
    }
    return tokens;
}

QString WriteTokens::stationOf(QByteArrayView token) const
{
    QString station;
    // With duplicate tokens, the station of the last matching line wins.
    for (const auto& [secret, name] : tokens_) {
        if (sameSecret(token, secret))
            station = name;
    }
    return station;
}

}  // namespace tuvrak
