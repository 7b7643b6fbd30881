/*
 * Gives the service tests a world they control: a clock that moves on request, a capture of log
 * lines, and a fixture with its own database and HOME. The fixture's constructor sets up the
 * folders and opens the database, make_service then builds the service on top, and the destructor
 * takes them down in reverse. Coroutines run on the runtime while the test thread waits in run.
 * The clock and the log sink are used from several threads, so their state is kept behind a mutex.
 */
#include "mods/tests/support/service_fixture.hpp"

#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>
#include <openssl/crypto.h>

#include <thread>

namespace tarnik::mods::testing {

namespace fs = std::filesystem;

namespace {

// OpenSSL reads its configuration on first use and leaves error state on
// the thread that did. Were that a blocking-pool thread, the state would
// outlive OpenSSL's own clean-up at exit; read here, on the main thread.
const bool openssl_before_the_pool = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

} // namespace

// The wall time is taken from the system once; from then on it moves just with advance.
GatedClock::GatedClock()
    : unix_ms_(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count()) {
    // The receiver is dropped here, since each sleeper subscribes for itself.
    auto [tx, rx] = rt::watch<std::uint64_t>(0);
    moved_ = std::move(tx);
}

rt::Clock::TimePoint GatedClock::now() const {
    std::lock_guard lk(mutex_);
    return now_;
}

std::int64_t GatedClock::unix_ms() const {
    std::lock_guard lk(mutex_);
    // Both times come from the same now_, so advancing by 1500 ms moves each by 1500.
    return unix_ms_ + std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
}

boost::asio::awaitable<void> GatedClock::sleep_until(TimePoint deadline) {
    // Subscribed before the time is checked and before the sleep is counted. An advance that falls
    // between the check and the wait is then still seen, and a test that has seen the count can
    // advance without losing this sleeper.
    auto moved = moved_.subscribe();
    {
        std::lock_guard lk(mutex_);
        // Counts sleeps begun, including those whose deadline has already passed, and doesn't go
        // down when one ends.
        ++sleeps_;
    }
    for (;;) {
        if (now() >= deadline)
            co_return;
        // A move may fall short of the deadline, so the loop checks the time again after each one.
        // A closed channel ends the sleep early, as no more moves can come.
        const bool open = co_await moved.changed();
        if (!open)
            co_return;
    }
}

void GatedClock::advance(std::chrono::milliseconds d) {
    std::uint64_t v;
    {
        std::lock_guard lk(mutex_);
        now_ += d;
        // A new number for each move, sent after the lock is released because the sleepers it
        // wakes take the same lock in now().
        v = ++moves_;
    }
    moved_.send(v);
}

std::size_t GatedClock::sleeps() const {
    std::lock_guard lk(mutex_);
    return sleeps_;
}

// The number is a total since the clock was made, so waiting for a second sleep means passing 2.
// It blocks the calling thread, for about a minute at worst.
bool GatedClock::wait_for_sleeps(std::size_t n) const {
    // Only a safety net: the waits end on the count, not on the time.
    for (int i = 0; i < 60'000; ++i) {
        if (sleeps() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The base class holds mutex_ while it calls sink_it_, and snapshot takes the same lock, so a test
// can read while other threads log.
struct LogLines::Sink final : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    std::vector<std::string> snapshot() {
        std::lock_guard lk(mutex_);
        return lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The message's views last just for this call, so the text is copied into a string.
        lines.push_back(
            fmt::format("{} {}: {}", spdlog::level::to_string_view(msg.level),
                        std::string_view(msg.logger_name.data(), msg.logger_name.size()),
                        std::string_view(msg.payload.data(), msg.payload.size())));
    }
    void flush_() override {}
};

// Added to the sinks already there, so the usual output goes on. With two of these alive, the
// later one must end first, since each puts back the list it found.
LogLines::LogLines() : sink_(std::make_shared<Sink>()), saved_(tarnik::log::current_sinks()) {
    auto sinks = saved_;
    sinks.push_back(sink_);
    tarnik::log::set_sinks(sinks, spdlog::level::trace);
}

LogLines::~LogLines() {
    tarnik::log::set_sinks(saved_, spdlog::level::debug);
}

std::vector<std::string> LogLines::lines() const {
    return sink_->snapshot();
}

bool LogLines::contains(std::string_view needle) const {
    return count(needle) > 0;
}

// Counts lines, not occurrences. The level and logger come before the message, so a needle can
// name them too.
std::size_t LogLines::count(std::string_view needle) const {
    std::size_t n = 0;
    for (const auto& l : lines())
        if (l.find(needle) != std::string::npos)
            ++n;
    return n;
}

rt::Runtime& shared_runtime() {
    static rt::Runtime runtime(2);
    return runtime;
}

ServiceTest::ServiceTest() {
    // Copied now, because the setenv below may invalidate the pointer getenv returned.
    if (const char* h = std::getenv("HOME"))
        old_home_ = h;
    fs::create_directories(data);
    ::setenv("HOME", home.c_str(), 1);
    auto opened = run(db::open_database_service(data / "client.db", 2));
    // Thrown, because an ASSERT can't be used in a constructor.
    if (!opened)
        throw std::runtime_error(opened.error().display());
    db = std::move(opened).value();
}

ServiceTest::~ServiceTest() {
    // The service goes before the database it uses is stopped.
    svc.reset();
    if (db)
        run(db::stop_database_service(db));
    // A HOME that wasn't set is removed again, not left empty.
    if (old_home_)
        ::setenv("HOME", old_home_->c_str(), 1);
    else
        ::unsetenv("HOME");
}

void ServiceTest::make_service(std::vector<fs::path> libraries,
                               std::shared_ptr<rt::Clock> with_clock, std::size_t own_libraries) {
    ModsServiceSetup setup;
    setup.db = db;
    setup.libraries = std::move(libraries);
    setup.own_libraries = own_libraries;
    setup.data_folder = data;
    setup.clock = with_clock ? std::move(with_clock) : clock;
    svc = std::make_shared<ModsService>(std::move(setup));
}

// Blocks the calling thread, so it belongs on the test's thread and not inside a coroutine. An
// exception from the coroutine comes out of f.get(). A timeout throws but doesn't stop the
// coroutine.
void ServiceTest::run(boost::asio::awaitable<void> a, std::chrono::seconds limit) {
    auto f = boost::asio::co_spawn(runtime.make_strand(), std::move(a), boost::asio::use_future);
    if (f.wait_for(limit) != std::future_status::ready)
        throw std::runtime_error("the coroutine didn't end in time");
    f.get();
}

void ServiceTest::exec(const std::string& sql) {
    auto c = db::Connection::open((data / "client.db").string(), db::kOpenReadWrite);
    ASSERT_TRUE(c.ok()) << c.error().display();
    // SQLite keeps this setting per connection, and each call opens a new one.
    c->exec("PRAGMA foreign_keys = ON");
    c->exec(sql);
}

std::int64_t ServiceTest::count(const std::string& sql) {
    auto c = db::Connection::open((data / "client.db").string(), db::kOpenReadWrite);
    if (!c)
        throw std::runtime_error(c.error().display());
    return c->query_one<std::int64_t>(sql);
}

void ServiceTest::add_server(
    std::int64_t id, const std::string& name,
    const std::vector<std::tuple<std::int64_t, std::string, std::optional<std::int64_t>>>& mods,
    const std::vector<std::string>& keys, std::optional<std::int64_t> fetched_at) {
    std::string sql = fmt::format("INSERT INTO server (id, address, game_port, name, created_at) "
                                  "VALUES ({}, '192.0.2.{}', 2302, '{}', 1);",
                                  id, id, name);
    // A mod's place in the vector becomes its load order, from 0.
    int order = 0;
    for (const auto& [wid, mname, hash] : mods)
        sql += fmt::format("INSERT INTO server_mod (server_id, load_order, workshop_id, name, "
                           "hash) VALUES ({}, {}, {}, '{}', {});",
                           id, order++, wid, mname, hash ? std::to_string(*hash) : "NULL");
    for (const auto& k : keys)
        sql +=
            fmt::format("INSERT INTO server_key (server_id, key_name) VALUES ({}, '{}');", id, k);
    // Written even with no fetch time, so the row exists and holds NULL.
    sql +=
        fmt::format("INSERT INTO server_last_known (server_id, mods_fetched_at) VALUES ({}, {});",
                    id, fetched_at ? std::to_string(*fetched_at) : "NULL");
    exec(sql);
}

// The pointer shows the mod as it was at this call. After another publish, call again to see the
// change; a mod with no row gives null.
const ModRow* ServiceTest::row(std::uint64_t id) const {
    auto s = snap();
    for (const auto& r : s->rows)
        if (r->workshop_id == id) {
            // The snapshot keeps its rows alive while the test's copy does.
            keep_.push_back(s);
            return r.get();
        }
    return nullptr;
}

} // namespace tarnik::mods::testing
