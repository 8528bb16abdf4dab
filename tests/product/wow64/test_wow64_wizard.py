"""The shipped i686 setup's wizard on 64-bit Windows 10 (WoW64): its first
page shows the 32-bit default folder under "Program Files (x86)", and the
leave question ends it with nothing installed; libraries planted beside it
(version.dll, UxTheme.dll) are not loaded on the way. One smoke run: under
emulation every step takes seconds to minutes."""
import os
import subprocess
import time

import wow64
import harness
import wizard
from planted_libraries import DOWNLOADS, loaded, plant
from product_texts import IDC_TARGET_FOLDER, IDYES, SHEET_TITLE

SCREENSHOT = "wizard-first-page.png"


def retried(action, seconds):
    """Runs action until it stops failing with a driver error (a message box
    that an emulated program shows may take longer than the driver waits)."""
    end = time.time() + seconds
    while True:
        try:
            return action()
        except wizard.DriverError:
            if time.time() > end:
                raise
            time.sleep(2)


class Wow64Wizard(wow64.Wow64Test):
    def test_first_page_and_the_leave_question(self):
        harness.own_display(self.addCleanup)
        p = self.prefix("wizard")
        folder = plant(p)
        harness.SETUP = DOWNLOADS + "\\glimmora-setup.exe"
        started = time.time()
        w = wizard.Wizard(p, cwd=folder)
        self.addCleanup(w.kill)
        self.assertTrue(harness.wait_for_window_title(SHEET_TITLE, wow64.TIMEOUT_32), "no wizard window")
        shown = time.time() - started
        state = w.query("title", "page", f"text {IDC_TARGET_FOLDER}")
        self.assertEqual({"title": SHEET_TITLE, "page": "0",
                          f"text {IDC_TARGET_FOLDER}": "C:\\Program Files (x86)\\Glimmora"}, state)
        subprocess.run(["/usr/bin/import", "-window", "root", os.path.join(p.root, SCREENSHOT)],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        try:
            w.run("press cancel")
        except wizard.DriverError:
            pass  # the press is on its way; the question comes later
        answer = retried(lambda: w.query(f"msgbox {IDYES}"), 600)
        self.assertEqual(wizard.LEAVE_BOX, answer["msgbox 0"])
        # Under emulation a process that is slow to end after its last thread
        # has ended gets SIGKILL from the wineserver: its exit code is lost.
        self.assertIn(w.wait(timeout=wow64.TIMEOUT_32), (0, -9) if wow64.EMULATED else (0,))
        print("wizard shown after %.0f s, left after %.0f s" % (shown, time.time() - started))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Program Files (x86)\\Glimmora")))
        self.assertEqual([], loaded(folder))


if __name__ == "__main__":
    harness.main()
