# The setup backup's and the offline profiles' services and file layers:
# the ZIP writer and reader, setup files (manifest, sealed passwords,
# export, preview, import) on real stores, offline profile files and
# mod-list rules, and both services through real stores, the desktop's file
# chooser (a stand-in portal on the session bus) and, for passwords, a
# private keyring.
file(GLOB TARNIK_APP_BACKUP_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/archive/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/backup/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/offline/*_test.cpp)
tarnik_test(tarnik_app_backup_tests
  SOURCES ${TARNIK_APP_BACKUP_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/backup/backup_main.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/desktop/standin_chooser.cpp
  DEPS tarnik_app_backup tarnik_app_offline tarnik_app_desktop tarnik_db_test_support ZLIB::ZLIB
       Qt6::DBus)
if(TARGET tarnik_app_backup_tests)
  # The cases that put passwords into a keyring, against a private one; the
  # locked keyring's case leaves its keyring locked, so it has one of its own.
  add_test(NAME tarnik_app_backup_tests_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh
                   $<TARGET_FILE:tarnik_app_backup_tests> --gtest_filter=*Keyring*-*LockedKeyring*)
  add_test(NAME tarnik_app_backup_tests_locked_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh
                   $<TARGET_FILE:tarnik_app_backup_tests> --gtest_filter=*LockedKeyring*)
  set_tests_properties(tarnik_app_backup_tests_keyring tarnik_app_backup_tests_locked_keyring
                       PROPERTIES TIMEOUT 180)
endif()

# Exporting 5,000 servers and 300 profiles against a plain copy of client.db
# (not a test).
if(TARNIK_BENCH AND TARGET tarnik_app_backup)
  add_executable(tarnik_app_backup_export_bench
                 ${CMAKE_SOURCE_DIR}/app/src/backup/bench/export_bench.cpp)
  target_link_libraries(tarnik_app_backup_export_bench PRIVATE tarnik_app_backup
                        tarnik_db_test_support tarnik_bench_verdict benchmark::benchmark)
endif()
