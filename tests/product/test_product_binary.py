"""The shipped executable itself: a 32-bit Windows GUI program whose
manifest asks for what the setup relies on."""
import os
import re
import unittest

import pefile

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]


def resource_data(pe, type_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            leaf = entry.directory.entries[0].directory.entries[0]
            rva, size = leaf.data.struct.OffsetToData, leaf.data.struct.Size
            return pe.get_memory_mapped_image()[rva:rva + size]
    return None


class ProductBinary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(PRODUCT)

    def test_is_a_32_bit_gui_program(self):
        self.assertEqual(pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], self.pe.FILE_HEADER.Machine)
        self.assertEqual(pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                         self.pe.OPTIONAL_HEADER.Subsystem)
        self.assertEqual("glimmora-setup.exe", os.path.basename(PRODUCT))

    def test_manifest(self):
        data = resource_data(self.pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
        self.assertIsNotNone(data, "no manifest")
        text = data.decode("utf-8")
        self.assertRegex(text, r'requestedExecutionLevel level="highestAvailable"')
        self.assertRegex(text, r"<dpiAware[^>]*>true/pm</dpiAware>")
        self.assertRegex(text, r"<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>")
        self.assertRegex(text, r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"')
        self.assertRegex(text, r'processorArchitecture="x86"')
        self.assertNotIn("supportedOS", text)
        self.assertIsNone(re.search(r"compatibility", text))

    def test_imports_only_libraries_that_windows_takes_from_its_system_folder(self):
        # A setup usually runs from a downloads folder where anyone may have
        # left a DLL: every other library is loaded at run time, by full path
        # or after the search path has been restricted to the system folder.
        known = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
                 "ole32.dll", "oleaut32.dll", "msvcrt.dll"}
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertEqual(set(), imported - known)
        delayed = getattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
        self.assertEqual([], [entry.dll for entry in delayed])

    def test_carries_the_string_table(self):
        self.assertIsNotNone(resource_data(self.pe, pefile.RESOURCE_TYPE["RT_STRING"]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
