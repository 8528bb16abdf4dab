"""The payload that the shipped executable carries: the archive (resource
"ZIP" 1974) read back by readers other than the setup's own (Info-ZIP's
zipinfo, a header walk in Python), its members, and the what's-new notes
(resource "TXT" 217)."""
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import pefile

import archive_form
from archive_form import resource

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]
TREE = os.path.dirname(PRODUCT)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

NAMES = [
    "Languages/", "Languages/Deutsch.dll", "Plugins/", "Plugins/Video.dll", "Plugins/Icons.dll",
    "Plugins/Slideshow.exe", "Plugins/Effects.dll", "gm_about.txt", "gm_changes.txt",
    "gm_languages.txt", "gm_options.txt", "gm_plugins.txt", "gm_uninstall.exe", "Help/", "Html/",
    "Html/slideshow.html", "Html/thumbnails.html", "Html/frame.html", "glimmora32.chm", "Toolbars/",
    "Plugins/Paint.dll", "Toolbars/Basalt_16.png", "Toolbars/Basalt_16.txt", "Toolbars/Cobalt_24.png",
    "Toolbars/Cobalt_24.txt", "Plugins/RegionCapture.dll", "Languages/PX_Deutsch.lng",
    "Help/glimmora32_deutsch.chm", "Plugins/Tools.dll", "Toolbars/gnome-colors-human_48.png",
    "Toolbars/gnome-colors-human_48.txt", "Toolbars/gnome-colors-wise_32.png",
    "Toolbars/gnome-colors-wise_32.txt", "glimmora32.exe", "Plugins/Jpg_transform.dll",
    "Plugins/Metadata.dll", "Html/copy_files.txt", "#readme_zip_users.txt",
]


class PayloadArchive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(PRODUCT)
        cls.data = resource(cls.pe, "ZIP", 1974)
        assert cls.data is not None, "no resource ZIP 1974"
        cls.archive = zipfile.ZipFile(io.BytesIO(cls.data))
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.folder.name, "payload.zip")
        with open(cls.path, "wb") as f:
            f.write(cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_independent_reader_sees_the_plain_layout(self):
        archive_form.check_with_zipinfo(self, self.path, NAMES)

    def test_local_headers_match_without_extras_or_descriptors(self):
        archive_form.check_local_headers(self, self.data, NAMES)

    def test_programs_are_32_bit_windows_programs_without_time_stamps(self):
        for name, dll in [("glimmora32.exe", False), ("gm_uninstall.exe", False),
                          ("Plugins/Slideshow.exe", False), ("Plugins/Icons.dll", True),
                          ("Plugins/Video.dll", True), ("Languages/Deutsch.dll", True)]:
            with self.subTest(name):
                pe = pefile.PE(data=self.archive.read(name))
                self.assertEqual(pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pe.FILE_HEADER.Machine)
                self.assertEqual(dll, pe.is_dll())
                if not dll:
                    self.assertEqual(pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                                     pe.OPTIONAL_HEADER.Subsystem)
                self.assertEqual(0, pe.FILE_HEADER.TimeDateStamp)
        viewer = self.archive.read("glimmora32.exe")
        self.assertIn("Glimmora".encode("utf-16-le"), viewer)

    def test_icons_plugin_is_release_4_30_of_its_publisher(self):
        data = self.archive.read("Plugins/Icons.dll")
        self.assertEqual(370176, len(data))
        pe = pefile.PE(data=data)
        fixed = pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((0x00040003, 0), (fixed.FileVersionMS, fixed.FileVersionLS))
        self.assertEqual((0x00040003, 0), (fixed.ProductVersionMS, fixed.ProductVersionLS))
        tables = {table.LangID: table.entries for info in pe.FileInfo[0]
                  if hasattr(info, "StringTable") for table in info.StringTable}
        self.assertEqual(b"Korvath Pellum", tables[b"040904E4"][b"CompanyName"])

    def test_documents_and_images(self):
        for name in NAMES:
            if name.endswith(".txt") or name.endswith(".html"):
                with self.subTest(name):
                    data = self.archive.read(name)
                    text = data.decode("cp1252")
                    self.assertNotIn("\n", text.replace("\r\n", ""), "CR LF line ends")
                    if name.endswith(".txt"):
                        self.assertRegex(text, "[äöüÄÖÜß]", "German text")
            elif name.endswith(".png"):
                with self.subTest(name):
                    data = self.archive.read(name)
                    self.assertEqual(b"\x89PNG\r\n\x1a\n", data[:8])
                    width, height = struct.unpack(">II", data[16:24])
                    size = int(re.search(r"_(\d+)\.png$", name).group(1))
                    self.assertEqual(size, height)
                    self.assertEqual(0, width % size)
        for name in ("Toolbars/Basalt_16.txt", "Toolbars/gnome-colors-human_48.txt"):
            self.assertIn(b"Size=" + name.split("_")[-1][:-4].encode(), self.archive.read(name))

    def test_whats_new_notes_are_german_utf16_with_crlf(self):
        data = resource(self.pe, "TXT", 217)
        self.assertIsNotNone(data, "no resource TXT 217")
        self.assertEqual(b"\xff\xfe", data[:2])
        text = data[2:].decode("utf-16-le")
        self.assertTrue(text.startswith("Neu in Glimmora 4.56\r\n"), text[:40])
        self.assertNotIn("\n", text.replace("\r\n", ""))
        self.assertIn("Änderungen", text)
        self.assertTrue(4000 <= len(data) <= 5000, len(data))

    def test_archive_is_rebuilt_byte_for_byte_from_the_same_inputs(self):
        bin_dir = os.path.join(TREE, "payload", "bin")
        out = os.path.join(self.folder.name, "again")
        subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "make_payload.py"), "archive",
                        "--out-dir", out, "--content", os.path.join(SOURCE, "payload", "content"),
                        "--notes", os.path.join(SOURCE, "res", "whats_new.txt"),
                        "--viewer", os.path.join(bin_dir, "glimmora32.exe"),
                        "--uninstaller", os.path.join(bin_dir, "gm_uninstall.exe"),
                        "--slideshow", os.path.join(bin_dir, "Slideshow.exe"),
                        "--icons", os.path.join(bin_dir, "Icons.dll"),
                        "--plugin", os.path.join(bin_dir, "PlugIn.dll")], check=True)
        with open(os.path.join(out, "payload.zip"), "rb") as f:
            self.assertEqual(self.data, f.read())
        with open(os.path.join(out, "whats_new.txt"), "rb") as f:
            self.assertEqual(resource(self.pe, "TXT", 217), f.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
