#pragma once

#include "archive/archive_import.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <functional>

namespace tuvrak {

// Imports logs into the archive off the caller's thread, so a window stays responsive; one import
// at a time. Destroying it cancels what runs and waits for the writes already decoded.
class BackgroundImport : public QObject {
    Q_OBJECT

public:
    // importLogs() by default; tests hold an import at a point of their choosing.
    using Importer = std::function<ImportReport(const QString& location, const QString& station, qint64 passGapMs,
                                                const QStringList& paths, const ImportProgress& progress,
                                                const ImportOptions& options)>;

    explicit BackgroundImport(QObject* parent = nullptr);
    ~BackgroundImport() override;

    void setImporter(Importer importer) { importer_ = std::move(importer); }

    // Refused (false) while an import runs.
    bool start(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
               const ImportOptions& options = {});
    void cancel() { cancelled_ = true; }
    bool isRunning() const { return running_; }
    // Blocks until no import runs, also one started on the end of another; for programs without a window.
    void waitUntilIdle();

signals:
    void progress(const QString& logPath, int percent);
    void finished(const tuvrak::ImportReport& report);

private:
    void end();

    Importer importer_ = [](const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
                            const ImportProgress& progress, const ImportOptions& options) {
        return importLogs(location, station, passGapMs, paths, progress, options);
    };
    QFutureWatcher<ImportReport> watcher_;
    bool running_ = false;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace tuvrak
