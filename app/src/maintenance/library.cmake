# The maintenance service (Qt-free: its state, commands, posts and tasks)
# and what it stands on: measuring and freeing storage, moving the data
# folder with its checks, the last DayZ session and the support file.
file(GLOB TARNIK_APP_MAINTENANCE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/maintenance/*.cpp)
tarnik_library(tarnik_app_maintenance
  SOURCES ${TARNIK_APP_MAINTENANCE_SOURCES}
  DEPS tarnik_app_support tarnik_app_crashreport tarnik_app_core
       tarnik_mods_service tarnik_discover tarnik_db tarnik_rt OpenSSL::Crypto)
# Its side of MaintenanceBridge.
file(GLOB TARNIK_APP_MAINTENANCE_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/maintenance/bridge/*.cpp)
tarnik_library(tarnik_app_maintenance_bridge
  SOURCES ${TARNIK_APP_MAINTENANCE_BRIDGE_SOURCES}
  DEPS tarnik_app_maintenance tarnik_ui Qt6::Core Qt6::Qml)
