"""Any spelling of a folder is one folder. Device prefixes, "." and ".."
levels, doubled separators and dots at the end of a level do not get past
the refusals of the Windows folder and of a drive's root; a prefix with no
plain form and a "%" sequence the shell would replace are refused; what is
registered is the plain folder, and the uninstaller recognises its own
installation whatever spelling an earlier setup stored. A "/log=" value too
long to be read whole sends the log nowhere."""
import os
import re

import file_state
import harness
import machine_state
from product_texts import (INVALID_TARGET, OPTION_TOO_LONG, TARGET_DRIVE_ROOT, TARGET_NO_PLAIN_FORM,
                           TARGET_SHELL_PARAMETER, TARGET_WINDOWS_FOLDER, log_bytes)

LAUNCHER = os.path.join(harness.TEST_BIN, "run_command_line.exe")
OPTIONS = "/group=1 /desktop=1 /thumbs=1 /assoc=1"
VOLUME = "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\Glimmora"
# The keys of an installation whose texts name its folder.
REGISTERED_KEYS = [r"HKEY_LOCAL_MACHINE\SOFTWARE\Classes", r"HKEY_LOCAL_MACHINE\SOFTWARE\Glimmora",
                   file_state.UNINSTALL_KEY]


def refusal(folder, reason):
    return log_bytes(INVALID_TARGET) + b": " + folder.encode("latin-1") + b"\r\n" + reason.encode("latin-1")


