# The start-up's tests, included from this folder's CMakeLists.

# Text rules, the seeding and the start-up task against real SQLite files,
# the window side on the off-screen platform, and the user's paths through
# the whole program (this program started again as tarnik-client).
tarnik_test(tarnik_app_startup_test
  SOURCES startup/lines_test.cpp startup/seeding_test.cpp startup/window_test.cpp
          startup/user_paths_test.cpp startup/help_paths.cpp startup/overlay_paths_test.cpp
          startup/snapshot_tokens_test.cpp startup/client_process.cpp
          startup/user_path_run.cpp startup/backup_paths_test.cpp
          startup/maintenance_paths_test.cpp startup/identity_paths_test.cpp
          startup/mod_road_paths_test.cpp startup/display_loss_test.cpp startup/stop_signals_test.cpp
          startup/window_main.cpp desktop/standin_chooser.cpp support/leftover_processes.cpp
          support/small_disk.cpp ${CMAKE_SOURCE_DIR}/ui/tests/qml_warnings.cpp
  DEPS tarnik_app_startup tarnik_a2s_testing tarnik_net_testing tarnik_db Qt6::DBus Qt6::Widgets
       tarnik_db_takeover_fixture SQLite::SQLite3 nlohmann_json::nlohmann_json PkgConfig::XCB
  TIMEOUT 900 SHARDS 6 COST 60)
add_dependencies(tarnik_app_startup_test tarnik-client steam-standin tarnik-steam-op
  steam_api_standin tarnik_launch_fake_steam)
# A setup moved between two data folders with its passwords, through a
# private keyring; the paths through the desktop's file chooser, whose
# stand-in needs the private bus.
# Each walk has a keyring and a bus of its own, so that the walks run side by
# side rather than one after the other.
if(TARGET tarnik_app_startup_test)
  foreach(walk
      "keyring=UserPaths.ASetupExportedWithAPassphrase*"
      "portal_offline=PortalPaths.OnTheOfflinePage*"
      "portal_backup=PortalPaths.ASetupExportedFromPageSix*"
      "portal_maintenance=PortalPaths.TheMaintenancePage*")
    string(REPLACE "=" ";" walk "${walk}")
    list(GET walk 0 suffix)
    list(GET walk 1 filter)
    add_test(NAME tarnik_app_startup_test_${suffix}
             COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh
                     $<TARGET_FILE:tarnik_app_startup_test> --gtest_filter=${filter})
    set_tests_properties(tarnik_app_startup_test_${suffix} PROPERTIES TIMEOUT 600 COST 90
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TARNIK_LOG=debug")
  endforeach()
endif()
target_compile_definitions(tarnik_app_startup_test PRIVATE
  TARNIK_CLIENT="$<TARGET_FILE:tarnik-client>"
  TARNIK_STEAM_STANDIN="$<TARGET_FILE:steam-standin>"
  TARNIK_FAKE_STEAM="$<TARGET_FILE:tarnik_launch_fake_steam>"
  TARNIK_HELPER_BINARY="$<TARGET_FILE:tarnik-steam-op>"
  TARNIK_STANDIN_LIBRARY="$<TARGET_FILE:steam_api_standin>")

# tarnik-client as a real process. The snapshot cases start the program many
# times each: in shards, no one of them holds the run up alone.
tarnik_test(tarnik_app_client_test
  SOURCES startup/program_test.cpp startup/mods_snapshots_test.cpp
          startup/settings_snapshots_test.cpp startup/offline_snapshots_test.cpp
          startup/discover_snapshots_test.cpp
          startup/client_process.cpp startup/tray_program_test.cpp startup/appimage_test.cpp
          startup/appimage_runtime_test.cpp startup/update_first_start_test.cpp
          support/leftover_processes.cpp support/packed_appimage.cpp support/small_disk.cpp
  DEPS tarnik_app_core tarnik_app_updates tarnik_db tarnik_db_takeover_fixture tarnik_db_test_support
       tarnik_net_testing tarnik_a2s_testing Qt6::Gui Qt6::DBus PkgConfig::XCB SQLite::SQLite3
       nlohmann_json::nlohmann_json
  TIMEOUT 900 SHARDS 6 COST 40)
add_dependencies(tarnik_app_client_test tarnik-client steam-standin)
target_compile_definitions(tarnik_app_client_test PRIVATE
  TARNIK_CLIENT="$<TARGET_FILE:tarnik-client>"
  TARNIK_STEAM_STANDIN="$<TARGET_FILE:steam-standin>")

# A first start that takes Tarnik 3 over, once more with a private keyring
# that takes its passwords.
if(TARNIK_TESTS)
  add_test(NAME tarnik_app_client_test_takeover_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh $<TARGET_FILE:tarnik_app_client_test>
                   --gtest_filter=ClientProgram.AFirstStartTakesTarnik3Over*:ClientProgram.Tarnik3StaysUntil*)
  set_tests_properties(tarnik_app_client_test_takeover_keyring PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TARNIK_LOG=debug")
  # A sync with a sign-in the private keyring keeps.
  add_test(NAME tarnik_app_client_test_discover_keyring
           COMMAND ${CMAKE_SOURCE_DIR}/db/tests/with_keyring.sh $<TARGET_FILE:tarnik_app_client_test>
                   --gtest_filter=ClientProgram.ASyncWithAKeptSignIn*)
  set_tests_properties(tarnik_app_client_test_discover_keyring PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TARNIK_LOG=trace")
endif()
