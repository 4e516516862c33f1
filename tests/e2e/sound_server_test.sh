#!/usr/bin/env bash
# The tones through a real sound server: a PulseAudio daemon of the test's
# own, with a null sink, in a private runtime folder. The program runs with
# sound on (the default) and finds the server by XDG_RUNTIME_DIR; the sink's
# monitor is recorded with parec. The start-up clicks, the step tone and the
# quit chirp must arrive in order with their lengths; the stream must be
# stopped (corked) once the menu waits, with the sink idle, and started
# again for the chirp; nothing may be created in TMPDIR or the home folder.
source "$(dirname "$0")/lib.sh"

if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null || ! command -v pactl >/dev/null; then
  bash "$KSRC/scripts/install-deps.sh" pulseaudio pulseaudio-utils >/dev/null 2>&1
fi
if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null || ! command -v pactl >/dev/null; then
  skip "pulseaudio and pulseaudio-utils (parec, pactl) could not be installed"
  e2e_finish
fi

server="$TMPROOT/pulse-server"
mkdir -p "$server/runtime" "$server/home"
chmod 700 "$server/runtime"
# The daemon, parec and pactl see only the private folders.
pa() { env XDG_RUNTIME_DIR="$server/runtime" HOME="$server/home" "$@"; }
recorder=""
keeper=""
sound_cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
  [ -n "$keeper" ] && kill "$keeper" 2>/dev/null
  local pid
  pid=$(cat "$server/runtime/pulse/pid" 2>/dev/null)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
trap 'sound_cleanup; e2e_cleanup' EXIT

# As root (CI) the daemon warns that it is meant for a user session, and
# runs. -n: no default script, only the two modules named.
pa pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target=file:"$server/daemon.log" \
  -L module-null-sink -L module-native-protocol-unix || fail "the PulseAudio daemon did not start"
end=$(deadline 10)
until [ -S "$server/runtime/pulse/native" ] && pa pactl info >/dev/null 2>&1; do
  in_time "$end" || { fail "the PulseAudio daemon did not answer"; cat "$server/daemon.log"; e2e_finish; }
  sleep 0.1
done

# The sink drops the first milliseconds of its monitor when it starts to
# run, which would cut the first click: a stream of silence keeps it
# running until the program's own stream plays.
env XDG_RUNTIME_DIR="$server/runtime" HOME="$server/home" \
  pacat --raw --format=s16le --rate=44100 --channels=1 --latency-msec=20 </dev/zero &
keeper=$!
sleep 0.3
env XDG_RUNTIME_DIR="$server/runtime" HOME="$server/home" \
  parec --latency-msec=10 -d null.monitor --raw --format=s16le --rate=44100 --channels=1 >"$server/monitor.raw" &
recorder=$!
sleep 0.3

sink_inputs() { pa pactl list short sink-inputs | wc -l; }
corked_inputs() { pa pactl list sink-inputs | grep -c 'Corked: yes'; }
sink_state() { pa pactl list short sinks | awk '$2 == "null" { print $NF }'; }

dir=$(case_dir menu)
printf 'One,echo 1\r\nTwo,echo 2\r\nThree,echo 3\r\n' >"$dir/MENU.DAT"
mkdir -p "$dir/home" "$dir/tmp"
start quit "$dir" -- "KESTRILON_SOUND=auto" "XDG_RUNTIME_DIR=$server/runtime" "HOME=$dir/home" "TMPDIR=$dir/tmp"
wait_text quit "Three" || fail "the menu did not show"
# The null sink starts playing a new stream only some time after it opened
# (up to half a second here); the recording counts the sink's samples, so
# the keys come well after that, a second apart.
sleep 1
[ "$(sink_inputs)" -eq 2 ] && pass "the program's stream plays on the null sink" ||
  fail "no stream of the program on the sink: $(pa pactl list short sink-inputs)"
