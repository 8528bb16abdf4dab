"""The wizard's sheet and its welcome page, driven through the real window:
the first display, the leave question, the folder check, the shortcut
options, the folder browser and the running-viewer warning."""
import os

import harness
import wizard
from product_texts import (BACK_TEXT, CANCEL_TEXT, EULA_LINK, ID_WIZBACK, ID_WIZNEXT, IDC_ALL_USERS,
                           IDC_BROWSE_FOLDER, IDC_CURRENT_USER, IDC_DESKTOP_SHORTCUT, IDC_EULA_LINK,
                           IDC_NO_SHORTCUTS, IDC_START_MENU_GROUP, IDC_TARGET_FOLDER, IDC_THUMBNAILS_SHORTCUT,
                           IDC_WELCOME_HEADING, IDC_WELCOME_TEXT, IDCANCEL, IDNO, IDOK, IDYES, INVALID_TARGET,
                           NEXT_TEXT, SHEET_TITLE, VIEWER_RUNNING, WELCOME_HEADING, WELCOME_TEXT)

FOLDER_TEXT = f"text {IDC_TARGET_FOLDER}"
# The shortcut options: the three boxes, then the two scope buttons.
OPTION_BOXES = (IDC_DESKTOP_SHORTCUT, IDC_THUMBNAILS_SHORTCUT, IDC_START_MENU_GROUP)
SCOPE_BUTTONS = (IDC_CURRENT_USER, IDC_ALL_USERS)


