# The server list's inbox: ListCommand, its cmd:: messages and the sending
# of them, compiled once. Every service that asks the list something links
# this alone, as any service's inbox is reached through its command type;
# the list service itself links it too.
file(GLOB TARNIK_APP_LIST_INBOX_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/list_inbox/*.cpp)
tarnik_library(tarnik_app_list_inbox
  SOURCES ${TARNIK_APP_LIST_INBOX_SOURCES}
  DEPS tarnik_app_refresh tarnik_app_core tarnik_a2s tarnik_db tarnik_rt tarnik_ui_seam)
