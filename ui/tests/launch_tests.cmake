# The launch summary, its finding rows, the mod state list and the skip
# panel in a real window, as cases of the QML test program.
target_sources(tarnik_ui_qml_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/launch_panels_test.cpp)

# Opening the launch summary with 500 mods and scrolling it on the software
# renderer; prints frame times. Not a test: run it by hand.
if(TARNIK_BENCH)
  add_executable(tarnik_ui_launch_bench launch_bench.cpp frame_bench.cpp qml_support.cpp)
  target_link_libraries(tarnik_ui_launch_bench PRIVATE tarnik_ui_module tarnik_bench_verdict Qt6::Test
    Qt6::Quick GTest::gtest)
endif()
