#!/usr/bin/env python3
"""Kestrilon against the menus a user would pick instead, in a pseudo-terminal.

Runs each subject in a fresh 80 x 25 pseudo-terminal (TERM=xterm-256color)
over the same 60-entry menu and measures, from the terminal's side:

  * start to first byte, and to the settled first screen (no output for
    --settle ms after the last byte); bytes of that first screen;
  * CPU used while idle for --idle seconds, as a share of one core, with the
    wake-ups and the bytes written in that time;
  * key to screen for the Down arrow: the key written as a terminal sends it
    (ESC [ B, or ESC O B once the program has switched on application cursor
    keys), then the time until the output settles (--key-quiet ms without
    output), over --presses presses spaced --spacing ms, with the bytes and
    the CPU time each press cost the program;
  * Esc to exit: ESC written, then the time until the process has ended;
  * peak resident memory (VmHWM, read just before the Esc).

Standard library only. Any command can be measured as well:
    pty_bench.py --run 'mine=./a.out --flag'
"""

from __future__ import annotations

import argparse
import json
import math
import os
import platform
import re
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

ROWS, COLS = 25, 80
ENTRIES = 60
ESC = b"\033"
# The cursor keys as a terminal sends them: ESC [ B normally, ESC O B once
# the application has switched on application cursor keys (DECCKM, sent by
# curses' keypad mode), as xterm does.
CURSOR_KEYS = {"down": (b"\033[B", b"\033OB"), "up": (b"\033[A", b"\033OA")}
PRIVATE_MODE = re.compile(rb"\033\[\?([0-9;]*)([hl])")
# A button click is 1/32 of a clock tick, a tick 1/18.2 s.
CLICK_MS = 1000.0 / 18.2 / 32.0
# Quitting plays a chirp of three tones of one tick each; each tone waits
# for the one before, so the first two are waited out before the program
# ends. The host sets curses' escape delay to 25 ms.
CHIRP_WAIT_MS = 2 * 32 * CLICK_MS
KESTRILON_ESCDELAY_MS = 25.0
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
# The programs run on the end-to-end tests' pty driver.
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from pty_child import PtyChild  # noqa: E402


def titles() -> list[str]:
    return [f"Program {i:02d}" for i in range(1, ENTRIES + 1)]


# ---- subjects ----------------------------------------------------------------


@dataclass
class Subject:
    label: str
    argv: list[str]
    env: dict[str, str] = field(default_factory=dict)
    kind: str = "other"  # "kestrilon", "peer", "floor" or "other"
    note: str = ""


def base_env() -> dict[str, str]:
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/tmp"),
        "TERM": "xterm-256color",
        "LANG": os.environ.get("LANG") or "C.UTF-8",
        "LINES": str(ROWS),
        "COLUMNS": str(COLS),
    }
    if os.environ.get("LC_ALL"):
        env["LC_ALL"] = os.environ["LC_ALL"]
    return env


def peer_argv(tool: str) -> list[str]:
    argv = [tool, "--title", "Main Menu"]
    argv += ["--no-tags"] if tool == "dialog" else ["--notags"]
    argv += ["--menu", "Choose a program", str(ROWS), str(COLS), str(ROWS - 8)]
    for i, title in enumerate(titles(), 1):
        argv += [str(i), title]
    return argv


