# Helpers shared by every module.

set(SUITE_GUI_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan-gui.supp)

# The GUI tests' virtual displays: one per processor, started before the first GUI test and ended
# after the last (cmake/test-display.sh).
set(SUITE_TEST_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/test-display.sh)
set(SUITE_TEST_DISPLAYS ${CMAKE_BINARY_DIR}/test-displays)
cmake_host_system_information(RESULT SUITE_TEST_DISPLAY_COUNT QUERY NUMBER_OF_LOGICAL_CORES)
add_test(NAME gui_displays_start COMMAND ${SUITE_TEST_DISPLAY} start ${SUITE_TEST_DISPLAYS} ${SUITE_TEST_DISPLAY_COUNT})
add_test(NAME gui_displays_stop COMMAND ${SUITE_TEST_DISPLAY} stop ${SUITE_TEST_DISPLAYS})
set_tests_properties(gui_displays_start PROPERTIES FIXTURES_SETUP gui_displays)
set_tests_properties(gui_displays_stop PROPERTIES FIXTURES_CLEANUP gui_displays)

# suite_shared_library(NAME <name> EXPORT_MACRO <macro> SOURCES ... [LIBS ...])
# A deliverable shared library: hidden visibility, only the functions marked with the
# library's export macro are visible. <macro>_BUILD is defined while the library builds.
function(suite_shared_library)
  cmake_parse_arguments(A "" "NAME;EXPORT_MACRO" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${A_NAME} SHARED ${A_SOURCES})
  set_target_properties(${A_NAME} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${A_NAME} PRIVATE ${A_EXPORT_MACRO}_BUILD)
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${A_NAME} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  target_include_directories(${A_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(A_LIBS)
    target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  endif()
  install(TARGETS ${A_NAME} LIBRARY DESTINATION . RUNTIME DESTINATION .)
endfunction()

# suite_test(NAME <name> SOURCES ... [LIBS ...] [LABELS ...] [GUI])
# A GoogleTest executable registered with CTest. Tests run with the module's tests/data folder
# reachable through the SUITE_TEST_DATA definition. GUI tests carry the label "gui" and run with
# the leak suppressions for the toolkit's own libraries (GTK, GLib, fontconfig, ...): what they
# keep until exit is not ours, while a leak in our code still fails the test.
function(suite_test)
  cmake_parse_arguments(A "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${A_NAME} PRIVATE
    SUITE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    SUITE_TEST_WORK="${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}.work")
  set(labels ${A_LABELS})
  if(A_GUI)
    list(APPEND labels gui)
  endif()
  set(environment)
  if(A_GUI)
    # Each GUI test runs on a virtual display of its own: on one shared display the windows of two
    # tests at once would steal each other's focus and clicks, and the tests would have to take
    # turns while the headless tests run beside them.
    set_target_properties(${A_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${SUITE_TEST_DISPLAY};run;${SUITE_TEST_DISPLAYS}")
    set(environment ENVIRONMENT "LSAN_OPTIONS=suppressions=${SUITE_GUI_LSAN_SUPPRESSIONS}"
        FIXTURES_REQUIRED gui_displays)
  endif()
  gtest_discover_tests(${A_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ${environment})
endfunction()

# suite_solver_program(<target>)
# A solver program (Cavell, Modrin, Tarrow), or a console program of the chain beside them (the CSV
# export tool), loads no suite library: it takes the platform, the result reader and the C++
# runtime in statically, so that a run does not spend its start in the dynamic loader. The C
# library stays shared (its character set conversion loads modules at run time).
function(suite_solver_program target)
  # No run path either: the loader would look for the C library in each of its folders first.
  set_target_properties(${target} PROPERTIES SUITE_STATIC_PLATFORM ON SKIP_BUILD_RPATH ON INSTALL_RPATH "")
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
