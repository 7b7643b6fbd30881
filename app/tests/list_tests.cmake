# The server list service: its state, commands, publishing, tasks, view
# settings and start-up hand-over, on a real store. The view helpers' tests
# in the same folder form their own program (listview_tests.cmake).
file(GLOB TARNIK_APP_LIST_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/list/*_test.cpp)
list(FILTER TARNIK_APP_LIST_TESTS EXCLUDE REGEX "/list/(view|search|demo)_test\\.cpp$")
if(TARGET tarnik_app_list AND TARNIK_APP_LIST_TESTS)
  tarnik_test(tarnik_app_list_tests
    SOURCES ${TARNIK_APP_LIST_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/list/list_fixture.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/launch_side.cpp
    DEPS tarnik_app_list tarnik_db_test_support tarnik_a2s_testing tarnik_net_testing)
endif()

# Publishing 5,000 servers with a tenth changing per tick (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_list)
  add_executable(tarnik_app_list_publish_bench ${CMAKE_SOURCE_DIR}/app/src/list/bench/publish_bench.cpp)
  target_link_libraries(tarnik_app_list_publish_bench PRIVATE tarnik_app_list tarnik_bench_verdict)
endif()
