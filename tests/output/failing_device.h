#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace tuvrak {

// A device that takes a given number of bytes and then refuses every write, like a full disk: the
// write that reaches the limit is cut short, the next one fails.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity)
        : capacity_(capacity)
    {
        open(QIODevice::WriteOnly);
    }

    // The bytes it took, in order.
    const QByteArray& taken() const { return taken_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (capacity_ == 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 taken = std::min(size, capacity_);
        capacity_ -= taken;
        taken_.append(data, taken);
        return taken;
    }

private:
    qint64 capacity_;
    QByteArray taken_;
};

}  // namespace tuvrak
