#!/usr/bin/env bash
# Makes the window's screenshot (docs/window.png, shown by the README and the metainfo) as a new
# user sees it: the real program started with Wine's shell32.dll, as "Open with" starts it, on a
# virtual X server, in a fresh home /home/ann (a private mount namespace, so the output field
# shows the data folder as it reads on a desktop), captured once the extraction has written every
# icon and the window has stopped changing. Run it when the window's look changes and commit the
# picture; packaging/check-install makes one and compares it with the committed one.
# Usage: packaging/make-screenshot.sh [PROGRAM [OUTPUT.png]] (default build/bin/brisvane, docs/window.png)
# The window speaks Chinese; with BRISVANE_LANGUAGE=en it makes the English one, docs/window-en.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/bin/brisvane}")
if [ "${BRISVANE_LANGUAGE:-zh}" = en ]; then shot=window-en.png; else shot=window.png; fi
output=$(realpath -m "${2:-$here/docs/$shot}")
fail() { echo "make-screenshot: $*" >&2; exit 1; }

if [ -z "${BRISVANE_SCREENSHOT_HOME:-}" ]; then
  [ -x "$program" ] || fail "$program is not an executable"
  cli=$(dirname "$program")/brisvane-cli
  [ -x "$cli" ] || fail "$cli missing: the icon count is taken from it"
  library=$("$here/tests/corpus/fetch-wine-corpus.sh")/shell32.dll
  unshare --user --map-root-user --mount true 2>/dev/null ||
    fail "cannot make a private mount namespace here (unshare --user --mount), so no fresh /home/ann"
  exec unshare --user --map-root-user --mount env BRISVANE_SCREENSHOT_HOME=/home/ann \
    BRISVANE_SCREENSHOT_LIBRARY="$library" BRISVANE_SCREENSHOT_CLI="$cli" "$0" "$program" "$output"
fi

# From here on inside the namespace: a tmpfs over /home holds the only home there is.
mount -t tmpfs -o mode=0755 brisvane-home /home
export HOME=$BRISVANE_SCREENSHOT_HOME
mkdir -p -m 0700 "$HOME" "$HOME/Downloads" "$HOME/.run"
work=$(mktemp -d)
server=
window=
finish() {
  [ -z "$window" ] || kill "$window" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
cp "$BRISVANE_SCREENSHOT_LIBRARY" "$HOME/Downloads/shell32.dll"
mkdir "$work/expected"
"$BRISVANE_SCREENSHOT_CLI" extract "$HOME/Downloads/shell32.dll" -o "$work/expected" >/dev/null
expected=$(find "$work/expected" -name '*.ico' | wc -l)

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

# A new user's environment: none of this one's Qt, XDG or font settings.
env -i HOME="$HOME" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$HOME/.run" LANG=C.UTF-8 \
  BRISVANE_LANGUAGE="${BRISVANE_LANGUAGE:-zh}" "$program" "$HOME/Downloads/shell32.dll" 2>"$work/brisvane.log" &
window=$!
icons=$HOME/.local/share/brisvane/icon
for _ in $(seq 300); do
  [ "$(find "$icons" -name '*.ico' 2>/dev/null | wc -l)" -ge "$expected" ] && break
  kill -0 "$window" 2>/dev/null || fail "brisvane ended: $(cat "$work/brisvane.log")"
  sleep 0.1
done
written=$(find "$icons" -name '*.ico' 2>/dev/null | wc -l)
[ "$written" -eq "$expected" ] || fail "brisvane wrote $written icons into $icons, brisvane-cli $expected"
id=$(xdotool search --onlyvisible --name '^Brisvane V2\.3$' | head -n 1)
[ -n "$id" ] || fail "no window named Brisvane V2.3 on $DISPLAY"

# The extraction paints its last state once it has written every icon: the picture is taken when
# two captures in a row agree.
previous=
for attempt in $(seq 50); do
  import -window "$id" "png:$work/shot-$attempt.png"
  if [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$work/shot-$attempt.png" null: 2>&1)" = 0 ]; then
    mkdir -p "$(dirname "$output")"
    convert "$work/shot-$attempt.png" -strip "png:$output"
    echo "$output: $(identify -format '%wx%h' "$output")"
    exit 0
  fi
  previous=$work/shot-$attempt.png
  sleep 0.2
done
fail "the window did not settle"
