# SPDX-License-Identifier: MIT
# Debian packages with `cpack -G DEB` from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr, one per install component, by use:
#   qelvo-barcode          the window (a desktop takes this)
#   qelvo-barcode-cli      the exporter, without Qt (a server takes this),
#                          and its dynamically linked twin
#   qelvo-barcode-server   the label service over HTTP, without Qt
#   libqelvo-tbarcode2     the engine's shared library
#   libqelvo-qtcanvas2     its Qt canvas
#   libqelvo-drawing2      its SVG, PNG and PDF pictures
#   libqelvo-barcode-dev   the engine's and the drawing library's headers,
#                          CMake package and pkg-config files (no Qt)
#   libqelvo-qtcanvas-dev  the same for the Qt canvas
# The programs carry the engine linked in and need none of the libraries.
# A library package is named for its SONAME (Install.cmake), so that one of
# a release with another SONAME installs beside it: they share no file.
set(CPACK_PACKAGE_NAME qelvo-barcode)
set(CPACK_PACKAGE_VENDOR "The Qelvo developers")
set(CPACK_PACKAGE_CONTACT "The Qelvo developers <qelvo@qelvo.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Each package's first description line is its synopsis; a project-wide
# summary would be put in front of every one of them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${QELVO_COMPONENTS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt canvas's and the drawing library need the engine's, which is not
# yet installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

foreach(component ${QELVO_COMPONENTS})
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${QELVO_PACKAGE_${component}})
endforeach()
set(CPACK_DEBIAN_EXPORTER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION web)
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx")
set(CPACK_DEBIAN_TBARCODE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_QTCANVAS_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DRAWING_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_QTCANVAS-DEV_PACKAGE_SECTION libdevel)

# The libraries' packages: a shlibs file for the programs built on them,
# and ldconfig run by dpkg's trigger. CPack would call ldconfig from
# maintainer scripts of its own unless given some, which here do nothing.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
foreach(component TBARCODE QTCANVAS DRAWING)
    set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_EXTRA
        ${PROJECT_SOURCE_DIR}/packaging/triggers
        ${PROJECT_SOURCE_DIR}/packaging/postinst
        ${PROJECT_SOURCE_DIR}/packaging/postrm)
    set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endforeach()

# Beyond the libraries dpkg-shlibdeps finds: the window's Chinese labels and
# the canvas's OCR-B digits come from fonts that Qt finds when it runs; the
# exporter's read-back adds zbar's reading where libzbar0 is installed.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, fonts-ocr-b")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "qelvo-barcode-cli")
set(CPACK_DEBIAN_EXPORTER_PACKAGE_SUGGESTS "libzbar0")
# The exporter linked whole carries code of glibc, of GCC's runtime
# (libstdc++, libgcc) and of zlib: Built-Using names the sources whose
# licences ask that they be kept beside it, Static-Built-Using every source
# linked in, so that their updates are known to need a rebuild. CPack has
# no field of either: each is a line after the field before it.
if(QELVO_STATIC_CLI)
    string(REGEX MATCH "^[0-9]+" gcc_major ${CMAKE_CXX_COMPILER_VERSION})
    set(built_using)
    foreach(dev libc6-dev libstdc++-${gcc_major}-dev zlib1g-dev)
        execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${dev}
            OUTPUT_VARIABLE source RESULT_VARIABLE failed ERROR_QUIET)
        if(failed)
            message(FATAL_ERROR "dpkg-query knows no ${dev}, whose archive the exporter is linked with")
        endif()
        list(APPEND built_using "${source}")
    endforeach()
    list(JOIN built_using ", " static_built_using)
    list(REMOVE_AT built_using -1)
    list(JOIN built_using ", " built_using)
    string(APPEND CPACK_DEBIAN_EXPORTER_PACKAGE_SUGGESTS
        "\nBuilt-Using: ${built_using}\nStatic-Built-Using: ${static_built_using}")
