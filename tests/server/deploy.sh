#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The label service as it is deployed: its systemd units verified and its
# socket handed over as systemd would; two instances behind nginx with the
# shipped configuration, which caches, and one of them killed under load
# without a request lost. Everything on the loopback, stopped by PID.
#   deploy.sh SERVER SOURCE_DIR
set -uo pipefail
server=$1
source_dir=$2
skip=77
for tool in curl nginx wrk systemd-analyze systemd-socket-activate python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup --test installs it)" >&2; exit $skip; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {
  for _ in $(seq 200); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.05
  done
  return 1
}

# The units as shipped, with the program where this build has it.
mkdir "$work/units"
sed "s|^ExecStart=/usr/bin/qelvo-barcode-server|ExecStart=$server|" \
  "$source_dir/server/systemd/qelvo-barcode-server.service" >"$work/units/qelvo-barcode-server.service"
cp "$source_dir/server/systemd/qelvo-barcode-server.socket" "$work/units/"
systemd-analyze verify --man=no "$work/units/qelvo-barcode-server.service" "$work/units/qelvo-barcode-server.socket" \
  >"$work/verify" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify")"

# Socket activation: the socket is open before the program starts.
port=$(free_port)
systemd-socket-activate -l "127.0.0.1:$port" "$server" --quiet 2>"$work/activated.log" &
pids+=($!)
wait_for "http://127.0.0.1:$port/healthz" || fail "the service does not answer on a socket handed over"
for _ in $(seq 50); do grep -q "socket handed over" "$work/activated.log" && break; sleep 0.05; done
grep -q "socket handed over" "$work/activated.log" || fail "the service did not take the socket it was given"

# Two instances behind nginx, with the shipped configuration.
a=$(free_port)
b=$(free_port)
front=$(free_port)
"$server" --listen "127.0.0.1:$a" --threads 2 --quiet 2>/dev/null &
first=$!
pids+=($first)
"$server" --listen "127.0.0.1:$b" --threads 2 --quiet 2>/dev/null &
pids+=($!)
# Both up before nginx first asks: an instance refused at its start would
# be left out of the balance for its fail_timeout.
wait_for "http://127.0.0.1:$a/healthz" || fail "the first instance does not start"
wait_for "http://127.0.0.1:$b/healthz" || fail "the second instance does not start"
mkdir -p "$work/nginx/cache" "$work/nginx/logs"
sed -e "s|/var/cache/nginx/qelvo|$work/nginx/cache|" -e "s|127.0.0.1:8081|127.0.0.1:$a|" \
  -e "s|127.0.0.1:8082|127.0.0.1:$b|" -e "s|listen 127.0.0.1:8080|listen 127.0.0.1:$front|" \
  "$source_dir/server/nginx/qelvo-barcode-server.conf" >"$work/nginx/site.conf"
user_line=
((EUID == 0)) && user_line="user root;"
cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $work/nginx/site.conf;
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' 2>"$work/nginx/stderr" &
pids+=($!)
wait_for "http://127.0.0.1:$front/healthz" || { cat "$work/nginx/stderr" "$work/nginx/logs/error.log" >&2; fail "nginx does not pass requests on"; }

# The second request of a label is nginx's, not the service's.
url="http://127.0.0.1:$front/v1/EAN13.png?data=400638133393"
curl -s -o "$work/one.png" -D "$work/one.head" "$url"
curl -s -o "$work/two.png" -D "$work/two.head" "$url"
grep -qi '^X-Cache-Status: MISS' "$work/one.head" || fail "the first request was not a miss"
grep -qi '^X-Cache-Status: HIT' "$work/two.head" || fail "the second request was not served from the cache"
cmp -s "$work/one.png" "$work/two.png" || fail "the cached label differs"

# Under load, every request another label, one instance killed midway:
# nginx sends what it lost to the other, and no request fails.
cat >"$work/labels.lua" <<'LUA'
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/v1/EAN13.png?data=" .. tostring(400000000000 + n * 7 + math.random(0, 6)))
end
LUA
wrk -t2 -c16 -d3s -s "$work/labels.lua" "http://127.0.0.1:$front" >"$work/wrk.out" 2>&1 &
load=$!
sleep 1
kill -KILL "$first"
wait "$load"
requests=$(awk '/requests in/ {print $1}' "$work/wrk.out")
if grep -qE 'Non-2xx|Socket errors' "$work/wrk.out"; then
  fail "requests failed when an instance was killed: $(grep -E 'Non-2xx|Socket errors' "$work/wrk.out")"
fi
[[ ${requests:-0} -gt 100 ]] || fail "the load made only ${requests:-0} requests"

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "deployed: units verified, socket handed over, $requests requests through nginx with an instance killed, none lost"
