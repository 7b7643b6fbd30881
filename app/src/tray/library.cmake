# The tray service: the tray icon's menu, tooltip and badge, the
# notifications it sends and the menu's commands. It holds no Qt: the
# desktop side (tray/dbus/, a library of its own on QtDBus) serves the
# StatusNotifierItem, its menu and the notifications.
file(GLOB TARNIK_APP_TRAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/tray/*.cpp)
tarnik_library(tarnik_app_tray
  SOURCES ${TARNIK_APP_TRAY_SOURCES}
  DEPS tarnik_app_list_inbox tarnik_app_launch tarnik_app_core tarnik_mods_service tarnik_steam_install tarnik_db tarnik_rt)
file(GLOB TARNIK_APP_TRAY_DBUS_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/tray/dbus/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/tray/dbus/*.hpp)
tarnik_library(tarnik_app_tray_dbus
  SOURCES ${TARNIK_APP_TRAY_DBUS_SOURCES}
  DEPS tarnik_app_tray tarnik_ui Qt6::Core Qt6::Gui Qt6::DBus)
set_target_properties(tarnik_app_tray_dbus PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
