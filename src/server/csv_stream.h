#pragma once

#include "archive/archive_reader.h"
#include "server/http_server.h"

#include <memory>

namespace tuvrak {

// The archive's CSV of a time range as an answer's body: written slice by slice on a thread of its
// own with a reader of its own, at most BufferBytes ahead of what the connection has sent.
class CsvStream : public BodyStream {
public:
    static constexpr qsizetype BufferBytes = 1 << 20;

    CsvStream(QString location, TimeBase base, qint64 fromMs, qint64 toMs, QString station);
    // Stops the writer at its next write (a closed connection); its thread ends by itself.
    ~CsvStream() override;

    qint64 read(char* out, size_t max) override;
    // Starts the writer.
    void setWake(std::function<void()> wake) override;

private:
    struct Shared;
    class Pipe;

    const QString location_;
    const TimeBase base_;
    const qint64 fromMs_;
    const qint64 toMs_;
    const QString station_;
    // With the writer's thread, which may outlive the stream.
    std::shared_ptr<Shared> shared_;
};

}  // namespace tuvrak
