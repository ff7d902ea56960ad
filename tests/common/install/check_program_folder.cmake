# Fails unless PROGRAM_DIR holds every deliverable and nothing else, and unless their library search
# paths are whole paths or $ORIGIN (an empty or relative entry searches the working folder):
#   cmake -DPROGRAM_DIR=<build>/bin -P check_program_folder.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/OrvilDeliverables.cmake)
cmake_policy(SET CMP0057 NEW)

if(NOT IS_DIRECTORY "${PROGRAM_DIR}")
    message(FATAL_ERROR "${PROGRAM_DIR} is not a folder")
endif()

file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROGRAM_DIR} ${PROGRAM_DIR}/* ${PROGRAM_DIR}/.*)
set(allowed ${ORVIL_DELIVERABLE_PROGRAMS} ${ORVIL_DELIVERABLE_LIBRARIES} ${ORVIL_OPTIONAL_PROGRAMS})
set(strangers)
foreach(entry ${entries})
    if(NOT entry IN_LIST allowed)
        list(APPEND strangers ${entry})
    endif()
endforeach()

set(missing)
foreach(name ${ORVIL_DELIVERABLE_PROGRAMS} ${ORVIL_DELIVERABLE_LIBRARIES})
    if(NOT name IN_LIST entries)
        list(APPEND missing ${name})
    endif()
endforeach()

if(strangers OR missing)
    list(JOIN strangers " " strangers_text)
    list(JOIN missing " " missing_text)
    message(FATAL_ERROR "${PROGRAM_DIR} must hold exactly what ships.\n"
                        "Not deliverables: ${strangers_text}\nMissing: ${missing_text}")
endif()

find_program(READELF readelf REQUIRED)
set(unsafe)
set(eager)
foreach(name ${entries})
    execute_process(COMMAND ${READELF} -d ${PROGRAM_DIR}/${name} OUTPUT_VARIABLE dynamic ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(failed)
        continue()
    endif()
    # The programs start without libgit2, libcurl, libcrypto and libsecret and their dependencies:
    # those open on their first call (git_lazy, curl_lazy, crypto_lazy, secret_lazy). The modules,
    # loaded when asked for, may link them.
    if(NOT name MATCHES "\\.qoface$")
        string(REGEX MATCHALL "Shared library: \\[lib(git2|curl|crypto|secret-1)[^]\n]*\\]" needed "${dynamic}")
        foreach(library ${needed})
            list(APPEND eager "${name}: ${library}")
        endforeach()
    endif()
    string(REGEX MATCHALL "Library (runpath|rpath): \\[[^]\n]*\\]" paths "${dynamic}")
    foreach(path ${paths})
        string(REGEX REPLACE "^Library (runpath|rpath): \\[(.*)\\]$" "\\2" list "${path}")
        string(REPLACE ":" ";" parts "x${list}x")
        foreach(part ${parts})
            string(REGEX REPLACE "^x|x$" "" part "${part}")
            if(NOT part MATCHES "^(/|\\$ORIGIN(/|$))")
                list(APPEND unsafe "${name}: '${part}' in [${list}]")
            endif()
        endforeach()
    endforeach()
endforeach()

if(unsafe)
    list(JOIN unsafe "\n" unsafe_text)
    message(FATAL_ERROR "Library search paths that name the working folder:\n${unsafe_text}")
endif()

if(eager)
    list(JOIN eager "\n" eager_text)
    message(FATAL_ERROR "Libraries loaded with the programs that should open on their first call:\n${eager_text}")
endif()
