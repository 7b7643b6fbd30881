#include "rt/src/log.hpp"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include <mutex>

namespace tarnik::log {

namespace {

// Every line keeps what it shows on that line: a control character that
// reached a message (a file or mod name holding a line feed, a NUL from a
// link) is written escaped, so no text from outside can forge a line or
// cut one short, whichever sink writes it.
class OneLineLogger final : public spdlog::logger {
public:
    using spdlog::logger::logger;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const std::string_view text(msg.payload.data(), msg.payload.size());
        if (!needs_escaping(text)) {
            spdlog::logger::sink_it_(msg);
            return;
        }
        const std::string escaped = one_line(text);
        auto copy = msg;
        copy.payload = spdlog::string_view_t(escaped.data(), escaped.size());
        spdlog::logger::sink_it_(copy);
    }
};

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
        auto def = std::make_shared<OneLineLogger>("tarnik", d);
        spdlog::set_default_logger(def);
        return d;
    }();
    return sink;
}
} // namespace

namespace {

// The length of the control character at `i` (C0, DEL, C1, or U+2028 and
// U+2029, which some viewers break lines at), with its code point; 0 for
// anything else.
std::size_t control_at(std::string_view s, std::size_t i, unsigned* cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
        *cp = c;
        return 1;
    }
    if (c == 0xC2 && i + 1 < s.size()) {
        const auto n = static_cast<unsigned char>(s[i + 1]);
        if (n >= 0x80 && n <= 0x9F) {
            *cp = n;
            return 2;
        }
    }
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
        const auto n = static_cast<unsigned char>(s[i + 2]);
        if (n == 0xA8 || n == 0xA9) {
            *cp = 0x2000u + (n - 0x80u);
            return 3;
        }
    }
    return 0;
}

} // namespace

bool needs_escaping(std::string_view text) {
    unsigned cp = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (control_at(text, i, &cp))
            return true;
    return false;
}

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        const auto n = control_at(text, i, &cp);
        if (n == 0) {
            out.push_back(text[i++]);
            continue;
        }
        i += n;
        switch (cp) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case 0:
            out += "\\0";
            break;
        default:
            out += fmt::format("\\u{{{:x}}}", cp);
        }
    }
    return out;
}

std::shared_ptr<spdlog::logger> get(std::string_view target) {
    std::string name(target);
    if (auto l = spdlog::get(name))
        return l;
    std::lock_guard lk(make_mutex());
    if (auto l = spdlog::get(name))
        return l;
    auto sink = shared_sink();
    // Making the shared sink the first time makes the default logger,
    // "tarnik", too: asked for first, that one is the answer.
    if (auto l = spdlog::get(name))
        return l;
    auto def = spdlog::default_logger();
    auto l = std::make_shared<OneLineLogger>(name, sink);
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
