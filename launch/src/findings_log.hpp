#pragma once
// How the pre-launch findings, the mods verdict and its mod lines appear in
// the log: in their debug forms (rt/src/log_form.hpp), so that a support
// log says "Full { players: 60, max: 60, queue: Some(4) }" or
// "Mods(NotReady { mods: [ModLine(...)] })" rather than kind numbers.

#include "launch/src/findings.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::launch {

// OutOfDate, Missing, Mismatch or NotReady.
std::string mod_state_debug_form(std::uint8_t state);

// ModLine(FindingMod { name: "CF", size: Some(1200), state: Missing }).
std::string debug_form(const FindingMod& line);

// Ask { mods: [...] }, NotReady { mods: [...] } or ListUnknown.
std::string mods_verdict_debug_form(const ModsFinding& verdict);

std::string finding_debug_form(const PreLaunchFinding& finding);

// The findings as a list: [NoAnswer, Full { ... }].
std::string findings_debug_form(const std::vector<PreLaunchFinding>& findings);

} // namespace tarnik::launch
