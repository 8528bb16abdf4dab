"""The shipped setup and the uninstaller it installs, the i686 files
themselves, on 64-bit Windows 10 (WoW64): a silent installation with every
option into "Program Files (x86)", its registry entries in the 32-bit view
and nothing of them in the 64-bit view, the shared file-type classes; a
second run that finds the installation; the silent uninstaller; a refused
run with its exit code and log bytes; a folder given with a device prefix,
installed and registered in its plain form and removed entirely, and the
Windows folder refused in that spelling too."""
import os
import time
import zipfile

import wow64
import harness
from format_rows import EXTENSIONS
from file_state import files_below
from links import COMMON_DESKTOP, COMMON_PROGRAMS, DESKTOP, GROUP, UNINSTALLER_LINK, lnkinfo
from machine_state import files_of
from product_texts import INVALID_TARGET, TARGET_WINDOWS_FOLDER, log_bytes
from settings_files import parse_ini, unicode_settings
from shell_scenarios import INSTALL_FOLDER as OTHER_INSTALL_FOLDER

FOLDER = "C:\\Program Files (x86)\\Glimmora"
VIEWER = FOLDER + "\\glimmora32.exe"
OPEN_COMMAND = '"%s" "%%1"' % VIEWER
INI_OPTION = "/ini=%APPDATA%\\Glimmora"
OPTIONS = ["/group=1", "/desktop=1", "/thumbs=1", "/allusers=1", "/assoc=2", INI_OPTION]

VIEW_32 = r"HKEY_LOCAL_MACHINE\Software\Wow6432Node"
VIEW_64 = r"HKEY_LOCAL_MACHINE\Software"
UNINSTALL = r"Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"
CLASSES = r"HKEY_LOCAL_MACHINE\Software\Classes"
ALWAYS_POINTED = {"jpg", "png", "tif"}

STRING_5 = log_bytes(INVALID_TARGET)


def in_folder(text):
    """A text of the shortcut tables with this installation's folder."""
    return text.replace(OTHER_INSTALL_FOLDER, FOLDER + "\\")


