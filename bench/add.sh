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
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
runs="${RUNS:-5}"
count="${COUNT:-100}"
require_built "vidlark_ui, dizAredera and vidlark_data" \
  "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"
require_hyperfine
compile_driver listadd

make_work_folder
mkdir -p "$work/src" "$work/out"
for i in $(seq -w 1 "$count"); do
  make_flv_clip "$work/src/clip$i.flv" 2
done

token="$(access_token)"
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
