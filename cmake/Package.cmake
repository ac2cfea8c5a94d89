# SPDX-License-Identifier: MIT
# Debian packages with `cpack -G DEB` from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr, one per install component:
#   qelvo-barcode         the two programs (engine linked in: installs alone)
#   libqelvo-tbarcode1    the engine's shared library
#   libqelvo-qtcanvas1    its Qt canvas
#   libqelvo-drawing1     its SVG, PNG and PDF pictures
#   libqelvo-barcode-dev  headers, CMake package, pkg-config files
set(CPACK_PACKAGE_NAME qelvo-barcode)
set(CPACK_PACKAGE_VENDOR "The Qelvo developers")
set(CPACK_PACKAGE_CONTACT "The Qelvo developers <qelvo@qelvo.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs tbarcode qtcanvas drawing dev)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt canvas's and the drawing library need the engine's, which is not
# yet installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${QELVO_PACKAGE_programs})
set(CPACK_DEBIAN_TBARCODE_PACKAGE_NAME ${QELVO_PACKAGE_tbarcode})
set(CPACK_DEBIAN_QTCANVAS_PACKAGE_NAME ${QELVO_PACKAGE_qtcanvas})
set(CPACK_DEBIAN_DRAWING_PACKAGE_NAME ${QELVO_PACKAGE_drawing})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${QELVO_PACKAGE_dev})
set(CPACK_DEBIAN_TBARCODE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_QTCANVAS_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DRAWING_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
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
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev")

set(CPACK_COMPONENT_QTCANVAS_DEPENDS tbarcode)
set(CPACK_COMPONENT_DRAWING_DEPENDS tbarcode)
set(CPACK_COMPONENT_DEV_DEPENDS tbarcode qtcanvas drawing)

set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "desktop barcode generator and command-line exporter
 Qelvo draws 23 one-dimensional symbologies (the 2-of-5 family, Code 39,
 Code 128, Code 93, MSI, PostNet, Codabar, EAN-8, EAN-13, UPC-A, UPC-E, the
 UPC add-ons and EAN-128). The window redraws the symbol as the data is
 typed, copies it to the clipboard or prints it; qelvo-barcode-cli writes
 symbols as SVG, PNG or PDF, one at a time or in batches.")
set(CPACK_COMPONENT_TBARCODE_DESCRIPTION "Qelvo barcode engine - shared library
 TBarcode encodes 23 one-dimensional symbologies and paints them, rotated and
 captioned, on any canvas. Standard C++ only.")
set(CPACK_COMPONENT_QTCANVAS_DESCRIPTION "Qelvo barcode engine - canvas on Qt 6
 Draws the symbols of the Qelvo barcode engine through a QPainter, onto a
 QImage, a widget or a printer page.")
set(CPACK_COMPONENT_DRAWING_DESCRIPTION "Qelvo barcode engine - SVG, PNG and PDF pictures
 Writes the symbols of the Qelvo barcode engine as SVG, PNG or PDF files in
 memory, in the standard label layout or as the engine draws them, and PDF
 documents of many pages into any sink. No toolkit.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Qelvo barcode engine - development files
 Headers under qelvo/, the CMake package QelvoBarcode (Qelvo::tbarcode,
 Qelvo::drawing, Qelvo::qtcanvas) and the pkg-config files qelvo-tbarcode,
 qelvo-drawing and qelvo-qtcanvas.")

include(CPack)
