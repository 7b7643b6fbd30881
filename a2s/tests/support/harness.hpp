#pragma once
// The asynchronous tests' helpers, as the runtime's tests support gives them.

#include "rt/tests/support/harness.hpp"

namespace tarnik::a2s::testing {

using rt::testing::LogCapture;
using rt::testing::run;
using rt::testing::test_runtime;

} // namespace tarnik::a2s::testing
