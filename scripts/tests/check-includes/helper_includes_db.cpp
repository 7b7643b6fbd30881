// Not built: the layers' check reads it as one of the Steam helper's client
// library's sources (wrong_way.fixture). The database lies below the helper's
// client, but the client doesn't link it.
#include "db/src/settings.hpp"
