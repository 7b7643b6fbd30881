/*
 * Tests the 16 bits from the lowest up and adds a name for each one set, so 5 gives "DLC 0" and
 * "Badlands", and 0 an empty list.
 */
#include "app/src/view/dlc_names.hpp"

namespace tarnik::app {

std::vector<std::string> dlc_names(std::uint16_t flags) {
    std::vector<std::string> out;
    for (int bit = 0; bit < 16; ++bit) {
        if ((flags >> bit & 1u) == 0)
            continue;
        out.push_back(bit == 2 ? std::string("Badlands") : "DLC " + std::to_string(bit));
    }
    return out;
}

} // namespace tarnik::app
