# The Settings, Identity, Maintenance, Help, About and overlay editor screens' tests, included from this folder's
# CMakeLists: their rules as tables of cases, then the screens and the
# Maintenance dialogs in the real main window. One program, not shards: as
# the last test of its program, the overlay editor's field-menu test leaves
# Qt's image textures behind at exit, which the leak check reports; a loaded
# machine gets a longer limit instead.
tarnik_test(tarnik_ui_settings_test
  SOURCES settings_rules_test.cpp settings_window_test.cpp identity_rules_test.cpp
          identity_window_test.cpp maintenance_rules_test.cpp maintenance_window_test.cpp
          help_window_test.cpp about_window_test.cpp overlay_rules_test.cpp overlay_window_test.cpp
          shell_support.cpp recorded_actions.cpp
          test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick Qt6::Network
  TIMEOUT 900 COST 90)

# Typing a search and scrolling the page on the software renderer; prints
# frame times. Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_settings_bench settings_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_settings_bench PRIVATE tarnik_ui_module tarnik_bench_verdict Qt6::Test
    Qt6::Quick GTest::gtest)
endif()

# Typing "steam workshop" into Help's search over the built-in pages on the
# software renderer; prints each keystroke's frame. Not a test: run it by
# hand (scripts/bench).
if(TARNIK_BENCH)
  add_executable(tarnik_ui_help_bench help_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_help_bench PRIVATE tarnik_ui_module tarnik_app_help_bridge
    tarnik_bench_verdict Qt6::Test Qt6::Quick GTest::gtest)
endif()

# Typing into the overlay editor's text at 20 keys a second behind the real
# overlay service and a store of its own, on the software renderer; prints
# the key-to-preview frame times. Not a test: run it by hand (scripts/bench).
if(TARNIK_BENCH AND TARGET tarnik_db_test_support)
  add_executable(tarnik_ui_overlay_bench overlay_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_overlay_bench PRIVATE tarnik_ui_module tarnik_bench_verdict
    tarnik_app_overlay_bridge
    tarnik_app_bridge tarnik_db_test_support SQLite::SQLite3 Qt6::Test Qt6::Quick GTest::gtest)
endif()

# Moving a data folder of 50,000 small files behind the real maintenance
# service with the move dialog open in the real window, on the software
# renderer; prints the window timer's gaps and the progress posts a second.
# Not a test: run it by hand (scripts/bench).
if(TARNIK_BENCH AND TARGET tarnik_db_test_support)
  add_executable(tarnik_ui_maintenance_bench maintenance_bench.cpp frame_bench.cpp
    shell_support.cpp)
  target_link_libraries(tarnik_ui_maintenance_bench PRIVATE tarnik_ui_module tarnik_bench_verdict
    tarnik_app_maintenance_bridge tarnik_app_bridge tarnik_db_test_support Qt6::Test Qt6::Quick
    GTest::gtest)
endif()
