#!/usr/bin/env bash
# How many conversions at a time fill the CPUs: 24 short clips converted by
# vidlark-batch, pinned with taskset to CPUS CPUs, at several --jobs values
# and at its default (no --jobs), against GNU parallel running the very same
# ffmpeg commands with -j CPUS, for the built-in 3GP and 3G2 profiles and
# the starter MP4 (H.264) profile. The ffmpeg commands are recorded from a batch
# run, one file at a time (an ffmpeg wrapper first in PATH writes down each
# argument list).
#
#   bench/batchjobs.sh [build-dir]        (default: build)
#
# CPUS (default 4) CPUs, CPU_LIST (default the last CPUS of the machine)
# names them; JOBS (default "1 2 CPUS/2 CPUS 3*CPUS/2 2*CPUS") the --jobs
# values; PROFILES (default "3GP 3G2 MP4"). ROUNDS (default 5) rounds; in each
# every side runs once, in an order that turns from round to round, so a
# load that comes and goes falls on all sides alike. Prints each side's
# median wall time and its median ratio to the fastest side of the same
# round; exits non-zero when the default is more than MAX_RATIO (1.05)
# slower than the best --jobs of its profile.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
rounds="${ROUNDS:-5}"
clips="${CLIPS:-24}"
seconds="${SECONDS_PER_CLIP:-4}"
cpus="${CPUS:-4}"
machine_cpus="$(nproc --all)"
[ "$cpus" -le "$machine_cpus" ] || { echo "CPUS=$cpus: the machine has $machine_cpus" >&2; exit 2; }
cpu_list="${CPU_LIST:-$((machine_cpus - cpus))-$((machine_cpus - 1))}"
jobs_list="${JOBS:-1 2 $((cpus / 2)) $cpus $((cpus * 3 / 2)) $((cpus * 2))}"
jobs_list="$(tr ' ' '\n' <<<"$jobs_list" | awk '$1 > 0 && !seen[$1]++' | tr '\n' ' ')"
profiles="${PROFILES:-3GP 3G2 MP4}"
require_built "the dizAredera and vidlark-batch targets" "$bin/dizAredera" "$bin/vidlark-batch"
command -v parallel >/dev/null || { echo "GNU parallel is needed: apt-get install parallel" >&2; exit 2; }

make_work_folder
mkdir -p "$work/src" "$work/home" "$work/wrap"
for i in $(seq -w 1 "$clips"); do
  make_flv_clip "$work/src/clip$i.flv" "$seconds"
done

profile_text() {
  case "$1" in
    3GP) echo "3GP - 3GPP Video (*.3gp)" ;;
    3G2) echo "3G2 - 3GPP2 Video (*.3g2)" ;;
    MP4) echo "MP4 - H.264 Video (*.mp4)" ;;
    *) echo "unknown profile $1" >&2; exit 2 ;;
  esac
}

real_ffmpeg="$(command -v ffmpeg)"
cat >"$work/wrap/ffmpeg" <<WRAP
#!/bin/sh
python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "\$@" >>"\$VIDLARK_BENCH_RECORD"
exec "$real_ffmpeg" "\$@"
WRAP
chmod +x "$work/wrap/ffmpeg"

# Records the ffmpeg commands of profile $1 into $work/$1.commands, one
# shell line each, writing into $work/parallel.
record_commands() {
  local profile="$1"
  rm -rf "$work/batch"
  VIDLARK_BENCH_RECORD="$work/$profile.jsonl" HOME="$work/home" PATH="$work/wrap:$PATH" \
    "$bin/vidlark-batch" --jobs 1 --profile "$(profile_text "$profile")" --dest "$work/batch" \
    "$work"/src/*.flv >/dev/null
  python3 - "$work" "$profile" >"$work/$profile.commands" <<'PY'
import json, shlex, sys
work, profile = sys.argv[1:]
for line in open(f"{work}/{profile}.jsonl"):
    args = [a.replace(f"{work}/batch/", f"{work}/parallel/") for a in json.loads(line)]
    print("ffmpeg " + " ".join(shlex.quote(a) for a in args) + " </dev/null >/dev/null 2>&1")
PY
  [ "$(wc -l <"$work/$profile.commands")" -eq "$clips" ] ||
    { echo "$profile: expected $clips recorded conversions" >&2; exit 1; }
}

# One side's command line, run through bash -c by the timer.
side_command() {
  local profile="$1" side="$2" pin="taskset -c $cpu_list"
  case "$side" in
    parallel)
      echo "rm -rf '$work/parallel' && mkdir '$work/parallel' && $pin parallel -j $cpus < '$work/$profile.commands'" ;;
    default)
      echo "rm -rf '$work/batch' && HOME='$work/home' $pin '$bin/vidlark-batch' --profile '$(profile_text "$profile")' --dest '$work/batch' $work/src/*.flv" ;;
    *)
      echo "rm -rf '$work/batch' && HOME='$work/home' $pin '$bin/vidlark-batch' --jobs ${side#jobs} --profile '$(profile_text "$profile")' --dest '$work/batch' $work/src/*.flv" ;;
  esac
}

status=0
for profile in $profiles; do
  record_commands "$profile"
  sides=(parallel default)
  for jobs in $jobs_list; do sides+=("jobs$jobs"); done
  args=()
  for side in "${sides[@]}"; do args+=("$side" "$(side_command "$profile" "$side")"); done
  echo "== $profile: $cpus of $machine_cpus CPUs ($cpu_list), $clips clips of $seconds s"
  python3 "$root/bench/sidebyside.py" --rounds "$rounds" --max-ratio "${MAX_RATIO:-1.05}" \
    --check default --against-best jobs "${args[@]}" || status=1
done
exit "$status"
