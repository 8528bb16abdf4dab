"""The setup as deployment tools use it: the silent removal that the
uninstall entry registers, run exactly as a tool's process start gets it;
target folders that would land in the wrong place refused with error 5
before anything is made; the log that "/log=" names; the version resources
that tools read, naming the publisher of the uninstall entry."""
import os
import sys

import pefile

import file_state
import harness
import machine_state
from product_texts import (INSTALL_DONE, INVALID_TARGET, TARGET_BARE_DRIVE, TARGET_DRIVE_ROOT, TARGET_FORWARD_SLASH,
                           TARGET_WINDOWS_FOLDER, VIEWER_RUNNING, log_bytes)

sys.path.insert(0, os.path.join(harness.SOURCE, "tools"))
import package_manifest  # noqa: E402

STRING_5 = log_bytes(INVALID_TARGET)
STRING_10 = log_bytes(VIEWER_RUNNING)
REASONS = {
    "slash": TARGET_FORWARD_SLASH,
    "drive": TARGET_BARE_DRIVE,
    "root": TARGET_DRIVE_ROOT,
    "windows": TARGET_WINDOWS_FOLDER,
}
DONE = INSTALL_DONE + ": Glimmora 4.56 (32-bit), "
SYSTEM32 = "C:\\windows\\system32"
LAUNCHER = os.path.join(harness.TEST_BIN, "run_command_line.exe")


def refusal(folder, reason):
    """The log entry of a refused target folder."""
    return STRING_5 + b": " + folder.encode("latin-1") + b"\r\n" + REASONS[reason].encode("latin-1")


