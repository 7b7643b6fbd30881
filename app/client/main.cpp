// tarnik-client: the windowed launcher, or with --overlay-child as its first
// argument the in-game overlay's window.

#include "app/src/startup/program.hpp"

int main(int argc, char** argv) {
    return tarnik::app::run_client(argc, argv);
}
