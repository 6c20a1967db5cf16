#!/usr/bin/env bash
# How long a long list holds up the window's thread: the list restored from
# the saved list (10,000 rows by default), then one edit and one conversion
# of a 20-second clip (its start, progress steps and end). The figure is the
# longest gap between the ticks of a 1 ms timer, the longest a click or a
# key waited (the driver bench/liststall.cpp, compiled here against the
# build's ui library). The floor is the same driver with a list of one row:
# what the bare window and the conversion cost by themselves. The sides run
# in turn, pinned to the same CPUs with taskset.
#
#   bench/liststall.sh [build-dir]        (default: build)
#
# ROWS=n sets the rows, ROUNDS=n the rounds (default 5), CPUS=list the CPUs
# given to taskset (default 0,1). For a before/after comparison,
# BASELINE_SRC names the src folder of an older version and BASELINE_BUILD
# its build folder (with vidlark_ui built).
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
rows="${ROWS:-10000}"
rounds="${ROUNDS:-5}"
cpus="${CPUS:-0,1}"
require_built "vidlark_ui, dizAredera and vidlark_data" \
  "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"
compile_driver liststall
make_work_folder
sides=(new)
drivers=("$driver")
if [ -n "${BASELINE_SRC:-}" ]; then
  qt="Qt6Widgets Qt6Gui Qt6DBus Qt6Network Qt6Core"
  # shellcheck disable=SC2046,SC2086
  g++ -std=c++17 -O2 -fPIC "$root/bench/liststall.cpp" -o "$work/liststall-baseline" \
    -I"$root/bench" -I"$BASELINE_SRC/ui" -I"$BASELINE_SRC/core" -I"$BASELINE_SRC/platform" \
    $(pkg-config --cflags $qt) "$BASELINE_BUILD/src/ui/libvidlark_ui.a" \
    "$BASELINE_BUILD/src/platform/libvidlark_platform.a" \
    "$BASELINE_BUILD/src/core/libvidlark_core.a" $(pkg-config --libs $qt x11 xcb)
  sides+=(baseline)
  drivers+=("$work/liststall-baseline")
fi

make_flv_clip "$work/clip.flv" 20
echo "$(nproc) CPUs on the machine, each side pinned to CPUs $cpus; $rows rows"
results="$work/results"
for round in $(seq 1 "$rounds"); do
  for i in "${!sides[@]}"; do
    for count in "$rows" 1; do
      # The floor once a round, with the new version.
      [ "$count" = 1 ] && [ "$i" != 0 ] && continue
      rm -rf "$work/out" && mkdir "$work/out"
      line="$(taskset -c "$cpus" "${drivers[$i]}" "$bin" "$work/out" "$count" "$work/clip.flv" 2>/dev/null)"
      name="${sides[$i]}"
      [ "$count" = 1 ] && name=floor
      echo "round $round $name: $line"
      echo "$name $line" >>"$results"
    done
  done
done
python3 - "$results" <<'PY'
import re, statistics, sys
figures = {}
for line in open(sys.argv[1]):
    name = line.split()[0]
    edit, conversion = map(float, re.findall(r"(\d+\.\d) ms", line))
    figures.setdefault(name, []).append((edit, conversion))
for name, runs in figures.items():
    edits = [e for e, _ in runs]
    conversions = [c for _, c in runs]
    print(f"{name}: edit median {statistics.median(edits):.1f} ms (max {max(edits):.1f}), "
          f"conversion median {statistics.median(conversions):.1f} ms (max {max(conversions):.1f})")
PY
