#pragma once

#include "archive/archive_database.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace tuvrak {

// Copies a SQLite archive's write-ahead log back into its file on a thread of its own, so that a
// busy writer's commits only append to the log: SQLite would copy it inside every commit that finds
// the log over a thousand pages, which under a server's many small commits was a third of their
// time. Should the copying fall behind (the log over three times that), the writer's next commit
// copies it itself, so the log stays bounded. Does nothing for a PostgreSQL archive.
class WalCheckpointer {
public:
    // On the writer's thread, with its connection open; to be destroyed before it closes.
    explicit WalCheckpointer(ArchiveDatabase& writer);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Log pages past which the copying is asked for, and past which the writer does it itself.
    static constexpr int CopyFrom = 1000;
    static constexpr int CopyInCommitFrom = 3 * CopyFrom;

private:
    static int committed(void* self, sqlite3* db, const char* schema, int pages);
    void run();

    sqlite3* writer_ = nullptr;
    QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace tuvrak
