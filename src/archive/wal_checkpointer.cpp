#include "archive/wal_checkpointer.h"

#include "archive/sqlite_handle.h"

namespace tuvrak {

WalCheckpointer::WalCheckpointer(ArchiveDatabase& writer)
{
    if (writer.dialect() != SqlDialect::Sqlite || !(writer_ = sqliteHandleOf(writer.db())))
        return;
    path_ = writer.location();
    // Replaces SQLite's own checkpoint after each commit, which is a log hook too.
    sqlite3_wal_hook(writer_, &WalCheckpointer::committed, this);
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    if (!writer_)
        return;
    sqlite3_wal_autocheckpoint(writer_, CopyFrom);
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int WalCheckpointer::committed(void* self, sqlite3* db, const char* schema, int pages)
{
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (pages >= CopyInCommitFrom) {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= CopyFrom) {
        {
            std::lock_guard lock(checkpointer->mutex_);
            checkpointer->due_ = true;
        }
        checkpointer->wake_.notify_all();
    }
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    sqlite3* copier = nullptr;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &copier, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The writer's commits copy the log themselves, past the higher mark.
        sqlite3_close(copier);
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return due_ || closing_; });
            if (closing_)
                break;
            due_ = false;
        }
        // Copies what no reader still needs, without waiting for anyone; what is left goes next time.
        sqlite3_wal_checkpoint_v2(copier, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(copier);
}

}  // namespace tuvrak
