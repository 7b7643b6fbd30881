# The Mods screen's service (Qt-free: its state, view, actions and demo
# fixtures), and its side of ModsBridge (bridge/), which writes its posts
# into the global and turns the global's callbacks into its commands.
file(GLOB TARNIK_APP_MODS_SCREEN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/mods_screen/*.cpp)
tarnik_library(tarnik_app_mods_screen
  SOURCES ${TARNIK_APP_MODS_SCREEN_SOURCES}
  DEPS tarnik_app_list_inbox tarnik_app_launch tarnik_app_core tarnik_mods_service tarnik_db tarnik_rt)
file(GLOB TARNIK_APP_MODS_SCREEN_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/mods_screen/bridge/*.cpp)
tarnik_library(tarnik_app_mods_screen_bridge
  SOURCES ${TARNIK_APP_MODS_SCREEN_BRIDGE_SOURCES}
  DEPS tarnik_app_mods_screen tarnik_ui Qt6::Core Qt6::Gui Qt6::Qml)
