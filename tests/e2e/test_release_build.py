"""tools/build-release on a release of the tests' own, as a folder and as a
ZIP of a common tool's kind: the same setup from both, the archive in the
setup's form with the release's bytes and times, our uninstaller, the notes,
a silent installation under Wine that puts exactly those files in place, and
a signed build that still installs. The release's files and folders have
times on odd seconds: Info-ZIP's zip -r of it gives the folder's setup byte
for byte, and zip -r -X (DOS times only) one that differs only in the DOS
times it holds. One release tree serves every case."""
import codecs
import functools
import io
import os
import re
import struct
import time
import zipfile

import pefile

import harness
import release_fixture as fixture
from file_state import files_below

FOLDER = "C:\\Programme\\Glimmora"
ROOT = os.path.join(harness.E2E_ROOT, "release")
# Beside ROOT, which each run starts afresh; the tree itself is reused.
BUILD_ROOT = os.path.join(harness.E2E_ROOT, "release-build")
PASSWORD = "Geheim: Prüfung 1"


def notes_text():
    """Notes of exactly the length that the what's new page shows whole,
    with LF line ends and a character outside the BMP (two UTF-16 units)."""
    lines = ["Neu in dieser Testausgabe 😀"] + ["Zeile %04d: Änderung am Vorschaufenster" % i for i in range(240)]
    text = "\n".join(lines) + "\n"
    units = len(text.replace("\n", "\r\n").encode("utf-16-le")) // 2
    assert units < fixture.NOTES_LIMIT, units
    return text + "x" * (fixture.NOTES_LIMIT - units)


@functools.lru_cache(maxsize=None)
def release():
    """The release folder, the same release as a ZIP, the notes in UTF-8
    and in UTF-16BE, and what the setup must carry."""
    folder, expected = fixture.fresh_release(ROOT)
    archive = os.path.join(ROOT, "glimmora-4.56.zip")
    fixture.make_zip(folder, archive)
    text = notes_text()
    utf8, utf16 = os.path.join(ROOT, "notes-utf8.txt"), os.path.join(ROOT, "notes-utf16.txt")
    with open(utf8, "wb") as f:
        f.write(text.encode("utf-8"))
    with open(utf16, "wb") as f:
        f.write(codecs.BOM_UTF16_BE + text.encode("utf-16-be"))
    notes = codecs.BOM_UTF16_LE + text.replace("\n", "\r\n").encode("utf-16-le")
    return folder, archive, utf8, utf16, expected, notes


INFO_ZIP_OPTIONS = {"info-zip": (), "info-zip-dos": ("-X",)}


@functools.lru_cache(maxsize=None)
def info_zip(kind):
    """The release as Info-ZIP's zip -r makes it in another time zone than
    the build's, with exact times ("info-zip") or DOS times only
    ("info-zip-dos")."""
    path = os.path.join(ROOT, kind + ".zip")
    fixture.make_info_zip(release()[0], path, *INFO_ZIP_OPTIONS[kind])
    return path


def info_zip_times(path):
    """{name: DOS date_time} as the ZIP holds them, names read as UTF-8."""
    return {info.filename.encode("cp437").decode("utf-8"): info.date_time
            for info in zipfile.ZipFile(path).infolist()}


@functools.lru_cache(maxsize=None)
def build(kind, signed=False):
    """(exit code, output, setup path) of a build of the folder, the ZIP or
    one of the Info-ZIP ZIPs."""
    folder, archive, utf8, utf16, _, _ = release()
    out = os.path.join(ROOT, "out-%s%s" % (kind, "-signed" if signed else ""))
    payload = {"folder": folder, "zip": archive}.get(kind) or info_zip(kind)
    args = ["--payload", payload, "--notes", utf16 if kind == "zip" else utf8,
            "--out", out, "--arch", fixture.ARCH]
    if not signed:
        status, output = fixture.build_release(BUILD_ROOT, *args)
        return status, output, os.path.join(out, "glimmora-setup.exe")
    with fixture.TimestampAuthority(os.path.join(ROOT, "timestamps")) as authority:
        args += ["--pkcs12", certificate()[1], "--timestamp-url", authority.url]
        status, output = fixture.build_release(BUILD_ROOT, *args, password=PASSWORD)
    output += "\n(time stamps given: %d)" % authority.requests
    return status, output, os.path.join(out, "glimmora-setup.exe")


@functools.lru_cache(maxsize=None)
def certificate():
    folder = os.path.join(ROOT, "certificate")
    os.makedirs(folder, exist_ok=True)
    return fixture.make_certificate(folder, PASSWORD)


