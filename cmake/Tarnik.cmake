# Shared helpers for the folders' CMakeLists.

# Standard library and Asio headers compiled once per target.
function(tarnik_pch target)
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <memory> <optional> <functional> <map> <mutex>
    <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp> <boost/asio/use_awaitable.hpp>
    <spdlog/spdlog.h> <fmt/format.h>)
endfunction()

# tarnik_library(NAME SOURCES ... DEPS ...): a static library of one folder.
function(tarnik_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  tarnik_pch(${name})
endfunction()

# tarnik_test(NAME SOURCES ... DEPS ... [ENV ...] [LABELS ...]): one GoogleTest
# program, registered with CTest as one test.
function(tarnik_test name)
  if(NOT TARNIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # No precompiled header here: a test program has one to a few sources, and
  # compiling a header per program costs more than it saves.
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TARNIK_LOG=debug;${A_ENV}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
