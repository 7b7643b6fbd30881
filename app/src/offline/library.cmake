# The offline profiles service (Qt-free: its state, posts, tasks and demo
# states) and the layers below it: the .tnk profile file (writing, reading,
# the checks a file from elsewhere needs) and the rules of a profile's mod
# list, modpacks and variants.
file(GLOB TARNIK_APP_OFFLINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/offline/*.cpp)
tarnik_library(tarnik_app_offline
  SOURCES ${TARNIK_APP_OFFLINE_SOURCES}
  DEPS tarnik_app_launch tarnik_app_share tarnik_app_core tarnik_mods_service tarnik_launch tarnik_db tarnik_rt
       nlohmann_json::nlohmann_json)
# Its side of OfflineBridge, which writes its posts into the global and
# turns the global's callbacks into its commands.
file(GLOB TARNIK_APP_OFFLINE_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/offline/bridge/*.cpp)
tarnik_library(tarnik_app_offline_bridge
  SOURCES ${TARNIK_APP_OFFLINE_BRIDGE_SOURCES}
  DEPS tarnik_app_offline tarnik_ui Qt6::Core Qt6::Qml)
