"""The uninstaller's list of installed files is the payload archive's member
list, in the same order: install and uninstall cannot drift apart. Both are
built from the product's member list, which the installation's table
(product/installed_members.cpp) compiles in."""
import io
import os
import re
import unittest
import zipfile

from archive_form import payload_archive

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
LIST = os.path.join(SOURCE, "product", "payload_members.inc")
INSTALLED_LIST = os.path.join(SOURCE, "product", "installed_members.cpp")


class UninstallerMembers(unittest.TestCase):
    def test_member_list_matches_the_shipped_archive(self):
        names = zipfile.ZipFile(io.BytesIO(payload_archive(PRODUCT))).namelist()
        listed = re.findall(r'^PAYLOAD_MEMBER\("([^"]*)", "[^"]*"\)$', open(LIST, encoding="utf-8").read(), re.M)
        self.assertEqual(38, len(names))
        self.assertEqual(names, listed)
        # The installation's table (the uninstaller's list) is that list and
        # nothing else of its own.
        installed = open(INSTALLED_LIST, encoding="utf-8").read()
        table = installed[installed.index("kInstalledMembers[] = {"):]
        table = table[:table.index("};")]
        self.assertIn('#include "product/payload_members.inc"', table)
        self.assertEqual([], re.findall(r'L"[^"]+"', table))


if __name__ == "__main__":
    unittest.main(verbosity=2)
