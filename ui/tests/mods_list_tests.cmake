# The Mods list: its column geometry, rows, date cells and heads on the
# demo mods and tables of fixture rows.
tarnik_test(tarnik_ui_mods_list_test
  SOURCES mods_list_test.cpp mods_list_fixtures.cpp table_support.cpp record_fixtures.cpp
          recorded_actions.cpp qml_support.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick)

# Scrolling 1,000 demo mods on the software renderer; prints frame times.
# Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_mods_bench mods_bench.cpp frame_bench.cpp mods_list_fixtures.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_mods_bench PRIVATE tarnik_ui_module tarnik_bench_verdict Qt6::Test Qt6::Quick
    GTest::gtest)
endif()
