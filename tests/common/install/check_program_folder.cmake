# Fails unless PROGRAM_DIR holds every deliverable and nothing else:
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
