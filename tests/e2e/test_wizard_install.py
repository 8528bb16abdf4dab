"""Whole installations through the real wizard: the what's new, associations,
ready and finish pages, the association question, a failed run, the running
viewer, and the finish page's actions."""
import os
import time

import file_state
import format_rows
import harness
import wizard
from product_texts import (CANNOT_CREATE_TARGET, FINISH_HEADING, FINISH_TEXT, ID_WIZBACK, ID_WIZNEXT,
                           IDC_ASSOC_ALL_USERS, IDC_ASSOC_LIST, IDC_CHECK_ALL_FORMATS, IDC_DESKTOP_SHORTCUT,
                           IDC_FINISH_HEADING, IDC_FOLDER_LINE, IDC_IMAGES_ONLY, IDC_INI_BROWSE, IDC_INI_CUSTOM,
                           IDC_INI_IN_APPDATA, IDC_INI_IN_TARGET, IDC_INSTALLING_LABEL, IDC_SHOW_FAQ,
                           IDC_START_MENU_GROUP, IDC_TARGET_FOLDER, IDC_THUMBNAILS_SHORTCUT,
                           IDC_UNCHECK_ALL_FORMATS, IDC_UNINSTALL_HINT, IDC_WHATS_NEW_TEXT, IDC_WRITE_ASSOC,
                           IDCANCEL, IDNO, IDOK, IDYES, FAQ_URL, INSTALL_FAILED, RUN_MUTEX, SHEET_TITLE,
                           TARGET_FOLDER_COLON, UNINSTALL_IN_CONTROL_PANEL, UNINSTALL_IN_SOFTWARE, VIEWER_RUNNING)
from settings_files import unicode_settings
from shell_scenarios import FILE_EXTS, HKLM_CLASSES, UNINSTALL, key, sz
from wizard_runs import ASSOC_QUESTION_BOX, CHOSEN_ROWS, FINISH_ACTIONS, FOLDER, UNINSTALL_HINTS, WizardRuns

LEAVE_BOX_TEXT = wizard.LEAVE_BOX
HINT_TEXT = f"text {IDC_UNINSTALL_HINT}"
# What every run on Windows 10 points at the viewer, chosen or not.
WIN10_ALWAYS = {"jpg", "png", "tif"}


