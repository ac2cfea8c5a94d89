#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The label service over real HTTP: started on a free loopback port,
# asked with curl as a web page, a spreadsheet or an ERP would, and stopped
# by its PID.
#   service.sh SERVER CLI
set -uo pipefail
server=$1
cli=$2
skip=77
for tool in curl pdfinfo zbarimg qpdf python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup --test installs it)" >&2; exit $skip; }
done
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

start() {
  : >"$work/log"
  port=
  "$server" --listen 127.0.0.1:0 --threads 2 --drain-seconds 5 "$@" 2>"$work/log" &
  pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/log")
    [[ -n $port ]] && break
    sleep 0.05
  done
  [[ -n $port ]] || { cat "$work/log" >&2; echo "the server did not start" >&2; exit 1; }
  base=http://127.0.0.1:$port
}

# status URL [curl options]: the status code; the body in $work/body, the
# headers in $work/head.
ask() {
  local url=$1
  shift
  rm -f "$work/body"
  curl -s -o "$work/body" -D "$work/head" -w '%{http_code}' "$@" "$url"
}
header() { sed -n "s/^$1: *//Ip" "$work/head" | tr -d '\r'; }
expect_status() {
  local want=$1 url=$2
  shift 2
  local got
  got=$(ask "$url" "$@")
  [[ $got == "$want" ]] || fail "$url: status $got, not $want ($(head -c 200 "$work/body"))"
}
expect_error() {
  local want=$1 message=$2 url=$3
  shift 3
  expect_status "$want" "$url" "$@"
  [[ $(header Content-Type) == application/json ]] || fail "$url: the error is not JSON"
  grep -qF "\"error\": \"$message\"" "$work/body" || fail "$url: the error says $(cat "$work/body"), not '$message'"
}

start

# A second service on a port the first serves is refused, not let join it.
second=$(timeout 10 "$server" --listen "127.0.0.1:$port" 2>&1)
status=$?
[[ $status == 1 ]] || fail "a second service on port $port: status $status, not 1"
[[ $second == *"cannot listen on 127.0.0.1:$port: Address already in use"* ]] ||
  fail "a second service on port $port says: $second"

# Every format, read back by zbar, with the exporter's very bytes.
for format in svg png pdf; do
  expect_status 200 "$base/v1/EAN13.$format?data=400638133393"
  cp "$work/body" "$work/label.$format"
  "$cli" -o "$work/cli.$format" 400638133393
  cmp -s "$work/label.$format" "$work/cli.$format" || fail "the service's $format is not the exporter's"
done
[[ $(header Content-Type) == application/pdf ]] || fail "a PDF's type is $(header Content-Type)"
[[ $(zbarimg --raw --nodbus -q "$work/label.png") == 4006381333931 ]] || fail "zbar does not read the PNG"
pdftoppm -r 300 -png -singlefile "$work/label.pdf" "$work/page" && [[ $(zbarimg --raw --nodbus -q "$work/page.png") == 4006381333931 ]] ||
  fail "zbar does not read the PDF"

# The exporter's options by their long names, with its defaults and checks.
expect_status 200 "$base/v1/code128b.png?data=Ab1-TEST&modul=3&height=80&fg=navy"
"$cli" -t code128b -m 3 -H 80 --fg navy -o "$work/cli.png" 'Ab1-TEST'
cmp -s "$work/body" "$work/cli.png" || fail "options by name do not draw as the exporter's"
expect_status 200 "$base/v1/Code39.svg?data=Ab1&lenient=1"
expect_error 400 "Barcode must be numeric" "$base/v1/EAN13.png?data=abc"
message=$("$cli" -t Code39 -o "$work/x.png" 'Ab1' 2>&1 | sed 's/^qelvo-barcode-cli: //')
expect_error 400 "$message" "$base/v1/Code39.png?data=Ab1"
expect_error 400 "unknown parameter 'colour'" "$base/v1/EAN13.png?data=400638133393&colour=red"
expect_error 400 "'output' is not a parameter of the service" "$base/v1/EAN13.png?data=1&output=/etc/passwd"
expect_error 400 "'lenient' is on (1) or off (0), not 'maybe'" "$base/v1/EAN13.png?data=1&lenient=maybe"
expect_status 400 "$base/v1/EAN13.png?data=400638133393&modul=99999999999999999999999"
expect_status 400 "$base/v1/EAN13.png"
expect_error 404 "unknown type 'NOPE' (see /v1/types)" "$base/v1/NOPE.png?data=1"
expect_status 404 "$base/v1/EAN13.gif?data=1"
expect_status 404 "$base/etc/passwd"
expect_status 405 "$base/v1/EAN13.png?data=1" -X DELETE
[[ $(header Allow) == "GET, HEAD" ]] || fail "405 without Allow"

