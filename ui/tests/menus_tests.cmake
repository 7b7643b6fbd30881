# The popup menus' tests, included from this folder's CMakeLists: each menu
# alone in a test window (placement, heights, entries, marks), then the
# menus in the real main window (layers, backdrops, Esc, page changes).
tarnik_test(tarnik_ui_menus_test
  SOURCES menus_parts_test.cpp menus_window_test.cpp discover_menus_test.cpp discover_listing_test.cpp
          servers_support.cpp
          shell_support.cpp
          qml_support.cpp recorded_actions.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick)

# The Discover filters unfolding and scrolling 500 maps on the software
# renderer; prints frame times. Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_discover_menus_bench discover_menus_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_discover_menus_bench PRIVATE tarnik_ui_module Qt6::Test Qt6::Quick
    GTest::gtest)
endif()

# The administrator's blacklist (2,000 entries) and groups (500) panels
# showing their rows and scrolling through them; prints frame times. Not a
# test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_discover_panels_bench discover_panels_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_discover_panels_bench PRIVATE tarnik_ui_module tarnik_bench_verdict
    Qt6::Test Qt6::Quick GTest::gtest)
endif()
