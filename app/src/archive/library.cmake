# The program's own ZIP code: a writer of stored entries (setup files,
# support archives) and a reader that checks everything it reads against
# the archive's own sizes and CRC-32 values, inflating with zlib only.
file(GLOB TARNIK_APP_ARCHIVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/archive/*.cpp)
tarnik_library(tarnik_app_archive
  SOURCES ${TARNIK_APP_ARCHIVE_SOURCES}
  DEPS tarnik_rt ZLIB::ZLIB)

if(TARNIK_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(archive_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/archive)
  add_executable(tarnik_zip_fuzz
    ${archive_dir}/fuzz/fuzz_target.cpp ${archive_dir}/zip_reader.cpp ${archive_dir}/zip_format.cpp
    ${CMAKE_SOURCE_DIR}/rt/src/text.cpp)
  target_include_directories(tarnik_zip_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tarnik_zip_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(tarnik_zip_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(tarnik_zip_fuzz PRIVATE ZLIB::ZLIB)
endif()
