#pragma once
// What a launch hands the server list: its question to the user, carried
// to the window (the pipeline's request, whose reply the list answers once
// the summary panel has been answered), and an offline profile to launch.

#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"

namespace tarnik::app {

struct LaunchFindings {
    launch::SummaryRequest request;
};

// An offline profile to launch, as the offline profiles service resolved
// it: a variant's modpack mods first, and its Workshop mods with the names
// to show for them.
struct OfflineLaunch {
    launch::OfflineProfileInput profile;
    std::vector<launch::OfflineWorkshopMod> workshop_mods;
};

} // namespace tarnik::app
