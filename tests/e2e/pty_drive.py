"""Runs Kestrilon in a pseudo-terminal of 80 x 25 and drives it.

    pty_drive.py flood BINARY DIR KEYS [GROWTH_KB]
                                         send KEYS random keys at full speed,
                                         watch the resident memory (it may
                                         grow by less than GROWTH_KB, 2048
                                         unless given; "any" for no bound),
                                         then Esc
    pty_drive.py script BINARY DIR [WRAPPER...] -- KEY...
                                         send the named keys one by one
                                         (down up left right f1 esc enter or
                                         a character), with a pause between
    pty_drive.py record BINARY DIR TERM OUTPUT [NAME=VALUE...] -- KEY...
                                         like script, under TERM in an
                                         environment of its own (PATH, HOME,
                                         the locale and the NAME=VALUE
                                         settings), and every byte the
                                         program writes goes to the file
                                         OUTPUT

Prints what it measured and exits 0 when the run ended with status 0, 1
otherwise. Only the standard library is used.
"""
import os
import random
import sys
import time

from pty_child import PtyChild

KEYS = {"down": b"\033[B", "up": b"\033[A", "right": b"\033[C", "left": b"\033[D",
        "f1": b"\033OP", "esc": b"\033", "enter": b"\r"}


class RecordingChild(PtyChild):
    """A PtyChild that keeps every byte of output."""

    def __init__(self, argv, cwd, env):
        self.output = b""
        super().__init__(argv, cwd, env)

    def on_output(self, data):
        self.output += data


def spawn(argv, directory, term="xterm-256color", kind=PtyChild, env=None):
    # The terminal blinks by itself, so the output goes quiet when the
    # program has nothing more to show.
    env = dict(os.environ if env is None else env, TERM=term, KESTRILON_SOUND="off", KESTRILON_BLINK="terminal")
    return kind(argv, directory, env)


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def finish(child, limit):
    """The exit status once the program ends; None (and killed) after `limit`."""
    ended = child.wait_exit(limit)
    child.close()
    return None if ended is None else child.exit_code()


def flood(binary, directory, count, growth_limit_kb):
    rng = random.Random(7)
    child = spawn([binary], directory)
    child.settle(0.5, 10)
    base = resident_kb(child.pid)
    samples = [base]
    sent = 0
    pending = b""
    last_sample = time.monotonic()
    while sent < count or pending:
        if not pending:
            choice = rng.random()
            if choice < 0.002:
                pending = KEYS["f1"]
            elif choice < 0.6:
                pending = KEYS[rng.choice(["down", "up", "left", "right"])]
            else:
                pending = bytes([rng.choice(b"ABCDEFGHabcdefgh 0123456789\b\t")])
            sent += 1
        try:
            written = os.write(child.master, pending)
            pending = pending[written:]
        except BlockingIOError:
            child.drain_for(0.01)
        child.read_some(0)
        if time.monotonic() - last_sample > 1:
            samples.append(resident_kb(child.pid))
            last_sample = time.monotonic()
    settled = child.settle(2, 180)
    samples.append(resident_kb(child.pid))
    child.write(KEYS["esc"])
    status = finish(child, 10)
    print("sent %d keys; settled: %s; resident kB from %d to %d (max %d); status %s"
          % (sent, settled, base, samples[-1], max(samples), status))
    grew = max(samples) - base
    within = growth_limit_kb is None or grew < growth_limit_kb
    ok = settled and status == 0 and within
    if not within:
        print("resident memory grew by %d kB" % grew)
    return ok


def script(argv, directory, keys, child=None):
    child = child or spawn(argv, directory)
    child.settle(1.0, 60)
    for key in keys:
        child.write(KEYS.get(key, key.encode()))
        child.settle(0.5, 30)
    status = finish(child, 60)
    print("status %s" % status)
    return status == 0


def record(binary, directory, term, output, settings, keys):
    env = {name: os.environ[name] for name in ("PATH", "HOME", "LANG", "LC_ALL", "LC_CTYPE") if name in os.environ}
    env.update(setting.split("=", 1) for setting in settings)
    child = spawn([binary], directory, term, RecordingChild, env)
    ok = script(None, directory, keys, child)
    with open(output, "wb") as out:
        out.write(child.output)
    return ok


def main():
    mode = sys.argv[1]
    if mode == "flood":
        limit = sys.argv[5] if len(sys.argv) > 5 else "2048"
        ok = flood(sys.argv[2], sys.argv[3], int(sys.argv[4]), None if limit == "any" else int(limit))
    elif mode == "record":
        split = sys.argv.index("--")
        ok = record(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6:split], sys.argv[split + 1:])
    else:
        rest = sys.argv[4:]
        split = rest.index("--")
        ok = script(rest[:split] + [sys.argv[2]], sys.argv[3], rest[split + 1:])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