def extensions_of(rows):
    return [e for e in format_rows.EXTENSIONS if e.row in rows]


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
        notes = w.query(f"settext {IDC_TARGET_FOLDER} " + FOLDER + "  ", "press next", "wait-page 1 30",
                        f"text {IDC_WHATS_NEW_TEXT}")[f"text {IDC_WHATS_NEW_TEXT}"]
        self.assertTrue(notes.startswith("\ufeffNeu in Glimmora 4.56\r\n"), notes[:40])
        self.assertTrue(notes[-1].isalnum(), notes[-20:])

        list_and_buttons = (IDC_ASSOC_LIST, IDC_IMAGES_ONLY, IDC_CHECK_ALL_FORMATS, IDC_UNCHECK_ALL_FORMATS)
        assoc = w.query("press next", "wait-page 2 30", f"checked {IDC_WRITE_ASSOC}",
                        *[f"enabled {c}" for c in list_and_buttons], f"visible {IDC_ASSOC_ALL_USERS}",
                        "list-count", "list-info", "list-text 0 0", "list-text 0 1",
                        "list-text 60 0", "list-state 0", "list-state 60")
        bk, text, style, width, col0, col1, dpi = assoc.pop("list-info").split()
        self.assertEqual(("c0c0c0", "0080ff", "24"), (bk, text, style))
        self.assertEqual((int(width) // 3, 2 * int(width) // 3 - 25 * int(dpi) // 96),
                         (int(col0), int(col1)))
        self.assertEqual({"pressed next": "1", f"checked {IDC_WRITE_ASSOC}": "0",
                          **{f"enabled {c}": "0" for c in list_and_buttons},
                          f"visible {IDC_ASSOC_ALL_USERS}": "1" if windows == "winxp" else "0",
                          "list-count": "61", "list-text 0 0": "ANI",
                          "list-text 0 1": "Animated Windows Cursors *", "list-text 60 0": "WMA",
                          "list-state 0": "1", "list-state 60": "1"}, assoc)

        hidden = (IDC_INSTALLING_LABEL, IDC_INI_CUSTOM, IDC_INI_BROWSE)
        ready = w.query("press next", "wait-page 3 30", f"text {IDC_FOLDER_LINE}", f"checked {IDC_INI_IN_TARGET}",
                        f"checked {IDC_INI_IN_APPDATA}", *[f"visible {c}" for c in hidden])
        in_target = "1" if windows == "winxp" else "0"
        self.assertEqual({"pressed next": "1", f"text {IDC_FOLDER_LINE}": TARGET_FOLDER_COLON + " " + FOLDER,
                          f"checked {IDC_INI_IN_TARGET}": in_target,
                          f"checked {IDC_INI_IN_APPDATA}": "1" if in_target == "0" else "0",
                          **{f"visible {c}": "0" for c in hidden}}, ready)
        if windows == "win10":
            # A choice made before going back is kept; the suggested one is
            # chosen again for this run.
            again = w.query(f"click {IDC_INI_IN_TARGET}", "press back", "wait-page 2 30", "press next",
                            "wait-page 3 30", f"checked {IDC_INI_IN_TARGET}", f"checked {IDC_INI_IN_APPDATA}",
                            f"click {IDC_INI_IN_APPDATA}")
            self.assertEqual({f"checked {IDC_INI_IN_TARGET}": "1", f"checked {IDC_INI_IN_APPDATA}": "0",
                              "pressed back": "1", "pressed next": "1"}, again)

        finish = w.query("press next", "no-modal", "wait-page 4 300", "title",
                         *[f"checked {c}" for c in FINISH_ACTIONS], f"enabled {ID_WIZBACK}",
                         f"enabled {ID_WIZNEXT}", f"text {IDCANCEL}", f"text {IDC_FINISH_HEADING}", HINT_TEXT)
        self.assertEqual({"pressed next": "1", "no-modal": "1", "title": SHEET_TITLE,
                          **{f"checked {c}": "1" for c in FINISH_ACTIONS}, f"enabled {ID_WIZBACK}": "0",
                          f"enabled {ID_WIZNEXT}": "0", f"text {IDCANCEL}": FINISH_TEXT,
                          f"text {IDC_FINISH_HEADING}": FINISH_HEADING,
                          HINT_TEXT: UNINSTALL_HINTS[windows]}, finish)
        self.finish(w, *FINISH_ACTIONS)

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
        hints = {"winxp": UNINSTALL_IN_SOFTWARE, "win7": UNINSTALL_IN_CONTROL_PANEL}
        for windows, hint in hints.items():
            with self.subTest(windows=windows):
                p = self.prefix("no-group-" + windows, windows)
                w = self.start(p)
                w.run(f"click {IDC_START_MENU_GROUP}")
                self.to_ready_page(w)
                finish = w.query("press next", "no-modal", "wait-page 4 300", HINT_TEXT)
                self.assertEqual(hint, finish[HINT_TEXT])
                self.finish(w, *FINISH_ACTIONS)

    def test_chosen_rows_are_associated_after_yes(self):
        p = self.association_run("win10", f"msgbox {IDYES}")
        self.assertEqual({e.ext for e in extensions_of(CHOSEN_ROWS)} | WIN10_ALWAYS,
                         self.machine_pointed(p))
        choice = p.reg_export(FILE_EXTS).get(key(FILE_EXTS, ".ani", "userchoice"))
        self.assertEqual({"Progid": sz("Glimmora.ani")}, choice)

    def test_no_to_the_question_changes_no_association_on_windows_7_and_10(self):
        for windows in ("win7", "win10"):
            self.check_no_association_changed(windows, f"msgbox {IDNO}", "assoc-no-" + windows)

    def test_no_to_the_question_writes_no_file_type_on_windows_xp(self):
        p = self.association_run("winxp", f"msgbox {IDNO}")
        classes = p.reg_export(HKLM_CLASSES)
        self.assertEqual([], [k for k in classes if k.startswith(key(HKLM_CLASSES, "glimmora."))])
        self.assertEqual(set(), self.machine_pointed(p))

    def test_rows_checked_with_the_registry_box_cleared_associate_nothing_and_ask_nothing(self):
        p = self.prefix("assoc-cleared", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        self.choose_rows(w, CHOSEN_ROWS)
        list_enabled = f"enabled {IDC_ASSOC_LIST}"
        cleared = w.query(f"click {IDC_WRITE_ASSOC}", list_enabled, "list-info", "list-state 2", "list-state 1")
        self.assertEqual(("0", "2", "1"), (cleared[list_enabled], cleared["list-state 2"], cleared["list-state 1"]))
        self.assertEqual(["c0c0c0", "0080ff"], cleared["list-info"].split()[:2])
        state = w.query("press next", "wait-page 3 30", "press next", "no-modal", "wait-page 4 300")
        self.assertEqual("1", state["no-modal"])
        self.finish(w, *FINISH_ACTIONS)
        self.assertEqual(WIN10_ALWAYS, self.machine_pointed(p))

    def test_the_selection_buttons_and_the_colours_of_the_list(self):
        p = self.prefix("selection", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        w.run("press back", "wait-page 2 30")
        list_enabled, images_enabled = f"enabled {IDC_ASSOC_LIST}", f"enabled {IDC_IMAGES_ONLY}"
        enabled = w.query(f"click {IDC_WRITE_ASSOC}", list_enabled, images_enabled, "list-info")
        self.assertEqual(("1", "1"), (enabled[list_enabled], enabled[images_enabled]))
        self.assertNotEqual(["c0c0c0", "0080ff"], enabled["list-info"].split()[:2])
        rows = ["list-state %d" % row for row in (0, 46, 47, 60)]
        self.assertEqual(["2", "2", "1", "1"],
                         list(w.query("list-set 50 2", f"click {IDC_IMAGES_ONLY}", *rows).values()))
        self.assertEqual(["2"] * 4, list(w.query(f"click {IDC_CHECK_ALL_FORMATS}", *rows).values()))
        self.assertEqual(["1"] * 4, list(w.query(f"click {IDC_UNCHECK_ALL_FORMATS}", *rows).values()))
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 30")

    def test_an_uncreatable_folder_goes_back_to_the_welcome_page_with_everything_kept(self):
        p = self.prefix("uncreatable", "win10")
        w = self.start(p)
        w.run(f"click {IDC_THUMBNAILS_SHORTCUT}")
        self.to_ready_page(w, "Q:\\Glimmora")
        boxes = (IDC_DESKTOP_SHORTCUT, IDC_THUMBNAILS_SHORTCUT, IDC_START_MENU_GROUP)
        state = w.query("press next", f"msgbox {IDOK}", "wait-page 0 60", f"text {IDC_TARGET_FOLDER}",
                        *[f"checked {box}" for box in boxes], f"enabled {ID_WIZBACK}",
                        f"enabled {ID_WIZNEXT}", f"enabled {IDCANCEL}", "title")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.setup_box(CANNOT_CREATE_TARGET, IDOK),
                          f"text {IDC_TARGET_FOLDER}": "Q:\\Glimmora", f"checked {IDC_DESKTOP_SHORTCUT}": "1",
                          f"checked {IDC_THUMBNAILS_SHORTCUT}": "0", f"checked {IDC_START_MENU_GROUP}": "1",
                          f"enabled {ID_WIZBACK}": "0", f"enabled {ID_WIZNEXT}": "1",
                          f"enabled {IDCANCEL}": "1", "title": SHEET_TITLE}, state)
        again = w.query("press next", "wait-page 1 30", "press next", "wait-page 2 30",
                        "press next", "wait-page 3 30", f"visible {IDC_INSTALLING_LABEL}")
        # The notice was for the run only.
        self.assertEqual("0", again[f"visible {IDC_INSTALLING_LABEL}"])
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 30")
        self.assertEqual({}, p.reg_export(UNINSTALL + "\\Glimmora"))

    def test_a_folder_in_the_viewers_place_fails_the_run_and_goes_back_to_the_welcome_page(self):
        p = self.prefix("in-the-way", "win10")
        target = p.unix_path(FOLDER)
        os.makedirs(os.path.join(target, "glimmora32.exe"))
        before = file_state.snapshot(target)
        w = self.start(p)
        self.to_ready_page(w)
        state = w.query("press next", f"msgbox {IDOK}", "wait-page 0 60", f"text {IDC_TARGET_FOLDER}",
                        f"enabled {ID_WIZNEXT}")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.setup_box(INSTALL_FAILED, IDOK),
                          f"text {IDC_TARGET_FOLDER}": FOLDER, f"enabled {ID_WIZNEXT}": "1"}, state)
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 30")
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
        self.assertEqual({"page": "3", f"enabled {ID_WIZNEXT}": "0", f"visible {IDC_INSTALLING_LABEL}": "1"},
                         w.query("page", f"enabled {ID_WIZNEXT}", f"visible {IDC_INSTALLING_LABEL}"))
        self.assertFalse(os.path.exists(p.unix_path(FOLDER)))
        holder.kill()  # the other setup ends
        holder.wait()
        self.assertEqual(0, pressing.wait(timeout=120))
        with open(out) as f:
            self.assertEqual(["pressed next 1", "page 4"], f.read().split("\n")[:2])
        self.assertEqual([], file_state.missing_or_different(p.unix_path(FOLDER)))
        self.finish(w, *FINISH_ACTIONS)

    def hold_run_lock(self, p):
        """Another setup's run, holding the run lock until it is killed."""
        ready = os.path.join(p.root, "held")
        holder = p.start(os.path.join(harness.TEST_BIN, "hold_run_lock.exe"), harness.windows_path_of(ready))
        self.addCleanup(holder.kill)
        self.assertTrue(harness.wait_for_file(ready), "the run lock could not be held")
        return holder

    def press_next_elsewhere(self, p):
        """Next, pressed by a driver of its own: it returns once the run is
        over (or given up)."""
        script, out = os.path.join(p.root, "press-next.txt"), os.path.join(p.root, "press-next.out")
        with open(script, "w") as f:
            f.write("wait-sheet 30\npress next\n")
        return p.start(wizard.DRIVER, harness.windows_path_of(script), harness.windows_path_of(out))

    def assert_nothing_installed(self, p):
        self.assertFalse(os.path.exists(p.unix_path(FOLDER)))
        self.assertEqual({}, p.reg_export(UNINSTALL + "\\Glimmora"))
        self.assertFalse(os.path.exists(os.path.join(p.user_folder(), "Desktop", "Glimmora.lnk")))
        self.assertEqual([], file_state.temp_copies(p))

    def test_leaving_while_the_run_waits_for_another_setup_installs_nothing(self):
        # Each way out asks once; yes ends the wizard at once, while the other
        # setup still runs, and nothing of the installation is made then or
        # later.
        # The close box and Alt+F4 arrive as the close command; another
        # program's request to close (taskkill) as WM_CLOSE.
        for way_out in ("sysclose", "taskkill"):
            with self.subTest(way_out=way_out):
                p = self.prefix("leave-waiting-" + way_out, "win10")
                w = self.start(p)
                self.to_ready_page(w)
                holder = self.hold_run_lock(p)
                pressing = self.press_next_elsewhere(p)
                time.sleep(3)
                if way_out == "taskkill":
                    p.wine("taskkill", "/im", os.path.basename(harness.SETUP))
                    state = w.query(f"msgbox {IDYES}", "wait-gone 30")
                else:
                    state = w.query("sysclose", f"msgbox {IDYES}", "wait-gone 30")
                self.assertEqual(LEAVE_BOX_TEXT, state["msgbox 0"])
                self.assertNotIn("msgbox 1", state)
                self.assertEqual("1", state["gone"])
                self.assertEqual(0, w.wait(timeout=60))
                self.assertIsNone(holder.poll(), "the other setup ended before the wizard")
                self.assertEqual(0, pressing.wait(timeout=60))
                holder.kill()
                holder.wait()
                self.assert_nothing_installed(p)

    def test_staying_while_the_run_waits_asks_once_and_installs_when_the_other_setup_ends(self):
        p = self.prefix("stay-waiting", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        holder = self.hold_run_lock(p)
        pressing = self.press_next_elsewhere(p)
        time.sleep(3)
        state = w.query("sysclose", f"msgbox {IDNO}", "no-modal", "page", f"enabled {IDCANCEL}")
        self.assertEqual({"msgbox 0": LEAVE_BOX_TEXT, "no-modal": "1", "page": "3", f"enabled {IDCANCEL}": "0"},
                         state)
        self.assert_nothing_installed(p)
        holder.kill()
        holder.wait()
        self.assertEqual(0, pressing.wait(timeout=120))
        w.run("wait-page 4 120")
        self.assertEqual([], file_state.missing_or_different(p.unix_path(FOLDER)))
        self.finish(w, *FINISH_ACTIONS)

    def test_the_close_command_does_nothing_once_the_run_installs(self):
        # The association question comes after the files are in place: a
        # close command then neither asks nor ends anything.
        p = self.prefix("close-installing", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        self.choose_rows(w, CHOSEN_ROWS)
        w.run("press next", "wait-page 3 30")
        pressing = self.press_next_elsewhere(p)
        state = w.query("wait-msgbox 120", "sysclose", f"msgbox {IDNO}", "wait-page 4 300", "no-modal")
        self.assertEqual({"msgbox 0": ASSOC_QUESTION_BOX, "no-modal": "1"}, state)
        self.assertEqual(0, pressing.wait(timeout=120))
        self.assertEqual([], file_state.missing_or_different(p.unix_path(FOLDER)))
        self.finish(w, *FINISH_ACTIONS)

    def test_a_running_viewer_stops_the_ready_page(self):
        p = self.prefix("viewer-running", "win10")
        w = self.start(p)
        self.to_ready_page(w)
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"),
                         harness.windows_path_of(ready))
        self.addCleanup(viewer.kill)
        self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
        state = w.query("press next", f"msgbox {IDOK}", "page", f"visible {IDC_INSTALLING_LABEL}",
                        f"enabled {ID_WIZNEXT}")
        self.assertEqual({"pressed next": "1", "msgbox 0": wizard.setup_box(VIEWER_RUNNING, IDOK),
                          "page": "3", f"visible {IDC_INSTALLING_LABEL}": "0", f"enabled {ID_WIZNEXT}": "1"}, state)
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 30")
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
        # Started by the desktop shell's process, with its rights, not by
        # the setup with an administrator's.
        self.assertEqual(0, p.wine(os.path.join(harness.TEST_BIN, "parent_process.exe"), "glimmora32.exe"))
        self.assertEqual("explorer.exe", p.last_output().lower())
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
        self.finish(w, IDC_SHOW_FAQ)
        self.assertTrue(harness.wait_for_file(record), "the viewer did not start")
        self.assertEqual({"foreground": "Glimmora"}, w.query("foreground", sheet=False))
        p.wine("taskkill", "/im", "glimmora32.exe")


if __name__ == "__main__":
    harness.main()
