# The server list's actions: links and .tnk files, adding, importing,
# sharing, editing, removing and joining, against a real store and loopback
# stand-ins.
file(GLOB TARNIK_APP_ACTIONS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/actions/*_test.cpp)
tarnik_test(tarnik_app_actions_tests
  SOURCES ${TARNIK_APP_ACTIONS_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/actions/fixture.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/support/launch_side.cpp
          ${CMAKE_SOURCE_DIR}/app/src/share/fuzz/fuzz_entry.cpp
  DEPS tarnik_app_list tarnik_db_test_support tarnik_a2s_testing)
if(TARGET tarnik_app_actions_tests)
  target_compile_definitions(tarnik_app_actions_tests PRIVATE
    TARNIK_SHARE_CORPUS="${CMAKE_SOURCE_DIR}/app/src/share/fuzz/corpus")
  # The cases that need a stored password, against a private keyring.
  add_test(NAME tarnik_app_actions_tests_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh
                   $<TARGET_FILE:tarnik_app_actions_tests> --gtest_filter=*Keyring*)
  set_tests_properties(tarnik_app_actions_tests_keyring PROPERTIES TIMEOUT 120)
endif()
