// tarnik-steam-op: carries out one Steam operation for tarnik-client. Takes
// no arguments; speaks JSON lines on its standard streams.

#include "steam-op/src/steam_op_main.hpp"

#include <cstdlib>

int main() {
    int status = tarnik::steam_op::steam_op_main();
    // The control reader and the watchdog are still running; they end with
    // the process, without static destructors pulled from under them.
    std::_Exit(status);
}
