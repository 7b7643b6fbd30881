# The window's own side, which every service's window side shares: the queue
# of posts into the interface thread, the notices, the app-wide globals and
# WindowBridge, which owns them for one main window. A service's own window
# side lives in its folder's bridge/ (list/bridge/, mods_screen/bridge/, ...).
file(GLOB TARNIK_APP_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/*.hpp)
if(TARNIK_APP_BRIDGE_SOURCES)
  tarnik_library(tarnik_app_bridge
    SOURCES ${TARNIK_APP_BRIDGE_SOURCES}
    DEPS tarnik_app_list_bridge tarnik_app_list tarnik_ui Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
  # Moc reads only this folder's headers: it need not wait for the
  # libraries below to be built.
  set_target_properties(tarnik_app_bridge PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
endif()
