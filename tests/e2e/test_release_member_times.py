"""How tools/build-release takes a member's time, from a release folder or a
ZIP, in the time zone that release_fixture pins: a ZIP member's exact time
(extended timestamp or NTFS field, from the central directory or else the
local header) as a folder's file time, both cut to whole seconds with an
odd second rounded up; a member without an exact time, or with a field that
holds none, keeps its DOS time; times beyond the range of DOS times are
clamped and reported. Also the names that a Unix tool wrote in UTF-8
without the UTF-8 flag. Each case is a small ZIP or folder of its own; no
setup is built."""
import os
import shutil
import struct
import time
import unittest
import zlib

import harness
import release_fixture as fixture
import release_payload

ROOT = os.path.join(harness.E2E_ROOT, "release-member-times")
FILETIME_1970 = fixture.FILETIME_1970


def moment(*date_time):
    """Seconds since 1970 of a local time."""
    return int(time.mktime(date_time + (0, 0, -1)))


def extended(seconds, flags=1, length=None):
    """An extended timestamp block with one time."""
    data = struct.pack("<BI", flags, seconds & 0xFFFFFFFF)
    return struct.pack("<HH", 0x5455, len(data) if length is None else length) + data


def ntfs(seconds, fraction_ticks=0, tag=1):
    """An NTFS block whose times (modification, access, creation) are all
    the given moment."""
    ticks = seconds * 10 ** 7 + fraction_ticks + FILETIME_1970
    body = struct.pack("<IHHQQQ", 0, tag, 24, ticks, ticks, ticks)
    return struct.pack("<HH", 0x000A, len(body)) + body


UNIX_OWNERS = struct.pack("<HHBBIBI", 0x7875, 11, 1, 4, 1000, 4, 1000)

ODD = moment(2024, 2, 3, 4, 5, 7)
DOS_ROUNDED_DOWN = (2024, 2, 3, 4, 5, 6)   # what a tool that rounds down writes
ROUNDED_UP = (2024, 2, 3, 4, 5, 8)
AFTER_2038 = moment(2040, 5, 6, 7, 8, 9)
LATEST = (2107, 12, 31, 23, 59, 58)
EARLIEST = (1980, 1, 1, 0, 0, 0)

# name, host system, DOS time in the headers, central extra, local extra,
# the time expected, whether a change is reported.
ZIP_CASES = [
    ("ut-central-and-local.txt", 3, DOS_ROUNDED_DOWN, extended(ODD, 3), struct.pack("<HHBII", 0x5455, 9, 3, ODD, ODD),
     ROUNDED_UP, False),
    ("ut-local-only.txt", 3, DOS_ROUNDED_DOWN, b"", extended(ODD), ROUNDED_UP, False),
    ("ut-access-time-only.txt", 3, DOS_ROUNDED_DOWN, extended(ODD, flags=2), b"", DOS_ROUNDED_DOWN, False),
    ("ut-without-room.txt", 3, DOS_ROUNDED_DOWN, struct.pack("<HHB", 0x5455, 1, 1), b"", DOS_ROUNDED_DOWN, False),
    ("ut-local-past-the-end.txt", 3, DOS_ROUNDED_DOWN, b"", extended(ODD, length=20), DOS_ROUNDED_DOWN, False),
    ("ut-folder/", 3, DOS_ROUNDED_DOWN, extended(ODD), b"", ROUNDED_UP, False),
    ("ut-year-end.txt", 3, (2023, 12, 31, 23, 59, 58), extended(moment(2023, 12, 31, 23, 59, 59)), b"",
     (2024, 1, 1, 0, 0, 0), False),
    ("ut-after-2038.txt", 3, (2040, 5, 6, 7, 8, 8), extended(AFTER_2038), b"", (2040, 5, 6, 7, 8, 10), False),
    ("ut-before-1970.txt", 3, (2000, 1, 1, 0, 0, 0), extended(moment(1969, 7, 20, 20, 17, 40)), b"",
     EARLIEST, True),
    ("ntfs-even-second-fraction.txt", 0, (2024, 8, 1, 12, 0, 12), ntfs(moment(2024, 8, 1, 12, 0, 10), 6000000),
     b"", (2024, 8, 1, 12, 0, 10), False),
    ("ntfs-odd-second-fraction.txt", 0, (2024, 8, 1, 12, 0, 10), ntfs(moment(2024, 8, 1, 12, 0, 11), 9999999),
     b"", (2024, 8, 1, 12, 0, 12), False),
    ("ntfs-after-owners.txt", 3, DOS_ROUNDED_DOWN, UNIX_OWNERS + ntfs(ODD), b"", ROUNDED_UP, False),
    ("ntfs-without-times.txt", 0, DOS_ROUNDED_DOWN, ntfs(ODD, tag=2), b"", DOS_ROUNDED_DOWN, False),
    ("ntfs-beyond-2107.txt", 0, (2107, 12, 30, 0, 0, 0), ntfs(moment(2200, 1, 1, 0, 0, 1)), b"", LATEST, True),
    ("no-exact-time.txt", 0, (2024, 2, 3, 4, 5, 58), b"", b"", (2024, 2, 3, 4, 5, 58), False),
]

