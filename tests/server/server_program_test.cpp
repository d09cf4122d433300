/*
 * End-to-end tests of the server program. Each test starts one or more ServerProcess instances on
 * a TestArchive, drives them over HTTP with form submissions of the kind gr-satellites sends and
 * with raw requests, and checks the statuses, bodies and headers. It also reads the archive back
 * with ArchiveReader and checks the /metrics text, the event stream and the exit code after a
 * signal. Covered are the submission and query API, the dashboard's files with CORS and safety
 * headers, limits on size and syntax, token files read again on SIGHUP, per-source rate limits,
 * every 201 surviving SIGKILL, and cases that run only on PostgreSQL.
 */
#include "archive/archive_reader.h"
#include "live_wait.h"
#include "log_builder.h"
#include "server_process.h"
#include "test_archive.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <set>

namespace {

using namespace servertest;
using namespace tuvrak;

// Builds a 36-byte frame whose clock is written at byte 22 and which has the same fixed 16-bit
// value at byte 27 in every frame. The first content byte is dropped and the rest is sent as
// upper-case hex.
QByteArray frameHex(quint32 clock)
{
    QByteArray content = logbuilder::telemetryContent(36);
    logbuilder::putUInt32(content, 22, clock);
    logbuilder::putUInt16(content, 27, 2750);
    return content.mid(1).toHex().toUpper();
}

// As gr-satellites sends it, less the query string.
QByteArray form(const QByteArray& source, quint32 clock, const QByteArray& time = "2025-06-01T10:00:00.000Z")
{
    // The station's name goes in as source. The position 16.4E and 48.2N is what /api/stations
    // later reports as longitude 16.4 and latitude 48.2.
    return "noradID=99999&source=" + source + "&timestamp=" + time + "&frame=" + frameHex(clock)
        + "&locator=longLat&longitude=16.4E&latitude=48.2N&version=1.6.6";
}

// The server's event stream, once the server counts it (nullptr when it never does); its bytes
// gather in received.
QNetworkReply* openEvents(QNetworkAccessManager& manager, ServerProcess& server, QByteArray& received)
{
    // The GET stays open, and every readyRead appends to received, so received must outlive the
    // reply.
    QNetworkReply* events = manager.get(QNetworkRequest(QUrl(server.url("/api/events"))));
    QObject::connect(events, &QNetworkReply::readyRead, [&received, events] { received += events->readAll(); });
    // The stream is handed back only once /metrics reports it, so a frame the caller posts next is
    // sent after the server has counted the stream.
    if (waitUntil([&] { return http("GET", server.url("/metrics")).body.contains("tuvrak_event_streams 1"); }))
        return events;
    events->deleteLater();
    return nullptr;
}

class Server : public ::testing::Test {
protected:
    // Opens a new reader on each call, so what it reads includes everything the server had
    // committed by then; a failure to open is reported with its error.
    std::unique_ptr<ArchiveReader> reader()
    {
        QString error;
        auto opened = ArchiveReader::open(archive.location, &error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }

    TestArchive archive;
};

TEST_F(Server, AnswersEachSubmissionAsTheArchiveKeepsItAndServesWhatItKept)
{
    // NORAD_ID must match the forms' noradID=99999; the case with noradID=1 shows that a mismatch
    // is refused with 400.
    ServerProcess server(archive.location, "NORAD_ID=99999\nSERVER_RATE=0\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const QString submit = server.url("/api/telemetry/");
    // The cases run in order against one server, and the second is a retry of the first, so the
    // order matters. form(...).mid(14) drops the leading "noradID=99999&", which is 14 bytes, so
    // that noradID=1 takes its place.
    const struct {
        QByteArray method;
        QString url;
        QByteArray body;
        int status;
        QByteArray answer;
    } cases[] = {
        {"POST", submit, form("OK1TVR", 1), 201, "archived\n"},
        {"POST", submit, form("OK1TVR", 1), 201, "already archived\n"},
        // The query string alone, as a submitter may send it.
        {"POST", submit + "?" + QString::fromLatin1(form("OK1TVR", 2, "2025-06-01T10:00:05Z")), {}, 201, "archived\n"},
        {"POST", server.url("/api/telemetry"), form("DL2ABC", 1, "2025-06-01T10:00:00.200Z"), 201, "archived\n"},
        {"POST", submit, "noradID=99999&source=OK1TVR&timestamp=2025-06-01T10:00:00Z", 400, "frame is missing\n"},
        {"POST", submit, "noradID=1&" + form("OK1TVR", 3).mid(14), 400,
         "noradID \"1\" is not this satellite's (99999)\n"},
        {"POST", submit, form("OK1TVR", 3) + "&x=%G1", 400,
         "the request is not form-encoded (a % without two hex digits)\n"},
        {"GET", submit, {}, 405, "method not allowed here\n"},
        {"GET", server.url("/nothing"), {}, 404, "no such resource\n"},
        {"GET", server.url("/health"), {}, 200, "ok\n"},
        {"GET", server.url("/api/frames?from=yesterday"), {}, 400, "from \"yesterday\" is not valid\n"},
        {"GET", server.url("/api/columns?channel=4"), {}, 400, "channel \"4\" is not valid\n"},
    };
    // Each case is sent as is, and both the status and the exact text of the body must match.
    for (const auto& c : cases) {
        const HttpResult result = http(c.method, c.url, c.body);
        EXPECT_EQ(result.status, c.status) << c.url.toStdString() << " " << c.body.toStdString();
        EXPECT_EQ(result.body.toStdString(), c.answer.toStdString())
            << c.url.toStdString() << " " << c.body.toStdString();
    }
    // Clocks 1 and 2 are two frames; DL2ABC's clock 1 and the retry add none.
    EXPECT_EQ(reader()->frameCount(), 2);
    // OK1TVR has 2 frames, one of them (clock 2) heard only there, and DL2ABC has the 1 frame both
    // heard. Each station made one pass, the stations are expected with DL2ABC first, and the keys
    // are in alphabetical order.
    EXPECT_EQ(http("GET", server.url("/api/stations")).body.toStdString(),
              "[{\"first\":\"2025-06-01T10:00:00.200Z\",\"frames\":1,\"heardOnlyHere\":0,\"last\":\"2025-06-01T10:00:"
              "00.200Z\","
              "\"latitude\":48.2,\"longitude\":16.4,\"name\":\"DL2ABC\",\"passes\":1,\"strayBytes\":0},"
              "{\"first\":\"2025-06-01T10:00:00.000Z\",\"frames\":2,\"heardOnlyHere\":1,\"last\":\"2025-06-01T10:00:05."
              "000Z\","
              "\"latitude\":48.2,\"longitude\":16.4,\"name\":\"OK1TVR\",\"passes\":1,\"strayBytes\":0}]"
              "\n");
    // Frame 1 both heard, frame 2 OK1TVR alone, 5 s after it.
    QStringList passes;
    // Each pass becomes one line of text so that the whole list can be compared at once;
    // longestSilenceMs is read as a 64-bit integer.
    for (const QJsonValue pass :
         QJsonDocument::fromJson(http("GET", server.url("/api/passes?from=2025-06-01T00:00:00Z")).body).array())
        passes << QStringLiteral("%1 frames %2 shared %3 silence %4")
                      .arg(pass["station"].toString())
                      .arg(pass["frames"].toInt())
                      .arg(pass["shared"].toInt())
                      .arg(pass["longestSilenceMs"].toInteger());
    // OK1TVR's 5000 ms is the gap between 10:00:00 and 10:00:05, and DL2ABC's single frame has no
    // silence.
    EXPECT_EQ(passes, (QStringList{"DL2ABC frames 1 shared 1 silence 0", "OK1TVR frames 2 shared 1 silence 5000"}));
    // limit=1 returns one frame and a "next" time at which a following request would carry on.
    const QByteArray frames = http("GET", server.url("/api/frames?from=2025-06-01T00:00:00Z&limit=1")).body;
    // Fields are taken out one by one, so the last comparison sees only the fields that remain.
    QJsonObject first = QJsonDocument::fromJson(frames).object().value("frames").toArray().at(0).toObject();
    EXPECT_EQ(first.take("hex").toString(), QString::fromLatin1(frameHex(1).toLower()));
    EXPECT_EQ(first.take("length").toInt(), 36);  // the layout frameHex builds
    // Both receptions of frame 1 are listed, with DL2ABC at 10:00:00.200 before OK1TVR at
    // 10:00:00.000.
    EXPECT_EQ(QJsonDocument(first.take("receptions").toArray()).toJson(QJsonDocument::Compact).toStdString(),
              "[{\"station\":\"DL2ABC\",\"time\":\"2025-06-01T10:00:00.200Z\"},"
              "{\"station\":\"OK1TVR\",\"time\":\"2025-06-01T10:00:00.000Z\"}]");
    // The frame's time is OK1TVR's 10:00:00.000, the earlier of its two receptions, and v0 equals
    // the clock that frameHex wrote.
    EXPECT_EQ(QJsonDocument(first).toJson(QJsonDocument::Compact).toStdString(),
              "{\"message\":\"\",\"stations\":[\"DL2ABC\",\"OK1TVR\"],"
              "\"time\":\"2025-06-01T10:00:00.000Z\",\"v0\":1,\"v1\":7.997999999999999,\"v2\":-277.746,\"v3\":0}");
    // next is the time of the second frame, OK1TVR's clock 2 at 10:00:05.
    EXPECT_TRUE(frames.endsWith("\"next\":\"2025-06-01T10:00:05.000Z\"}\n")) << frames.toStdString();
    const HttpResult csv = http("GET", server.url("/api/frames?format=csv&station=OK1TVR"));
    EXPECT_EQ(csv.header("Content-Type").toStdString(), "text/csv; charset=utf-8");
    // For OK1TVR: one header line and two frame lines make three CRLFs.
    EXPECT_EQ(csv.body.count("\r\n"), 3) << csv.body.toStdString();
    // Values are rounded to two places, for example 7.997999… to 8.00 and -277.746 to -277.75,
    // with the ISO time first and the station after an empty field.
    EXPECT_TRUE(csv.body.contains("2025-06-01T10:00:05.000Z;2.00;8.00;-277.75;0.00;;OK1TVR;\r\n"))
        << csv.body.toStdString();
    const QByteArray metrics = http("GET", server.url("/metrics")).body;
    // OK1TVR made three accepted submissions (clock 1, its retry, clock 2) that gave two new
    // receptions and one already there. DL2ABC's frame was already archived, so it counts 0
    // frames. The three refused POSTs count as malformed.
    for (const char* line : {"tuvrak_submissions_accepted_total{station=\"OK1TVR\"} 3",
                             "tuvrak_receptions_archived_total{station=\"OK1TVR\"} 2",
                             "tuvrak_frames_archived_total{station=\"DL2ABC\"} 0",
                             "tuvrak_receptions_already_there_total{station=\"OK1TVR\"} 1",
                             "tuvrak_submissions_refused_total{reason=\"malformed\"} 3"})
        EXPECT_TRUE(metrics.contains(line)) << line << "\n" << metrics.toStdString();
    // On SIGTERM the server stops and exits with 0.
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitForExit(), 0);
}

// The dashboard's files come from the program itself; every answer carries the safety headers, and
// only the origins conf.ini names may read the server from their pages.
TEST_F(Server, ServesTheDashboardWithItsHeadersAndCorsOnlyAsConfigured)
{
    // Each row starts its own server with its own conf.ini. An empty conf.ini sends no
    // Access-Control-Allow-Origin, a listed origin is answered with itself, an unlisted one gets
    // none, and * answers every origin with *.
    const struct {
        QByteArray conf;
        QByteArray origin;
        QByteArray allowed;  // the Access-Control-Allow-Origin answered; empty: none
    } corsCases[] = {
        {"", "https://other.example", ""},
        {"SERVER_CORS=https://a.example, https://b.example\n", "https://b.example", "https://b.example"},
        {"SERVER_CORS=https://a.example\n", "https://other.example", ""},
        {"SERVER_CORS=*\n", "https://other.example", "*"},
    };
    for (const auto& c : corsCases) {
        ServerProcess server(archive.location, c.conf);
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        // A raw request, so that the Origin header is sent exactly as written and the answer's
        // header lines can be searched as text.
        const QByteArray answer =
            rawExchange(server.url("/api/latest"),
                        "GET /api/latest HTTP/1.1\r\nHost: x\r\nOrigin: " + c.origin + "\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
        // When an origin is allowed, the exact header line must appear; otherwise, as the next
        // check requires, there must be no such header at all.
        EXPECT_EQ(answer.contains("Access-Control-Allow-Origin: " + c.allowed + "\r\n"), !c.allowed.isEmpty())
            << c.conf.toStdString() << answer.toStdString();
        EXPECT_EQ(answer.contains("Access-Control-Allow-Origin"), !c.allowed.isEmpty()) << answer.toStdString();
        // The file checks run once, for the row with the empty conf.ini.
        if (!c.conf.isEmpty())
            continue;
        // Besides the four dashboard files, a wrong method, a path under web/, a path containing
        // .., and a file that is not served all get plain-text errors that carry the same safety
        // headers.
        const struct {
            QByteArray method;
            QString path;
            int status;
            QByteArray contentType;
        } files[] = {
            {"GET", "/", 200, "text/html; charset=utf-8"},
            {"GET", "/app.js", 200, "text/javascript; charset=utf-8"},
            {"GET", "/app.css", 200, "text/css; charset=utf-8"},
            {"GET", "/favicon.svg", 200, "image/svg+xml"},
            {"POST", "/", 405, "text/plain; charset=utf-8"},
            {"GET", "/web/app.js", 404, "text/plain; charset=utf-8"},
            {"GET", "/../web/app.js", 404, "text/plain; charset=utf-8"},
            {"GET", "/favicon.ico", 404, "text/plain; charset=utf-8"},
        };
        for (const auto& f : files) {
            const HttpResult result = http(f.method, server.url(f.path));
            EXPECT_EQ(result.status, f.status) << f.path.toStdString();
            EXPECT_EQ(result.header("Content-Type").toStdString(), f.contentType.toStdString()) << f.path.toStdString();
            EXPECT_EQ(result.header("Content-Security-Policy").toStdString(), "default-src 'self'")
                << f.path.toStdString();
            EXPECT_EQ(result.header("X-Content-Type-Options").toStdString(), "nosniff") << f.path.toStdString();
            // No answer sets a cookie.
            EXPECT_TRUE(result.header("Set-Cookie").isEmpty());
        }
        // The page loads app.js as a deferred script from its own origin.
        EXPECT_TRUE(http("GET", server.url("/")).body.contains("<script defer src=\"app.js\"></script>"));
        // Each row's server is stopped and must exit with 0.
        server.signal(SIGTERM);
        EXPECT_EQ(server.waitForExit(), 0);
    }
}

TEST_F(Server, RefusesOversizedAndMalformedRequestsAndGoesOn)
{
    ServerProcess server(archive.location);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const QString submit = server.url("/api/telemetry/");
    // Each request goes on a new connection and only the status line is checked. The requests are
    // a declared length of 16385 bytes, a chunked body of 20000 bytes, header lines of 9000 and
    // 40000 bytes, bytes that are not HTTP, and a declared length of 10000000 with no body sent.
    const struct {
        QByteArray request;
        QByteArray answer;
    } raw[] = {
        {"POST /api/telemetry/ HTTP/1.1\r\nHost: x\r\nContent-Length: 16385\r\n\r\n" + QByteArray(16385, 'a'),
         "HTTP/1.1 413"},
        {"POST /api/telemetry/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
             + QByteArray::number(20000, 16) + "\r\n" + QByteArray(20000, 'a') + "\r\n0\r\n\r\n",
         "HTTP/1.1 413"},
        {"GET /health HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
        {"GET /health HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(40000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
        {"\x01\x02 nonsense\r\n\r\n", "HTTP/1.1 400"},
        {"POST /api/telemetry/ HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n", "HTTP/1.1 413"},
    };
    for (const auto& r : raw) {
        // server.url({}) is only the base address; rawExchange uses just its host and port.
        const QByteArray answer = rawExchange(server.url({}), r.request);
        EXPECT_TRUE(answer.startsWith(r.answer)) << answer.left(200).toStdString();
    }
    // After all the refusals, the same server still accepts a submission.
    EXPECT_EQ(http("POST", submit, form("OK1TVR", 1)).status, 201);
    EXPECT_EQ(reader()->frameCount(), 1);
}

TEST_F(Server, TokensNameTheStationAndAreReadAgainOnHangup)
{
    // The file holds one token and one station per line, and SERVER_TOKENS in conf.ini gives the
    // server its path.
    const QString tokens = archive.dir.filePath("tokens");
    const auto writeTokens = [&](const QByteArray& lines) {
        QFile file(tokens);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    };
    writeTokens("s3cr3t-alpha OK1TVR\n");
    ServerProcess server(archive.location, "SERVER_TOKENS=" + tokens.toUtf8() + "\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    // Once tokens are set, the shared URL refuses submissions with 403.
    const HttpResult open = http("POST", server.url("/api/telemetry/"), form("OK1TVR", 1));
    EXPECT_EQ(open.status, 403);
    EXPECT_EQ(open.body.toStdString(), "this server takes submissions only at a station's own URL\n");
    // A token that is one character off is refused as well.
    EXPECT_EQ(http("POST", server.url("/api/telemetry/s3cr3t-alphx/"), form("OK1TVR", 1)).status, 403);
    // The token's station replaces the form's source, so SOMEONE is archived as OK1TVR.
    EXPECT_EQ(http("POST", server.url("/api/telemetry/s3cr3t-alpha/"), form("SOMEONE", 1)).status, 201);
    EXPECT_EQ(reader()->stations(), QStringList{"OK1TVR"});

    writeTokens("n3w-bravo DL2ABC\n");
    // SIGHUP makes the server read the file again, and the message with the token count shows that
    // it did.
    server.signal(SIGHUP);
    ASSERT_TRUE(waitUntil([&] { return server.errorOutput().contains("1 write tokens read again"); }));
    // The old token no longer works; the new one works without a trailing slash too, and archives
    // as DL2ABC.
    EXPECT_EQ(http("POST", server.url("/api/telemetry/s3cr3t-alpha/"), form("OK1TVR", 2)).status, 403);
    EXPECT_EQ(http("POST", server.url("/api/telemetry/n3w-bravo"), form("OK1TVR", 2)).status, 201);
    EXPECT_EQ(reader()->stations(), (QStringList{"DL2ABC", "OK1TVR"}));
    // A file that cannot be read keeps the tokens there were.
    writeTokens("broken\n");
    server.signal(SIGHUP);
    // A line without both parts is reported with its position in the file, and the tokens read
    // before stay in use, as the next 201 shows.
    ASSERT_TRUE(waitUntil([&] { return server.errorOutput().contains("line 1: not a token and a station"); }));
    EXPECT_EQ(http("POST", server.url("/api/telemetry/n3w-bravo/"), form("OK1TVR", 3)).status, 201);
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitForExit(), 0);
    const QByteArray said = server.errorOutput();
    // Neither token may appear anywhere in the server's standard error.
    EXPECT_FALSE(said.contains("s3cr3t") || said.contains("n3w-bravo")) << said.toStdString();
}

TEST_F(Server, ASourceOverItsRateIsAskedToRetryLater)
{
    // With SERVER_RATE=1 and SERVER_BURST=2, two quick submissions from OK1TVR pass and the third
    // gets 429 with Retry-After: 1.
    ServerProcess server(archive.location, "SERVER_RATE=1\nSERVER_BURST=2\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 1)).status, 201);
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 2)).status, 201);
    const HttpResult limited = http("POST", server.url("/api/telemetry/"), form("OK1TVR", 3));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.header("Retry-After").toStdString(), "1");
    // Each source has a bucket of its own.
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("DL2ABC", 3)).status, 201);
    // Two of OK1TVR's frames and DL2ABC's one; the limited submission was not archived.
    EXPECT_EQ(reader()->frameCount(), 3);
}

