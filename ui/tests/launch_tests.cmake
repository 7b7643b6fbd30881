# Opening the launch summary with 500 mods and scrolling it on the software
# renderer; prints frame times. Not a test: run it by hand.
add_executable(tarnik_ui_launch_bench launch_bench.cpp qml_support.cpp)
target_link_libraries(tarnik_ui_launch_bench PRIVATE tarnik_ui_module Qt6::Test Qt6::Quick
  GTest::gtest)
