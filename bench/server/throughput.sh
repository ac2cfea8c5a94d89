#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Requests a second for one EAN-13 PNG with keep-alive, side by side in one
# run: qelvo-barcode-server, bwip-js's own handler in a Node cluster of as
# many workers, and nginx serving the same PNG bytes as a static file (the
# floor of an HTTP server on this machine). Then the latency at half of our
# peak, and peak memory after 10,000 and after 1,000,000 requests.
#   throughput.sh SERVER [CPUS] [SECONDS]
# CPUS (default: all) bounds every server with taskset; wrk runs on the
# other CPUs when there are any. Everything on the loopback.
set -euo pipefail
server=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
total=$(nproc)
cpus=${2:-$total}
seconds=${3:-10}
connections=${CONNECTIONS:-64}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[[ -d $here/node_modules/bwip-js ]] || (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
servers="0-$((cpus - 1))"
if ((cpus < total)); then load="$cpus-$((total - 1))"; else load="0-$((total - 1))"; fi
wait_for() { for _ in $(seq 200); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; return 1; }
rate() { # URL: requests a second
  taskset -c "$load" wrk -t"$(( cpus < 4 ? 2 : 4 ))" -c"$connections" -d"${seconds}s" "$1" | awk '/Requests\/sec/ {print $2}'
}

ours=$(free_port)
taskset -c "$servers" "$server" --listen "127.0.0.1:$ours" --threads "$cpus" --quiet 2>/dev/null &
pids+=($!)
ourpid=$!
bwip=$(free_port)
taskset -c "$servers" node "$here/bwip-cluster.js" "$bwip" "$cpus" &
pids+=($!)
static=$(free_port)
mkdir -p "$work/www"
label="/v1/EAN13.png?data=400638133393"
wait_for "http://127.0.0.1:$ours/healthz"
curl -s -o "$work/www/label.png" "http://127.0.0.1:$ours$label"
cat >"$work/nginx.conf" <<CONF
$( ((EUID == 0)) && echo "user root;")
worker_processes $cpus;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/body; proxy_temp_path $work/proxy; fastcgi_temp_path $work/fcgi;
    uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;
    server { listen 127.0.0.1:$static; root $work/www; location / { default_type image/png; } }
}
CONF
taskset -c "$servers" nginx -p "$work" -c "$work/nginx.conf" -g 'daemon off;' &
pids+=($!)
wait_for "http://127.0.0.1:$bwip/?bcid=ean13&text=4006381333931"
wait_for "http://127.0.0.1:$static/label.png"

q=$(rate "http://127.0.0.1:$ours$label")
# Every request another label, none found drawn: the drawing's own rate.
cat >"$work/distinct.lua" <<'LUA'
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/v1/EAN13.png?data=" .. tostring(400000000000 + n * 977 + math.random(0, 976)))
end
LUA
rate_script() { taskset -c "$load" wrk -t"$(( cpus < 4 ? 2 : 4 ))" -c"$connections" -d"${seconds}s" -s "$2" "$1" | awk '/Requests\/sec/ {print $2}'; }
d=$(rate_script "http://127.0.0.1:$ours" "$work/distinct.lua")
# The same label without and with 5,000 idle connections held open beside
# the load, in alternating pairs (PAIRS, 3), the holder on wrk's CPUs. Each
# row is shorter than the server's idle timeout (15 s), which would close
# them.
cat >"$work/idle.py" <<'PY'
import socket, sys, time
port, count = int(sys.argv[1]), int(sys.argv[2])
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(count)]
print("holding", len(held), flush=True)
time.sleep(60)
PY
without=() beside=()
for _ in $(seq "${PAIRS:-3}"); do
  without+=("$(rate "http://127.0.0.1:$ours$label")")
  rm -f "$work/idle.log"
  taskset -c "$load" python3 "$work/idle.py" "$ours" 5000 >"$work/idle.log" 2>&1 &
  idle=$!
  pids+=($idle)
  for _ in $(seq 200); do grep -q holding "$work/idle.log" 2>/dev/null && break; sleep 0.1; done
  beside+=("$(rate "http://127.0.0.1:$ours$label")")
  kill "$idle" 2>/dev/null || true
  wait "$idle" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
qi=$(median "${beside[@]}")
b=$(rate "http://127.0.0.1:$bwip/?bcid=ean13&text=4006381333931&includetext")
n=$(rate "http://127.0.0.1:$static/label.png")
printf 'CPUs %s, %s connections, %s s each\n' "$cpus" "$connections" "$seconds"
printf '%-44s %10.0f req/s\n' "qelvo-barcode-server, one label" "$q" \
  "qelvo-barcode-server, every request drawn" "$d" "qelvo-barcode-server, 5,000 idle, median" "$qi" \
  "bwip-js (Node cluster), one label" "$b" "nginx, the same PNG static" "$n"
awk -v q="$q" -v d="$d" -v b="$b" -v n="$n" 'BEGIN {
  printf "ours / bwip-js %.0f x (drawn every time %.0f x), ours / nginx %.2f x\n", q / b, d / b, q / n }'
for i in "${!beside[@]}"; do
  awk -v p=$((i + 1)) -v w="${without[i]}" -v i="${beside[i]}" 'BEGIN {
    printf "idle pair %d: %.0f without, %.0f beside 5,000 idle (%+.1f %%)\n", p, w, i, (i - w) * 100 / w }'
