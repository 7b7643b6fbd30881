# The Mods and Discover screens' frames: their rules as tables of cases,
# then the screens in the real main window on the off-screen platform, with
# pictures of the Mods screen's states in both themes (PNGs in
# mods-screen-snapshots/ in the build folder).
tarnik_test(tarnik_ui_mods_screen_test
  SOURCES mods_screen_rules_test.cpp mods_screen_window_test.cpp discover_screen_rules_test.cpp
          discover_window_test.cpp discover_inspector_rules_test.cpp shell_support.cpp
          recorded_actions.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick
  SHARDS 3 COST 40)
target_compile_definitions(tarnik_ui_mods_screen_test PRIVATE
  TARNIK_MODS_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/mods-screen-snapshots")

# The Discover page with 5,000 listings on the software renderer: a search
# keystroke's publish, the list's and the cards' scroll, a selection with a
# 64 KiB About; prints the times. Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_discover_bench discover_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_discover_bench PRIVATE tarnik_ui_module Qt6::Test Qt6::Quick
    GTest::gtest)
endif()
