# The window sides and actions of the accounts, settings and setup
# services, against their typed globals (no window needed), included from
# this folder's CMakeLists.
tarnik_test(tarnik_app_service_bridges_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/service_bridges/service_bridges_test.cpp
  DEPS tarnik_app_accounts_bridge tarnik_app_settings_bridge tarnik_app_setup_bridge Qt6::Test)
