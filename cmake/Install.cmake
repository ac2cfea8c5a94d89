# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, in components that are also the Debian
# packages: the window with its desktop files, the exporter, each library's
# runtime, the development files of the engine and its drawing library (no
# Qt), and those of the Qt canvas.
include(CMakePackageConfigHelpers)

set(QELVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QelvoBarcode)
set(QELVO_APP_ID org.qelvo.barcode)
# The Debian package of each component.
set(QELVO_PACKAGE_window qelvo-barcode)
set(QELVO_PACKAGE_exporter qelvo-barcode-cli)
set(QELVO_PACKAGE_server qelvo-barcode-server)
set(QELVO_PACKAGE_tbarcode libqelvo-tbarcode${PROJECT_VERSION_MAJOR})
set(QELVO_PACKAGE_qtcanvas libqelvo-qtcanvas${PROJECT_VERSION_MAJOR})
set(QELVO_PACKAGE_drawing libqelvo-drawing${PROJECT_VERSION_MAJOR})
set(QELVO_PACKAGE_dev libqelvo-barcode-dev)
set(QELVO_PACKAGE_qtcanvas-dev libqelvo-qtcanvas-dev)
set(QELVO_COMPONENTS window exporter server tbarcode qtcanvas drawing dev qtcanvas-dev)

# The programs link the engine statically: they install and run on their own,
# with no library search path to get right.
install(TARGETS qelvo-barcode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
install(TARGETS qelvo-barcode-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT exporter)
# The exporter's read-back, loaded when --verify or --strict asks, and the
# exporter's dynamically linked twin, which the one linked whole hands the
# read-back and the matrix symbols to: private files beside the libraries,
# not ones for other programs.
if(TARGET qelvo-readback)
    install(TARGETS qelvo-readback LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qelvo COMPONENT exporter)
endif()
if(TARGET qelvo-barcode-cli-twin)
    install(TARGETS qelvo-barcode-cli-twin RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/qelvo COMPONENT exporter)
    # Why lintian's words on a program linked whole do not apply.
    install(FILES packaging/lintian/qelvo-barcode-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT exporter)
endif()

install(TARGETS qelvo-tbarcode EXPORT QelvoBarcodeTbarcode
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT tbarcode NAMELINK_COMPONENT dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(TARGETS qelvo-qtcanvas EXPORT QelvoBarcodeQtcanvas
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qtcanvas NAMELINK_COMPONENT qtcanvas-dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qtcanvas-dev)
install(TARGETS qelvo-drawing EXPORT QelvoBarcodeDrawing
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT drawing NAMELINK_COMPONENT dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${QELVO_TBARCODE_HEADERS} ${QELVO_DRAWING_HEADERS}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelvo COMPONENT dev)
install(FILES ${QELVO_QTCANVAS_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelvo COMPONENT qtcanvas-dev)

# find_package(QelvoBarcode): the engine and the drawing library always, the
# Qt canvas where its development files are installed (a package of their
# own) and Qt 6 is found. A static drawing library needs zlib's.
install(EXPORT QelvoBarcodeTbarcode NAMESPACE Qelvo:: DESTINATION ${QELVO_CMAKE_DIR} COMPONENT dev)
install(EXPORT QelvoBarcodeDrawing NAMESPACE Qelvo:: DESTINATION ${QELVO_CMAKE_DIR} COMPONENT dev)
if(QELVO_SHARED_LIBS)
    set(QELVO_DRAWING_NEEDS_ZLIB OFF)
else()
    set(QELVO_DRAWING_NEEDS_ZLIB ON)
endif()
install(EXPORT QelvoBarcodeQtcanvas NAMESPACE Qelvo:: DESTINATION ${QELVO_CMAKE_DIR} COMPONENT qtcanvas-dev)
configure_package_config_file(cmake/QelvoBarcodeConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/QelvoBarcodeConfig.cmake INSTALL_DESTINATION ${QELVO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/QelvoBarcodeConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/QelvoBarcodeConfig.cmake
              ${PROJECT_BINARY_DIR}/cmake/QelvoBarcodeConfigVersion.cmake
    DESTINATION ${QELVO_CMAKE_DIR} COMPONENT dev)

# pkg-config files that find their prefix from where they lie, so that an
# install into any prefix is usable as it is.
file(RELATIVE_PATH QELVO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QELVO_PC_TO_PREFIX "${QELVO_PC_TO_PREFIX}")
foreach(pc_component qelvo-tbarcode:dev qelvo-drawing:dev qelvo-qtcanvas:qtcanvas-dev)
    string(REPLACE ":" ";" pc_component ${pc_component})
    list(GET pc_component 0 pc)
    list(GET pc_component 1 component)
    configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
endforeach()

# The window's desktop entry, AppStream metainfo and icons; the exporter's
# bash completion.
install(FILES data/${QELVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
install(FILES data/${QELVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
foreach(size 16 24 32 48 64 128 256)
    install(FILES data/icons/${size}/qelvo-barcode.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT window)
endforeach()
install(FILES data/bash-completion/qelvo-barcode-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT exporter)

# Man pages and the Debian changelogs, compressed as Debian wants them
# (-n: no name or time stamp, so the bytes depend on the text only).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(qelvo_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${output}
        DEPENDS ${source} VERBATIM)
endfunction()
set(compressed)
foreach(page_component qelvo-barcode:window qelvo-barcode-cli:exporter qelvo-barcode-server:server)
    string(REPLACE ":" ";" page_component ${page_component})
    list(GET page_component 0 page)
    list(GET page_component 1 component)
    qelvo_gzip(${PROJECT_SOURCE_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    list(APPEND compressed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
qelvo_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
list(APPEND compressed ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(qelvo-compressed-docs ALL DEPENDS ${compressed})

# Every package carries the licence and its changelog in its own folder (a
# native package's changelog, as the Debian version has no revision).
foreach(component ${QELVO_COMPONENTS})
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${QELVO_PACKAGE_${component}})
    install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${doc} COMPONENT ${component})
endforeach()
