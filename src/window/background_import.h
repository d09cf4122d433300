#pragma once

#include "archive/archive_import.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

namespace tuvrak {

// Imports logs into the archive on a thread of its own, so the window stays responsive; one import
// at a time. Destroying it cancels what runs and waits for the writes already decoded.
class BackgroundImport : public QObject {
    Q_OBJECT

public:
    explicit BackgroundImport(QObject* parent = nullptr);
    ~BackgroundImport() override;

    // Refused (false) while an import runs.
    bool start(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths);
    void cancel() { cancelled_ = true; }
    bool isRunning() const { return thread_ != nullptr; }

signals:
    void progress(const QString& logPath, int percent);
    void finished(const tuvrak::ImportReport& report);

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace tuvrak
