"""The user's settings file through interrupted runs, and settings folders
outside the ANSI code page.

A setup killed (kill -9) while it changes an earlier version's 8-bit
settings file, at moments found by file events, leaves that file byte for
byte or complete, never in part; the next run converts it and keeps every
entry of the user's. A settings folder given with "/ini=" in any script
reads back exactly through the profile functions, as the viewer and the
uninstaller read it, and entries written before in the ANSI code page read
back as well."""
import os
import signal

import file_state
import harness
from file_events import kill_at
from settings_files import parse_ini, read_profile_entries, unicode_settings
from tmpfs_drive import PAGE, TmpfsDrive

FOLDER = "C:\\Glimmora"
SETTINGS = "glimmora32.ini"
COPY = SETTINGS + "_temp"


def user_settings(size=None, language=True):
    """An earlier version's settings file of about 21 KB, or of exactly size
    bytes: the user's own entries in code page 1252, umlauts included, with
    a skin chosen and, with language, another language."""
    lines = ["[Language]", "DLL=ENGLISH.DLL", "Lang=English"] if language else []
    lines += ["[Toolbar]", "Skin=Eigenes_32.png", "Size=32",
              "[Ansicht]", "Hintergrund=Schwarz", "Zoom=Größe anpassen", "Vollbild=1"]
    lines.append("[Zuletzt]")
    number = 0
    while sum(len(line) + 2 for line in lines) < (size or 21 * 1024) - 200:
        lines.append("Datei%03d=D:\\Bilder\\Urlaub in Österreich %d\\Straße_%04d.jpg" % (number, number % 7, number))
        number += 1
    lines += ["[Diashow]", "Pause=5000", "Übergang=Überblenden", "Zufällig=0"]
    if size:
        lines.append("Ende=" + "x" * (size - sum(len(line) + 2 for line in lines) - len("Ende=") - 2))
    data = ("\r\n".join(lines) + "\r\n").encode("cp1252")
    assert len(data) == size if size else 20 * 1024 < len(data) < 22 * 1024, len(data)
    return data


def is_settings_file(path):
    return os.path.basename(path).startswith(SETTINGS)


def first_write(kinds, path):
    """The first write into the settings file or anything beside it of its
    name."""
    return "MODIFY" in kinds and is_settings_file(path)


def entry_write():
    """A matcher for the first write into the settings file's copy after the
    copy was made and closed: an entry going in."""
    copy_closed = [False]

    def matches(kinds, path):
        if os.path.basename(path) != COPY:
            return False
        if "CLOSE_WRITE" in kinds:
            copy_closed[0] = True
        return copy_closed[0] and "MODIFY" in kinds
    return matches


def settings_in_place(kinds, path):
    return "MOVED_TO" in kinds and os.path.basename(path) == SETTINGS


# Moments of the settings step: (name, matcher, what the file is after the
# kill: "as before" byte for byte, or "complete", every entry written).
MOMENTS = [
    ("first write", lambda: first_write, "as before"),
    ("an entry written", entry_write, "as before"),
    ("file replaced", lambda: settings_in_place, "complete"),
]


