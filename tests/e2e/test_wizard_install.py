"""Whole installations through the real wizard: the what's new, associations,
ready and finish pages, the association question, a failed run, the running
viewer, and the finish page's actions."""
import os
import time

import file_state
import format_rows
import harness
import wizard
from shell_scenarios import CAPABILITIES, FILE_EXTS, HKLM_CLASSES, UNINSTALL, key, sz
from test_payload_install import unicode_settings
from wizard import IDNO, IDOK, IDYES

FOLDER = "C:\\Glimmora Test"
STRING_9 = ("Sie möchten die aktuellen Verknüpfungen ändern und einen oder mehrere Dateitypen mit "
            "Glimmora verknüpfen!\n\nSind Sie sicher!?")
STRING_10 = ("Warnung: Glimmora läuft!\nBeenden Sie bitte Glimmora bevor Sie mit der "
             "Installation fortsetzen!")
STRING_11 = ("Kann Zielverzeichnis nicht erstellen!\n\nBitte überprüfen Sie Ihre Schreibrechte und "
             "System-Policies!\n\nVersuchen Sie das Zielverzeichnis zuerst händisch zu erstellen.")
STRING_7 = ("Fehler beim Installieren!\n\nÜberprüfen Sie bitte ob Glimmora läuft, das Zielverzeichnis voll ist "
            "oder keine Schreibrechte vorhanden sind!\n\n(Der Installer sollte im ADMIN-Modus gestartet werden, "
            "z.B. den Installer mit der rechten Maustaste anklicken)")
FAQ_URL = "https://www.glimmora.example/faq/"
RUN_MUTEX = "Global\\Glimmora32.SetupInstallRun"
CHOSEN_ROWS = (0, 2, 30)
ASSOC_QUESTION = wizard.msgbox(wizard.TITLE, STRING_9, IDNO)
# The finish page's uninstall instruction: the group's link where the setup
# creates it, the list of installed programs where it does not.
HINT_START_MENU = ('Glimmora deinstallieren?\n\nGehen Sie zu "Start->Programme->Glimmora" und '
                   'starten Sie "Glimmora deinstallieren".')
UNINSTALL_HINTS = {
    "winxp": HINT_START_MENU,
    "win7": HINT_START_MENU,
    "win8": 'Glimmora deinstallieren?\n\nGehen Sie zu "Systemsteuerung->Programme und Features" '
            'und deinstallieren Sie "Glimmora".',
    "win10": 'Glimmora deinstallieren?\n\nGehen Sie zu "Einstellungen->Apps" und deinstallieren '
             'Sie "Glimmora".',
}
# What every run on Windows 10 points at the viewer, chosen or not.
WIN10_ALWAYS = {"jpg", "png", "tif"}
HKCU_CLASSES = r"HKEY_CURRENT_USER\SOFTWARE\Classes"


def extensions_of(rows):
    return [e for e in format_rows.EXTENSIONS if e.row in rows]


def seed_user_associations(p):
    """Choices of another program before the run, on chosen rows (ANI is
    row 0) and on the three that a confirmed run always points."""
    p.reg_add(HKLM_CLASSES + r"\.ani", None, "Other.ani")
    p.reg_add(HKLM_CLASSES + r"\.jpg", None, "Other.jpg")
    p.reg_add(FILE_EXTS + r"\.ani\UserChoice", "Progid", "Other.ani")
    p.reg_add(FILE_EXTS + r"\.ani\UserChoice", "Hash", "abc")
    p.reg_add(FILE_EXTS + r"\.png\UserChoice", "Progid", "Other.png")


def user_associations(p):
    """Every place that says which program opens a file type: the extension
    keys of the machine and of the user, the per-user FileExts with their
    UserChoice keys, and the keys that hide built-in apps."""
    def below(root, *starts):
        return {k: v for k, v in p.reg_export(root).items()
                if k.startswith(tuple(key(root, start) for start in starts))}
    return {"machine": below(HKLM_CLASSES, "."),
            "user": below(HKCU_CLASSES, ".", "appx"),
            "file_exts": p.reg_export(FILE_EXTS)}


