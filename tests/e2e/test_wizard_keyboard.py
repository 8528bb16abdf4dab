"""The wizard with the keyboard only, through the real window and real key
presses: the licence link, the what's new notes, the finish page's way out
with its uninstall instruction on each Windows version, the default button,
every access key of every page, and Escape in the wizard's questions."""
import harness
import wizard
from test_wizard_install import FAQ_URL, FOLDER, UNINSTALL_HINTS, WizardRuns
from test_wizard_welcome import LEAVE_QUESTION
from wizard import BACK, IDNO, IDYES, NEXT

EULA_URL = "https://www.glimmora.example/eula/"
LINK, BROWSE = 1045, 1009
NOTES = 1000
HINT = 1024


# The check boxes and radio buttons of each page, as the access-key table
# follows them.
BOXES = {0: (1011, 1021, 1012, 1016, 1017), 1: (), 2: (3311,), 3: (1038, 1039), 4: (1022, 1020)}
# Every access key of every page, typed with Alt from the page's control
# "start" (the folder field of the welcome page, where a clash with the
# sheet's buttons showed): page, key, the commands that wait for the one
# reaction, and what must have changed (check states; "page"; "msgbox": the
# message box that appeared and was answered). A key that must do nothing
# (a disabled button's) is followed by one that does something: keys are read
# in order, so the state after the second shows what the first did.
START = {0: 1000, 1: 1000, 2: 3311, 3: 1039, 4: 1020}
# A folder whose "&" the ready page's folder line must show as it is, not
# as a second access key B.
AMPERSAND_FOLDER = "C:\\Foto&Bild\\Glimmora"
ACCESS_KEYS = [
    (0, "a", ["wait-checked 1017 1 10"], {1017: 1, 1016: 0}),            # Für &alle Benutzer
    (0, "n", ["wait-checked 1016 1 10"], {1016: 1, 1017: 0}),            # &Nur für den aktuellen ...
    (0, "d", ["wait-checked 1011 0 10"], {1011: 0}),                     # ... auf dem &Desktop
    (0, "m", ["wait-checked 1021 0 10"], {1021: 0}),                     # Thu&mbnails-...
    (0, "k", ["wait-checked 1012 0 10"], {1012: 0}),                     # &Keine
    (0, "p", ["wait-checked 1012 1 10"], {1012: 1}),                     # ... -> &Programme
    (0, "u", ["msgbox %d" % wizard.IDCANCEL], {"msgbox": "browse"}),     # D&urchsuchen
    (0, "z", [], {}),                                                    # < &Zurück (disabled)
    (0, "b", ["msgbox %d" % IDNO], {"msgbox": LEAVE_QUESTION}),          # &Beenden
    (0, "w", ["wait-page 1 30"], {"page": 1}),                           # &Weiter >
    (1, "b", ["msgbox %d" % IDNO], {"msgbox": LEAVE_QUESTION}),
    (1, "z", ["wait-page 0 30"], {"page": 0}),
    (0, "w", ["wait-page 1 30"], {"page": 1}),
    (1, "w", ["wait-page 2 30"], {"page": 2}),
    (2, "r", ["wait-checked 3311 1 10"], {3311: 1}),                     # System-&Registry
    (2, "b", ["msgbox %d" % IDNO], {"msgbox": LEAVE_QUESTION}),
    (2, "z", ["wait-page 1 30"], {"page": 1}),
    (1, "w", ["wait-page 2 30"], {"page": 2}),
    (2, "w", ["wait-page 3 30"], {"page": 3}),
    (3, "g", ["wait-checked 1038 1 10"], {1038: 1, 1039: 0}),            # &Glimmora-Verzeichnis
    (3, "a", ["wait-checked 1039 1 10"], {1039: 1, 1038: 0}),            # "&Anwendungsdaten"
    (3, "b", ["msgbox %d" % IDNO], {"msgbox": LEAVE_QUESTION}),          # (not the hidden B&rowse)
    (3, "z", ["wait-page 2 30"], {"page": 2}),
    (2, "w", ["wait-page 3 30"], {"page": 3}),
    (3, "w", ["wait-page 4 300"], {"page": 4}),                          # installs
    (4, "a", ["wait-checked 1022 0 10"], {1022: 0}),                     # Glimmora F&AQs ...
    (4, "z", [], {}),                                                    # disabled
    (4, "w", [], {}),                                                    # disabled
    (4, "s", ["wait-checked 1020 0 10"], {1020: 0}),                     # Glimmora &starten
    (4, "f", ["wait-gone 30"], {"gone": 1}),                             # &Fertig stellen
]


