/*
 * Instantiates the command's variant holder and defines one converting constructor per listed
 * message, so other files only link to this code.
 */
#include "app/src/discover/command.hpp"
#include "rt/src/compiled_once_impl.hpp"

template class tarnik::rt::CompiledOnce<tarnik::app::DiscoverMessages>;

namespace tarnik::app {

#define TARNIK_DISCOVER_FROM(name)                                                                 \
    TARNIK_COMPILED_ONCE_FROM(DiscoverCommand, DiscoverMessages, discover_cmd::name)
TARNIK_DISCOVER_MESSAGES(TARNIK_DISCOVER_FROM)
#undef TARNIK_DISCOVER_FROM

} // namespace tarnik::app
