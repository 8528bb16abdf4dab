"""An uninstallation can always be finished: a file in use stops it short
of the uninstall entry and the uninstaller, which a later run removes; a run
killed at a chosen moment is finished by the next one; two uninstallers
started together remove the installation once, and the second one says that
nothing is installed."""
import os
import signal

import file_state
import harness
import machine_state
from file_events import FileEvents, nth

OPTIONS = ["/group=1", "/desktop=1", "/thumbs=1", "/assoc=1"]
RECORD = "gm_folders.dat"


def contents(target):
    """Every file and folder below target, relative, with "/" separators."""
    return {os.path.relpath(os.path.join(base, n), target).replace(os.sep, "/")
            for base, dirs, files in os.walk(target) for n in dirs + files}


class Finishing(harness.ScenarioTest):
    def prefix(self, name, windows="win10"):
        p = super().prefix(name, windows)
        machine_state.add_windows_keys(p)
        return p

    def install(self, p, folder):
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder, *OPTIONS))
        self.assertTrue(file_state.registered(p))

    def assert_all_gone(self, p, files, registry, folders):
        """After the next start of Windows: the registry as before the
        installations, and of each folder only the settings the silent
        uninstaller keeps."""
        p.wine("wineboot", "-r")
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
        added = machine_state.files_of(p) - files
        expected = set()
        for folder in folders:
            rel = folder[3:].replace("\\", os.sep)
            expected |= {rel, os.path.join(rel, "glimmora32.ini")}
        self.assertEqual(expected, added)

    def test_a_file_in_use_keeps_the_entry_and_the_uninstaller_for_the_next_run(self):
        p = self.prefix("held")
        folder = "C:\\GlimHeld"
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.install(p, folder)
        entry = file_state.registered(p)
        target = p.unix_path(folder)
        with p.holding(folder + "\\Plugins\\Video.dll"):
            self.assertEqual(3, p.wine(folder + "\\gm_uninstall.exe", "/silent"))
            self.assertEqual(entry, file_state.registered(p))
            self.assertEqual({"gm_uninstall.exe", RECORD, "glimmora32.ini", "Plugins", "Plugins/Video.dll"},
                             contents(target))
            # Again while it is held: the same answer, nothing lost.
            self.assertEqual(3, p.wine(folder + "\\gm_uninstall.exe", "/silent"))
            self.assertEqual(entry, file_state.registered(p))
        p.wine("wineboot", "-r")  # the uninstaller was not scheduled for deletion
        self.assertTrue(os.path.exists(os.path.join(target, "gm_uninstall.exe")))
        self.assertEqual(0, p.wine(folder + "\\gm_uninstall.exe", "/silent"))
        self.assertEqual({}, file_state.registered(p))
        self.assert_all_gone(p, files, registry, [folder])

    def test_a_killed_removal_is_finished_by_the_next_run(self):
        p = self.prefix("killed")
        os.makedirs(p.unix_path("C:\\Apps"))
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        desktop = os.path.join(p.user_folder(), "Desktop")
        is_dir = lambda kinds: "ISDIR" in kinds
        # (moment, folder watched, matcher): the desktop link (links and
        # registrations are being removed), the first installed file, the
        # viewer (a few files are left), the first member folder.
        moments = [
            ("desktop link", desktop, lambda t: lambda k, path: "DELETE" in k and path.endswith("Glimmora.lnk")),
            ("first file", None, lambda t: nth("DELETE", lambda path: not path.endswith(".ini"))),
            ("viewer", None, lambda t: nth("DELETE", lambda path: path.endswith("glimmora32.exe"))),
            ("first folder", None, lambda t: lambda k, path: "DELETE" in k and is_dir(k)),
        ]
        folders = []
        for number, (moment, watched, matcher) in enumerate(moments, 1):
            folder = "C:\\Apps\\Kill%d" % number
            folders.append(folder)
            with self.subTest(moment=moment):
                target = p.unix_path(folder)
                # The kill lands a little after the event; a run that ends
                # first (a fast machine, a late moment) is tried again.
                for _ in range(3):
                    self.install(p, folder)
                    events = FileEvents(watched or target)
                    try:
                        uninstaller = p.start(folder + "\\gm_uninstall.exe", "/silent")
                        hit = events.wait_for(matcher(target))
                        if uninstaller.poll() is None:
                            os.kill(uninstaller.pid, signal.SIGKILL)
                        uninstaller.wait(timeout=60)
                    finally:
                        events.stop()
                    self.assertIsNotNone(hit, "the moment never came")
                    if uninstaller.returncode == -signal.SIGKILL:
                        break
                    self.assertEqual(0, uninstaller.returncode)
                self.assertEqual(-signal.SIGKILL, uninstaller.returncode, "every run ended before it was killed")
                self.assertFalse(contents(target) <= {"gm_uninstall.exe", "glimmora32.ini"}, "nothing was left")
                self.assertEqual(0, p.wine(folder + "\\gm_uninstall.exe", "/silent"))
                self.assertEqual({"gm_uninstall.exe", "glimmora32.ini"}, contents(target))
                self.assertEqual({}, file_state.registered(p))
        self.assert_all_gone(p, files, registry, folders)

    def test_two_uninstallers_at_once_remove_it_once(self):
        p = self.prefix("two")
        folder = "C:\\GlimZwei"
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.install(p, folder)
        first = p.start(folder + "\\gm_uninstall.exe", "/silent")
        second = p.start(folder + "\\gm_uninstall.exe", "/silent")
        codes = sorted([first.wait(timeout=120), second.wait(timeout=120)])
        self.assertEqual([0, 2], codes)
        self.assertEqual({"gm_uninstall.exe", "glimmora32.ini"}, contents(p.unix_path(folder)))
        self.assert_all_gone(p, files, registry, [folder])


if __name__ == "__main__":
    harness.main()
