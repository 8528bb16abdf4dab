"""Installations under awkward conditions: files in the way, many runs over
one another, folder names outside Latin-1, malformed command lines."""
import contextlib
import os
import subprocess

import file_state
import harness

FOLDER = "C:\\Glimmora"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def read(p, path):
    with open(p.unix_path(path), "rb") as f:
        return f.read()


class FilesInTheWay(harness.ScenarioTest):
    """A member that cannot be put in place fails the run with error 7: the
    folder stays byte for byte as it was, an earlier installation included,
    and nothing more is registered."""

    def immutable(self, path):
        # Wine runs as root here: only the immutable flag denies writing.
        subprocess.run(["chattr", "+i", path], check=True)
        self.addCleanup(subprocess.run, ["chattr", "-i", path])

    def check_refused(self, p, folder, hold=None):
        target = p.unix_path(folder)
        before, registry = file_state.snapshot(target), file_state.registered(p)
        entries = len(file_state.log_entries(p))
        with p.holding(hold) if hold else contextlib.nullcontext():
            self.assertEqual(7, p.run_setup("/silent", "/folder=" + folder))
        self.assertEqual(before, file_state.snapshot(target))
        self.assertEqual(registry, file_state.registered(p))
        log = file_state.log_entries(p)
        self.assertEqual(entries + 1, len(log))
        self.assertTrue(log[-1].startswith(folder.encode("latin-1") + b"\\: " + file_state.STRING_7_START), log[-1])
        self.assertEqual([], file_state.temp_copies(p))

    def test_over_an_installation(self):
        p = self.prefix("over")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        viewer = p.unix_path(FOLDER + "\\glimmora32.exe")
        with open(p.unix_path(FOLDER + "\\gm_options.txt"), "wb") as f:
            f.write(b"changed by the user, replaced by a complete run")
        with self.subTest("the viewer held open"):
            self.check_refused(p, FOLDER, hold=FOLDER + "\\glimmora32.exe")
        with self.subTest("the viewer read-only"):
            os.chmod(viewer, 0o444)
            self.check_refused(p, FOLDER)
            os.chmod(viewer, 0o755)
        with self.subTest("the last member read-only"):
            last = p.unix_path(FOLDER + "\\#readme_zip_users.txt")
            os.chmod(last, 0o444)
            self.check_refused(p, FOLDER)
            os.chmod(last, 0o644)
        with self.subTest("a folder named like the viewer"):
            os.rename(viewer, viewer + ".mine")
            os.makedirs(os.path.join(viewer, "inside"))
            self.check_refused(p, FOLDER)
            os.rmdir(os.path.join(viewer, "inside"))
            os.rmdir(viewer)
            os.rename(viewer + ".mine", viewer)
        with self.subTest("no right to write into the folder"):
            self.immutable(p.unix_path(FOLDER))
            self.check_refused(p, FOLDER)
            subprocess.run(["chattr", "-i", p.unix_path(FOLDER)], check=True)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        self.assertEqual([], file_state.missing_or_different(p.unix_path(FOLDER)))

    def test_into_a_folder_with_files_where_folders_belong(self):
        p = self.prefix("fresh")
        for blocked in ("Plugins", "Toolbars", "Languages"):
            with self.subTest(blocked):
                folder = "C:\\Datei " + blocked
                os.makedirs(p.unix_path(folder))
                with open(p.unix_path(folder + "\\" + blocked), "wb") as f:
                    f.write(b"a file of the user's")
                self.check_refused(p, folder)
        with self.subTest("no right to write into the folder"):
            os.makedirs(p.unix_path("C:\\Gesperrt"))
            self.immutable(p.unix_path("C:\\Gesperrt"))
            self.check_refused(p, "C:\\Gesperrt")
        self.assertEqual({}, file_state.registered(p))


class RepeatedRuns(harness.ScenarioTest):
    def test_ten_installs_leave_one_installation(self):
        p = self.prefix("ten-runs", "win7")
        options = ["/silent", "/folder=" + FOLDER, "/group=1", "/desktop=1", "/assoc=1"]
        self.assertEqual(0, p.run_setup(*options))
        ini = p.unix_path(FOLDER + "\\glimmora32.ini")
        text = open(ini, "rb").read().decode("utf-16")
        self.assertIn("Skin=Cobalt_24.png", text)
        # The user picks another skin and keeps a file of his own.
        with open(ini, "wb") as f:
            f.write(("\ufeff" + text.replace("Skin=Cobalt_24.png", "Skin=Basalt_16.png")).encode("utf-16-le"))
        with open(p.unix_path(FOLDER + "\\Meine Liste.txt"), "wb") as f:
            f.write(b"eigene Datei")
        for _ in range(9):
            self.assertEqual(0, p.run_setup(*options))
        self.assertEqual(b"eigene Datei", read(p, FOLDER + "\\Meine Liste.txt"))
        text = open(ini, "rb").read().decode("utf-16")
        self.assertEqual(1, text.count("Skin="))
        self.assertIn("Skin=Basalt_16.png", text)
        self.assertEqual(1, text.count("; UNICODE FILE"))
        entries = [k for k in p.reg_export(UNINSTALL_KEY) if "glimmora" in k]
        self.assertEqual([UNINSTALL_KEY.lower().replace("hklm", "hkey_local_machine") + "\\glimmora"], entries)
        programs = os.path.join(p.user_folder(), "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                "Programs")
        self.assertEqual(["Glimmora"], [n for n in os.listdir(programs) if "limmora" in n])
        self.assertEqual(9, len(os.listdir(os.path.join(programs, "Glimmora"))))
        desktop = os.path.join(p.user_folder(), "Desktop")
        self.assertEqual(["Glimmora.lnk"], sorted(os.listdir(desktop)))


class ForeignNames(harness.ScenarioTest):
    def test_cyrillic_and_cjk_folder(self):
        p = self.prefix("foreign", "win10")
        folder = "C:\\Программы\\图片 Glimmora"
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder, "/group=1"))
        self.assertTrue(os.path.exists(p.unix_path(folder + "\\glimmora32.exe")))
        command = p.reg_export(r"HKLM\Software\Classes\Glimmora\shell\open\command")
        [(key, values)] = command.items()
        self.assertEqual(("REG_SZ", '"%s\\glimmora32.exe" "%%1"' % folder), values[""])
        self.assertFalse(os.path.exists(os.path.join(p.start_folder(), harness.LOG_NAME)))


class MalformedCommandLines(harness.ScenarioTest):
    def test_outcomes(self):
        p = self.prefix("malformed")
        cases = [
            # (arguments, exit code, a file that must exist afterwards or None)
            # An option past character 519 is not seen: with no earlier
            # installation yet, the default folder is used.
            (["/silent" + "x" * 600, "/folder=C:\\Lang"], 0, "C:\\Program Files\\Glimmora\\glimmora32.exe"),
            (["/silent", "/folder=C:\\" + "a" * 5000], 5, None),
            # A folder written with a slash would be cut at it: refused.
            (["/silent", "/folder=C:\\Slash/Test"], 5, None),
            (["/silent", "/folder=C:\\Zahl", "/group=99999999999999999999", "/assoc=abc"], 0,
             "C:\\Zahl\\glimmora32.exe"),
        ]
        for args, code, made in cases:
            with self.subTest(args=[a[:40] for a in args]):
                self.assertEqual(code, p.run_setup(*args))
                if made:
                    self.assertTrue(os.path.exists(p.unix_path(made)), made)
        self.assertFalse(os.path.exists(p.unix_path("C:\\Lang")))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Slash")))


if __name__ == "__main__":
    harness.main()
