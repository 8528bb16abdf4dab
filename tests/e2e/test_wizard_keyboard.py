"""The wizard with the keyboard only, through the real window and real key
presses: the licence link, the what's new notes, the finish page's way out
with its uninstall instruction on each Windows version, the default button,
every access key of every page, and Escape in the wizard's questions."""
import harness
import wizard
from product_texts import (EULA_URL, FAQ_URL, FINISH_TEXT, ID_WIZBACK, ID_WIZNEXT, IDC_ALL_USERS, IDC_BROWSE_FOLDER,
                           IDC_CURRENT_USER, IDC_DESKTOP_SHORTCUT, IDC_EULA_LINK, IDC_FOLDER_LINE, IDC_INI_IN_APPDATA,
                           IDC_INI_IN_TARGET, IDC_SHOW_FAQ, IDC_START_MENU_GROUP, IDC_START_VIEWER, IDC_TARGET_FOLDER,
                           IDC_THUMBNAILS_SHORTCUT, IDC_UNINSTALL_HINT, IDC_WHATS_NEW_TEXT, IDC_WRITE_ASSOC, IDCANCEL,
                           IDNO, IDYES, SHEET_TITLE, TARGET_FOLDER_COLON)
from wizard_runs import FOLDER, UNINSTALL_HINTS, WizardRuns

LINK, BROWSE = IDC_EULA_LINK, IDC_BROWSE_FOLDER
NOTES = IDC_WHATS_NEW_TEXT
HINT = IDC_UNINSTALL_HINT
LEAVE_QUESTION = wizard.LEAVE_BOX
# The welcome page's boxes and scope buttons, the ready page's settings
# choices and the finish page's actions.
DESKTOP, THUMBS, GROUP = IDC_DESKTOP_SHORTCUT, IDC_THUMBNAILS_SHORTCUT, IDC_START_MENU_GROUP
CURRENT, ALL = IDC_CURRENT_USER, IDC_ALL_USERS
IN_TARGET, IN_APPDATA = IDC_INI_IN_TARGET, IDC_INI_IN_APPDATA
FAQ, START = IDC_SHOW_FAQ, IDC_START_VIEWER
REGISTRY = IDC_WRITE_ASSOC


# The check boxes and radio buttons of each page, as the access-key table
# follows them.
BOXES = {0: (DESKTOP, THUMBS, GROUP, CURRENT, ALL), 1: (), 2: (REGISTRY,), 3: (IN_TARGET, IN_APPDATA),
         4: (FAQ, START)}
# Every access key of every page, typed with Alt from the page's control
# "start" (the folder field of the welcome page, where a clash with the
# sheet's buttons showed): page, key, the commands that wait for the one
# reaction, and what must have changed (check states; "page"; "msgbox": the
# message box that appeared and was answered). A key that must do nothing
# (a disabled button's) is followed by one that does something: keys are read
# in order, so the state after the second shows what the first did.
START_AT = {0: IDC_TARGET_FOLDER, 1: IDC_WHATS_NEW_TEXT, 2: REGISTRY, 3: IN_APPDATA, 4: START}
# A folder whose "&" the ready page's folder line must show as it is, not
# as a second access key B.
AMPERSAND_FOLDER = "C:\\Foto&Bild\\Glimmora"
ACCESS_KEYS = [
    (0, "a", [f"wait-checked {ALL} 1 10"], {ALL: 1, CURRENT: 0}),        # Für &alle Benutzer
    (0, "n", [f"wait-checked {CURRENT} 1 10"], {CURRENT: 1, ALL: 0}),    # &Nur für den aktuellen ...
    (0, "d", [f"wait-checked {DESKTOP} 0 10"], {DESKTOP: 0}),            # ... auf dem &Desktop
    (0, "m", [f"wait-checked {THUMBS} 0 10"], {THUMBS: 0}),              # Thu&mbnails-...
    (0, "k", [f"wait-checked {GROUP} 0 10"], {GROUP: 0}),                # &Keine
    (0, "p", [f"wait-checked {GROUP} 1 10"], {GROUP: 1}),                # ... -> &Programme
    (0, "u", [f"msgbox {IDCANCEL}"], {"msgbox": "browse"}),              # D&urchsuchen
    (0, "z", [], {}),                                                    # < &Zurück (disabled)
    (0, "b", [f"msgbox {IDNO}"], {"msgbox": LEAVE_QUESTION}),            # &Beenden
    (0, "w", ["wait-page 1 30"], {"page": 1}),                           # &Weiter >
    (1, "b", [f"msgbox {IDNO}"], {"msgbox": LEAVE_QUESTION}),
    (1, "z", ["wait-page 0 30"], {"page": 0}),
    (0, "w", ["wait-page 1 30"], {"page": 1}),
    (1, "w", ["wait-page 2 30"], {"page": 2}),
    (2, "r", [f"wait-checked {REGISTRY} 1 10"], {REGISTRY: 1}),          # System-&Registry
    (2, "b", [f"msgbox {IDNO}"], {"msgbox": LEAVE_QUESTION}),
    (2, "z", ["wait-page 1 30"], {"page": 1}),
    (1, "w", ["wait-page 2 30"], {"page": 2}),
    (2, "w", ["wait-page 3 30"], {"page": 3}),
    (3, "g", [f"wait-checked {IN_TARGET} 1 10"], {IN_TARGET: 1, IN_APPDATA: 0}),  # &Glimmora-Verzeichnis
    (3, "a", [f"wait-checked {IN_APPDATA} 1 10"], {IN_APPDATA: 1, IN_TARGET: 0}),  # "&Anwendungsdaten"
    (3, "b", [f"msgbox {IDNO}"], {"msgbox": LEAVE_QUESTION}),            # (not the hidden B&rowse)
    (3, "z", ["wait-page 2 30"], {"page": 2}),
    (2, "w", ["wait-page 3 30"], {"page": 3}),
    (3, "w", ["wait-page 4 300"], {"page": 4}),                          # installs
    (4, "a", [f"wait-checked {FAQ} 0 10"], {FAQ: 0}),                    # Glimmora F&AQs ...
    (4, "z", [], {}),                                                    # disabled
    (4, "w", [], {}),                                                    # disabled
    (4, "s", [f"wait-checked {START} 0 10"], {START: 0}),                # Glimmora &starten
    (4, "f", ["wait-gone 30"], {"gone": 1}),                             # &Fertig stellen
]


