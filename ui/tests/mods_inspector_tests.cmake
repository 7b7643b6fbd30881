# The Mods details pane's tests, included from this folder's CMakeLists.

# Its rules as tables, and the pane with records posted through ModsBridge on
# the off-screen platform, with pictures of its states in both themes (PNGs
# in mods-inspector-snapshots/ in the build folder).
tarnik_test(tarnik_ui_mods_inspector_test
  SOURCES mods_inspector_rules_test.cpp mods_inspector_window_test.cpp recorded_actions.cpp
          qml_support.cpp shell_support.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::QuickTest Qt6::Quick)
target_compile_definitions(tarnik_ui_mods_inspector_test PRIVATE
  TARNIK_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/mods-inspector-snapshots")
