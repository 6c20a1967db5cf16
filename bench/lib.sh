# shellcheck shell=bash
# What the benchmark scripts share; sourced by them, never run alone.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Sets `build` to the build folder given (default: build) and `bin` to its
# program folder.
use_build() {
  build="$(cd "${1:-$root/build}" && pwd)"
  bin="$build/bin"
}

# Stops unless every path exists; `what` names the targets to build.
require_built() {
  local what="$1" need
  shift
  for need in "$@"; do
    [ -e "$need" ] || { echo "missing $need: build $what" >&2; exit 2; }
  done
}

# Runs two commands in turn, A B A B ..., `ROUNDS` rounds (default: the
# first argument), and prints each round's ratio A / B and their median with
# its spread; the rest of the arguments go to bench/abrun.py.
run_in_turn() {
  local rounds="${ROUNDS:-$1}"
  shift
  python3 "$root/bench/abrun.py" --rounds "$rounds" "$@"
}

require_hyperfine() {
  command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }
}

# Sets `work` to a scratch folder that goes when the script ends.
make_work_folder() {
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
}

# A 320x240 FLV clip (Sorenson Spark and MP3) of `seconds` seconds at `out`.
make_flv_clip() {
  local out="$1" seconds="$2"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=320x240:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
    -c:v flv1 -c:a libmp3lame -ar 44100 -f flv "$out"
}

# The bundled tools' access token of the build's program folder.
access_token() {
  sed -n 's/^AccessToken=//p' "$bin/Config/tools.ini" | tr -d '\r'
}

# Compiles the window driver bench/<name>.cpp against the build's ui,
# platform and core libraries; sets `driver` to the program made.
compile_driver() {
  local name="$1" qt="Qt6Widgets Qt6Gui Qt6DBus Qt6Network Qt6Core"
  mkdir -p "$build/bench"
  driver="$build/bench/$name"
  # shellcheck disable=SC2046,SC2086
  g++ -std=c++17 -O2 -fPIC "$root/bench/$name.cpp" -o "$driver" \
    -I"$root/src/ui" -I"$root/src/core" -I"$root/src/platform" $(pkg-config --cflags $qt) \
    "$build/src/ui/libvidlark_ui.a" "$build/src/platform/libvidlark_platform.a" \
    "$build/src/core/libvidlark_core.a" $(pkg-config --libs $qt x11 xcb)
}
