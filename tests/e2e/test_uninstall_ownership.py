"""The uninstaller removes only what its own installation made: another
installation's registrations and links stay exactly as they are, folders
that were there before the installation stay, and the folders of the
user's profile stay whatever the answers say."""
import os

import file_state
import harness
import machine_state
from product_texts import IDOK, IDYES, UNINSTALL_QUESTION_START, UNINSTALLER_TITLE

OPTIONS = ["/group=1", "/desktop=1", "/thumbs=1", "/assoc=1"]
RECORD = "gm_folders.dat"
MEMBER_FOLDERS = ["Languages", "Plugins", "Help", "Html", "Toolbars"]


def record_of(p, folder):
    with open(p.unix_path(folder + "\\" + RECORD), "rb") as f:
        data = f.read()
    assert data.startswith(b"\xff\xfe"), data[:8]
    return data[2:].decode("utf-16-le").split("\r\n")[:-1]


def add_to_record(p, folder, names):
    with open(p.unix_path(folder + "\\" + RECORD), "ab") as f:
        f.write("".join(n + "\r\n" for n in names).encode("utf-16-le"))


def below(files, rel):
    return {f for f in files if f == rel or f.startswith(rel + os.sep)}


class Ownership(harness.ScenarioTest):
    def prefix(self, name, windows="win10"):
        p = super().prefix(name, windows)
        machine_state.add_windows_keys(p)
        return p

    def uninstall_answering_yes(self, p, folder):
        """The interactive uninstaller of folder, answered "Ja" to removing
        and to deleting the settings; then the next start of Windows."""
        uninstaller = p.start(folder + "\\gm_uninstall.exe")
        press = os.path.join(harness.TEST_BIN, "press_dialog_button.exe")
        texts = []
        for number, button in enumerate((IDYES, IDYES, IDOK)):  # Ja, Ja, OK
            text = os.path.join(p.root, "dialog-%d.txt" % number)
            self.assertEqual(0, p.wine(press, UNINSTALLER_TITLE, str(button), harness.windows_path_of(text)))
            with open(text, "rb") as f:
                texts.append(f.read().decode("utf-16-le"))
        self.assertEqual(0, uninstaller.wait(timeout=60))
        self.assertIn(UNINSTALL_QUESTION_START, texts[0])
        self.assertIn("Einstellungen", texts[1])
        self.assertIn("erfolgreich", texts[2])
        p.wine("wineboot", "-r")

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


if __name__ == "__main__":
    harness.main()
