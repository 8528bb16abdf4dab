"""File events below a folder (inotifywait, package inotify-tools), to act
on a running setup at a chosen moment of its file phase, or to see every
path that runs created, moved or removed."""
import os
import select
import signal
import subprocess
import threading
import time


class FileEvents:
    """inotifywait -m -r on a folder that exists, until stop(): every event
    is kept, read as it comes, so that a test can act at a moment
    (wait_for) or look at all of them afterwards (paths). kinds limits the
    events to those kinds (inotifywait's names, "create", "delete" ...);
    paths matching the regular expression exclude are not watched."""

    def __init__(self, folder, kinds=(), exclude=None):
        command = ["inotifywait", "-m", "-r", "--format", "%e %w%f"]
        for kind in kinds:
            command += ["-e", kind]
        if exclude:
            command += ["--exclude", exclude]
        self._proc = subprocess.Popen(command + [folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL)
        # inotifywait says on stderr when its watches are in place.
        deadline = time.time() + 30
        said = b""
        while b"Watches established" not in said:
            if time.time() >= deadline or self._proc.poll() is not None:
                self.stop()
                raise AssertionError("inotifywait did not start: %r" % said)
            ready, _, _ = select.select([self._proc.stderr], [], [], 1)
            if ready:
                said += os.read(self._proc.stderr.fileno(), 4096)
        self._events = []  # (set of kinds, path)
        self._next = 0     # the first event that wait_for has not looked at
        self._ended = False
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self._proc.stdout:
            kinds, _, path = line.decode("utf-8", "surrogateescape").rstrip("\n").partition(" ")
            with self._changed:
                self._events.append((set(kinds.split(",")), path))
                self._changed.notify_all()
        with self._changed:
            self._ended = True
            self._changed.notify_all()

    def wait_for(self, matches, timeout=60):
        """Reads events until matches(kinds, path) is true for one; returns
        that path, or None when the time is up. The next call goes on after
        that event."""
        deadline = time.time() + timeout
        with self._changed:
            while True:
                while self._next < len(self._events):
                    kinds, path = self._events[self._next]
                    self._next += 1
                    if matches(kinds, path):
                        return path
                left = deadline - time.time()
                if self._ended or left <= 0:
                    return None
                self._changed.wait(left)

    def paths(self):
        """The path of every event so far."""
        with self._changed:
            return [path for _, path in self._events]

    def stop(self):
        if self._proc.poll() is None:
            self._proc.send_signal(signal.SIGTERM)
        self._proc.wait()
        if hasattr(self, "_reader"):
            self._reader.join(timeout=30)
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
