"""The welcome page refuses the target folders that the installation
refuses: the root of a drive and the Windows folder with everything below
it, with string 5 and the reason; the page stays and keeps the text."""
import harness
import wizard
from product_texts import (IDC_TARGET_FOLDER, IDOK, IDYES, INVALID_TARGET, TARGET_DRIVE_ROOT, TARGET_SHELL_PARAMETER,
                           TARGET_WINDOWS_FOLDER)



class WizardRefusals(harness.ScenarioTest):
    def test_roots_and_the_windows_folder_are_refused_with_the_reason(self):
        p = self.prefix("refused")
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        root, windows = TARGET_DRIVE_ROOT, TARGET_WINDOWS_FOLDER
        cases = [("C:\\", root), ("D:\\", root), ("D:\\Apps\\..", root), ("C:\\Windows\\Glimmora", windows),
                 ("c:\\windows", windows), ("C:\\windows\\system32\\", windows),
                 # Every spelling of them.
                 ("C:/windows/Glimmora", windows), ("C:\\windows.\\Glimmora", windows),
                 ("C:\\Apps\\..\\Windows\\\\Glimmora", windows), ("C:/Apps/..", root),
                 # A folder whose text the shell would rewrite in the viewer's commands.
                 ("C:\\Apps\\%1 x\\Glim", TARGET_SHELL_PARAMETER), ("C:/Apps/%L", TARGET_SHELL_PARAMETER)]
        for folder, reason in cases:
            with self.subTest(folder=folder):
                state = w.query(f"settext {IDC_TARGET_FOLDER} " + folder, "press next", f"msgbox {IDOK}", "page",
                                f"text {IDC_TARGET_FOLDER}")
                self.assertEqual({"pressed next": "1",
                                  "msgbox 0": wizard.setup_box(INVALID_TARGET + "\n\n" + reason, IDOK),
                                  "page": "0", f"text {IDC_TARGET_FOLDER}": folder}, state)
        # A folder beside them moves on.
        self.assertEqual(["pressed next 1", "no-modal 1", "page 1"],
                         w.run(f"settext {IDC_TARGET_FOLDER} C:\\WindowsApps\\Glimmora", "press next", "no-modal",
                               "page"))

        self.assertEqual({"pressed cancel": "1", "msgbox 0": wizard.LEAVE_BOX,
                          "gone": "1"}, w.query("press cancel", f"msgbox {IDYES}", "wait-gone 20"))
        self.assertEqual(0, w.wait())

    def test_folders_written_with_slashes_are_taken(self):
        # "X:/..." names the same folder as "X:\\...".
        p = self.prefix("slashes")
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        for folder in ("C:/Programme/Glimmora", "D:/Apps", "C:\\Glim/App"):
            with self.subTest(folder=folder):
                self.assertEqual(["pressed next 1", "no-modal 1", "page 1", "pressed back 1", "page 0"],
                                 w.run(f"settext {IDC_TARGET_FOLDER} " + folder, "press next", "no-modal", "page",
                                       "press back", "page"))
        self.assertEqual({"pressed cancel": "1", "msgbox 0": wizard.LEAVE_BOX,
                          "gone": "1"}, w.query("press cancel", f"msgbox {IDYES}", "wait-gone 20"))
        self.assertEqual(0, w.wait())


if __name__ == "__main__":
    harness.main()
