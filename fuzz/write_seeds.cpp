// Writes the seed corpus of the decode fuzzer into the folder given as the only argument.

#include "log_builder.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <utility>
#include <vector>

using namespace logbuilder;

namespace {
QByteArray telemetry(int frameLength)
{
    QByteArray c = telemetryContent(frameLength);
    for (int p = 22; p < frameLength; ++p)
        c[p - 1] = char(p * 37);
    return kissFrame(c);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QByteArray stamp = kissFrame(stampContent("2015-08-19 09:20:00.123 UTC"));
    // Every seed starts with the piece-size byte the fuzzer reads first.
    std::vector<std::pair<const char*, QByteArray>> seeds = {
        {"stamp", stamp},
        {"stamp-without-utc", kissFrame(stampContent("no time"))},
        // Command 9 with 8 bytes of big-endian milliseconds: 2015-08-19 09:20:00.123.
        {"binary-stamp", kissFrame(QByteArray("\x09\x00\x00\x01\x4F\x45\x42\x0A\x7B", 9))},
        {"escapes", QByteArray("\xC0\x00\xDB\xDC\xDB\xDD\xDB\x41\xDC\xDD\xC0", 11)},
        {"noise-and-shared-fends", QByteArray("\x11\x22\xC0\x01\xC0\x02\xC0\xC0\x03", 9)},
    };
    QByteArray mixed = stamp;
    for (const int length : {27, 36, 51, 52, 53, 56, 57, 80}) {
        seeds.emplace_back(nullptr, telemetry(length));
        mixed += telemetry(length);
    }
    seeds.emplace_back("mixed", mixed);
    int index = 0;
    for (const auto& [name, bytes] : seeds) {
        const QString file = name ? QString::fromLatin1(name) : QStringLiteral("telemetry-%1").arg(++index);
        QFile out(dir.filePath(file));
        if (!out.open(QIODevice::WriteOnly) || out.write(char(7) + bytes) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
