#pragma once

#include "server/http_server.h"

#include <QStringList>

#include <optional>

namespace tuvrak {

// The dashboard's files, carried in the program's resources under :/web: / is its index.html.
// nullopt for a path that is none of them, and when the program carries no dashboard.
std::optional<HttpAnswer> answerPage(const HttpRequest& request);

// What every answer carries: no sniffing, no script but the server's own, and CORS only for the
// origins allowed (a "*" among them: any).
void addSafetyHeaders(HttpAnswer& answer, const QByteArray& origin, const QStringList& allowedOrigins);

}  // namespace tuvrak