TEST_F(Server, EveryFrameAnswered201IsInTheArchiveAfterTheServerIsKilled)
{
    // Forty submissions, each waited on until its 201, then SIGKILL; a second server on the same
    // archive must find all forty.
    constexpr int Frames = 40;
    {
        ServerProcess server(archive.location, "SERVER_RATE=0\n");
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        for (int i = 0; i < Frames; ++i)
            ASSERT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", quint32(100 + i))).status, 201);
        server.signal(SIGKILL);
        // -1: the program was killed, not ended normally.
        EXPECT_EQ(server.waitForExit(), -1);
    }
    ServerProcess again(archive.location);
    ASSERT_TRUE(again.start()) << again.errorOutput().toStdString();
    EXPECT_EQ(reader()->frameCount(), Frames);
    // Clock 100 was the first one sent, so submitting it now is a retry.
    EXPECT_EQ(http("POST", again.url("/api/telemetry/"), form("OK1TVR", 100)).body.toStdString(), "already archived\n");
}

TEST_F(Server, EveryFrameAnswered201BeforeAKillAmidSubmissionsIsInTheArchive)
{
    // 300 posts are in flight at once, and the kill comes once a third of them have been answered
    // 201, so some are acknowledged and others are cut off.
    constexpr int Frames = 300;
    constexpr quint32 FirstClock = 1000;
    std::set<quint32> acknowledged;
    {
        ServerProcess server(archive.location, "SERVER_RATE=0\n");
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        QNetworkAccessManager manager;
        int finished = 0;
        for (int i = 0; i < Frames; ++i) {
            QNetworkRequest request{QUrl(server.url("/api/telemetry/"))};
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply* reply = manager.post(request, form("OK1TVR", FirstClock + quint32(i)));
            // Only a 201 counts as acknowledged, but every reply, failed or cut off, counts as
            // finished.
            QObject::connect(reply, &QNetworkReply::finished, [&, reply, i] {
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201)
                    acknowledged.insert(FirstClock + quint32(i));
                ++finished;
                reply->deleteLater();
            });
        }
        // Killed while submissions are on their way: once a third are answered.
        ASSERT_TRUE(waitUntil([&] { return acknowledged.size() >= Frames / 3; }));
        server.signal(SIGKILL);
        EXPECT_EQ(server.waitForExit(), -1);
        // Every reply must end, most of them with errors after the kill, before the manager and
        // the counters leave scope.
        ASSERT_TRUE(waitUntil([&] { return finished == Frames; }));
    }
    ServerProcess again(archive.location);
    ASSERT_TRUE(again.start()) << again.errorOutput().toStdString();
    std::set<quint32> archived;
    // Each archived sample's TimeChannel value is read back as its frame's clock, up to half the
    // largest qint64 as the end time.
    for (const ArchiveSample& sample :
         reader()->samples(TimeBase::Reception, 0, std::numeric_limits<qint64>::max() / 2))
        archived.insert(quint32(*sample.values[TimeChannel]));
    // Extra archived frames are allowed, but any acknowledged clock missing from the archive fails
    // the test.
    EXPECT_TRUE(std::includes(archived.begin(), archived.end(), acknowledged.begin(), acknowledged.end()))
        << acknowledged.size() << " acknowledged, " << archived.size() << " archived";
}

