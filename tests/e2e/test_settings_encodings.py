"""The user's settings file in every form the profile functions read (the
ANSI code page, UTF-8 and UTF-16BE with their byte-order marks, UTF-16LE):
after an update every entry reads back through the profile functions exactly
as before, the file is in its UTF-16LE form, and no copy is left beside it.
A settings file that cannot be replaced (read-only, or held open by a program
that reads it) stays byte for byte as it was, run after run, without a copy
left beside it."""
import os

import file_state
import harness
from settings_files import read_profile_entries, unicode_settings

SETTINGS = "glimmora32.ini"
SECTIONS = 6
KEYS = 50


def value(section, key, wide):
    text = "Wert %d äöü ÄÖÜ ß" % (section * 100 + key)
    return text + " Дом 中文 \U0001F600" if wide else text


def entries(wide):
    """[(section, key, value)] of the user's file: a few hundred entries."""
    return [("Abschnitt %d Ä" % s, "Schlüssel%d" % k, value(s, k, wide)) for s in range(SECTIONS) for k in range(KEYS)]


def settings_text(wide):
    lines = []
    for s in range(SECTIONS):
        lines.append("[Abschnitt %d Ä]" % s)
        lines += ["Schlüssel%d=%s" % (k, value(s, k, wide)) for k in range(KEYS)]
    return "\r\n".join(lines) + "\r\n"


# (form, wide, bytes of the file)
FORMS = [
    ("ansi", False, settings_text(False).encode("cp1252")),
    ("utf8", True, b"\xef\xbb\xbf" + settings_text(True).encode("utf-8")),
    ("utf16be", True, b"\xfe\xff" + settings_text(True).encode("utf-16-be")),
    ("utf16le", True, b"\xff\xfe" + settings_text(True).encode("utf-16-le")),
]


class SettingsEncodings(harness.ScenarioTest):
    def test_every_form_keeps_every_entry_after_an_update(self):
        p = self.prefix("forms")
        for form, wide, data in FORMS:
            with self.subTest(form=form):
                folder = "C:\\Glim_" + form
                os.makedirs(p.unix_path(folder))
                path = p.unix_path(folder + "\\" + SETTINGS)
                with open(path, "wb") as f:
                    f.write(data)
                user = entries(wide)
                self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
                pairs = [(s, k) for s, k, _ in user] + [("Language", "DLL"), ("Language", "Lang")]
                self.assertEqual([v for _, _, v in user] + ["DEUTSCH.DLL", "Deutsch"],
                                 read_profile_entries(p, folder + "\\" + SETTINGS, pairs))
                if form == "utf16le":
                    with open(path, "rb") as f:
                        self.assertTrue(f.read().startswith(b"\xff\xfe"))
                else:
                    unicode_settings(path)
                self.assertEqual([], file_state.leftovers(p.unix_path(folder)))

    def test_a_file_that_cannot_be_replaced_stays_and_no_copy_is_left(self):
        p = self.prefix("unreplaceable")
        data = settings_text(False).encode("cp1252")
        for case in ("read-only", "held"):
            with self.subTest(case=case):
                folder = "C:\\Glim_" + case
                os.makedirs(p.unix_path(folder))
                path = p.unix_path(folder + "\\" + SETTINGS)
                with open(path, "wb") as f:
                    f.write(data)
                windows_file = folder + "\\" + SETTINGS
                if case == "read-only":
                    self.assertEqual(0, p.wine("attrib", "+r", windows_file))
                for run in range(2):
                    if case == "held":
                        with p.holding(windows_file, sharing_reads=True):
                            self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
                    else:
                        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
                    with open(path, "rb") as f:
                        self.assertEqual(data, f.read(), "run %d" % run)
                    self.assertEqual([], sorted(n for n in os.listdir(p.unix_path(folder))
                                                if n.startswith(SETTINGS) and n != SETTINGS), "run %d" % run)


if __name__ == "__main__":
    harness.main()