class KeyboardOnly(WizardRuns, harness.ScenarioTest):
    def leave(self, w):
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 20")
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
        w.run(f"settext {IDC_TARGET_FOLDER} " + FOLDER, "press next", "wait-page 1 30")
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
                         w.query("key escape", f"msgbox {IDNO}", "page", "focus"))
        self.assertEqual({"page": "2"}, w.query("key enter", "wait-page 2 30", "page"))
        self.leave(w)

    def test_the_finish_page_ends_from_enter_escape_and_the_close_box(self):
        cases = [("win8", "key enter"), ("win7", "key escape"), ("win10", "sysclose")]
        for windows, way in cases:
            with self.subTest(windows=windows, way=way):
                p = self.prefix("finish-" + windows, windows)
                log = wizard.register_fake_browser(p)
                w = self.start(p)
                w.run(f"settext {IDC_TARGET_FOLDER} " + FOLDER, "press next", "wait-page 1 30", "press next",
                      "wait-page 2 30", "press next", "wait-page 3 30", "press next",
                      "wait-page 4 300")
                # Enter, Escape and the close box all end the wizard without a
                # question, with its actions, from a control of the page.
                arrived = w.query("text %d" % HINT, "focus", f"text {IDCANCEL}", f"click {START}")
                self.assertIn(arrived.pop("focus"), (str(FAQ), str(START)))
                self.assertEqual({"text %d" % HINT: UNINSTALL_HINTS[windows],
                                  f"text {IDCANCEL}": FINISH_TEXT}, arrived)
                self.assertEqual({"gone": "1"}, w.query(way, "wait-gone 30"))
                self.assertEqual(0, w.wait())
                self.assertEqual(['"%s"' % FAQ_URL], [line.split(" ", 2)[-1]
                                                     for line in wizard.read_browser_log(log)])

    def test_next_is_the_default_button_whichever_way_a_page_came_up(self):
        p = self.prefix("default-button")
        w = self.start(p)
        w.run(f"settext {IDC_TARGET_FOLDER} " + FOLDER)
        next_is_default = {"default": "%d %d" % (ID_WIZNEXT, ID_WIZNEXT)}
        self.assertEqual(next_is_default, w.query("default"))
        # Enter goes on from every page that Next brought up; Back by its
        # access key, by the mouse and by its button message, from each of the
        # pages 1 to 3, leaves Next the default too, and Enter goes on again
        # (never back, never nowhere).
        for page in (1, 2, 3):
            w.run("key enter", "wait-page %d 30" % page)
            self.assertEqual(next_is_default, w.query("default"))
            for way in ("key alt+z", "mouse %d" % ID_WIZBACK, "press back"):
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
                self.assertEqual({"no-modal": "1", "page": "0", "title": SHEET_TITLE},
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
        w.run(f"settext {IDC_TARGET_FOLDER} " + AMPERSAND_FOLDER)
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
                answer = w.query("focus-to %d" % START_AT[position], "key alt+" + letter, *reaction)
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
                        self.assertNotEqual(SHEET_TITLE, box.split("|")[0], box)
                        self.assertTrue(box.split("|")[0], box)
                    else:
                        self.assertEqual(changes["msgbox"], box)
                if page == 3 and position == 2:
                    ready_line = w.query(f"text {IDC_FOLDER_LINE}")
                seen = w.query("page", "no-modal", *["checked %d" % b for b in BOXES[page]])
                self.assertEqual(dict({"page": str(page), "no-modal": "1"},
                                      **{"checked %d" % b: str(v) for b, v in state.items()}), seen)
        self.assertEqual(0, w.wait())
        self.assertEqual({f"text {IDC_FOLDER_LINE}": TARGET_FOLDER_COLON + " " + AMPERSAND_FOLDER}, ready_line)
        # Both boxes were cleared: nothing was opened at the end.
        self.assertEqual([], wizard.read_browser_log(log, 1, 2))


if __name__ == "__main__":
    harness.main()
