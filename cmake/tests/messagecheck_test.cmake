# The message check on a small tree that holds the real table: it must fail, naming the two
# sources that write a message's words again (in a string literal, once the words of a message
# with values), and neither a comment nor a test that names them.
#   cmake -DCHECK=<MessageCheck.cmake> -DTABLE=<messages.h> -DWORK=<scratch folder> -P messagecheck_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(COPY "${TABLE}" DESTINATION "${WORK}/solver/core/base/include/solvercore")
file(WRITE "${WORK}/app/src/Errors.cpp" "const char* kNotFound = \"catalogue entry not found\";\n")
file(WRITE "${WORK}/solver/response/src/Stop.cpp" "void Stop() { std::fprintf(stderr, \" Case %d is stopped: %s\\n\", 1, \"\"); }\n")
file(WRITE "${WORK}/app/src/Told.cpp" "// A line \"catalogue entry not found (kind 14, ...)\" is told in Japanese.\nint x;\n")
file(WRITE "${WORK}/app/tests/told_test.cpp" "const char* kLine = \"catalogue entry not found (kind 14)\";\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that declares messages twice:\n${out}")
endif()
foreach(line "app/src/Errors.cpp:1: the words of message CatalogueEntryNotFound again"
             "solver/response/src/Stop.cpp:1: the words of message CaseStopped again")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing breach: ${line}\nin:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL ": the words of message" reported "${out}")
list(LENGTH reported count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected 2 breaches, got ${count}:\n${out}")
endif()