kill "$keeper"
wait "$keeper" 2>/dev/null
keeper=""
keys quit Down
wait_screen quit -- --menu "$dir/MENU.DAT" --select 2 >/dev/null || fail "Down did not move the highlight"

# Once the tone has played out, the stream is stopped but kept: the sink
# idles while the menu waits, and the next tone needs no new stream.
end=$(deadline 10)
while [ "$(corked_inputs)" -ne 1 ] && in_time "$end"; do sleep 0.2; done
if [ "$(sink_inputs)" -eq 1 ] && [ "$(corked_inputs)" -eq 1 ]; then
  pass "the stream is stopped, and kept, once the menu waits"
else
  fail "the program's stream is not stopped while the menu waits: $(pa pactl list sink-inputs)"
fi
sleep 2
state=$(sink_state)
case $state in IDLE | SUSPENDED) pass "the sink is $state while the menu waits" ;;
  *) fail "the sink is '$state' while the menu waits" ;; esac
[ "$(corked_inputs)" -eq 1 ] || fail "the stream started again with no tone to play"

keys quit Escape
check_exit quit 0
sleep 0.5
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
recorder=""

leftovers=$(find "$dir/home" "$dir/tmp" -mindepth 1)
[ -z "$leftovers" ] && pass "nothing created in TMPDIR or the home folder" ||
  fail "created by the run: $leftovers"

python3 - "$server/monitor.raw" "$server/monitor.wav" <<'PY' || fail "the recording could not be read"
import sys, wave
data = open(sys.argv[1], "rb").read()
with wave.open(sys.argv[2], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(data[: len(data) // 2 * 2])
PY
measured=$(python3 "$E2E_DIR/wav_tones.py" "$server/monitor.wav") || fail "the recording could not be measured"
echo "$measured"
# The monitor, as parec records it here, does not keep the length of the
# silences between the tones (a second between two keys came out as tens
# of milliseconds), so the tones are told apart by pitch, in order, rather
# than by the gaps between them.
if python3 - "$measured" <<'PY'; then pass "three clicks, the step tone and the chirp, in order, through the server"; else fail "the recorded tones differ from the expected ones"; fi
import sys

def near(value, want, tolerance):
    return abs(value - want) <= tolerance

step_ms, tick_ms = 1.717, 54.945
pieces = []
for line in sys.argv[1].strip().splitlines():
    pieces += [tuple(map(float, p.split(":"))) for p in line.split()[2:]]
wanted = [("clicks", 854, 0.04), ("step", 1854, 0.06), ("chirp 300", 300, 0.02), ("chirp 425", 425, 0.02),
          ("chirp 550", 550, 0.02)]
heard = []  # (name, sounding ms), in the order heard
for freq, length in pieces:
    name = next((n for n, f, tolerance in wanted if near(freq, f, f * tolerance)), None)
    if name is None:
        # A period that straddles two pitches (or a gap, on a loaded
        # machine) reads as a sliver of its own: at most one period of the
        # lowest tone, 3.3 ms at 300 Hz.
        assert length < 3.4, "a tone of %.1f Hz for %.2f ms" % (freq, length)
        continue
    if heard and heard[-1][0] == name:
        heard[-1] = (name, heard[-1][1] + length)
    else:
        heard.append((name, length))
assert [n for n, _ in heard] == [n for n, _, _ in wanted], "heard in this order: %s" % heard
lengths = dict(heard)
# Three clicks one right after the other; each may end in its 0.25 ms fade.
assert near(lengths["clicks"], 3 * step_ms, 1.0), "the clicks sound %.2f ms" % lengths["clicks"]
assert near(lengths["step"], step_ms, 0.5), "the step tone sounds %.2f ms" % lengths["step"]
for name in ("chirp 300", "chirp 425", "chirp 550"):
    assert near(lengths[name], tick_ms, 4), "%s sounds %.2f ms, want %.2f" % (name, lengths[name], tick_ms)
PY
e2e_finish
