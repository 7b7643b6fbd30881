# The Settings screen's tests, included from this folder's CMakeLists: its
# rules as tables of cases, then the screen in the real main window.
tarnik_test(tarnik_ui_settings_test
  SOURCES settings_rules_test.cpp settings_window_test.cpp shell_support.cpp recorded_actions.cpp
          test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick Qt6::Network)
