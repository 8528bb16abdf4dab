"""The wizard of the setup, started in a Prefix and driven from outside by
wizard_driver.exe (tests/helpers/wizard_driver.cpp), which runs in the same
prefix. Needs an X display (tools/run-tests provides one with xvfb-run)."""
import os
import subprocess
import time

import harness
from product_texts import IDNO, LEAVE_QUESTION, SHEET_TITLE

DRIVER = os.path.join(harness.TEST_BIN, "wizard_driver.exe")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def escape(text):
    """A text as the driver writes it."""
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


class DriverError(AssertionError):
    pass


class Wizard:
    """One run of the setup's wizard."""

    def __init__(self, prefix, *args, cwd=None):
        self.prefix = prefix
        self._count = 0
        self._args = args
        self._cwd = cwd or prefix.start_folder()
        self._restarted = False
        self.process = prefix.start(harness.SETUP, *args, cwd=self._cwd)

    def run(self, *commands, sheet=True):
        """Runs the commands (after waiting for the sheet, unless sheet is
        False); returns the output lines."""
        try:
            return self._run(commands, sheet)
        except DriverError as error:
            # Now and then Wine fails to start a program at all in a new
            # prefix ("Application could not be started"). The setup then
            # never shows its sheet; it gets one more start, and only then.
            if self._count != 1 or self._restarted or self.process.poll() is None:
                raise
            with open(self.process.output_path, errors="replace") as f:
                printed = f.read().strip()
            if not harness.never_started(printed):
                raise DriverError("%s; the setup ended with %d: %s"
                                  % (error, self.process.returncode, printed or "no output"))
            self._restarted = True
            self.process = self.prefix.start(harness.SETUP, *self._args, cwd=self._cwd)
            return self._run(commands, sheet)

    def _run(self, commands, sheet):
        self._count += 1
        base = os.path.join(self.prefix.root, "driver-%03d" % self._count)
        with open(base + ".txt", "w", encoding="utf-8") as f:
            if sheet:
                f.write("wait-sheet 60\n")
            for command in commands:
                f.write(command + "\n")
        code = self.prefix.wine(DRIVER, harness.windows_path_of(base + ".txt"),
                                harness.windows_path_of(base + ".out"), timeout=300)
        lines = []
        if os.path.exists(base + ".out"):
            with open(base + ".out", encoding="utf-8") as f:
                lines = [line.rstrip("\n") for line in f]
        if code != 0 or any(line.startswith("error ") for line in lines):
            raise DriverError("driver failed (%d): %s" % (code, lines[-3:] or "no output"))
        return lines

    def query(self, *commands, sheet=True):
        """Runs the commands and returns a dict from each query (its first
        words) to its value, e.g. {"page": "0", "text 1013": "..."}; message
        boxes are "msgbox 0", "msgbox 1"... in the order they appeared."""
        result = {}
        for line in self.run(*commands, sheet=sheet):
            kind = line.split(" ", 1)[0]
            keys = {"page": 1, "title": 1, "gone": 1, "no-modal": 1, "list-count": 1,
                    "list-info": 1, "rect": 1, "msgbox": 1, "foreground": 1, "focus": 1,
                    "tab-order": 1, "default": 1}
            words = keys.get(kind, 3 if kind in ("list-text",) else 2)
            parts = line.split(" ", words)
            key = " ".join(parts[:words])
            value = unescape(parts[words]) if len(parts) > words else ""
            if kind == "msgbox":
                key = "msgbox %d" % sum(1 for k in result if k.startswith("msgbox"))
            result[key] = value
        return result

    def wait(self, timeout=60):
        """Waits for the setup to end; returns its exit code."""
        return self.process.wait(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def msgbox(caption, text, default):
    """A message box as the driver describes it: caption, text and the id
    of its default button."""
    return "%s|%s|%d" % (caption, text, default)


def setup_box(text, default):
    """A message box of the setup (the sheet's caption) as the driver
    describes it."""
    return msgbox(SHEET_TITLE, text, default)


# The question that every way out of the wizard asks, with No the default.
LEAVE_BOX = setup_box(LEAVE_QUESTION, IDNO)


def register_fake_browser(prefix):
    """Makes the fake browser the program that opens https addresses in the
    prefix; returns the Linux path of the log it appends its command lines
    to."""
    log = os.path.join(prefix.root, "browser.log")
    browser = harness.windows_path_of(os.path.join(harness.TEST_BIN, "fake_browser.exe"))
    classes = r"HKLM\SOFTWARE\Classes\https\shell\open"
    prefix.reg_delete(classes + r"\ddeexec")
    prefix.reg_add(classes + r"\command", None,
                   '"%s" "%s" "%%1"' % (browser, harness.windows_path_of(log)))
    return log


def read_browser_log(log, lines=1, seconds=30):
    """The command lines the fake browser logged, once there are that many
    (fewer when the time is up)."""
    if not harness.wait_for_file(log, seconds):
        return []
    deadline = time.time() + seconds
    while True:
        with open(log, encoding="utf-8") as f:
            logged = f.read().splitlines()
        if len(logged) >= lines or time.time() > deadline:
            return logged
        time.sleep(0.1)