TEST_F(Server, AnEventStreamCarriesEachCommittedFrame)
{
    ServerProcess server(archive.location);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    QNetworkAccessManager manager;
    QByteArray received;
    QNetworkReply* events = openEvents(manager, server, received);
    ASSERT_TRUE(events);
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 9)).status, 201);
    // A retry of the same frame adds nothing to the stream, so exactly one event must follow.
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 9)).status, 201);  // a retry: no event
    // An event ends with a blank line, so "\n\n" marks the first complete one.
    ASSERT_TRUE(waitUntil([&] { return received.contains("\n\n"); }));
    // Only that one event arrived, and its data is the frame as JSON, together with the station
    // that sent it.
    EXPECT_EQ(received.toStdString(),
              "event: frame\ndata: {\"length\":36,\"message\":\"\",\"station\":\"OK1TVR\","
              "\"time\":\"2025-06-01T10:00:00.000Z\",\"v0\":9,\"v1\":7.997999999999999,\"v2\":-277.746,\"v3\":0}\n\n");
    // A stop ends the stream, and the server with it.
    server.signal(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return events->isFinished(); }));
    EXPECT_EQ(server.waitForExit(), 0) << server.errorOutput().toStdString();
    // The finished reply is deleted through deleteLater.
    events->deleteLater();
}

