# The Discover service's side of the program: the directory sync and the
# directory client's settings.
file(GLOB TARNIK_APP_DISCOVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/discover/*.cpp)
tarnik_library(tarnik_app_discover
  SOURCES ${TARNIK_APP_DISCOVER_SOURCES}
  DEPS tarnik_discover tarnik_app_core tarnik_db tarnik_rt)
