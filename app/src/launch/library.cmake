# The launch service: one launch (or one mod fix) at a time, its record kept
# alone and shown through its watch and its news. The list builds a saved
# server's part of a launch and sends it; nothing here knows the list.
file(GLOB TARNIK_APP_LAUNCH_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/launch/*.cpp)
tarnik_library(tarnik_app_launch
  SOURCES ${TARNIK_APP_LAUNCH_SOURCES}
  DEPS tarnik_app_prefs tarnik_app_core tarnik_launch tarnik_mods_service tarnik_mods
       tarnik_steam_install tarnik_db tarnik_ui_seam tarnik_rt)

# Its window side: the fix bar's and the status bar's answers sent as its
# commands.
file(GLOB TARNIK_APP_LAUNCH_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/launch/bridge/*.cpp)
tarnik_library(tarnik_app_launch_bridge
  SOURCES ${TARNIK_APP_LAUNCH_BRIDGE_SOURCES}
  DEPS tarnik_app_launch tarnik_ui Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
