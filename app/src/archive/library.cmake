# The program's own ZIP code: a writer of stored entries (setup files,
# support archives) and a reader that checks everything it reads against
# the archive's own sizes and CRC-32 values, inflating with zlib only.
file(GLOB TARNIK_APP_ARCHIVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/archive/*.cpp)
tarnik_library(tarnik_app_archive
  SOURCES ${TARNIK_APP_ARCHIVE_SOURCES}
  DEPS tarnik_rt ZLIB::ZLIB)
