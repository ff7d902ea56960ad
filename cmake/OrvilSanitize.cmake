# ORVIL_SANITIZE: sanitizers to build every target with, as a list ("address;undefined", or
# "undefined" alone). Empty for a normal build. Use a build folder of its own for each choice.
set(ORVIL_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address;undefined")

if(ORVIL_SANITIZE)
    set(_orvil_known address undefined leak)

    foreach(_orvil_san IN LISTS ORVIL_SANITIZE)
        if(NOT _orvil_san IN_LIST _orvil_known)
            message(FATAL_ERROR "ORVIL_SANITIZE: unknown sanitizer '${_orvil_san}' (known: ${_orvil_known})")
        endif()
    endforeach()

    list(JOIN ORVIL_SANITIZE "," _orvil_san_list)
    add_compile_options(-fsanitize=${_orvil_san_list} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_orvil_san_list})

    # Undefined behaviour fails the run instead of scrolling by.
    if("undefined" IN_LIST ORVIL_SANITIZE)
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()

    message(STATUS "Sanitizers: ${_orvil_san_list}")
endif()
