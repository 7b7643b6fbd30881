# Discord Rich Presence: the presence service (what is shown, from the
# choices, the launch and the saved servers), the presence thread, Discord's
# IPC frames and the SET_ACTIVITY command. No Qt; the window words the states.
file(GLOB TARNIK_APP_DISCORD_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/discord/*.cpp)
tarnik_library(tarnik_app_discord
  SOURCES ${TARNIK_APP_DISCORD_SOURCES}
  DEPS tarnik_app_prefs tarnik_app_core tarnik_rt nlohmann_json::nlohmann_json)
# Its window side: each post in the Presence catalogue's words, handed to
# the presence thread on the interface thread.
file(GLOB TARNIK_APP_DISCORD_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/discord/bridge/*.cpp)
tarnik_library(tarnik_app_discord_bridge
  SOURCES ${TARNIK_APP_DISCORD_BRIDGE_SOURCES}
  DEPS tarnik_app_discord tarnik_ui Qt6::Core)
