#pragma once
// The names of Steam's result codes, as they appear in refusal messages
// ("Steam refused the subscribe: Timeout").

#include <cstdint>
#include <string>

namespace tarnik::steam_op {

std::string result_name(std::int32_t code);

} // namespace tarnik::steam_op
