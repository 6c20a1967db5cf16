#!/usr/bin/env bash
# Conversions at a time: 24 short clips converted by vidlark-batch with
# --jobs at its default, against a shell loop that runs the very same
# ffmpeg commands one after another. The ffmpeg commands are recorded from
# a batch run (an ffmpeg wrapper first in PATH writes down each argument
# list), so both sides make the same files with the same encoder settings.
#
#   bench/batch.sh [build-dir]        (default: build)
#
# ROUNDS (default 5) rounds; in each both sides run once, the side that
# starts alternating from round to round, so a load that comes and goes on
# the machine falls on both alike. Prints each round's ratio and the median
# ratio; exits non-zero when the median ratio is above MAX_RATIO (0.75).
# JOBS, when set, is passed as --jobs (to compare other job counts).
# Each round also runs the same commands two at a time (xargs -P 2): the
# floor that any runner of these ffmpeg commands meets on this machine,
# printed beside the batch's ratio but not held against it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
rounds="${ROUNDS:-5}"
clips="${CLIPS:-24}"
seconds="${SECONDS_PER_CLIP:-4}"
require_built "the dizAredera and vidlark-batch targets" "$bin/dizAredera" "$bin/vidlark-batch"

make_work_folder
mkdir -p "$work/src" "$work/home" "$work/wrap"
for i in $(seq -w 1 "$clips"); do
  make_flv_clip "$work/src/clip$i.flv" "$seconds"
done

# The wrapper records the conversions only (the probe runs no ffmpeg).
real_ffmpeg="$(command -v ffmpeg)"
cat >"$work/wrap/ffmpeg" <<WRAP
#!/bin/sh
python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "\$@" >>"$work/commands.jsonl"
exec "$real_ffmpeg" "\$@"
WRAP
chmod +x "$work/wrap/ffmpeg"

jobs_option=()
[ -n "${JOBS:-}" ] && jobs_option=(--jobs "$JOBS")
HOME="$work/home" PATH="$work/wrap:$PATH" \
  "$bin/vidlark-batch" "${jobs_option[@]}" --dest "$work/batch" "$work"/src/*.flv >/dev/null

# The loop: the recorded commands, writing into their own folder.
python3 - "$work" >"$work/commands.txt" <<'PY'
import json, shlex, sys
work = sys.argv[1]
for line in open(f"{work}/commands.jsonl"):
    args = [a.replace(f"{work}/batch/", f"{work}/loop/") for a in json.loads(line)]
    print("ffmpeg " + " ".join(shlex.quote(a) for a in args) + " </dev/null >/dev/null 2>&1")
PY
{ printf '#!/bin/sh\nset -e\n'; cat "$work/commands.txt"; } >"$work/loop.sh"
chmod +x "$work/loop.sh"
[ "$(grep -c '^ffmpeg ' "$work/loop.sh")" -eq "$clips" ] || { echo "expected $clips recorded conversions" >&2; exit 1; }

run_batch() {
  rm -rf "$work/batch"
  HOME="$work/home" "$bin/vidlark-batch" "${jobs_option[@]}" --dest "$work/batch" "$work"/src/*.flv >/dev/null
}
run_loop() {
  rm -rf "$work/loop" && mkdir -p "$work/loop"
  "$work/loop.sh"
}
run_pairs() {
  rm -rf "$work/loop" && mkdir -p "$work/loop"
  xargs -d '\n' -P 2 -I '{}' sh -c '{}' <"$work/commands.txt"
}
# Prints the wall seconds that a command takes.
seconds_of() {
  local start=$EPOCHREALTIME
  "$@"
  python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$EPOCHREALTIME"
}

: >"$work/times"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    b=$(seconds_of run_batch); l=$(seconds_of run_loop); p=$(seconds_of run_pairs)
  else
    p=$(seconds_of run_pairs); l=$(seconds_of run_loop); b=$(seconds_of run_batch)
  fi
  echo "$round $b $l $p" >>"$work/times"
done

# The same files on both sides, or the comparison says nothing.
[ "$(find "$work/batch" -name '*.3gp' | wc -l)" -eq "$clips" ] || { echo "the batch missed files" >&2; exit 1; }
[ "$(find "$work/loop" -type f | wc -l)" -eq "$clips" ] || { echo "the loop missed files" >&2; exit 1; }

python3 - "$work/times" "${MAX_RATIO:-0.75}" "$(nproc)" "${JOBS:-default}" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
ratios, floors = [], []
for round_, batch, loop, pairs in rows:
    ratio = float(batch) / float(loop)
    floor = float(pairs) / float(loop)
    ratios.append(ratio)
    floors.append(floor)
    print(f"round {round_}: batch {float(batch):.3f} s, loop {float(loop):.3f} s, "
          f"ratio {ratio:.3f}; ffmpeg two at a time {float(pairs):.3f} s, ratio {floor:.3f}")
median = statistics.median(ratios)
print(f"{len(ratios)} rounds, {sys.argv[3]} cores, --jobs {sys.argv[4]}: "
      f"median batch {statistics.median(float(r[1]) for r in rows):.3f} s, "
      f"loop {statistics.median(float(r[2]) for r in rows):.3f} s, median ratio {median:.3f} "
      f"({min(ratios):.3f} .. {max(ratios):.3f}); ffmpeg two at a time: median ratio "
      f"{statistics.median(floors):.3f} ({min(floors):.3f} .. {max(floors):.3f})")
sys.exit(0 if median <= float(sys.argv[2]) else 1)
PY
