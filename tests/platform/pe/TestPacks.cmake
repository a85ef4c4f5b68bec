# Test language packs: resource-only DLLs built from .rc sources with the mingw tools, as a translator
# would build them. Only the sources are kept in the tree.
include_guard(GLOBAL)

find_program(KORVANE_CPP cpp)
find_program(KORVANE_WINDRES32 i686-w64-mingw32-windres)
find_program(KORVANE_LD32 i686-w64-mingw32-ld)
find_program(KORVANE_WINDRES64 x86_64-w64-mingw32-windres)
find_program(KORVANE_LD64 x86_64-w64-mingw32-ld)
foreach(tool KORVANE_CPP KORVANE_WINDRES32 KORVANE_LD32 KORVANE_WINDRES64 KORVANE_LD64)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool} not found: run scripts/install-packages.sh test")
    endif()
endforeach()

# korvane_test_pack(<name> <rc file> <32|64> OUTPUT_DIR <dir> [INCLUDES dir...] [DEPENDS file...])
# Builds <dir>/<name>.dll and appends it to the caller's variable `packs`. INCLUDES are searched for files
# that the .rc includes or embeds (flag bitmaps made at build time, shared templates).
function(korvane_test_pack name rc bits)
    cmake_parse_arguments(P "" "OUTPUT_DIR" "INCLUDES;DEPENDS" ${ARGN})
    if(bits EQUAL 64)
        set(windres ${KORVANE_WINDRES64})
        set(ld ${KORVANE_LD64})
    else()
        set(windres ${KORVANE_WINDRES32})
        set(ld ${KORVANE_LD32})
    endif()
    set(includes)
    foreach(dir ${P_INCLUDES})
        list(APPEND includes --include-dir=${dir})
    endforeach()
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.o)
    set(dll ${P_OUTPUT_DIR}/${name}.dll)
    add_custom_command(OUTPUT ${dll}
        COMMAND ${windres} --preprocessor=${KORVANE_CPP} --preprocessor-arg=-P -c 65001 ${includes}
                -i ${rc} -O coff -o ${object}
        COMMAND ${ld} --dll -e 0 -s --no-insert-timestamp -o ${dll} ${object}
        DEPENDS ${rc} ${P_DEPENDS}
        COMMENT "Building test language pack ${name}.dll"
        VERBATIM)
    set(packs ${packs} ${dll} PARENT_SCOPE)
endfunction()
