"""Target folders as they are typed: relative ones become one absolute folder
that files, settings, links and registry entries share; the longest accepted
folder installs, is found again by the next run and is removed entirely, with
every path the runs create within Windows' MAX_PATH; one character more is
refused before anything is made; an /ini= that expands to nothing keeps the
settings in the target folder."""
import os
import time
import zipfile

import harness
from file_events import FileEvents
from file_state import PAYLOAD
from links import PROGRAMS, lnkinfo
from machine_state import files_of
from product_texts import INVALID_TARGET, log_bytes
from settings_files import parse_ini, unicode_settings
from shell_scenarios import UNINSTALL, key, sz

START = "C:\\Start\\Hier"
OPEN_COMMAND = r"HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Glimmora\shell\open\command"
# The longest target folder, final backslash included, that the setup takes:
# MAX_PATH (259 characters) less the longest name it creates below it, the
# staged file of "Toolbars/gnome-colors-human_48.png" (34 + 8 characters).
LONGEST = 217
MAX_PATH_LENGTH = 259
STRING_5 = log_bytes(INVALID_TARGET)


def folder_of_length(length):
    """C:\\ and levels of at most 60 characters, final backslash included."""
    folder = "C:\\Tief"
    level = 0
    while len(folder) + 1 < length:
        room = length - len(folder) - 2
        name = ("Ebene %d " % level + "x" * 60)[:min(room, 60)].rstrip() or "x"
        if room - len(name) == 1:  # never leave room for a one-character level only
            name = name[:-1]
        folder += "\\" + name
        level += 1
    return folder + "\\"


def watch_drive_c(p):
    """Every path below drive_c (Windows' own folder aside) that is created,
    moved or deleted from now on."""
    return FileEvents(os.path.join(p.path, "drive_c"), kinds=("create", "moved_to", "moved_from", "delete"),
                      exclude="/drive_c/windows(/|$)")


def seen(p, events):
    """The Windows paths that events saw so far."""
    time.sleep(0.5)
    return {p.drive_c_path(path) for path in events.paths()}


class RelativeFolders(harness.ScenarioTest):
    def test_relative_folders_give_absolute_registrations(self):
        p = self.prefix("relative")
        start = p.unix_path(START)
        os.makedirs(start)
        cases = [
            ("Glimmora", START + "\\Glimmora\\"),
            (".", START + "\\"),
            ("..\\Up", "C:\\Start\\Up\\"),
            ("C:Glimmora", START + "\\Glimmora\\"),
            ("\\Glimmora", "C:\\Glimmora\\"),
            ("C:\\A \\B", "C:\\A\\B\\"),
        ]
        group = os.path.join(p.user_folder(), PROGRAMS.replace("\\", "/"), "Glimmora")
        desktop = os.path.join(p.user_folder(), "Desktop")
        for typed, folder in cases:
            with self.subTest(typed=typed):
                self.assertEqual(0, p.run_setup("/silent", "/folder=" + typed, "/group=1", "/desktop=1",
                                                cwd=start))
                viewer = folder + "glimmora32.exe"
                self.assertTrue(os.path.isfile(p.unix_path(viewer)), viewer)
                # A folder met again keeps its converted file.
                settings = unicode_settings(p.unix_path(folder + "glimmora32.ini"), converted_now=False)
                self.assertEqual("Deutsch", settings["Language"]["Lang"])

                command = p.reg_export(OPEN_COMMAND)
                self.assertEqual(sz('"%s" "%%1"' % viewer), command[OPEN_COMMAND.lower()][""])
                entry = p.reg_export(UNINSTALL + "\\Glimmora")[key(UNINSTALL, "Glimmora")]
                self.assertEqual(sz(folder), entry["InstallLocation"])
                self.assertEqual(sz('"%sgm_uninstall.exe"' % folder), entry["UninstallString"])
                self.assertEqual(sz(viewer + ",0"), entry["DisplayIcon"])

                self.assertEqual(viewer, lnkinfo(os.path.join(desktop, "Glimmora.lnk")).get("Local path"))
                self.assertEqual(folder + "help\\glimmora32_deutsch.chm",
                                 lnkinfo(os.path.join(group, "Glimmora Hilfe.lnk")).get("Local path"))
        self.assertFalse(os.path.exists(os.path.join(start, harness.LOG_NAME)))


