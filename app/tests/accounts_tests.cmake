# The accounts service's tests, included from this folder's CMakeLists: the
# service on a real store with a stand-in "steam" on PATH, a clock the test
# drives and recording window sides.
if(TARGET tarnik_app_accounts)
  tarnik_test(tarnik_app_accounts_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/accounts/accounts_test.cpp
    DEPS tarnik_app_accounts tarnik_db_test_support)
endif()

# A switch's wait from Steam's close to its start again, registry.vdf's
# backup and write included, against a stand-in Steam (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_accounts)
  add_executable(tarnik_app_switch_bench ${CMAKE_CURRENT_SOURCE_DIR}/accounts/switch_bench.cpp)
  target_link_libraries(tarnik_app_switch_bench PRIVATE tarnik_app_accounts
                        tarnik_bench_verdict)
endif()
