# The layer check on a small tree: it must fail, naming exactly the includes that reach up (one
# planted in every rank below the top, every library, the element update's words, the history
# writers (an include of the element update's own store) and the result reader among them: plain,
# angle-bracket and relative paths, and a single file as a rank of its own), and none of the allowed ones (a lower layer, the file's own
# folder, a folder sharing the rank, a header name that a higher layer also has). A file in no
# layer is named too, and a tree without one of the layers fails.
#   cmake -DCHECK=<LayerCheck.cmake> -DFIXTURE=<tree> -DWORK=<scratch folder> -P layercheck_test.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree whose lower layers include higher ones:\n${out}")
endif()
set(expected
  "platform/ui/src/grid.cpp: includes \"Lodric.h\" of libs/datatree/, a layer above platform/"
  "libs/xml/src/xml.cpp: includes \"pakrell.h\" of libs/archive/, a layer above libs/xml/"
  "libs/archive/src/zip.cpp: includes \"LumbraD.h\" of libs/recordfile/, a layer above libs/archive/"
  "libs/recordfile/src/block.cpp: includes \"Lodric.h\" of libs/datatree/, a layer above libs/recordfile/"
  "libs/datatree/src/tree.cpp: includes \"gridctrl.h\" of libs/gridctrl/, a layer above libs/datatree/"
  "libs/gridctrl/src/grid.cpp: includes \"Pallix.h\" of libs/mavformat/, a layer above libs/gridctrl/"
  "libs/mavformat/src/command.cpp: includes \"solvercore/store.h\" of solver/core/, a layer above libs/mavformat/"
  "libs/waves/src/wave.cpp: includes \"Brancor.h\" of libs/treemenu/, a layer above libs/waves/"
  "libs/treemenu/src/menu.cpp: includes \"Sectory.h\" of libs/catalogue/, a layer above libs/treemenu/"
  "libs/catalogue/src/catalogue.cpp: includes \"Morrant.h\" of libs/model/, a layer above libs/catalogue/"
  "libs/model/src/model.cpp: includes \"solvercore/store.h\" of solver/core/, a layer above libs/model/"
  "solver/core/src/store.cpp: includes \"devices/device.h\" of solver/devices/, a layer above solver/core/"
  "solver/devices/src/device.cpp: includes \"hysteresis/update.h\" of solver/hysteresis/include/, a layer above solver/devices/"
  "solver/hysteresis/include/hysteresis/update.h: includes \"histories/HistoryWriters.h\" of solver/hysteresis/histories/, a layer above solver/hysteresis/include/"
  "solver/hysteresis/histories/src/writer.cpp: includes \"ElementStore.h\" of solver/hysteresis/src/, a layer above solver/hysteresis/histories/"
  "solver/hysteresis/src/update.cpp: includes \"../../dynamics/include/dynamics/step.h\" of solver/dynamics/, a layer above solver/hysteresis/src/"
  "solver/eigen/src/modes.cpp: includes \"Sorvane.h\" of results/reader/, a layer above solver/eigen/"
  "results/reader/src/reader.cpp: includes \"Tabbrel.h\" of results/csv/, a layer above results/reader/"
  "results/csv/src/tables.cpp: includes \"Velkora08Doc.h\" of app/src/, a layer above results/csv/"
  "app/src/Velkora08Doc.cpp: includes \"CalcDialogs.h\" of app/ui/, a layer above app/src/"
  "app/ui/CalcDialogs.cpp: includes \"GridView.h\" of app/views/, a layer above app/ui/"
  "app/views/src/GridView.cpp: includes \"MainFrame.h\" of app/frame/, a layer above app/views/"
  "app/frame/src/MainFrame.cpp: includes \"../../../examples/tools/record_text.h\" of examples/, a layer above app/frame/"
  "app/main.cpp: includes \"bench/timer.h\" of bench/, a layer above app/main.cpp")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing breach: ${line}\nin:\n${out}")
  endif()
endforeach()
list(LENGTH expected want)
string(REGEX MATCHALL "includes \"" reported "${out}")
list(LENGTH reported count)
if(NOT count EQUAL want)
  message(FATAL_ERROR "expected ${want} breaches, got ${count}:\n${out}")
endif()
string(FIND "${out}" "app/dialogs/OptionsDlg.cpp: lies in no layer" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the file in no layer went unseen:\n${out}")
endif()

# The same tree with a layer's folder gone.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURE}/" DESTINATION "${WORK}")
file(REMOVE_RECURSE "${WORK}/app/ui")
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
string(FIND "${out}" "the layer app/ui is not in" at)
if(result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the check did not miss the layer app/ui:\n${out}")
endif()
