# Third-party packages, all from the distribution.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview aui html propgrid stc net xml core base)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS context)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
pkg_check_modules(LIBGIT2 REQUIRED IMPORTED_TARGET GLOBAL libgit2)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

# wxWidgets split by layer: logic links wx_base only, windows link wx_gui.
add_library(wx_base INTERFACE)
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_link_libraries(wx_base INTERFACE -lwx_baseu-3.2 Threads::Threads)

add_library(wx_gui INTERFACE)
target_link_libraries(wx_gui INTERFACE wx_base
    -lwx_gtk3u_webview-3.2 -lwx_gtk3u_stc-3.2 -lwx_gtk3u_propgrid-3.2 -lwx_gtk3u_aui-3.2
    -lwx_gtk3u_html-3.2 -lwx_gtk3u_core-3.2 -lwx_baseu_xml-3.2 -lwx_baseu_net-3.2)
