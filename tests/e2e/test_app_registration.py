"""The application's own registry entries after silent installations: its
ProgID and "Applications" entry, the uninstall entry, the capabilities and
"RegisteredApplications" (Vista and later), the browse verb (Vista and later,
with the thumbnails link), and how a second installation elsewhere moves them."""
import os

import harness
from format_rows import EXTENSIONS
from shell_scenarios import (HKLM_CLASSES, REGISTERED_APPLICATIONS, SHORTCUT_OPTIONS, UNINSTALL,
                             install, key, sz)

APP_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Glimmora"
APPLICATIONS = r"HKEY_CLASSES_ROOT\Applications\glimmora32.exe"
VERB = "Durchsuchen mit &Glimmora"
DESCRIPTION = "Picture viewer, editor and converter - one of the most popular viewers worldwide"


def viewer(folder):
    return folder + "\\glimmora32.exe"


def open_command(folder):
    return '"%s" "%%1"' % viewer(folder)


class AppRegistration(harness.ScenarioTest):
    def check_application(self, p, folder):
        classes = p.reg_export(HKLM_CLASSES + r"\Glimmora")
        self.assertEqual({key(HKLM_CLASSES, "glimmora"): {"": sz("Glimmora")},
                          key(HKLM_CLASSES, "glimmora", "shell"): {},
                          key(HKLM_CLASSES, "glimmora", "shell", "open"): {},
                          key(HKLM_CLASSES, "glimmora", "shell", "open", "command"):
                              {"": sz(open_command(folder))}},
                         classes)
        applications = p.reg_export(APPLICATIONS)
        self.assertEqual(sz("Glimmora 32-bit"), applications[key(APPLICATIONS)]["FriendlyAppName"])
        self.assertEqual(sz(open_command(folder)),
                         applications[key(APPLICATIONS, "shell", "open", "command")][""])

    def check_uninstall_entry(self, p, folder):
        entries = p.reg_export(UNINSTALL)
        ours = [k for k, values in entries.items()
                if "glimmora" in k or any("glimmora" in str(v[1]).lower() for v in values.values())]
        self.assertEqual([key(UNINSTALL, "glimmora")], ours)
        self.assertEqual({
            "": sz(""),
            "DisplayName": sz("Glimmora 4.56 (32-bit)"),
            "UninstallString": sz('"%s\\gm_uninstall.exe"' % folder),
            "Publisher": sz("Korvath Pellum"),
            "InstallLocation": sz(folder + "\\"),
            "DisplayVersion": sz("4.56"),
            "DisplayIcon": sz(viewer(folder) + ",0"),
            "VersionMajor": ("REG_DWORD", 4),
            "VersionMinor": ("REG_DWORD", 56),
            "EstimatedSize": ("REG_DWORD", 5500),
            # For deployment tools, beside the designed values.
            "QuietUninstallString": sz('"%s\\gm_uninstall.exe" /silent' % folder),
            "NoModify": ("REG_DWORD", 1),
            "NoRepair": ("REG_DWORD", 1),
        }, entries[key(UNINSTALL, "glimmora")])

    def check_capabilities(self, p, folder, listed):
        app = p.reg_export(APP_KEY)
        self.assertEqual(sz('"%s"' % viewer(folder)), app[key(APP_KEY, "shell", "open", "command")][""])
        self.assertEqual({"ApplicationDescription": sz(DESCRIPTION)}, app[key(APP_KEY, "capabilities")])
        self.assertEqual(84, len(app[key(APP_KEY, "capabilities", "fileassociations")]))
        registered = p.reg_export(REGISTERED_APPLICATIONS).get(key(REGISTERED_APPLICATIONS))
        if listed:
            self.assertEqual(sz(r"SOFTWARE\Glimmora\Capabilities"), registered["Glimmora"])
        else:
            self.assertIsNone(registered)

    def browse_verbs(self, p):
        verbs = {}
        for kind in ("Directory", "Drive"):
            base = HKLM_CLASSES + "\\" + kind + "\\shell\\" + VERB
            exported = p.reg_export(base)
            verbs[kind] = (exported.get(key(base), {}).get(""),
                           exported.get(key(base, "command"), {}).get(""))
        return verbs

    def test_windows_10_registers_everything_and_a_second_folder_moves_it(self):
        p = self.prefix("win10-move", "win10")
        p.reg_add(REGISTERED_APPLICATIONS, "Other", "SOFTWARE\\Other\\Capabilities")
        p.reg_add(HKLM_CLASSES + r"\Glimmora\DefaultIcon", None, "old.ico")
        first, second = "C:\\Glimmora Eins", "C:\\Werkzeuge\\Glimmora Zwei"
        install(self, p, *SHORTCUT_OPTIONS, folder=first)
        self.check_application(p, first)
        self.check_uninstall_entry(p, first)
        self.check_capabilities(p, first, listed=True)
        command = '"%s" "%%1" /thumbs' % viewer(first)
        self.assertEqual({"Directory": (sz(VERB), sz(command)), "Drive": (sz(VERB), sz(command))},
                         self.browse_verbs(p))

        install(self, p, "/thumbs=1", folder=second)
        self.check_application(p, second)
        self.check_uninstall_entry(p, second)
        self.check_capabilities(p, second, listed=True)
        self.assertEqual(sz('"%s" "%%1" /thumbs' % viewer(second)), self.browse_verbs(p)["Drive"][1])
        classes = p.reg_export(HKLM_CLASSES)
        for e in EXTENSIONS:
            self.assertEqual(sz(e.icon_value(viewer(second))),
                             classes[key(HKLM_CLASSES, e.prog_id, "defaulticon")][""])

        # Without "/folder=" the earlier installation's folder is proposed.
        moved_viewer = p.unix_path(viewer(second))
        os.remove(moved_viewer)
        install(self, p, folder=None)
        self.assertTrue(os.path.exists(moved_viewer))
        self.check_uninstall_entry(p, second)

    def test_windows_7_without_thumbnails_has_no_browse_verb_and_no_listing_without_the_list(self):
        p = self.prefix("win7-plain", "win7")
        install(self, p, "/group=1", folder="C:\\Glimmora")
        self.check_application(p, "C:\\Glimmora")
        self.check_uninstall_entry(p, "C:\\Glimmora")
        self.check_capabilities(p, "C:\\Glimmora", listed=False)
        self.assertEqual({"Directory": (None, None), "Drive": (None, None)}, self.browse_verbs(p))

    def test_windows_xp_has_neither_capabilities_nor_browse_verb(self):
        p = self.prefix("winxp-thumbs", "winxp")
        p.reg_add(REGISTERED_APPLICATIONS, "Other", "SOFTWARE\\Other\\Capabilities")
        install(self, p, *SHORTCUT_OPTIONS, folder="C:\\Glimmora")
        self.check_application(p, "C:\\Glimmora")
        self.check_uninstall_entry(p, "C:\\Glimmora")
        self.assertEqual({}, p.reg_export(APP_KEY))
        self.assertEqual({"Other": sz("SOFTWARE\\Other\\Capabilities")},
                         p.reg_export(REGISTERED_APPLICATIONS)[key(REGISTERED_APPLICATIONS)])
        self.assertEqual({"Directory": (None, None), "Drive": (None, None)}, self.browse_verbs(p))


if __name__ == "__main__":
    harness.main()
