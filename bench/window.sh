#!/usr/bin/env bash
# The main window's cost during a conversion: one 60-second 320x240 FLV clip
# added to the list and converted with the built-in 3GP profile while the
# window is open (offscreen: the progress bar, the Status column and the log
# are updated as on a desktop), against the same two encoder runs (the probe
# and the conversion) started by a shell script, the two run in turn
# (A B A B ...). Needs a build with the vidlark_ui, dizAredera and
# vidlark_data targets; the small driver bench/convertwindow.cpp is compiled
# against that build here.
#
#   bench/window.sh [build-dir]        (default: build)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "vidlark_ui, dizAredera and vidlark_data" \
  "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"
compile_driver convertwindow

make_work_folder
mkdir -p "$work/window" "$work/alone"
make_flv_clip "$work/clip.flv" 60

# What the window runs for the clip: the probe, then the row's command line
# (3GP at normal quality, the 4:3 picture padded into 176*144).
token="$(access_token)"
cat >"$work/alone.sh" <<SCRIPT
#!/bin/sh
set -e
"$bin/dizAredera" "$token" -y -i "$work/clip.flv" -t 0.001 "$bin/inadd.wmv" >/dev/null
"$bin/dizAredera" "$token" -y -i "$work/clip.flv" -ss 00:00:00 -vcodec h263 -b 120k -r 15 \\
  -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -padtop 6 -padbottom 6 -s '176*132' \\
  -vol 100 "$work/alone/clip.3gp" >/dev/null
SCRIPT
chmod +x "$work/alone.sh"

# Both ways must make the same file, or the comparison says nothing.
made="$("$driver" "$bin" "$work/window" "$work/clip.flv")"
"$work/alone.sh"
cmp -s "$made" "$work/alone/clip.3gp" || { echo "outputs differ: $made" >&2; exit 1; }

run_in_turn 7 --prepare "rm -rf '$work/window' '$work/alone'; mkdir -p '$work/window' '$work/alone'" \
  window "'$driver' '$bin' '$work/window' '$work/clip.flv'" alone "'$work/alone.sh'"
