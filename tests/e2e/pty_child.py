"""A program on the slave side of a fresh pseudo-terminal, and the reading of
its output. The one pty driver of the project: the end-to-end tests
(pty_drive.py) and the benchmark (bench/pty_bench.py) both run their
programs through it. Only the standard library is used.
"""
import fcntl
import os
import select
import signal
import struct
import termios
import time


class PtyChild:
    """`argv` run in `cwd` with `env`, in a session of its own whose
    controlling terminal is a new pty of `rows` x `cols`. Every chunk of
    output read is passed to on_output(), which subclasses use to watch it."""

    def __init__(self, argv, cwd, env, rows=25, cols=80):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.start = time.monotonic()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            except BaseException:
                os._exit(127)
        os.close(slave)
        # Non-blocking, so that a writer flooding keys can read meanwhile
        # when the terminal's input queue is full.
        os.set_blocking(master, False)
        self.pid = pid
        self.master = master
        self.eof = False
        self.status = None
        self.rusage = None
        try:
            self.pidfd = os.pidfd_open(pid)
        except (AttributeError, OSError):
            self.pidfd = None

    def on_output(self, data):
        pass

    def read_some(self, timeout):
        """Whatever output is there within `timeout` seconds (b"" if none)."""
        if self.eof:
            time.sleep(max(timeout, 0))
            return b""
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return b""
        try:
            data = os.read(self.master, 65536)
        except BlockingIOError:
            return b""
        except OSError:  # EIO: the slave side is closed
            data = b""
        if not data:
            self.eof = True
            return b""
        self.on_output(data)
        return data

    def drain_for(self, seconds):
        """Reads output for `seconds`; returns it."""
        out = b""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            out += self.read_some(left)
        return out

    def read_until_quiet(self, quiet, first, limit):
        """Reads until nothing has come for `quiet` seconds after the last byte,
        waiting at most `first` seconds for a first byte and at most `limit`
        in all. Returns (time of the first byte, time of the last, bytes) or
        None when nothing came."""
        begin = time.monotonic()
        first_at = last_at = None
        total = 0
        while True:
            now = time.monotonic()
            if now - begin > limit:
                break
            wait = (begin + first if last_at is None else last_at + quiet) - now
            if wait <= 0:
                break
            got = self.read_some(wait)
            if got:
                last_at = time.monotonic()
                first_at = first_at or last_at
                total += len(got)
            elif self.eof:
                break
        if first_at is None:
            return None
        return first_at, last_at, total

    def settle(self, quiet, limit):
        """True once no output came for `quiet` seconds, False after `limit`."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if self.read_until_quiet(quiet, first=quiet, limit=end - time.monotonic()) is None:
                return True
        return False

    def write(self, data):
        """Writes `data` to the terminal; returns the moment it was sent."""
        at = time.monotonic()
        os.write(self.master, data)
        return at

    def wait_exit(self, limit):
        """Waits until the process ends, reading its output meanwhile; returns
        the moment it ended, or None after `limit` seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if self.pidfd is not None:
                fds = [self.pidfd] + ([] if self.eof else [self.master])
                ready, _, _ = select.select(fds, [], [], max(end - time.monotonic(), 0))
                now = time.monotonic()
                if self.master in ready:
                    self.read_some(0)
                if self.pidfd in ready:
                    self.reap()
                    return now
            else:
                self.read_some(0.0005)
                got, status, usage = os.wait4(self.pid, os.WNOHANG)
                if got:
                    self.status, self.rusage = status, usage
                    return time.monotonic()
        return None

    def reap(self):
        if self.status is None:
            _, self.status, self.rusage = os.wait4(self.pid, 0)

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.reap()

    def close(self):
        self.kill()
        os.close(self.master)
        if self.pidfd is not None:
            os.close(self.pidfd)

    def exit_code(self):
        """The exit status (128 + N for signal N ... as the shell counts), or None."""
        if self.status is None:
            return None
        return os.waitstatus_to_exitcode(self.status)
