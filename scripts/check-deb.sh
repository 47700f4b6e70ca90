#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 tree and starts the program from its menu entry there.
#
#   bash scripts/check-deb.sh path/to/zeltrova_*.deb [tree]
#
# As root, with debootstrap and network access to a Debian mirror. The tree (default
# /var/tmp/zeltrova-deb-check) is made with `debootstrap --variant=minbase bookworm` on first use and kept for
# later runs; each run works in a copy, so the package always meets a tree that has never seen it.
# Checks: apt installs the package and every dependency it declares (without recommended packages); the
# installed menu entry and AppStream file pass their validators; the menu entry's command, run by an
# ordinary user, starts the program, which keeps its data in that user's directory (not beside the
# installed binary) and ends cleanly on SIGTERM with its data saved. With DISPLAY naming a local X server
# (Xvfb will do) the program opens its window there through the X11 platform plugin; otherwise it runs
# offscreen. SCREENSHOT=file.png saves a picture of that display once the program runs.
set -euo pipefail

deb=$(realpath "$1")
base=${2:-/var/tmp/zeltrova-deb-check}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

[[ $(id -u) -eq 0 ]] || { echo "run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

if [[ ! -x $base/pristine/usr/bin/apt-get ]]; then
  rm -rf "$base/pristine"
  debootstrap --variant=minbase bookworm "$base/pristine" "$mirror"
fi
root=$base/run
rm -rf "$root"
cp -a "$base/pristine" "$root"

cleanup() {
  umount "$root/tmp/.X11-unix" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
platform="QT_QPA_PLATFORM=offscreen"
if [[ -n ${DISPLAY:-} && -d /tmp/.X11-unix ]]; then
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  platform="QT_QPA_PLATFORM=xcb DISPLAY=$DISPLAY"
fi
cp "$deb" "$root/tmp/zeltrova.deb"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

echo "== installing the package"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/zeltrova.deb
in_root dpkg -s zeltrova | sed -n 's/^\(Status\|Version\|Depends\):/  &/p'

echo "== validating the installed menu entry and AppStream file"
desktop=$root/usr/share/applications/org.zeltrova.Zeltrova.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.zeltrova.Zeltrova.metainfo.xml"
for size in 16 32 48 64 128 256 512; do
  test -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.zeltrova.Zeltrova.png"
done
test -s "$root/usr/share/icons/hicolor/scalable/apps/org.zeltrova.Zeltrova.svg"

echo "== starting the menu entry's command as an ordinary user"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
in_root useradd --create-home tester
home=/home/tester
in_root su tester -s /bin/sh -c \
  "cd $home && $platform XDG_RUNTIME_DIR=/tmp HOME=$home $exec_line >$home/run.log 2>&1 & echo \$! >$home/pid"
data=$root$home/.local/share/Zeltrova/zeltrova_data.json
for _ in $(seq 1 200); do
  [[ -s $data ]] && break
  sleep 0.1
done
pid=$(cat "$root$home/pid")
if [[ ! -s $data ]]; then
  echo "the program wrote no data file in the user's directory; its output:" >&2
  cat "$root$home/run.log" >&2
  exit 1
fi
echo "  running (pid $pid), data in ~/.local/share/Zeltrova: $(ls "$root$home/.local/share/Zeltrova" | tr '\n' ' ')"
if [[ -n ${SCREENSHOT:-} ]]; then
  sleep 2
  import -window root "$SCREENSHOT"
fi
if [[ -e $root/usr/bin/data ]]; then
  echo "the program made a data directory beside the installed binary" >&2
  exit 1
fi
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on SIGTERM" >&2
  kill -KILL "$pid"
  exit 1
fi
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print("  ended; data file holds", len(d["notes"]), "notes")' "$data"
echo "== the package installs and the program starts from its menu entry"
