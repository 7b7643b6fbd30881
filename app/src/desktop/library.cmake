# The desktop's own services reached over D-Bus: the file chooser portal
# (portal/), with Qt's own file dialog where no portal answers. The other
# files of desktop/ belong to tarnik_app_core.
file(GLOB TARNIK_APP_DESKTOP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/portal/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/portal/*.hpp)
tarnik_library(tarnik_app_desktop
  SOURCES ${TARNIK_APP_DESKTOP_SOURCES}
  DEPS tarnik_app_core tarnik_rt Qt6::Core Qt6::DBus Qt6::Gui Qt6::Widgets)
set_target_properties(tarnik_app_desktop PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
