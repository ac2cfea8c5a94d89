#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed libraries' ABI against the release's, kept as libabigail
# dumps (xz-compressed abidw XML) in packaging/abi/, one named for each
# library's SONAME, beside the types whose changes do not count
# (opaque-types.abignore):
#   abi.sh check PREFIX BASELINES   abidiff each library against its dump:
#                                   added interface is reported and passes,
#                                   anything removed or changed fails
#   abi.sh dump  PREFIX BASELINES   write the dumps afresh (at a release,
#                                   and with a new SONAME, which has none)
# Needs the libraries built with debug information (RelWithDebInfo or
# Debug), from which abidw and abidiff read the types.
set -euo pipefail
mode=${1:?mode}
prefix=${2:?prefix}
baselines=${3:?baselines dir}
skip=77
libraries=(libqelvo-tbarcode libqelvo-drawing libqelvo-qtcanvas)

for tool in abidw abidiff xz readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup --test installs it)" >&2; exit $skip; }
done
pc=$(find "$prefix" -name qelvo-tbarcode.pc -print -quit)
[[ -n $pc ]] || { echo "abi.sh: no qelvo-tbarcode.pc under $prefix" >&2; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in "${libraries[@]}"; do
  link=$libdir/$name.so
  if [[ ! -e $link ]]; then
    echo "skipped: $name.so is not installed (a static build has no ABI to keep)" >&2
    exit $skip
  fi
  # The SONAME names the dump: a library that takes a new one is held to
  # no older release's.
  lib=$(readelf -d "$link" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [[ -n $lib ]] || { echo "abi.sh: $link has no SONAME" >&2; exit 1; }
  so=$libdir/$lib
  sections=$(readelf -S "$so")
  if ! grep -q '\.debug_info' <<<"$sections"; then
    echo "skipped: $lib has no debug information to read its types from (build RelWithDebInfo)" >&2
    exit $skip
  fi
  dump=$baselines/$lib.abi.xz
  case $mode in
    dump)
      abidw --no-show-locs --drop-undefined-syms --no-corpus-path --out-file "$work/$lib.abi" "$so"
      xz -9 -c "$work/$lib.abi" >"$dump"
      echo "abi.sh: wrote $dump" >&2
      ;;
    check)
      [[ -f $dump ]] || {
        echo "abi.sh: no baseline $dump for $lib (a new SONAME's release takes its dump: abi.sh dump)" >&2
        exit 1
      }
      xz -dc "$dump" >"$work/$lib.abi"
      status=0
      abidiff --no-show-locs --suppressions "$baselines/opaque-types.abignore" "$work/$lib.abi" "$so" \
        >"$work/report" 2>&1 || status=$?
      # abidiff's status bits: 1 error, 2 usage, 4 an ABI change, 8 an
      # incompatible one. Only additions are a change that keeps the ABI.
      if ((status & 3)); then
        echo "abi.sh: abidiff failed on $lib:" >&2
        cat "$work/report" >&2
        exit 1
      elif ((status & 8)) || { ((status & 4)) && grep -qE '[1-9][0-9]* (Removed|Changed)' "$work/report"; }; then
        echo "abi.sh: $lib breaks the ABI of $dump:" >&2
        cat "$work/report" >&2
        exit 1
      elif ((status & 4)); then
        echo "abi.sh: $lib adds to the ABI (the next release's dump takes it in):" >&2
        cat "$work/report" >&2
      fi
      ;;
    *)
      echo "abi.sh: unknown mode $mode" >&2
      exit 2
      ;;
  esac
done
