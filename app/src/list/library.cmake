# The server list service: its state, commands, publishing and actions,
# with the list's side of a launch (the launch service is its own library,
# tarnik_app_launch, which the list links). It holds no Qt: what it sends to
# the window are the seam's plain records and enums
# (ui/bridge/view_records.hpp, enums/*_enums.hpp), which its window side
# (list/bridge/) turns into what QML reads.
file(GLOB TARNIK_APP_LIST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/list/*.cpp)
tarnik_library(tarnik_app_list
  SOURCES ${TARNIK_APP_LIST_SOURCES}
  DEPS tarnik_app_list_inbox tarnik_app_launch tarnik_app_share tarnik_app_prefs tarnik_app_core tarnik_app_refresh tarnik_a2s tarnik_launch
       tarnik_mods_service tarnik_db tarnik_rt tarnik_ui nlohmann_json::nlohmann_json)

# The list's window side: its posts written into the Servers screen's
# globals and models, and the globals' callbacks sent as its commands.
file(GLOB TARNIK_APP_LIST_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/list/bridge/*.cpp)
tarnik_library(tarnik_app_list_bridge
  SOURCES ${TARNIK_APP_LIST_BRIDGE_SOURCES}
  DEPS tarnik_app_list tarnik_ui Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
