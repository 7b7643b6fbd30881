#pragma once
// The watchdog: ends the process when a Steam call blocks, since a helper
// that never ends would hold the client's operation lock for ever.

#include "steam-op/src/operation_io.hpp"
#include "steam-op/src/time_source.hpp"

#include <memory>

namespace tarnik::steam_op {

inline constexpr std::uint64_t watchdog_limit_ms = 40'000;

// Never returns: ends the process with status 1 once `watchdog_limit_ms`
// have passed since `t0_ms` or since the last poll sleep.
[[noreturn]] void watchdog_thread(std::shared_ptr<EventLock> event_lock,
                                  std::shared_ptr<LastProgress> last_progress, std::uint64_t t0_ms,
                                  TimeSource time);

} // namespace tarnik::steam_op
