# The mods service's side of the program: the installed-mods check service
# and the start-up's backup settings, over a real store and Steam tree.
tarnik_test(tarnik_app_mods_tests
  SOURCES mods/modcheck_test.cpp ${CMAKE_SOURCE_DIR}/mods/tests/support/service_fixture.cpp
  DEPS tarnik_app_mods)