done
awk -v w="$(median "${without[@]}")" -v i="$qi" 'BEGIN {
  printf "idle connections cost %.1f %% (medians: %.0f without, %.0f beside)\n", (w - i) * 100 / w, w, i }'

# Latency at half the peak, with a fixed rate (wrk2 is not in Debian: a
# Lua script paces each connection).
half=$(awk -v q="$q" 'BEGIN { printf "%d", q / 2 }')
cat >"$work/paced.lua" <<LUA
local interval = 1000.0 * $connections / $half
local next_at = 0
request = function() return wrk.format("GET", "$label") end
delay = function() return interval end
done = function(summary, latency, requests)
  io.write(string.format("p50 %.0f us, p99 %.0f us, p99.9 %.0f us at %.0f req/s\n",
    latency:percentile(50), latency:percentile(99), latency:percentile(99.9), summary.requests / (summary.duration / 1e6)))
end
LUA
printf 'latency at half the peak (%s req/s asked): ' "$half"
taskset -c "$load" wrk -t2 -c"$connections" -d"${seconds}s" -s "$work/paced.lua" "http://127.0.0.1:$ours$label" | tail -1

# Memory: peak RSS after 10,000 requests, then after 1,000,000, each a
# label of its own. The cache of drawn labels is left out (--cache-mb 0):
# it grows to its bound by design, and that bound is the whole of it.
ours=$(free_port)
taskset -c "$servers" "$server" --listen "127.0.0.1:$ours" --threads "$cpus" --quiet --cache-mb 0 2>/dev/null &
ourpid=$!
pids+=($ourpid)
wait_for "http://127.0.0.1:$ours/healthz"
peak() { awk '/VmHWM/ {print $2}' /proc/$ourpid/status; }
cat >"$work/count.lua" <<LUA
local left = tonumber(os.getenv("REQUESTS"))
request = function() return wrk.format("GET", "/v1/EAN13.png?data=" .. tostring(400000000000 + math.random(0, 99999999))) end
response = function() left = left - 1; if left <= 0 then wrk.thread:stop() end end
LUA
# wrk runs for its whole duration even when its threads stop early: the
# duration is what the drawn rate above needs, with room to spare.
requests() {
  local n=$1
  REQUESTS=$n taskset -c "$load" wrk -t1 -c"$connections" \
    -d"$(awk -v n="$n" -v d="$d" 'BEGIN { printf "%d", n / d * 3 + 2 }')s" -s "$work/count.lua" \
    "http://127.0.0.1:$ours" | awk '/requests in/ {print $1}'
}
done_small=$(requests 10000)
small=$(peak)
many=${MANY:-1000000}
done_large=$(requests "$many")
large=$(peak)
awk -v s="$small" -v l="$large" -v a="$done_small" -v b="$done_large" \
  'BEGIN { printf "peak RSS: %d kB after %d requests, %d kB after %d more (%+.1f %%)\n", s, a, l, b, (l - s) * 100 / s }'
