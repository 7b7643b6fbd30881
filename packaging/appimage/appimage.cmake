# The AppImage: its start (tarnik-appimage-runtime, which mounts or copies
# out the SquashFS image appended to it), the release tool that writes a
# track's signed feed (tarnik-release), and, in the tests, the AppImages
# made once from this build's own programs, which the AppImage tests share.
# The recipe itself is packaging/appimage/make-appimage; scripts/package
# runs it over a Release build.

pkg_check_modules(FUSE3 fuse3)
find_library(TARNIK_SQUASHFUSE_LL_A libsquashfuse_ll.a)
find_library(TARNIK_SQUASHFUSE_A libsquashfuse.a)
find_library(TARNIK_FUSE3_A libfuse3.a)
find_library(TARNIK_ZSTD_A libzstd.a)
find_library(TARNIK_Z_A libz.a)
find_library(TARNIK_LZMA_A liblzma.a)
find_library(TARNIK_SQUASHFUSE_SO squashfuse)
if(NOT FUSE3_FOUND OR NOT TARNIK_SQUASHFUSE_LL_A OR NOT TARNIK_SQUASHFUSE_A OR NOT TARNIK_FUSE3_A
   OR NOT TARNIK_ZSTD_A OR NOT TARNIK_Z_A OR NOT TARNIK_LZMA_A OR NOT TARNIK_SQUASHFUSE_SO)
  # The update tests judge builds packed around this runtime: without it they
  # would test a launcher where they mean the build.
  if(TARNIK_TESTS)
    message(FATAL_ERROR "the tests need the AppImage runtime: libsquashfuse-dev and "
                        "libfuse3-dev are missing (scripts/install-deps installs them)")
  endif()
  message(STATUS "AppImage: libsquashfuse-dev or libfuse3-dev is missing; no AppImage is made")
  return()
endif()
if(TARNIK_TESTS)
  find_program(TARNIK_MKSQUASHFS mksquashfs)
  if(NOT TARNIK_MKSQUASHFS)
    message(FATAL_ERROR "the tests pack AppImages of their own with mksquashfs, which is "
                        "missing (squashfs-tools, which scripts/install-deps installs)")
  endif()
endif()

# The start runs before anything of the AppImage can be loaded: every
# library but the C library linked in, and none of the sanitizers.
add_executable(tarnik-appimage-runtime ${CMAKE_CURRENT_LIST_DIR}/runtime.c
  ${CMAKE_CURRENT_LIST_DIR}/copy_out.c ${CMAKE_CURRENT_LIST_DIR}/run_folder.c)
