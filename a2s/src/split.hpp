#pragma once
// Reassembly of one A2S reply that a server split over several datagrams.

#include "a2s/src/wire.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnik::a2s {

// A real server's INFO reply fits one datagram of a few hundred bytes and a
// DayZ server's RULES reply, with a long mod list, stays within tens of
// KiB; a split reply beyond these bounds is refused as it arrives, before
// it can take memory. At 1,248 bytes a fragment, 64 KiB is 53 fragments.
inline constexpr std::size_t max_split_reply_bytes = 64 * 1024;
inline constexpr std::size_t max_split_fragments = 128;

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
    // The reply bytes held so far, across every slot.
    std::size_t held_ = 0;
};

} // namespace tarnik::a2s
