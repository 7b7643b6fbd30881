# The windowed program's start-up: the order in which main brings up the
# runtime, the logging, the single instance, the window and the services,
# the start-up task, the interface wiring and timers, snapshots and the
# interface benchmark, and the orderly shutdown.
file(GLOB TARNIK_APP_STARTUP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/startup/*.cpp)
tarnik_library(tarnik_app_startup
  SOURCES ${TARNIK_APP_STARTUP_SOURCES}
  DEPS tarnik_app_discord_bridge tarnik_app_discord tarnik_app_tray_dbus tarnik_app_tray tarnik_app_overlay_bridge tarnik_app_overlay tarnik_app_bridge tarnik_app_list_bridge tarnik_app_accounts_bridge tarnik_app_settings_bridge tarnik_app_setup_bridge tarnik_app_accounts tarnik_app_settings tarnik_app_setup tarnik_app_list tarnik_app_launch_bridge tarnik_app_launch tarnik_app_mods tarnik_app_mods_screen_bridge tarnik_app_offline_bridge tarnik_app_backup_bridge tarnik_app_maintenance_bridge tarnik_app_updates_bridge tarnik_app_help_bridge tarnik_app_discover_bridge tarnik_app_desktop tarnik_app_core tarnik_ui_module tarnik_app_refresh tarnik_a2s tarnik_db
       tarnik_rt Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::Widgets)
# The day the build was configured, in UTC, as About shows it ("built 5 Dec
# 2026"); SOURCE_DATE_EPOCH, when set, fixes it for a reproducible build.
string(TIMESTAMP TARNIK_BUILD_DAY "%d %b %Y" UTC)
string(REGEX REPLACE "^0" "" TARNIK_BUILD_DAY "${TARNIK_BUILD_DAY}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/src/startup/build_day.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/app/src/startup/build_day.hpp @ONLY)
target_include_directories(tarnik_app_startup PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
