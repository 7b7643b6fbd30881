# Discord Rich Presence: the presence thread, Discord's IPC frames and the
# SET_ACTIVITY command. No Qt; the window words the states.
file(GLOB TARNIK_APP_DISCORD_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/discord/*.cpp)
tarnik_library(tarnik_app_discord
  SOURCES ${TARNIK_APP_DISCORD_SOURCES}
  DEPS tarnik_rt nlohmann_json::nlohmann_json)
