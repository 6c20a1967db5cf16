#!/usr/bin/env bash
# Adding files to the list: 100 short FLV clips added to the main window's
# list (offscreen, the real probe of each file, one after another) against
# ffprobe run on the same 100 files by a shell loop, and against the bare
# probe tool in the same loop. Needs hyperfine (apt-get install hyperfine)
# and a build with the vidlark_ui, dizAredera and vidlark_data targets; the
# small driver bench/listadd.cpp is compiled against that build here.
#
#   bench/add.sh [build-dir]        (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
bin="$build/bin"
runs="${RUNS:-5}"
count="${COUNT:-100}"
for need in "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"; do
  [ -e "$need" ] || { echo "missing $need: build vidlark_ui, dizAredera and vidlark_data" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }

mkdir -p "$build/bench"
driver="$build/bench/listadd"
qt="Qt6Widgets Qt6Gui Qt6DBus Qt6Network Qt6Core"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$root/bench/listadd.cpp" -o "$driver" \
  -I"$root/src/ui" -I"$root/src/core" -I"$root/src/platform" $(pkg-config --cflags $qt) \
  "$build/src/ui/libvidlark_ui.a" "$build/src/platform/libvidlark_platform.a" \
  "$build/src/core/libvidlark_core.a" $(pkg-config --libs $qt x11 xcb)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/out"
for i in $(seq -w 1 "$count"); do
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
    -c:v flv1 -c:a libmp3lame -ar 44100 -f flv "$work/src/clip$i.flv"
done

token="$(sed -n 's/^AccessToken=//p' "$bin/Config/tools.ini" | tr -d '\r')"
cat >"$work/ffprobe.sh" <<LOOP
#!/bin/sh
for src in "$work"/src/*.flv; do
  ffprobe -v error -show_entries format=duration:stream=width,height "\$src" >/dev/null
done
LOOP
cat >"$work/probe.sh" <<LOOP
#!/bin/sh
for src in "$work"/src/*.flv; do
  "$bin/dizAredera" "$token" -y -i "\$src" -t 0.001 "$bin/inadd.wmv" >/dev/null
done
LOOP
chmod +x "$work/ffprobe.sh" "$work/probe.sh"

# Every file must become a row, or the timing says nothing.
"$driver" "$bin" "$work/out" "$work"/src/*.flv

hyperfine --warmup 1 --runs "$runs" --export-json "$work/result.json" \
  -n list "'$driver' '$bin' '$work/out' $work/src/*.flv" \
  -n ffprobe "'$work/ffprobe.sh'" \
  -n probe-loop "'$work/probe.sh'"

python3 - "$work/result.json" "$count" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
count = int(sys.argv[2])
wall = {k: r["median"] for k, r in results.items()}
cpu = {k: r["user"] + r["system"] for k, r in results.items()}
print(f"{count} files, median wall: list {wall['list']:.3f} s "
      f"({1000 * wall['list'] / count:.1f} ms/file), ffprobe {wall['ffprobe']:.3f} s, "
      f"probe loop {wall['probe-loop']:.3f} s")
print(f"wall ratio: list / ffprobe {wall['list'] / wall['ffprobe']:.2f}, "
      f"list / probe loop {wall['list'] / wall['probe-loop']:.2f}")
print(f"cpu ratio (user + system): list / ffprobe {cpu['list'] / cpu['ffprobe']:.2f}, "
      f"list / probe loop {cpu['list'] / cpu['probe-loop']:.2f}")
PY
