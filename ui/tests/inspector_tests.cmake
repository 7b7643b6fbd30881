# The server details inspector's tests, included from this folder's CMakeLists.

# The panel with fixture records on the off-screen platform, and in the real
# main window, docked and as a drawer, with snapshots of its states in both
# themes (PNGs in inspector-snapshots/ in the build folder).
tarnik_test(tarnik_ui_inspector_test
  SOURCES inspector_panel_test.cpp inspector_window_test.cpp inspector_support.cpp
          record_fixtures.cpp recorded_actions.cpp
          qml_support.cpp shell_support.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::QuickTest Qt6::Quick)
target_compile_definitions(tarnik_ui_inspector_test PRIVATE
  TARNIK_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/inspector-snapshots")