class WizardRuns:
    """Runs through the wizard that several test classes share."""

    def start(self, p):
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        return w

    def to_ready_page(self, w, folder=FOLDER):
        w.run("settext 1000 " + folder, "press next", "wait-page 1 30", "press next",
              "wait-page 2 30", "press next", "wait-page 3 30")

    def choose_rows(self, w, rows):
        w.run("press back", "wait-page 2 30", "click 3311", "click 1081",
              *["list-set %d 2" % row for row in rows])

    def finish(self, w, *clear):
        """Leaves the finish page with the given check boxes cleared."""
        state = w.query(*["click %d" % box for box in clear], "press cancel", "wait-gone 30")
        self.assertEqual("1", state["gone"])
        self.assertEqual(0, w.wait())

    def association_run(self, windows, answer, name=None, seed=None):
        """A run with rows chosen; answer is the driver's command that
        answers the association question. seed(p) runs before the setup."""
        p = self.prefix(name or "assoc-%s-%s" % (windows, "yes" if answer == "msgbox %d" % IDYES else "no"),
                        windows)
        if seed:
            seed(p)
        w = self.start(p)
        self.to_ready_page(w)
        self.choose_rows(w, CHOSEN_ROWS)
        state = w.query("press next", "wait-page 3 30", "press next", answer, "wait-page 4 300")
        self.assertEqual(ASSOC_QUESTION, state["msgbox 0"])
        self.finish(w, 1022, 1020)
        return p

    def check_no_association_changed(self, windows, answer, name):
        """Anything but yes to the question: every association of the user's
        reads back as before the run; the viewer is only offered as a choice
        (its classes and capabilities)."""
        before = {}

        def seed(p):
            seed_user_associations(p)
            before.update(user_associations(p))

        p = self.association_run(windows, answer, name, seed)
        self.assertIn(key(FILE_EXTS, ".ani", "userchoice"), before["file_exts"])
        after = user_associations(p)
        for place in ("machine", "user", "file_exts"):
            with self.subTest(windows=windows, place=place):
                self.assertEqual(before[place], after[place])
        classes = p.reg_export(HKLM_CLASSES)
        self.assertEqual(sz("Glimmora ANI File"), classes[key(HKLM_CLASSES, "glimmora.ani")][""])
        capabilities = p.reg_export(CAPABILITIES)[key(CAPABILITIES)]
        self.assertEqual(len(format_rows.EXTENSIONS), len(capabilities))
        self.assertEqual(sz("Glimmora.ani"), capabilities[".ani"])


