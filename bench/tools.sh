#!/usr/bin/env bash
# The bundled encoder tool against ffmpeg and ffprobe run directly, on a
# 30-second 320x240 FLV clip, each pair run in turn (A B A B ...):
#  - 3GP: the program's command line for the built-in 3GP profile through
#    dizAredera, against ffmpeg given the argument list dizAredera builds
#    for it (less the progress report): the tool's own cost;
#  - 3G2: the program's command line for the built-in 3G2 profile (MPEG-4
#    176x144 with "-threads 3") through dizAredera, which encodes a frame
#    that small with one thread, against ffmpeg with the three threads the
#    command line asks for;
#  - probe: the program's probe command line (in-process, decoding the
#    first picture and sound) against a plain ffprobe of the same facts.
# Needs a build of the dizAredera and vidlark_data targets (a Release build
# measures what users run).
#
#   bench/tools.sh [build-dir]        (default: build)
#
# Both sides of each pair run pinned with taskset to the same CPUs (CPUS,
# default 0-3: the 3G2 pair's three threads need room).
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "dizAredera and vidlark_data" "$bin/dizAredera" "$bin/Config/tools.ini"

make_work_folder
clip="$work/clip.flv"
make_flv_clip "$clip" 30
token="$(access_token)"
cpus="${CPUS:-0-3}"
# A command line quoted for bash, pinned to the pair's CPUs.
q() { printf '%q ' taskset -c "$cpus" "$@"; }

# The rows' command lines at Normal quality, zoom "Keep Original": the 4:3
# picture padded into 176x144, as the program writes them.
tool_3gp=("$bin/dizAredera" "$token" -y -i "$clip" -ss 00:00:00 -t 00:00:30 -vcodec h263
  -b 120k -r 15 -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -s '176*132'
  -padtop 6 -padbottom 6 -vol 100 "$work/tool.3gp")
ffmpeg_3gp=(ffmpeg -hide_banner -nostdin -loglevel error -nostats -y -i "file:$clip"
  -t 30.000 -c:v h263 -b:v 120k -r 15 -c:a aac -b:a 24k -ar 8000 -ac 1
  -filter:v 'fps=15,scale=w=176:h=132,setsar=1,pad=w=iw+0:h=ih+12:x=0:y=6:color=black'
  -movflags +faststart "file:$work/ffmpeg.3gp")
tool_3g2=("$bin/dizAredera" "$token" -y -i "$clip" -ss 00:00:00 -t 00:00:30 -vcodec mpeg4
  -b 120k -r 15 -acodec libfaac -ar 22050 -ac 1 -ab 32k -qscale 6 -threads 3 -s '176*132'
  -padtop 6 -padbottom 6 -vol 100 "$work/tool.3g2")
ffmpeg_3g2=(ffmpeg -hide_banner -nostdin -loglevel error -nostats -y -i "file:$clip"
  -t 30.000 -c:v mpeg4 -b:v 120k -r 15 -c:a aac -b:a 32k -ar 22050 -ac 1 -threads 3
  -filter:v 'fps=15,scale=w=176:h=132,setsar=1,pad=w=iw+0:h=ih+12:x=0:y=6:color=black'
  -movflags +faststart "file:$work/ffmpeg.3g2")
tool_probe=("$bin/dizAredera" "$token" -y -i "$clip" -t 0.001 "$work/inadd.wmv")
ffprobe_probe=(ffprobe -hide_banner -v error -show_entries
  'format=duration:stream=codec_type,codec_name,width,height,sample_rate,duration'
  -of json "file:$clip")

# Every command must succeed, or the timing says nothing.
"${tool_3gp[@]}" | tail -n 1 | grep -q global
"${tool_3g2[@]}" | tail -n 1 | grep -q global
"${tool_probe[@]}" | grep -q '^Duration: 00:00:30'

echo "$(nproc --all) CPUs on the machine, each side pinned to $cpus ($(taskset -c "$cpus" nproc) CPUs)"
echo "== 3GP conversion: dizAredera / ffmpeg"
run_in_turn 5 dizAredera "$(q "${tool_3gp[@]}")" ffmpeg "$(q "${ffmpeg_3gp[@]}")"
echo "== 3G2 conversion: dizAredera / ffmpeg -threads 3"
run_in_turn 5 dizAredera "$(q "${tool_3g2[@]}")" ffmpeg-3-threads "$(q "${ffmpeg_3g2[@]}")"
echo "== probe: dizAredera / ffprobe (10 of each per run)"
run_in_turn 7 dizAredera "for i in 1 2 3 4 5 6 7 8 9 10; do $(q "${tool_probe[@]}"); done" \
  ffprobe "for i in 1 2 3 4 5 6 7 8 9 10; do $(q "${ffprobe_probe[@]}"); done"