def default_subjects(args) -> tuple[list[Subject], list[str]]:
    subjects: list[Subject] = []
    missing: list[str] = []
    builds = [
        ("K", args.kestrilon, "off", {}, "Kestrilon built without sound, KESTRILON_SOUND=off"),
        ("K+S", args.kestrilon_sound, "auto", {"XDG_RUNTIME_DIR": args.no_server_dir},
         "Kestrilon with sound (the default), no sound server"),
    ]
    if args.pulse_dir:
        builds.append(("K+S srv", args.kestrilon_sound, "auto", {"XDG_RUNTIME_DIR": args.pulse_dir},
                       "Kestrilon with sound, a private PulseAudio server with a null sink"))
    for prefix, path, sound, env, what in builds:
        if not path:
            continue
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            missing.append(f"{prefix}: no kestrilon binary at {path}")
            continue
        for blink in ("software", "terminal", "off"):
            if prefix != "K" and blink == "off":
                continue
            short = {"software": "sw", "terminal": "term", "off": "off"}[blink]
            subjects.append(
                Subject(
                    f"{prefix} {short}",
                    [os.path.abspath(path)],
                    {"KESTRILON_SOUND": sound, "KESTRILON_BLINK": blink, **env},
                    "kestrilon",
                    f"{what}, KESTRILON_BLINK={blink}",
                )
            )
    for tool in ("dialog", "whiptail"):
        found = shutil.which(tool)
        if found is None:
            missing.append(f"{tool} is not installed (Debian: apt-get install -y {tool})")
            continue
        subjects.append(Subject(tool, peer_argv(found), {}, "peer", f"{tool} --menu, 60 entries"))
    if args.floor:
        # The floor of the measurement: the terminal echoes nothing, cat
        # writes each key straight back. What a press costs here is the
        # pseudo-terminal, the scheduler and this script, not a program.
        subjects.append(Subject("floor", ["/bin/sh", "-c", "stty raw -echo && exec cat"], {}, "floor",
                                "sh -c 'stty raw -echo && exec cat': keys only, echoed back (the floor)"))
    if args.idle_floor:
        if os.access(args.idle_floor, os.X_OK):
            subjects.append(Subject("blink floor", [os.path.abspath(args.idle_floor)], {}, "idle-floor",
                                    "bench/idle_floor.c: wakes 4 times a second and writes 56 bytes (the "
                                    "floor of a software blink)"))
        else:
            missing.append(f"no idle floor program at {args.idle_floor}")
    for entry in args.run or []:
        label, sep, command = entry.partition("=")
        if not sep or not command.strip():
            sys.exit(f"--run wants LABEL=COMMAND, got {entry!r}")
        argv = shlex.split(command)
        argv[0] = shutil.which(argv[0]) or argv[0]
        subjects.append(Subject(label, argv, {}, "other", command))
    return subjects, missing


# ---- the pseudo-terminal -----------------------------------------------------