class WizardInstall(WizardRuns, harness.ScenarioTest):
    def machine_pointed(self, p):
        """The extensions whose machine-wide key names a Glimmora ProgID."""
        classes = p.reg_export(HKLM_CLASSES)
        return {e.ext for e in format_rows.EXTENSIONS
                if classes.get(key(HKLM_CLASSES, "." + e.ext), {}).get("", ("", ""))[1]
                .startswith("Glimmora.")}

    def test_installation_with_the_defaults(self):
        for windows in ("winxp", "win10"):
            with self.subTest(windows=windows):
                self.install_with_defaults(windows)

    def install_with_defaults(self, windows):
        p = self.prefix("defaults-" + windows, windows)
        w = self.start(p)
        notes = w.query("settext 1000 " + FOLDER + "  ", "press next", "wait-page 1 30",
                        "text 1000")["text 1000"]
        self.assertTrue(notes.startswith("\ufeffNeu in Glimmora 4.56\r\n"), notes[:40])
        self.assertTrue(notes[-1].isalnum(), notes[-20:])

        assoc = w.query("press next", "wait-page 2 30", "checked 3311", "enabled 1579",
                        "enabled 1091", "enabled 1080", "enabled 1081", "visible 1037",
                        "list-count", "list-info", "list-text 0 0", "list-text 0 1",
                        "list-text 60 0", "list-state 0", "list-state 60")
        bk, text, style, width, col0, col1, dpi = assoc.pop("list-info").split()
        self.assertEqual(("c0c0c0", "0080ff", "24"), (bk, text, style))
        self.assertEqual((int(width) // 3, 2 * int(width) // 3 - 25 * int(dpi) // 96),
                         (int(col0), int(col1)))
        self.assertEqual({"pressed next": "1", "checked 3311": "0", "enabled 1579": "0",
                          "enabled 1091": "0",
                          "enabled 1080": "0", "enabled 1081": "0",
                          "visible 1037": "1" if windows == "winxp" else "0",
                          "list-count": "61", "list-text 0 0": "ANI",
                          "list-text 0 1": "Animated Windows Cursors *", "list-text 60 0": "WMA",
                          "list-state 0": "1", "list-state 60": "1"}, assoc)

        ready = w.query("press next", "wait-page 3 30", "text 1010", "checked 1038", "checked 1039",
                        "visible 1044", "visible 1040", "visible 1042")
        in_target = "1" if windows == "winxp" else "0"
        self.assertEqual({"pressed next": "1", "text 1010": "Zielverzeichnis: " + FOLDER,
                          "checked 1038": in_target,
                          "checked 1039": "1" if in_target == "0" else "0", "visible 1044": "0",
                          "visible 1040": "0", "visible 1042": "0"}, ready)
        if windows == "win10":
            # A choice made before going back is not kept.
            again = w.query("click 1038", "press back", "wait-page 2 30", "press next",
                            "wait-page 3 30", "checked 1038", "checked 1039")
            self.assertEqual({"checked 1038": "0", "checked 1039": "1", "pressed back": "1",
                              "pressed next": "1"}, again)

        finish = w.query("press next", "no-modal", "wait-page 4 300", "title", "checked 1022",
                         "checked 1020", "enabled 12323", "enabled 12324", "text 2", "text 1015",
                         "text 1024")
        self.assertEqual({"pressed next": "1", "no-modal": "1", "title": wizard.TITLE,
                          "checked 1022": "1", "checked 1020": "1", "enabled 12323": "0",
                          "enabled 12324": "0", "text 2": "&Fertig stellen",
                          "text 1015": "Einrichtung abgeschlossen!",
                          "text 1024": UNINSTALL_HINTS[windows]}, finish)
        self.finish(w, 1022, 1020)

        target = p.unix_path(FOLDER + "\\")
        self.assertTrue(os.path.isfile(os.path.join(target, "glimmora32.exe")))
        user = p.user_folder()
        self.assertTrue(os.path.isfile(os.path.join(user, "Desktop", "Glimmora.lnk")))
        self.assertTrue(os.path.isfile(os.path.join(user, "Desktop", "Glimmora Thumbnails.lnk")))
        group = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                             "Programs", "Glimmora")
        self.assertTrue(os.path.isdir(group), group)
        uninstall = p.reg_export(UNINSTALL + "\\Glimmora")
        self.assertEqual(sz(FOLDER + "\\"), uninstall[key(UNINSTALL, "Glimmora")]["InstallLocation"])
        appdata_ini = os.path.join(user, "AppData", "Roaming", "Glimmora", "glimmora32.ini")
        target_ini = os.path.join(target, "glimmora32.ini")
        settings = unicode_settings(target_ini if windows == "winxp" else appdata_ini)
        self.assertIn("Language", settings)
        self.assertEqual(set() if windows == "winxp" else WIN10_ALWAYS, self.machine_pointed(p))

    def test_without_the_group_the_hint_names_the_list_of_installed_programs(self):
        # On XP and 7 the group holds the uninstall link; without the group
        # the finish page points at the control panel instead.
        hints = {"winxp": 'Glimmora deinstallieren?\n\nGehen Sie zu "Systemsteuerung->Software" und '
                          'deinstallieren Sie "Glimmora".',
                 "win7": UNINSTALL_HINTS["win8"]}
        for windows, hint in hints.items():
            with self.subTest(windows=windows):
                p = self.prefix("no-group-" + windows, windows)
                w = self.start(p)
                w.run("click 1012")
                self.to_ready_page(w)
                finish = w.query("press next", "no-modal", "wait-page 4 300", "text 1024")
                self.assertEqual(hint, finish["text 1024"])
                self.finish(w, 1022, 1020)

    def test_chosen_rows_are_associated_after_yes(self):
        p = self.association_run("win10", "msgbox %d" % IDYES)
        self.assertEqual({e.ext for e in extensions_of(CHOSEN_ROWS)} | WIN10_ALWAYS,
                         self.machine_pointed(p))
        choice = p.reg_export(FILE_EXTS).get(key(FILE_EXTS, ".ani", "userchoice"))
        self.assertEqual({"Progid": sz("Glimmora.ani")}, choice)

    def test_no_to_the_question_changes_no_association_on_windows_7_and_10(self):
        for windows in ("win7", "win10"):
            self.check_no_association_changed(windows, "msgbox %d" % IDNO, "assoc-no-" + windows)

    def test_no_to_the_question_writes_no_file_type_on_windows_xp(self):
        p = self.association_run("winxp", "msgbox %d" % IDNO)
        classes = p.reg_export(HKLM_CLASSES)
        self.assertEqual([], [k for k in classes if k.startswith(key(HKLM_CLASSES, "glimmora."))])
        self.assertEqual(set(), self.machine_pointed(p))

    def test_rows_checked_with_3311_cleared_associate_nothing_and_ask_nothing(self):
        p = self.prefix("assoc-cleared", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        self.choose_rows(w, CHOSEN_ROWS)
        cleared = w.query("click 3311", "enabled 1579", "list-info", "list-state 2", "list-state 1")
        self.assertEqual(("0", "2", "1"), (cleared["enabled 1579"], cleared["list-state 2"],
                                           cleared["list-state 1"]))
        self.assertEqual(["c0c0c0", "0080ff"], cleared["list-info"].split()[:2])
        state = w.query("press next", "wait-page 3 30", "press next", "no-modal", "wait-page 4 300")
        self.assertEqual("1", state["no-modal"])
        self.finish(w, 1022, 1020)
        self.assertEqual(WIN10_ALWAYS, self.machine_pointed(p))

    def test_the_selection_buttons_and_the_colours_of_the_list(self):
        p = self.prefix("selection", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        w.run("press back", "wait-page 2 30")
        enabled = w.query("click 3311", "enabled 1579", "enabled 1091", "list-info")
        self.assertEqual(("1", "1"), (enabled["enabled 1579"], enabled["enabled 1091"]))
        self.assertNotEqual(["c0c0c0", "0080ff"], enabled["list-info"].split()[:2])
        rows = ["list-state %d" % row for row in (0, 46, 47, 60)]
        self.assertEqual(["2", "2", "1", "1"],
                         list(w.query("list-set 50 2", "click 1091", *rows).values()))
        self.assertEqual(["2"] * 4, list(w.query("click 1080", *rows).values()))
        self.assertEqual(["1"] * 4, list(w.query("click 1081", *rows).values()))
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 30")

    def test_an_uncreatable_folder_goes_back_to_the_welcome_page_with_everything_kept(self):
        p = self.prefix("uncreatable", "win10")
        w = self.start(p)
        w.run("click 1021")
        self.to_ready_page(w, "Q:\\Glimmora")
        state = w.query("press next", "msgbox %d" % IDOK, "wait-page 0 60", "text 1000",
                        "checked 1011", "checked 1021", "checked 1012", "enabled 12323",
                        "enabled 12324", "enabled 2", "title")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.msgbox(wizard.TITLE, STRING_11, IDOK),
                          "text 1000": "Q:\\Glimmora", "checked 1011": "1", "checked 1021": "0",
                          "checked 1012": "1", "enabled 12323": "0", "enabled 12324": "1",
                          "enabled 2": "1", "title": wizard.TITLE}, state)
        again = w.query("press next", "wait-page 1 30", "press next", "wait-page 2 30",
                        "press next", "wait-page 3 30", "visible 1044")
        # The notice was for the run only.
        self.assertEqual("0", again["visible 1044"])
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 30")
        self.assertEqual({}, p.reg_export(UNINSTALL + "\\Glimmora"))

    def test_a_folder_in_the_viewers_place_fails_the_run_and_goes_back_to_the_welcome_page(self):
        p = self.prefix("in-the-way", "win10")
        target = p.unix_path(FOLDER)
        os.makedirs(os.path.join(target, "glimmora32.exe"))
        before = file_state.snapshot(target)
        w = self.start(p)
        self.to_ready_page(w)
        state = w.query("press next", "msgbox %d" % IDOK, "wait-page 0 60", "text 1000", "enabled 12324")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.msgbox(wizard.TITLE, STRING_7, IDOK),
                          "text 1000": FOLDER, "enabled 12324": "1"}, state)
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 30")
        self.assertEqual(before, file_state.snapshot(target))
        self.assertEqual({}, p.reg_export(UNINSTALL + "\\Glimmora"))
        self.assertEqual([], file_state.temp_copies(p))

    def test_the_ready_page_waits_while_another_setup_installs(self):
        p = self.prefix("other-setup", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        ready = os.path.join(p.root, "held")
        holder = p.start(os.path.join(harness.TEST_BIN, "hold_mutex.exe"), RUN_MUTEX,
                         harness.windows_path_of(ready))
        self.addCleanup(holder.kill)
        self.assertTrue(harness.wait_for_file(ready), "the mutex could not be held")
        # Next, pressed by a driver of its own: it returns once the run is over.
        script, out = os.path.join(p.root, "press-next.txt"), os.path.join(p.root, "press-next.out")
        with open(script, "w") as f:
            f.write("wait-sheet 30\npress next\nwait-page 4 60\npage\n")
        pressing = p.start(wizard.DRIVER, harness.windows_path_of(script), harness.windows_path_of(out))
        time.sleep(3)
        # The sheet still answers while its run waits, with its notice shown,
        # and nothing is written.
        self.assertEqual({"page": "3", "enabled 12324": "0", "visible 1044": "1"},
                         w.query("page", "enabled 12324", "visible 1044"))
        self.assertFalse(os.path.exists(p.unix_path(FOLDER)))
        holder.kill()  # the other setup ends
        holder.wait()
        self.assertEqual(0, pressing.wait(timeout=120))
        with open(out) as f:
            self.assertEqual(["pressed next 1", "page 4"], f.read().split("\n")[:2])
        self.assertEqual([], file_state.missing_or_different(p.unix_path(FOLDER)))
        self.finish(w, 1022, 1020)

    def test_a_running_viewer_stops_the_ready_page(self):
        p = self.prefix("viewer-running", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"),
                         harness.windows_path_of(ready))
        self.addCleanup(viewer.kill)
        self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
        state = w.query("press next", "msgbox %d" % IDOK, "page", "visible 1044", "enabled 12324")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.msgbox(wizard.TITLE, STRING_10, IDOK),
                          "page": "3", "visible 1044": "0", "enabled 12324": "1"}, state)
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 30")
        self.assertFalse(os.path.exists(p.unix_path(FOLDER)))

    def test_the_finish_page_opens_the_faq_and_starts_the_viewer(self):
        p = self.prefix("finish-actions", "win10")
        browser_log = wizard.register_fake_browser(p)
        record = os.path.join(p.root, "viewer-command-line.txt")
        p.env["GLIMMORA_VIEWER_RECORD"] = harness.windows_path_of(record)
        w = self.start(p)
        self.to_ready_page(w)
        w.run("press next", "wait-page 4 300")
        self.finish(w)
        self.assertTrue(harness.wait_for_file(record), "the viewer did not start")
        self.assertEqual({"foreground": "Glimmora"}, w.query("foreground", sheet=False))
        self.assertTrue(harness.wait_for_file(browser_log), "the browser did not start")
        with open(browser_log, encoding="utf-8") as f:
            self.assertIn('"%s"' % FAQ_URL, f.read())
        p.wine("taskkill", "/im", "glimmora32.exe")

    def test_the_finish_page_starts_the_viewer_from_the_folder_that_was_installed(self):
        # The field as typed names a folder "Glimmora " that does not exist;
        # the run resolves it, as it creates it, to C:\Glimmora\Neu\.
        p = self.prefix("finish-resolved", "win10")
        record = os.path.join(p.root, "viewer-command-line.txt")
        p.env["GLIMMORA_VIEWER_RECORD"] = harness.windows_path_of(record)
        w = self.start(p)
        self.to_ready_page(w, "C:\\Glimmora \\Neu")
        w.run("press next", "wait-page 4 300")
        self.assertTrue(os.path.isfile(p.unix_path("C:\\Glimmora\\Neu\\glimmora32.exe")))
        self.finish(w, 1022)
        self.assertTrue(harness.wait_for_file(record), "the viewer did not start")
        self.assertEqual({"foreground": "Glimmora"}, w.query("foreground", sheet=False))
        p.wine("taskkill", "/im", "glimmora32.exe")


if __name__ == "__main__":
    harness.main()
