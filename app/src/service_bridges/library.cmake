#The window sides and actions of the accounts, settings and first - run
#setup services : each service's posts written into its typed global, and
#each global 's actions turned into that service' s commands.
file(GLOB TARNIK_APP_SERVICE_BRIDGES_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/service_bridges/*.cpp)
tarnik_library(tarnik_app_service_bridges
  SOURCES ${TARNIK_APP_SERVICE_BRIDGES_SOURCES}
  DEPS tarnik_app_accounts tarnik_app_settings tarnik_app_setup tarnik_ui Qt6::Core Qt6::Qml)
