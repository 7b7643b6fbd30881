# The tests of the settings and first-run setup services, included from
# this folder's CMakeLists: their rules, and each service on a real store
# with recording window sides. One program for both keeps the build small.
file(GLOB TARNIK_APP_SETTINGS_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/settings/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/setup/*_test.cpp)
if(TARGET tarnik_app_setup)
  tarnik_test(tarnik_app_settings_tests
    SOURCES ${TARNIK_APP_SETTINGS_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/settings/fixture.cpp
    DEPS tarnik_app_setup tarnik_app_settings tarnik_app_prefs tarnik_db_test_support)
endif()
