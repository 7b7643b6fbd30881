# The Servers page's own parts: the filter bar and its chips, the row menu,
# the list body with its card grid, empty states and loading line, the status
# line, on a stand-in window with the main window's list properties; then
# the parts in the real main window, with snapshots of the page (PNGs in
# servers-snapshots/ in the build folder).
tarnik_test(tarnik_ui_servers_test
  SOURCES servers_parts_test.cpp servers_window_test.cpp server_panels_test.cpp servers_support.cpp
          shell_support.cpp qml_support.cpp recorded_actions.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick Qt6::QuickTest)
target_compile_definitions(tarnik_ui_servers_test PRIVATE
  TARNIK_SERVERS_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/servers-snapshots")
