#include "server/group_committer.h"

#include <QHash>

namespace tuvrak {

namespace {
// Submissions per transaction at most: a commit of this many still answers within a request's time.
constexpr size_t MostPerCommit = 5000;
// The counts left for later trail the frames by at most this while submissions keep coming...
constexpr auto RecountEvery = std::chrono::seconds(1);
// ...and are counted once the committer has had nothing to do for this long.
constexpr auto RecountWhenIdle = std::chrono::milliseconds(50);
}  // namespace

GroupCommitter::GroupCommitter(QString location, qint64 passGapMs, qint64 writeWaitMs, Committed committed)
    : location_(std::move(location))
    , passGapMs_(passGapMs)
    , writeWaitMs_(writeWaitMs)
    , committed_(std::move(committed))
    , thread_([this] { run(); })
{
}

GroupCommitter::~GroupCommitter()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void GroupCommitter::submit(Submission submission, QString station, Done done)
{
    enqueue(Job{std::move(submission), std::move(station), std::move(done), false});
}

void GroupCommitter::probe(Done done)
{
    enqueue(Job{{}, {}, std::move(done), true});
}

void GroupCommitter::enqueue(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void GroupCommitter::run()
{
    std::vector<Job> jobs;
    for (;;) {
        bool idle = false;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return !jobs_.empty() || closing_; };
            if (recountsPending_)
                idle = !changed_.wait_for(lock, RecountWhenIdle, ready);
            else
                changed_.wait(lock, ready);
            if (!idle && jobs_.empty())
                break;
            if (!idle) {
                const size_t count = std::min(jobs_.size(), MostPerCommit);
                jobs.assign(std::make_move_iterator(jobs_.begin()),
                            std::make_move_iterator(jobs_.begin() + long(count)));
                jobs_.erase(jobs_.begin(), jobs_.begin() + long(count));
            }
        }
        if (idle) {
            recountPending();
            continue;
        }
        commit(jobs);
        jobs.clear();
    }
    if (recountsPending_)
        recountPending();
    closeArchive();
}

void GroupCommitter::recountPending()
{
    // Tried once per idle spell: an archive that cannot be written now is counted with the next
    // commit that counts them, which takes whatever is pending.
    recountsPending_ = false;
    if (!openArchive().isEmpty() || !store_->recountPending().isEmpty()) {
        closeArchive();
        return;
    }
    recounted_ = std::chrono::steady_clock::now();
}

void GroupCommitter::closeArchive()
{
    checkpointer_.reset();
    store_.reset();
    archive_.reset();
}

QString GroupCommitter::openArchive()
{
    if (store_)
        return {};
    QString error;
    archive_ = ArchiveDatabase::open(location_, &error);
    if (archive_) {
        store_ = std::make_unique<ArchiveStore>(*archive_, passGapMs_, writeWaitMs_);
        checkpointer_ = std::make_unique<WalCheckpointer>(*archive_);
    }
    return error;
}

void GroupCommitter::commit(std::vector<Job>& jobs)
{
    // One batch per station, in the order its submissions came.
    std::vector<FrameBatch> batches;
    std::vector<std::pair<size_t, qsizetype>> placeOf(jobs.size(), {0, -1});  // batch and frame of each job
    QHash<QString, size_t> batchOf;
    for (size_t j = 0; j < jobs.size(); ++j) {
        Job& job = jobs[j];
        if (job.probe)
            continue;
        auto it = batchOf.find(job.station);
        if (it == batchOf.end()) {
            it = batchOf.insert(job.station, batches.size());
            batches.push_back(FrameBatch{job.station, {}, {}, {}});
        }
        FrameBatch& batch = batches[*it];
        // A station's position is written when it changes, not with every frame.
        const auto& position = job.submission.position;
        const auto known = positions_.constFind(job.station);
        if (position
            && (known == positions_.cend() || known->latitude != position->latitude
                || known->longitude != position->longitude))
            batch.position = position;
        placeOf[j] = {*it, qsizetype(batch.frames.size())};
        batch.frames.push_back(std::move(job.submission.frame));
    }
    QString error = openArchive();
    std::vector<BatchResult> results;
    const auto now = std::chrono::steady_clock::now();
    const bool recount = now - recounted_ >= RecountEvery;
    if (error.isEmpty() && !batches.empty()) {
        results = store_->writeAll(batches, recount ? Recount::Now : Recount::Later);
        error = results.front().error;
        if (error.isEmpty()) {
            recountsPending_ = !recount;
            if (recount)
                recounted_ = now;
        }
    } else if (error.isEmpty()) {
        // Only probes: a write begun and given up.
        if (archive_->beginWrite(&error, writeWaitMs_))
            archive_->db().rollback();
    }
    if (!error.isEmpty()) {
        // The next commit opens the archive afresh: a server that went away may be back.
        closeArchive();
        for (Job& job : jobs)
            job.done(CommitOutcome{error, false});
        return;
    }
    for (const FrameBatch& batch : batches) {
        if (batch.position)
            positions_.insert(batch.station, *batch.position);
    }
    std::vector<std::vector<char>> added(batches.size());
    std::vector<CommittedBatch> committed(batches.size());
    for (size_t b = 0; b < batches.size(); ++b) {
        added[b].assign(batches[b].frames.size(), false);
        committed[b].station = batches[b].station;
        committed[b].newFrames = results[b].newFrames;
        committed[b].alreadyThere = results[b].alreadyThere;
        for (const qsizetype i : results[b].addedFrames) {
            added[b][size_t(i)] = true;
            committed[b].added.push_back(&batches[b].frames[size_t(i)]);
        }
    }
    if (committed_)
        committed_(committed, *archive_);
    for (size_t j = 0; j < jobs.size(); ++j) {
        const auto [b, i] = placeOf[j];
        jobs[j].done(CommitOutcome{{}, i >= 0 && added[b][size_t(i)]});
    }
}

}  // namespace tuvrak
