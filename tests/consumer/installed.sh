#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks an install of the project made with `cmake --install`:
#   installed.sh install    BUILD PREFIX       install BUILD into PREFIX afresh
#   installed.sh layout     PREFIX [static]    files, SONAMEs, exports, desktop files
#   installed.sh programs   PREFIX WORK        both programs as installed
#   installed.sh formats    PREFIX WORK        the installed exporter writes every format,
#                                              on the system's libstdc++
#   installed.sh completion PREFIX             the exporter's bash completion
#   installed.sh cmake      PREFIX WORK [ARGS] the consumer through find_package
#   installed.sh pkgconfig  PREFIX WORK [ARGS] the consumer through pkg-config
# ARGS go to the consumer's cmake configure (the sanitizer build's flags).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode}
expected="EAN-13:4006381333931"
skip=77

fail() {
  echo "installed.sh $mode: $*" >&2
  exit 1
}

# zbarimg's reading of one picture, which must be the consumer's EAN-13.
expect_ean13() {
  local got
  got=$(zbarimg --quiet --nodbus "$1" 2>&1) || fail "zbarimg read nothing in $1: $got"
  [[ $got == "$expected" ]] || fail "$1 reads as '$got', not '$expected'"
}

# The consumer's QR Code, read by zbar.
expect_qr() {
  local got
  got=$(zbarimg --quiet --nodbus "$1" 2>&1) || fail "zbarimg read nothing in $1: $got"
  [[ $got == "QR-Code:Qelvo QR" ]] || fail "$1 reads as '$got', not the QR Code"
}

# Both decoders' reading of a picture, which must be the EAN-13 with its
# add-on that draw_pictures writes.
expect_ean13_addon() {
  local zbar zxing
  zbar=$(zbarimg --quiet --nodbus -Sean5.enable=1 "$1" 2>&1 | LC_ALL=C sort) || fail "zbarimg read nothing in $1: $zbar"
  [[ $zbar == $'EAN-13:9780143007234\nEAN-5:51299' ]] || fail "$1 reads with zbar as '$zbar'"
  # zxing-cpp may report the main symbol alone beside it with its add-on.
  zxing=$(ZXingReader -noscale "$1" 2>&1 | sed -n 's/^Text: *//p')
  grep -qx '"9780143007234 51299"' <<<"$zxing" || fail "$1 reads with zxing-cpp as '$zxing'"
}

# draw_pictures' SVG, PNG and PDFs (the one-page one and the document's
# first page), each read by both decoders.
check_pictures() {
  local work=$1
  # The drawing library finds the engine beside it as the loader's cache
  # would after ldconfig; a consumer's own search path covers only what it
  # links itself.
  LD_LIBRARY_PATH=$(libdir_of "$prefix") "$work/draw_pictures" "$work/label" >/dev/null
  xmllint --noout "$work/label.svg"
  rsvg-convert -z 2 -b white -o "$work/label-svg.png" "$work/label.svg"
  expect_ean13_addon "$work/label-svg.png"
  expect_ean13_addon "$work/label.png"
  pdftoppm -r 300 -png -singlefile "$work/label.pdf" "$work/label-pdf"
  expect_ean13_addon "$work/label-pdf.png"
  pdftoppm -r 300 -png -f 1 -l 1 -singlefile "$work/label-document.pdf" "$work/label-document"
  expect_ean13_addon "$work/label-document.png"
  [[ $(pdfinfo "$work/label-document.pdf" | sed -n 's/^Pages: *//p') == 2 ]] || fail "the document has not 2 pages"
}

libdir_of() {
  local pc
  pc=$(find "$1" -name qelvo-tbarcode.pc -print -quit)
  [[ -n $pc ]] || fail "no qelvo-tbarcode.pc under $1"
  dirname "$(dirname "$pc")"
}

