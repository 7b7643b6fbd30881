# The overlay's frame line, templates, designs and editor on a real store,
# and its play session against real processes and Xvfb.
file(GLOB TARNIK_APP_OVERLAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/overlay/*_test.cpp)
if(TARGET tarnik_app_overlay)
  tarnik_test(tarnik_app_overlay_tests
    SOURCES ${TARNIK_APP_OVERLAY_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/overlay/overlay_fixture.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/overlay/overlay_main.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/store_sql.cpp
    DEPS tarnik_app_overlay tarnik_db_test_support PkgConfig::XCB)
endif()

# One round of the overlay's session on Xvfb (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_overlay)
  add_executable(tarnik_overlay_bench ${CMAKE_SOURCE_DIR}/app/src/overlay/bench/overlay_bench.cpp)
  target_link_libraries(tarnik_overlay_bench PRIVATE tarnik_app_overlay PkgConfig::XCB
                        benchmark::benchmark)
endif()