# Caching: the same request gives the same bytes and tag whatever the
# order of its parameters; the tag answers If-None-Match with 304.
expect_status 200 "$base/v1/EAN13.svg?data=400638133393&xdim=0.5&modul=3"
tag=$(header ETag)
cp "$work/body" "$work/first.svg"
[[ $(header Cache-Control) == "public, max-age=31536000, immutable" ]] || fail "Cache-Control is $(header Cache-Control)"
expect_status 200 "$base/v1/EAN13.svg?modul=3&xdim=0.5&data=400638133393"
[[ $(header ETag) == "$tag" ]] || fail "the tag depends on the parameters' order"
cmp -s "$work/body" "$work/first.svg" || fail "the same request gave other bytes"
expect_status 304 "$base/v1/EAN13.svg?data=400638133393&xdim=0.5&modul=3" -H "If-None-Match: W/\"x\", $tag"
[[ ! -s $work/body ]] || fail "a 304 has a body"
expect_status 200 "$base/v1/EAN13.svg?data=400638133393&xdim=0.6&modul=3" -H "If-None-Match: $tag"
[[ $(header ETag) != "$tag" ]] || fail "another request has the same tag"

# HEAD: the headers of GET, no body.
expect_status 200 "$base/v1/EAN13.png?data=400638133393" -I
[[ $(header Content-Length) == $(stat -c %s "$work/label.png") ]] || fail "HEAD's length is not GET's"

# Hostile requests: broken escapes, NUL, invalid UTF-8, a huge URL, a
# header flood. Each is answered; none stops the service.
expect_status 400 "$base/v1/EAN13.png?data=12%zz34"
expect_status 400 "$base/v1/EAN13.png?data=1%002"
expect_status 200 "$base/v1/Code128B.png?data=%ff%fe&lenient=1"
long=$(head -c 100000 /dev/zero | tr '\0' 1)
code=$(ask "$base/v1/EAN13.png?data=$long")
[[ $code == 414 || $code == 431 || $code == 413 ]] || fail "100 KB of data: status $code"
flood=()
for i in $(seq 400); do flood+=(-H "X-Flood-$i: $long"); done
code=$(ask "$base/healthz" "${flood[@]:0:40}")
[[ $code == 431 || $code == 413 || $code == 400 || $code == 000 ]] || fail "a header flood: status $code"
expect_status 200 "$base/healthz"
grep -q "^ok" "$work/body" || fail "/healthz says $(cat "$work/body")"

# A batch: one PDF, a page per line, a note page where a line cannot be drawn.
printf '400638133393\nabc\n590123412345\n' >"$work/batch.txt"
expect_status 200 "$base/v1/batch?type=EAN13" --data-binary @"$work/batch.txt" -H 'Content-Type: text/plain'
qpdf --check "$work/body" >/dev/null || fail "the batch's PDF is not whole"
[[ $(pdfinfo "$work/body" | sed -n 's/^Pages: *//p') == 3 ]] || fail "the batch's PDF has not 3 pages"
expect_status 405 "$base/v1/batch" 
head -c 2000000 /dev/zero | tr '\0' '1' >"$work/big.txt"
expect_error 413 "the body is larger than 1048576 bytes" "$base/v1/batch?type=EAN13" --data-binary @"$work/big.txt"

# The metrics count what was answered.
expect_status 200 "$base/metrics"
grep -q 'qelvo_requests_total{status="200",type="EAN13"}' "$work/body" || fail "/metrics has no EAN13 200 count"
grep -q 'qelvo_request_duration_seconds_count' "$work/body" || fail "/metrics has no latency histogram"

# One line per request, never the data.
grep -q '^GET EAN13 png 200 ' "$work/log" || fail "no log line for a PNG"
! grep -q 400638133393 "$work/log" || fail "the log holds a symbol's data"

# Started as root, it runs as nobody.
if ((EUID == 0)); then
  uid=$(awk '/^Uid:/ {print $2}' /proc/$pid/status)
  [[ $uid == $(id -u nobody) ]] || fail "started as root, it runs as uid $uid"
fi

# SIGTERM during a long batch: the batch is sent whole, then it exits 0.
seq 400638133393 400638135392 | head -2000 >"$work/long.txt"
curl -s -o "$work/long.pdf" --data-binary @"$work/long.txt" "$base/v1/batch?type=EAN13&checksum=1" &
client=$!
sleep 0.2
kill -TERM "$pid"
wait "$client" || fail "the batch in flight failed on SIGTERM"
qpdf --check "$work/long.pdf" >/dev/null || fail "the batch in flight was cut short by SIGTERM"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "the service exited $status on SIGTERM"

# Idle connections and the cap: on 4 threads, 10 idle of 12 leave every
# new client served, whichever thread takes it; at 12 a new one is turned
# away; once idle ones go, clients are served again.
start --threads 4 --max-connections 12 --quiet
verdicts=$(python3 - "$port" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
def served():
    s = socket.create_connection(("127.0.0.1", port), timeout=3)
    try:
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        return s.recv(64).startswith(b"HTTP/1.1 200")
    except OSError:
        return False
    finally:
        s.close()
def settle(): time.sleep(0.3)  # the server takes what the kernel has queued
idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(10)]
settle()
print("beside 10 idle:", sum(served() for _ in range(8)), "of 8 served")
idle += [socket.create_connection(("127.0.0.1", port)) for _ in range(2)]
settle()
print("at the cap:", "served" if served() else "turned away")
for s in idle[:3]:
    s.close()
settle()
print("after 3 went:", sum(served() for _ in range(4)), "of 4 served")
PY
)
[[ $verdicts == "beside 10 idle: 8 of 8 served
at the cap: turned away
after 3 went: 4 of 4 served" ]] || fail "idle connections and the cap: $verdicts"
kill "$pid"
wait "$pid"
pid=

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "the service answered as the exporter draws"
