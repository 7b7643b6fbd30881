# The Help screen's built-in pages, parsed, searched and opened (no Qt).
file(GLOB TARNIK_APP_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/help/*.cpp)
tarnik_library(tarnik_app_help
  SOURCES ${TARNIK_APP_HELP_SOURCES}
  DEPS tarnik_app_core tarnik_rt)
# Its side of HelpBridge, on the interface thread.
file(GLOB TARNIK_APP_HELP_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/help/bridge/*.cpp)
tarnik_library(tarnik_app_help_bridge
  SOURCES ${TARNIK_APP_HELP_BRIDGE_SOURCES}
  DEPS tarnik_app_help tarnik_ui Qt6::Core Qt6::Qml)
