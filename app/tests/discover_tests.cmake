# The Discover service: the directory sync, the service's pieces, its loop,
# commands, probes and sign-in against loopback stand-ins and a real store,
# and its side of the two globals on the off-screen platform.
tarnik_test(tarnik_app_discover_tests
  SOURCES discover/sync_test.cpp discover/view_test.cpp discover/service_test.cpp
          discover/loop_test.cpp discover/saved_servers_test.cpp
          discover/panels_test.cpp discover/seen_window.cpp
          discover/discover_fixture.cpp discover/sign_in_test.cpp discover/probe_test.cpp
          discover/bridge_test.cpp discover/flow_window.cpp discover/page_flow_test.cpp
          discover/discover_main.cpp
  DEPS tarnik_app_discover_bridge tarnik_ui_module tarnik_net_testing tarnik_a2s_testing Qt6::Gui
       Qt6::Quick Qt6::Test
       ZLIB::ZLIB
  SHARDS 3 COST 40)
# The sign-in once more with a private keyring that keeps its token.
if(TARNIK_TESTS)
  add_test(NAME tarnik_app_discover_tests_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh
                   $<TARGET_FILE:tarnik_app_discover_tests> --gtest_filter=DiscoverSignIn*)
  set_tests_properties(tarnik_app_discover_tests_keyring PROPERTIES TIMEOUT 300
    ENVIRONMENT "TARNIK_LOG=trace;QT_QPA_PLATFORM=offscreen")
endif()

# Syncing a 5,000-listing export into an empty cache against reading it
# alone, and an unchanged export's sync against a full one (not a test).
if(TARNIK_BENCH)
  add_executable(tarnik_discover_sync_bench ${CMAKE_SOURCE_DIR}/app/src/discover/bench/sync_bench.cpp)
  target_link_libraries(tarnik_discover_sync_bench PRIVATE tarnik_app_discover tarnik_net_testing
                        ZLIB::ZLIB tarnik_bench_verdict)
  # A publish of 5,000 listings through the window side, and a probe pass
  # over 2,000 loopback servers.
  add_executable(tarnik_discover_service_bench
                 ${CMAKE_SOURCE_DIR}/app/src/discover/bench/service_bench.cpp)
  target_link_libraries(tarnik_discover_service_bench PRIVATE tarnik_app_discover_bridge
                        tarnik_a2s_testing Qt6::Gui benchmark::benchmark tarnik_bench_verdict)
endif()
