"""Shortcuts of silent installations: the start-menu group and the desktop
links, per user and for all users, on XP, 7, 8 and 10; every link read back
through the shell's link object and by lnkinfo, an independent reader."""
import os

import harness
from links import COMMON_DESKTOP, COMMON_PROGRAMS, DESKTOP, GROUP, PROGRAMS, UNINSTALLER_LINK, lnkinfo
from shell_scenarios import FOLDER, SHORTCUT_OPTIONS, install

OLD_LINKS = ["Glimmora 4.54.lnk", "Glimmora 4.53.lnk"]
OTHER_OLD_FILE = "Glimmora 4.52.lnk"


class Shortcuts(harness.ScenarioTest):
    def folders(self, p):
        user = p.user_folder()
        return {
            "desktop": os.path.join(user, "Desktop"),
            "group": os.path.join(user, PROGRAMS.replace("\\", "/"), "Glimmora"),
            "common desktop": p.unix_path(COMMON_DESKTOP),
            "common group": p.unix_path(COMMON_PROGRAMS + "\\Glimmora"),
        }

    def read_links(self, p, folder):
        """{file name: (target, arguments, icon file, icon index, description)} of the
        .lnk files in a Linux folder, loaded through IShellLinkW in the prefix."""
        out = os.path.join(p.root, "links-%d.txt" % len(os.listdir(p.root)))
        self.assertEqual(0, p.wine(os.path.join(harness.TEST_BIN, "read_links.exe"),
                                   harness.windows_path_of(out), harness.windows_path_of(folder)))
        links = {}
        for line in open(out, encoding="utf-8").read().splitlines():
            name, target, arguments, icon, index, description, working, hot_key = line.split("\t")
            self.assertEqual(("", "0"), (working, hot_key), name)
            links[name] = (target, arguments, icon, int(index), description)
        return links

    def check_group(self, p, folder, with_uninstaller):
        expected = {name: (target, args, icon, index, "") for name, target, args, icon, index in GROUP
                    if with_uninstaller or name != UNINSTALLER_LINK}
        self.assertEqual(8 + with_uninstaller, len(expected))
        self.assertEqual(expected, self.read_links(p, folder))
        for name, (target, args, icon, index, _) in expected.items():
            fields = lnkinfo(os.path.join(folder, name))
            with self.subTest(link=name):
                self.assertEqual(target, fields.get("Local path"))
                self.assertEqual(args or None, fields.get("Command line arguments"))
                self.assertEqual(icon or None, fields.get("Icon location"))

    def check_desktop(self, p, folder):
        links = {n: v for n, v in self.read_links(p, folder).items() if n in DESKTOP}
        self.assertEqual(DESKTOP, links)
        for name, (target, args, icon, _, description) in DESKTOP.items():
            fields = lnkinfo(os.path.join(folder, name))
            with self.subTest(link=name):
                self.assertEqual(target, fields.get("Local path"))
                self.assertEqual(description, fields.get("Description"))
                self.assertEqual(args or None, fields.get("Command line arguments"))

    def seed_old_links(self, folder):
        os.makedirs(folder, exist_ok=True)
        for name in OLD_LINKS + [OTHER_OLD_FILE]:
            open(os.path.join(folder, name), "wb").write(b"old")

    def test_windows_10_per_user_group_of_eight_replaces_the_old_links(self):
        p = self.prefix("win10-user", "win10")
        f = self.folders(p)
        self.seed_old_links(f["group"])
        install(self, p, *SHORTCUT_OPTIONS)
        self.assertEqual(sorted([OTHER_OLD_FILE] + [g[0] for g in GROUP if g[0] != UNINSTALLER_LINK]),
                         sorted(os.listdir(f["group"])))
        with open(os.path.join(f["group"], OTHER_OLD_FILE), "rb") as other:
            self.assertEqual(b"old", other.read())
        os.remove(os.path.join(f["group"], OTHER_OLD_FILE))
        self.check_group(p, f["group"], with_uninstaller=False)
        self.check_desktop(p, f["desktop"])
        self.assertFalse(os.path.exists(f["common group"]))
        self.assertEqual([], [n for n in os.listdir(f["common desktop"]) if n in DESKTOP])

    def test_windows_8_group_has_no_uninstaller_link(self):
        p = self.prefix("win8-user", "win8")
        install(self, p, "/group=1")
        f = self.folders(p)
        self.check_group(p, f["group"], with_uninstaller=False)
        self.assertEqual([], [n for n in os.listdir(f["desktop"]) if n in DESKTOP])

    def test_windows_7_for_all_users_leaves_the_per_user_folders_alone(self):
        p = self.prefix("win7-all-users", "win7")
        f = self.folders(p)
        self.seed_old_links(f["group"])
        install(self, p, *SHORTCUT_OPTIONS, "/allusers=1")
        self.check_group(p, f["common group"], with_uninstaller=True)
        self.check_desktop(p, f["common desktop"])
        self.assertEqual(sorted(OLD_LINKS + [OTHER_OLD_FILE]), sorted(os.listdir(f["group"])))
        self.assertEqual([], [n for n in os.listdir(f["desktop"]) if n in DESKTOP])

    def test_windows_xp_group_of_nine_and_only_the_thumbnails_link_on_the_desktop(self):
        p = self.prefix("winxp-user", "winxp")
        install(self, p, "/group=1", "/thumbs=1", "/desktop=0")
        f = self.folders(p)
        self.check_group(p, f["group"], with_uninstaller=True)
        links = self.read_links(p, f["desktop"])
        self.assertEqual({"Glimmora Thumbnails.lnk": DESKTOP["Glimmora Thumbnails.lnk"]},
                         {n: v for n, v in links.items() if n.startswith("Glimmora")})
        self.assertTrue(os.path.isdir(p.unix_path(FOLDER)))


if __name__ == "__main__":
    harness.main()
