#pragma once
// What the list's files and the services beside it share of the services'
// handles. The list sends no other service a message of its own: what it
// tells them is news they follow (app/src/services/list_news.hpp), what the
// launch tells is the launch's news (app/src/launch/news.hpp), and what the
// services start with comes from the start-up's watches
// (app/src/services/shared_watches.hpp).

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
