# The settings service: the Settings screen's values, the one table of its
# setting identifiers, storing each change, and the service's tasks. It
# holds no Qt interface code: what it shows goes through its window side
# (settings/bridge/, a library of its own).
file(GLOB TARNIK_APP_SETTINGS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/settings/*.cpp)
tarnik_library(tarnik_app_settings
  SOURCES ${TARNIK_APP_SETTINGS_SOURCES}
  DEPS tarnik_app_list_inbox tarnik_app_core tarnik_app_mods tarnik_mods_service tarnik_mods
       tarnik_steam_install tarnik_launch tarnik_db tarnik_rt)
file(GLOB TARNIK_APP_SETTINGS_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/settings/bridge/*.cpp)
tarnik_library(tarnik_app_settings_bridge
  SOURCES ${TARNIK_APP_SETTINGS_BRIDGE_SOURCES}
  DEPS tarnik_app_settings tarnik_ui Qt6::Core Qt6::Qml)
