# The first-run setup service and its check of the PC. It holds no Qt
# interface code: what it shows goes through its window side (setup/bridge/,
# a library of its own).
file(GLOB TARNIK_APP_SETUP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/setup/*.cpp)
tarnik_library(tarnik_app_setup
  SOURCES ${TARNIK_APP_SETUP_SOURCES}
  DEPS tarnik_app_settings tarnik_app_core tarnik_launch tarnik_db tarnik_rt)
file(GLOB TARNIK_APP_SETUP_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/setup/bridge/*.cpp)
tarnik_library(tarnik_app_setup_bridge
  SOURCES ${TARNIK_APP_SETUP_BRIDGE_SOURCES}
  DEPS tarnik_app_setup tarnik_ui Qt6::Core Qt6::Qml)