# The shared libraries: SONAMEs of the installed version's major number,
# and only the interface exported (the class and the check digit, not the
# encoders' helpers).
check_shared_libraries() {
  local major
  major=$(sed -n 's/^#define QELVO_VERSION_MAJOR \([0-9]*\)$/\1/p' "$2/include/qelvo/Version.h")
  [[ -n $major ]] || fail "include/qelvo/Version.h has no major version"
  for lib in qelvo-tbarcode qelvo-qtcanvas qelvo-drawing; do
    so=$1/lib$lib.so
    readelf -d "$so" | grep -q "Library soname: \[lib$lib.so.$major\]" || fail "lib$lib.so has no SONAME lib$lib.so.$major"
    [[ -f $so.$major && -L $so.$major ]] || fail "lib$lib.so.$major is not a link to the versioned file"
  done
  exports=$(nm -D --defined-only -C "$1/libqelvo-tbarcode.so")
  for symbol in 'qelvo::TBarcode::PaintTo' 'qelvo::Modulo10CheckDigit' 'typeinfo for qelvo::Exception' \
    'vtable for qelvo::TCanvas' 'qelvo::TMatrixSymbol::TMatrixSymbol'; do
    grep -qF "$symbol" <<<"$exports" || fail "libqelvo-tbarcode.so does not export $symbol"
  done
  # Neither the encoders' helpers nor an exported class's private functions.
  if grep -E 'qelvo::(FindCode39|FindCode93Char|SupplementCheckDigit|TBarcode::(Encode(EAN|UPC|Code|MSI|PostNet|Codabar|Interleaved|Industrial|Matrix)|Keep|CheckPaintable))' \
    <<<"$exports" >&2; then
    fail "libqelvo-tbarcode.so exports internal functions"
  fi
  exports=$(nm -D --defined-only -C "$1/libqelvo-drawing.so")
  for symbol in 'qelvo::MakePicture' 'qelvo::TPdfDocument::Add' 'typeinfo for qelvo::EPictureTooLarge'; do
    grep -qF "$symbol" <<<"$exports" || fail "libqelvo-drawing.so does not export $symbol"
  done
  if grep -E 'qelvo::drawing::' <<<"$exports" >&2; then
    fail "libqelvo-drawing.so exports its canvases"
  fi
  exports=$(nm -D --defined-only -C "$1/libqelvo-qtcanvas.so")
  if grep -E 'qelvo::TQtCanvas::(FillBox|DrawPolygon|DeviceBox|DirectTarget|FillsOwnOutline)' <<<"$exports" >&2; then
    fail "libqelvo-qtcanvas.so exports the canvas's private functions"
  fi
}

