"""The shipped 32-bit files run as 64-bit Windows runs them: as WoW64
processes of a 64-bit prefix (a copy of the template that
tools/make-wine-prefix --wow64 makes), started by tools/wine32-run, natively
where 32-bit Wine runs and under qemu-i386 user emulation where it cannot.
Every other program of a scenario (reg.exe, wineboot, the 64-bit test
helpers) is 64-bit and native. Builds on the end-to-end harness."""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))

# The product tree: the one whose setup ships (tools/run-tests names it).
PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_PRODUCT_DEFAULT"]
PRODUCT_TREE = os.path.dirname(PRODUCT)
os.environ["GLIMMORA_SETUP"] = PRODUCT

import harness  # noqa: E402  (reads GLIMMORA_SETUP)

WINE32 = os.environ["GLIMMORA_WINE32"]
WINE64 = os.environ.get("GLIMMORA_WINE64", "/usr/lib/wine/wine64")
TEMPLATE = os.environ["GLIMMORA_WOW64_TEMPLATE"]
EMULATED = os.environ.get("GLIMMORA_WOW64") == "emulated"
UNIT_TESTS = os.path.join(PRODUCT_TREE, "unit_tests.exe")
PAYLOAD = os.path.join(PRODUCT_TREE, "payload", "payload.zip")

# One start of a 32-bit program under emulation was seen to take from 20 s
# (idle machine) to several minutes (two cores shared by parallel builds).
TIMEOUT_32 = 1800 if EMULATED else 120

IMAGE_FILE_MACHINE_I386 = 0x14C

# The prefix is 64-bit whatever build the rest of the tests run.
os.environ.update(WINEARCH="win64", WINELOADER=WINE64)


def pe_machine(path):
    """The machine field of a PE file's header, None when path is none."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return None
    if head[:2] != b"MZ" or len(head) < 64:
        return None
    offset = struct.unpack_from("<I", head, 0x3C)[0]
    if offset + 6 > len(head) or head[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", head, offset + 4)[0]


class Wow64Prefix(harness.Prefix):
    """A throwaway 64-bit prefix whose 32-bit programs run as WoW64 processes."""

    def __init__(self, name, windows="win10"):
        super().__init__(name, windows, template=TEMPLATE)

    def linux_path(self, program):
        if len(program) > 2 and program[1] == ":" and program[2] == "\\":
            drive = program[0].upper()
            if drive == "C":
                return self.unix_path(program)
            if drive == "Z":
                return program[2:].replace("\\", "/")
        return program

    def is_32_bit(self, program):
        return pe_machine(self.linux_path(program)) == IMAGE_FILE_MACHINE_I386

    def loader_for(self, program):
        return WINE32 if self.is_32_bit(program) else WINE64

    def wine(self, *args, cwd=None, timeout=None):
        if timeout is None:
            timeout = TIMEOUT_32 if self.is_32_bit(args[0]) else 120
        return super().wine(*args, cwd=cwd, timeout=timeout)


class Wow64Test(harness.ScenarioTest):
    def prefix(self, name, windows="win10"):
        p = Wow64Prefix("%s.%s" % (type(self).__name__, name), windows)
        self.addCleanup(self._finish, p)
        return p


