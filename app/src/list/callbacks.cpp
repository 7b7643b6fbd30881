/*
 * Copies the import's switches into a fixed six, leaving missing rows off and ignoring surplus
 * ones.
 */
#include "app/src/list/callbacks.hpp"

namespace tarnik::app {

std::array<bool, 6> setup_import_switches(const std::vector<bool>* model) {
    std::array<bool, 6> parts{};
    if (!model)
        return parts;
    for (std::size_t i = 0; i < parts.size() && i < model->size(); ++i)
        parts[i] = (*model)[i];
    return parts;
}

} // namespace tarnik::app
