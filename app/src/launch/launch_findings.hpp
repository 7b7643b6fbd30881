#pragma once
// What a launch hands the server list: its question to the user, carried
// to the window (the pipeline's request, whose reply the list answers once
// the summary panel has been answered).

#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"

namespace tarnik::app {

struct LaunchFindings {
    launch::SummaryRequest request;
};

} // namespace tarnik::app