class KeyboardOnly(WizardRuns, harness.ScenarioTest):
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

    def test_next_is_the_default_button_whichever_way_a_page_came_up(self):
        p = self.prefix("default-button")
        w = self.start(p)
        w.run("settext 1000 " + FOLDER)
        next_is_default = {"default": "%d %d" % (NEXT, NEXT)}
        self.assertEqual(next_is_default, w.query("default"))
        # Enter goes on from every page that Next brought up; Back by its
        # access key, by the mouse and by its button message, from each of the
        # pages 1 to 3, leaves Next the default too, and Enter goes on again
        # (never back, never nowhere).
        for page in (1, 2, 3):
            w.run("key enter", "wait-page %d 30" % page)
            self.assertEqual(next_is_default, w.query("default"))
            for way in ("key alt+z", "mouse %d" % BACK, "press back"):
                with self.subTest(page=page, way=way):
                    arrived = w.query(way, "wait-page %d 30" % (page - 1), "default", "no-modal")
                    self.assertEqual(next_is_default["default"], arrived["default"])
                    self.assertEqual("1", arrived["no-modal"])
                    self.assertEqual({"page": str(page)},
                                     w.query("key enter", "wait-page %d 30" % page, "page"))
        self.leave(w)

    def test_escape_in_the_leave_question_keeps_the_wizard(self):
        p = self.prefix("leave-escape")
        w = self.start(p)
        for way in ("press cancel", "key escape", "sysclose"):
            with self.subTest(way=way):
                state = w.query(way, "msgbox-key escape", "no-modal", "page", "title")
                self.assertEqual(LEAVE_QUESTION, state["msgbox 0"])
                self.assertEqual({"no-modal": "1", "page": "0", "title": wizard.TITLE},
                                 {k: state[k] for k in ("no-modal", "page", "title")})
        self.leave(w)

    def test_escape_to_the_association_question_changes_no_association(self):
        for windows in ("win7", "win10"):
            self.check_no_association_changed(windows, "msgbox-key escape", "assoc-escape-" + windows)

    def check_one_letter_per_control(self, w, position):
        """Every text of the page and of the sheet's buttons marks one letter
        at most, and no letter twice; the table tries each of them."""
        marked = {k.split()[1]: v.split() for k, v in w.query("access-keys").items()}
        self.assertEqual({}, {id_: v for id_, v in marked.items() if v[0] != "1"})
        letters = [v[1] for v in marked.values()]
        self.assertEqual(sorted(set(letters)), sorted(letters), marked)
        tried = {letter.upper() for page, letter, _, _ in ACCESS_KEYS if page == position}
        self.assertEqual(set(letters), tried)

    def test_every_access_key_reaches_exactly_its_own_control(self):
        p = self.prefix("access-keys")
        log = wizard.register_fake_browser(p)
        w = self.start(p)
        w.run("settext 1000 " + AMPERSAND_FOLDER)
        page = 0
        state = {box: int(w.query("checked %d" % box)["checked %d" % box]) for box in BOXES[0]}
        looked_at = set()
        for position, letter, reaction, changes in ACCESS_KEYS:
            if position not in looked_at:
                looked_at.add(position)
                with self.subTest(page=position):
                    self.check_one_letter_per_control(w, position)
            with self.subTest(page=position, key=letter):
                self.assertEqual(page, position)
                if "page" in changes or "gone" in changes:
                    self.assertEqual(position, int(w.query("page")["page"]))
                answer = w.query("focus-to %d" % START[position], "key alt+" + letter, *reaction)
                if "gone" in changes:
                    self.assertEqual("1", answer["gone"])
                    continue
                page = changes.get("page", page)
                if "page" in changes:
                    state = {box: int(w.query("checked %d" % box)["checked %d" % box])
                             for box in BOXES[page]}
                for box, value in changes.items():
                    if isinstance(box, int):
                        state[box] = value
                if "msgbox" in changes:
                    box = answer.get("msgbox 0", "")
                    if changes["msgbox"] == "browse":
                        # The shell's folder browser, not a box of the wizard.
                        self.assertNotEqual(wizard.TITLE, box.split("|")[0], box)
                        self.assertTrue(box.split("|")[0], box)
                    else:
                        self.assertEqual(changes["msgbox"], box)
                if page == 3 and position == 2:
                    ready_line = w.query("text 1010")
                seen = w.query("page", "no-modal", *["checked %d" % b for b in BOXES[page]])
                self.assertEqual(dict({"page": str(page), "no-modal": "1"},
                                      **{"checked %d" % b: str(v) for b, v in state.items()}), seen)
        self.assertEqual(0, w.wait())
        self.assertEqual({"text 1010": "Zielverzeichnis: " + AMPERSAND_FOLDER}, ready_line)
        # Both boxes were cleared: nothing was opened at the end.
        self.assertEqual([], wizard.read_browser_log(log, 1, 2))


if __name__ == "__main__":
    harness.main()
