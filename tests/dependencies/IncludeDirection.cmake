# Checks that the source tree's folders only use what lies below them: each file may include headers of
# its own folder and of the folders listed for it below, nothing else of the tree. Headers are found by
# their file names, as the sources include them.
#   cmake -DROOT=<source tree> -P IncludeDirection.cmake
# Fails and names every include that reaches up or across.

if(NOT ROOT)
    message(FATAL_ERROR "ROOT not given")
endif()

# The folders, lowest first, and what each may use besides itself.
set(folders platform pulltool service core gateway langhelp app)
set(uses_platform)
set(uses_pulltool platform)
set(uses_service platform)
set(uses_core platform pulltool)
set(uses_gateway platform pulltool core)
set(uses_langhelp platform core)
set(uses_app platform pulltool service core gateway langhelp)

# Which folder each header lives in.
foreach(folder ${folders})
    file(GLOB_RECURSE headers RELATIVE ${ROOT} ${ROOT}/${folder}/*.h)
    foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        set(home_${name} ${folder})
    endforeach()
endforeach()

set(faults)
foreach(folder ${folders})
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
            get_filename_component(name ${included} NAME)
            if(NOT DEFINED home_${name})
                continue()  # generated or outside the tree's folders
            endif()
            set(home ${home_${name}})
            if(home STREQUAL folder)
                continue()
            endif()
            list(FIND uses_${folder} ${home} allowed)
            if(allowed EQUAL -1)
                list(APPEND faults "${source} includes ${included} of ${home}/")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "Includes against the direction of the tree:\n  ${listed}")
endif()
