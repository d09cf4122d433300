#pragma once

#include "server/http_server.h"

namespace tuvrak {

// The archive read for dashboards and charts: GET /api/stations, /api/passes, /api/frames (JSON,
// or the archive's CSV streamed with format=csv), /api/latest and /api/columns. Each thread that
// answers keeps a reader of its own on location. nullopt for a path that is none of these.
std::optional<HttpAnswer> answerRead(const HttpRequest& request, const QString& location);

}  // namespace tuvrak
