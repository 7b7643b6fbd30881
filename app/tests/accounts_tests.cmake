# The accounts service's tests, included from this folder's CMakeLists: the
# service on a real store with a stand-in "steam" on PATH, a clock the test
# drives and recording window sides.
if(TARGET tarnik_app_accounts)
  tarnik_test(tarnik_app_accounts_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/accounts/accounts_test.cpp
    DEPS tarnik_app_accounts tarnik_db_test_support)
endif()
