#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tuvrak {

// Gives received frames their arrival time: a data frame (KISS command 0) that arrives without a
// stamp frame since the previous data frame gets a command-9 stamp frame before it, 8 bytes of
// big-endian milliseconds since 1970 UTC, KISS-escaped (the form ground-station programs write and
// this program reads). A server that sends its own stamps keeps them. Frames may be split
// anywhere across pieces.
class ArrivalStamps {
public:
    // Appends received to out with the stamps it needs; nowMs is the pieces' arrival time.
    void add(QByteArrayView received, qint64 nowMs, QByteArray& out);
    // A new byte stream (a new connection): bytes up to its first FEND open no frame.
    void reset() { *this = ArrivalStamps(); }

private:
    bool atCommand_ = false;  // the next byte follows a FEND
    bool stampSinceData_ = false;
};

}  // namespace tuvrak
