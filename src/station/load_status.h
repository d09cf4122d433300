#pragma once

#include <QObject>

namespace tuvrak {

class DecodingSession;
class ReceptionController;
class StationArchive;
class StationSubmission;
struct LoadSummary;

// The status line of a program that shows one load at a time: the log decoded and how far it is,
// failures as soon as the session gives up on a log, how a load ended, a reception's texts with the
// archive's state beside them, and the archive's imports. It holds no widget: the window shows what
// it says.
class LoadStatus : public QObject {
    Q_OBJECT

public:
    LoadStatus(const DecodingSession& session, const ReceptionController& reception, const StationArchive& archive,
               QObject* parent = nullptr);

    // A file is done (or an empty load the program made itself): its path again after progress texts,
    // then failures not said yet.
    void fileDone();
    // The reception's texts carry "submitted n, waiting m" too, and the submitter's messages are said.
    void showSubmission(const StationSubmission& submission);

signals:
    void text(const QString& text);

private:
    void showStreamStarted(const QString& logPath, bool live);
    void showProgress(const QString& logPath, qint64 position, qint64 size);
    void showNewFailures();
    void showLoadEnd(const LoadSummary& summary);
    void showReception();

    const DecodingSession& session_;
    const ReceptionController& reception_;
    const StationArchive& archive_;
    const StationSubmission* submission_ = nullptr;
    QString receptionText_;  // the reception's latest status text
    qsizetype shownFailures_ = 0;  // the failures of the load already said
    bool showingProgress_ = false;  // the line shows the load's progress instead of the file's path
};

}  // namespace tuvrak
