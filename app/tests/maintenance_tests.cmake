# The maintenance and updates services' layers: DayZ's crash reports, the
# support file, storage measurement, the move of the data folder on a real
# store, the signed update feed against a loopback HTTPS stand-in, the
# checked download and the apply step with its roll-back; the help pages
# and their search.
file(GLOB TARNIK_APP_MAINTENANCE_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/maintenance/*_test.cpp)
tarnik_test(tarnik_app_maintenance_tests
  SOURCES ${TARNIK_APP_MAINTENANCE_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/support/leftover_processes.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/support/packed_appimage.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/support/small_disk.cpp
  DEPS tarnik_app_maintenance tarnik_app_updates tarnik_app_help tarnik_app_help_bridge tarnik_db_test_support tarnik_net_testing
       OpenSSL::Crypto)

# Measuring a 20 GB-like tree against a bare fstatat walk (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_maintenance)
  add_executable(tarnik_app_maintenance_storage_bench
                 ${CMAKE_SOURCE_DIR}/app/src/maintenance/bench/storage_bench.cpp)
  target_link_libraries(tarnik_app_maintenance_storage_bench PRIVATE tarnik_app_maintenance
                        tarnik_db_test_support tarnik_bench_verdict)
endif()
