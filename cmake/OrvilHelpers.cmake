# Warning flags for every target of the project.
add_library(orvil_warnings INTERFACE)
target_compile_options(orvil_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(ORVIL_UNITY_BUILD)
    # The sources of a batch are included files to the compiler, which then warns about every test
    # fixture or type of an anonymous namespace used by a class of that file.
    target_compile_options(orvil_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Toolkit headers that almost every GUI source pulls in; precompiled once per target.
set(ORVIL_WX_PCH_HEADERS
    <wx/wx.h>
    <wx/string.h>
    <wx/event.h>
    <wx/window.h>
    <wx/frame.h>
    <wx/menu.h>
    <wx/log.h>
    <wx/filename.h>
    <nlohmann/json.hpp>
    <string>
    <vector>
    <map>
    <memory>
    <functional>)

set(ORVIL_BASE_PCH_HEADERS
    <wx/string.h>
    <wx/log.h>
    <wx/filename.h>
    <nlohmann/json.hpp>
    <string>
    <vector>
    <map>
    <memory>
    <functional>)

# orvil_library(name [STATIC|SHARED] [GUI|BASE] SOURCES ... )
# The headers are C++ only: a target's C sources (each unity batch of them too) get none.
function(orvil_use_pch target kind)
    if(kind STREQUAL "GUI")
        set(headers ${ORVIL_WX_PCH_HEADERS})
    elseif(kind STREQUAL "BASE")
        set(headers ${ORVIL_BASE_PCH_HEADERS})
    else()
        return()
    endif()
    list(TRANSFORM headers REPLACE "^(<.*)>$" "$<$<COMPILE_LANGUAGE:CXX>:\\1$<ANGLE-R>>")
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

set(ORVIL_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# One test binary per library. Suites whose names start with "Gui" need a display: they run in a
# second CTest entry under a display (Xvfb when none is there), labelled "gui"; the rest are "unit".
function(orvil_add_test_binary name)
    cmake_parse_arguments(A "HAS_GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE orvil_test_support ${A_LIBS} orvil_warnings)
    # The precompiled header of tests/CMakeLists.txt: the compiler checks that it fits (and would
    # read the headers themselves if not; -Winvalid-pch tells).
    if(A_HAS_GUI)
        target_precompile_headers(${name} REUSE_FROM orvil_test_pch_gui)
    else()
        target_precompile_headers(${name} REUSE_FROM orvil_test_pch_base)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-Gui*)
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 600)
    if(A_HAS_GUI)
        add_test(NAME ${name}_gui COMMAND ${ORVIL_TEST_SUPPORT_DIR}/with-display $<TARGET_FILE:${name}> --gui --gtest_filter=Gui*)
        set_tests_properties(${name}_gui PROPERTIES LABELS gui TIMEOUT 900)
    endif()
endfunction()

# A loadable module: a shared object named like "_agent.qoface" that exports only QOFACE_1.
# Static libraries linked into it stay private to it, so two modules never share their copies.
function(orvil_add_module name)
    cmake_parse_arguments(A "" "FILE_NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${A_SOURCES})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${A_FILE_NAME}"
        SUFFIX ".qoface"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name} PRIVATE ${A_LIBS} orvil_warnings)
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
endfunction()

# What ships is linked with the search path it is installed with, which serves the build tree too:
# rewriting it at install needs room left in the build's path, which the linker fills with empty
# entries, and the loader takes an empty entry for the working folder.

# Installs a module file or shared library into the library folder where the switchboard looks
# from the installed programs; it finds the shared libraries it needs beside it.
function(orvil_install_library target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} LIBRARY DESTINATION ${ORVIL_INSTALL_MODULE_DIR})
endfunction()

# Installs a program into the binary folder; it finds the shared libraries in the installed library
# folder, or beside it in the build tree.
function(orvil_install_program target)
    set_target_properties(${target} PROPERTIES
        INSTALL_RPATH "$ORIGIN/${ORVIL_MODULE_DIR_FROM_PROGRAM};$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# At start the loader looks up each of the tens of thousands of symbols a program and its
# libraries use by walking the loaded libraries in order (the program, the libraries it names in
# the order it names them, then theirs) until one defines it. Left to the link, the libraries most
# looked up in (the toolkit's, the C library, the graphics dispatch library, and for a program with
# a web view a speech synthesis voice library with tens of thousands of look-ups into its own
# tables) come tens of libraries down that walk. A program names them first with this, in the
# order of how often they are looked up (LD_DEBUG=bindings); each of them is loaded anyway.
# SUITE_COMMON stands for the suite library; ":libname.so.N" names a library by its file.
function(orvil_order_loader_search target)
    set(libraries)
    foreach(library ${ARGN})
        if(library STREQUAL "SUITE_COMMON")
            list(APPEND libraries $<TARGET_FILE:suite_common>)
        else()
            list(APPEND libraries -l${library})
        endif()
    endforeach()
    # Link options come before the objects on the command line, so these are named first.
    target_link_options(${target} PRIVATE LINKER:--push-state,--no-as-needed ${libraries} LINKER:--pop-state)
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt, in name order. Libraries made of many
# folders use it so that a new folder needs no edit of its parent.
macro(orvil_add_subfolders)
    file(GLOB _orvil_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _orvil_children)
    foreach(_orvil_child ${_orvil_children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_orvil_child}/CMakeLists.txt)
            add_subdirectory(${_orvil_child})
        endif()
    endforeach()
endmacro()
