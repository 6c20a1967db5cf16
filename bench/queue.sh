#!/usr/bin/env bash
# The conversion queue's overhead: 20 short clips converted by vidlark-batch
# (probe each file, then the queue converts the rows one after another)
# against the same 40 encoder runs (20 probes, 20 conversions) started back
# to back by a shell loop. Needs hyperfine (apt-get install hyperfine) and a
# build with the dizAredera and vidlark-batch targets.
#
#   bench/queue.sh [build-dir]        (default: build)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
rounds="${ROUNDS:-5}"
runs="${RUNS:-3}"
require_built "the dizAredera and vidlark-batch targets" "$bin/dizAredera" "$bin/vidlark-batch"
require_hyperfine

make_work_folder
mkdir -p "$work/src"
for i in $(seq -w 1 20); do
  make_flv_clip "$work/src/clip$i.flv" 2
done

# What the queue runs for each clip with the built-in 3GP profile at normal
# quality (the rows' command lines, 4:3 source in a 176*144 picture).
token="$(access_token)"
cat >"$work/loop.sh" <<LOOP
#!/bin/sh
set -e
mkdir -p "$work/loop"
for src in "$work"/src/*.flv; do
  name=\$(basename "\$src" .flv)
  "$bin/dizAredera" "$token" -y -i "\$src" -t 0.001 "$bin/inadd.wmv" >/dev/null
  "$bin/dizAredera" "$token" -y -i "\$src" -ss 00:00:00 -t 00:00:02 -vcodec h263 -b 120k -r 15 \\
    -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -padtop 6 -padbottom 6 -s '176*132' \\
    -vol 100 "$work/loop/\$name.3gp" >/dev/null
done
LOOP
chmod +x "$work/loop.sh"

# Rounds alternate the two commands, so a load that comes and goes on the
# machine falls on both alike; the medians are taken over all rounds.
for round in $(seq 1 "$rounds"); do
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/round$round.json" \
    --prepare "rm -rf '$work/queue' '$work/loop'" \
    -n queue "'$bin/vidlark-batch' --jobs 1 --out '$work/queue' $work/src/*.flv" \
    -n loop "'$work/loop.sh'"
done

# Both ways must make the same files, or the comparison says nothing.
rm -rf "$work/queue" "$work/loop"
"$bin/vidlark-batch" --jobs 1 --out "$work/queue" "$work"/src/*.flv >/dev/null
"$work/loop.sh"
for out in "$work"/loop/*.3gp; do
  cmp -s "$out" "$work/queue/$(basename "$out")" || { echo "outputs differ: $(basename "$out")" >&2; exit 1; }
done

python3 - "$work"/round*.json <<'PY'
import json, statistics, sys
times = {"queue": [], "loop": []}
cpu = {"queue": [], "loop": []}
for path in sys.argv[1:]:
    for result in json.load(open(path))["results"]:
        times[result["command"]] += result["times"]
        cpu[result["command"]].append(result["user"] + result["system"])
queue, loop = statistics.median(times["queue"]), statistics.median(times["loop"])
ratio = queue / loop
cpu_ratio = statistics.mean(cpu["queue"]) / statistics.mean(cpu["loop"])
print(f"{len(times['queue'])} runs each: median queue {queue:.3f} s, loop {loop:.3f} s, "
      f"ratio {ratio:.3f} (overhead {100 * (ratio - 1):+.1f} %); "
      f"CPU time (user + system) ratio {cpu_ratio:.3f}")
sys.exit(0 if ratio < 1.05 else 1)
PY
