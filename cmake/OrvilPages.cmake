# Embedded web pages: npm libraries from the committed lock file, and one self-contained document
# per page, compiled into the library that shows it.
find_program(NODE_PROGRAM node REQUIRED)

set(ORVIL_NODE_MODULES_STAMP ${CMAKE_BINARY_DIR}/pages/node_modules.stamp)
add_custom_command(OUTPUT ${ORVIL_NODE_MODULES_STAMP}
    COMMAND ${NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/scripts/ensure-node-modules.js ${ORVIL_NODE_MODULES_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/package.json ${CMAKE_SOURCE_DIR}/package-lock.json
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the pages' npm libraries"
    VERBATIM)
# Owns the rule above: pages in other folders depend on the stamp file and on this target.
add_custom_target(orvil_node_modules DEPENDS ${ORVIL_NODE_MODULES_STAMP})

# orvil_add_page(<target> TEMPLATE <page.html> SYMBOL <C++ name> [DEPENDS <page sources>...])
# Bundles the template into <build>/pages/<name>.html and adds a source defining
# "extern const char SYMBOL[]" (the document) to <target>. Paths beginning with "@build/" in the
# template name files of the build folder; list them, and what makes them, in DEPENDS.
function(orvil_add_page target)
    cmake_parse_arguments(A "" "TEMPLATE;SYMBOL" "DEPENDS" ${ARGN})
    get_filename_component(name ${A_TEMPLATE} NAME_WE)
    set(html ${CMAKE_BINARY_DIR}/pages/${name}.html)
    set(cpp ${CMAKE_BINARY_DIR}/pages/${name}_page.cpp)
    add_custom_command(OUTPUT ${html} ${cpp}
        COMMAND ${NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/scripts/bundle-page.js ${A_TEMPLATE} ${html}
                --cpp ${cpp} --symbol ${A_SYMBOL} --build ${CMAKE_BINARY_DIR}
        DEPENDS ${A_TEMPLATE} ${A_DEPENDS} ${CMAKE_SOURCE_DIR}/scripts/bundle-page.js ${ORVIL_NODE_MODULES_STAMP}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Bundling page ${name}"
        VERBATIM)
    target_sources(${target} PRIVATE ${cpp})
    add_dependencies(${target} orvil_node_modules)
endfunction()
