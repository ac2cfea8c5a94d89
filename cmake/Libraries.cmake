# SPDX-License-Identifier: MIT
# The installable libraries: the engine, its Qt canvas and the drawing
# library (SVG, PNG, PDF) as versioned shared
# libraries (static with QELVO_SHARED_LIBS=OFF) from the objects the in-tree
# static libraries are made of, and the version header.

option(QELVO_SHARED_LIBS "Build the installed libraries shared (OFF: static)" ON)
if(QELVO_SHARED_LIBS)
    set(qelvo_library_type SHARED)
else()
    set(qelvo_library_type STATIC)
endif()

configure_file(${PROJECT_SOURCE_DIR}/Tbarcode/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
target_include_directories(tbarcode-objects PUBLIC $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>)

# The headers a program built on the engine includes as <qelvo/...>;
# their quote-includes of each other resolve within that folder.
set(QELVO_TBARCODE_HEADERS
    ${PROJECT_SOURCE_DIR}/Tbarcode/Barcode.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/BarcodeErrors.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/BarcodeTypes.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/Canvas.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/EncodedSymbol.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/Export.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/bcchksum.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/Scene.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/StandardLayout.h
    ${PROJECT_SOURCE_DIR}/Tbarcode/Scene.h
    ${PROJECT_SOURCE_DIR}/matrix/MatrixSymbol.h
    ${PROJECT_BINARY_DIR}/generated/Version.h
)
set(QELVO_QTCANVAS_HEADERS ${PROJECT_SOURCE_DIR}/qtcanvas/QtCanvas.h)
set(QELVO_DRAWING_HEADERS ${PROJECT_SOURCE_DIR}/drawing/Picture.h ${PROJECT_SOURCE_DIR}/drawing/ByteSink.h
    ${PROJECT_SOURCE_DIR}/drawing/MatrixPicture.h)

function(qelvo_installable_library name objects export_name)
    add_library(${name} ${qelvo_library_type} $<TARGET_OBJECTS:${objects}>)
    target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${name} INTERFACE cxx_std_20)
    set_target_properties(${name} PROPERTIES
        EXPORT_NAME ${export_name}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
        ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
        AUTOMOC OFF)
    add_library(Qelvo::${export_name} ALIAS ${name})
endfunction()

qelvo_installable_library(qelvo-tbarcode tbarcode-objects tbarcode)
# The matrix symbols too; libzint stays private to the shared library (by
# name, so that a static one's users link the system's).
target_sources(qelvo-tbarcode PRIVATE $<TARGET_OBJECTS:tbarcode-matrix-objects>)
target_link_libraries(qelvo-tbarcode PRIVATE zint)
qelvo_installable_library(qelvo-qtcanvas qtcanvas-objects qtcanvas)
target_link_libraries(qelvo-qtcanvas PUBLIC qelvo-tbarcode Qt6::Gui)
find_package(ZLIB REQUIRED)
qelvo_installable_library(qelvo-drawing drawing-objects drawing)
target_link_libraries(qelvo-drawing PUBLIC qelvo-tbarcode PRIVATE ZLIB::ZLIB)
if(QELVO_SHARED_LIBS AND NOT QELVO_SANITIZE)
    # Every engine symbol it needs is one the engine's library exports.
    target_link_options(qelvo-drawing PRIVATE -Wl,--no-undefined)
endif()
