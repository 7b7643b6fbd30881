# The server table and cards: their cells on fixture records, the table
# view's heads, row gestures and scrolling, and snapshots of 50 fixture
# servers as a table and as cards in both themes (PNGs in table-snapshots/
# in the build folder).
tarnik_test(tarnik_ui_table_test
  SOURCES table_cells_test.cpp table_view_test.cpp table_widgets_test.cpp table_snapshots_test.cpp
          recent_cache_test.cpp
          table_fixtures.cpp table_support.cpp record_fixtures.cpp
          qml_support.cpp test_main.cpp qml_warnings.cpp
  DEPS tarnik_ui_module Qt6::Test Qt6::Quick)
target_compile_definitions(tarnik_ui_table_test PRIVATE
  TARNIK_TABLE_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/table-snapshots")

# Scrolling 5,000 fixture servers on the software renderer; prints frame
# times. Not a test: scripts/bench runs it.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_table_bench table_bench.cpp frame_bench.cpp table_fixtures.cpp record_fixtures.cpp
    qml_support.cpp)
  target_link_libraries(tarnik_ui_table_bench PRIVATE tarnik_ui_module tarnik_bench_verdict Qt6::Test Qt6::Quick
    GTest::gtest)
endif()
