#!/usr/bin/env bash
# Runs the built strip program and conky side by side, each alone on its own
# private X display with openbox, both scrolling dictionary text every 120 ms,
# and prints the CPU used by each program and by its X server, and the
# program's memory.
#
#   bench/ticker_vs_conky.sh [application folder] [seconds] [screenshot folder] [rounds]
#
# The application folder defaults to build/app (the program with its
# slownik.txt). The strip runs at its first-run defaults: 2 px every 120 ms.
# conky scrolls the same entries with ${scroll} at update_interval = 0.12.
# CPU is counted over [seconds] (default 30) after a 5 s settle, in [rounds]
# (default 1) rounds of fresh processes; with more than one, each round's
# ratio is printed and then the ratio of the sums, as single rounds of
# programs this light scatter by 20 % and more on a shared machine. conky
# (Debian package conky-std) is installed when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app_dir=$(cd "${1:-$root/build/app}" && pwd)
seconds=${2:-30}
shots=${3:-}
rounds=${4:-1}
settle=5

for f in slownik slownik.txt; do
  [ -e "$app_dir/$f" ] || { echo "no $f in $app_dir: build the slownik target first" >&2; exit 1; }
done
if ! command -v conky >/dev/null; then
  echo "Installing conky-std ..."
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends conky-std >/dev/null
fi
for tool in Xvfb openbox python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A private display with a window manager; sets $display and $xvfb_pid.
new_display() {
  local name=$1
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$tmp/$name.display" >/dev/null 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  for _ in $(seq 100); do [ -s "$tmp/$name.display" ] && break; sleep 0.1; done
  display=":$(cat "$tmp/$name.display")"
  DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

mkdir -p "$tmp/config" "$tmp/app"
export XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" HOME="$tmp"
cp "$app_dir/slownik" "$app_dir/slownik.txt" "$tmp/app/"

# The same text as the strip: its entries ("Polski- Angielski", the file's
# last line first), as UTF-8, in a conky configuration.
python3 - "$app_dir/slownik.txt" >"$tmp/conky.conf" <<'PY'
import csv, sys
with open(sys.argv[1], encoding="cp1250", newline="") as f:
    rows = [r for r in csv.reader(f, delimiter=";", quotechar='"') if len(r) >= 3]
text = "    ".join(f"{r[1]}- {r[0]}" for r in reversed(rows[-60:])).replace("$", "$$")
print("""conky.config = {
  out_to_x = true, out_to_console = false, background = false,
  own_window = true, own_window_type = 'normal', own_window_hints = 'undecorated,above',
  own_window_colour = '1A99CC', double_buffer = true,
  use_xft = true, font = 'DejaVu Sans:bold:pixelsize=13', default_color = 'FFFFFF',
  draw_shades = false, draw_outline = false, draw_borders = false,
  alignment = 'top_left', gap_x = 200, gap_y = 200, minimum_width = 306, maximum_width = 306,
  update_interval = 0.12, total_run_times = 0, text_buffer_size = 16384,
}
conky.text = [[${scroll 38 1 %s}]]""" % text)
PY

# CPU time of all the process's threads in nanoseconds (the scheduler's own
# count: clock ticks of 10 ms are too coarse for a program that runs for
# about a tenth of a millisecond a frame).
ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }
pct() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%.3f", 100 * t / 1e9 / s }'; }
mb() { awk -v k="$(awk "/^$2:/ {print \$2}" "/proc/$1/status")" 'BEGIN { printf "%.1f", k / 1024 }'; }
declare -A sum=([sp]=0 [sx]=0 [cp]=0 [cx]=0)
total_span=0

one_round() {
  new_display slownik
  local slownik_display=$display slownik_x=$xvfb_pid
  (cd "$tmp/app" && DISPLAY=$slownik_display exec ./slownik) >/dev/null 2>&1 &
  local slownik_pid=$!
  pids+=("$slownik_pid")
  new_display conky
  local conky_display=$display conky_x=$xvfb_pid
  DISPLAY=$conky_display conky -c "$tmp/conky.conf" >/dev/null 2>&1 &
  local conky_pid=$!
  pids+=("$conky_pid")

  sleep "$settle"
  declare -A t0 t1
  local p
  for p in "$slownik_pid" "$slownik_x" "$conky_pid" "$conky_x"; do t0[$p]=$(ticks "$p"); done
  local start
  start=$(date +%s.%N)
  sleep "$seconds"
  for p in "$slownik_pid" "$slownik_x" "$conky_pid" "$conky_x"; do t1[$p]=$(ticks "$p"); done
  local span
  span=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    DISPLAY=$slownik_display import -window root -crop 500x120+150+150 "$shots/slownik.png"
    DISPLAY=$conky_display import -window root -crop 500x120+150+150 "$shots/conky.png"
  fi

  printf '%-8s %12s %12s %12s %10s %14s\n' program "program [%]" "X server [%]" "together [%]" "RSS [MB]" "peak RSS [MB]"
  local name x dp dx
  for name in slownik conky; do
    if [ "$name" = slownik ]; then p=$slownik_pid x=$slownik_x; else p=$conky_pid x=$conky_x; fi
    [ -r "/proc/$p/stat" ] || { printf '%-8s (not running)\n' "$name"; return 1; }
    dp=$(( ${t1[$p]} - ${t0[$p]} )) dx=$(( ${t1[$x]} - ${t0[$x]} ))
    printf '%-8s %12s %12s %12s %10s %14s\n' "$name" "$(pct "$dp" "$span")" "$(pct "$dx" "$span")" \
      "$(pct $((dp + dx)) "$span")" "$(mb "$p" VmRSS)" "$(mb "$p" VmHWM)"
    if [ "$name" = slownik ]; then sum[sp]=$(( sum[sp] + dp )) sum[sx]=$(( sum[sx] + dx ))
    else sum[cp]=$(( sum[cp] + dp )) sum[cx]=$(( sum[cx] + dx )); fi
  done
  total_span=$(awk -v a="$total_span" -v b="$span" 'BEGIN { print a + b }')
  awk -v a=$(( ${t1[$slownik_pid]} - ${t0[$slownik_pid]} + ${t1[$slownik_x]} - ${t0[$slownik_x]} )) \
      -v b=$(( ${t1[$conky_pid]} - ${t0[$conky_pid]} + ${t1[$conky_x]} - ${t0[$conky_x]} )) \
      'BEGIN { if (b > 0) printf "slownik with its X server uses %.0f %% of what conky with its X server uses\n", 100 * a / b }'
  echo "CPU over ${span%.*} s after a ${settle} s settle, each program alone on its own Xvfb (one core = 100 %)."
  # The round's processes end before the next round starts.
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}

for round in $(seq "$rounds"); do
  [ "$rounds" -gt 1 ] && echo "Round $round of $rounds"
  one_round
done
if [ "$rounds" -gt 1 ]; then
  echo "All $rounds rounds: slownik $(pct "${sum[sp]}" "$total_span") % + X $(pct "${sum[sx]}" "$total_span") %," \
    "conky $(pct "${sum[cp]}" "$total_span") % + X $(pct "${sum[cx]}" "$total_span") %"
  awk -v a=$(( sum[sp] + sum[sx] )) -v b=$(( sum[cp] + sum[cx] )) \
    'BEGIN { if (b > 0) printf "slownik with its X server uses %.0f %% of what conky with its X server uses, over all rounds\n", 100 * a / b }'
fi
