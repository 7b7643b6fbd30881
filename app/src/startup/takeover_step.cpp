#include "app/src/startup/takeover_step.hpp"

#include "app/src/files/previous_cleanup.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/process/shell_flags.hpp"
#include "db/src/service.hpp"
#include "db/src/takeover.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& takeover_step_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

} // namespace

boost::asio::awaitable<std::optional<std::string>>
take_over_at_start(const db::DatabaseService& db, db::DataPaths paths,
                   std::optional<db::PreviousDatabase> previous) {
    auto taking = db::take_over_previous_data(previous, db, paths);
    auto outcome = co_await std::move(taking);
    if (!outcome) {
        const auto error = outcome.error().display();
        takeover_step_log()->error("the takeover of the 3.x data failed: {}", error);
        co_return takeover_failure_text(error);
    }
    switch (outcome->kind) {
    case db::TakeoverOutcome::Kind::TakenOver:
        takeover_step_log()->info("took over the 3.x data servers={} groups={} merged={}",
                                  outcome->report.servers, outcome->report.groups,
                                  outcome->report.duplicates_merged);
        break;
    case db::TakeoverOutcome::Kind::NoPreviousData:
        takeover_step_log()->info("no 3.x data to take over");
        break;
    case db::TakeoverOutcome::Kind::AlreadyTakenOver:
        break;
    }

    // Tarnik 3's files go only once nothing is still to be read from them.
    if (!previous || data_folder_from_command_line() || outcome->secrets_pending)
        co_return std::nullopt;
    PreviousVersionLocation where{previous->path, std::nullopt};
    if (previous->wine) {
        where.prefix = previous->wine->prefix;
        auto asking = db::taken_paths_inside(db, previous->wine->prefix);
        auto inside = co_await std::move(asking);
        // A path in use that lies in the prefix (a mod backup, a profile
        // folder on Tarnik 3's C: drive) keeps it, and so does an answer
        // that couldn't be had.
        where.keep_prefix = !inside || *inside;
    }
    start_previous_version_cleanup(paths.data, std::move(where));
    co_return std::nullopt;
}

} // namespace tarnik::app
