#!/usr/bin/env bash
# The streams that need no change, kept as they are, against encoding them
# again; and what the MP4 starter's constant-quality levels make of a small
# and a large picture.
#  - copy: a 20-minute H.264/AAC FLV (320x240) through the program's command
#    line for "MP4 - Original picture and sound" (picture and sound copied),
#    against the MP4 starter's command line at Normal (H.264 at CRF 23, AAC
#    128 kbit/s), both pinned to the same CPUs, run in turn;
#  - quality: the MP4 starter at High, Normal and Low, and the fixed bit rates
#    it had before (2000/1000/500 kbit/s), on a 10-second 320x240 Sorenson
#    FLV at 500 kbit/s and a 1280x720 H.264 FLV at 2500 kbit/s: output size
#    and SSIM against the source.
# Needs a build of the dizAredera and vidlark_data targets.
#
#   bench/streamcopy.sh [build-dir]        (default: build)
#   CPUS=0-3 sets the CPUs both sides are pinned to (default: 0-3).
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
require_built "dizAredera and vidlark_data" "$bin/dizAredera" "$bin/Config/tools.ini"
cpus="${CPUS:-0-3}"
echo "machine: $(nproc --all) CPUs; both sides pinned to CPUs $cpus ($(taskset -c "$cpus" nproc) of them)"

make_work_folder
token="$(access_token)"
q() { printf '%q ' "$@"; }
quiet=(-hide_banner -loglevel error -y)

# A minute of H.264 (a key frame every 2 s) and AAC, copied 20 times over.
ffmpeg "${quiet[@]}" -f lavfi -i "testsrc2=size=320x240:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" \
  -c:v libx264 -pix_fmt yuv420p -g 50 -b:v 500k -c:a aac -b:a 96k -f flv "$work/piece.flv"
for _ in $(seq 20); do echo "file '$work/piece.flv'"; done > "$work/list.txt"
ffmpeg "${quiet[@]}" -f concat -safe 0 -i "$work/list.txt" -c copy -f flv "$work/long.flv"

copy_row=(taskset -c "$cpus" "$bin/dizAredera" "$token" -y -i "$work/long.flv" -ss 00:00:00
  -vcodec copy -crf 23 -acodec copy -ar 44100 -ac 2 -ab 128k -qscale 6 -threads 3
  -s '320*240' -vol 100 "$work/copy.mp4")
encode_row=(taskset -c "$cpus" "$bin/dizAredera" "$token" -y -i "$work/long.flv" -ss 00:00:00
  -vcodec libx264 -crf 23 -acodec aac -ar 44100 -ac 2 -ab 128k -qscale 6 -threads 3
  -s '320*240' -vol 100 "$work/encode.mp4")
"${copy_row[@]}" | tail -n 1 | grep -q global
"${encode_row[@]}" | tail -n 1 | grep -q global
echo "== 20-minute H.264/AAC FLV: Original (copied) / MP4 starter at Normal (encoded)"
run_in_turn 3 original "$(q "${copy_row[@]}") >/dev/null" mp4-normal "$(q "${encode_row[@]}") >/dev/null"

# SSIM "All" of `output` against `source`, the output scaled to its size.
ssim_of() {
  ffmpeg -hide_banner -nostdin -i "$1" -i "$2" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 |
    sed -n 's/.*SSIM .* All:\([0-9.]*\).*/\1/p'
}

echo "== MP4 starter: size (kB) and SSIM against the source"
ffmpeg "${quiet[@]}" -f lavfi -i "testsrc2=size=320x240:rate=25:duration=10" \
  -c:v flv1 -b:v 500k -an -f flv "$work/small.flv"
ffmpeg "${quiet[@]}" -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=10" \
  -c:v libx264 -pix_fmt yuv420p -b:v 2500k -an -f flv "$work/large.flv"
printf '%-10s %-8s %-16s %10s %8s\n' source quality rate kB SSIM
for source in small large; do
  printf '%-10s %-8s %-16s %10d %8s\n' "$source" "(FLV)" "" \
    "$(( $(stat -c %s "$work/$source.flv") / 1000 ))" ""
  for setting in "High -crf 20" "Normal -crf 23" "Low -crf 26" \
                 "High -b 2000k" "Normal -b 1000k" "Low -b 500k"; do
    read -r quality option value <<<"$setting"
    out="$work/$source-$quality$option.mp4"
    taskset -c "$cpus" "$bin/dizAredera" "$token" -y -i "$work/$source.flv" -vcodec libx264 \
      "$option" "$value" -threads 3 -vol 100 "$out" | tail -n 1 | grep -q global
    printf '%-10s %-8s %-16s %10d %8s\n' "$source" "$quality" "$option $value" \
      "$(( $(stat -c %s "$out") / 1000 ))" "$(ssim_of "$out" "$work/$source.flv")"
  done
done
