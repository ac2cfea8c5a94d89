#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hardening every built program and library carries, read from the ELF
# files with readelf:
#   check-programs.sh FILE...
# Position-independent (an executable is of type DYN), full RELRO (a
# GNU_RELRO segment and immediate binding), the stack protector (calls of
# __stack_chk_fail), FORTIFY in a program (calls of some __*_chk function; a
# library may have no call whose size is known), and on x86-64
# control-flow protection: an ENDBR64 opening the program's main or the
# library's exported functions. (The ELF note of IBT and SHSTK cannot
# tell: Debian 12's C start files carry none, so no program linked here has
# it.) A program linked whole (static-pie) has C library's own checked
# functions in it whatever it was built with, and no dynamic symbols to
# bind: its stack protector and FORTIFY are calls from our own code, and
# immediate binding has no meaning.
set -uo pipefail
failed=0
fail() {
  echo "$1: $2" >&2
  failed=1
}
# One tool's whole output, or (failing) what it said. No pipe here ends
# before its writer: under pipefail a reader that exits early (grep -q,
# awk's exit, head) has the writer killed by SIGPIPE whenever the scheduler
# lets it finish first, which failed this check now and then under load.
read_with() {
  local out
  out=$("$@" 2>&1) || { printf '%s %s failed: %s\n' "$1" "$2" "$out"; return 1; }
  printf '%s\n' "$out"
}
for file in "$@"; do
  [[ -f $file ]] || { fail "$file" "missing"; continue; }
  header=$(readelf -h "$file") || { fail "$file" "not an ELF file"; continue; }
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" || fail "$file" "not position-independent"
  segments=$(readelf -lW "$file")
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$file" "no RELRO segment"
  dynamic=$(readelf -dW "$file")
  program=0 whole=0
  grep -q 'INTERP' <<<"$segments" && program=1
  if ((!program)) && grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic"; then
    program=1 whole=1
  fi
  if ((whole)); then
    # The checked functions our own code calls.
    symbols=$(objdump -d --no-show-raw-insn -C "$file" |
      awk '/^[0-9a-f]+ <.*>:$/ { ours = /qelvo::/ } ours && /call.*<__[a-z_0-9]+_chk(_fail)?>/ { sub(/.*</, ""); sub(/>.*/, ""); print }' |
      sort -u)
  else
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$file" "no immediate binding (BIND_NOW)"
    symbols=$(readelf --dyn-syms -W "$file")
  fi
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$file" "no stack protector"
  if ((program)); then
    # Read whole (an early exit of grep -q would fail the pipe).
    checked=$(grep -Eo '__[a-z_0-9]+_chk\b' <<<"$symbols" | sort -u)
    [[ -n $(grep -vx __stack_chk_fail <<<"$checked") ]] || fail "$file" "no FORTIFY"
  fi
  if grep -q 'Machine:.*X86-64' <<<"$header"; then
    # Where main, or a few functions of ours the library exports, begin.
    if ((program)); then
      table=$(read_with readelf -sW "$file") || { fail "$file" "$table"; continue; }
      starts=$(awk '$4 == "FUNC" && $8 == "main" && !seen++ { print $2 }' <<<"$table")
    else
      starts=$(awk '$4 == "FUNC" && $5 == "GLOBAL" && $7 != "UND" && $8 ~ /qelvo/ && n++ < 3 { print $2 }' <<<"$symbols")
    fi
    [[ -n $starts ]] || fail "$file" "no function to look at for control-flow protection"
    for start in $starts; do
      code=$(read_with objdump -d --no-show-raw-insn --start-address=$((16#$start)) --stop-address=$((16#$start + 4)) "$file") ||
        { fail "$file" "$code"; continue; }
      first=$(awk '/^ *[0-9a-f]+:/ && !seen++ { print $2 }' <<<"$code")
      [[ $first == endbr64 ]] || fail "$file" "the function at 0x$start does not open with ENDBR64 (no -fcf-protection)"
    done
  fi
done
((failed)) || echo "hardened: $*"
exit $failed
