#pragma once
// The names of a server's DLCs from its DLC bits.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// The names of the DLCs whose bits are set, lowest bit first: bit 2 is
// "Badlands", any other bit n "DLC n".
std::vector<std::string> dlc_names(std::uint16_t flags);

} // namespace tarnik::app
