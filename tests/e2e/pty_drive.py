"""Runs Kestrilon in a pseudo-terminal of 80 x 25 and drives it.

    pty_drive.py flood BINARY DIR KEYS   send KEYS random keys at full speed,
                                         watch the resident memory, then Esc
    pty_drive.py script BINARY DIR [WRAPPER...] -- KEY...
                                         send the named keys one by one
                                         (down up left right f1 esc enter or
                                         a character), with a pause between

Prints what it measured and exits 0 when the run ended with status 0, 1
otherwise. Only the standard library is used.
"""
import fcntl
import os
import pty
import random
import select
import struct
import sys
import termios
import time

KEYS = {"down": b"\033[B", "up": b"\033[A", "right": b"\033[C", "left": b"\033[D",
        "f1": b"\033OP", "esc": b"\033", "enter": b"\r"}


def spawn(argv, directory):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        # The terminal blinks by itself, so the output goes quiet when the
        # program has nothing more to show.
        env = dict(os.environ, TERM="xterm-256color", KESTRILON_SOUND="off", KESTRILON_BLINK="terminal")
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.set_blocking(fd, False)
    return pid, fd


def drain(fd, seconds):
    """Reads output for up to `seconds`; returns the bytes read."""
    out = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return out
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            return out
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return out
        if not chunk:
            return out
        out += chunk


def settle(fd, quiet, limit):
    """Reads until no output came for `quiet` seconds (at most `limit`)."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if not drain(fd, quiet):
            return True
    return False


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wait_exit(pid, fd, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        drain(fd, 0.05)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return None


def flood(binary, directory, count):
    rng = random.Random(7)
    pid, fd = spawn([binary], directory)
    settle(fd, 0.5, 10)
    base = resident_kb(pid)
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
            written = os.write(fd, pending)
            pending = pending[written:]
        except BlockingIOError:
            drain(fd, 0.01)
        drain(fd, 0)
        if time.monotonic() - last_sample > 1:
            samples.append(resident_kb(pid))
            last_sample = time.monotonic()
    settled = settle(fd, 2, 180)
    samples.append(resident_kb(pid))
    os.write(fd, KEYS["esc"])
    status = wait_exit(pid, fd, 10)
    print("sent %d keys; settled: %s; resident kB from %d to %d (max %d); status %s"
          % (sent, settled, base, samples[-1], max(samples), status))
    grew = max(samples) - base
    ok = settled and status == 0 and grew < 2048
    if grew >= 2048:
        print("resident memory grew by %d kB" % grew)
    return ok


def script(argv, directory, keys):
    pid, fd = spawn(argv, directory)
    settle(fd, 1.0, 60)
    for key in keys:
        os.write(fd, KEYS.get(key, key.encode()))
        settle(fd, 0.5, 30)
    status = wait_exit(pid, fd, 60)
    print("status %s" % status)
    return status == 0


def main():
    mode = sys.argv[1]
    if mode == "flood":
        ok = flood(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        rest = sys.argv[4:]
        split = rest.index("--")
        ok = script(rest[:split] + [sys.argv[2]], sys.argv[3], rest[split + 1:])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
