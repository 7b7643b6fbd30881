# The desktop's file chooser, against a stand-in portal on a private bus.
if(TARGET tarnik_app_desktop)
  tarnik_test(tarnik_app_desktop_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desktop/file_dialogs_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/desktop/standin_chooser.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/desktop/desktop_main.cpp
    DEPS tarnik_app_desktop tarnik_app_list Qt6::DBus)
endif()
