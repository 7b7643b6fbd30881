# Shared helpers for the folders' CMakeLists.
#
# Build cost: `scripts/build-cost` prints where a build's time went. What
# keeps it down here: one precompiled header for every library and one for
# every test program (each compiled once, see tarnik_pch_provider), fmt's
# formatting engine taken from libfmt instead of compiled into every file
# (rt/src/fmt_instances.hpp), few test programs (a library's tests in
# one program, run in shards), and each target's files compiled in batches
# (CMAKE_UNITY_BUILD, in the top CMakeLists).

# Standard library, Asio, spdlog and fmt, compiled once for all libraries.
set(TARNIK_PCH_HEADERS
  "${CMAKE_SOURCE_DIR}/rt/src/fmt_instances.hpp"
  <string> <vector> <memory> <optional> <functional> <map> <mutex> <variant> <chrono>
  <filesystem>
  <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp> <boost/asio/use_awaitable.hpp>
  <spdlog/spdlog.h> <fmt/format.h>)

# A target that only compiles a precompiled header for others to reuse. It
# carries the usage requirements whose macros the headers read (spdlog's and
# fmt's build mode), so that every user compiles with the same ones.
function(tarnik_pch_provider name)
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// The precompiled header's own target.\n")
  endif()
  add_library(${name} OBJECT ${stub})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${TARNIK_PCH_HEADERS})
endfunction()

# Libraries reuse the shared header; a target that can't (other compile
# definitions that the headers read) gets its own.
function(tarnik_pch target)
  target_precompile_headers(${target} REUSE_FROM tarnik_pch)
endfunction()

# The include root a folder's targets give their users. Sources include
# from the repository root ("db/src/service.hpp"). With TARNIK_CHECK_INCLUDES
# each folder's root is a folder of its own holding only a link to it, so a
# target sees the folders it links and no other, and a build shows a folder
# that includes what it doesn't link (scripts/check-includes); otherwise it
# is the repository root.
function(tarnik_include_root out)
  if(NOT TARNIK_CHECK_INCLUDES)
    set(${out} ${CMAKE_SOURCE_DIR} PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# tarnik_library(NAME SOURCES ... DEPS ... [NO_PCH]): a static library of one
# folder. NO_PCH keeps the shared header (and what it links) out of a
# library that must stay free of Asio, spdlog and fmt.
function(tarnik_library name)
  cmake_parse_arguments(A "NO_PCH" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  tarnik_include_root(root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(NOT A_NO_PCH)
    target_link_libraries(${name} PUBLIC Boost::headers spdlog::spdlog fmt::fmt Threads::Threads)
    tarnik_pch(${name})
  endif()
endfunction()

# tarnik_test(NAME SOURCES ... DEPS ... [ENV ...] [LABELS ...] [TIMEOUT s]
# [SHARDS n] [COST c]): one GoogleTest program, registered with CTest as one
# test, or as n tests that each run a share of its cases (NAME_0 ...
# NAME_<n-1>), so that a large program still runs on every core. COST (about
# the seconds one test takes) lets CTest start the long ones first on a
# machine that has never run them, so that none is left to run alone at the
# end on few cores.
function(tarnik_test name)
  if(NOT TARNIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS;COST" "SOURCES;DEPS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # tarnik_test_private_home gives the program a home of its own before
  # anything of it runs (rt/tests/support/private_home.cpp).
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                        Boost::headers spdlog::spdlog fmt::fmt Threads::Threads
                        tarnik_test_private_home)
  target_precompile_headers(${name} REUSE_FROM tarnik_test_pch)
  target_compile_options(${name} PRIVATE ${TARNIK_TEST_SANITIZE})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TARNIK_LOG=debug;${A_ENV}")
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  else()
    set(tests "")
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}_${i} COMMAND ${name})
      set_tests_properties(${name}_${i} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
      list(APPEND tests ${name}_${i})
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${A_LABELS}")
  endif()
  if(A_COST)
    set_tests_properties(${tests} PROPERTIES COST ${A_COST})
  endif()
endfunction()

# tarnik_test_home(TEST ...): a home of its own for a test that isn't a
# test program (a script, or a tool run through CMake), which has no
# private_home.cpp to make one: HOME and the XDG folders a program writes to
# point into test-homes/TEST in the build folder, and
# TARNIK_TEST_PRIVATE_HOME tells a test program it starts to keep them.
# Called in the folder that adds the test.
function(tarnik_test_home)
  foreach(test ${ARGN})
    set(home ${CMAKE_BINARY_DIR}/test-homes/${test})
    file(MAKE_DIRECTORY ${home})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "HOME=${home}"
      "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
      "XDG_CACHE_HOME=${home}/.cache" "XDG_STATE_HOME=${home}/.local/state"
      "DBUS_SESSION_BUS_ADDRESS=unix:path=${home}/no-session-bus" "TARNIK_TEST_PRIVATE_HOME=1")
    # Nor the runner's display, as for a test program (private_home.cpp).
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "DISPLAY=unset:"
      "WAYLAND_DISPLAY=unset:")
  endforeach()
endfunction()

# tarnik_test_library(NAME SOURCES ... DEPS ...): what a library's test
# programs share (fixtures, stand-ins), compiled once, with the tests' header.
function(tarnik_test_library name)
  if(NOT TARNIK_TESTS AND NOT TARNIK_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Boost::headers spdlog::spdlog fmt::fmt
                        Threads::Threads)
  if(TARNIK_TESTS)
    target_link_libraries(${name} PUBLIC GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM tarnik_test_pch)
    target_compile_options(${name} PRIVATE ${TARNIK_TEST_SANITIZE})
  else()
    tarnik_pch(${name})
  endif()
endfunction()

# The shared headers' targets; called once the packages are found.
function(tarnik_pch_providers)
  tarnik_pch_provider(tarnik_pch Boost::headers spdlog::spdlog fmt::fmt Threads::Threads)
  if(TARNIK_TESTS)
    tarnik_pch_provider(tarnik_test_pch Boost::headers spdlog::spdlog fmt::fmt Threads::Threads
                        GTest::gtest GTest::gmock)
    target_precompile_headers(tarnik_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    target_compile_options(tarnik_test_pch PRIVATE ${TARNIK_TEST_SANITIZE})
  endif()
endfunction()

# What scripts/check-includes reads (include-check/targets.tsv in the build
# folder): the folders in the order the top CMakeLists adds them, lowest
# first, and every target of the build with its folder, its sources and its
# links, as written in the build files. Called once every target exists.
function(tarnik_write_include_check file)
  set(directories ${CMAKE_SOURCE_DIR})
  set(targets "")
  set(folders "")
  while(directories)
    list(POP_FRONT directories dir)
    get_property(in_dir DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${in_dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirs})
    if(dir STREQUAL CMAKE_SOURCE_DIR)
      foreach(sub ${subdirs})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${sub})
        string(REGEX REPLACE "/.*" "" folder "${relative}")
        list(APPEND folders ${folder})
      endforeach()
      list(REMOVE_DUPLICATES folders)
    endif()
  endwhile()
  string(JOIN "\t" lines "order" ${folders})
  string(APPEND lines "\n")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(property SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${target} ${property})
      if(NOT value)
        set(value "")
      endif()
      string(REGEX REPLACE "[\t\n]" " " value_${property} "${value}")
    endforeach()
    string(APPEND lines "target\t${target}\t${type}\t${source_dir}\t${value_SOURCES}\t${value_LINK_LIBRARIES}\t"
    "${value_INTERFACE_LINK_LIBRARIES}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
