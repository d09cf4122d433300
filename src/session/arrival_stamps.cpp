#include "session/arrival_stamps.h"

#include "frames/kiss_frame.h"

#include <cstring>

namespace tuvrak {

namespace {
// The frame's body after the FEND that opens it: command, escaped time, closing FEND (which then
// opens the data frame).
QByteArray stampBody(qint64 ms)
{
    QByteArray body(1, char(StampCommand));
    for (int shift = 56; shift >= 0; shift -= 8) {
        const auto b = static_cast<quint8>(quint64(ms) >> shift);
        if (b == FEND)
            body.append(char(FESC)).append(char(TFEND));
        else if (b == FESC)
            body.append(char(FESC)).append(char(TFESC));
        else
            body.append(char(b));
    }
    return body.append(char(FEND));
}
}  // namespace

void ArrivalStamps::add(QByteArrayView received, qint64 nowMs, QByteArray& out)
{
    const char* next = received.data();
    const char* const end = next + received.size();
    // One time for the whole piece: made once, copied before each frame that needs it.
    QByteArray body;
    while (next != end) {
        if (atCommand_) {
            const auto command = static_cast<quint8>(*next);
            if (command == FEND) {
                out.append(*next++);
                continue;
            }
            if ((command & 0x0F) == TelemetryCommand) {
                if (!stampSinceData_) {
                    if (body.isEmpty())
                        body = stampBody(nowMs);
                    out.append(body);
                }
                stampSinceData_ = false;
            } else if (command == StampCommand) {
                stampSinceData_ = true;
            }
            atCommand_ = false;
        }
        // Up to and with the next FEND, copied as it came.
        const void* fend = std::memchr(next, FEND, static_cast<size_t>(end - next));
        const char* const to = fend ? static_cast<const char*>(fend) + 1 : end;
        out.append(next, to - next);
        next = to;
        atCommand_ = fend != nullptr;
    }
}

}  // namespace tuvrak
