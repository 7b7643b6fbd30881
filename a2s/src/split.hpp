#pragma once
// Reassembly of one A2S reply that a server split over several datagrams.

#include "a2s/src/wire.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnik::a2s {

class SplitCollector {
public:
    // Takes one received datagram. Gives the whole reply (header included)
    // once it is complete, nullopt while fragments are missing, or the error
    // that makes the reply unusable.
    WireResult<std::optional<Bytes>> accept_packet(ByteView datagram);

private:
    std::optional<std::int32_t> reply_id_;
    // One slot per fragment; the total comes from the first fragment.
    std::vector<std::optional<Bytes>> slots_;
};

} // namespace tarnik::a2s
