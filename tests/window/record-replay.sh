#!/usr/bin/env bash
# A game played in a real window under Xvfb, driven by real X mouse and key events, is recorded
# with --record; the recording replayed headless must give the same trace (log lines aside: the
# window's run says that its sound is off). Also checks the window's class.
#   record-replay.sh GAME WORK
set -euo pipefail
game=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
# A sanitizer build in a real window: the display libraries leak on their own (unwound through
# libraries without symbols), so the windowed run leaves leak checks to the headless tests.
export LSAN_OPTIONS="suppressions=$here/../lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$work" && mkdir -p "$work/win" "$work/replay"
cd "$work"

cat >drive.sh <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" "$GAME" --scene Pirate_Survival --seed 5 --seconds 12 --record rec.txt --trace win.jsonl --data-dir win \
  --window 1280x720 2>win.err &
pid=$!
# The window's class names the game; wait until it is mapped.
wid=$(timeout 60 xdotool search --sync --onlyvisible --class pirate-copters | head -1)
echo "$wid" >wid.txt
sleep 2
xdotool mousemove --window "$wid" 640 600 click 1    # Start
sleep 0.7
xdotool mousemove --window "$wid" 300 300 click 1    # sail
sleep 0.4
xdotool mousemove --window "$wid" 900 420 mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" 950 450 mouseup 1
sleep 0.3
xdotool key --window "$wid" space
xdotool mousemove --window "$wid" 500 250 click 1
wait "$pid"
DRIVE
chmod +x drive.sh
GAME=$game xvfb-run -a -s "-screen 0 1280x720x24" ./drive.sh

grep -q '"ev":"input"' win.jsonl || { echo "the window's trace has no input events"; exit 1; }
grep -c '^[0-9.]* down ' rec.txt >/dev/null || { echo "the recording has no presses:"; cat rec.txt; exit 1; }
"$game" --headless --input rec.txt --seconds 12 --trace replay.jsonl --data-dir replay 2>replay.err

strip() { grep -v '"ev":"log"' "$1"; }
if ! diff <(strip win.jsonl) <(strip replay.jsonl) >trace.diff; then
  echo "the replay's trace differs from the window's (first lines of $work/trace.diff):"
  head -20 trace.diff
  exit 1
fi
echo "recorded $(grep -c . rec.txt) lines; the replay's $(strip replay.jsonl | wc -l) trace events match the window's"
