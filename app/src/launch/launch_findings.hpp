#pragma once
// A launch's question to the user as the server list carries it to the
// window: the pipeline's request, whose reply the list answers once the
// summary panel has been answered.

#include "launch/src/pipeline.hpp"

namespace tarnik::app {

struct LaunchFindings {
    launch::SummaryRequest request;
};

} // namespace tarnik::app