endif()
set(CPACK_DEBIAN_QTCANVAS-DEV_PACKAGE_DEPENDS "qt6-base-dev")
# Files that 1.0.0 packed elsewhere: the exporter, its man page and its
# completion were in the window's package, the Qt canvas's header, link,
# CMake targets and pkg-config file in libqelvo-barcode-dev.
set(CPACK_DEBIAN_EXPORTER_PACKAGE_BREAKS "qelvo-barcode (<< 2.0.0)")
set(CPACK_DEBIAN_EXPORTER_PACKAGE_REPLACES "qelvo-barcode (<< 2.0.0)")
set(CPACK_DEBIAN_QTCANVAS-DEV_PACKAGE_BREAKS "libqelvo-barcode-dev (<< 2.0.0)")
set(CPACK_DEBIAN_QTCANVAS-DEV_PACKAGE_REPLACES "libqelvo-barcode-dev (<< 2.0.0)")

set(CPACK_COMPONENT_QTCANVAS_DEPENDS tbarcode)
set(CPACK_COMPONENT_DRAWING_DEPENDS tbarcode)
set(CPACK_COMPONENT_DEV_DEPENDS tbarcode drawing)
set(CPACK_COMPONENT_QTCANVAS-DEV_DEPENDS qtcanvas dev)

# Each package's synopsis, then its description.
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "desktop barcode generator with a Chinese interface
Qelvo draws 23 one-dimensional symbologies (the 2-of-5 family, Code 39,
Code 128, Code 93, MSI, PostNet, Codabar, EAN-8, EAN-13, UPC-A, UPC-E, the
UPC add-ons and EAN-128). The window redraws the symbol as the data is
typed, tells what a scanner reads of it, copies it to the clipboard as a
bitmap or prints it.
.
The command-line exporter is in the package qelvo-barcode-cli.")
set(CPACK_DEBIAN_EXPORTER_DESCRIPTION "command-line barcode exporter to SVG, PNG and PDF
qelvo-barcode-cli writes the 23 one-dimensional symbologies of Qelvo
(EAN-13, EAN-8, UPC-A, UPC-E and their add-ons, Code 128, EAN-128, Code 39,
Code 93, the 2-of-5 family, Codabar, MSI, PostNet) as SVG, PNG or PDF files,
one at a time or in batches, in the standard retail layout or the engine's
own. It refuses a text its symbol would alter, and with --verify or
--strict reads the written picture back.
.
It needs no graphical toolkit: its fonts' outlines are built in.")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "barcode label service over HTTP
qelvo-barcode-server serves the labels of qelvo-barcode-cli over HTTP:
GET /v1/TYPE.svg|png|pdf with the exporter's options as parameters, and a
batch of texts as one PDF. It draws with the exporter's own code, caches
labels it has drawn, exposes Prometheus metrics and drains on SIGTERM.
.
A socket-activated systemd unit is installed, not enabled, and an nginx
example is among the documents.")
set(CPACK_DEBIAN_TBARCODE_DESCRIPTION "Qelvo barcode engine - shared library
TBarcode encodes 23 one-dimensional symbologies and paints them, rotated and
captioned, on any canvas a program gives it. Standard C++ only.")
set(CPACK_DEBIAN_QTCANVAS_DESCRIPTION "Qelvo barcode engine - Qt 6 canvas library
Draws the symbols of the Qelvo barcode engine through a QPainter, onto a
QImage, a widget or a printer page.")
set(CPACK_DEBIAN_DRAWING_DESCRIPTION "Qelvo barcode engine - SVG, PNG and PDF pictures library
Writes the symbols of the Qelvo barcode engine as SVG, PNG or PDF files in
memory, in the standard label layout or as the engine draws them, and PDF
documents of many pages into any sink. No toolkit.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Qelvo barcode engine - development files
Headers under qelvo/ for TBarcode, its canvas interface, the standard label
layout and the drawing library, the CMake package QelvoBarcode
(Qelvo::tbarcode, Qelvo::drawing) and the pkg-config files qelvo-tbarcode
and qelvo-drawing. No Qt is needed; the Qt canvas's development files are
in libqelvo-qtcanvas-dev.")
set(CPACK_DEBIAN_QTCANVAS-DEV_DESCRIPTION "Qelvo barcode engine - Qt 6 canvas development files
The header qelvo/QtCanvas.h, the target Qelvo::qtcanvas of the CMake package
QelvoBarcode and the pkg-config file qelvo-qtcanvas, for programs that draw
the engine's symbols with a QPainter.")

include(CPack)
