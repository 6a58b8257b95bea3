# Fails when a file of a lower layer includes a header of a higher one, when a layer names a
# folder or file that is not there, or when a source file of the layers' top folders lies in no
# layer (a renamed or new folder would otherwise drop out of the check unseen).
#   cmake -DROOT=<source tree> -P LayerCheck.cmake
# Every #include line of the sources under the layers is resolved to the header it names: a path
# relative to the including file when one exists there, else every header of the layers whose
# path ends in the included name. An include is a breach only when every header it may name
# lies in a higher layer; names found nowhere (the standard library, other modules) are skipped.

# Lowest first; folders (or single files) joined by | share a rank. A folder's tests and test
# helpers belong to its rank. The libraries stand in the order they link: the data tree over the
# XML library; the grid control, the solver input format and the tree menus over the data tree;
# the wave library over the format's tokenizer; the catalogue over the grid control; the model
# over the format and the waves. The element update's words (its public headers) stand below the
# history writers, and its own code over them: the writers see an element only through their own
# interface. The exporters stand over the result reader. examples/ and bench/ use everything and nothing uses them.
set(LAYERS
  platform
  libs/xml
  libs/archive
  libs/recordfile
  libs/datatree
  libs/gridctrl
  libs/mavformat
  libs/waves
  libs/treemenu
  libs/catalogue
  libs/model
  solver/core
  solver/devices
  solver/hysteresis/include
  solver/hysteresis/histories
  "solver/hysteresis/src|solver/hysteresis/tests"
  solver/dynamics
  "solver/precheck|solver/eigen|solver/response"
  results/reader
  "results/csv|results/animation"
  "app/src|app/tests|app/tools"
  app/ui
  app/views
  "app/frame|app/main.cpp"
  "examples|bench")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P LayerCheck.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The rank and folder ("<folder>/", or the file itself) of a path relative to ROOT, -1 outside
# every layer.
function(layer_of path out_rank out_folder)
  set(rank 0)
  foreach(layer IN LISTS LAYERS)
    string(REPLACE "|" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}/" n)
      string(SUBSTRING "${path}" 0 ${n} head)
      if(head STREQUAL "${folder}/")
        set(${out_rank} ${rank} PARENT_SCOPE)
        set(${out_folder} "${folder}/" PARENT_SCOPE)
        return()
      elseif(path STREQUAL folder)
        set(${out_rank} ${rank} PARENT_SCOPE)
        set(${out_folder} "${folder}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_rank} -1 PARENT_SCOPE)
  set(${out_folder} "" PARENT_SCOPE)
endfunction()

# The headers of the layers, indexed by file name; and the sources to read.
set(sources "")
foreach(layer IN LISTS LAYERS)
  string(REPLACE "|" ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${ROOT}/${folder}")
      file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp"
           "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.cc")
    elseif(EXISTS "${ROOT}/${folder}")
      set(found "${folder}")
    else()
      message(FATAL_ERROR "the layer ${folder} is not in ${ROOT}: name its new place in LAYERS")
    endif()
    foreach(path IN LISTS found)
      list(APPEND sources "${path}")
      if(path MATCHES "\\.(h|hpp)$")
        get_filename_component(name "${path}" NAME)
        list(APPEND "headers_named_${name}" "${path}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(SORT sources)

set(breaches 0)

# Every source file under the layers' top folders lies in some layer.
set(tops "")
foreach(layer IN LISTS LAYERS)
  string(REPLACE "|" ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "/.*$" "" top "${folder}")
    list(APPEND tops "${top}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES tops)
foreach(top IN LISTS tops)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp"
       "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.cc")
  if(found AND sources)
    list(REMOVE_ITEM found ${sources})
  endif()
  foreach(path IN LISTS found)
    message("${path}: lies in no layer")
    math(EXPR breaches "${breaches} + 1")
  endforeach()
endforeach()
foreach(source IN LISTS sources)
  layer_of("${source}" own own_folder)
  get_filename_component(source_dir "${ROOT}/${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    set(candidates "")
    if(EXISTS "${source_dir}/${included}" AND NOT IS_DIRECTORY "${source_dir}/${included}")
      get_filename_component(target "${source_dir}/${included}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${target}")
      set(candidates "${target}")
    else()
      get_filename_component(name "${included}" NAME)
      foreach(header IN LISTS "headers_named_${name}")
        string(LENGTH "${header}" header_length)
        string(LENGTH "/${included}" tail_length)
        if(header STREQUAL included)
          list(APPEND candidates "${header}")
        elseif(header_length GREATER tail_length)
          math(EXPR start "${header_length} - ${tail_length}")
          string(SUBSTRING "${header}" ${start} -1 tail)
          if(tail STREQUAL "/${included}")
            list(APPEND candidates "${header}")
          endif()
        endif()
      endforeach()
    endif()

    # Fine as soon as one header it may name lies at or below the file's own layer.
    set(lowest "")
    set(lowest_folder "")
    foreach(candidate IN LISTS candidates)
      layer_of("${candidate}" rank folder)
      if(rank GREATER_EQUAL 0 AND (lowest STREQUAL "" OR rank LESS lowest))
        set(lowest ${rank})
        set(lowest_folder ${folder})
      endif()
    endforeach()
    if(NOT lowest STREQUAL "" AND lowest GREATER own)
      message("${source}: includes \"${included}\" of ${lowest_folder}, a layer above ${own_folder}")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} file(s) or include(s) break the layers")
endif()
list(LENGTH sources checked)
message("layers kept: ${checked} files checked")
