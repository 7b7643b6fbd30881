# The desktop's own services reached over D-Bus: the file chooser portal
# (portal/). The other files of desktop/ belong to tarnik_app_core.
file(GLOB TARNIK_APP_DESKTOP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/portal/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/portal/*.hpp)
tarnik_library(tarnik_app_desktop
  SOURCES ${TARNIK_APP_DESKTOP_SOURCES}
  DEPS tarnik_app_list tarnik_rt Qt6::Core Qt6::DBus)
set_target_properties(tarnik_app_desktop PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
