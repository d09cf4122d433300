// Writes a generated KISS log for whole-process measurements:
//   write_night_log FRAMES PATH [FRAMES_PER_STAMP]
// FRAMES AX.25 UI telemetry frames of the five layouts in turn; with FRAMES_PER_STAMP a text stamp
// frame before every that many of them (none by default, so other decoders see only AX.25 frames).

#include "log_builder.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    bool framesOk = false;
    bool stampsOk = true;
    const int frames = argc >= 3 ? QString::fromLocal8Bit(argv[1]).toInt(&framesOk) : 0;
    const int framesPerStamp = argc == 4 ? QString::fromLocal8Bit(argv[3]).toInt(&stampsOk) : 0;
    if (argc < 3 || argc > 4 || !framesOk || frames < 0 || !stampsOk || framesPerStamp < 0) {
        std::fprintf(stderr, "usage: %s FRAMES PATH [FRAMES_PER_STAMP]\n", argv[0]);
        return 2;
    }
    const QByteArray bytes = logbuilder::nightLog(frames, framesPerStamp).bytes;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qUtf8Printable(file.errorString()));
        return 1;
    }
    return 0;
}
