#pragma once

#include "frames/frame_sink.h"
#include "station/background_import.h"
#include "station/station_config.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tuvrak {

class ArchiveWriter;
class ReceptionController;

// The archive's policy for what this station receives, for every program alike. The streams of a
// connection or a followed log reach the archive's writer as they are decoded; those of logs opened
// to be looked at do not (they may be another station's). When the archive falls behind, reception
// goes on, and the session logs of the streams it missed are imported once a batch reaches it again.
// Imports of logs run here too, one at a time; a catch-up waits for the import that runs.
//
//   StationArchive archive(reception);
//   archive.configure(StationConfig::fromSettings(settings));
//   session.addSink(&archive);
//   connect(&archive, &StationArchive::behind, ...);   // "The archive … is behind: …"
class StationArchive : public QObject, public FrameSink {
    Q_OBJECT

public:
    explicit StationArchive(const ReceptionController& reception, QObject* parent = nullptr);
    // The writer writes what it was handed before it closes.
    ~StationArchive() override;

    // The archive and the station to write under; an empty archive, or a station the archive cannot
    // name, archives nothing.
    void configure(const StationConfig& config);
    const StationConfig& config() const { return config_; }

    void streamStarted(const QString& logPath, bool live) override;
    void frameDecoded(const DecodedFrame& frame) override;
    void strayBytesCounted(qint64 sinceStreamStart) override;
    void streamEnded() override;

    // Why what is received is not archived now (the station's name, the writer's last failure); empty
    // while it is.
    QString behindText() const { return behindText_; }

    // Imports logs heard by station; refused (false) while an import runs.
    bool importLogs(const QString& station, const QStringList& logPaths);
    // The stations the archive holds, to pick from for an import; none while it cannot be read.
    QStringList knownStations() const;
    void cancelImport() { import_.cancel(); }
    bool isImporting() const { return import_.isRunning(); }
    // Tests hold an import to see what waits for it.
    void setImporter(BackgroundImport::Importer importer) { import_.setImporter(std::move(importer)); }

    // For a program that ends with its reception: waits for the writer and the imports, tries once
    // more to import what the archive missed; true when every received frame is archived.
    bool finish();

signals:
    // The archive cannot take what is received; the text says why. Reception goes on.
    void behind(const QString& text);
    // What a stream added to the archive, or that the writer waits for another program.
    void notice(const QString& text);
    // A user's import or a catch-up began; one at a time.
    void importStarted();
    void importProgress(const QString& logPath, int percent);
    // A user's import or a catch-up ended: what each log added, what failed.
    void importFinished(const tuvrak::ImportReport& report);

private:
    void fallBehind(const QString& message);
    void catchUp();
    void streamArchived(const QString& logPath, qint64 added, qint64 alreadyThere, qint64 fromOthers,
                        qint64 notArchived);
    void miss(const QString& logPath);
    void importMissed();
    void importEnded(const ImportReport& report);

    const ReceptionController& reception_;
    StationConfig config_;
    BackgroundImport import_;
    std::unique_ptr<ArchiveWriter> writer_;
    bool archiving_ = false;  // the stream that runs is archived
    QString stream_;  // the log of the stream archived last
    bool behind_ = false;  // the writer's last batch failed
    QString behindText_;
    QStringList missed_;  // the session logs of streams the archive missed, to import
    QStringList catchingUp_;  // those the import that runs takes
    bool lost_ = false;  // frames not archived that no log holds
};

}  // namespace tuvrak
