# The in-game overlay: its design records and frame line, its text
# templates, the play session that drives the overlay's window process and
# the service behind the overlay editor. It holds no Qt interface code:
# what it shows goes through its window side (overlay/bridge/).
file(GLOB TARNIK_APP_OVERLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/overlay/*.cpp)
tarnik_library(tarnik_app_overlay
  SOURCES ${TARNIK_APP_OVERLAY_SOURCES}
  DEPS tarnik_app_core tarnik_launch tarnik_db tarnik_rt tarnik_ui_seam
       nlohmann_json::nlohmann_json PkgConfig::XCB)
file(GLOB TARNIK_APP_OVERLAY_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/overlay/bridge/*.cpp)
tarnik_library(tarnik_app_overlay_bridge
  SOURCES ${TARNIK_APP_OVERLAY_BRIDGE_SOURCES}
  DEPS tarnik_app_overlay tarnik_app_bridge tarnik_ui Qt6::Core Qt6::Qml)
