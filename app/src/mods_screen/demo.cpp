#include "app/src/mods_screen/state.hpp"

namespace tarnik::app {

std::optional<std::int64_t> parse_demo_date(std::string_view text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 ||
        std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok())
        return std::nullopt;
    const auto days = std::chrono::sys_days(ymd).time_since_epoch().count();
    return static_cast<std::int64_t>(days) * 86400 + 43200;
}

void mods_demo_state(ModsScreenState& s, const std::string&, float, float) {
    s.fixtures = true;
    s.ready = true;
}

} // namespace tarnik::app
