#!/usr/bin/env bash
# Measures the real window from outside, as a user's machine sees it: the program runs under its own Xvfb
# display in a directory of its own (portable mode, its own HOME), is typed into with xdotool, and its
# whole-process CPU (every thread, painting and saving included) is read from /proc. Prints medians, each
# beside its target, with the load average.
#
#   scripts/measure-outside.sh [options] [BINARY]
#
#   BINARY            the program to measure (default: build/test/src/main/zeltrova of this checkout)
#   --notes N         notes in the large database (default 50000)
#   --big-notes N     notes beside the 1 MB note (default 100)
#   --repeats N       fresh processes per figure (default 3)
#   --only LIST       any of keys-big,keys-small,search,start (default: all four)
#   --word WORD       typed letter by letter into the list's search field (default performance)
#   --key-delay MS    xdotool's delay between typed keys (default 100; the rate reached is printed)
#   --type-at WHERE   top (under the note's heading, default) or end (after its last line)
#   --workdir DIR     generated data and run directories (default ${TMPDIR:-/tmp}/zeltrova-measure);
#                     the data files are kept there and reused by later runs
#
# Run it by hand on a quiet machine; it takes a few minutes at 50,000 notes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

binary="$root/build/test/src/main/zeltrova"
workdir="${TMPDIR:-/tmp}/zeltrova-measure"
args=()
while (($#)); do
  case "$1" in
    --notes | --big-notes | --repeats | --only | --word | --key-delay | --type-at)
      args+=("$1" "$2")
      shift 2
      ;;
    --workdir)
      workdir=$2
      shift 2
      ;;
    -h | --help)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "unknown option: $1 (see --help)" >&2
      exit 2
      ;;
    *)
      binary=$1
      shift
      ;;
  esac
done

if [[ ! -x "$binary" ]]; then
  echo "no program at $binary: build it (cmake --build --preset test) or pass its path" >&2
  exit 1
fi

# What the measurement drives the display with: Xvfb, xdotool, xwd (screenshots), libX11 (read through
# Python's ctypes).
bash "$here/ensure-packages.sh" xvfb xdotool x11-apps libx11-6
python=$(command -v python3 || true)
if [[ -z "$python" ]]; then
  echo "python3 is needed (standard library only)" >&2
  exit 1
fi

mkdir -p "$workdir"
# A display of our own: Xvfb picks a free number and tells it through a file descriptor.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayfile" >"$workdir/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for _ in $(seq 100); do
  [[ -s "$displayfile" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start: see $workdir/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
display=":$(tr -d '\n' <"$displayfile")"

"$python" "$here/measure_outside.py" run --binary "$binary" --display "$display" --workdir "$workdir" \
  "${args[@]}"
echo
echo "Screenshots of each last run (at-rest.png, after-typing.png, after-search.png) are in $workdir/run-*."
