#!/usr/bin/env bash
# The main window's cost during a conversion: one 60-second 320x240 FLV clip
# added to the list and converted with the built-in 3GP profile while the
# window is open (offscreen: the progress bar, the Status column and the log
# are updated as on a desktop), against the same two encoder runs (the probe
# and the conversion) started by a shell script. Needs hyperfine
# (apt-get install hyperfine) and a build with the vidlark_ui, dizAredera
# and vidlark_data targets; the small driver bench/convertwindow.cpp is
# compiled against that build here.
#
#   bench/window.sh [build-dir]        (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
bin="$build/bin"
runs="${RUNS:-7}"
for need in "$bin/dizAredera" "$bin/Config/config.ini" "$build/src/ui/libvidlark_ui.a"; do
  [ -e "$need" ] || { echo "missing $need: build vidlark_ui, dizAredera and vidlark_data" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }

mkdir -p "$build/bench"
driver="$build/bench/convertwindow"
qt="Qt6Widgets Qt6Gui Qt6DBus Qt6Network Qt6Core"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$root/bench/convertwindow.cpp" -o "$driver" \
  -I"$root/src/ui" -I"$root/src/core" -I"$root/src/platform" $(pkg-config --cflags $qt) \
  "$build/src/ui/libvidlark_ui.a" "$build/src/platform/libvidlark_platform.a" \
  "$build/src/core/libvidlark_core.a" $(pkg-config --libs $qt x11 xcb)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/window" "$work/alone"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc=size=320x240:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" \
  -c:v flv1 -c:a libmp3lame -ar 44100 -f flv "$work/clip.flv"

# What the window runs for the clip: the probe, then the row's command line
# (3GP at normal quality, the 4:3 picture padded into 176*144).
token="$(sed -n 's/^AccessToken=//p' "$bin/Config/tools.ini" | tr -d '\r')"
cat >"$work/alone.sh" <<SCRIPT
#!/bin/sh
set -e
"$bin/dizAredera" "$token" -y -i "$work/clip.flv" -t 0.001 "$bin/inadd.wmv" >/dev/null
"$bin/dizAredera" "$token" -y -i "$work/clip.flv" -ss 00:00:00 -t 00:01:00 -vcodec h263 -b 120k -r 15 \\
  -acodec libfaac -ar 8000 -ac 1 -ab 24k -qscale 6 -padtop 6 -padbottom 6 -s '176*132' \\
  -vol 100 "$work/alone/clip.3gp" >/dev/null
SCRIPT
chmod +x "$work/alone.sh"

# Both ways must make the same file, or the comparison says nothing.
made="$("$driver" "$bin" "$work/window" "$work/clip.flv")"
"$work/alone.sh"
cmp -s "$made" "$work/alone/clip.3gp" || { echo "outputs differ: $made" >&2; exit 1; }

hyperfine --warmup 1 --runs "$runs" --export-json "$work/result.json" \
  --prepare "rm -rf '$work/window' '$work/alone'; mkdir -p '$work/window' '$work/alone'" \
  -n window "'$driver' '$bin' '$work/window' '$work/clip.flv'" \
  -n alone "'$work/alone.sh'"

python3 - "$work/result.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
wall = {k: r["median"] for k, r in results.items()}
cpu = {k: r["user"] + r["system"] for k, r in results.items()}
print(f"median wall: window {wall['window']:.3f} s, alone {wall['alone']:.3f} s, "
      f"ratio {wall['window'] / wall['alone']:.3f}")
print(f"cpu (user + system): window {cpu['window']:.3f} s, alone {cpu['alone']:.3f} s, "
      f"ratio {cpu['window'] / cpu['alone']:.3f}")
PY
