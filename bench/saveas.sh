#!/usr/bin/env bash
# Save As on a large user profile file: a userprofile.ini of about 8 MB
# (24000 profiles, made by the script), the profiles listed as at start,
# then profiles saved through the settings dialog's path (the small driver
# bench/saveas.cpp, compiled here against the build's core library).
# Reports the driver's own timings and a hyperfine run of one whole start
# plus one Save As. Needs hyperfine (apt-get install hyperfine) and a build
# of the vidlark_core target.
#
#   bench/saveas.sh [build-dir]        (default: build)
#
# For a before/after comparison, BASELINE_SRC names the src/core folder of
# an older version and BASELINE_LIB its built libvidlark_core.a.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
use_build "${1:-}"
runs="${RUNS:-10}"
saves="${SAVES:-10}"
profiles="${PROFILES:-24000}"
require_built "vidlark_core" "$build/src/core/libvidlark_core.a"
require_hyperfine

make_work_folder
# Core only: Save As's file work needs no window.
compile_core_driver() {
  local out="$1" src="$2" lib="$3"
  # shellcheck disable=SC2046
  g++ -std=c++17 -O2 -fPIC "$root/bench/saveas.cpp" -o "$out" -I"$src" \
    $(pkg-config --cflags Qt6Core) "$lib" $(pkg-config --libs Qt6Core)
}
# The driver names headers with their folder ("settings/inifile.h"). A
# baseline from before the core was split into folders holds them all in
# one: each folder name is made a link to it.
core_include_folder() {
  local src="$1"
  if [ -d "$src/settings" ]; then
    echo "$src"
    return
  fi
  local flat="$work/flat-core"
  mkdir -p "$flat"
  for folder in "$root"/src/core/*/; do
    ln -sfn "$src" "$flat/$(basename "$folder")"
  done
  echo "$flat"
}
compile_core_driver "$work/saveas" "$root/src/core" "$build/src/core/libvidlark_core.a"
drivers=(new)
if [ -n "${BASELINE_SRC:-}" ]; then
  compile_core_driver "$work/saveas-baseline" "$(core_include_folder "$BASELINE_SRC")" "$BASELINE_LIB"
  drivers+=(baseline)
fi

mkdir -p "$work/profile"
python3 - "$work/userprofile.ini" "$profiles" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w", newline="") as f:
    for i in range(count):
        f.write(f"[Profile number {i} for the phone of someone (*.3gp)]\r\n"
                "VBRH=512 kbps\r\nVBRN=120 kbps\r\nVBRL=40 kbps\r\n"
                "ABRH=48 kbps\r\nABRN=24 kbps\r\nABRL=8 kbps\r\n"
                "VFR=15\r\nVideoCodec=h263\r\nVBR=120 kbps\r\nAudioCodec=aac\r\n"
                "ABR=24 kbps\r\nAC=1 Channel Mono\r\nASR=8000 Hz\r\nResolutionMuti=F\r\n"
                f"filename=/home/someone/Documents/ZOLT/Vidlark/profile/Profile number {i}\r\n")
PY
echo "userprofile.ini: $(stat -c %s "$work/userprofile.ini") bytes, $profiles profiles"

fresh="cp '$work/userprofile.ini' '$work/profile/userprofile.ini' && rm -f '$work/profile/Bench '*"
commands=()
for d in "${drivers[@]}"; do
  driver="$work/saveas"
  [ "$d" = baseline ] && driver="$work/saveas-baseline"
  n="$saves"
  # The older version takes seconds for each Save As.
  [ "$d" = baseline ] && n=3
  eval "$fresh"
  echo "$d: $("$driver" "$work/profile" "$n")"
  commands+=(-n "$d" "'$driver' '$work/profile' 1")
done

hyperfine --runs "$runs" --prepare "$fresh" "${commands[@]}"
