#pragma once
// What every operation works with.

#include "steam-op/src/operation_io.hpp"
#include "steam-op/src/steam_calls.hpp"

namespace tarnik::steam_op {

struct OpContext {
    SteamCalls& steam;
    OperationClock& clock;
    EventSink& sink;
    ControlSource& controls;
};

// Every poll loop waits this long between passes.
inline constexpr std::uint64_t poll_interval_ms = 100;

} // namespace tarnik::steam_op
