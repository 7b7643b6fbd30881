# The Discover service's side of the program: the directory sync against a
# loopback directory and a real store.
tarnik_test(tarnik_app_discover_tests
  SOURCES discover/sync_test.cpp discover/view_test.cpp discover/service_test.cpp
          discover/discover_fixture.cpp
  DEPS tarnik_app_discover tarnik_net_testing ZLIB::ZLIB)

# Syncing a 5,000-listing export into an empty cache against reading it
# alone, and an unchanged export's sync against a full one (not a test).
if(TARNIK_BENCH)
  add_executable(tarnik_discover_sync_bench ${CMAKE_SOURCE_DIR}/app/src/discover/bench/sync_bench.cpp)
  target_link_libraries(tarnik_discover_sync_bench PRIVATE tarnik_app_discover tarnik_net_testing
                        ZLIB::ZLIB benchmark::benchmark)
endif()