class SettingsRedirection(harness.ScenarioTest):
    def test_an_ini_folder_that_expands_to_nothing_counts_as_none(self):
        p = self.prefix("ini-empty")
        folder = "C:\\Glimmora"
        program_ini = p.unix_path(folder + "\\glimmora32.ini")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder, "/ini=%APPDATA%\\Glimmora"))
        with open(program_ini, "rb") as f:
            self.assertEqual({"Others": {"INI_Folder": "%APPDATA%\\Glimmora"}}, parse_ini(f.read().decode("cp1252")))
        windows_ini = p.unix_path("C:\\windows\\glimmora32.ini")
        for value in ("%GLIMMORA_NIRGENDS%", "%%", "%GLIMMORA_NIRGENDS%%GLIMMORA_AUCH_NICHT%  "):
            with self.subTest(ini=value):
                self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder, "/ini=" + value))
                settings = unicode_settings(program_ini, converted_now=False)
                self.assertNotIn("INI_Folder", settings.get("Others", {}))
                self.assertEqual({"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}, settings["Language"])
                self.assertEqual("Cobalt_24.png", settings["Toolbar"]["Skin"])
                self.assertFalse(os.path.exists(windows_ini))
                self.assertFalse(os.path.exists(os.path.join(p.start_folder(), harness.LOG_NAME)))


class LongestFolder(harness.ScenarioTest):
    def test_the_longest_folder_installs_updates_and_uninstalls_within_max_path(self):
        p = self.prefix("longest")
        folder = folder_of_length(LONGEST)
        self.assertEqual(LONGEST, len(folder))
        too_long = folder_of_length(LONGEST + 1)
        self.assertEqual(LONGEST + 1, len(too_long))
        members = zipfile.ZipFile(PAYLOAD).namelist()

        events = watch_drive_c(p)
        self.addCleanup(events.stop)
        # One character more: error 5 before anything is made.
        before = files_of(p)
        self.assertEqual(5, p.run_setup("/silent", "/folder=" + too_long[:-1], "/group=1"))
        with open(os.path.join(p.start_folder(), harness.LOG_NAME), "rb") as log:
            self.assertEqual([STRING_5 + b": " + too_long.encode()], harness.log_entries(log.read()))
        self.assertEqual(set(), seen(p, events))
        self.assertEqual(before, files_of(p))
        os.remove(os.path.join(p.start_folder(), harness.LOG_NAME))

        # At the limit: everything in place.
        options = ("/group=1", "/desktop=1", "/thumbs=1")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder[:-1], *options))
        for member in members:
            self.assertTrue(os.path.exists(p.unix_path(folder + member.replace("/", "\\"))), member)
        self.assertEqual("Deutsch", unicode_settings(p.unix_path(folder + "glimmora32.ini"))["Language"]["Lang"])
        group = os.path.join(p.user_folder(), PROGRAMS.replace("\\", "/"), "Glimmora")
        self.assertEqual(folder + "help\\glimmora32_deutsch.chm",
                         lnkinfo(os.path.join(group, "Glimmora Hilfe.lnk")).get("Local path"))
        command = p.reg_export(OPEN_COMMAND)[OPEN_COMMAND.lower()][""]
        self.assertEqual(sz('"%sglimmora32.exe" "%%1"' % folder), command)

        # The next run without a folder finds this installation and updates it.
        self.assertEqual(0, p.run_setup("/silent", *options))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Program Files\\Glimmora")))
        entry = p.reg_export(UNINSTALL + "\\Glimmora")[key(UNINSTALL, "Glimmora")]
        self.assertEqual(sz(folder), entry["InstallLocation"])

        # The uninstaller removes it entirely (the settings stay on the silent road).
        self.assertEqual(0, p.wine(folder + "gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual(["glimmora32.ini"], os.listdir(p.unix_path(folder)))
        self.assertEqual({}, p.reg_export(UNINSTALL + "\\Glimmora"))
        self.assertFalse(os.path.exists(group))

        # Every path that the runs created, moved or removed fits MAX_PATH.
        paths = seen(p, events)
        self.assertIn(folder + "glimmora32.ini_temp", paths)
        self.assertIn(folder + "Toolbars\\gnome-colors-human_48.png", paths)
        self.assertEqual([], sorted(path for path in paths if len(path) > MAX_PATH_LENGTH))
        print("longest path seen: %d characters" % max(len(path) for path in paths))


if __name__ == "__main__":
    harness.main()
