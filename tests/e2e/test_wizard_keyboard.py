"""The wizard with the keyboard only, through the real window and real key
presses: the licence link, the what's new notes, and the finish page's way
out with its uninstall instruction on each Windows version."""
import harness
import wizard
from test_wizard_install import FAQ_URL, FOLDER, UNINSTALL_HINTS
from test_wizard_welcome import LEAVE_QUESTION
from wizard import IDNO, IDYES

EULA_URL = "https://www.glimmora.example/eula/"
LINK, BROWSE = 1045, 1009
NOTES = 1000
HINT = 1024


class KeyboardOnly(harness.ScenarioTest):
    def start(self, p):
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        return w

    def leave(self, w):
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 20")
        self.assertEqual(0, w.wait())

    def test_tab_reaches_the_licence_link_and_enter_and_space_open_it(self):
        p = self.prefix("licence-link")
        log = wizard.register_fake_browser(p)
        w = self.start(p)
        order = w.query("tab-to %d 20" % LINK)["tab-order"].split()
        # In the page's order: right after the folder browser's button.
        self.assertEqual(str(BROWSE), order[-2], order)

        # Enter opens the address; it does not press the default button Next.
        w.run("key enter")
        self.assertEqual(['"%s"' % EULA_URL], [line.split(" ", 2)[-1]
                                               for line in wizard.read_browser_log(log)])
        self.assertEqual({"page": "0", "no-modal": "1", "focus": str(LINK)},
                         w.query("page", "no-modal", "focus"))
        w.run("key space")
        self.assertEqual(2, len(wizard.read_browser_log(log, 2)))
        self.assertEqual({"page": "0", "focus": str(LINK)}, w.query("page", "focus"))
        self.leave(w)

    def test_the_notes_scroll_from_the_keyboard_and_nothing_in_them_changes(self):
        p = self.prefix("notes")
        w = self.start(p)
        w.run("settext 1000 " + FOLDER, "press next", "wait-page 1 30")
        # The notes, the page's only tab stop, have the focus on arrival, and
        # Tab comes back to them after the sheet's buttons.
        self.assertEqual({"focus": str(NOTES)}, w.query("focus"))
        order = w.query("tab-to %d 10" % NOTES)["tab-order"].split()
        self.assertEqual(str(NOTES), order[-1])
        before = w.query("text %d" % NOTES, "first-line %d" % NOTES)
        self.assertEqual("0", before["first-line %d" % NOTES])

        def scroll(key, comparison, line):
            state = w.query("key " + key, "wait-first-line %d %s %d 10" % (NOTES, comparison, line))
            return int(state["first-line %d" % NOTES])

        page = scroll("pgdn", "gt", 0)
        self.assertEqual(page + 1, scroll("down", "eq", page + 1))
        self.assertEqual(page, scroll("up", "eq", page))
        end = scroll("ctrl+end", "gt", page)
        self.assertEqual(0, scroll("ctrl+home", "eq", 0))
        self.assertEqual(end, scroll("ctrl+end", "gt", 0))
        self.assertEqual(0, scroll("pgup" if end == page else "ctrl+home", "eq", 0))

        # Typing changes nothing; the keys are read in order, so once the
        # scroll after them shows, they have all been handled.
        w.run("key x", "key delete", "key backspace", "key space", "key ctrl+x", "key 1")
        scroll("down", "eq", 1)
        self.assertEqual(before["text %d" % NOTES], w.query("text %d" % NOTES)["text %d" % NOTES])

        # Escape and Enter in the notes still reach the sheet: the leave
        # question, then Next.
        self.assertEqual({"msgbox 0": LEAVE_QUESTION, "page": "1", "focus": str(NOTES)},
                         w.query("key escape", "msgbox %d" % IDNO, "page", "focus"))
        self.assertEqual({"page": "2"}, w.query("key enter", "wait-page 2 30", "page"))
        self.leave(w)

    def test_the_finish_page_ends_from_enter_escape_and_the_close_box(self):
        cases = [("win8", "key enter"), ("win7", "key escape"), ("win10", "sysclose")]
        for windows, way in cases:
            with self.subTest(windows=windows, way=way):
                p = self.prefix("finish-" + windows, windows)
                log = wizard.register_fake_browser(p)
                w = self.start(p)
                w.run("settext 1000 " + FOLDER, "press next", "wait-page 1 30", "press next",
                      "wait-page 2 30", "press next", "wait-page 3 30", "press next",
                      "wait-page 4 300")
                # Enter, Escape and the close box all end the wizard without a
                # question, with its actions, from a control of the page.
                arrived = w.query("text %d" % HINT, "focus", "text 2", "click 1020")
                self.assertIn(arrived.pop("focus"), ("1022", "1020"))
                self.assertEqual({"text %d" % HINT: UNINSTALL_HINTS[windows],
                                  "text 2": "&Fertig stellen"}, arrived)
                self.assertEqual({"gone": "1"}, w.query(way, "wait-gone 30"))
                self.assertEqual(0, w.wait())
                self.assertEqual(['"%s"' % FAQ_URL], [line.split(" ", 2)[-1]
                                                     for line in wizard.read_browser_log(log)])


if __name__ == "__main__":
    harness.main()
