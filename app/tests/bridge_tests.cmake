# The interface bridge's tests, included from this folder's CMakeLists.

# The Qt-free side: posting through a held queue, the view orders and the
# record lookups.
tarnik_test(tarnik_app_bridge_core_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/window_posts_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/bridge/view_sort_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/bridge/record_lookups_test.cpp
  DEPS tarnik_app_core)

# The Qt side, against the real main window on the off-screen platform.
if(TARGET tarnik_app_bridge)
  tarnik_test(tarnik_app_bridge_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/post_queue_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/notices_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/record_model_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/list_window_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/callbacks_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/day_date_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/app_window_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/panels_flow_test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_main.cpp
            ${CMAKE_SOURCE_DIR}/ui/tests/qml_warnings.cpp
    DEPS tarnik_app_bridge tarnik_app_launch_bridge tarnik_app_discord_bridge tarnik_ui_module tarnik_db_test_support tarnik_a2s_testing Qt6::Test
         Qt6::Quick)
endif()