class Wow64Setup(wow64.Wow64Test):
    # --- checks -------------------------------------------------------------
    def check_files(self, p):
        archive = zipfile.ZipFile(wow64.PAYLOAD)
        target = p.unix_path(FOLDER)
        for member in archive.infolist():
            path = os.path.join(target, member.filename)
            with self.subTest(member=member.filename):
                if member.is_dir():
                    self.assertTrue(os.path.isdir(path))
                    continue
                with open(path, "rb") as f:
                    self.assertEqual(archive.read(member), f.read())
                self.assertEqual(time.mktime(member.date_time + (0, 0, -1)), os.stat(path).st_mtime)
        expected = {m.filename for m in archive.infolist()} | {"glimmora32.ini", "gm_folders.dat"}
        self.assertEqual(expected, files_below(target))

    def check_settings(self, p):
        with open(p.unix_path(FOLDER + "\\glimmora32.ini"), "rb") as f:
            program_ini = f.read()
        self.assertEqual({"Others": {"INI_Folder": "%APPDATA%\\Glimmora"}},
                         parse_ini(program_ini.decode("cp1252")))
        settings = unicode_settings(os.path.join(p.user_folder(), "AppData", "Roaming", "Glimmora",
                                                 "glimmora32.ini"))
        self.assertEqual({"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}, settings["Language"])

    def check_links(self, p):
        group = p.unix_path(COMMON_PROGRAMS + "\\Glimmora")
        expected = {name: (in_folder(target), args) for name, target, args, _, _ in GROUP
                    if name != UNINSTALLER_LINK}
        self.assertEqual(set(expected), set(os.listdir(group)))
        desktop = {name: (in_folder(target), args) for name, (target, args, _, _, _) in DESKTOP.items()}
        self.assertTrue(set(desktop) <= set(os.listdir(p.unix_path(COMMON_DESKTOP))))
        for folder, links in ((group, expected), (p.unix_path(COMMON_DESKTOP), desktop)):
            for name, (target, args) in links.items():
                fields = lnkinfo(os.path.join(folder, name))
                with self.subTest(link=name):
                    self.assertEqual(target, fields.get("Local path"))
                    self.assertEqual(args or None, fields.get("Command line arguments"))

    def check_registry(self, p):
        entry = p.reg_export(VIEW_32 + "\\" + UNINSTALL).get((VIEW_32 + "\\" + UNINSTALL).lower())
        self.assertIsNotNone(entry, "no uninstall entry in the 32-bit view")
        self.assertEqual(("REG_SZ", FOLDER + "\\"), entry["InstallLocation"])
        self.assertEqual(("REG_SZ", '"%s\\gm_uninstall.exe"' % FOLDER), entry["UninstallString"])
        self.assertEqual(("REG_SZ", VIEWER + ",0"), entry["DisplayIcon"])
        app = p.reg_export(VIEW_32 + r"\Glimmora")
        self.assertEqual(("REG_SZ", '"%s"' % VIEWER),
                         app[(VIEW_32 + r"\Glimmora\shell\open\command").lower()][""])
        self.assertEqual(84, len(app[(VIEW_32 + r"\Glimmora\Capabilities\FileAssociations").lower()]))
        # Nothing of it in the 64-bit view.
        self.assertEqual({}, p.reg_export(VIEW_64 + r"\Glimmora"))
        self.assertEqual({}, p.reg_export(VIEW_64 + "\\" + UNINSTALL))
        # The classes are shared by both views: every format's class, read
        # by a 64-bit program, opens the 32-bit viewer.
        classes = p.reg_export(CLASSES)
        self.assertEqual({"": ("REG_SZ", OPEN_COMMAND)},
                         classes[(CLASSES + r"\Glimmora\shell\open\command").lower()])
        for e in EXTENSIONS:
            with self.subTest(ext=e.ext):
                base = (CLASSES + "\\" + e.prog_id).lower()
                self.assertEqual(("REG_SZ", OPEN_COMMAND), classes[base + "\\shell\\open\\command"][""])
                self.assertEqual(("REG_SZ", e.icon_value(VIEWER)), classes[base + "\\defaulticon"][""])
                if e.ext in ALWAYS_POINTED:
                    self.assertEqual(("REG_SZ", e.prog_id), classes[(CLASSES + "\\." + e.ext).lower()][""])
        self.assertEqual([], [k for k in classes if "\\wow6432node\\" in k and "glimmora" in k])

    # --- scenarios ----------------------------------------------------------
    def test_install_second_run_and_silent_uninstall_on_windows_10(self):
        p = self.prefix("install")
        before = files_of(p)
        self.assertEqual(0, p.run_setup("/silent", *OPTIONS))
        self.assertFalse(os.path.exists(os.path.join(p.start_folder(), harness.LOG_NAME)))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Program Files\\Glimmora")))
        self.check_files(p)
        self.check_settings(p)
        self.check_links(p)
        self.check_registry(p)

        # A second run without a folder goes where the first one installed,
        # not to the default folder (moved here for the 32-bit view only).
        p.reg_add(VIEW_32 + r"\Microsoft\Windows\CurrentVersion", "ProgramFilesDir", "C:\\Andere Programme")
        second = os.path.join(p.root, "second")
        os.makedirs(second)
        self.assertEqual(0, p.run_setup("/silent", *OPTIONS, cwd=second))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Andere Programme")))
        self.check_files(p)
        self.check_registry(p)

        # The installed i686 uninstaller removes it all but the settings.
        self.assertEqual(0, p.wine(FOLDER + "\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")  # deletions left for the next start of Windows
        settings = {os.path.join("Program Files (x86)", "Glimmora"),
                    os.path.join("Program Files (x86)", "Glimmora", "glimmora32.ini"),
                    os.path.join("users", os.path.basename(p.user_folder()), "AppData", "Roaming", "Glimmora"),
                    os.path.join("users", os.path.basename(p.user_folder()), "AppData", "Roaming", "Glimmora",
                                 "glimmora32.ini")}
        self.assertEqual(set(), files_of(p) - before - settings)
        self.assertEqual({}, p.reg_export(VIEW_32 + r"\Glimmora"))
        self.assertEqual({}, p.reg_export(VIEW_32 + "\\" + UNINSTALL))
        self.assertEqual({}, p.reg_export(CLASSES + r"\Glimmora"))
        self.assertEqual({}, p.reg_export(CLASSES + r"\Glimmora.jpg"))

    def test_folder_too_long_is_refused_with_code_5_and_the_log_entry(self):
        p = self.prefix("too-long")
        folder = "C:\\" + "L" * 120 + "\\" + "M" * 119  # 243 characters with the backslash
        self.assertEqual(5, p.run_setup("/silent", "/folder=" + folder, "/group=1"))
        with open(os.path.join(p.start_folder(), harness.LOG_NAME), "rb") as f:
            self.assertEqual([STRING_5 + b": " + folder.encode() + b"\\"], harness.log_entries(f.read()))
        self.assertFalse(os.path.exists(p.unix_path("C:\\" + "L" * 120)))
        self.assertEqual({}, p.reg_export(CLASSES + r"\Glimmora"))

    def test_a_prefixed_folder_is_one_folder_for_the_setup_and_the_uninstaller(self):
        p = self.prefix("prefixed")
        before = files_of(p)
        self.assertEqual(5, p.run_setup("/silent", "/folder=\\\\?\\C:\\windows\\Glimmora1", "/group=1"))
        with open(os.path.join(p.start_folder(), harness.LOG_NAME), "rb") as f:
            self.assertEqual([STRING_5 + b": C:\\windows\\Glimmora1\\\r\n" + TARGET_WINDOWS_FOLDER.encode("latin-1")],
                             harness.log_entries(f.read()))
        self.assertFalse(os.path.exists(p.unix_path("C:\\windows\\Glimmora1")))

        self.assertEqual(0, p.run_setup("/silent", "/folder=\\\\?\\C:\\GlimPrefixed", "/group=1"))
        entry = p.reg_export(VIEW_32 + "\\" + UNINSTALL)[(VIEW_32 + "\\" + UNINSTALL).lower()]
        self.assertEqual(("REG_SZ", "C:\\GlimPrefixed\\"), entry["InstallLocation"])
        self.assertEqual(0, p.wine("C:\\GlimPrefixed\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual({}, p.reg_export(VIEW_32 + "\\" + UNINSTALL))
        self.assertEqual({}, p.reg_export(CLASSES + r"\Glimmora"))
        self.assertEqual({"GlimPrefixed", os.path.join("GlimPrefixed", "glimmora32.ini")}, files_of(p) - before)


if __name__ == "__main__":
    harness.main()
