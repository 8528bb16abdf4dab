"""Setups killed (kill -9) at chosen moments of their file phase, found by
file events in the target folder. Each moment is followed once by another
run, which must give a complete installation, and once by the uninstaller,
which must leave nothing of the setup's; neither leaves a staged or set-aside
file, a settings conversion file or a copy of the archive."""
import os
import signal

import file_state
import harness
from file_events import kill_at, nth

APPS = "C:\\Apps"
STAGED, SET_ASIDE = ".gm_part", ".gm_old"


def is_staged(path):
    return path.endswith(STAGED)


def is_set_aside(path):
    return path.endswith(SET_ASIDE)


def is_final(path):
    return not path.endswith((STAGED, SET_ASIDE))


# Moments of the file phase: (name, only over an installation, matcher).
MOMENTS = [
    ("staging", False, lambda: nth("CREATE", is_staged, 3)),
    ("setting aside", True, lambda: nth("MOVED_TO", is_set_aside, 5)),
    ("placing", False, lambda: nth("MOVED_TO", is_final, 3)),
    ("removing the set-aside files", True, lambda: nth("DELETE", is_set_aside, 3)),
]


class InterruptedRuns(harness.ScenarioTest):
    def kill_at(self, p, folder, matcher):
        """Starts a silent run into folder and kills it at the first event
        that matcher accepts."""
        hit, code = kill_at(p, p.unix_path(APPS), matcher, harness.SETUP, "/silent", "/folder=" + folder,
                            cwd=p.start_folder())
        self.assertIsNotNone(hit, "the moment never came")
        self.assertEqual(-signal.SIGKILL, code, "the run ended before it was killed")

    def rerun(self, p, folder):
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
        target = p.unix_path(folder)
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual([], file_state.leftovers(target))
        self.assertEqual([], file_state.temp_copies(p))
        self.assertTrue(file_state.registered(p))

    def uninstall(self, p, folder, registration_removed):
        target = p.unix_path(folder)
        uninstaller = os.path.join(target, "gm_uninstall.exe")
        if not os.path.exists(uninstaller):  # killed before it was in place
            with open(uninstaller, "wb") as f:
                f.write(file_state.payload_members()["gm_uninstall.exe"])
        registry = file_state.registered(p)
        self.assertEqual(0, p.wine(folder + "\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")  # deletions scheduled for the next start of Windows
        remaining = [os.path.relpath(os.path.join(base, n), target)
                     for base, dirs, files in os.walk(target) for n in dirs + files]
        self.assertLessEqual(set(remaining), {"glimmora32.ini"})  # the silent uninstaller keeps the settings
        self.assertEqual([], file_state.temp_copies(p))
        self.assertEqual({} if registration_removed else registry, file_state.registered(p))

    def test_fresh_installation(self):
        p = self.prefix("fresh")
        os.makedirs(p.unix_path(APPS))
        number = 0
        for moment, update_only, matcher in MOMENTS:
            if update_only:
                continue
            for follow_up in ("rerun", "uninstall"):
                number += 1
                folder = "%s\\Fresh%d" % (APPS, number)
                with self.subTest(moment=moment, follow_up=follow_up):
                    self.kill_at(p, folder, matcher())
                    self.assertTrue(file_state.leftovers(p.unix_path(folder)))
                    if follow_up == "rerun":
                        self.rerun(p, folder)
                    else:
                        # Nothing was registered for this folder; another
                        # installation's entry stays.
                        self.uninstall(p, folder, registration_removed=False)

    def test_over_an_installation(self):
        p = self.prefix("update")
        folder = APPS + "\\Glimmora"
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
        for moment, update_only, matcher in MOMENTS:
            for follow_up in ("rerun", "uninstall"):
                with self.subTest(moment=moment, follow_up=follow_up):
                    self.kill_at(p, folder, matcher())
                    if follow_up == "rerun":
                        self.rerun(p, folder)
                    else:
                        self.uninstall(p, folder, registration_removed=True)
                        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))


if __name__ == "__main__":
    harness.main()
