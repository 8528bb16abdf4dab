"""The welcome page refuses the target folders that the installation
refuses: the root of a drive and the Windows folder with everything below
it, with string 5 and the reason; the page stays and keeps the text."""
import harness
import wizard
from wizard import IDOK, IDYES

STRING_5 = "Ungültiges Zielverzeichnis!"
ROOT = "Das Stammverzeichnis eines Laufwerks oder einer Freigabe kann nicht das Zielverzeichnis sein."
WINDOWS = "Der Windows-Ordner und seine Unterordner können nicht das Zielverzeichnis sein."


class WizardRefusals(harness.ScenarioTest):
    def test_roots_and_the_windows_folder_are_refused_with_the_reason(self):
        p = self.prefix("refused")
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        cases = [("C:\\", ROOT), ("D:\\", ROOT), ("D:\\Apps\\..", ROOT), ("C:\\Windows\\Glimmora", WINDOWS),
                 ("c:\\windows", WINDOWS), ("C:\\windows\\system32\\", WINDOWS)]
        for folder, reason in cases:
            with self.subTest(folder=folder):
                state = w.query("settext 1000 " + folder, "press next", "msgbox %d" % IDOK, "page", "text 1000")
                self.assertEqual({"pressed next": "1",
                                  "msgbox 0": wizard.msgbox(wizard.TITLE, STRING_5 + "\n\n" + reason, IDOK),
                                  "page": "0", "text 1000": folder}, state)
        # A folder beside them moves on.
        self.assertEqual(["pressed next 1", "no-modal 1", "page 1"],
                         w.run("settext 1000 C:\\WindowsApps\\Glimmora", "press next", "no-modal", "page"))
        self.assertEqual({"pressed cancel": "1", "msgbox 0": wizard.msgbox(wizard.TITLE, "Installation beenden?", 7),
                          "gone": "1"}, w.query("press cancel", "msgbox %d" % IDYES, "wait-gone 20"))
        self.assertEqual(0, w.wait())


if __name__ == "__main__":
    harness.main()
