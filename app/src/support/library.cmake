#The support file and "Copy latest log" : the program's newest log and
#DayZ's newest reports, cleaned of passwords and tokens, in a stored ZIP.
file(GLOB TARNIK_APP_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/support/*.cpp)
tarnik_library(tarnik_app_support
  SOURCES ${TARNIK_APP_SUPPORT_SOURCES}
  DEPS tarnik_app_archive tarnik_app_crashreport tarnik_app_core tarnik_rt)