TEST_F(Server, ServersSharingAPostgresArchiveStreamEachOthersFrames)
{
    // These cases need the archive on PostgreSQL and are skipped otherwise.
    if (!TestArchive::onPostgres())
        GTEST_SKIP() << "the PostgreSQL server's case";
    // Two servers share one archive: one takes the submission and the other only streams.
    ServerProcess taking(archive.location);
    ServerProcess streaming(archive.location);
    ASSERT_TRUE(taking.start()) << taking.errorOutput().toStdString();
    ASSERT_TRUE(streaming.start()) << streaming.errorOutput().toStdString();
    QNetworkAccessManager manager;
    QByteArray received;
    QNetworkReply* events = openEvents(manager, streaming, received);
    ASSERT_TRUE(events);
    EXPECT_EQ(http("POST", taking.url("/api/telemetry/"), form("DL2ABC", 77)).status, 201);
    // The frame committed through the other server reaches this server's stream.
    ASSERT_TRUE(waitUntil([&] { return received.contains("\n\n"); }));
    EXPECT_TRUE(received.startsWith("event: frame\ndata: {\"length\":36,\"message\":\"\",\"station\":\"DL2ABC\","))
        << received.toStdString();
    // The stream is still open, so it is aborted before it is deleted.
    events->abort();
    events->deleteLater();
}

