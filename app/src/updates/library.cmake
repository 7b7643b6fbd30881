# The updates service (Qt-free) and what it stands on: the signed update
# feed, the versions of the three tracks, the checked download and the
# apply step with its roll-back.
#
# TARNIK_UPDATE_FEED_KEY is the Ed25519 public key (64 hexadecimal
# characters) that signs the feeds, the default of the setting of the same
# name; TARNIK_UPDATE_FEED the feed's default address.
set(TARNIK_UPDATE_FEED_KEY "b266fe46e2b5b7be166440c6802f7dbb23f3e568199a2772b1902e5a264acc6c"
    CACHE STRING "The update feed's Ed25519 public key (64 hexadecimal characters)")
set(TARNIK_UPDATE_FEED "https://updates.tarnik.app/updates/v4/" CACHE STRING
    "The update feed's address (https)")
if(NOT TARNIK_UPDATE_FEED_KEY MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "TARNIK_UPDATE_FEED_KEY must be 64 hexadecimal characters")
endif()
string(LENGTH "${TARNIK_UPDATE_FEED_KEY}" key_length)
if(NOT key_length EQUAL 64 OR NOT TARNIK_UPDATE_FEED MATCHES "^https://[!-~]+$"
   OR TARNIK_UPDATE_FEED MATCHES "[\"\\\\]")
  message(FATAL_ERROR "TARNIK_UPDATE_FEED_KEY must be 64 hexadecimal characters and "
                      "TARNIK_UPDATE_FEED an https:// address")
endif()
# The delta packages (zstd's patches) and the order of versions, which the
# release tool shares.
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET GLOBAL libzstd)
tarnik_library(tarnik_app_updates_package
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/updates/package/zstd_delta.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/updates/package/version_order.cpp
  DEPS tarnik_rt_headers PkgConfig::ZSTD NO_PCH)
file(GLOB TARNIK_APP_UPDATES_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/updates/*.cpp)
tarnik_library(tarnik_app_updates
  SOURCES ${TARNIK_APP_UPDATES_SOURCES}
  DEPS tarnik_app_core tarnik_app_updates_package tarnik_net tarnik_db tarnik_rt OpenSSL::Crypto
       nlohmann_json::nlohmann_json)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/updates/feed.cpp PROPERTIES
  COMPILE_DEFINITIONS
  "TARNIK_UPDATE_FEED_KEY=\"${TARNIK_UPDATE_FEED_KEY}\";TARNIK_UPDATE_FEED=\"${TARNIK_UPDATE_FEED}\"")
file(GLOB TARNIK_APP_UPDATES_BRIDGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/updates/bridge/*.cpp)
tarnik_library(tarnik_app_updates_bridge
  SOURCES ${TARNIK_APP_UPDATES_BRIDGE_SOURCES}
  DEPS tarnik_app_updates tarnik_ui Qt6::Core Qt6::Qml)
