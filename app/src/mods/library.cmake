# The mods service's side of the program: the handle through which the list
# reads it, the installed-mods check service, and starting at log-in.
file(GLOB TARNIK_APP_MODS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/mods/*.cpp)
tarnik_library(tarnik_app_mods
  SOURCES ${TARNIK_APP_MODS_SOURCES}
  DEPS tarnik_app_core tarnik_a2s tarnik_mods_service tarnik_db tarnik_rt)