class Child(PtyChild):
    """One subject on a fresh pseudo-terminal, with the times and sizes of
    every chunk it wrote and whether it switched on application cursor keys."""

    def __init__(self, subject: Subject, cwd: str, extra_env: dict[str, str] | None = None):
        env = base_env()
        env.update(subject.env)
        if extra_env:
            env.update(extra_env)
        self.chunks: list[tuple[float, int]] = []  # (time, bytes) of every read
        self.application_cursor = False  # DECCKM, as the output has set it
        self._tail = b""
        super().__init__(subject.argv, cwd, env, ROWS, COLS)

    def on_output(self, data: bytes) -> None:
        self.chunks.append((time.monotonic(), len(data)))
        scan = self._tail + data
        for match in PRIVATE_MODE.finditer(scan):
            if b"1" in match.group(1).split(b";"):
                self.application_cursor = match.group(2) == b"h"
        self._tail = scan[-16:]

    def key(self, name: str, mode: str) -> bytes:
        normal, application = CURSOR_KEYS[name]
        if mode == "normal":
            return normal
        if mode == "application":
            return application
        return application if self.application_cursor else normal

    def cpu_seconds(self) -> float | None:
        # The process-wide CPU clock of another process (all its threads, in
        # nanoseconds): Linux's clock id for it is (~pid << 3) | 2.
        try:
            return time.clock_gettime_ns(((~self.pid) << 3) | 2) / 1e9
        except OSError:
            pass
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            return None

    def context_switches(self) -> int | None:
        total = 0
        try:
            for task in os.listdir(f"/proc/{self.pid}/task"):
                with open(f"/proc/{self.pid}/task/{task}/status") as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            total += int(line.split()[1])
        except OSError:
            return None
        return total

    def status_kb(self, key: str) -> int | None:
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith(key + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def threads(self) -> int | None:
        try:
            return len(os.listdir(f"/proc/{self.pid}/task"))
        except OSError:
            return None


# ---- measuring ----------------------------------------------------------------


def percentile(values: list[float], p: float) -> float | None:
    if not values:
        return None
    # Nearest rank: the smallest value with at least p % of them at or below it.
    ordered = sorted(values)
    rank = max(0, min(len(ordered) - 1, math.ceil(p / 100.0 * len(ordered)) - 1))
    return ordered[rank]



def summarise_presses(result, latencies_ms, sizes):
    """Key-to-screen latency and bytes per press, when any press was timed."""
    if not latencies_ms:
        return
    result["key_median_ms"] = statistics.median(latencies_ms)
    result["key_p99_ms"] = percentile(latencies_ms, 99)
    result["key_max_ms"] = max(latencies_ms)
    result["bytes_per_press_median"] = statistics.median(sizes)
    result["bytes_per_press_max"] = max(sizes)

def bursts(chunks: list[tuple[float, int]], gap: float = 0.003) -> list[list[float]]:
    """Reads closer than `gap` seconds together: [[first, last, bytes], ...]."""
    out: list[list[float]] = []
    for at, n in chunks:
        if out and at - out[-1][1] < gap:
            out[-1][1] = at
            out[-1][2] += n
        else:
            out.append([at, at, n])
    return out


class Spontaneous:
    """Output a program makes on its own while idle (a software blink).

    Learned from the idle phase; when it is periodic, key presses are timed
    to fall between two such writes, so that a press is not charged with a
    redraw it did not cause.
    """

    def __init__(self, chunks: list[tuple[float, int]]):
        self.period = None
        self.anchor = None
        found = bursts(chunks)
        times = [b[0] for b in found]
        self.largest = max((b[2] for b in found), default=0)
        if len(times) >= 4:
            gaps = [b - a for a, b in zip(times, times[1:])]
            period = statistics.median(gaps)
            if period > 0.02 and all(abs(g - period) < 0.2 * period for g in gaps):
                # A least-squares line through the writes, numbered by period.
                ks = [round((t - times[0]) / period) for t in times]
                mk, mt = statistics.mean(ks), statistics.mean(times)
                var = sum((k - mk) ** 2 for k in ks)
                if var > 0:
                    period = sum((k - mk) * (t - mt) for k, t in zip(ks, times)) / var
                self.period = period
                self.anchor = mt - period * mk

    # Whether a write at `at` is one of these.
    def predicts(self, at: float, tolerance: float = 0.003) -> bool:
        if self.period is None:
            return False
        k = round((at - self.anchor) / self.period)
        return abs(at - (self.anchor + k * self.period)) < tolerance

    # The first screen without the writes of this kind that fell into its
    # settling time: (first byte, last byte, bytes, bytes left out).
    def trim(self, chunks: list[tuple[float, int]]):
        found = bursts(chunks)
        dropped = 0
        while len(found) > 1 and self.predicts(found[-1][0]) and found[-1][2] <= 2 * self.largest:
            dropped += found.pop()[2]
        return found[0][0], found[-1][1], sum(b[2] for b in found), dropped

    def seen(self, at: float) -> None:
        if self.period is not None:
            k = round((at - self.anchor) / self.period)
            predicted = self.anchor + k * self.period
            if abs(at - predicted) < 0.1 * self.period:
                self.anchor += (at - predicted) * 0.5

    # The next moment >= `at` free of a predicted write in [at - before, at + after].
    def clear_moment(self, at: float, before: float, after: float) -> float:
        if self.period is None:
            return at
        for _ in range(4):
            k = int((at - before - self.anchor) // self.period) + 1
            nxt = self.anchor + k * self.period
            if nxt - at > after:
                return at
            at = nxt + before + 0.003
        return at


def measure_floor(child: Child, args, result: dict) -> dict:
    time.sleep(0.2)  # for stty to have run
    child.read_some(0)
    lat, sizes = [], []
    spacing = args.spacing / 1000
    for _ in range(args.presses):
        sent = child.write(CURSOR_KEYS["down"][1])
        got = child.read_until_quiet(args.key_quiet / 1000, first=1.0, limit=2.0)
        if got is not None:
            lat.append((got[1] - sent) * 1000)
            sizes.append(got[2])
        while (left := sent + spacing - time.monotonic()) > 0:
            child.read_some(left)
    result["presses"] = len(lat)
    summarise_presses(result, lat, sizes)
    return result


def measure_idle_floor(child: Child, args, result: dict) -> dict:
    """Only the idle numbers: CPU, wake-ups, output and memory."""
    child.read_some(0.3)
    cpu0, sw0, t0 = child.cpu_seconds(), child.context_switches(), time.monotonic()
    mark = len(child.chunks)
    child.drain_for(args.idle)
    cpu1, sw1, t1 = child.cpu_seconds(), child.context_switches(), time.monotonic()
    if cpu0 is not None and cpu1 is not None:
        result["idle_cpu_pct"] = (cpu1 - cpu0) / (t1 - t0) * 100
    if sw0 is not None and sw1 is not None:
        result["idle_wakeups_per_s"] = (sw1 - sw0) / (t1 - t0)
    result["idle_output_bytes_per_s"] = sum(n for _, n in child.chunks[mark:]) / (t1 - t0)
    result["vmhwm_kb"] = child.status_kb("VmHWM")
    result["threads"] = child.threads()
    child.kill()
    return result


def first_screen(result: dict, subject: Subject, start: float, chunks, spont: Spontaneous | None) -> None:
    first_at, last_at, nbytes, dropped = chunks[0][0], chunks[-1][0], sum(n for _, n in chunks), 0
    if spont is not None:
        first_at, last_at, nbytes, dropped = spont.trim(chunks)
    result["first_byte_ms"] = (first_at - start) * 1000
    result["settled_ms"] = (last_at - start) * 1000
    result["first_screen_bytes"] = nbytes
    result["first_screen_blink_bytes_left_out"] = dropped
    result["first_screen_span_ms"] = (last_at - first_at) * 1000
    if subject.kind == "kestrilon":
        result["clicks_ms"] = ENTRIES * CLICK_MS
        result["beyond_clicks_ms"] = (last_at - first_at) * 1000 - ENTRIES * CLICK_MS


def measure(subject: Subject, args, menu_dir: str, full: bool, extra_env=None,
            spont: Spontaneous | None = None) -> dict:
    """One run of `subject`. With `full`, everything; else start and Esc only.

    `spont`: the program's own idle writes as a full run learned them, left
    out of the first screen when they fall into its settling time.
    """
    result: dict = {"label": subject.label}
    child = Child(subject, menu_dir, extra_env)
    try:
        if subject.kind == "floor":
            return measure_floor(child, args, result)
        if subject.kind == "idle-floor":
            return measure_idle_floor(child, args, result)
        # -- first screen
        first = child.read_until_quiet(args.settle / 1000, first=5.0, limit=10.0)
        if first is None:
            result["error"] = "no output within 5 s"
            return result
        first_chunks = list(child.chunks)
        first_screen(result, subject, child.start, first_chunks, spont)
        if child.eof:
            result["error"] = "ended before any key"
            return result

        if full:
            # -- idle
            cpu0, sw0, t0 = child.cpu_seconds(), child.context_switches(), time.monotonic()
            mark = len(child.chunks)
            child.drain_for(args.idle)
            cpu1, sw1, t1 = child.cpu_seconds(), child.context_switches(), time.monotonic()
            idle_chunks = child.chunks[mark:]
            if cpu0 is not None and cpu1 is not None:
                result["idle_cpu_pct"] = (cpu1 - cpu0) / (t1 - t0) * 100
            if sw0 is not None and sw1 is not None:
                result["idle_wakeups_per_s"] = (sw1 - sw0) / (t1 - t0)
            result["idle_output_bytes_per_s"] = sum(n for _, n in idle_chunks) / (t1 - t0)
            result["threads"] = child.threads()
            spont = Spontaneous(idle_chunks)
            result["spontaneous_period_ms"] = spont.period * 1000 if spont.period else None
            result["spontaneous"] = spont
            if spont.period is not None:
                first_screen(result, subject, child.start, first_chunks, spont)

            # -- Down presses, in sweeps from the first entry to the last and
            # back with Up (the Ups are not counted)
            lat, sizes, cpu, silent, moved = [], [], [], 0, 0
            spacing = args.spacing / 1000
            key_quiet = args.key_quiet / 1000
            guard_after = key_quiet + 0.004
            next_at = time.monotonic()
            direction, position = "down", 1
            sent_bytes = set()
            while len(lat) + silent < args.presses:
                wanted = max(next_at, time.monotonic())
                at = spont.clear_moment(wanted, 0.002, guard_after)
                if at != wanted:
                    moved += 1
                while (left := at - time.monotonic()) > 0:
                    if child.read_some(left):
                        spont.seen(child.chunks[-1][0])
                key = child.key(direction, args.cursor_keys)
                cpu_before = child.cpu_seconds()
                sent = child.write(key)
                got = child.read_until_quiet(key_quiet, first=1.0, limit=2.0)
                cpu_after = child.cpu_seconds()
                if direction == "down":
                    sent_bytes.add(key.decode().replace("\033", "ESC "))
                    if got is None:
                        silent += 1
                    else:
                        lat.append((got[1] - sent) * 1000)
                        sizes.append(got[2])
                        if cpu_before is not None and cpu_after is not None:
                            cpu.append((cpu_after - cpu_before) * 1e6)
                if child.eof:
                    break
                position += 1 if direction == "down" else -1
                if position == ENTRIES:
                    direction = "up"
                elif position == 1:
                    direction = "down"
                next_at = sent + spacing
            result["down_sent"] = " / ".join(sorted(sent_bytes))
            result["presses"] = len(lat)
            result["presses_without_output"] = silent
            result["presses_moved_off_blink"] = moved
            summarise_presses(result, lat, sizes)
            if lat:
                result["bytes_per_press_mean"] = statistics.mean(sizes)
            if cpu:
                result["cpu_per_press_us"] = statistics.median(cpu)
            child.read_until_quiet(args.settle / 1000, first=0.3, limit=2.0)

        # -- memory, then Esc
        result["vmhwm_kb"] = child.status_kb("VmHWM")
        sent = child.write(ESC)
        ended = child.wait_exit(10.0)
        if ended is None:
            result["error"] = "still running 10 s after Esc"
            child.kill()
        else:
            result["esc_exit_ms"] = (ended - sent) * 1000
            child.reap()
            result["exit_status"] = child.exit_code()
        if child.rusage is not None:
            # Not shown: Linux carries the high-water mark of the forking
            # benchmark itself across the exec into ru_maxrss.
            result["maxrss_kb"] = child.rusage.ru_maxrss
            result["cpu_total_ms"] = (child.rusage.ru_utime + child.rusage.ru_stime) * 1000
        return result
    finally:
        child.close()


def median_of(runs: list[dict], key: str):
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


# ---- report ---------------------------------------------------------------------

ROWS_SHOWN = [
    # key, heading, format, lower is better
    ("first_byte_ms", "start -> first byte (ms)", "{:.1f}", True),
    ("settled_ms", "start -> settled first screen (ms)", "{:.1f}", True),
    ("clicks_ms", "  of which button clicks (ms)", "{:.1f}", None),
    ("beyond_clicks_ms", "  first byte..settled minus clicks (ms)", "{:.1f}", None),
    ("first_screen_bytes", "first screen (bytes)", "{:.0f}", True),
    ("first_screen_blink_bytes_left_out", "  blink writes left out of it (bytes)", "{:.0f}", None),
    ("key_median_ms", "Down -> screen, median (ms)", "{:.3f}", True),
    ("key_p99_ms", "Down -> screen, p99 (ms)", "{:.3f}", True),
    ("key_max_ms", "Down -> screen, max (ms)", "{:.3f}", None),
    ("cpu_per_press_us", "CPU per Down press, median (us)", "{:.0f}", True),
    ("bytes_per_press_median", "bytes per Down press, median", "{:.0f}", True),
    ("bytes_per_press_mean", "bytes per Down press, mean", "{:.0f}", None),
    ("bytes_per_press_max", "bytes per Down press, max", "{:.0f}", None),
    ("presses", "Down presses measured", "{:.0f}", None),
    ("presses_without_output", "Down presses with no output", "{:.0f}", None),
    ("down_sent", "Down sent as", "{}", None),
    ("esc_exit_ms", "Esc -> exit (ms)", "{:.1f}", True),
    ("esc_chirp_ms", "  of which escape delay + chirp (ms)", "{:.1f}", None),
    ("esc_beyond_chirp_ms", "  the rest (ms)", "{:.1f}", None),
    ("esc_exit_escdelay25_ms", "Esc -> exit, ESCDELAY=25 (ms)", "{:.1f}", True),
    ("idle_cpu_pct", "idle CPU (% of one core)", "{:.4f}", True),
    ("idle_wakeups_per_s", "idle wake-ups per second", "{:.1f}", True),
    ("idle_output_bytes_per_s", "idle output (bytes/s)", "{:.0f}", True),
    ("vmhwm_kb", "peak resident, VmHWM (KB)", "{:.0f}", True),
    ("threads", "threads", "{:.0f}", None),
    ("cpu_total_ms", "CPU of the whole run (ms)", "{:.1f}", None),
    ("exit_status", "exit status after Esc", "{:.0f}", None),
]

RATIO_KEYS = ["settled_ms", "first_screen_bytes", "key_median_ms", "key_p99_ms", "cpu_per_press_us",
              "bytes_per_press_median",
              "esc_exit_ms", "idle_cpu_pct", "vmhwm_kb"]


def fmt(value, pattern: str) -> str:
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    return pattern.format(value)


def print_table(results: list[dict], subjects: list[Subject]) -> None:
    width = max(len(r[1]) for r in ROWS_SHOWN) + 1
    cols = [max(9, len(s.label) + 1) for s in subjects]
    line = "".ljust(width) + "".join(s.label.rjust(c) for s, c in zip(subjects, cols))
    print(line)
    print("-" * len(line))
    for key, heading, pattern, _ in ROWS_SHOWN:
        if all(r.get(key) is None for r in results):
            continue
        print(heading.ljust(width) + "".join(fmt(r.get(key), pattern).rjust(c) for r, c in zip(results, cols)))
    print()
    for s in subjects:
        print(f"  {s.label:10} {s.note}")


RATIO_HEADS = {"settled_ms": "settled", "first_screen_bytes": "1st scr B", "key_median_ms": "key med",
               "key_p99_ms": "key p99", "cpu_per_press_us": "CPU/key", "bytes_per_press_median": "B/key",
               "esc_exit_ms": "Esc", "idle_cpu_pct": "idle CPU", "vmhwm_kb": "VmHWM"}


def print_ratios(results: list[dict], subjects: list[Subject]) -> None:
    peers = [(s, r) for s, r in zip(subjects, results) if s.kind == "peer"]
    mine = [(s, r) for s, r in zip(subjects, results) if s.kind not in ("peer", "floor", "idle-floor")]
    if not peers or not mine:
        return
    print()
    print("Ratios, ours / peer's (below 1: ours is lower, i.e. ahead; 0/0: both zero):")
    width = max(len(f"{m.label} / {p.label}") for m, _ in mine for p, _ in peers) + 1
    cols = [max(10, len(RATIO_HEADS[k]) + 1) for k in RATIO_KEYS]
    print("".ljust(width) + "".join(RATIO_HEADS[k].rjust(c) for k, c in zip(RATIO_KEYS, cols)))
    for ms, mr in mine:
        for ps, pr in peers:
            cells = []
            for key in RATIO_KEYS:
                a, b = mr.get(key), pr.get(key)
                if a is None or b is None:
                    cells.append("-")
                elif b == 0:
                    cells.append("0/0" if a == 0 else "inf")
                else:
                    cells.append(f"{a / b:.3g}")
            print(f"{ms.label} / {ps.label}".ljust(width) + "".join(c.rjust(w) for c, w in zip(cells, cols)))


TARGETS = [
    # key, limit, applies to, wording
    ("idle_cpu_pct", 0.1, "all", "idle CPU < 0.1 % of one core"),
    ("key_p99_ms", 2.0, "all", "Down -> screen p99 < 2 ms"),
    ("bytes_per_press_median", 80, "all", "bytes per Down press < 80"),
    ("bytes_per_press_max", 80, "all", "bytes per Down press < 80, every press"),
    ("esc_exit_ms", 40.0, "all", "Esc -> exit < 40 ms"),
    ("first_screen_bytes", 12 * 1024, "all", "first screen < 12 KB"),
    ("beyond_clicks_ms", 20.0, "all", "settled within 20 ms of the last click"),
    ("vmhwm_kb", 8 * 1024, "K+S", "peak resident < 8 MB with sound"),
    ("vmhwm_kb", 4 * 1024, "K ", "peak resident < 4 MB without sound"),
]


def print_references(results: list[dict], subjects: list[Subject]) -> None:
    """Each Kestrilon column against the references measured in this same
    run: the blink floor, dialog, and the build without sound."""
    by_label = {s.label: r for s, r in zip(subjects, results)}
    floor, dialog = by_label.get("blink floor"), by_label.get("dialog")
    ours = [(s, r) for s, r in zip(subjects, results) if s.kind == "kestrilon"]
    if not ours:
        return

    def ratio(a, b):
        if a is None or b is None:
            return None
        return (0.0 if a == 0 else math.inf) if b == 0 else a / b

    def cell(value, limit, unit=""):
        if value is None:
            return "-"
        verdict = "met" if value <= limit else "MISSED"
        return f"{value:.3g}{unit} {verdict}"

    print()
    print("Against this run's references (limits in the heading):")
    heads = ["idle CPU/floor <=1.3", "1st screen KB <=9", "key p99/dialog <=1", "VmHWM/dialog <=1.25",
             "VmHWM/silent <=2", "settled-silent <=10ms"]
    width = max(len(s.label) for s, _ in ours) + 1
    cols = [len(h) + 2 for h in heads]
    print("".ljust(width) + "".join(h.rjust(c) for h, c in zip(heads, cols)))
    for s, r in ours:
        prefix, _, blink = s.label.rpartition(" ")
        silent = by_label.get(f"K {blink}")
        cells = [
            cell(ratio(r.get("idle_cpu_pct"), floor.get("idle_cpu_pct")), 1.3) if floor and blink == "sw" else "-",
            cell(r["first_screen_bytes"] / 1024, 9) if r.get("first_screen_bytes") is not None else "-",
            cell(ratio(r.get("key_p99_ms"), dialog.get("key_p99_ms")), 1.0) if dialog else "-",
            cell(ratio(r.get("vmhwm_kb"), dialog.get("vmhwm_kb")), 1.25) if dialog and prefix == "K" else "-",
            cell(ratio(r.get("vmhwm_kb"), silent.get("vmhwm_kb")), 2.0) if silent and prefix != "K" else "-",
            cell(r["settled_ms"] - silent["settled_ms"], 10.0, " ms")
            if silent and prefix != "K" and r.get("settled_ms") is not None and silent.get("settled_ms") is not None
            else "-",
        ]
        print(s.label.ljust(width) + "".join(c.rjust(w) for c, w in zip(cells, cols)))


def print_targets(results: list[dict], subjects: list[Subject]) -> None:
    ours = [(s, r) for s, r in zip(subjects, results) if s.kind == "kestrilon"]
    if not ours:
        return
    peers = [r for s, r in zip(subjects, results) if s.kind == "peer"]
    print()
    print("Targets:")
    for key, limit, scope, wording in TARGETS:
        cells = []
        for s, r in ours:
            if scope != "all" and not (s.label + " ").startswith(scope):
                continue
            v = r.get(key)
            cells.append(f"{s.label}: " + ("-" if v is None else ("met" if v < limit else f"MISSED ({v:.4g})")))
        if cells:
            print(f"  {wording:42} " + ", ".join(cells))
    for key, wording in (("key_median_ms", "ahead of both peers on key latency (median)"),
                         ("key_p99_ms", "ahead of both peers on key latency (p99)"),
                         ("idle_cpu_pct", "ahead of both peers on idle CPU"),
                         ("bytes_per_press_median", "ahead of both peers on bytes per press")):
        if not peers:
            break
        cells = []
        for s, r in ours:
            v = r.get(key)
            others = [p.get(key) for p in peers if p.get(key) is not None]
            if v is None or len(others) < len(peers):
                cells.append(f"{s.label}: -")
            else:
                cells.append(f"{s.label}: " + ("met" if all(v < o for o in others) else "MISSED"))
        print(f"  {wording:42} " + ", ".join(cells))


def machine() -> str:
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{os.cpu_count()} CPUs ({cpu}), Linux {platform.release()}, Python {platform.python_version()}"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kestrilon", default=os.path.join(REPO, "build", "bench", "kestrilon"),
                        help="kestrilon built without sound (default: build/bench/kestrilon)")
    parser.add_argument("--kestrilon-sound", default=os.path.join(REPO, "build", "bench-sound", "kestrilon"),
                        help="kestrilon built with sound, or '' for none (default: build/bench-sound/kestrilon)")
    parser.add_argument("--idle-floor", default=os.path.join(REPO, "build", "bench", "idle_floor"),
                        help="the idle floor program built from bench/idle_floor.c, or '' for none "
                             "(default: build/bench/idle_floor)")
    parser.add_argument("--no-pulse", dest="pulse", action="store_false",
                        help="do not start a private PulseAudio server for the 'K+S srv' columns")
    parser.add_argument("--run", action="append", metavar="LABEL=COMMAND", help="measure another command as well")
    parser.add_argument("--only", action="append", metavar="LABEL", help="measure only these subjects")
    parser.add_argument("--presses", type=int, default=200, help="Down presses measured (default 200)")
    parser.add_argument("--spacing", type=float, default=30, help="ms from one press to the next (default 30)")
    parser.add_argument("--key-quiet", type=float, default=10,
                        help="ms without output that ends a press's response (default 10)")
    parser.add_argument("--settle", type=float, default=50,
                        help="ms without output that means the first screen is settled (default 50)")
    parser.add_argument("--idle", type=float, default=10, help="idle seconds measured (default 10)")
    parser.add_argument("--starts", type=int, default=5,
                        help="extra start-and-Esc runs per subject; start and Esc numbers are their median with "
                             "the full run's (default 5)")
    parser.add_argument("--cursor-keys", choices=("auto", "normal", "application"), default="auto",
                        help="how Down is sent: as xterm does, ESC O B once the program has switched on "
                             "application cursor keys and ESC [ B before (auto, the default), or always "
                             "ESC [ B (normal) or ESC O B (application)")
    parser.add_argument("--no-floor", dest="floor", action="store_false",
                        help="leave out the floor (cat echoing the keys back)")
    parser.add_argument("--json", metavar="FILE", help="write every number measured to FILE")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="kestrilon-bench-sound-", ignore_cleanup_errors=True) as sound_dir:
        # No server: a runtime folder with nothing in it, so that a server of
        # the machine's own is not found either.
        args.no_server_dir = os.path.join(sound_dir, "none")
        os.mkdir(args.no_server_dir, 0o700)
        args.pulse_dir = None
        server = None
        if args.pulse and args.kestrilon_sound and shutil.which("pulseaudio"):
            server = PrivatePulse(sound_dir)
            if server.start():
                args.pulse_dir = server.runtime
            else:
                print("note: the private PulseAudio server did not start; no 'K+S srv' columns", file=sys.stderr)
        elif args.pulse and args.kestrilon_sound:
            print("note: pulseaudio is not installed (Debian: apt-get install -y pulseaudio); "
                  "no 'K+S srv' columns", file=sys.stderr)
        try:
            return run_all(args)
        finally:
            if server is not None:
                server.stop()


