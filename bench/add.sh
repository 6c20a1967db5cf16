#!/usr/bin/env bash
# Adding files to the list: 500 short FLV clips added to the main window's
# list (offscreen, the real probe of each file in shared tool runs, rows in
# the order given) against ffprobe run on the same 500 files by a shell loop,
# the two run in turn (A B A B ...). Needs a build with the vidlark_ui,
# dizAredera and vidlark_data targets; the small driver bench/listadd.cpp is
# compiled against that build here.
#
#   bench/add.sh [build-dir]        (default: build)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
count="${COUNT:-500}"
require_built "vidlark_ui, dizAredera and vidlark_data" \
  "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"
compile_driver listadd

make_work_folder
mkdir -p "$work/src" "$work/out"
# Copies of one clip: every file is probed in full all the same, and making
# hundreds of clips would take longer than the measurement.
make_flv_clip "$work/clip.flv" 2
for i in $(seq -w 1 "$count"); do
  cp "$work/clip.flv" "$work/src/clip$i.flv"
done

cat >"$work/ffprobe.sh" <<LOOP
#!/bin/sh
for src in "$work"/src/*.flv; do
  ffprobe -v error -show_entries format=duration:stream=width,height "\$src" >/dev/null
done
LOOP
chmod +x "$work/ffprobe.sh"

# Every file must become a row, or the timing says nothing.
"$driver" "$bin" "$work/out" "$work"/src/*.flv

run_in_turn 5 --max-ratio 0.15 list "'$driver' '$bin' '$work/out' $work/src/*.flv" \
  ffprobe-loop "'$work/ffprobe.sh'"
