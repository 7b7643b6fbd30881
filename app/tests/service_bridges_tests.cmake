# The window sides and actions of the accounts, settings, setup, offline
# profiles and backup services, against their typed globals (no window
# needed), included from this folder's CMakeLists.
tarnik_test(tarnik_app_service_bridges_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/service_bridges/service_bridges_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/service_bridges/offline_backup_bridges_test.cpp
  DEPS tarnik_app_accounts_bridge tarnik_app_settings_bridge tarnik_app_setup_bridge
       tarnik_app_offline_bridge tarnik_app_backup_bridge Qt6::Test)
