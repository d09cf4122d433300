#include "server/web_page.h"

#include "server/server_texts.h"

#include <QFile>

namespace tuvrak {

namespace {
QByteArray contentTypeOf(const QByteArray& path)
{
    if (path.endsWith(".html"))
        return "text/html; charset=utf-8";
    if (path.endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (path.endsWith(".css"))
        return "text/css; charset=utf-8";
    if (path.endsWith(".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}
}  // namespace

std::optional<HttpAnswer> answerPage(const HttpRequest& request)
{
    const QByteArray path = request.path == "/" ? QByteArray("/index.html") : request.path;
    // Only plain names of the folder: no way out of it, nothing but what the build put there.
    if (path.count('/') != 1 || path.contains("..") || path.contains('\\'))
        return std::nullopt;
    QFile file(QStringLiteral(":/web") + QString::fromLatin1(path));
    if (!file.exists())
        return std::nullopt;
    if (request.method != "GET" && request.method != "HEAD")
        return HttpAnswer::text(405, servertexts::methodNotAllowed());
    HttpAnswer answer;
    if (!file.open(QIODevice::ReadOnly))
        return HttpAnswer::text(500, file.errorString());
    answer.body = file.readAll();
    answer.contentType = contentTypeOf(path);
    // The names stay from one build to the next: a browser asks again rather than keep an old page.
    answer.headers.emplace_back("Cache-Control", "no-cache");
    return answer;
}

void addSafetyHeaders(HttpAnswer& answer, const QByteArray& origin, const QStringList& allowedOrigins)
{
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Content-Security-Policy", "default-src 'self'");
    if (allowedOrigins.isEmpty())
        return;
    if (allowedOrigins.contains(QStringLiteral("*"))) {
        if (!origin.isEmpty())
            answer.headers.emplace_back("Access-Control-Allow-Origin", "*");
        return;
    }
    answer.headers.emplace_back("Vary", "Origin");
    if (!origin.isEmpty() && allowedOrigins.contains(QString::fromUtf8(origin)))
        answer.headers.emplace_back("Access-Control-Allow-Origin", origin);
}

}  // namespace tuvrak
