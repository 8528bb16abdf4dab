"""The wizard as a screen reader and a layout check see it, through
accessibility_probe.exe (tests/helpers/accessibility_probe.cpp), which runs in
the wizard's prefix."""
import os
import re

import harness

PROBE = os.path.join(harness.TEST_BIN, "accessibility_probe.exe")

# MSAA roles and states (oleacc.h).
ROLE_CLIENT, ROLE_LINK, ROLE_STATICTEXT = 0x0A, 0x1E, 0x29
STATE_FOCUSED, STATE_READONLY, STATE_INVISIBLE = 0x4, 0x40, 0x8000
STATE_FOCUSABLE, STATE_LINKED, STATE_TRAVERSED = 0x100000, 0x400000, 0x800000


class Object:
    def __init__(self, line):
        _, cid, cls, visible, role, state, rest = line.split(" ", 6)
        name, action = _split_at_bar(rest)
        self.id, self.cls, self.visible = int(cid), cls, visible == "1"
        self.role, self.state = int(role, 16), int(state, 16)
        self.name = None if name == "(none)" else _unescape(name)
        self.action = None if action == "(none)" else _unescape(action)

    def __repr__(self):
        return "<%d %s role %x state %x %r %r>" % (self.id, self.cls, self.role, self.state,
                                                   self.name, self.action)


def _split_at_bar(text):
    """The two fields around the first "|" that is no escaped one."""
    i = 0
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == "|":
            return text[:i], text[i + 1:]
        i += 1
    raise AssertionError("no field separator: " + text)


def _unescape(text):
    return re.sub(r"\\u([0-9a-f]{4})|\\(.)",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1)
                  else {"n": "\n", "r": "\r"}.get(m.group(2), m.group(2)), text)


def run(prefix, *args):
    """Runs the probe with the commands; returns its output lines."""
    out = os.path.join(prefix.root, "probe.out")
    if os.path.exists(out):
        os.unlink(out)
    code = prefix.wine(PROBE, harness.windows_path_of(out), *[str(a) for a in args])
    lines = []
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f]
    if code != 0 or any(line.startswith("error ") for line in lines):
        raise AssertionError("probe failed (%d): %s %s" % (code, lines[-3:], prefix.last_output()))
    return lines


def objects(prefix):
    """The accessible objects of the shown page's controls and the sheet's
    buttons, in window order."""
    return [Object(line) for line in run(prefix, "objects") if line.startswith("object ")]


def numbers(line):
    return [int(v) for v in line.split()[1:]]