case $mode in
  install)
    build=${2:?build dir}
    prefix=${3:?prefix}
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;

  layout)
    prefix=${2:?prefix}
    kind=${3:-shared}
    for tool in desktop-file-validate appstreamcli man readelf nm; do
      command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)" >&2; exit $skip; }
    done
    libdir=$(libdir_of "$prefix")
    for f in bin/qelvo-barcode bin/qelvo-barcode-cli \
      include/qelvo/Barcode.h include/qelvo/Canvas.h include/qelvo/BarcodeErrors.h \
      include/qelvo/bcchksum.h include/qelvo/Export.h include/qelvo/Version.h include/qelvo/QtCanvas.h \
      include/qelvo/Picture.h include/qelvo/ByteSink.h \
      share/man/man1/qelvo-barcode.1.gz share/man/man1/qelvo-barcode-cli.1.gz \
      share/applications/org.qelvo.barcode.desktop share/metainfo/org.qelvo.barcode.metainfo.xml \
      share/bash-completion/completions/qelvo-barcode-cli \
      share/icons/hicolor/48x48/apps/qelvo-barcode.png share/icons/hicolor/256x256/apps/qelvo-barcode.png; do
      [[ -e $prefix/$f ]] || fail "$f is not installed"
    done
    # The programs carry the engine; nothing of the build tree is looked up.
    for p in qelvo-barcode qelvo-barcode-cli; do
      if readelf -d "$prefix/bin/$p" | grep -E 'RPATH|RUNPATH|qelvo' >&2; then
        fail "$p keeps a search path or needs a library of ours"
      fi
    done
    if [[ $kind == static ]]; then
      for lib in qelvo-tbarcode qelvo-qtcanvas qelvo-drawing; do
        [[ -f $libdir/lib$lib.a ]] || fail "lib$lib.a is not installed"
      done
    else
      check_shared_libraries "$libdir" "$prefix"
    fi
    desktop-file-validate "$prefix/share/applications/org.qelvo.barcode.desktop"
    # Offline: the metainfo's homepage and screenshot are placeholders that
    # no test may depend on fetching.
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.qelvo.barcode.metainfo.xml" >/dev/null
    for page in "$prefix"/share/man/man1/*.1.gz; do
      gzip -t "$page"
      warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      [[ -z $warnings ]] || fail "$page: $warnings"
    done
    ;;

  programs)
    prefix=${2:?prefix}
    work=${3:?work dir}
    rm -rf "$work" && mkdir -p "$work"
    # --help and --version need no display.
    for p in qelvo-barcode qelvo-barcode-cli; do
      version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$p" --version)
      [[ $version =~ ^$p\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$p --version says '$version'"
      # Its man page's footer names the same version.
      title=$(gzip -dc "$prefix/share/man/man1/$p.1.gz" | sed -n '/^\.TH /p')
      [[ $title == *"\"Qelvo ${version#"$p "}\""* ]] || fail "$p.1 is titled '$title', the program says '$version'"
      env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$p" --help | grep -q "Usage: $p" || fail "$p --help"
    done
    (cd / && "$prefix/bin/qelvo-barcode-cli" -c -o "$work/ean.png" 400638133393)
    expect_ean13 "$work/ean.png"
    ;;

  formats)
    prefix=${2:?prefix}
    work=${3:?work dir}
    rm -rf "$work" && mkdir -p "$work"
    cli=$prefix/bin/qelvo-barcode-cli
    # Linked whole, the exporter hands the read-back and the matrix symbols
    # to its twin, which uses the system's libraries.
    dynamic=$cli
    if ! readelf -lW "$cli" | grep -q INTERP; then
      dynamic=$(libdir_of "$prefix")/qelvo/qelvo-barcode-cli
      [[ -x $dynamic ]] || fail "the exporter is linked whole and its twin $dynamic is not installed"
    fi
    if readelf -d "$dynamic" | grep -q 'NEEDED.*libstdc++'; then :; else
      fail "$dynamic carries its own libstdc++, which the system's updates do not reach"
    fi
    cd "$work"
    "$cli" -c --show code -o caption.png 400638133393
    expect_ean13 caption.png
    "$cli" --layout classic -c -a 90 -o turned.png 400638133393
    expect_ean13 turned.png
    "$cli" --layout classic -c --show both -o ean.pdf 400638133393
    pdftoppm -r 300 -png -singlefile ean.pdf page
    expect_ean13 page.png
    "$cli" -c --show code -o ean.svg 400638133393
    xmllint --noout ean.svg
    grep -q '<svg' ean.svg || fail "ean.svg holds no <svg> element"
    # The read-back module, found from where the program lies.
    got=$("$cli" --verify -c -o checked.png 400638133393 2>&1) || fail "--verify as installed: $got"
    [[ $got == *'reads as typed: "4006381333931" (EAN-13)'* ]] || fail "--verify as installed says '$got'"
    "$cli" -t QRCODE -o qr.png "Qelvo 2-D"
    got=$(zbarimg --quiet --nodbus qr.png) || fail "zbarimg read nothing in the installed exporter's QR Code"
    [[ $got == 'QR-Code:Qelvo 2-D' ]] || fail "the installed exporter's QR Code reads as '$got'"
    ;;

  completion)
    prefix=${2:?prefix}
    helpers=/usr/share/bash-completion/bash_completion
    if [[ ! -r $helpers ]]; then
      echo "bash-completion is not installed: skipped" >&2
      exit $skip
    fi
    # The completion function as bash calls it, for a few command lines.
    complete_line() {
      PATH=$prefix/bin:$PATH bash -c '
        source "$1"; source "$2"; shift 2
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _qelvo_barcode_cli qelvo-barcode-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$helpers" "$prefix/share/bash-completion/completions/qelvo-barcode-cli" "$@"
    }
    got=$(complete_line qelvo-barcode-cli -t CodeEAN1)
    [[ $got == $'CodeEAN128A\nCodeEAN128B\nCodeEAN128C\nCodeEAN13\nCodeEAN14' ]] || fail "-t CodeEAN1 completes to '$got'"
    got=$(complete_line qelvo-barcode-cli -t code1)
    [[ $got == $'Code128\nCode128A\nCode128B\nCode128C' ]] || fail "-t code1 completes to '$got'"
    got=$(complete_line qelvo-barcode-cli --ch)
    [[ $got == $'--check-method\n--checksum' ]] || fail "--ch completes to '$got'"
    got=$(complete_line qelvo-barcode-cli --show b)
    [[ $got == both ]] || fail "--show b completes to '$got'"
    got=$(complete_line qelvo-barcode-cli -f p)
    [[ $got == $'pdf\npng' ]] || fail "-f p completes to '$got'"
    ;;

  cmake)
    prefix=${2:?prefix}
    work=${3:?work dir}
    shift 3
    rm -rf "$work"
    cmake -S "$here" -B "$work" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
    cmake --build "$work" >/dev/null
    "$work/draw_ean13" "$work/ean13.pgm" "$work/qr.pgm"
    expect_ean13 "$work/ean13.pgm"
    expect_qr "$work/qr.pgm"
    check_pictures "$work"
    mkdir -m 700 "$work/runtime"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime "$work/draw_ean13_qt" "$work/ean13.png"
    expect_ean13 "$work/ean13.png"
    # The engine alone, where no Qt is found: the package still configures.
    cmake -S "$here" -B "$work/engine-only" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DQELVO_ENGINE_ONLY=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON "$@" >/dev/null
    cmake --build "$work/engine-only" >/dev/null
    "$work/engine-only/draw_ean13" "$work/engine-only.pgm"
    expect_ean13 "$work/engine-only.pgm"
    check_pictures "$work/engine-only"
    ;;

  pkgconfig)
    prefix=${2:?prefix}
    work=${3:?work dir}
    shift 3
    rm -rf "$work"
    libdir=$(libdir_of "$prefix")
    export PKG_CONFIG_PATH=$libdir/pkgconfig
    pkg-config --exists 'qelvo-tbarcode >= 2.0' 'qelvo-qtcanvas >= 2.0' 'qelvo-drawing >= 2.0' ||
      fail "pkg-config does not find the engine"
    cmake -S "$here" -B "$work" -G Ninja -DQELVO_USE_PKG_CONFIG=ON "$@" >/dev/null
    cmake --build "$work" >/dev/null
    "$work/draw_ean13" "$work/ean13.pgm" "$work/qr.pgm"
    expect_ean13 "$work/ean13.pgm"
    expect_qr "$work/qr.pgm"
    check_pictures "$work"
    ;;

  *)
    echo "installed.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
