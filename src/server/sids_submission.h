#pragma once

#include "archive/archive_store.h"
#include "archive/archived_frame.h"
#include "server/form_fields.h"

#include <QString>

#include <optional>
#include <variant>

namespace tuvrak {

// One frame a station shares by the Simple Downlink Share Convention, as the archive keeps it.
struct Submission {
    QString source;  // the station's callsign
    ArchivedFrame frame;
    std::optional<StationPosition> position;
};

struct SubmissionRules {
    int noradId = 0;  // 0: any satellite number is taken
    qint64 nowMs = 0;  // a timestamp may lie at most a day after it
    bool needsSource = true;  // false where a write token names the station
};

// The longest callsign taken, so a station's name stays a name.
inline constexpr int MaxSourceLength = 64;

// Reads the fields noradID, source, timestamp, frame (hex, without the KISS command byte), locator
// "longLat" with longitude and latitude ("16.4E", "48.2N"); azimuth, elevation and version are
// ignored. The answer is the submission or a one-line reason.
std::variant<Submission, QString> readSubmission(const FormFields& fields, const SubmissionRules& rules);

// "2026-12-13T14:43:02.059Z" (ISO 8601; no zone is read as UTC) as ms since 1970; nullopt otherwise.
std::optional<qint64> isoUtcMs(QByteArrayView text);

}  // namespace tuvrak
