"""Runs the built setup in throwaway Wine prefixes and reads back what it did.

A scenario is one Prefix: a copy of the template prefix that tools/run-tests
prepares, with its own home folder and its own Windows version. Everything
lives below GLIMMORA_E2E_ROOT in the build tree; the user's own prefix and
home folder are never touched.
"""
import contextlib
import os
import re
import shutil
import subprocess
import time
import unittest

SETUP = os.environ.get("GLIMMORA_SETUP", "")
TEST_BIN = os.environ.get("GLIMMORA_TEST_BIN", "")
SOURCE = os.environ.get("GLIMMORA_SOURCE", "")
E2E_ROOT = os.environ.get("GLIMMORA_E2E_ROOT", "")
TEMPLATE = os.environ.get("GLIMMORA_WINE_TEMPLATE", "")
WINE = os.environ.get("GLIMMORA_WINE", "wine")
WINESERVER = os.environ.get("WINESERVER", "wineserver")

WINDOWS_VERSIONS = ("winxp", "win7", "win8", "win10")

LOG_NAME = "Glimmora_Install.log"
HYPHENS = b"-" * 48


class Prefix:
    """One throwaway Wine prefix with a chosen Windows version."""

    def __init__(self, name, windows="win10", template=None):
        self.root = os.path.join(E2E_ROOT, name)
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.path = os.path.join(self.root, "prefix")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        # Hard links for the large, never-written system files; real copies
        # of the registry files.
        subprocess.run(["cp", "-al", template or TEMPLATE, self.path], check=True)
        for name_ in os.listdir(self.path):
            if name_.endswith(".reg"):
                full = os.path.join(self.path, name_)
                data = open(full, "rb").read()
                os.unlink(full)
                open(full, "wb").write(data)
        self.env = dict(os.environ, WINEPREFIX=self.path, HOME=self.home)
        self._log_counter = 0
        subprocess.run([WINESERVER, "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.set_windows_version(windows)

    # --- running programs -------------------------------------------------
    def loader_for(self, program):
        """The command that starts program under Wine in this prefix."""
        return WINE

    def wine(self, *args, cwd=None, timeout=120):
        """Runs a program under Wine and waits for it; returns its exit code.
        Output goes to files, never to pipes that Wine's helpers would hold.
        Now and then Wine fails to start a program at all ("Application could
        not be started ... ShellExecuteEx failed"); the program never ran, so
        it is started again, twice at most."""
        for attempt in range(3):
            self._log_counter += 1
            out = os.path.join(self.root, "wine-%03d.out" % self._log_counter)
            with open(out, "wb") as sink:
                proc = subprocess.run([self.loader_for(args[0])] + list(args), env=self.env, cwd=cwd or self.root,
                                      stdin=subprocess.DEVNULL, stdout=sink, stderr=sink,
                                      timeout=timeout)
            if proc.returncode == 0 or not never_started(self.last_output()):
                break
            time.sleep(0.5)
        return proc.returncode

    def last_output(self):
        """What the program of the last wine() call printed."""
        out = os.path.join(self.root, "wine-%03d.out" % self._log_counter)
        if not os.path.exists(out):
            return ""
        with open(out, "rb") as f:
            return f.read().decode("utf-8", "replace").strip()

    def start(self, *args, cwd=None):
        """Starts a program under Wine without waiting for it. What Wine
        prints goes to a file, named by the process's output_path."""
        self._log_counter += 1
        out = os.path.join(self.root, "start-%03d.out" % self._log_counter)
        with open(out, "wb") as sink:
            proc = subprocess.Popen([self.loader_for(args[0])] + list(args), env=self.env, cwd=cwd or self.root,
                                    stdin=subprocess.DEVNULL, stdout=sink, stderr=sink)
        proc.output_path = out
        return proc

    @contextlib.contextmanager
    def holding(self, windows_path, sharing_reads=False):
        """Holds the file open without sharing (another program's handle),
        or with sharing_reads for reading only and sharing reads, while the
        block runs; the holder is killed after it."""
        ready = os.path.join(self.root, "held.ready")
        if os.path.exists(ready):
            os.remove(ready)
        holder = self.start(os.path.join(TEST_BIN, "hold_file.exe"), windows_path, windows_path_of(ready),
                            *(["read"] if sharing_reads else []))
        try:
            if not wait_for_file(ready):
                raise AssertionError("%s could not be held" % windows_path)
            yield holder
        finally:
            holder.kill()
            holder.wait(timeout=60)

    def run_setup(self, *args, cwd=None, setup=None):
        """Runs the setup with the given arguments from cwd (a Linux folder,
        by default the scenario's own "start" folder); returns its exit code."""
        cwd = cwd or self.start_folder()
        code = self.wine(setup or SETUP, *args, cwd=cwd)
        if code == 1 and not self.last_output():
            # The setup never ends with 1 (0, 5, 7, 10, 11 only); Wine does
            # when the program did not run at all. Seen once in a full
            # parallel run: exit 1, no output, no log, nothing made. The
            # setup gets one more start, and only then.
            code = self.wine(setup or SETUP, *args, cwd=cwd)
        return code

    def start_folder(self):
        folder = os.path.join(self.root, "start")
        os.makedirs(folder, exist_ok=True)
        return folder

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def remove(self):
        self.close()
        shutil.rmtree(self.root, ignore_errors=True)

    # --- configuration ----------------------------------------------------
    def set_windows_version(self, version):
        assert version in WINDOWS_VERSIONS
        self.reg_add(r"HKCU\Software\Wine", "Version", version)

    def reg_add(self, key, name=None, data="", kind="REG_SZ"):
        args = ["reg", "add", key]
        args += ["/v", name] if name is not None else ["/ve"]
        args += ["/t", kind, "/d", str(data), "/f"]
        # reg.exe in a new prefix was seen failing once without a word; the
        # same call (it overwrites) gets two more tries.
        for attempt in range(3):
            if self.wine(*args) == 0:
                return
            time.sleep(0.5)
        raise AssertionError("reg add %s failed: %s" % (key, self.last_output()))

    def reg_delete(self, key):
        self.wine("reg", "delete", key, "/f")

    # --- reading back -----------------------------------------------------
    def unix_path(self, windows_path):
        """The Linux path of a path on drive C: of this prefix."""
        assert re.match(r"^[Cc]:\\", windows_path), windows_path
        rest = windows_path[3:].replace("\\", "/")
        return os.path.join(self.path, "drive_c", rest)

    def drive_c_path(self, unix_path):
        """The drive C: path of a Linux path below this prefix's drive_c
        (the reverse of unix_path)."""
        rel = os.path.relpath(unix_path, os.path.join(self.path, "drive_c"))
        assert not rel.startswith(".."), unix_path
        return "C:\\" + rel.replace("/", "\\")

    def user_folder(self):
        users = os.path.join(self.path, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public"]
        assert len(names) == 1, names
        return os.path.join(users, names[0])

    def reg_export(self, key):
        """All keys below key as {key path (lower case): {value name: (type, data)}};
        the default value is named "". Empty dict when the key is missing."""
        self._log_counter += 1
        out = os.path.join(self.root, "export-%03d.reg" % self._log_counter)
        for attempt in range(3):
            if self.wine("reg", "export", key, windows_path_of(out), "/y") == 0:
                with open(out, "rb") as f:
                    return parse_reg(f.read().decode("utf-16"))
            # A missing key is an answer; any other failure (one was seen
            # right after "wineboot -r") gets another try, and a key that
            # never exports counts as missing.
            if "Unable to find" in self.last_output():
                break
            time.sleep(0.5)
        return {}


def never_started(output):
    """Whether Wine's output says it could not start the program at all
    ("Application could not be started ... ShellExecuteEx failed")."""
    return "could not be started" in output


def windows_path_of(unix_path):
    """The path by which a program under Wine reaches a Linux path: drive Z:
    is the Linux root in every prefix. For files of the test itself (scripts,
    outputs, helpers) handed to programs on their command line; for paths of
    the prefix's own drive C: see Prefix.unix_path and Prefix.drive_c_path."""
    return "Z:" + unix_path.replace("/", "\\")


def parse_reg(text):
    keys = {}
    current = None
    lines = text.replace("\r\n", "\n").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        while line.endswith("\\") and i + 1 < len(lines) and not line.startswith("["):
            i += 1
            line = line[:-1] + lines[i].strip()
        i += 1
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].lower(), {})
            continue
        if current is None or not line:
            continue
        if line.startswith("@="):
            name, rest = "", line[2:]
        else:
            m = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if not m:
                continue
            name, rest = _unescape(m.group(1)), m.group(2)
        current[name] = _value(rest)
    return keys


def _unescape(s):
    return re.sub(r"\\(.)", r"\1", s)


def _value(rest):
    if rest.startswith('"'):
        return ("REG_SZ", _unescape(rest[1:-1]))
    if rest.startswith("dword:"):
        return ("REG_DWORD", int(rest[6:], 16))
    m = re.match(r"^hex(?:\((\w+)\))?:(.*)$", rest)
    if m:
        data = bytes(int(b, 16) for b in m.group(2).split(",") if b)
        kind = {None: "REG_BINARY", "2": "REG_EXPAND_SZ", "7": "REG_MULTI_SZ",
                "0": "REG_NONE", "1": "REG_SZ_HEX"}.get(m.group(1), "hex(%s)" % m.group(1))
        if kind == "REG_SZ_HEX":
            return ("REG_SZ", data.decode("utf-16-le").rstrip("\0"))
        return (kind, data)
    return ("UNKNOWN", rest)


def log_entries(data):
    """Splits the bytes of an install log into its entries' message parts
    (the text after "date - time: "), checking the entry layout on the way."""
    entries = []
    for chunk in data.split(HYPHENS + b"\r\n"):
        if not chunk:
            continue
        m = re.match(rb"^[^\r\n]+ - \d\d:\d\d:\d\d: (.*)\r\n$", chunk, re.S)
        assert m, chunk
        entries.append(m.group(1))
    return entries


class ScenarioTest(unittest.TestCase):
    """Base class: self.prefix(...) makes a scenario that is removed when the
    test passes and kept for inspection when it fails."""

    def prefix(self, name, windows="win10"):
        p = Prefix("%s.%s" % (type(self).__name__, name), windows)
        self.addCleanup(self._finish, p)
        return p

    def _finish(self, p):
        outcome = getattr(self, "_outcome", None)
        failed = False
        if outcome is not None:
            result = getattr(outcome, "result", None)
            errors = getattr(result, "errors", []) + getattr(result, "failures", [])
            failed = any(test is self for test, _ in errors) or not getattr(outcome, "success", True)
        if failed:
            p.close()
        else:
            p.remove()


def own_display(add_cleanup):
    """Starts a virtual X display of the test's own (so that its windows
    never take the keyboard focus from tests on the shared display, and no
    other test's window covers what it reads off the screen) and makes it the
    display of every Wine program and screen grab started afterwards."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                break
            number += byte
    add_cleanup(server.kill)
    if not number.strip():
        raise AssertionError("Xvfb did not start")
    shared = os.environ.get("DISPLAY")
    add_cleanup(lambda: os.environ.__setitem__("DISPLAY", shared) if shared
                else os.environ.pop("DISPLAY", None))
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def wait_for_window_title(title, seconds=30):
    """True when a window of exactly that title appears on the X display."""
    end = time.time() + seconds
    while time.time() < end:
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % re.escape(title)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if found.returncode == 0 and found.stdout.strip():
            return True
        time.sleep(0.2)
    return False


def wait_for_file(path, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.1)
    return False


def main():
    unittest.main(verbosity=2)
