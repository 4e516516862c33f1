#!/usr/bin/env python3
"""How late a tone sounds after its key, through a real sound server.

Starts a private PulseAudio daemon with a null sink, records the sink's
monitor with parec, and runs Kestrilon (a build with sound) on a 60-entry
menu in an 80 x 25 pseudo-terminal. After the start-up clicks it presses
Down once a second, so that before every press the program has stopped its
stream (it corks it 50 ms after the last tone). Each press plays a step
tone at once; the tone's first sample is found in the recording and dated
by when parec delivered it. The delay from writing the key to that moment is
the tone's lateness against its place on the clock, plus the monitor's own
delivery (parec asks for 5 ms fragments), so it is an upper bound.

A second pacat stream of silence keeps the sink rendering in real time, so
that the monitor's samples are evenly spaced in time. It asks for 200 ms of
latency, more than the program, so the sink's latency is still set by the
program's stream. Standard library only.

    bench/tone_latency.py --kestrilon build/bench-sound/kestrilon [--presses 20]
"""

from __future__ import annotations

import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pty_bench import ENTRIES, PrivatePulse, base_env, titles  # noqa: E402
from pty_child import PtyChild  # noqa: E402

RATE = 44100
DOWN = b"\033OB"


class Recording:
    """parec's output, with the time each chunk arrived."""

    def __init__(self, env: dict[str, str]):
        self.process = subprocess.Popen(
            ["parec", "--latency-msec=5", "-d", "null.monitor", "--raw", "--format=s16le", "--rate=%d" % RATE,
             "--channels=1"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.data = bytearray()
        self.arrivals: list[tuple[float, int]] = []  # (time, samples so far)

    def pump(self, seconds: float) -> None:
        end = time.monotonic() + seconds
        fd = self.process.stdout.fileno()
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                return
            self.data += chunk
            self.arrivals.append((time.monotonic(), len(self.data) // 2))

    def time_of(self, sample: int) -> float:
        """When `sample` was delivered: its chunk's arrival, less the samples after it in that chunk."""
        for arrived, count in self.arrivals:
            if count > sample:
                return arrived - (count - 1 - sample) / RATE
        raise ValueError("sample not recorded")

    def onsets(self, after: int, quiet: int) -> list[int]:
        """Samples that sound after at least `quiet` silent samples, from `after` on."""
        found, silent = [], quiet
        samples = memoryview(self.data)[: len(self.data) // 2 * 2].cast("h")
        for i in range(after, len(samples)):
            if samples[i] == 0:
                silent += 1
                continue
            if silent >= quiet:
                found.append(i)
            silent = 0
        return found

    def stop(self) -> None:
        self.process.terminate()
        self.process.wait()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kestrilon", required=True, help="a build with sound")
    parser.add_argument("--presses", type=int, default=20)
    parser.add_argument("--gap", type=float, default=1.0, help="seconds between presses")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="kestrilon-tone-") as folder:
        server = PrivatePulse(folder)
        if not server.start():
            print("the PulseAudio daemon did not start", file=sys.stderr)
            return 1
        keeper = recording = child = None
        latency = ""
        try:
            keeper = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
                                       "--latency-msec=200", "/dev/zero"], env=server.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            recording = Recording(server.env)
            recording.pump(1.0)
            menu = os.path.join(folder, "menu")
            os.mkdir(menu)
            with open(os.path.join(menu, "MENU.DAT"), "wb") as f:
                f.write(b"".join(b"%s,echo %02d\r\n" % (t.encode(), i + 1) for i, t in enumerate(titles())))
            env = base_env()
            env.update(KESTRILON_SOUND="auto", XDG_RUNTIME_DIR=server.runtime, HOME=server.home)
            child = PtyChild([os.path.abspath(args.kestrilon)], menu, env)
            # The start-up clicks, then quiet.
            end = time.monotonic() + 3.0
            while time.monotonic() < end:
                child.read_some(0.01)
                recording.pump(0.01)
            pressed: list[tuple[float, int]] = []  # (time written, samples recorded by then)
            for _ in range(min(args.presses, ENTRIES - 1)):
                mark = len(recording.data) // 2
                os.write(child.master, DOWN)
                pressed.append((time.monotonic(), mark))
                end = time.monotonic() + args.gap
                while time.monotonic() < end:
                    child.read_some(0.005)
                    recording.pump(0.005)
            # The sink's latency as configured for its streams: what the
            # monitor does not show, the time from mixing to playing.
            sinks = subprocess.run(["pactl", "list", "sinks"], env=server.env, capture_output=True, text=True).stdout
            latency = next((line.strip() for line in sinks.splitlines() if "Latency:" in line), "")
            os.write(child.master, b"\033")
            recording.pump(1.0)
        finally:
            if child is not None and child.status is None:
                try:
                    os.kill(child.pid, 9)
                except OSError:
                    pass
            for process in (recording, keeper):
                if process is None:
                    continue
                if isinstance(process, Recording):
                    process.stop()
                else:
                    process.terminate()
                    process.wait()
            server.stop()

        delays = []
        for at, mark in pressed:
            onsets = recording.onsets(mark, quiet=RATE // 10)
            if onsets:
                delays.append((recording.time_of(onsets[0]) - at) * 1000)
        if not delays:
            print("no tone found in the recording", file=sys.stderr)
            return 1
        delays.sort()
        print(f"{len(delays)} presses, each after the stream was stopped for {args.gap:g} s")
        print(f"key -> tone mixed by the sink, as its monitor delivered it (ms): median "
              f"{statistics.median(delays):.1f}, min {delays[0]:.1f}, max {delays[-1]:.1f}")
        print(f"the sink, with the program's stream stopped: {latency or 'latency not reported'}")
        return 0


if __name__ == "__main__":
    sys.exit(main())
