#pragma once

#include "archive/archive_store.h"
#include "archive/wal_checkpointer.h"
#include "server/sids_submission.h"

#include <QHash>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tuvrak {

struct CommitOutcome {
    QString error;  // empty: committed
    bool added = false;  // the reception is new (false for a submission retried)
};

// What one commit brought, for events and counters: per station, the frames whose receptions
// were archived now, how many of those were new frames, and the receptions already there.
struct CommittedBatch {
    QString station;
    std::vector<const ArchivedFrame*> added;
    qint64 newFrames = 0;
    qint64 alreadyThere = 0;
};

// Writes submissions on a thread of its own: whatever waits when a commit ends goes into the next
// one transaction, and each submission is answered only after that commit. So many stations share
// a commit, and a frame is answered as kept only when it is. While submissions keep coming, what
// is counted again from the archive (wider levels, passes' longest silences) is counted once a
// second, not in every commit (for many stations it is most of a commit's work), and as soon as
// the committer is idle.
class GroupCommitter {
public:
    using Done = std::function<void(const CommitOutcome&)>;
    // After each commit, on the committer's thread, with its connection (its transaction ended).
    using Committed = std::function<void(const std::vector<CommittedBatch>&, ArchiveDatabase&)>;

    // writeWaitMs: how long a commit waits for another program's write lock before it fails.
    GroupCommitter(QString location, qint64 passGapMs, qint64 writeWaitMs, Committed committed = {});
    // Commits what waits, answers it, then closes the archive.
    ~GroupCommitter();

    void submit(Submission submission, QString station, Done done);
    // Answers whether the archive can be written now (a write begun and rolled back).
    void probe(Done done);

private:
    struct Job {
        Submission submission;
        QString station;
        Done done;
        bool probe = false;
    };
    void enqueue(Job job);
    void run();
    void commit(std::vector<Job>& jobs);
    void recountPending();
    QString openArchive();
    void closeArchive();

    const QString location_;
    const qint64 passGapMs_;
    const qint64 writeWaitMs_;
    const Committed committed_;
    std::unique_ptr<ArchiveDatabase> archive_;
    std::unique_ptr<ArchiveStore> store_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Counts possibly left for later (at the start: left by a server that was killed).
    bool recountsPending_ = true;
    std::chrono::steady_clock::time_point recounted_;
    QHash<QString, StationPosition> positions_;  // as the archive holds them

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace tuvrak
