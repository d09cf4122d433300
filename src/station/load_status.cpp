#include "station/load_status.h"

#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "station/station_archive.h"
#include "station/station_submission.h"
#include "station/station_texts.h"

#include <QDir>

#include <utility>

namespace tuvrak {

LoadStatus::LoadStatus(const DecodingSession& session, const ReceptionController& reception,
                       const StationArchive& archive, QObject* parent)
    : QObject(parent)
    , session_(session)
    , reception_(reception)
    , archive_(archive)
{
    connect(&archive, &StationArchive::behind, this, &LoadStatus::text);
    connect(&archive, &StationArchive::importProgress, this, [this](const QString& logPath, int percent) {
        emit text(stationtexts::loadProgress(QDir::toNativeSeparators(logPath), percent));
    });
    connect(&archive, &StationArchive::importFinished, this,
            [this](const ImportReport& report) { emit text(stationtexts::importEnd(report)); });
    connect(&session, &DecodingSession::streamStarted, this, &LoadStatus::showStreamStarted);
    connect(&session, &DecodingSession::progress, this, &LoadStatus::showProgress);
    connect(&session, &DecodingSession::recordsAdded, this, &LoadStatus::showNewFailures);
    connect(&session, &DecodingSession::sourceFinished, this, &LoadStatus::fileDone);
    connect(&session, &DecodingSession::notice, this, &LoadStatus::text);
    connect(&session, &DecodingSession::finished, this, &LoadStatus::showLoadEnd);
    connect(&session, &DecodingSession::strayBytesCounted, this, [this] {
        if (reception_.isLiveLoad() && !receptionText_.isEmpty())
            showReception();
    });
    connect(&reception, &ReceptionController::started, this, [this] {
        shownFailures_ = 0;
        showNewFailures();
    });
    connect(&reception, &ReceptionController::statusText, this, [this](const QString& status) {
        receptionText_ = status;
        showReception();
    });
}

void LoadStatus::showSubmission(const StationSubmission& submission)
{
    submission_ = &submission;
    connect(&submission, &StationSubmission::message, this, &LoadStatus::text);
    // Acknowledgements come after the reception's count: a live line is said again with them.
    connect(&submission, &StationSubmission::statusChanged, this, [this] {
        if (reception_.isLiveLoad() && !receptionText_.isEmpty())
            showReception();
    });
}

void LoadStatus::showReception()
{
    QString line = receptionText_;
    // The connection's or followed log's bytes that were no frame: a badly tuned modem shows here.
    if (const qint64 stray = session_.strayBytes(); stray > 0 && reception_.isLiveLoad())
        line = stationtexts::withBeside(line, strayBytesText(stray));
    line = stationtexts::withBeside(line, archive_.behindText());
    if (submission_ && reception_.isLiveLoad())
        line = stationtexts::withBeside(line, submission_->statusText());
    emit text(line);
}

void LoadStatus::showStreamStarted(const QString& logPath, bool live)
{
    // A live source's status line counts the frames instead.
    if (live)
        return;
    emit text(QDir::toNativeSeparators(logPath));
    showingProgress_ = false;
}

void LoadStatus::showProgress(const QString& logPath, qint64 position, qint64 size)
{
    if (size <= 0 || reception_.isLiveLoad())
        return;
    const auto percent = int(position * 100 / size);
    emit text(stationtexts::loadProgress(QDir::toNativeSeparators(logPath), percent));
    showingProgress_ = true;
}

void LoadStatus::fileDone()
{
    // A finished file shows its path again, as one loaded without progress texts does.
    if (std::exchange(showingProgress_, false))
        emit text(QDir::toNativeSeparators(session_.currentLogPath()));
    showNewFailures();
}

// A log that could not be read is named as soon as the session gives up on it.
void LoadStatus::showNewFailures()
{
    const QStringList failures = session_.failures();
    if (failures.size() == shownFailures_)
        return;
    emit text(failures.mid(shownFailures_).join(QStringLiteral("; ")));
    shownFailures_ = failures.size();
}

// Failures of the load stay in the status line, and so does a cancel.
void LoadStatus::showLoadEnd(const LoadSummary& summary)
{
    QStringList texts = summary.failures + summary.withoutFrames;
    for (const StreamStrayBytes& stream : summary.strayBytes)
        texts.append(strayBytesFound(QDir::toNativeSeparators(stream.logPath), stream.bytes));
    if (summary.cancelled)
        texts.append(stationtexts::loadCancelled(QDir::toNativeSeparators(summary.stoppedAt), summary.records));
    if (!texts.isEmpty())
        emit text(texts.join(QStringLiteral("; ")));
}

}  // namespace tuvrak
