# The layer check on a small tree: it must fail, naming exactly the three includes that reach up
# (a plain one, an angle-bracket one and a relative path), and none of the allowed ones (a
# lower layer, the file's own folder, a header name that a higher layer also has).
#   cmake -DCHECK=<LayerCheck.cmake> -DFIXTURE=<tree> -P layercheck_test.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree whose lower layers include higher ones:\n${out}")
endif()
set(expected
  "solver/core/src/store.cpp: includes \"devices/device.h\" of solver/devices/, a layer above solver/core/"
  "solver/devices/src/device.cpp: includes \"hysteresis/update.h\" of solver/hysteresis/, a layer above solver/devices/"
  "solver/hysteresis/src/update.cpp: includes \"../../dynamics/include/dynamics/step.h\" of solver/dynamics/, a layer above solver/hysteresis/")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing breach: ${line}\nin:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "includes \"" reported "${out}")
list(LENGTH reported count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected 3 breaches, got ${count}:\n${out}")
endif()
