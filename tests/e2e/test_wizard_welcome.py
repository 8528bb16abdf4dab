"""The wizard's sheet and its welcome page, driven through the real window:
the first display, the leave question, the folder check, the shortcut
options, the folder browser and the running-viewer warning."""
import os

import harness
import wizard
from wizard import IDCANCEL, IDNO, IDOK, IDYES

STRING_3 = "Installation beenden?"
STRING_5 = "Ungültiges Zielverzeichnis!"
STRING_10 = ("Warnung: Glimmora läuft!\nBeenden Sie bitte Glimmora bevor Sie mit der "
             "Installation fortsetzen!")
LEAVE_QUESTION = wizard.msgbox(wizard.TITLE, STRING_3, IDNO)


class WelcomePage(harness.ScenarioTest):
    def start(self, p):
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        return w

    def leave(self, w):
        self.assertEqual({"pressed cancel": "1", "msgbox 0": LEAVE_QUESTION, "gone": "1"},
                         w.query("press cancel", "msgbox %d" % IDYES, "wait-gone 20"))
        self.assertEqual(0, w.wait())

    def test_first_display(self):
        p = self.prefix("first")
        w = self.start(p)
        state = w.query("title", "page", "text 1013", "text 1056",
                        "checked 1011", "checked 1021", "checked 1012", "checked 1016", "checked 1017",
                        "enabled 1016", "enabled 1017", "text 12323", "enabled 12323",
                        "text 12324", "enabled 12324", "text 2", "text 1000", "text 1045")
        self.assertEqual({
            "title": wizard.TITLE, "page": "0",
            "text 1013": "Willkommen zur Glimmora 32 Installation!",
            "text 1056": "Dieses Programm wird Glimmora Version  4.56  (32 bit) auf Ihrem PC "
                         "installieren.\n(Bitte mit Admin-Rechten ausführen)",
            "checked 1011": "1", "checked 1021": "1", "checked 1012": "1",
            "checked 1016": "1", "checked 1017": "0", "enabled 1016": "1", "enabled 1017": "1",
            "text 12323": "< &Zurück", "enabled 12323": "0",
            "text 12324": "&Weiter >", "enabled 12324": "1", "text 2": "&Beenden",
            "text 1000": "C:\\Program Files\\Glimmora", "text 1045": "Glimmora EULA",
        }, state)
        self.leave(w)

    def test_an_earlier_installation_gives_the_target_folder(self):
        p = self.prefix("earlier")
        p.reg_add(r"HKLM\SOFTWARE\Classes\Glimmora\shell\open\command", None,
                  '"D:\\Alt\\Bilder\\glimmora32.exe" "%1"')
        w = self.start(p)
        self.assertEqual({"text 1000": "D:\\Alt\\Bilder\\"}, w.query("text 1000"))
        self.leave(w)

    def test_no_to_the_leave_question_keeps_every_page_as_it_was(self):
        p = self.prefix("stay")
        w = self.start(p)
        w.run("settext 1000 D:\\Eigene Programme\\Glimmora", "click 1019", "click 1021")
        for position in range(4):
            with self.subTest(position=position):
                lines = w.run("escape", "msgbox %d" % IDNO, "page",
                              "press cancel", "msgbox %d" % IDNO, "page",
                              "sysclose", "msgbox %d" % IDNO, "page", "title")
                page = "page %d" % position
                asked = "msgbox " + LEAVE_QUESTION
                self.assertEqual([asked, page, "pressed cancel 1", asked, page, asked, page,
                                  "title " + wizard.TITLE], lines)
            if position < 3:
                self.assertEqual({"pressed next": "1", "page": str(position + 1)},
                                 w.query("press next", "page"))
        back = w.query("press back", "press back", "press back", "page", "text 1000",
                       "checked 1011", "checked 1021", "checked 1012", "enabled 1016", "checked 1016")
        self.assertEqual({"pressed back": "1", "page": "0", "text 1000": "D:\\Eigene Programme\\Glimmora",
                          "checked 1011": "0", "checked 1021": "1", "checked 1012": "0",
                          "enabled 1016": "1", "checked 1016": "1"}, back)
        self.leave(w)

    def test_yes_to_the_leave_question_ends_the_wizard_from_each_way_out(self):
        p = self.prefix("leave")
        for way in ("escape", "press cancel", "sysclose"):
            with self.subTest(way=way):
                w = self.start(p)
                state = w.query("press next", way, "msgbox %d" % IDYES, "wait-gone 20")
                self.assertEqual(LEAVE_QUESTION, state["msgbox 0"])
                self.assertEqual("1", state["gone"])
                self.assertEqual(0, w.wait())

    def test_next_needs_a_folder_with_a_drive_part(self):
        p = self.prefix("folder-check")
        w = self.start(p)
        refused = wizard.msgbox(wizard.TITLE, STRING_5, IDOK)
        # A drive-relative folder would depend on the setup's current
        # directory; 218 characters are one more than the paths below allow.
        too_long = "D:\\" + "l" * 214 + "\\"
        for folder in ("", "\\\\server\\share", " C:\\Glimmora", "Glimmora", "C:Glimmora", "\\Glimmora",
                       too_long):
            with self.subTest(folder=folder):
                state = w.query("settext 1000 " + folder, "press next", "msgbox %d" % IDOK,
                                "page", "enabled 12323", "text 1000")
                self.assertEqual({"pressed next": "1", "msgbox 0": refused, "page": "0",
                                  "enabled 12323": "1", "text 1000": folder}, state)
        # Back is enabled now but leads nowhere; Next with a drive moves on.
        self.assertEqual({"pressed back": "1", "page": "0"}, w.query("press back", "page"))
        lines = w.run("settext 1000 D:\\x", "press next", "no-modal", "page",
                      "press back", "page", "enabled 12323")
        self.assertEqual(["pressed next 1", "no-modal 1", "page 1", "pressed back 1", "page 0",
                          "enabled 12323 0"], lines)
        self.leave(w)

    def test_keine_disables_the_scope_and_an_option_enables_it_again(self):
        p = self.prefix("shortcuts")
        w = self.start(p)
        options = ("checked 1011", "checked 1021", "checked 1012", "enabled 1016", "enabled 1017",
                   "checked 1016", "checked 1017")
        self.assertEqual(dict(zip(options, "0000010")), w.query("click 1019", *options))
        self.assertEqual(dict(zip(options, "0011110")), w.query("click 1012", *options))
        self.assertEqual(dict(zip(options, "0000010")), w.query("click 1012", *options))
        self.assertEqual(dict(zip(options, "1001110")), w.query("click 1011", *options))
        self.leave(w)

    def test_the_folder_browser_starts_at_the_field_and_adds_the_product_folder(self):
        p = self.prefix("browse")
        os.makedirs(p.unix_path("C:\\Tools\\GLIMMORA"))
        w = self.start(p)
        cases = [("C:\\windows", "C:\\windows\\Glimmora\\"),
                 ("C:\\Tools\\GLIMMORA\\", "C:\\Tools\\GLIMMORA\\")]
        for start, chosen in cases:
            with self.subTest(start=start):
                state = w.query("settext 1000 " + start, "click 1009", "msgbox %d" % IDOK, "text 1000")
                self.assertEqual(chosen, state["text 1000"])
        # Cancelled: the field stays as it is.
        state = w.query("settext 1000 C:\\windows", "click 1009", "msgbox %d" % IDCANCEL, "text 1000")
        self.assertEqual("C:\\windows", state["text 1000"])
        self.leave(w)

    def test_a_running_viewer_is_reported_on_every_visit_of_the_welcome_page(self):
        p = self.prefix("viewer-running")
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"),
                         harness.windows_path_of(ready))
        self.addCleanup(viewer.kill)
        self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
        w = self.start(p)
        warning = wizard.msgbox(wizard.TITLE, STRING_10, IDOK)
        self.assertEqual({"msgbox 0": warning},
                         w.query("startup-msgbox %d" % IDOK, sheet=False))
        lines = w.run("page", "press next", "page", "press back", "msgbox %d" % IDOK, "page")
        self.assertEqual(["page 0", "pressed next 1", "page 1", "pressed back 1",
                          "msgbox " + wizard.escape(warning), "page 0"], lines)
        self.leave(w)


if __name__ == "__main__":
    harness.main()
