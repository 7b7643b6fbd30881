// Not built: the layers' check reads it as one of the mods service's sources
// (wrong_way.fixture). The mods sit below the interface, so this include
// goes the wrong way.
#include "ui/bridge/enums/mods_enums.hpp"
