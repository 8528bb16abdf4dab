"""Releases that tools/build-release refuses: every problem named in one run,
a non-zero exit, nothing built and nothing written to the output folder."""
import io
import os
import shutil
import struct
import unittest
import zipfile

import harness
import release_fixture as fixture

ROOT = os.path.join(harness.E2E_ROOT, "release-refusals")


def with_flags(archive, name, flags):
    """The archive with the general-purpose flags of one member's local and
    central headers or-ed with flags."""
    data = bytearray(archive)
    info = zipfile.ZipFile(io.BytesIO(archive)).getinfo(name)
    for position, flag_offset in ((info.header_offset, 6), (central_entry(data, name), 8)):
        value = struct.unpack_from("<H", data, position + flag_offset)[0]
        struct.pack_into("<H", data, position + flag_offset, value | flags)
    return bytes(data)


def central_entry(data, name):
    """The offset of a member's central directory entry."""
    raw = name.encode("utf-8")
    position = data.index(b"PK\x01\x02")
    while True:
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, position + 28)
        if bytes(data[position + 46:position + 46 + name_length]) == raw:
            return position
        position = data.index(b"PK\x01\x02", position + 46 + name_length + extra_length + comment_length)


def with_flipped_data(archive, name):
    """The archive with the first data byte of a stored member inverted."""
    data = bytearray(archive)
    info = zipfile.ZipFile(io.BytesIO(archive)).getinfo(name)
    name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
    data[info.header_offset + 30 + name_length + extra_length] ^= 0xFF
    return bytes(data)


class Refusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.release, _ = fixture.fresh_release(ROOT)

    def refused(self, payload, *problems, notes=None, options=(), password=None, label=None):
        """build-release refuses payload (with notes and options), naming
        every problem."""
        label = label or os.path.basename(payload)
        build_root = os.path.join(ROOT, "build-" + label)
        out = os.path.join(ROOT, "out-" + label)
        args = ["--payload", payload, "--out", out, "--arch", fixture.ARCH] + list(options)
        if notes:
            args += ["--notes", notes]
        status, output = fixture.build_release(build_root, *args, password=password)
        self.assertNotEqual(0, status, output)
        self.assertIn("build-release: refused, %d problem(s):" % len(problems), output)
        for problem in problems:
            self.assertIn("  - " + problem, output)
        self.assertFalse(os.path.exists(out), "nothing is written to the output")
        self.assertFalse(os.path.exists(os.path.join(build_root, "release-tree")), "nothing is built")

    def test_zip_with_every_kind_of_problem(self):
        members = []
        source = zipfile.ZipFile(io.BytesIO(self.zip_of_release()))
        for info in source.infolist():
            if info.filename == "Plugins/Video.dll":
                continue                                    # a listed member missing
            data = source.read(info)
            if info.filename == "Plugins/Icons.dll":
                data = fixture.standin_bytes("PlugIn.dll")   # version 4.56
            members.append((info.filename, data))
        members += [("../evil.txt", b"x"), ("/absolute.txt", b"x"), ("C:/drive.txt", b"x"),
                    ("Plugins/Ελληνικά.dll", b"x"), ("Extras/locked.txt", b"secret"),
                    ("Extras/damaged.txt", b"damaged data")]
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as archive:
            for name, data in members:
                archive.writestr(name, data, zipfile.ZIP_STORED if name.startswith("Extras/") else zipfile.ZIP_DEFLATED)
        archive = with_flipped_data(with_flags(out.getvalue(), "Extras/locked.txt", 0x1), "Extras/damaged.txt")
        path = os.path.join(ROOT, "everything-wrong.zip")
        with open(path, "wb") as f:
            f.write(archive)
        notes = os.path.join(ROOT, "long-notes.txt")
        with open(notes, "w", encoding="utf-8") as f:
            f.write("ä" * (fixture.NOTES_LIMIT + 1))
        self.refused(
            path,
            "listed member 'Plugins/Video.dll' is missing",
            "'Extras/locked.txt' is encrypted",
            "'../evil.txt' climbs out of the folder",
            "'/absolute.txt' is an absolute name",
            "'C:/drive.txt' holds a drive or a colon",
            "'Plugins/Ελληνικά.dll' cannot be written in the ANSI code page (cp1252)",
            "'Extras/damaged.txt' does not read back correctly",
            "Plugins/Icons.dll is version 4.560, but the setup's keep rule treats the payload's plug-in as "
            "version 4.30",
            "notes: %s has %d characters (UTF-16 units, a line break counts 2); the what's new page shows at "
            "most %d" % (notes, fixture.NOTES_LIMIT + 1, fixture.NOTES_LIMIT),
            notes=notes)

    def test_signing_options_are_checked_before_the_build(self):
        folder = os.path.join(ROOT, "certificate")
        os.makedirs(folder)
        _, p12 = fixture.make_certificate(folder, "richtig")
        missing = os.path.join(folder, "missing.p12")
        self.refused(self.release, "%s cannot be opened with the password in GLIMMORA_SIGN_PASSWORD" % p12,
                     options=["--pkcs12", p12], password="falsch", label="wrong-password")
        self.refused(self.release, "the certificate file %s does not exist" % missing,
                     options=["--pkcs12", missing], label="missing-certificate")
        self.refused(self.release, "--timestamp-url needs --pkcs12",
                     options=["--timestamp-url", "http://127.0.0.1:9/"], label="no-certificate")

    def zip_of_release(self):
        path = os.path.join(ROOT, "plain.zip")
        fixture.make_zip(self.release, path)
        with open(path, "rb") as f:
            return f.read()

    def test_folder_with_wrong_programs_and_names(self):
        folder = os.path.join(ROOT, "folder")
        shutil.copytree(self.release, folder)
        product = fixture.PRODUCT_TREE
        shutil.copyfile(os.path.join(product, "hold_file.exe"), os.path.join(folder, "glimmora32.exe"))
        shutil.copyfile(os.path.join(fixture.STANDINS, "Slideshow.exe"), os.path.join(folder, "Plugins", "Icons.dll"))
        os.unlink(os.path.join(folder, "Html", "frame.html"))
        long_name = "Extras/" + "n" * 28 + ".txt"
        for name in ("plugins/video.dll", "Extras/a\\b.txt", long_name):
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x")
        os.symlink("/etc/passwd", os.path.join(folder, "Extras", "link.txt"))
        self.refused(
            folder,
            "glimmora32.exe is not a Windows GUI program (subsystem 3)",
            "glimmora32.exe has no readable version resource; the setup registers version 4.56",
            "Plugins/Icons.dll has no readable version resource (the setup's keep rule needs its version)",
            "listed member 'Html/frame.html' is missing",
            "'Plugins/Video.dll' and 'plugins/video.dll' name the same file on Windows",
            "'Extras/a\\\\b.txt' holds a backslash, which Windows takes for a separator",
            "'Extras/link.txt' is neither a file nor a folder (a link or a device)",
            "'%s' has %d characters; a member may have at most 34 (the longest listed name, "
            "Toolbars/gnome-colors-human_48.png)" % (long_name, len(long_name)),
            # plugins/ itself is a folder member beyond the setup's list
            # whose name differs from "Plugins/" only in case
            "'Plugins/' and 'plugins/' name the same file on Windows")


if __name__ == "__main__":
    unittest.main(verbosity=2)
