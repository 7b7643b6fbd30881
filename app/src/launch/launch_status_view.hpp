#pragma once
// What the window receives of the running launch (ListBridge.launch_status):
// the list service copies its launch status into it field for field, and
// the launch words and the details inspector read it.

#include "ui/bridge/view_records.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace tarnik::app {

using ui::LaunchStatusView;

// A 64-bit id as the window's 32-bit one: -1 when it does not fit.
constexpr std::int32_t window_id(std::int64_t id) {
    return id >= std::numeric_limits<std::int32_t>::min() &&
                   id <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(id)
               : -1;
}

} // namespace tarnik::app
