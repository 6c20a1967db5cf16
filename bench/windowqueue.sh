#!/usr/bin/env bash
# Several files at a time in the window: 24 short clips converted by the
# main window with "Files at a time" at Auto, against GNU parallel running
# the very same ffmpeg commands with -j set to the number the window chose,
# both pinned with taskset to the same CPUs, the two run in turn
# (A B A B ...). The ffmpeg commands are recorded from a window run (an
# ffmpeg wrapper first in PATH writes down every argument list), so both
# sides make the same files with the same settings.
#
#   bench/windowqueue.sh [build-dir]        (default: build)
#
# CPUS (default: the first min(8, nproc) CPUs, e.g. 0-7) is the taskset CPU
# list; CLIPS (24) and SECONDS_PER_CLIP (60) the media (copies of one clip:
# long enough that the window's own start and the probes of the list are a
# small part of the run, as with the videos users convert); ROUNDS (5) the rounds;
# FILES_AT_A_TIME (0, Auto) the window's choice; MAX_RATIO (1.10) the target
# for the median wall ratio window / parallel.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "vidlark_ui, dizAredera and vidlark_data" \
  "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"
command -v parallel >/dev/null || { echo "GNU parallel is needed: apt-get install parallel" >&2; exit 2; }
compile_driver convertwindow

cpu_count=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cpus="${CPUS:-0-$((cpu_count - 1))}"
clips="${CLIPS:-24}"
seconds="${SECONDS_PER_CLIP:-60}"
choice="${FILES_AT_A_TIME:-0}"

make_work_folder
mkdir -p "$work/src" "$work/wrap" "$work/window" "$work/commands"
make_flv_clip "$work/clip.flv" "$seconds"
for i in $(seq -w 1 "$clips"); do
  cp "$work/clip.flv" "$work/src/clip$i.flv"
done

real_ffmpeg="$(command -v ffmpeg)"
cat >"$work/wrap/ffmpeg" <<WRAP
#!/bin/sh
# One file a command: several run at once.
python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "\$@" >"\$(mktemp -p "$work/commands")"
exec "$real_ffmpeg" "\$@"
WRAP
chmod +x "$work/wrap/ffmpeg"
PATH="$work/wrap:$PATH" taskset -c "$cpus" "$driver" "$bin" "$work/window" \
  --files-at-a-time "$choice" "$work"/src/*.flv >/dev/null 2>"$work/chosen"
jobs=$(sed -n 's/^files at a time: //p' "$work/chosen")
[ -n "$jobs" ] || { cat "$work/chosen" >&2; exit 1; }

# The floor: the recorded commands, writing into their own folder.
python3 - "$work" >"$work/commands.txt" <<'PY'
import glob, json, shlex, sys
work = sys.argv[1]
for name in sorted(glob.glob(f"{work}/commands/*")):
    line = open(name).read()
    args = [a.replace(f"{work}/window/", f"{work}/floor/") for a in json.loads(line)]
    print("ffmpeg " + " ".join(shlex.quote(a) for a in args) + " </dev/null >/dev/null 2>&1")
PY
[ "$(grep -c '^ffmpeg ' "$work/commands.txt")" -eq "$clips" ] || { echo "expected $clips recorded conversions" >&2; exit 1; }

echo "$(nproc) CPUs on the machine, pinned to $cpus ($(taskset -c "$cpus" nproc) CPUs); the window chose $jobs files at a time"
run_in_turn 5 --max-ratio "${MAX_RATIO:-1.10}" \
  --prepare "rm -rf '$work/window' '$work/floor'; mkdir -p '$work/window' '$work/floor'" \
  window "taskset -c '$cpus' '$driver' '$bin' '$work/window' --files-at-a-time '$choice' '$work'/src/*.flv" \
  parallel "taskset -c '$cpus' parallel -j '$jobs' <'$work/commands.txt'"
