"""Installations under awkward conditions: files in the way, many runs over
one another, folder names outside Latin-1, malformed command lines."""
import os

import harness

FOLDER = "C:\\Glimmora"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def read(p, path):
    with open(p.unix_path(path), "rb") as f:
        return f.read()


class FilesInTheWay(harness.ScenarioTest):
    def test_read_only_and_locked_files_stay_and_the_rest_is_written(self):
        p = self.prefix("in-the-way")
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        read_only = p.unix_path(FOLDER + "\\Toolbars\\Cobalt_24.txt")
        locked = FOLDER + "\\gm_about.txt"
        rewritten = FOLDER + "\\gm_options.txt"
        original = read(p, rewritten)
        with open(read_only, "wb") as f:
            f.write(b"mine, read-only")
        os.chmod(read_only, 0o444)
        with open(p.unix_path(locked), "wb") as f:
            f.write(b"mine, in use")
        with open(p.unix_path(rewritten), "wb") as f:
            f.write(b"changed")
        ready = os.path.join(p.root, "held")
        holder = p.start(os.path.join(harness.TEST_BIN, "hold_file.exe"), locked, harness._windows_path_of(ready))
        try:
            self.assertTrue(harness.wait_for_file(ready), "the file could not be held")
            self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        finally:
            holder.kill()
            p.close()
        self.assertEqual(b"mine, read-only", open(read_only, "rb").read())
        self.assertEqual(b"mine, in use", read(p, locked))
        self.assertEqual(original, read(p, rewritten))
        self.assertFalse(os.path.exists(os.path.join(p.start_folder(), harness.LOG_NAME)))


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
            (["/silent", "/folder=C:\\Slash/Test"], 0, "C:\\Slash\\glimmora32.exe"),
            (["/silent", "/folder=C:\\Zahl", "/group=99999999999999999999", "/assoc=abc"], 0,
             "C:\\Zahl\\glimmora32.exe"),
        ]
        for args, code, made in cases:
            with self.subTest(args=[a[:40] for a in args]):
                self.assertEqual(code, p.run_setup(*args))
                if made:
                    self.assertTrue(os.path.exists(p.unix_path(made)), made)
        self.assertFalse(os.path.exists(p.unix_path("C:\\Lang")))


if __name__ == "__main__":
    harness.main()
