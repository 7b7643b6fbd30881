# The Help screen's built-in pages, parsed, searched and opened (no Qt).
file(GLOB TARNIK_APP_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/help/*.cpp)
tarnik_library(tarnik_app_help
  SOURCES ${TARNIK_APP_HELP_SOURCES}
  DEPS tarnik_app_core tarnik_rt)
