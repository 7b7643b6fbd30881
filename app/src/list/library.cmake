# The server list service: its state, commands, publishing and actions
# (list/), links and server files (share/) and the view settings (prefs/).
# It holds no Qt: what it sends to the window are the seam's plain records
# and enums (ui/bridge/view_records.hpp, enums/*_enums.hpp), which the bridge
# turns into what QML reads.
file(GLOB TARNIK_APP_LIST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/list/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/share/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/prefs/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/launch/*.cpp)
if(TARNIK_APP_LIST_SOURCES)
  tarnik_library(tarnik_app_list
    SOURCES ${TARNIK_APP_LIST_SOURCES}
    DEPS tarnik_app_core tarnik_app_refresh tarnik_a2s tarnik_launch tarnik_mods_service tarnik_db tarnik_rt tarnik_ui
         nlohmann_json::nlohmann_json)
endif()