def with_dos_times(archive, times):
    """The archive with each member's DOS time (local and central header)
    replaced by times[name]."""
    data = bytearray(archive)
    members = zipfile.ZipFile(io.BytesIO(archive))
    central = archive.index(b"PK\x01\x02")
    for info in members.infolist():
        year, month, day, hour, minute, second = times[fixture.archive_form.ansi_name(info)]
        words = struct.pack("<HH", hour << 11 | minute << 5 | second // 2, (year - 1980) << 9 | month << 5 | day)
        data[info.header_offset + 10:info.header_offset + 14] = words
        data[central + 12:central + 16] = words
        central += 46 + sum(struct.unpack_from("<HHH", archive, central + 28))
    return bytes(data)


def without_checksum(program):
    """A program's bytes with its PE checksum cleared."""
    offset = pefile.PE(data=program, fast_load=True).OPTIONAL_HEADER.get_field_absolute_offset("CheckSum")
    return program[:offset] + bytes(4) + program[offset + 4:]


def our_uninstaller():
    tree = os.path.join(BUILD_ROOT, "release-tree", fixture.ARCH)
    with open(os.path.join(tree, "payload", "bin", "gm_uninstall.exe"), "rb") as f:
        return f.read()


class ReleaseBuild(harness.ScenarioTest):
    def built(self, kind, signed=False):
        status, output, setup = build(kind, signed)
        self.assertEqual(0, status, output)
        return output, setup

    def test_folder_build_carries_the_release_in_the_setup_form(self):
        output, setup = self.built("folder")
        _, _, _, _, expected, notes = release()
        archive, shown_notes = fixture.payload_of(setup)
        path = os.path.join(ROOT, "folder-payload.zip")
        with open(path, "wb") as f:
            f.write(archive)
        fixture.archive_form.check_with_zipinfo(self, path, fixture.NAMES)
        fixture.archive_form.check_local_headers(self, archive, fixture.NAMES)
        members = zipfile.ZipFile(io.BytesIO(archive))
        for info in members.infolist():
            name = fixture.archive_form.ansi_name(info)
            with self.subTest(name):
                data, date_time = expected[name]
                self.assertEqual(date_time, info.date_time)
                if name == "gm_uninstall.exe":
                    self.assertEqual(our_uninstaller(), members.read(info))
                elif data is not None:
                    self.assertEqual(data, members.read(info))
                    self.assertEqual(0x20, info.external_attr)
        self.assertEqual(notes, shown_notes)
        self.assertEqual(2 + 2 * fixture.NOTES_LIMIT, len(shown_notes))
        # What the build says: the icons plug-in's version, the extras and
        # the replaced uninstaller as warnings, the table, the digest.
        self.assertIn('Plugins/Icons.dll: version 4.30 (file version 4.3.0.0, company "Korvath Pellum")', output)
        self.assertIn("warning: members beyond the setup's list, unpacked after it: " + ", ".join(fixture.EXTRAS),
                      output)
        self.assertIn("warning: the release's gm_uninstall.exe is replaced", output)
        self.assertIn("the setup is unsigned", output)
        self.assertIn("SHA-256 %s  glimmora-setup.exe" % fixture.sha256(setup), output)
        for info in members.infolist():
            self.assertRegex(output, r"(?m)^%s +%d +%d  %04d-%02d-%02d %02d:%02d:%02d$" % (
                (re.escape(fixture.archive_form.ansi_name(info)), info.file_size, info.compress_size)
                + info.date_time))
        self.assertNotIn("re-packed", output)

    def test_zip_of_a_common_tool_is_repacked_into_the_same_setup(self):
        _, folder_setup = self.built("folder")
        output, setup = self.built("zip")
        self.assertEqual(fixture.sha256(folder_setup), fixture.sha256(setup))
        for change in ("lose their extra fields", "lose their data descriptors", "flagged UTF-8",
                       "deflated", "folder member Extras/ added", "put into the setup's order"):
            self.assertIn(change, output)
        self.assertNotIn("folder member Help/ added", output)

    def install_and_compare(self, p, setup, uninstaller, times=None):
        """A silent installation of setup puts exactly the release's files,
        bytes and times (or the given ones), and the uninstaller given, into
        the target folder."""
        _, _, _, _, expected, _ = release()
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, setup=setup), p.last_output())
        target = p.unix_path(FOLDER)
        self.assertEqual(set(fixture.NAMES) | {"glimmora32.ini", "gm_folders.dat"}, files_below(target))
        for name, (data, date_time) in expected.items():
            if data is None:
                continue
            with self.subTest(name):
                with open(os.path.join(target, name), "rb") as f:
                    self.assertEqual(uninstaller if name == "gm_uninstall.exe" else data, f.read())
                date_time = (times or {}).get(name, date_time)
                self.assertEqual(time.mktime(date_time + (0, 0, -1)), os.stat(os.path.join(target, name)).st_mtime)

    def test_info_zip_with_exact_times_gives_the_folder_setup(self):
        # Made in another time zone: its DOS times differ from the folder's
        # in summer, its exact times do not.
        _, folder_setup = self.built("folder")
        output, setup = self.built("info-zip")
        self.assertEqual(fixture.sha256(folder_setup), fixture.sha256(setup))
        self.assertIn("1 names in UTF-8 without the UTF-8 flag (written on Unix)", output)
        _, _, _, _, expected, _ = release()
        stored = info_zip_times(info_zip("info-zip"))
        self.assertTrue(any(stored[name] != date_time for name, (_, date_time) in expected.items()))

    def test_info_zip_with_dos_times_only_keeps_them(self):
        _, _, _, _, expected, _ = release()
        _, folder_setup = self.built("folder")
        output, setup = self.built("info-zip-dos")
        stored = info_zip_times(info_zip("info-zip-dos"))
        self.assertEqual(set(fixture.NAMES), set(stored))
        # Made with summer time: an hour ahead in summer; in winter the same
        # DOS times as the folder's, so zip rounds odd seconds as the build
        # does.
        summer = set()
        for name, (_, date_time) in expected.items():
            with self.subTest(name):
                if fixture.in_summer(date_time):
                    summer.add(name)
                    shifted = time.localtime(time.mktime(date_time + (0, 0, -1)) + 3600)[:6]
                    self.assertEqual(shifted, stored[name])
                else:
                    self.assertEqual(date_time, stored[name])
        self.assertTrue(summer and summer != set(expected), summer)
        odd_in_winter = [name for name in set(expected) - summer
                         if os.stat(os.path.join(release()[0], name)).st_mtime_ns // 10 ** 9 % 2]
        self.assertTrue(odd_in_winter)
        # The setup is the folder's but for those DOS times: the same bytes
        # everywhere else, each member with the time the ZIP holds.
        with open(folder_setup, "rb") as f:
            folder_bytes = f.read()
        with open(setup, "rb") as f:
            dos_bytes = f.read()
        folder_archive, _ = fixture.payload_of(folder_setup)
        dos_archive, _ = fixture.payload_of(setup)
        self.assertEqual(with_dos_times(folder_archive, stored), dos_archive)
        self.assertNotEqual(folder_archive, dos_archive)
        start = folder_bytes.index(folder_archive)
        spliced = folder_bytes[:start] + dos_archive + folder_bytes[start + len(folder_archive):]
        self.assertEqual(without_checksum(spliced), without_checksum(dos_bytes))
        self.assertTrue(pefile.PE(data=dos_bytes).verify_checksum())
        self.assertIn("1 names in UTF-8 without the UTF-8 flag (written on Unix)", output)
        # Installed with those times.
        p = self.prefix("info-zip-dos")
        self.install_and_compare(p, setup, our_uninstaller(), stored)

    def test_silent_install_puts_exactly_the_release_in_place(self):
        _, setup = self.built("zip")
        p = self.prefix("unsigned")
        self.install_and_compare(p, setup, our_uninstaller())
        # Our uninstaller knows the release's extra members too: only the
        # settings, which a silent removal keeps, stay.
        self.assertEqual(0, p.wine(FOLDER + "\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")  # deletions scheduled for the next start
        self.assertEqual({"glimmora32.ini"}, files_below(p.unix_path(FOLDER)))

    def test_signed_build_verifies_and_installs(self):
        output, setup = self.built("folder", signed=True)
        self.assertNotIn("unsigned", output)
        self.assertNotIn(PASSWORD, output)
        # Both programs are signed with SHA-256 and carry an RFC 3161 time
        # stamp of the given server.
        self.assertIn("(time stamps given: 2)", output)
        cert, _ = certificate()
        uninstaller = zipfile.ZipFile(io.BytesIO(fixture.payload_of(setup)[0])).read("gm_uninstall.exe")
        unpacked = os.path.join(ROOT, "signed-gm_uninstall.exe")
        with open(unpacked, "wb") as f:
            f.write(uninstaller)
        for path in (setup, unpacked):
            with self.subTest(os.path.basename(path)):
                accepted, report = fixture.verify_signature(path, cert, os.path.join(ROOT, "timestamps", "tsa.pem"))
                self.assertTrue(accepted, report)
                self.assertIn("Message digest algorithm  : SHA256", report)
                self.assertIn("Timestamp Server Signature verification: ok", report)
        self.install_and_compare(self.prefix("signed"), setup, uninstaller)


if __name__ == "__main__":
    harness.main()
