"""Damaged and hostile payloads: error 7, an existing installation left byte
for byte as it was, and nothing written outside the target folder."""
import os

import harness
import patched_setup
from file_state import STRING_7_START, snapshot

FOLDER = "C:\\Glimmora"


def outside(p, target):
    """Every path of drive C: outside the target folder, Windows and temp folders."""
    root = os.path.join(p.path, "drive_c")
    skip = os.path.normpath(p.unix_path(target))
    found = set()
    for base, dirs, files in os.walk(root):
        if os.path.normpath(base) == skip or os.sep + "windows" in base[len(root):] or "Temp" in base:
            dirs[:] = []
            continue
        found.update(os.path.join(base, n) for n in dirs + files)
    return found


class DamagedPayload(harness.ScenarioTest):
    def check_refused_over_installation(self, name, make_archive):
        p = self.prefix(name)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        before = snapshot(p.unix_path(FOLDER))
        damaged = patched_setup.make_setup(p, name, make_archive(patched_setup.payload_of(harness.SETUP)))
        self.assertEqual(7, p.run_setup("/silent", "/folder=" + FOLDER, setup=damaged))
        self.assertEqual(before, snapshot(p.unix_path(FOLDER)))
        log = open(os.path.join(p.start_folder(), harness.LOG_NAME), "rb").read()
        [entry] = harness.log_entries(log)
        self.assertTrue(entry.startswith(b"C:\\Glimmora\\: " + STRING_7_START), entry)
        temp = os.path.join(p.user_folder(), "AppData", "Local", "Temp")
        self.assertFalse(os.path.exists(os.path.join(temp, "glimmorag_x32.zip")))

    def test_flipped_byte_inside_a_member(self):
        self.check_refused_over_installation(
            "flipped", lambda zip_: patched_setup.with_flipped_byte(zip_, "glimmora32.exe"))

    def test_flipped_byte_in_the_last_member(self):
        self.check_refused_over_installation(
            "flipped-last", lambda zip_: patched_setup.with_flipped_byte(zip_, "#readme_zip_users.txt"))

    def test_truncated_archive(self):
        self.check_refused_over_installation("truncated", lambda zip_: zip_[:len(zip_) * 2 // 3])


class HostileMemberNames(harness.ScenarioTest):
    def test_names_that_leave_the_target_folder_are_refused(self):
        target = "C:\\Apps\\Glimmora"
        cases = {
            "dotdot-slash": "../x",
            "dotdot-backslash": "..\\x",
            "drive": "C:\\x",
            "root": "\\x",
            "deep-dotdot": "Plugins/../../x",
            "long-name": "n" * 600,
        }
        p = self.prefix("hostile")
        before = outside(p, target)
        for label, name in cases.items():
            with self.subTest(label):
                archive = patched_setup.archive_of([("Plugins/", b""), ("gm_about.txt", b"ok"),
                                                    (name, b"escaped")])
                setup = patched_setup.make_setup(p, label, archive)
                self.assertEqual(7, p.run_setup("/silent", "/folder=" + target, setup=setup))
                made = {os.path.join(p.path, "drive_c", "Apps"), os.path.join(p.path, "drive_c", "Apps", "Glimmora")}
                self.assertEqual(set(), outside(p, target) - before - made)
                for escaped in ("C:\\x", "C:\\Apps\\x"):
                    self.assertFalse(os.path.exists(p.unix_path(escaped)), escaped)


if __name__ == "__main__":
    harness.main()
