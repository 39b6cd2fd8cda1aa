#!/usr/bin/env bash
# The window's size on a real X display without a window manager: a window asked for larger
# than the display opens inside it (keeping its shape), and F11 fills the whole display with the
# whole picture and a second F11 gives the window its old size back. The pictures the game draws
# are the size of the window's inside at each moment.
#   window-size.sh GAME WORK
set -euo pipefail
game=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/../lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$work" && mkdir -p "$work/big" "$work/f11"
cd "$work"

cat >drive.sh <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Larger than the 1280x720 display: it opens at 1280x720.
"$GAME" --scene Cannon_Copters --seconds 2 --window 1600x900 --data-dir big --screenshot big.png@1.5 2>big.err
DRIVE
cat >drive-f11.sh <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Wide margins around the key presses: a sanitizer build's game time may lag the clock a little.
"$GAME" --scene Cannon_Copters --seconds 20 --window 1280x720 --data-dir f11 \
  --screenshot before.png@2 --screenshot full.png@9 --screenshot after.png@17 2>f11.err &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --class pirate-copters | head -1)
sleep 5
xdotool key --window "$wid" F11
sleep 8
xdotool key --window "$wid" F11
wait "$pid"
DRIVE
chmod +x drive.sh drive-f11.sh
GAME=$game xvfb-run -a -s "-screen 0 1280x720x24" ./drive.sh
GAME=$game xvfb-run -a -s "-screen 0 1600x900x24" ./drive-f11.sh

size() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$1"; }
fail=0
check() {
  local got
  got=$(size "$1")
  if [ "$got" != "$2" ]; then echo "$1 is $got, not $2 ($3)"; fail=1; fi
}
check big.png 1280x720 "a window larger than the display opens inside it"
check before.png 1280x720 "the window as asked for"
check full.png 1600x900 "F11 fills the display"
check after.png 1280x720 "a second F11 gives the window its size back"
[ "$fail" = 0 ] && echo "the window fits the display, and F11 works both ways"
exit "$fail"
