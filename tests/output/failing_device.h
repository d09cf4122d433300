#pragma once

#include <QIODevice>

// A device that takes a given number of bytes and then refuses every write, like a full disk.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity)
        : capacity_(capacity)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > capacity_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        capacity_ -= size;
        return size;
    }

private:
    qint64 capacity_;
};
