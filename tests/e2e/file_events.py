"""File events below a folder (inotifywait, package inotify-tools), to act
on a running setup at a chosen moment of its file phase."""
import os
import select
import signal
import subprocess
import time


class FileEvents:
    """inotifywait -m -r on a folder that exists, until stop()."""

    def __init__(self, folder):
        self._proc = subprocess.Popen(["inotifywait", "-m", "-r", "--format", "%e %w%f", folder],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self._buffer = b""
        # inotifywait says on stderr when its watches are in place.
        deadline = time.time() + 30
        said = b""
        while b"Watches established" not in said:
            assert time.time() < deadline and self._proc.poll() is None, said
            ready, _, _ = select.select([self._proc.stderr], [], [], 1)
            if ready:
                said += os.read(self._proc.stderr.fileno(), 4096)

    def wait_for(self, matches, timeout=60):
        """Reads events until matches(kinds, path) is true for one; returns
        that path, or None when the time is up."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            while b"\n" in self._buffer:
                line, self._buffer = self._buffer.split(b"\n", 1)
                kinds, _, path = line.decode("utf-8", "replace").partition(" ")
                if matches(set(kinds.split(",")), path):
                    return path
            ready, _, _ = select.select([self._proc.stdout], [], [], 0.5)
            if ready:
                chunk = os.read(self._proc.stdout.fileno(), 65536)
                if not chunk:
                    return None
                self._buffer += chunk
        return None

    def stop(self):
        if self._proc.poll() is None:
            self._proc.send_signal(signal.SIGTERM)
        self._proc.wait()
        self._proc.stdout.close()
        self._proc.stderr.close()


def nth(kind, test, count=1):
    """A matcher for the count-th event of the kind whose path passes test."""
    seen = [0]

    def matches(kinds, path):
        if kind in kinds and test(path):
            seen[0] += 1
            return seen[0] >= count
        return False
    return matches


def kill_at(p, watched, matcher, program, *args, cwd=None):
    """Starts program under Wine in the prefix p and kills it (kill -9) at
    the first event below the folder watched that matcher accepts. Returns
    the event's path (None when the moment never came) and the program's
    exit code (-SIGKILL when the kill landed while it still ran)."""
    events = FileEvents(watched)
    try:
        proc = p.start(program, *args, cwd=cwd)
        hit = events.wait_for(matcher)
        if proc.poll() is None:
            os.kill(proc.pid, signal.SIGKILL)
        proc.wait(timeout=60)
    finally:
        events.stop()
    return hit, proc.returncode