TEST_F(Server, AStoppedDatabaseIsAnswered503AndNothingAnswered201IsLost)
{
    if (!TestArchive::onPostgres())
        GTEST_SKIP() << "the PostgreSQL server's case";
    ServerProcess server(archive.location);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    ASSERT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 1)).status, 201);
    // pgCluster stops the database server and must return 0.
    ASSERT_EQ(pgCluster("stop"), 0);
    const HttpResult refused = http("POST", server.url("/api/telemetry/"), form("OK1TVR", 2));
    // The refusal carries a reason and Retry-After: 5, and /health reports 503 as well while the
    // database is down.
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(refused.body.startsWith("the archive cannot be written now: ")) << refused.body.toStdString();
    EXPECT_EQ(refused.header("Retry-After").toStdString(), "5");
    EXPECT_EQ(http("GET", server.url("/health")).status, 503);
    ASSERT_EQ(pgCluster("start"), 0);
    // With the same server process still running, /health turning back to 200 shows that the
    // archive can be written again.
    ASSERT_TRUE(waitUntil([&] { return http("GET", server.url("/health")).status == 200; }));
    EXPECT_EQ(http("POST", server.url("/api/telemetry/"), form("OK1TVR", 2)).status, 201);
    // Two frames: clock 1 from before the stop and clock 2 sent again; the refused attempt left
    // nothing behind.
    EXPECT_EQ(reader()->frameCount(), 2);
}

}  // namespace