class FolderSpellings(harness.ScenarioTest):
    def run_line(self, p, options, cwd=None):
        """The setup with the options exactly as written (no quoting added)."""
        path = os.path.join(p.root, "line-%d.txt" % len(os.listdir(p.root)))
        with open(path, "w", encoding="utf-8") as f:
            f.write('"%s" %s' % (harness.windows_path_of(harness.SETUP), options))
        return p.wine(LAUNCHER, harness.windows_path_of(path), cwd or harness.windows_path_of(p.start_folder()))

    def test_every_spelling_of_a_refused_folder_is_refused(self):
        # (typed, folder the log names, reason)
        cases = [
            ("\\\\?\\C:\\windows", "C:\\windows\\", TARGET_WINDOWS_FOLDER),
            ("\\\\?\\C:\\windows\\Glimmora1", "C:\\windows\\Glimmora1\\", TARGET_WINDOWS_FOLDER),
            ("\\\\.\\C:\\windows\\Glimmora2", "C:\\windows\\Glimmora2\\", TARGET_WINDOWS_FOLDER),
            ("\\??\\C:\\Windows\\Glimmora3", "C:\\Windows\\Glimmora3\\", TARGET_WINDOWS_FOLDER),
            ("C:\\windows.\\Glimmora4", "C:\\windows\\Glimmora4\\", TARGET_WINDOWS_FOLDER),
            ('"C:\\windows . \\Glimmora5"', "C:\\windows\\Glimmora5\\", TARGET_WINDOWS_FOLDER),
            ("C:\\\\windows\\\\Glimmora6", "C:\\windows\\Glimmora6\\", TARGET_WINDOWS_FOLDER),
            ("C:\\.\\WINDOWS\\.\\Glimmora7", "C:\\WINDOWS\\Glimmora7\\", TARGET_WINDOWS_FOLDER),
            ("\\\\?\\C:\\", "C:\\", TARGET_DRIVE_ROOT),
            ("\\\\.\\C:\\Apps\\..", "C:\\", TARGET_DRIVE_ROOT),
            (VOLUME, VOLUME + "\\", TARGET_NO_PLAIN_FORM),
            ("\\\\?\\C:\\Apps\\Glim.", "\\\\?\\C:\\Apps\\Glim.\\", TARGET_NO_PLAIN_FORM),
            ('"C:\\Apps\\%1 x\\Glim"', "C:\\Apps\\%1 x\\Glim\\", TARGET_SHELL_PARAMETER),
            ("C:\\Apps\\%L\\Glim", "C:\\Apps\\%L\\Glim\\", TARGET_SHELL_PARAMETER),
            ("\\\\?\\C:\\Apps\\%~", "C:\\Apps\\%~\\", TARGET_SHELL_PARAMETER),
        ]
        p = self.prefix("refused-spellings")
        windows = p.unix_path("C:\\windows")
        log = os.path.join(p.start_folder(), harness.LOG_NAME)
        for typed, logged, reason in cases:
            with self.subTest(folder=typed):
                files, in_windows = machine_state.files_of(p), set(os.listdir(windows))
                self.assertEqual(5, self.run_line(p, "/silent /folder=%s %s" % (typed, OPTIONS)))
                with open(log, "rb") as f:
                    self.assertEqual([refusal(logged, reason)], harness.log_entries(f.read()))
                os.remove(log)
                self.assertEqual(files, machine_state.files_of(p))
                self.assertEqual(in_windows, set(os.listdir(windows)))
                self.assertEqual({}, file_state.registered(p))

    def test_a_prefixed_folder_is_registered_plain_and_removed_entirely(self):
        p = self.prefix("prefixed")
        machine_state.add_windows_keys(p)
        files, registry = machine_state.files_of(p), machine_state.registry_of(p)
        self.assertEqual(0, self.run_line(p, "/silent /folder=\\\\?\\C:\\GlimPrefixed " + OPTIONS))
        entry = next(iter(file_state.registered(p).values()))
        self.assertEqual(("REG_SZ", "C:\\GlimPrefixed\\"), entry["InstallLocation"])
        self.assertEqual(("REG_SZ", '"C:\\GlimPrefixed\\gm_uninstall.exe" /silent'), entry["QuietUninstallString"])
        self.assertEqual([], file_state.missing_or_different(p.unix_path("C:\\GlimPrefixed")))

        self.assertEqual(0, p.wine("C:\\GlimPrefixed\\gm_uninstall.exe", "/silent"))
        p.wine("wineboot", "-r")
        self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
        self.assertEqual({"GlimPrefixed", os.path.join("GlimPrefixed", "glimmora32.ini")},
                         machine_state.files_of(p) - files)

    def respell_registrations(self, p, plain, spelled):
        """Rewrites every registered text that names the folder plain into
        the spelling an earlier setup stored, through an exported .reg file."""
        pattern = re.compile(re.escape(plain.replace("\\", "\\\\")), re.I)
        spelled_reg = spelled.replace("\\", "\\\\")
        for number, key in enumerate(REGISTERED_KEYS):
            out = os.path.join(p.root, "respell-%d.reg" % number)
            self.assertEqual(0, p.wine("reg", "export", key, harness.windows_path_of(out), "/y"))
            with open(out, "rb") as f:
                text = f.read().decode("utf-16")
            changed = pattern.sub(lambda m: spelled_reg, text)
            self.assertNotEqual(text, changed, key)
            with open(out, "wb") as f:
                f.write(changed.encode("utf-16"))
            self.assertEqual(0, p.wine("reg", "import", harness.windows_path_of(out)))

    def test_the_uninstaller_recognises_every_stored_spelling_of_its_folder(self):
        # (case, folder stored by the earlier setup, how the uninstaller is started)
        cases = [
            ("prefixed, registered command", "\\\\?\\C:\\GlimAlt", None),
            ("prefixed, started from the folder", "\\\\?\\C:\\GlimAlt", "C:\\GlimAlt\\gm_uninstall.exe"),
            ("device prefix, lower case", "\\\\.\\c:\\glimalt", None),
            ("dotted and doubled", "C:\\\\GlimAlt.", None),
        ]
        for case, spelled, started in cases:
            with self.subTest(case=case):
                p = self.prefix("respelled-%d" % cases.index((case, spelled, started)))
                machine_state.add_windows_keys(p)
                files, registry = machine_state.files_of(p), machine_state.registry_of(p)
                self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\GlimAlt", *OPTIONS.split()))
                self.respell_registrations(p, "C:\\GlimAlt", spelled)
                entry = next(iter(file_state.registered(p).values()))
                self.assertEqual(spelled + "\\", entry["InstallLocation"][1])
                quiet = entry["QuietUninstallString"][1]
                if started:
                    self.assertEqual(0, p.wine(started, "/silent"))
                else:
                    line = os.path.join(p.root, "quiet.txt")
                    with open(line, "w", encoding="utf-8") as f:
                        f.write(quiet)
                    self.assertEqual(0, p.wine(LAUNCHER, harness.windows_path_of(line)))
                p.wine("wineboot", "-r")
                self.assertEqual({}, file_state.registered(p))
                self.assertEqual([], machine_state.registry_changes(registry, machine_state.registry_of(p)))
                self.assertEqual({"GlimAlt", os.path.join("GlimAlt", "glimmora32.ini")},
                                 machine_state.files_of(p) - files)

    def test_a_log_path_too_long_is_refused_and_goes_nowhere(self):
        p = self.prefix("long-log")
        os.makedirs(p.unix_path("C:\\Logs"))
        named = "C:\\Logs\\" + "n" * (255 - len("C:\\Logs\\"))
        with open(p.unix_path(named), "wb") as f:
            f.write(b"die Datei des Benutzers\r\n")
        files = machine_state.files_of(p)
        for rest in ("x.log", "\\Unter\\Ordner\\x.log"):
            with self.subTest(rest=rest):
                self.assertEqual(5, self.run_line(p, "/silent /log=%s%s /folder=C:\\Apps\\Glim" % (named, rest)))
                with open(p.unix_path(named), "rb") as f:
                    self.assertEqual(b"die Datei des Benutzers\r\n", f.read())
                self.assertEqual(files, machine_state.files_of(p))
                self.assertEqual([], os.listdir(p.start_folder()))
                self.assertEqual({}, file_state.registered(p))

    def test_folder_and_ini_values_too_long_are_refused_whole(self):
        p = self.prefix("long-values")
        log = os.path.join(p.start_folder(), harness.LOG_NAME)
        cases = [("/folder=", "/folder=C:\\" + "f" * 250 + " /group=1"),
                 ("/ini=", "/folder=C:\\Apps\\Glim /ini=C:\\" + "i" * 253)]
        for option, options in cases:
            with self.subTest(option=option):
                files = machine_state.files_of(p)
                self.assertEqual(5, self.run_line(p, "/silent " + options))
                with open(log, "rb") as f:
                    self.assertEqual([(option + ": " + OPTION_TOO_LONG).encode("latin-1")],
                                     harness.log_entries(f.read()))
                os.remove(log)
                self.assertEqual(files, machine_state.files_of(p))
                self.assertEqual({}, file_state.registered(p))


if __name__ == "__main__":
    harness.main()
