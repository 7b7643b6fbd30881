# Runs qmllint with an unknown property and an unqualified name as errors.
# EXPECT=pass: every file must lint clean. EXPECT=fail: the run must fail and
# name each of the MUST_NAME words, so the check is known to catch them.
# Inputs (-D): QMLLINT, IMPORTS, RESOURCES, FILES, EXPECT, MUST_NAME.
set(args --bare --unqualified warning --property warning)
foreach(dir ${IMPORTS})
  list(APPEND args -I ${dir})
endforeach()
foreach(qrc ${RESOURCES})
  list(APPEND args --resource ${qrc})
endforeach()
execute_process(COMMAND ${QMLLINT} ${args} ${FILES}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(EXPECT STREQUAL "pass")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "qmllint found faults (exit ${code}):\n${report}")
  endif()
else()
  if(code EQUAL 0)
    message(FATAL_ERROR "qmllint passed a file with misspelt names:\n${report}")
  endif()
  foreach(word ${MUST_NAME})
    string(FIND "${report}" "${word}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "qmllint didn't name \"${word}\":\n${report}")
    endif()
  endforeach()
endif()
