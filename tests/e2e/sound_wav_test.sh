#!/usr/bin/env bash
# The tones of a real run, recorded with KESTRILON_SOUND=wav:FILE: a menu of
# three entries builds with three button clicks (854 Hz, 1/32 tick each, one
# right after the other), Down sounds the step tone (1854 Hz, 1/32 tick),
# and Esc quits with the chirp (300, 425, 550 Hz, one tick each).
source "$(dirname "$0")/lib.sh"

dir=$(case_dir wav)
printf 'One,echo 1\r\nTwo,echo 2\r\nThree,echo 3\r\n' >"$dir/MENU.DAT"
wav="$dir/tones.wav"
start quit "$dir" -- "KESTRILON_SOUND=wav:$wav"
wait_text quit "Three" || fail "the menu did not show"
# Each key a moment after the tones before it have ended, so that the
# clicks, the step tone and the chirp are three stretches of sound parted by
# more than wav_tones.py's 20 ms of silence.
sleep 0.1
keys quit Down
wait_screen quit -- --menu "$dir/MENU.DAT" --select 2 >/dev/null || fail "Down did not move the highlight"
sleep 0.1
keys quit Escape
check_exit quit 0
[ -s "$wav" ] || fail "no WAV file written"

measured=$(python3 "$E2E_DIR/wav_tones.py" "$wav") || fail "the WAV file could not be read"
echo "$measured"
if python3 - "$measured" <<'PY'; then pass "three clicks, the step tone and the chirp, measured in the WAV file"; else fail "the tones differ from the expected ones"; fi
import sys
lines = [line.split() for line in sys.argv[1].strip().splitlines()]
assert len(lines) == 3, "three stretches of sound expected (the clicks, the step, the chirp), got %d" % len(lines)

def near(value, want, tolerance):
    return abs(value - want) <= tolerance

step_ms, tick_ms = 1.717, 54.945
clicks, step, chirp = lines
# Three clicks one right after the other sound as one stretch of 854 Hz.
# Each tone may end in its 0.25 ms fade when the next starts a little late.
assert near(float(clicks[1]), 3 * step_ms, 1.0), "clicks sound %s ms" % clicks[1]
# A silence between two clicks reads as one long period: take the pitch of
# the longest piece.
freq = max((tuple(map(float, p.split(":"))) for p in clicks[2:]), key=lambda piece: piece[1])[0]
assert near(freq, 854, 854 * 0.04), "clicks at %s Hz" % freq
# The step tone: one step of 1/32 tick at 1854 Hz (a few periods only).
assert near(float(step[1]), step_ms, 0.5), "the step tone sounds %s ms" % step[1]
freq = float(step[2].split(":")[0])
assert near(freq, 1854, 1854 * 0.06), "the step tone at %s Hz" % freq
# The chirp: three ticks, rising.
assert near(float(chirp[1]), 3 * tick_ms, 2), "chirp sounds %s ms" % chirp[1]
# A period that straddles two pitches reads as a sliver of its own.
parts = [tuple(map(float, p.split(":"))) for p in chirp[2:]]
parts = [p for p in parts if p[1] > 5]
assert len(parts) == 3, "three pitches expected in the chirp: %s" % chirp[2:]
for (freq, length), want in zip(parts, (300, 425, 550)):
    assert near(freq, want, want * 0.02), "chirp tone at %.1f Hz, want %d" % (freq, want)
    assert near(length, tick_ms, 4), "chirp tone of %.2f ms, want %.2f" % (length, tick_ms)
PY
e2e_finish
