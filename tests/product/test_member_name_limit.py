"""The target folder's length limit counts the longest member name of the
payload: the archive that the shipped executable carries must not hold a
longer one, or its files would not fit Windows' MAX_PATH at the limit."""
import io
import os
import re
import unittest
import zipfile

from archive_form import payload_archive

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]
LIMITS = os.path.join(os.path.dirname(__file__), "..", "..", "product", "path_limits.h")


def constant(name):
    text = open(LIMITS, encoding="utf-8").read()
    m = re.search(r"constexpr size_t %s = (\d+);" % name, text)
    assert m, "no %s in %s" % (name, LIMITS)
    return int(m.group(1))


class MemberNameLimit(unittest.TestCase):
    def test_no_member_is_longer_than_the_limit_counts(self):
        names = zipfile.ZipFile(io.BytesIO(payload_archive(PRODUCT))).namelist()
        files = [n for n in names if not n.endswith("/")]
        folders = [n for n in names if n.endswith("/")]
        longest_file = max(files, key=len)
        longest_folder = max(folders, key=len)
        self.assertLessEqual(len(longest_file), constant("kLongestMemberNameChars"), longest_file)
        self.assertLessEqual(len(longest_folder), constant("kLongestMemberFolderChars"), longest_folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