def string_table(path):
    """{name: value} of the German (0407, code page 1252) string table of a
    program's version resource, and its fixed file and product version."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    tables = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for item in info:
            for table in getattr(item, "StringTable", []):
                tables[table.LangID.upper()] = {k.decode(): v.decode("cp1252") for k, v in table.entries.items()}
    fixed = pe.VS_FIXEDFILEINFO[0]
    return tables.get(b"040704E4"), (fixed.FileVersionMS, fixed.FileVersionLS,
                                     fixed.ProductVersionMS, fixed.ProductVersionLS)


class Deployment(harness.ScenarioTest):
    def run_line(self, p, line, cwd=None, display=True):
        """Runs a command line exactly as written, through the launcher, in
        the Windows folder cwd; without an X display when display is off."""
        path = os.path.join(p.root, "line-%d.txt" % len(os.listdir(p.root)))
        with open(path, "w", encoding="utf-8") as f:
            f.write(line)
        args = [LAUNCHER, harness.windows_path_of(path)] + ([cwd] if cwd else [])
        env = p.env
        if not display:
            p.env = {k: v for k, v in env.items() if k != "DISPLAY"}
        try:
            return p.wine(*args)
        finally:
            p.env = env

    def entry(self, p):
        """The values of the uninstall entry (the export holds only its key)."""
        exported = file_state.registered(p)
        self.assertEqual(1, len(exported), exported)
        return next(iter(exported.values()))

    def start_folder(self, p):
        """The scenario's start folder as Windows names it."""
        return harness.windows_path_of(p.start_folder())

    def setup_line(self, options):
        return '"%s" %s' % (harness.windows_path_of(harness.SETUP), options)

    def test_registered_silent_removal_runs_as_written_and_can_be_finished(self):
        p = self.prefix("quiet-uninstall")
        machine_state.add_windows_keys(p)
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        # The default folder: "C:\Program Files\Glimmora", with a blank.
        self.assertEqual(0, p.run_setup("/silent", "/group=1", "/desktop=1", "/thumbs=1", "/assoc=1"))
        entry = self.entry(p)
        folder = entry["InstallLocation"][1]
        self.assertIn(" ", folder)
        quiet = entry["QuietUninstallString"][1]
        self.assertEqual('"%sgm_uninstall.exe" /silent' % folder, quiet)
        self.assertEqual(('REG_DWORD', 1), entry["NoModify"])
        self.assertEqual(('REG_DWORD', 1), entry["NoRepair"])

        # The package manifest's entry is the one that the setup writes.
        with open(harness.SETUP, "rb") as f:
            manifest = package_manifest.manifests(f.read(), "https://example.invalid/setup.exe")["installer"]
        exported = file_state.registered(p)
        self.assertEqual([{"DisplayName": entry["DisplayName"][1], "Publisher": entry["Publisher"][1],
                           "DisplayVersion": entry["DisplayVersion"][1],
                           "ProductCode": next(iter(exported)).rsplit("\\", 1)[1]}],
                         [dict(e, ProductCode=e["ProductCode"].lower()) for e in manifest["AppsAndFeaturesEntries"]])

        # What tools read as the programs' versions: German tables naming
        # the uninstall entry's publisher.
        for path, name in ((harness.SETUP, "glimmora-setup.exe"),
                           (p.unix_path(folder + "gm_uninstall.exe"), "gm_uninstall.exe")):
            with self.subTest(program=name):
                table, versions = string_table(path)
                self.assertIsNotNone(table, "no German string table")
                self.assertEqual(entry["Publisher"][1], table["CompanyName"])
                self.assertEqual(name, table["OriginalFilename"])
                self.assertEqual("4.56.0.0", table["ProductVersion"])
                self.assertEqual((4 << 16 | 56, 0, 4 << 16 | 56, 0), versions)

        # A file in use: the removal stops short of the entry and says so.
        target = p.unix_path(folder)
        with p.holding(folder + "Plugins\\Video.dll"):
            self.assertEqual(3, self.run_line(p, quiet, display=False))
            self.assertEqual(entry, self.entry(p))
        # The same line again finishes it.
        self.assertEqual(0, self.run_line(p, quiet, display=False))
        self.assertEqual({}, file_state.registered(p))
        p.wine("wineboot", "-r")  # deletions scheduled for the next start
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
        rel = folder[3:].rstrip("\\").replace("\\", os.sep)
        self.assertEqual({rel, os.path.join(rel, "glimmora32.ini")}, machine_state.files_of(p) - files)
        self.assertEqual({"glimmora32.ini"}, set(os.listdir(target)))

    def test_folders_that_land_in_the_wrong_place_are_refused(self):
        # (case, command line after the setup's path, Windows folder to start
        # in or None for the start folder, folder in the log, reason)
        cases = [
            ("slashes", "/silent /folder=C:/Apps/Glimmora /group=1", None, "C:/Apps/Glimmora", "slash"),
            ("slashes-from-system32", "/silent /folder=C:/Apps/Glimmora", SYSTEM32, "C:/Apps/Glimmora", "slash"),
            ("quoted-slashes", '/silent /folder="C:\\Program Files/Glimmora" /desktop=1', None,
             "C:\\Program Files/Glimmora", "slash"),
            ("bare-drive", "/silent /folder=C: /group=1", SYSTEM32, "C:", "drive"),
            ("drive-root", "/silent /folder=C:\\", None, "C:\\", "root"),
            ("drive-root-dots", "/silent /folder=C:\\Apps\\..", None, "C:\\", "root"),
            ("windows", "/silent /folder=C:\\Windows\\Glimmora", None, "C:\\Windows\\Glimmora\\", "windows"),
            ("windows-itself", "/silent /folder=c:\\windows /group=1", None, "c:\\windows\\", "windows"),
            ("system32-relative", "/silent /folder=Glimmora", SYSTEM32, SYSTEM32 + "\\Glimmora\\", "windows"),
        ]
        p = self.prefix("refused")
        system32 = p.unix_path(SYSTEM32)
        for case, options, cwd, logged, reason in cases:
            with self.subTest(case=case):
                start = cwd or self.start_folder(p)
                log = os.path.join(p.unix_path(cwd) if cwd else p.start_folder(), harness.LOG_NAME)
                files, in_system32 = machine_state.files_of(p), set(os.listdir(system32))
                self.assertEqual(5, self.run_line(p, self.setup_line(options), start))
                with open(log, "rb") as f:
                    self.assertEqual([refusal(logged, reason)], harness.log_entries(f.read()))
                os.remove(log)
                self.assertEqual(files, machine_state.files_of(p))
                self.assertEqual(in_system32, set(os.listdir(system32)))
                self.assertEqual({}, file_state.registered(p))

    def test_an_unknown_option_after_a_blank_stays_accepted(self):
        # It ends the folder's value, as it always did.
        p = self.prefix("accepted")
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Apps\\Glim", "/unbekannt"))
        self.assertEqual([], file_state.missing_or_different(p.unix_path("C:\\Apps\\Glim")))
        self.assertEqual([], os.listdir(p.start_folder()))

    def test_log_option_takes_every_entry_and_nothing_goes_to_the_current_folder(self):
        p = self.prefix("log")
        os.makedirs(p.unix_path("C:\\Log Ordner"))
        log = "C:\\Log Ordner\\setup.log"
        start = self.start_folder(p)
        # A failure, then a success: both in the named log, quoted or not.
        self.assertEqual(5, self.run_line(p, self.setup_line('/silent /folder=C:\\ /log="%s"' % log), start))
        self.assertEqual(0, self.run_line(p, self.setup_line("/silent /log=%s /folder=C:\\Apps\\Glimmora /group=1"
                                                             % log), start))
        with open(p.unix_path(log), "rb") as f:
            self.assertEqual([refusal("C:\\", "root"), (DONE + "C:\\Apps\\Glimmora\\").encode("latin-1")],
                             harness.log_entries(f.read()))
        self.assertEqual([], os.listdir(p.start_folder()))
        self.assertNotIn(harness.LOG_NAME, os.listdir(p.unix_path("C:\\Apps\\Glimmora")))

        # A relative log is the start folder's, not the target folder's that
        # the run makes current while it unpacks.
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Apps\\Zwei", "/log=relativ.log"))
        with open(os.path.join(p.start_folder(), "relativ.log"), "rb") as f:
            self.assertEqual([(DONE + "C:\\Apps\\Zwei\\").encode("latin-1")], harness.log_entries(f.read()))
        self.assertEqual(["relativ.log"], os.listdir(p.start_folder()))

        # A log that cannot be written changes nothing of the run.
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Apps\\Drei", "/log=Q:\\fehlt\\setup.log"))
        self.assertEqual([], file_state.missing_or_different(p.unix_path("C:\\Apps\\Drei")))

        # The refusal while the viewer runs goes there too.
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"), harness.windows_path_of(ready))
        try:
            self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
            self.assertEqual(10, p.run_setup("/silent", "/log=C:\\Log Ordner\\viewer.log"))
        finally:
            viewer.kill()
        with open(p.unix_path("C:\\Log Ordner\\viewer.log"), "rb") as f:
            self.assertEqual([STRING_10], harness.log_entries(f.read()))
        self.assertEqual(["relativ.log"], os.listdir(p.start_folder()))


if __name__ == "__main__":
    harness.main()
