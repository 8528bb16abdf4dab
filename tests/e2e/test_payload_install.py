"""Silent installations that unpack the real payload: every member with the
archive's bytes and times, the settings file in its UTF-16 form, an update
over an earlier installation, the viewer stand-in, and error 7."""
import os
import time
import zipfile

import harness
from file_state import PAYLOAD, files_below
from product_texts import INSTALL_FAILED, log_bytes
from settings_files import parse_ini, unicode_settings

FOLDER = "C:\\Programme\\Glimmora"
ICONS_438 = os.path.join(harness.TEST_BIN, "icons_438.dll")
STRING_7 = log_bytes(INSTALL_FAILED)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class PayloadInstall(harness.ScenarioTest):
    @classmethod
    def setUpClass(cls):
        cls.archive = zipfile.ZipFile(PAYLOAD)
        cls.members = cls.archive.infolist()

    def install(self, p, *options):
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, *options))

    def target(self, p):
        return p.unix_path(FOLDER)

    def no_leftovers(self, p):
        for folder, _, files in os.walk(os.path.join(p.path, "drive_c")):
            for name in files:
                self.assertNotEqual("glimmorag_x32.zip", name, folder)
                self.assertFalse(name.endswith(".gm_part"), os.path.join(folder, name))
        self.assertFalse(os.path.exists(os.path.join(p.start_folder(), harness.LOG_NAME)))
        self.assertFalse(os.path.exists(os.path.join(self.target(p), harness.LOG_NAME)))

    def expect_member(self, p, member, data=None):
        path = os.path.join(self.target(p), member.filename)
        if member.is_dir():
            self.assertTrue(os.path.isdir(path), member.filename)
            return
        self.assertEqual(data if data is not None else self.archive.read(member), read(path),
                         member.filename)
        expected = time.mktime(member.date_time + (0, 0, -1))
        self.assertEqual(expected, os.stat(path).st_mtime, member.filename)

    def test_fresh_install_unpacks_all_members_and_converts_the_settings(self):
        p = self.prefix("fresh")
        self.install(p)
        self.assertEqual(38, len(self.members))
        for member in self.members:
            self.expect_member(p, member)
        expected = {m.filename for m in self.members} | {"glimmora32.ini", "gm_folders.dat"}
        self.assertEqual(expected, files_below(self.target(p)))
        self.no_leftovers(p)

        settings = unicode_settings(os.path.join(self.target(p), "glimmora32.ini"))
        self.assertEqual({"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}, settings["Language"])
        # The test display: 1280 x 1024 at 96 DPI.
        self.assertEqual({"Skin": "Cobalt_24.png", "Size": "24"}, settings["Toolbar"])
        self.assertNotIn("Others", settings)

    def test_settings_redirected_to_the_application_data_folder(self):
        p = self.prefix("appdata")
        self.install(p, "/ini=%APPDATA%\\Glimmora")
        program_ini = read(os.path.join(self.target(p), "glimmora32.ini"))
        self.assertFalse(program_ini.startswith(b"\xff\xfe"), "only the used file is converted")
        self.assertEqual({"Others": {"INI_Folder": "%APPDATA%\\Glimmora"}},
                         parse_ini(program_ini.decode("cp1252")))
        appdata = os.path.join(p.user_folder(), "AppData", "Roaming", "Glimmora", "glimmora32.ini")
        settings = unicode_settings(appdata)
        self.assertEqual({"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}, settings["Language"])
        self.assertEqual("Cobalt_24.png", settings["Toolbar"]["Skin"])
        self.no_leftovers(p)

    def test_update_keeps_skin_and_newer_icons_plugin_and_rewrites_the_rest(self):
        p = self.prefix("update")
        self.install(p)
        target = self.target(p)
        ini = os.path.join(target, "glimmora32.ini")
        text = read(ini)[2:].decode("utf-16-le")
        text = (text.replace("Skin=Cobalt_24.png", "Skin=Mine.png")
                .replace("DLL=DEUTSCH.DLL", "DLL=ENGLISH.DLL").replace("Lang=Deutsch", "Lang=English"))
        write(ini, b"\xff\xfe" + text.encode("utf-16-le"))
        newer = read(ICONS_438)
        write(os.path.join(target, "Plugins", "Icons.dll"), newer)
        write(os.path.join(target, "gm_about.txt"), b"changed by the user")

        self.install(p)
        settings = unicode_settings(ini, converted_now=False)
        self.assertEqual({"Skin": "Mine.png", "Size": "24"}, settings["Toolbar"])
        self.assertEqual({"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}, settings["Language"])
        self.assertEqual(newer, read(os.path.join(target, "Plugins", "Icons.dll")))
        for member in self.members:
            if member.filename != "Plugins/Icons.dll":
                self.expect_member(p, member)
        self.no_leftovers(p)

    def test_installed_viewer_shows_its_command_line_and_closes_cleanly(self):
        p = self.prefix("viewer")
        self.install(p)
        record = os.path.join(p.root, "viewer-command-line.txt")
        p.env["GLIMMORA_VIEWER_RECORD"] = harness.windows_path_of(record)
        viewer = p.start(os.path.join(self.target(p), "glimmora32.exe"), "/thumbs")
        try:
            self.assertTrue(harness.wait_for_file(record), "the viewer did not start")
            self.assertTrue(harness.wait_for_window_title("Glimmora - /thumbs"), "no window of that title")
            # A window of the viewer's class exists: the setup refuses to run.
            self.assertEqual(10, p.run_setup("/silent", "/folder=" + FOLDER))
            p.wine("taskkill", "/im", "glimmora32.exe")
            self.assertEqual(0, viewer.wait(timeout=60))
        finally:
            if viewer.poll() is None:
                viewer.kill()
        self.assertEqual(b"/thumbs\n", read(record))

    def test_temporary_folder_too_long_gives_error_7_and_unpacks_nothing(self):
        p = self.prefix("long-temp")
        p.reg_add(r"HKCU\Environment", "TMP", "C:\\" + "t" * 300)
        p.reg_add(r"HKCU\Environment", "TEMP", "C:\\" + "t" * 300)
        self.assertEqual(7, p.run_setup("/silent", "/folder=" + FOLDER))
        log = read(os.path.join(p.start_folder(), harness.LOG_NAME))
        self.assertEqual([FOLDER.encode() + b"\\: " + STRING_7], harness.log_entries(log))
        # The "Plugins" folder that the run made is gone again.
        self.assertEqual(set(), files_below(self.target(p)))


if __name__ == "__main__":
    harness.main()
