// Copies the write-ahead log back into the database file on a thread of its
// own, so that a write's commit never waits for it.
//
// SQLite's automatic checkpoint runs inside the commit that takes the log
// past its limit: that commit then pays for copying the log and for the two
// syncs to the disk the copy needs, though the commit itself is already in
// the log. The service instead takes the hook that starts it (the writer's
// `sqlite3_wal_hook`) and hands the checkpoint to this thread, which runs a
// passive one on a connection of its own while the writer goes on. The log
// is still checkpointed at the same size; only who waits for it changes.
#pragma once

#include <memory>

namespace tarnik::db {

class Connection;

namespace detail {
struct CheckpointerState;
}

class Checkpointer {
public:
    // Pages in the log from which a checkpoint is asked for (SQLite's own
    // automatic limit).
    static constexpr int kPages = 1000;
    // Pages from which the writer checkpoints itself after a commit, so that
    // the log can't grow without end while this thread can't keep up.
    static constexpr int kWriterPages = 8 * kPages;

    Checkpointer() = default;
    Checkpointer(Checkpointer&&) noexcept;
    Checkpointer& operator=(Checkpointer&&) noexcept;
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    // Stops the thread and waits for it to have closed its connection.
    ~Checkpointer();

    // Starts the thread for the writer `writer` (already open on its file)
    // and installs the writer's hook. Opening the checkpoint's own
    // connection or its thread can fail; the writer then keeps SQLite's own
    // automatic checkpoint.
    static Checkpointer start(Connection& writer);

    // After each request on the writer: puts the hook back when the request
    // replaced it.
    void after_command();

    // Removes the writer's hook and stops the thread; the writer's own
    // closing then checkpoints what is left, as a last connection does.
    void stop();

private:
    Connection* writer_ = nullptr;
    std::shared_ptr<detail::CheckpointerState> s_;
};

} // namespace tarnik::db
