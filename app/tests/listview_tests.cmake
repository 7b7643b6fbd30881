# The list's view helpers, search words and demo content, against a real
# store where the demo servers are stored.
file(GLOB TARNIK_APP_LISTVIEW_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/list/view_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/list/search_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/list/demo_test.cpp)
tarnik_test(tarnik_app_listview_tests
  SOURCES ${TARNIK_APP_LISTVIEW_TESTS}
  DEPS tarnik_app_list tarnik_db_test_support)
