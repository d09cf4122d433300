#include "decoding/load_run.h"

#include "decoding/frame_layouts.h"
#include "decoding/load_view.h"
#include "decoding/status_display.h"

#include <QElapsedTimer>

namespace tuvrak {

namespace {
// Processing window events after every frame would dominate a long load; a few dozen times a
// second keeps the window just as responsive.
constexpr qint64 PumpIntervalMs = 15;
constexpr int FramesPerClockCheck = 64;
// The progress text changes a few times a second, slow enough to be read.
constexpr qint64 ProgressIntervalMs = 250;

class ThrottledPump {
public:
    explicit ThrottledPump(LoadView& view)
        : view_(view)
    {
        clock_.start();
        progressClock_.start();
    }

    void step(qint64 bytesRead, qint64 fileSize)
    {
        if (--countdown_ > 0)
            return;
        countdown_ = FramesPerClockCheck;
        if (clock_.elapsed() < PumpIntervalMs)
            return;
        if (progressClock_.elapsed() >= ProgressIntervalMs) {
            view_.progress(bytesRead, fileSize);
            progressClock_.restart();
        }
        view_.pump();
        clock_.restart();
    }

private:
    LoadView& view_;
    QElapsedTimer clock_;
    QElapsedTimer progressClock_;
    int countdown_ = FramesPerClockCheck;
};
}  // namespace

ReadOutcome decodeLogFile(const QString& path, RecordTable& table, StatusDisplay& display, LoadView& view)
{
    view.busy();
    FrameLayouts layouts(table, display);
    ThrottledPump pump(view);
    const ReadOutcome outcome = readLogFile(
        path, [&](const KissFrame& frame) { layouts.handleFrame(frame); },
        [&](qint64 bytesRead, qint64 fileSize) {
            pump.step(bytesRead, fileSize);
            return !view.stopRequested();
        });
    if (!outcome.ok)
        display.showLoadFailure(path, outcome.error);
    view.navigatorOn();
    view.idle();
    view.fileDone();
    return outcome;
}

}  // namespace tuvrak
