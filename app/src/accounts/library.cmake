#The accounts service(accounts /) with its Steam - state relay(steamstate /):
#following the signed - in Steam account, switching it, and the active
#account's player names and profile folder. No Qt interface code: what it
#shows goes through its window side.
file(GLOB TARNIK_APP_ACCOUNTS_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/accounts/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/steamstate/*.cpp)
tarnik_library(tarnik_app_accounts
  SOURCES ${TARNIK_APP_ACCOUNTS_SOURCES}
  DEPS tarnik_app_list tarnik_app_core tarnik_steam_install tarnik_launch tarnik_db tarnik_rt)
