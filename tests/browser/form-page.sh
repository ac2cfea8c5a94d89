#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The service's form page in headless Chromium (Playwright drives Debian's
# chromium), the labels it shows read back by zbar.
#   form-page.sh SERVER
set -uo pipefail
server=$1
here=$(cd "$(dirname "$0")" && pwd)
skip=77
chromium=${CHROMIUM:-$(command -v chromium || true)}
for tool in node zbarimg "$chromium"; do
  [[ -n $tool ]] && command -v "$tool" >/dev/null || { echo "skipped: ${tool:-chromium} is missing (scripts/setup --test installs it)" >&2; exit $skip; }
done
[[ -d $here/node_modules/playwright-core ]] ||
  { echo "skipped: playwright-core is not installed (scripts/test runs npm ci in tests/browser)" >&2; exit $skip; }
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$server" --listen 127.0.0.1:0 --threads 2 --quiet 2>"$work/log" &
pid=$!
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/log")
  [[ -n $port ]] && break
  sleep 0.05
done
[[ -n $port ]] || { echo "the server did not start" >&2; exit 1; }
mkdir -m 700 "$work/home"
HOME=$work/home timeout 120 node "$here/form-page.mjs" "http://127.0.0.1:$port" "$work" "$chromium" || exit 1
failed=0
[[ $(zbarimg --raw --nodbus -q "$work/ean13.png") == 5901234123457 ]] || { echo "zbar does not read the EAN-13 the page shows" >&2; failed=1; }
[[ $(zbarimg --raw --nodbus -q "$work/code128.png") == "Qelvo 128" ]] || { echo "zbar does not read the Code 128 the page shows" >&2; failed=1; }
[[ -n ${KEEP:-} ]] && cp "$work"/*.png "$KEEP"/
((failed == 0)) && echo "the form page shows labels that scan, and refusals"
exit $failed
