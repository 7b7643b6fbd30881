#pragma once
// The Discover screen's enums: its panels and menus.

#include "ui/bridge/enums/seam_enum.hpp"

namespace tarnik::ui {

TARNIK_PANEL_ENUM(DiscoverMenu, discover_menu_enum,
                  {
                      None = 0,
                      Filters = 1,
                      Sort = 2,
                      RowMenu = 3,
                      AddToList = 4,
                      YourListings = 5,
                      SetGroup = 6,
                  })

TARNIK_PANEL_ENUM(DiscoverPanel, discover_panel_enum,
                  {
                      None = 0,
                      Lists = 1,
                      SignInFirst = 2,
                      SignInLast = 3,
                      ListingEditor = 4,
                      Report = 5,
                      MovedServer = 6,
                      Groups = 7,
                      Blacklist = 8,
                      AdminFirst = 9,
                      AdminLast = 12,
                  })

} // namespace tarnik::ui
