# The Servers screen's view settings as the list applies them: the view,
# the launch choices and the Discord choices read from the stored settings.
file(GLOB TARNIK_APP_PREFS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/prefs/*.cpp)
tarnik_library(tarnik_app_prefs
  SOURCES ${TARNIK_APP_PREFS_SOURCES}
  DEPS tarnik_app_core tarnik_db tarnik_ui_seam)
