# The settings service's tests, included from this folder's CMakeLists:
# its rules, and the service on a real store with a recording window.
file(GLOB TARNIK_APP_SETTINGS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/settings/*_test.cpp)
if(TARGET tarnik_app_settings)
  tarnik_test(tarnik_app_settings_tests
    SOURCES ${TARNIK_APP_SETTINGS_TESTS}
    DEPS tarnik_app_settings tarnik_db_test_support)
endif()
