#!/usr/bin/env bash
# The conversion queue's overhead: 20 short clips converted by vidlark-batch
# (probe each file, then the queue converts the rows one after another)
# against the same 40 encoder runs (20 probes, 20 conversions) started back
# to back by a shell loop, the two run in turn (A B A B ...). Needs a build
# with the dizAredera and vidlark-batch targets.
#
#   bench/queue.sh [build-dir]        (default: build)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "the dizAredera and vidlark-batch targets" "$bin/dizAredera" "$bin/vidlark-batch"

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
  "$bin/dizAredera" "$token" -y -i "\$src" -ss 00:00:00 -vcodec h263 -b 120k -r 15 \\
    -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -padtop 6 -padbottom 6 -s '176*132' \\
    -vol 100 "$work/loop/\$name.3gp" >/dev/null
done
LOOP
chmod +x "$work/loop.sh"

# Both ways must make the same files, or the comparison says nothing.
rm -rf "$work/queue" "$work/loop"
"$bin/vidlark-batch" --jobs 1 --out "$work/queue" "$work"/src/*.flv >/dev/null
"$work/loop.sh"
for out in "$work"/loop/*.3gp; do
  cmp -s "$out" "$work/queue/$(basename "$out")" || { echo "outputs differ: $(basename "$out")" >&2; exit 1; }
done

# The queue probes two files at a time where the loop probes one after
# another; the conversions run one after another in both.
run_in_turn 7 --max-ratio 1.05 --prepare "rm -rf '$work/queue' '$work/loop'" \
  queue "'$bin/vidlark-batch' --jobs 1 --out '$work/queue' $work/src/*.flv" loop "'$work/loop.sh'"
