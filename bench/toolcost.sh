#!/usr/bin/env bash
# What the encoder tool costs over the ffmpeg it runs, for a plain
# conversion: a whole row (no length on the command line) of the built-in
# 3GP profile, through dizAredera, against ffmpeg given the argument list
# the tool builds for it. The tool reads no length of its own for such a
# row (FFmpeg's libraries stay unloaded); the figure is the median of the
# rounds' CPU differences, tool - ffmpeg, in milliseconds. Both sides run
# in turn, pinned to the same CPU with taskset. A short clip keeps ffmpeg's
# own time, and with it the noise, small beside the difference.
# Needs a build of the dizAredera and vidlark_data targets.
#
#   bench/toolcost.sh [build-dir]        (default: build; ROUNDS=n, CPU=n)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "dizAredera and vidlark_data" "$bin/dizAredera" "$bin/Config/tools.ini"

make_work_folder
clip="$work/clip.flv"
make_flv_clip "$clip" 2
token="$(access_token)"
cpu="${CPU:-0}"
q() { printf '%q ' "$@"; }

tool=(taskset -c "$cpu" "$bin/dizAredera" "$token" -y -i "$clip" -ss 00:00:00 -vcodec h263
  -b 120k -r 15 -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -s '176*132'
  -padtop 6 -padbottom 6 -vol 100 "$work/tool.3gp")
# The tool's own argument list for that command line, progress included.
ffmpeg=(taskset -c "$cpu" ffmpeg -hide_banner -nostdin -loglevel error -nostats
  -progress pipe:1 -stats_period 0.25 -y -i "file:$clip" -c:v h263 -b:v 120k -r 15
  -c:a aac -b:a 24k -ar 8000 -ac 1
  -filter:v 'fps=15,scale=w=176:h=132,setsar=1,pad=w=iw+0:h=ih+12:x=0:y=6:color=black'
  -f 3gp -movflags +faststart "file:$work/ffmpeg.3gp")

"${tool[@]}" | tail -n 1 | grep -q global
"${ffmpeg[@]}" >/dev/null

echo "== whole 3GP conversion of a 2 s clip on CPU $cpu of $(nproc): dizAredera - ffmpeg"
run_in_turn 31 dizAredera "$(q "${tool[@]}")" ffmpeg "$(q "${ffmpeg[@]}")"
