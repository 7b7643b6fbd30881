# Writes the table of every enum the enums headers declare, for the tests
# that read each from QML and open each panel enum's layers:
#
#   #include "ui/bridge/enums/servers_enums.hpp"
#   #define TARNIK_SEAM_ENUM_TABLE(X) X(server_panel_enum, true) ...
#
# one X(namespace, opens_panels) per TARNIK_SEAM_ENUM and TARNIK_PANEL_ENUM.
# Inputs (-D): HEADERS (the enums headers), ROOT (the repository), OUT.
set(includes "")
set(entries "")
foreach(header ${HEADERS})
  file(RELATIVE_PATH relative ${ROOT} ${header})
  string(APPEND includes "#include \"${relative}\"\n")
  file(READ ${header} text)
  string(REGEX MATCHALL "TARNIK_(SEAM|PANEL)_ENUM\\([ \t\r\n]*[A-Za-z0-9_]+,[ \t\r\n]*[A-Za-z0-9_]+"
    found "${text}")
  foreach(declaration ${found})
    string(REGEX REPLACE "[ \t\r\n]" "" declaration "${declaration}")
    string(REGEX MATCH "^TARNIK_(SEAM|PANEL)_ENUM\\(([A-Za-z0-9_]+),([A-Za-z0-9_]+)$" parts
      "${declaration}")
    if(CMAKE_MATCH_1 STREQUAL "PANEL")
      set(panel true)
    else()
      set(panel false)
    endif()
    string(APPEND entries " \\\n    X(${CMAKE_MATCH_3}, ${panel})")
  endforeach()
endforeach()
set(content "// Made by ui/tests/seam_enum_table.cmake from the enums headers.\n#pragma once\n${includes}\n#define TARNIK_SEAM_ENUM_TABLE(X)${entries}\n")
if(EXISTS ${OUT})
  file(READ ${OUT} before)
endif()
if(NOT before STREQUAL content)
  file(WRITE ${OUT} "${content}")
endif()
