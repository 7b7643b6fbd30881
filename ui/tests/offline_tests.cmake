# The Offline and Backup screens: their rules as tables of cases, then the
# screens and their panels in the real main window on the off-screen
# platform.
tarnik_test(tarnik_ui_offline_test
  SOURCES offline_rules_test.cpp offline_window_test.cpp backup_window_test.cpp shell_support.cpp
          recorded_actions.cpp
          test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick)

# The profile page with 200 mods and the mod picker with 2,000 on the
# software renderer; prints frame times. Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_offline_bench offline_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_offline_bench PRIVATE tarnik_ui_module tarnik_bench_verdict Qt6::Test
    Qt6::Quick GTest::gtest)
endif()
