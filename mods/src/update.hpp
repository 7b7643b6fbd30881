#pragma once
// Getting a list of Workshop mods onto the PC before a launch: keep a copy
// of each installed version the update replaces, mark the mods queued, run
// one download batch through the helper while its progress becomes the
// mods' states, then read and hash the installed mods again.

#include "mods/src/download.hpp"
#include "mods/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <vector>

namespace tarnik::mods {

// What the batch takes from the caller.
struct UpdateRequest {
    std::vector<std::uint64_t> ids;
    rt::CancelToken cancel;
    std::optional<rt::Receiver<std::uint64_t>> item_cancels;
    // Every event of the batch is passed on here.
    std::optional<rt::Sender<DownloadEvent>> events;
};

// The batch's outcome per id; backups, reading and hashing only log.
boost::asio::awaitable<DownloadResult> update_mods(std::shared_ptr<ModsService> svc,
                                                   UpdateRequest request);

} // namespace tarnik::mods
