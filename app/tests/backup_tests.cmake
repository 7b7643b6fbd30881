# The setup backup's and the offline profiles' file layers: the ZIP writer
# and reader, setup files (manifest, secrets, export, preview, import) on
# real stores, and offline profile files and mod-list rules. The cases that
# need a keyring run again inside a private one.
file(GLOB TARNIK_APP_BACKUP_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/archive/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/backup/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/offline/*_test.cpp)
tarnik_test(tarnik_app_backup_tests
  SOURCES ${TARNIK_APP_BACKUP_TESTS}
  DEPS tarnik_app_archive tarnik_db_test_support ZLIB::ZLIB)
