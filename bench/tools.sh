#!/usr/bin/env bash
# The bundled encoder tool against ffmpeg and ffprobe run directly:
#  - one conversion of a 30-second FLV clip into the built-in 3GP profile
#    (H.263 176x144 at 15 fps, AAC 8000 Hz mono), through dizAredera and
#    through ffmpeg with the argument list dizAredera hands it;
#  - the probe of the same clip against a plain ffprobe of the same facts,
#    and against the old way of probing (a 1 ms test conversion into a
#    scratch WMV file) that the tool no longer does.
# Needs hyperfine (apt-get install hyperfine) and a build of the dizAredera
# and vidlark_data targets (a Release build measures what users run).
#
#   bench/tools.sh [build-dir]        (default: build)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
runs="${RUNS:-10}"
require_built "dizAredera and vidlark_data" "$bin/dizAredera" "$bin/Config/tools.ini"
require_hyperfine

make_work_folder
clip="$work/clip.flv"
make_flv_clip "$clip" 30
token="$(access_token)"

# The program's command line for the clip with the 3GP profile, Normal
# qualities, zoom mode "Keep Original" (4:3 into 176x144 needs no pads).
tool_convert=("$bin/dizAredera" "$token" -y -i "$clip" -ss 00:00:00 -t 00:00:30 -vcodec h263
  -b 120k -r 15 -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -s '176*144' -vol 100
  "$work/tool.3gp")
# What dizAredera runs for it, less the progress report.
ffmpeg_convert=(ffmpeg -hide_banner -nostdin -loglevel error -nostats -y -i "file:$clip"
  -t 30.000 -c:v h263 -b:v 120k -r 15 -c:a aac -b:a 24k -ar 8000 -ac 1
  -filter:v 'scale=w=176:h=144,setsar=1' "file:$work/ffmpeg.3gp")
tool_probe=("$bin/dizAredera" "$token" -y -i "$clip" -t 0.001 "$work/inadd.wmv")
ffprobe_probe=(ffprobe -hide_banner -v error -show_entries
  'format=duration,format_name:stream=codec_type,codec_name,width,height,sample_rate,duration:stream_disposition=attached_pic'
  -of json "file:$clip")
scratch_probe=(ffmpeg -hide_banner -nostdin -loglevel error -y -i "$clip" -t 0.001 "$work/scratch.wmv")

# hyperfine takes each command as one text; quote every word for its shell.
quoted() { printf '%q ' "$@"; }

# Both conversions must succeed, or the timing says nothing.
"${tool_convert[@]}" | tail -n 1 | grep -q global
"${ffmpeg_convert[@]}"

hyperfine --warmup 2 --runs "$runs" --export-markdown "$work/convert.md" \
  -n dizAredera "$(quoted "${tool_convert[@]}")" \
  -n ffmpeg "$(quoted "${ffmpeg_convert[@]}")"
hyperfine --warmup 3 --runs "$((runs * 3))" --export-markdown "$work/probe.md" \
  -n dizAredera "$(quoted "${tool_probe[@]}")" \
  -n ffprobe "$(quoted "${ffprobe_probe[@]}")" \
  -n "1 ms test conversion" "$(quoted "${scratch_probe[@]}")"
cat "$work/convert.md" "$work/probe.md"
