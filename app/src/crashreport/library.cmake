#DayZ's crash reports: finding the newest script log, crash report and
#crash log of a profile folder and reading the last script error from them.
file(GLOB TARNIK_APP_CRASHREPORT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/crashreport/*.cpp)
tarnik_library(tarnik_app_crashreport
  SOURCES ${TARNIK_APP_CRASHREPORT_SOURCES}
  DEPS tarnik_app_core tarnik_rt)
