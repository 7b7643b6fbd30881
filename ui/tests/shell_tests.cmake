# The window shell's tests, included from this folder's CMakeLists.

# The shell's rules as tables of cases, the overlay's design lines and its
# input reader.
tarnik_test(tarnik_ui_shell_rules_test
  SOURCES shell_rules_test.cpp shell_overlay_input_test.cpp fix_bar_rules_test.cpp edit_rules_test.cpp
          test_main.cpp
          qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test)
target_compile_definitions(tarnik_ui_shell_rules_test PRIVATE
  TARNIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The main window and the overlay window on the off-screen platform, and the
# snapshots of every page in both themes (PNGs in shell-snapshots/ in the
# build folder). The program doubles as an overlay child for the test that
# runs one.
tarnik_test(tarnik_ui_shell_window_test
  SOURCES shell_window_test.cpp shell_layers_test.cpp shell_overlay_test.cpp recorded_actions.cpp
          fix_bar_window_test.cpp server_panels_window_test.cpp
          shell_snapshots_test.cpp shell_support.cpp shell_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module tarnik_ui_enum_table_headers Qt6::Test Qt6::Quick
  SHARDS 3 COST 40)
target_compile_definitions(tarnik_ui_shell_window_test PRIVATE
  TARNIK_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/shell-snapshots")