class WelcomePage(harness.ScenarioTest):
    def start(self, p):
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        return w

    def leave(self, w):
        self.assertEqual({"pressed cancel": "1", "msgbox 0": wizard.LEAVE_BOX, "gone": "1"},
                         w.query("press cancel", f"msgbox {IDYES}", "wait-gone 20"))
        self.assertEqual(0, w.wait())

    def test_first_display(self):
        p = self.prefix("first")
        w = self.start(p)
        expected = {
            "title": SHEET_TITLE, "page": "0",
            f"text {IDC_WELCOME_HEADING}": WELCOME_HEADING, f"text {IDC_WELCOME_TEXT}": WELCOME_TEXT,
            **{f"checked {box}": "1" for box in OPTION_BOXES},
            f"checked {IDC_CURRENT_USER}": "1", f"checked {IDC_ALL_USERS}": "0",
            **{f"enabled {button}": "1" for button in SCOPE_BUTTONS},
            f"text {ID_WIZBACK}": BACK_TEXT, f"enabled {ID_WIZBACK}": "0",
            f"text {ID_WIZNEXT}": NEXT_TEXT, f"enabled {ID_WIZNEXT}": "1", f"text {IDCANCEL}": CANCEL_TEXT,
            FOLDER_TEXT: "C:\\Program Files\\Glimmora", f"text {IDC_EULA_LINK}": EULA_LINK,
        }
        self.assertEqual(expected, w.query(*expected))
        self.leave(w)

    def test_an_earlier_installation_gives_the_target_folder(self):
        p = self.prefix("earlier")
        p.reg_add(r"HKLM\SOFTWARE\Classes\Glimmora\shell\open\command", None,
                  '"D:\\Alt\\Bilder\\glimmora32.exe" "%1"')
        w = self.start(p)
        self.assertEqual({FOLDER_TEXT: "D:\\Alt\\Bilder\\"}, w.query(FOLDER_TEXT))
        self.leave(w)

    def test_no_to_the_leave_question_keeps_every_page_as_it_was(self):
        p = self.prefix("stay")
        w = self.start(p)
        w.run(f"settext {IDC_TARGET_FOLDER} D:\\Eigene Programme\\Glimmora", f"click {IDC_NO_SHORTCUTS}",
              f"click {IDC_THUMBNAILS_SHORTCUT}")
        for position in range(4):
            with self.subTest(position=position):
                lines = w.run("escape", f"msgbox {IDNO}", "page",
                              "press cancel", f"msgbox {IDNO}", "page",
                              "sysclose", f"msgbox {IDNO}", "page", "title")
                page = "page %d" % position
                asked = "msgbox " + wizard.LEAVE_BOX
                self.assertEqual([asked, page, "pressed cancel 1", asked, page, asked, page,
                                  "title " + SHEET_TITLE], lines)
            if position < 3:
                self.assertEqual({"pressed next": "1", "page": str(position + 1)},
                                 w.query("press next", "page"))
        back = w.query("press back", "press back", "press back", "page", FOLDER_TEXT,
                       *[f"checked {box}" for box in OPTION_BOXES], f"enabled {IDC_CURRENT_USER}",
                       f"checked {IDC_CURRENT_USER}")
        self.assertEqual({"pressed back": "1", "page": "0", FOLDER_TEXT: "D:\\Eigene Programme\\Glimmora",
                          f"checked {IDC_DESKTOP_SHORTCUT}": "0", f"checked {IDC_THUMBNAILS_SHORTCUT}": "1",
                          f"checked {IDC_START_MENU_GROUP}": "0",
                          f"enabled {IDC_CURRENT_USER}": "1", f"checked {IDC_CURRENT_USER}": "1"}, back)
        self.leave(w)

    def test_yes_to_the_leave_question_ends_the_wizard_from_each_way_out(self):
        p = self.prefix("leave")
        for way in ("escape", "press cancel", "sysclose"):
            with self.subTest(way=way):
                w = self.start(p)
                state = w.query("press next", way, f"msgbox {IDYES}", "wait-gone 20")
                self.assertEqual(wizard.LEAVE_BOX, state["msgbox 0"])
                self.assertEqual("1", state["gone"])
                self.assertEqual(0, w.wait())

    def test_next_needs_a_folder_with_a_drive_part(self):
        p = self.prefix("folder-check")
        w = self.start(p)
        refused = wizard.setup_box(INVALID_TARGET, IDOK)
        # A drive-relative folder would depend on the setup's current
        # directory; 218 characters are one more than the paths below allow.
        too_long = "D:\\" + "l" * 214 + "\\"
        for folder in ("", "\\\\server\\share", " C:\\Glimmora", "Glimmora", "C:Glimmora", "\\Glimmora",
                       too_long):
            with self.subTest(folder=folder):
                state = w.query(f"settext {IDC_TARGET_FOLDER} " + folder, "press next", f"msgbox {IDOK}",
                                "page", f"enabled {ID_WIZBACK}", FOLDER_TEXT)
                self.assertEqual({"pressed next": "1", "msgbox 0": refused, "page": "0",
                                  f"enabled {ID_WIZBACK}": "1", FOLDER_TEXT: folder}, state)
        # Back is enabled now but leads nowhere; Next with a drive moves on.
        self.assertEqual({"pressed back": "1", "page": "0"}, w.query("press back", "page"))
        lines = w.run(f"settext {IDC_TARGET_FOLDER} D:\\x", "press next", "no-modal", "page",
                      "press back", "page", f"enabled {ID_WIZBACK}")
        self.assertEqual(["pressed next 1", "no-modal 1", "page 1", "pressed back 1", "page 0",
                          f"enabled {ID_WIZBACK} 0"], lines)
        self.leave(w)

    def test_keine_disables_the_scope_and_an_option_enables_it_again(self):
        p = self.prefix("shortcuts")
        w = self.start(p)
        options = ([f"checked {box}" for box in OPTION_BOXES] + [f"enabled {b}" for b in SCOPE_BUTTONS]
                   + [f"checked {b}" for b in SCOPE_BUTTONS])
        self.assertEqual(dict(zip(options, "0000010")), w.query(f"click {IDC_NO_SHORTCUTS}", *options))
        self.assertEqual(dict(zip(options, "0011110")), w.query(f"click {IDC_START_MENU_GROUP}", *options))
        self.assertEqual(dict(zip(options, "0000010")), w.query(f"click {IDC_START_MENU_GROUP}", *options))
        self.assertEqual(dict(zip(options, "1001110")), w.query(f"click {IDC_DESKTOP_SHORTCUT}", *options))
        self.leave(w)

    def test_the_folder_browser_starts_at_the_field_and_adds_the_product_folder(self):
        p = self.prefix("browse")
        os.makedirs(p.unix_path("C:\\Tools\\GLIMMORA"))
        w = self.start(p)
        cases = [("C:\\windows", "C:\\windows\\Glimmora\\"),
                 ("C:\\Tools\\GLIMMORA\\", "C:\\Tools\\GLIMMORA\\")]
        for start, chosen in cases:
            with self.subTest(start=start):
                state = w.query(f"settext {IDC_TARGET_FOLDER} " + start, f"click {IDC_BROWSE_FOLDER}",
                                f"msgbox {IDOK}", FOLDER_TEXT)
                self.assertEqual(chosen, state[FOLDER_TEXT])
        # Cancelled: the field stays as it is.
        state = w.query(f"settext {IDC_TARGET_FOLDER} C:\\windows", f"click {IDC_BROWSE_FOLDER}",
                        f"msgbox {IDCANCEL}", FOLDER_TEXT)
        self.assertEqual("C:\\windows", state[FOLDER_TEXT])
        self.leave(w)

    def test_a_running_viewer_is_reported_on_every_visit_of_the_welcome_page(self):
        p = self.prefix("viewer-running")
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"),
                         harness.windows_path_of(ready))
        self.addCleanup(viewer.kill)
        self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
        w = self.start(p)
        warning = wizard.setup_box(VIEWER_RUNNING, IDOK)
        self.assertEqual({"msgbox 0": warning},
                         w.query(f"startup-msgbox {IDOK}", sheet=False))
        lines = w.run("page", "press next", "page", "press back", f"msgbox {IDOK}", "page")
        self.assertEqual(["page 0", "pressed next 1", "page 1", "pressed back 1",
                          "msgbox " + wizard.escape(warning), "page 0"], lines)
        self.leave(w)


if __name__ == "__main__":
    harness.main()
