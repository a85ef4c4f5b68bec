# Helpers shared by every folder's CMakeLists.txt.

# Sanitizer options and the offscreen platform are compiled into every test program (see
# tests/support/SanitizerDefaults.cpp and QtTestMain.cpp), so a test behaves the same under ctest, by hand
# and in a debugger.
set(KORVANE_SANITIZER_DEFAULTS ${CMAKE_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)

function(korvane_test_defaults target)
    target_compile_definitions(${target} PRIVATE
        KORVANE_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
endfunction()

# korvane_program(<target>): a deliverable, placed in bin/ beside the other two.
function(korvane_program target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVANE_BIN_DIR})
endfunction()

# korvane_gtest(<name> SOURCES ... LIBS ... [QT [SMALL_SCREEN]] [OWN_MAIN] [LABELS ...] [TIMEOUT s])
# A GoogleTest executable registered with ctest as one test per case. QT gives it a QApplication
# (offscreen) made before the first test; SMALL_SCREEN makes the offscreen screen the smallest one the
# windows are made for (see tests/support/QtTestMain.cpp). OWN_MAIN leaves main() to the sources.
function(korvane_gtest name)
    cmake_parse_arguments(T "QT;SMALL_SCREEN;OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(KORVANE_FUZZ)
        return()
    endif()
    # ctest's own limit only ends a test that hangs: it lies beyond the minutes a test's own waits allow
    # on a busy machine, so those waits report what they awaited first.
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    add_executable(${name} ${T_SOURCES} ${KORVANE_SANITIZER_DEFAULTS})
    korvane_test_defaults(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} korvane_test_support GTest::gtest GTest::gmock)
    if(T_QT AND T_SMALL_SCREEN)
        target_link_libraries(${name} PRIVATE korvane_qt_test_main_small_screen)
    elseif(T_QT)
        target_link_libraries(${name} PRIVATE korvane_qt_test_main)
    elseif(NOT T_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    include(GoogleTest)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 300
        PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# korvane_fuzz_target(<name> SOURCES ... LIBS ... [SEEDS dir])
# With KORVANE_FUZZ (clang) a libFuzzer binary run for KORVANE_FUZZ_SECONDS by ctest; otherwise the same
# entry point linked with a replay driver that runs the seeds and a fixed set of mutations under the
# sanitizers of the ordinary test build.
function(korvane_fuzz_target name)
    cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
    if(KORVANE_FUZZ)
        add_executable(${name} ${F_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
        file(MAKE_DIRECTORY ${corpus})
        add_test(NAME ${name}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-fuzzer.sh $<TARGET_FILE:${name}> ${corpus} "${F_SEEDS}")
        set_tests_properties(${name} PROPERTIES TIMEOUT 900 LABELS fuzz)
    elseif(KORVANE_TESTS)
        add_executable(${name}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp
            ${KORVANE_SANITIZER_DEFAULTS})
        korvane_test_defaults(${name}_replay)
        target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
        add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_SEEDS})
        set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300 LABELS fuzz-replay)
    endif()
endfunction()

# KORVANE_ONLY: a list of source folders (for example "pulltool;platform/syslog") to limit the build to
# while working on one area; empty builds everything. A folder is visited when it is listed, lies inside a
# listed folder, or holds one.
set(KORVANE_ONLY "" CACHE STRING "Limit the build to these source folders (empty: everything)")

function(korvane_wanted relpath out)
    if(NOT KORVANE_ONLY)
        set(${out} TRUE PARENT_SCOPE)
        return()
    endif()
    foreach(entry ${KORVANE_ONLY})
        string(FIND "${relpath}/" "${entry}/" inside)
        string(FIND "${entry}/" "${relpath}/" holds)
        if(inside EQUAL 0 OR holds EQUAL 0)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# korvane_add_subfolders(): adds every subfolder of the current source folder that has a CMakeLists.txt,
# in name order, honouring KORVANE_ONLY. Source folders and their mirrors under tests/ use the same names.
function(korvane_add_subfolders)
    file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^tests/?" "" here_src "${here}")
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(dir ${children})
        if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
            get_filename_component(leaf ${dir} NAME)
            if(here_src STREQUAL "")
                set(rel ${leaf})
            else()
                set(rel ${here_src}/${leaf})
            endif()
            korvane_wanted(${rel} wanted)
            if(leaf STREQUAL "support" OR wanted)
                add_subdirectory(${dir})
            endif()
        endif()
    endforeach()
endfunction()
