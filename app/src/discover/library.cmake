# The Discover service (Qt-free: the directory sync, the probes, the view,
# the publish, the panels' actions, the sign-in, the editor and the demo
# fixtures), and its side of DiscoverBridge and DiscoverPanelsBridge
# (bridge/), which writes its posts into the globals and turns the globals'
# callbacks into its commands.
file(GLOB TARNIK_APP_DISCOVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/discover/*.cpp)
tarnik_library(tarnik_app_discover
  SOURCES ${TARNIK_APP_DISCOVER_SOURCES}
  DEPS tarnik_discover tarnik_app_list_inbox tarnik_app_core tarnik_a2s tarnik_mods_service tarnik_db
       tarnik_rt tarnik_ui_seam)
file(GLOB TARNIK_APP_DISCOVER_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/discover/bridge/*.cpp)
tarnik_library(tarnik_app_discover_bridge
  SOURCES ${TARNIK_APP_DISCOVER_BRIDGE_SOURCES}
  DEPS tarnik_app_discover tarnik_ui Qt6::Core Qt6::Gui Qt6::Qml)
