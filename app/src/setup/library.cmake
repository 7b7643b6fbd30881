#The first - run setup service and its check of the PC.It holds no Qt
#interface code : what it shows goes through its window side.
file(GLOB TARNIK_APP_SETUP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/setup/*.cpp)
tarnik_library(tarnik_app_setup
  SOURCES ${TARNIK_APP_SETUP_SOURCES}
  DEPS tarnik_app_settings tarnik_app_list tarnik_app_core tarnik_launch tarnik_db tarnik_rt)
