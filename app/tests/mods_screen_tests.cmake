# The Mods screen's service over a real store, real mod folders and a test
# clock, its view, and its side of ModsBridge on the off-screen platform.
if(TARGET tarnik_app_mods_screen_bridge)
  tarnik_test(tarnik_app_mods_screen_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mods_screen/view_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mods_screen/service_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mods_screen/screen_fixture.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mods_screen/bridge_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/mods_screen/mods_screen_main.cpp
            ${CMAKE_SOURCE_DIR}/mods/tests/support/service_fixture.cpp
    DEPS tarnik_app_mods_screen_bridge Qt6::Gui)
endif()

# The rows and ordered view of 2,000 mods (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_mods_screen)
  add_executable(tarnik_app_mods_screen_bench
    ${CMAKE_SOURCE_DIR}/app/src/mods_screen/bench/view_bench.cpp)
  target_link_libraries(tarnik_app_mods_screen_bench PRIVATE tarnik_app_mods_screen
    tarnik_bench_verdict)
endif()
