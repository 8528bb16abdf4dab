"""The uninstaller removes what the setup wrote and keeps what is not the
setup's: a user's own file in the folder, other programs' associations, and
(unless asked) the settings."""
import os

import harness
from machine_state import files_of, registry_changes, registry_of
from product_texts import IDNO, UNINSTALL_QUESTION_START, UNINSTALLER_TITLE

FOLDER = "C:\\Glimmora"
UNINSTALLER = FOLDER + "\\gm_uninstall.exe"
OPTIONS = ["/group=1", "/desktop=1", "/thumbs=1", "/allusers=1", "/assoc=2"]


class Uninstall(harness.ScenarioTest):
    def install(self, p, extra=()):
        # Another program's associations, which must survive.
        p.reg_add(r"HKLM\Software\Classes\.gmother", None, "OtherApp.File")
        p.reg_add(r"HKLM\Software\Classes\OtherApp.File\shell\open\command", None, "other.exe %1")
        p.reg_add(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.gmother\UserChoice",
                  "Progid", "OtherApp.File")
        files, registry = files_of(p), registry_of(p)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, *OPTIONS, *extra))
        self.assertTrue(os.path.exists(p.unix_path(UNINSTALLER)))
        with open(p.unix_path(FOLDER + "\\Meine Notizen.txt"), "w") as f:
            f.write("meine eigene Datei")
        return files, registry

    def assert_removed(self, p, files, registry):
        # Deletions scheduled for the next start of Windows happen now.
        p.wine("wineboot", "-r")
        self.assertEqual([], registry_changes(registry, registry_of(p)))
        added = files_of(p) - files
        kept = {os.path.join("Glimmora", "Meine Notizen.txt"), os.path.join("Glimmora", "glimmora32.ini"),
                "Glimmora"}
        self.assertEqual(kept, added)
        self.assertEqual(b"meine eigene Datei", open(p.unix_path(FOLDER + "\\Meine Notizen.txt"), "rb").read())

    def check_silent_uninstall(self, windows, extra=()):
        p = self.prefix("silent-" + windows, windows)
        files, registry = self.install(p, extra)
        self.assertEqual(0, p.wine(UNINSTALLER, "/silent"))
        self.assertFalse(os.path.exists(p.unix_path(FOLDER + "\\glimmora32.exe")))
        self.assert_removed(p, files, registry)

    def test_silent_uninstall_on_windows_10(self):
        self.check_silent_uninstall("win10")

    def test_silent_uninstall_on_windows_xp(self):
        self.check_silent_uninstall("winxp", ["/assocallusers"])

    def test_answering_no_removes_nothing(self):
        p = self.prefix("answer-no", "win10")
        self.install(p)
        files, registry = files_of(p), registry_of(p)
        uninstaller = p.start(UNINSTALLER)
        text = os.path.join(p.root, "question.txt")
        self.assertEqual(0, p.wine(os.path.join(harness.TEST_BIN, "press_dialog_button.exe"),
                                   UNINSTALLER_TITLE, str(IDNO), harness.windows_path_of(text)))
        self.assertEqual(1, uninstaller.wait(timeout=60))
        self.assertIn(UNINSTALL_QUESTION_START, open(text, "rb").read().decode("utf-16-le"))
        self.assertEqual(files, files_of(p))
        self.assertEqual([], registry_changes(registry, registry_of(p)))

    def test_refuses_a_folder_without_an_installation(self):
        # A copy of the uninstaller in a folder that holds nothing of an
        # installation: it says so and leaves the installation elsewhere,
        # and the rest of the folder, as they are.
        p = self.prefix("not-installed", "win10")
        self.install(p)
        elsewhere = "C:\\Elsewhere"
        os.makedirs(p.unix_path(elsewhere))
        with open(p.unix_path(UNINSTALLER), "rb") as f:
            copy = f.read()
        with open(p.unix_path(elsewhere + "\\gm_uninstall.exe"), "wb") as f:
            f.write(copy)
        with open(p.unix_path(elsewhere + "\\glimmora32.ini"), "w") as f:
            f.write("[Others]\n")
        files, registry = files_of(p), registry_of(p)
        self.assertEqual(2, p.wine(elsewhere + "\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual([], registry_changes(registry, registry_of(p)))
        self.assertEqual(files, files_of(p))

    def test_a_folder_without_the_viewer_is_finished(self):
        # The viewer is gone (a removal ended after it, or the user deleted
        # it): the rest of the installation goes on the next run.
        p = self.prefix("no-viewer", "win10")
        files, registry = self.install(p)
        os.remove(p.unix_path(FOLDER + "\\glimmora32.exe"))
        self.assertEqual(0, p.wine(UNINSTALLER, "/silent"))
        self.assertFalse(os.path.exists(p.unix_path(FOLDER + "\\gm_about.txt")))
        self.assert_removed(p, files, registry)


if __name__ == "__main__":
    harness.main()