class KilledWhileWritingSettings(harness.ScenarioTest):
    def expect_entries(self, settings, before):
        """The user's entries as they were, with the language that every
        installation writes."""
        expected = {section: dict(entries) for section, entries in before.items()}
        expected["Language"] = {"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}
        self.assertEqual(expected, settings)

    def state_of(self, data, original, before):
        """"as before" or "complete"; a file in any other state fails."""
        if data == original:
            return "as before"
        self.assertFalse(data.startswith(b"\xff\xfe"), "killed after the conversion")
        self.expect_entries(parse_ini(data.decode("cp1252")), before)
        return "complete"

    def test_a_killed_run_leaves_the_settings_whole_and_the_next_run_keeps_them(self):
        p = self.prefix("killed")
        original = user_settings()
        before = parse_ini(original.decode("cp1252"))
        for number, (moment, matcher, state) in enumerate(MOMENTS, 1):
            with self.subTest(moment=moment):
                # An earlier version's folder with the user's settings. The
                # kill lands a little after the event; a run that ended, or
                # went past the moment, first is tried again over the same
                # settings.
                folder = "%s%d" % (FOLDER, number)
                ini = p.unix_path(folder + "\\" + SETTINGS)
                os.makedirs(p.unix_path(folder))
                for _ in range(3):
                    with open(ini, "wb") as f:
                        f.write(original)
                    hit, code = kill_at(p, p.unix_path(folder), matcher(), harness.SETUP, "/silent",
                                        "/folder=" + folder, cwd=p.start_folder())
                    self.assertIsNotNone(hit, "the moment never came")
                    killed = code == -signal.SIGKILL
                    with open(ini, "rb") as f:
                        reached = self.state_of(f.read(), original, before)
                    if killed and reached == state:
                        break
                self.assertTrue(killed, "every run ended before it was killed")
                self.assertEqual(state, reached, "every kill landed past the moment")
                if state == "as before":  # the next run removes what it left
                    self.assertTrue(os.path.exists(p.unix_path(folder + "\\" + COPY)))

                self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
                self.expect_entries(unicode_settings(ini), before)
                self.assertEqual([], file_state.leftovers(p.unix_path(folder)))
                self.assertEqual([], file_state.missing_or_different(p.unix_path(folder)))


class SettingsOnAFullDrive(harness.ScenarioTest):
    def test_a_copy_that_did_not_reach_the_disk_never_replaces_the_settings(self):
        # The user's settings end just below a page boundary of a drive with
        # room for one copy of them: the copy is made, but the entries that
        # the run adds make it one page longer, which the profile functions
        # do not always report.
        p = self.prefix("full")
        drive = TmpfsDrive(self, p, 256)
        folder = drive.unix("E:\\Settings")
        os.makedirs(folder)
        original = user_settings(5 * PAGE - 20, language=False)
        with open(os.path.join(folder, SETTINGS), "wb") as f:
            f.write(original)
        drive.leave_free(5 * PAGE)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, "/ini=E:\\Settings"))
        self.assertEqual([SETTINGS], os.listdir(folder))
        with open(os.path.join(folder, SETTINGS), "rb") as f:
            self.assertEqual(original, f.read())

        # With room, the next run writes and converts them.
        drive.leave_free(20 * PAGE)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, "/ini=E:\\Settings"))
        self.assertEqual([SETTINGS], os.listdir(folder))
        expected = parse_ini(original.decode("cp1252"))
        expected["Language"] = {"DLL": "DEUTSCH.DLL", "Lang": "Deutsch"}
        self.assertEqual(expected, unicode_settings(os.path.join(folder, SETTINGS)))


# Settings folders in several scripts; the first one fits code page 1252.
FOLDERS = [
    ("Latin-1", "C:\\Daten\\Grüße"),
    ("Cyrillic", "C:\\Настройки\\Глиммора"),
    ("Greek", "C:\\Ρυθμίσεις\\Γκλίμορα"),
    ("CJK", "C:\\设置\\图片查看器"),
    ("outside the BMP", "C:\\Noten \U0001D11E\\Glimmora \U0001F600"),
]


class SettingsFoldersInAnyScript(harness.ScenarioTest):
    def test_the_settings_folder_reads_back_exactly(self):
        p = self.prefix("scripts")
        program_ini = FOLDER + "\\" + SETTINGS
        os.makedirs(p.unix_path(FOLDER))
        with open(p.unix_path(program_ini), "wb") as f:
            f.write("[Others]\r\nEigene=Grüße aus Köln\r\n".encode("cp1252"))
        for script, folder in FOLDERS:
            with self.subTest(script=script):
                self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER, "/ini=" + folder))
                self.assertEqual([folder, "Grüße aus Köln"],
                                 read_profile_entries(p, program_ini, [("Others", "INI_Folder"), ("Others", "Eigene")]))
                settings = folder + "\\" + SETTINGS
                self.assertEqual(["DEUTSCH.DLL", "Deutsch"],
                                 read_profile_entries(p, settings, [("Language", "DLL"), ("Language", "Lang")]))
                unicode_settings(p.unix_path(settings))
                with open(p.unix_path(program_ini), "rb") as f:
                    # A folder that the ANSI code page holds leaves the
                    # program's file in that form.
                    self.assertEqual(script != "Latin-1", f.read().startswith(b"\xff\xfe"))
                self.assertEqual([], file_state.leftovers(p.unix_path(FOLDER)))
                self.assertEqual([], file_state.leftovers(p.unix_path(folder)))


if __name__ == "__main__":
    harness.main()
