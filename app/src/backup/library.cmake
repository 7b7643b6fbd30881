# The backup service (Qt-free: its state, commands, posts and demo states)
# and the setup backup's file layers below it: the setup file's manifest
# and entries, the sealing of carried passwords, the export, the preview of
# a chosen file and the import.
file(GLOB TARNIK_APP_BACKUP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/backup/*.cpp)
tarnik_library(tarnik_app_backup
  SOURCES ${TARNIK_APP_BACKUP_SOURCES}
  DEPS tarnik_app_archive tarnik_app_share tarnik_app_core tarnik_launch tarnik_db tarnik_rt
       OpenSSL::Crypto nlohmann_json::nlohmann_json)
# Its side of BackupBridge, which writes its posts into the global and
# turns the global's callbacks into its commands.
file(GLOB TARNIK_APP_BACKUP_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/backup/bridge/*.cpp)
tarnik_library(tarnik_app_backup_bridge
  SOURCES ${TARNIK_APP_BACKUP_BRIDGE_SOURCES}
  DEPS tarnik_app_backup tarnik_ui Qt6::Core Qt6::Qml)
