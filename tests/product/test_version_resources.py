"""What tools read from the shipped programs: the setup and the uninstaller
it carries have a German (0407) version resource of version 4.56.0.0 with
product name, company, description and original file name, and the
uninstaller has a manifest like the setup's."""
import io
import os
import sys
import unittest
import zipfile

import pefile

import archive_form

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import program_checks  # noqa: E402

GERMAN_1252 = b"040704E4"


def version_info(pe):
    """({language and code page: {name: value}}, fixed file info) of a
    program's version resource."""
    if not hasattr(pe, "FileInfo"):
        pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    tables, translations = {}, []
    for info in getattr(pe, "FileInfo", None) or []:
        for item in info:
            for table in getattr(item, "StringTable", []):
                tables[table.LangID.upper()] = {k.decode(): v.decode("cp1252") for k, v in table.entries.items()}
            for var in getattr(item, "Var", []):
                translations += list(var.entry.values())
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    return tables, translations, fixed[0] if fixed else None


def manifest_text(pe):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            leaf = entry.directory.entries[0].directory.entries[0]
            rva, size = leaf.data.struct.OffsetToData, leaf.data.struct.Size
            return pe.get_memory_mapped_image()[rva:rva + size].decode("utf-8")
    return None


class VersionResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.setup = pefile.PE(PRODUCT)
        archive = zipfile.ZipFile(io.BytesIO(bytes(archive_form.resource(cls.setup, "ZIP", 1974))))
        cls.uninstaller = pefile.PE(data=archive.read("gm_uninstall.exe"))
        cls.viewer = archive.read("glimmora32.exe")

    def test_both_programs_carry_the_german_version_resource(self):
        definitions = program_checks.product_definitions()
        for pe, name, description in ((self.setup, "glimmora-setup.exe", "Glimmora 32-bit Setup"),
                                      (self.uninstaller, "gm_uninstall.exe", "Glimmora Deinstallation")):
            with self.subTest(program=name):
                tables, translations, fixed = version_info(pe)
                self.assertEqual([GERMAN_1252], list(tables))
                self.assertEqual(["0x0407 0x04e4"], translations)
                self.assertEqual({
                    "CompanyName": definitions["GLIMMORA_PUBLISHER"],
                    "FileDescription": description,
                    "FileVersion": "4.56.0.0",
                    "InternalName": name,
                    "OriginalFilename": name,
                    "ProductName": "Glimmora",
                    "ProductVersion": "4.56.0.0",
                }, tables[GERMAN_1252])
                self.assertEqual((4 << 16 | 56, 0), (fixed.FileVersionMS, fixed.FileVersionLS))
                self.assertEqual((4 << 16 | 56, 0), (fixed.ProductVersionMS, fixed.ProductVersionLS))

    def test_the_uninstaller_has_a_manifest_like_the_setups(self):
        setup, uninstaller = manifest_text(self.setup), manifest_text(self.uninstaller)
        self.assertIsNotNone(uninstaller, "no manifest")
        for pattern in (r'requestedExecutionLevel level="highestAvailable"',
                        r"<dpiAware[^>]*>true/pm</dpiAware>",
                        r"<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>",
                        r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'):
            self.assertRegex(setup, pattern)
            self.assertRegex(uninstaller, pattern)
        self.assertIn('name="Glimmora.Uninstall"', uninstaller)
        self.assertEqual(setup.replace("Glimmora.Setup", "X").replace("Glimmora 32-bit Setup", "Y"),
                         uninstaller.replace("Glimmora.Uninstall", "X").replace("Glimmora Deinstallation", "Y"))

    def test_the_carried_viewer_is_the_version_that_the_setup_registers(self):
        self.assertEqual([], program_checks.viewer_version_check("glimmora32.exe", self.viewer)[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