set_property(TARGET tarnik-appimage-runtime PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
set_property(TARGET tarnik-appimage-runtime PROPERTY LINK_OPTIONS "")
set_target_properties(tarnik-appimage-runtime PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/appimage
  UNITY_BUILD OFF C_STANDARD 11)
target_include_directories(tarnik-appimage-runtime PRIVATE ${FUSE3_INCLUDE_DIRS})
target_link_libraries(tarnik-appimage-runtime PRIVATE
  ${TARNIK_SQUASHFUSE_LL_A} ${TARNIK_SQUASHFUSE_A} ${TARNIK_FUSE3_A} ${TARNIK_ZSTD_A}
  ${TARNIK_Z_A} ${TARNIK_LZMA_A} Threads::Threads ${CMAKE_DL_LIBS})
# The type-2 AppImage mark that desktop tools look for: "AI" and 2 at offset
# 8, the ELF identification's padding, which the loader ignores.
add_custom_command(TARGET tarnik-appimage-runtime POST_BUILD
  COMMAND printf "AI\\002" | dd of=$<TARGET_FILE:tarnik-appimage-runtime> bs=1 seek=8
          conv=notrunc status=none
  VERBATIM)

# The update tests pack AppImages of their own around this runtime
# (app/tests/support/packed_appimage.hpp): the build as the apply step sees
# an AppImage, run by its own code. Whether FUSE can mount here at all is
# asked of a probe of its own, built as the runtime is but sharing none of
# its code: a runtime that can't mount where the probe can fails its tests.
if(TARNIK_TESTS)
  add_executable(tarnik_fuse_mount_probe ${CMAKE_CURRENT_LIST_DIR}/tests/fuse_mount_probe.c)
  set_property(TARGET tarnik_fuse_mount_probe PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
  set_property(TARGET tarnik_fuse_mount_probe PROPERTY LINK_OPTIONS "")
  set_target_properties(tarnik_fuse_mount_probe PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/appimage UNITY_BUILD OFF C_STANDARD 11)
  target_include_directories(tarnik_fuse_mount_probe PRIVATE ${FUSE3_INCLUDE_DIRS})
  target_link_libraries(tarnik_fuse_mount_probe PRIVATE ${TARNIK_FUSE3_A} Threads::Threads
    ${CMAKE_DL_LIBS})
endif()
foreach(t tarnik_app_maintenance_tests tarnik_app_client_test)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE
      TARNIK_APPIMAGE_RUNTIME="$<TARGET_FILE:tarnik-appimage-runtime>"
      TARNIK_MKSQUASHFS="${TARNIK_MKSQUASHFS}"
      TARNIK_FUSE_MOUNT_PROBE="$<TARGET_FILE:tarnik_fuse_mount_probe>")
    add_dependencies(${t} tarnik-appimage-runtime tarnik_fuse_mount_probe)
  endif()
endforeach()

add_executable(tarnik-release ${CMAKE_SOURCE_DIR}/packaging/release/release.cpp
                              ${CMAKE_SOURCE_DIR}/packaging/release/appimage_read.c)
set_target_properties(tarnik-release PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/appimage)
target_include_directories(tarnik-release PRIVATE ${CMAKE_SOURCE_DIR} ${FUSE3_INCLUDE_DIRS})
target_link_libraries(tarnik-release PRIVATE tarnik_app_updates_package OpenSSL::Crypto
  nlohmann_json::nlohmann_json ${TARNIK_SQUASHFUSE_SO})

if(TARNIK_TESTS AND TARGET tarnik_app_client_test)
  # The AppImages the tests use, made once: A (this build's version), B (the
  # next version, the same programs) and a B that can't draw (its
  # off-screen platform left out).
  set(TARNIK_TEST_APPIMAGES ${CMAKE_BINARY_DIR}/appimage/test)
  add_test(NAME tarnik_appimage_package
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/make-test-appimages ${TARNIK_TEST_APPIMAGES}
            $<TARGET_FILE:tarnik-client> $<TARGET_FILE:tarnik-steam-op>
            $<TARGET_FILE:tarnik-appimage-runtime> ${CMAKE_SOURCE_DIR}/packaging/licences/licences.tsv)
  set_tests_properties(tarnik_appimage_package PROPERTIES FIXTURES_SETUP tarnik_appimages
    TIMEOUT 600 COST 60)
  tarnik_test_home(tarnik_appimage_package)
  add_test(NAME tarnik_appimage_test
    COMMAND $<TARGET_FILE:tarnik_app_client_test> --gtest_filter=AppImage.*)
  # Raises a passed-on signal in the runtime right after each of its reaps
  # (LD_PRELOAD), built as the runtime is: without the sanitizers.
  add_library(tarnik_appimage_signal_after_reap MODULE
    ${CMAKE_CURRENT_LIST_DIR}/tests/signal_after_reap.c)
  set_property(TARGET tarnik_appimage_signal_after_reap PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
  set_property(TARGET tarnik_appimage_signal_after_reap PROPERTY LINK_OPTIONS "")
  set_target_properties(tarnik_appimage_signal_after_reap PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/appimage UNITY_BUILD OFF C_STANDARD 11)
  target_link_libraries(tarnik_appimage_signal_after_reap PRIVATE ${CMAKE_DL_LIBS})
  set_tests_properties(tarnik_appimage_test PROPERTIES FIXTURES_REQUIRED tarnik_appimages
    TIMEOUT 600 COST 90
    ENVIRONMENT "TARNIK_TEST_APPIMAGES=${TARNIK_TEST_APPIMAGES};TARNIK_RELEASE_TOOL=$<TARGET_FILE:tarnik-release>;TARNIK_APPIMAGE_RUNTIME=$<TARGET_FILE:tarnik-appimage-runtime>;TARNIK_APPIMAGE_REAP_SHIM=$<TARGET_FILE:tarnik_appimage_signal_after_reap>")
  add_dependencies(tarnik_app_client_test tarnik-appimage-runtime tarnik-release
    tarnik_appimage_signal_after_reap)
endif()
