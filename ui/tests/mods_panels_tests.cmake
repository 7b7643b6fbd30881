# The Mods panels' tests, included from this folder's CMakeLists.

# The uninstall, collection and load-order panels and their mod table in the
# real main window on the off-screen platform.
tarnik_test(tarnik_ui_mods_panels_test
  SOURCES mods_panels_test.cpp shell_support.cpp recorded_actions.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick)
