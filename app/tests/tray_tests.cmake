# The tray's menu and service on a real store (its Workshop check against a
# loopback Web API), its icon and notifications against stand-ins on a
# private session bus, and the Discord presence against a stand-in Discord
# socket.
file(GLOB TARNIK_APP_TRAY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tray/*_test.cpp)
if(TARGET tarnik_app_tray_dbus)
  tarnik_test(tarnik_app_tray_tests
    SOURCES ${TARNIK_APP_TRAY_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/tray/tray_main.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/store_sql.cpp
    DEPS tarnik_app_tray_dbus tarnik_app_tray tarnik_app_mods tarnik_app_updates tarnik_app_discord
         tarnik_db_test_support tarnik_net_testing Qt6::DBus PkgConfig::XCB)
endif()
