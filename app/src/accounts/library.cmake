# The accounts service (accounts/): following the signed-in Steam account
# through Steam's watcher (steam_relay), switching it, and the active
# account's player names and profile folder. No Qt interface code: what it
# shows goes through its window side (accounts/bridge/, a library of its own).
file(GLOB TARNIK_APP_ACCOUNTS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/accounts/*.cpp)
tarnik_library(tarnik_app_accounts
  SOURCES ${TARNIK_APP_ACCOUNTS_SOURCES}
  DEPS tarnik_app_list_inbox tarnik_app_core tarnik_steam_install tarnik_launch tarnik_db tarnik_rt)
file(GLOB TARNIK_APP_ACCOUNTS_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/accounts/bridge/*.cpp)
tarnik_library(tarnik_app_accounts_bridge
  SOURCES ${TARNIK_APP_ACCOUNTS_BRIDGE_SOURCES}
  DEPS tarnik_app_accounts tarnik_ui Qt6::Core Qt6::Qml)
