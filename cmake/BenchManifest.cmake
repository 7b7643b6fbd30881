# The benchmarks' manifest: every executable target whose name starts with
# tarnik_ and holds "bench", one line each with its file
# (<name>\t<path>), written to benchmarks.tsv in the build folder.
# scripts/bench builds and runs what it lists, so a benchmark added anywhere
# is run without editing a list.

function(tarnik_bench_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found "")
  foreach(t IN LISTS targets)
    if(t MATCHES "^tarnik_.*bench")
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND found ${t})
      endif()
    endif()
  endforeach()
  foreach(d IN LISTS subdirs)
    tarnik_bench_targets(${d} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

tarnik_bench_targets(${CMAKE_SOURCE_DIR} tarnik_benchmarks)
list(SORT tarnik_benchmarks)
set(tarnik_bench_lines "")
foreach(b IN LISTS tarnik_benchmarks)
  string(APPEND tarnik_bench_lines "${b}\t$<TARGET_FILE:${b}>\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.tsv CONTENT "${tarnik_bench_lines}")
