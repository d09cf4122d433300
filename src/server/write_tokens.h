#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tuvrak {

// The secret path parts of the stations' own submit URLs (/api/telemetry/<token>/) and the station
// each stands for. A file of lines "TOKEN STATION"; "#" lines and empty lines are skipped.
class WriteTokens {
public:
    // nullopt and the reason (naming the line, never a token) when the file cannot be read or a line
    // is no token and station.
    static std::optional<WriteTokens> read(const QString& path, QString* error);

    bool isEmpty() const { return tokens_.empty(); }
    qsizetype size() const { return qsizetype(tokens_.size()); }
    // The station of token, empty when none: every token is compared whole, in a time that does
    // not tell how much of a guess was right.
    QString stationOf(QByteArrayView token) const;

private:
    std::vector<std::pair<QByteArray, QString>> tokens_;
};

}  // namespace tuvrak
