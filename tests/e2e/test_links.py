"""Links never lead the setup or the uninstaller, both run as administrator,
out of the installation folder: another user who may change that folder puts
a junction (here a Unix symbolic link, which Wine passes on as a folder or a
file) where a member was. What the link leads to stays exactly as it was; the
link itself stays too."""
import os

import harness
import uninstall_steps
from planted_links import PLUGIN_NAMES, contents_of, link, other_users_folder

FOLDER = "C:\\Glim"
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"


class UninstallerAndLinks(harness.ScenarioTest):
    def installed(self, name, *options):
        p = self.prefix(name)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, *options))
        return p

    def assert_link_left(self, p, member, code=3):
        at = p.unix_path(FOLDER + "\\" + member)
        self.assertTrue(os.path.islink(at), member)
        self.assertEqual(code, p.wine(FOLDER + "\\gm_uninstall.exe", "/silent"))
        self.assertTrue(os.path.islink(at), member)
        # Everything else of the installation went; the entry stays for
        # the next run.
        self.assertFalse(os.path.exists(p.unix_path(FOLDER + "\\glimmora32.exe")))
        self.assertTrue(p.reg_export(KEY), "the uninstall entry stays")

    def test_a_member_folder_that_links_elsewhere_keeps_what_it_leads_to(self):
        p = self.installed("member-folder")
        other, before = other_users_folder(p, "Sammlung", PLUGIN_NAMES + ["Urlaub.jpg"],
                                           read_only=("Video.dll", "Tools.dll"))
        link(other, p.unix_path(FOLDER + "\\Plugins"))
        self.assert_link_left(p, "Plugins")
        self.assertEqual(before, contents_of(other))

    def test_a_member_file_that_links_elsewhere_keeps_what_it_leads_to(self):
        p = self.installed("member-file")
        other, before = other_users_folder(p, "Briefe", ["Brief.txt"])
        link(os.path.join(other, "Brief.txt"), p.unix_path(FOLDER + "\\gm_about.txt"))
        self.assert_link_left(p, "gm_about.txt")
        self.assertEqual(before, contents_of(other))

    def test_a_set_aside_name_that_links_elsewhere_moves_nothing(self):
        # What an interrupted run left is put back by name: a set-aside name
        # that links to another user's file must not bring that file in.
        p = self.installed("set-aside")
        other, before = other_users_folder(p, "Briefe", ["Brief.txt"])
        os.remove(p.unix_path(FOLDER + "\\gm_about.txt"))
        os.symlink(os.path.join(other, "Brief.txt"), p.unix_path(FOLDER + "\\gm_about.txt.gm_old"))
        self.assertEqual(3, p.wine(FOLDER + "\\gm_uninstall.exe", "/silent"))
        self.assertEqual(before, contents_of(other))
        self.assertTrue(os.path.islink(p.unix_path(FOLDER + "\\gm_about.txt.gm_old")))
        self.assertFalse(os.path.lexists(p.unix_path(FOLDER + "\\gm_about.txt")))


class DeletionTargets(harness.ScenarioTest):
    """Folders outside the installation folder go only where the uninstall
    entry, which only administrators can write, names them; a user's profile
    root never."""

    def test_a_settings_folder_that_only_user_writable_files_name_stays(self):
        p = self.prefix("settings-elsewhere")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        other, before = other_users_folder(p, "Einst", ["glimmora32.ini"])
        other_windows = p.drive_c_path(other)
        with open(p.unix_path(FOLDER + "\\glimmora32.ini"), "wb") as f:
            f.write(("\ufeff[Others]\r\nINI_Folder=%s\\\r\n" % other_windows).encode("utf-16-le"))
        uninstall_steps.add_to_record(p, FOLDER, [other_windows])

        uninstall_steps.uninstall_answering_yes(self, p, FOLDER)
        self.assertEqual(before, contents_of(other))
        self.assertFalse(os.path.exists(p.unix_path(FOLDER)))

    def test_a_profile_root_stays_even_where_the_installation_made_it(self):
        guest = "C:\\users\\Gast"
        p = self.prefix("profile-root")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, "/ini=" + guest))
        self.assertIn(guest, uninstall_steps.record_of(p, FOLDER))
        entry = p.reg_export(KEY)[KEY.lower().replace("hklm", "hkey_local_machine")]
        self.assertEqual(guest + "\\", entry["SettingsFolder"][1])
        uninstall_steps.uninstall_answering_yes(self, p, FOLDER)
        self.assertTrue(os.path.isdir(p.unix_path(guest)))
        self.assertEqual([], os.listdir(p.unix_path(guest)))

    def test_a_folder_that_was_there_before_stays_when_only_the_uninstaller_is_left(self):
        # Answered "Ja" twice, nothing of the installation's is left in a
        # folder that existed before it: that folder stays after the next
        # start of Windows, although nothing else is in it.
        p = self.prefix("empty-before")
        os.makedirs(p.unix_path("C:\\Vorher"))
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Vorher"))
        uninstall_steps.uninstall_answering_yes(self, p, "C:\\Vorher")
        self.assertTrue(os.path.isdir(p.unix_path("C:\\Vorher")))
        self.assertEqual([], os.listdir(p.unix_path("C:\\Vorher")))


class SetupAndLinks(harness.ScenarioTest):
    def test_a_target_whose_member_folder_links_elsewhere_is_left_alone(self):
        p = self.prefix("setup-member-folder")
        target = p.unix_path("C:\\Ziel")
        os.makedirs(target)
        other, before = other_users_folder(p, "Anderes", PLUGIN_NAMES)
        os.symlink(other, os.path.join(target, "Plugins"))
        start = p.start_folder()

        self.assertEqual(7, p.run_setup("/silent", "/folder=C:\\Ziel"))
        self.assertEqual(before, contents_of(other))
        self.assertEqual(["Plugins"], os.listdir(target))
        self.assertFalse(p.reg_export(KEY))
        with open(os.path.join(start, harness.LOG_NAME), "rb") as f:
            entries = harness.log_entries(f.read())
        self.assertEqual(1, len(entries))
        self.assertTrue(entries[0].startswith(b"C:\\Ziel\\: Fehler beim Installieren!"), entries[0])
        self.assertTrue(entries[0].rstrip().endswith(b"C:\\Ziel\\Plugins"), entries[0])
        self.assertIn(b"Link", entries[0])

    def test_a_log_name_that_links_elsewhere_gets_nothing(self):
        # A refused run writes its entry to the log in the folder it was
        # started from; a link of that name is left alone, and the exit code
        # still tells what happened.
        p = self.prefix("log-link")
        win_ini = p.unix_path("C:\\windows\\win.ini")
        with open(win_ini, "rb") as f:
            before = f.read()
        missing = p.unix_path("C:\\users\\Other\\neu.txt")
        for name, target in (("existing", win_ini), ("missing", missing)):
            with self.subTest(name):
                start = os.path.join(p.root, "start-" + name)
                os.makedirs(start)
                os.symlink(target, os.path.join(start, harness.LOG_NAME))
                self.assertEqual(5, p.run_setup("/silent", "/folder=C:\\", cwd=start))
                self.assertTrue(os.path.islink(os.path.join(start, harness.LOG_NAME)))
        with open(win_ini, "rb") as f:
            self.assertEqual(before, f.read())
        self.assertFalse(os.path.lexists(missing))


if __name__ == "__main__":
    harness.main()