class PrivatePulse:
    """A PulseAudio daemon with a null sink in a folder of its own."""

    def __init__(self, folder: str):
        self.runtime = os.path.join(folder, "runtime")
        self.home = os.path.join(folder, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.home)

    def start(self) -> bool:
        code = subprocess.call(["pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--log-target=syslog",
                                "-L", "module-null-sink", "-L", "module-native-protocol-unix"], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(self.runtime, "pulse", "native")
        for _ in range(100):
            if code == 0 and os.path.exists(socket):
                return True
            time.sleep(0.05)
        return False

    def stop(self) -> None:
        try:
            with open(os.path.join(self.runtime, "pulse", "pid")) as f:
                pid = int(f.read().split()[0])
            os.kill(pid, signal.SIGTERM)
            # Gone before its folder is removed.
            for _ in range(100):
                os.kill(pid, 0)
                time.sleep(0.02)
        except (OSError, ValueError):
            pass


def run_all(args) -> int:
    subjects, missing = default_subjects(args)
    if args.only:
        subjects = [s for s in subjects if s.label in args.only]
    for line in missing:
        print(f"note: {line}; measuring the rest", file=sys.stderr)
    if not subjects:
        print("nothing to measure", file=sys.stderr)
        return 1

    print(f"machine: {machine()}")
    print(f"pty {COLS} x {ROWS}, TERM=xterm-256color, {ENTRIES} entries, {args.presses} Down presses "
          f"spaced {args.spacing:g} ms, idle {args.idle:g} s, settled = {args.settle:g} ms quiet, "
          f"{args.starts} extra starts")
    print()

    results = []
    with tempfile.TemporaryDirectory(prefix="kestrilon-bench-") as menu_dir:
        with open(os.path.join(menu_dir, "MENU.DAT"), "wb") as f:
            for i, title in enumerate(titles(), 1):
                f.write(f"{title},echo {i:02d}\r\n".encode())
        for subject in subjects:
            print(f"measuring {subject.label} ...", file=sys.stderr, flush=True)
            # Every run reads the same MENU.DAT; Kestrilon's quit writes its
            # batch file next to it.
            full = measure(subject, args, menu_dir, full=True)
            starts = 0 if subject.kind in ("floor", "idle-floor") else args.starts
            spont = full.pop("spontaneous", None)
            runs = [full] + [measure(subject, args, menu_dir, full=False, spont=spont) for _ in range(starts)]
            merged = dict(full)
            for key in ("first_byte_ms", "settled_ms", "first_screen_span_ms", "beyond_clicks_ms", "esc_exit_ms",
                        "first_screen_blink_bytes_left_out"):
                merged[key] = median_of(runs, key)
            merged["first_screen_bytes"] = median_of(runs, "first_screen_bytes")
            merged["runs"] = runs
            if subject.kind == "kestrilon" and merged.get("esc_exit_ms") is not None:
                merged["esc_chirp_ms"] = KESTRILON_ESCDELAY_MS + CHIRP_WAIT_MS
                merged["esc_beyond_chirp_ms"] = merged["esc_exit_ms"] - KESTRILON_ESCDELAY_MS - CHIRP_WAIT_MS
            if subject.kind == "peer":
                escd = [measure(subject, args, menu_dir, full=False, extra_env={"ESCDELAY": "25"}, spont=spont)
                        for _ in range(max(1, args.starts))]
                merged["esc_exit_escdelay25_ms"] = median_of(escd, "esc_exit_ms")
                merged["runs_escdelay25"] = escd
            else:
                merged["esc_exit_escdelay25_ms"] = merged["esc_exit_ms"]
            errors = sorted({r["error"] for r in runs if "error" in r})
            if errors:
                print(f"note: {subject.label}: {'; '.join(errors)}", file=sys.stderr)
            results.append(merged)

    print_table(results, subjects)
    print_ratios(results, subjects)
    print_references(results, subjects)
    print_targets(results, subjects)
    for line in missing:
        print(f"\nnot measured: {line}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": machine(), "args": vars(args), "results": results}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
