#include "rt/src/log.hpp"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace tarnik::log {

namespace {
std::mutex& make_mutex() {
    static std::mutex m;
    return m;
}

// Set by set_levels; empty while every logger shares one level.
std::function<spdlog::level::level_enum(std::string_view)>& level_resolver() {
    static std::function<spdlog::level::level_enum(std::string_view)> f;
    return f;
}
// Every logger writes through this one sink; set_sinks swaps what it holds
// under the sink's own lock, so loggers in use on other threads never see
// their sink list change underneath them.
std::shared_ptr<spdlog::sinks::dist_sink_mt> shared_sink() {
    static auto sink = [] {
        auto d = std::make_shared<spdlog::sinks::dist_sink_mt>();
        d->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        auto def = std::make_shared<spdlog::logger>("tarnik", d);
        spdlog::set_default_logger(def);
        return d;
    }();
    return sink;
}
} // namespace

std::shared_ptr<spdlog::logger> get(std::string_view target) {
    std::string name(target);
    if (auto l = spdlog::get(name))
        return l;
    std::lock_guard lk(make_mutex());
    if (auto l = spdlog::get(name))
        return l;
    auto sink = shared_sink();
    auto def = spdlog::default_logger();
    auto l = std::make_shared<spdlog::logger>(name, sink);
    l->set_level(level_resolver() ? level_resolver()(name) : def->level());
    l->flush_on(spdlog::level::warn);
    spdlog::register_logger(l);
    return l;
}

void set_sinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum level) {
    std::lock_guard lk(make_mutex());
    level_resolver() = nullptr;
    // A caller that saved a logger's sinks and restores them hands back the
    // shared sink itself; it stands for what the shared sink holds now.
    auto shared = shared_sink();
    std::vector<spdlog::sink_ptr> flat;
    for (auto& s : sinks) {
        if (s == shared) {
            auto inner = current_sinks();
            flat.insert(flat.end(), inner.begin(), inner.end());
        } else {
            flat.push_back(std::move(s));
        }
    }
    shared->set_sinks(std::move(flat));
    spdlog::apply_all([&](std::shared_ptr<spdlog::logger> l) { l->set_level(level); });
}

std::vector<spdlog::sink_ptr> current_sinks() {
    return shared_sink()->sinks();
}

void set_levels(std::function<spdlog::level::level_enum(std::string_view)> level_of) {
    std::lock_guard lk(make_mutex());
    level_resolver() = std::move(level_of);
    if (!level_resolver())
        return;
    spdlog::apply_all(
        [&](std::shared_ptr<spdlog::logger> l) { l->set_level(level_resolver()(l->name())); });
}

} // namespace tarnik::log
