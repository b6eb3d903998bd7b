#!/usr/bin/env bash
# Shows the installation engine at work, end to end, without a window:
#   1. builds engine-cli and the demo installation package,
#   2. starts nginx on a free loopback port serving the package the way the
#      real download server does (the package address redirects to a folder
#      named after the package's MD5 digest),
#   3. runs engine-cli, which downloads, checks and installs the package while
#      printing every event the installer window would receive,
#   4. installs once more over the result, so the previous version's
#      uninstaller runs first,
#   5. shows where the product went and starts it.
# Everything is written below one sandbox folder (HOME included, so desktop
# entries stay out of your own desktop); nginx is stopped on exit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
echo "== Building engine-cli and the demo package in $build"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target engine-cli demo-package >/dev/null

package="$build/demo-package/ZXZaduvEzerir_setup.exe"
md5="$("$root/tools/demo-package/package-md5.sh" "$build")"
sandbox="$(mktemp -d "${TMPDIR:-/tmp}/zx-demo.XXXXXX")"
www="$sandbox/www"
mkdir -p "$www/$md5" "$sandbox/nginx/temp" "$sandbox/home" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
ln -s "$package" "$www/$md5/ZXZaduvEzerir_setup.exe"

nginx_pid=""
stop_nginx() {
  if [[ -n "$nginx_pid" ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=""
  fi
}
trap stop_nginx EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

start_nginx() {
  local port="$1" conf="$sandbox/nginx/nginx.conf" t="$sandbox/nginx/temp"
  cat >"$conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $sandbox/nginx/nginx.pid;
error_log $sandbox/nginx/error.log warn;
events { worker_connections 64; }
http {
    access_log $sandbox/nginx/access.log;
    client_body_temp_path $t/body;
    proxy_temp_path $t/proxy;
    fastcgi_temp_path $t/fastcgi;
    uwsgi_temp_path $t/uwsgi;
    scgi_temp_path $t/scgi;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        # Loopback is too fast to see the download; slow it to a broadband line.
        limit_rate 1500k;
        root $www;
        location = /software/231 { return 302 /$md5/ZXZaduvEzerir_setup.exe; }
    }
}
EOF
  nginx -p "$sandbox/nginx" -e "$sandbox/nginx/error.log" -c "$conf" &
  nginx_pid=$!
  for _ in $(seq 50); do
    if ! kill -0 "$nginx_pid" 2>/dev/null; then nginx_pid=""; return 1; fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  stop_nginx
  return 1
}

port=""
for _ in 1 2 3 4 5; do  # another program may take the port between probe and bind
  candidate="$(free_port)"
  if start_nginx "$candidate"; then port="$candidate"; break; fi
done
if [[ -z "$port" ]]; then
  echo "nginx did not start; see $sandbox/nginx/error.log" >&2
  exit 1
fi
url="http://127.0.0.1:$port/software/231"

echo
echo "== The download server: nginx on 127.0.0.1:$port"
echo "   $url  --302-->  /$md5/ZXZaduvEzerir_setup.exe"
echo "   ($(stat -c %s "$package") bytes; the folder name is the package's MD5, which the downloader checks)"

# The engine and the programs it starts see only the sandbox.
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share"
export XDG_RUNTIME_DIR="$sandbox/runtime"
unset ZX_DEMO_PACKAGE_MODE ZX_DEMO_UNINSTALL_MODE
target="$sandbox/Programs/Zorvix 视频/ZXZaduvEzerir"
trace="$sandbox/engine-trace.log"

# engine-cli prints code<TAB>value<TAB>text; the names are added here.
name_events() {
  awk -F'\t' '
    BEGIN {
      n[1001]="download started"; n[1002]="download progress"; n[1003]="download complete, MD5 checked";
      n[1004]="download failed"; n[1005]="download retry"; n[1006]="download warning";
      n[2001]="package started"; n[2002]="installation progress"; n[2003]="installed";
      n[2004]="installation failed"; n[3000]="installed to"; n[3001]="product program";
      n[3002]="uninstaller"; n[3003]="uninstall entry"; n[3004]="start address"; n[3005]="startup style";
      n[3007]="top-show delay"; n[3008]="finish-close delay"; n[3009]="message";
      n[5002]="uninstall progress"; n[5003]="previous version removed"; n[5004]="uninstaller missing";
      n[5005]="uninstall failed";
    }
    { printf "   %-6s %-10s %-32s %s\n", $1, $2, n[$1], $3; fflush() }'
}

run_engine() {
  set +e
  timeout 300 "$build/bin/engine-cli" "$@" 2>>"$trace" | name_events
  local rc=${PIPESTATUS[0]}
  set -e
  echo "   engine-cli exited with status $rc (0 = installed, 1 = failed)"
  return "$rc"
}

echo
echo "== Installing: engine-cli --url $url --dir \"$target\" --desktop true --quicklaunch true"
echo "   code   value      event                            text"
run_engine --url "$url" --dir "$target" --desktop true --quicklaunch true

echo
echo "== Installing again over it: the installed version's uninstaller runs first (5002 ... 5003)"
run_engine --url "$url" --dir "$target" --uninstaller "$target/uninst.ep" --desktop true --quicklaunch true --type 3

echo
echo "== What the package installed in \"$target\":"
ls -l "$target" | sed 's/^/   /'
echo "   settings file set.ini:"
sed 's/^/      /' "$target/set.ini"
echo "   desktop entry:  $HOME/Desktop/ZXZaduvEzerir.desktop"
echo "   menu entry:     $XDG_DATA_HOME/applications/ZXZaduvEzerir.desktop"
echo "   launcher link:  $HOME/.local/bin/ZXZaduvEzerir -> $(readlink "$HOME/.local/bin/ZXZaduvEzerir")"
echo
echo "== Starting the product: \"$target/ZXZaduvEzerirsion.exe\""
"$target/ZXZaduvEzerirsion.exe" | sed 's/^/   /'
echo
echo "The engine's trace lines are in $trace."
echo "To remove the demo installation: \"$target/uninst.ep\" /S -console=show \"_?=$target\""
echo "To remove everything the demo wrote: rm -rf \"$sandbox\""
