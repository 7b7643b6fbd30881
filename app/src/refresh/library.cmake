# The periodic refresh of the saved servers: passes of A2S queries over the
# store's servers, following servers that moved to another query port, and
# one store write per pass.
file(GLOB TARNIK_APP_REFRESH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/refresh/*.cpp)
tarnik_library(tarnik_app_refresh
  SOURCES ${TARNIK_APP_REFRESH_SOURCES}
  DEPS tarnik_a2s tarnik_db tarnik_rt)

# Refreshing 1,000 servers against a loopback stand-in (not a test).
if(TARNIK_BENCH)
  add_executable(tarnik_app_refresh_bench ${CMAKE_CURRENT_SOURCE_DIR}/src/refresh/bench/refresh_bench.cpp)
  target_link_libraries(tarnik_app_refresh_bench PRIVATE tarnik_app_refresh tarnik_a2s_testing
                        tarnik_bench_verdict)
endif()
