"""Runs through the real wizard that several test modules share: to the
ready page, rows chosen on the associations page, the finish page left, and
the association question answered, with the user's associations before and
after."""
import format_rows
import wizard
from product_texts import (ASSOC_QUESTION, IDC_SHOW_FAQ, IDC_START_VIEWER, IDC_TARGET_FOLDER,
                           IDC_UNCHECK_ALL_FORMATS, IDC_WRITE_ASSOC, IDNO, IDYES, UNINSTALL_IN_CONTROL_PANEL,
                           UNINSTALL_IN_SETTINGS, UNINSTALL_IN_START_MENU)
from shell_scenarios import CAPABILITIES, FILE_EXTS, HKLM_CLASSES, key, sz

FOLDER = "C:\\Glimmora Test"
CHOSEN_ROWS = (0, 2, 30)
ASSOC_QUESTION_BOX = wizard.setup_box(ASSOC_QUESTION, IDNO)
# The finish page's uninstall instruction: the group's link where the setup
# creates it, the list of installed programs where it does not.
UNINSTALL_HINTS = {
    "winxp": UNINSTALL_IN_START_MENU,
    "win7": UNINSTALL_IN_START_MENU,
    "win8": UNINSTALL_IN_CONTROL_PANEL,
    "win10": UNINSTALL_IN_SETTINGS,
}
# The finish page's two actions, in the order the tests clear them.
FINISH_ACTIONS = (IDC_SHOW_FAQ, IDC_START_VIEWER)
HKCU_CLASSES = r"HKEY_CURRENT_USER\SOFTWARE\Classes"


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
        w.run(f"settext {IDC_TARGET_FOLDER} " + folder, "press next", "wait-page 1 30", "press next",
              "wait-page 2 30", "press next", "wait-page 3 30")

    def choose_rows(self, w, rows):
        w.run("press back", "wait-page 2 30", f"click {IDC_WRITE_ASSOC}", f"click {IDC_UNCHECK_ALL_FORMATS}",
              *["list-set %d 2" % row for row in rows])

    def finish(self, w, *clear):
        """Leaves the finish page with the given check boxes cleared."""
        state = w.query(*[f"click {box}" for box in clear], "press cancel", "wait-gone 30")
        self.assertEqual("1", state["gone"])
        self.assertEqual(0, w.wait())

    def association_run(self, windows, answer, name=None, seed=None):
        """A run with rows chosen; answer is the driver's command that
        answers the association question. seed(p) runs before the setup."""
        p = self.prefix(name or "assoc-%s-%s" % (windows, "yes" if answer == f"msgbox {IDYES}" else "no"),
                        windows)
        if seed:
            seed(p)
        w = self.start(p)
        self.to_ready_page(w)
        self.choose_rows(w, CHOSEN_ROWS)
        state = w.query("press next", "wait-page 3 30", "press next", answer, "wait-page 4 300")
        self.assertEqual(ASSOC_QUESTION_BOX, state["msgbox 0"])
        self.finish(w, *FINISH_ACTIONS)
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
