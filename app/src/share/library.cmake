# The readers and writers of shared servers (tnk:// links and .tnk files),
# and their fuzz target. The readers are pure, so the fuzz target compiles
# them alone.
file(GLOB TARNIK_APP_SHARE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/share/*.cpp)
tarnik_library(tarnik_app_share
  SOURCES ${TARNIK_APP_SHARE_SOURCES}
  DEPS tarnik_app_core tarnik_rt nlohmann_json::nlohmann_json)

option(TARNIK_FUZZ "Build the fuzz targets (clang only)" OFF)
if(TARNIK_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(share_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/share)
  add_executable(tarnik_share_fuzz
    ${share_dir}/fuzz/fuzz_target.cpp ${share_dir}/fuzz/fuzz_entry.cpp
    ${share_dir}/share_record.cpp ${share_dir}/share_text.cpp ${share_dir}/link.cpp
    ${share_dir}/server_file.cpp ${share_dir}/read_share.cpp
    ${CMAKE_SOURCE_DIR}/rt/src/text.cpp)
  target_include_directories(tarnik_share_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tarnik_share_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(tarnik_share_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(tarnik_share_fuzz PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
endif()
