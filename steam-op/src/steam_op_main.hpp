#pragma once
// The helper program: one request, one operation, one exit status.

namespace tarnik::steam_op {

// Runs the whole helper and returns the process's exit status (0 to 5).
int steam_op_main();

} // namespace tarnik::steam_op