# raw name, host system, the name read.
NAME_CASES = [
    (b"L\xc3\xb6sung-unix.txt", 3, "Lösung-unix.txt"),          # UTF-8, unflagged
    (b"L\x94sung-dos.txt", 0, "Lösung-dos.txt"),                # code page 437
    (b"L\x94sung-unix-cp437.txt", 3, "Lösung-unix-cp437.txt"),  # not UTF-8: code page 437
]


def write_zip(path, members):
    """A ZIP of stored members: (raw name, host system, DOS date_time,
    central extra, local extra)."""
    local = bytearray()
    central = bytearray()
    for raw_name, host, date_time, central_extra, local_extra in members:
        data = b"" if raw_name.endswith(b"/") else b"Inhalt von " + raw_name
        year, month, day, hour, minute, second = date_time
        common = struct.pack("<HHHHHIIIH", 20, 0, 0, hour << 11 | minute << 5 | second // 2,
                             (year - 1980) << 9 | month << 5 | day, zlib.crc32(data), len(data), len(data),
                             len(raw_name))
        central += (b"PK\x01\x02" + struct.pack("<H", host << 8 | 20) + common
                    + struct.pack("<HHHHII", len(central_extra), 0, 0, 0, 0, len(local)) + raw_name + central_extra)
        local += b"PK\x03\x04" + common + struct.pack("<H", len(local_extra)) + raw_name + local_extra + data
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(members), len(members), len(central), len(local), 0)
    with open(path, "wb") as f:
        f.write(local + central + end)


class MemberTimes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(ROOT, ignore_errors=True)
        os.makedirs(ROOT)

    def test_zip_members_take_their_exact_times(self):
        path = os.path.join(ROOT, "times.zip")
        write_zip(path, [(name.encode(), host, dos, central, local)
                         for name, host, dos, central, local, _, _ in ZIP_CASES])
        release = release_payload.Release()
        found = release_payload.read_zip(path, release)
        self.assertEqual([], release.problems)
        for name, _, _, _, _, expected, reported in ZIP_CASES:
            with self.subTest(name):
                self.assertEqual(expected, found[name][1])
                self.assertEqual(reported, any(change.startswith(name + ": time") for change in release.changes),
                                 release.changes)

    def test_folder_members_are_rounded_the_same_way(self):
        folder = os.path.join(ROOT, "folder")
        cases = [  # name, nanoseconds, the time expected
            ("odd-second.txt", ODD * 10 ** 9 + 600000000, ROUNDED_UP),
            ("even-second-fraction.txt", moment(2024, 8, 1, 12, 0, 10) * 10 ** 9 + 600000000, (2024, 8, 1, 12, 0, 10)),
            ("year-end.txt", moment(2023, 12, 31, 23, 59, 59) * 10 ** 9 + 1, (2024, 1, 1, 0, 0, 0)),
            ("before-1980.txt", moment(1979, 12, 31, 23, 59, 59) * 10 ** 9, (1980, 1, 1, 0, 0, 0)),
            ("odd-folder/", ODD * 10 ** 9, ROUNDED_UP),
        ]
        os.makedirs(folder)
        for name, nanoseconds, _ in cases:
            path = os.path.join(folder, name)
            if name.endswith("/"):
                os.makedirs(path)
            else:
                with open(path, "wb") as f:
                    f.write(b"Inhalt")
        for name, nanoseconds, _ in cases:
            os.utime(os.path.join(folder, name), ns=(nanoseconds, nanoseconds))
        release = release_payload.Release()
        found = release_payload.read_folder(folder, release)
        for name, _, expected in cases:
            with self.subTest(name):
                self.assertEqual(expected, found[name][1])
        # 23:59:59 on 31 December 1979 rounds up into the range of DOS times.
        self.assertEqual([], release.changes)

    def test_unflagged_names_are_read_by_the_system_that_wrote_them(self):
        path = os.path.join(ROOT, "names.zip")
        write_zip(path, [(raw, host, DOS_ROUNDED_DOWN, b"", b"") for raw, host, _ in NAME_CASES])
        release = release_payload.Release()
        found = release_payload.read_zip(path, release)
        self.assertEqual([], release.problems)
        self.assertEqual(sorted(name for _, _, name in NAME_CASES), sorted(found))
        self.assertIn("1 names in UTF-8 without the UTF-8 flag (written on Unix) are written in the ANSI code page",
                      release.changes)


if __name__ == "__main__":
    unittest.main(verbosity=2)
