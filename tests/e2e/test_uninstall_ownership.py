"""The uninstaller removes only what its own installation made: another
installation's registrations and links stay exactly as they are, folders
that were there before the installation stay, and the folders of the
user's profile stay whatever the answers say."""
import os

import file_state
import harness
import machine_state
import uninstall_steps

OPTIONS = ["/group=1", "/desktop=1", "/thumbs=1", "/assoc=1"]
MEMBER_FOLDERS = ["Languages", "Plugins", "Help", "Html", "Toolbars"]
RECORD = uninstall_steps.RECORD
record_of = uninstall_steps.record_of
add_to_record = uninstall_steps.add_to_record


def below(files, rel):
    return {f for f in files if f == rel or f.startswith(rel + os.sep)}


class Ownership(harness.ScenarioTest):
    def prefix(self, name, windows="win10"):
        p = super().prefix(name, windows)
        machine_state.add_windows_keys(p)
        return p

    def uninstall_answering_yes(self, p, folder):
        uninstall_steps.uninstall_answering_yes(self, p, folder)

    def test_folders_the_installation_made_go_with_it(self):
        # The installation folder, its member folders and the settings
        # folder were all made by the setup: nothing of them is left.
        p = self.prefix("made-folders")
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimMit", "/ini=C:\\GlimEinst\\Glimmora",
                                        *OPTIONS))
        self.assertEqual([".", "Plugins", "Languages", "Help", "Html", "Toolbars", "C:\\GlimEinst\\Glimmora"],
                         record_of(p, "C:\\GlimMit"))
        self.uninstall_answering_yes(p, "C:\\GlimMit")
        # Only the level above the settings folder, which the record does
        # not name, stays.
        self.assertEqual({"GlimEinst"}, machine_state.files_of(p) - files)
        self.assertEqual(set(), files - machine_state.files_of(p))
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))

    def test_the_older_installations_uninstaller_leaves_the_newer_one_alone(self):
        p = self.prefix("two-installations")
        registry = machine_state.registry_of(p)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimAlt", *OPTIONS))
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimNeu", *OPTIONS))
        both_files, both_registry = machine_state.files_of(p), machine_state.registry_of(p)

        self.assertEqual(0, p.wine("C:\\GlimAlt\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual([], machine_state.registry_changes(both_registry, machine_state.registry_of(p)))
        expected = (both_files - below(both_files, "GlimAlt")) | {"GlimAlt", os.path.join("GlimAlt", "glimmora32.ini")}
        self.assertEqual(expected, machine_state.files_of(p))
        desktop = os.path.join(p.user_folder(), "Desktop")
        self.assertTrue(os.path.exists(os.path.join(desktop, "Glimmora.lnk")))

        # The newer one's uninstaller then removes everything of the setup's.
        self.assertEqual(0, p.wine("C:\\GlimNeu\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
        self.assertFalse(os.path.exists(os.path.join(desktop, "Glimmora.lnk")))

    def test_folders_that_were_there_before_stay(self):
        p = self.prefix("tools")
        tools = p.unix_path("C:\\Tools")
        os.makedirs(os.path.join(tools, "Other"))
        with open(os.path.join(tools, "Other", "tool.exe"), "wb") as f:
            f.write(b"another program")
        for name in ("Plugins", "Html"):
            os.makedirs(os.path.join(tools, name))
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)

        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Tools", *OPTIONS))
        self.assertEqual(["Languages", "Help", "Toolbars"], record_of(p, "C:\\Tools"))
        self.assertEqual(0, p.wine("C:\\Tools\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual({os.path.join("Tools", "glimmora32.ini")}, machine_state.files_of(p) - files)
        self.assertEqual(set(), files - machine_state.files_of(p))
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))

    def test_an_installation_without_a_record_keeps_its_folders(self):
        # An earlier setup wrote no record: the files go, the folders stay,
        # since nothing proves that the installation made them.
        p = self.prefix("no-record")
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimAlt", *OPTIONS))
        self.assertEqual([".", "Plugins", "Languages", "Help", "Html", "Toolbars"], record_of(p, "C:\\GlimAlt"))
        os.remove(p.unix_path("C:\\GlimAlt\\" + RECORD))
        self.assertEqual(0, p.wine("C:\\GlimAlt\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        left = {"GlimAlt", os.path.join("GlimAlt", "glimmora32.ini")}
        left |= {os.path.join("GlimAlt", name) for name in MEMBER_FOLDERS}
        self.assertEqual(left, machine_state.files_of(p) - files)
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))

    def test_desktop_and_documents_stay_whatever_the_answers_and_the_record_say(self):
        p = self.prefix("profile-folders")
        login = os.path.basename(p.user_folder())
        desktop = "C:\\users\\%s\\Desktop" % login
        documents = "C:\\users\\%s\\Documents" % login
        with open(p.unix_path(desktop + "\\Notiz.txt"), "w") as f:
            f.write("meine Notiz")
        with open(p.unix_path(documents + "\\Brief.txt"), "w") as f:
            f.write("mein Brief")
        documents_before = sorted(os.listdir(p.unix_path(documents)))
        desktop_before = sorted(os.listdir(p.unix_path(desktop)))
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + desktop, "/ini=" + documents, "/group=1"))
        self.assertTrue(os.path.exists(p.unix_path(documents + "\\glimmora32.ini")))
        # Neither folder was made by the installation; a record that says
        # otherwise does not make them removable either.
        self.assertNotIn(".", record_of(p, desktop))
        add_to_record(p, desktop, [".", documents])

        self.uninstall_answering_yes(p, desktop)

        for folder in (desktop, documents):
            self.assertTrue(os.path.isdir(p.unix_path(folder)), folder)
        self.assertEqual(b"meine Notiz", open(p.unix_path(desktop + "\\Notiz.txt"), "rb").read())
        self.assertEqual(b"mein Brief", open(p.unix_path(documents + "\\Brief.txt"), "rb").read())
        self.assertFalse(os.path.exists(p.unix_path(documents + "\\glimmora32.ini")))
        self.assertEqual(desktop_before, sorted(os.listdir(p.unix_path(desktop))))
        self.assertEqual(documents_before, sorted(os.listdir(p.unix_path(documents))))
        self.assertEqual({}, file_state.registered(p))

    def test_a_registration_that_cannot_be_removed_keeps_the_entry(self):
        # The "Applications" entry's command, which names the installed
        # viewer, may not be deleted: the removal is not finished (3), the
        # uninstall entry stays, and once the key may go again the same
        # command finishes it.
        p = self.prefix("kept-registration")
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimFest", *OPTIONS))
        entry = file_state.registered(p)
        command = r"SOFTWARE\Classes\Applications\glimmora32.exe\shell\open\command"
        security = os.path.join(harness.TEST_BIN, "key_security.exe")
        self.assertEqual(0, p.wine(security, "deny", command))
        self.assertEqual(3, p.wine("C:\\GlimFest\\gm_uninstall.exe", "/silent"))
        self.assertEqual(entry, file_state.registered(p))
        self.assertTrue(os.path.exists(p.unix_path("C:\\GlimFest\\gm_uninstall.exe")))

        self.assertEqual(0, p.wine(security, "allow", command))
        self.assertEqual(0, p.wine("C:\\GlimFest\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual({}, file_state.registered(p))
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
        self.assertEqual({"GlimFest", os.path.join("GlimFest", "glimmora32.ini")}, machine_state.files_of(p) - files)


if __name__ == "__main__":
    harness.main()
