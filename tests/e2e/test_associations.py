"""File-type associations after silent installations on XP, 7, 8 and 10:
the ProgID classes, the extensions' pointers (machine-wide, per-user FileExts,
UserChoice), the capabilities and the hidden built-in apps, checked against
an independent copy of the format table."""
import harness
from format_rows import EXTENSIONS
from shell_scenarios import (APPX_KEYS, CAPABILITIES, FILE_EXTS, HKLM_CLASSES, OPEN_COMMAND,
                             SHORTCUT_OPTIONS, VIEWER, install, key, sz)

HKCU_CLASSES = r"HKEY_CURRENT_USER\SOFTWARE\Classes"
ALWAYS_POINTED = {"jpg", "png", "tif"}


class Associations(harness.ScenarioTest):
    def read(self, p):
        return {
            "classes": p.reg_export(HKLM_CLASSES),
            "file_exts": p.reg_export(FILE_EXTS),
            "capabilities": p.reg_export(CAPABILITIES).get(key(CAPABILITIES), None),
            "user_classes": p.reg_export(HKCU_CLASSES),
        }

    # --- checks -------------------------------------------------------------
    def check_prog_id_classes(self, classes, extensions):
        """Every ProgID of the extensions has its class; no other Glimmora.* class exists."""
        expected = {e.prog_id.lower(): e for e in extensions}
        found = {k.rsplit("\\", 1)[1] for k in classes
                 if k.startswith(key(HKLM_CLASSES, "glimmora.")) and k.count("\\") == 3}
        self.assertEqual(set(expected), found)
        for e in expected.values():
            base = key(HKLM_CLASSES, e.prog_id)
            with self.subTest(prog_id=e.prog_id):
                self.assertEqual(sz("Glimmora %s File" % e.suffix.upper()), classes[base].get(""))
                self.assertEqual(sz(OPEN_COMMAND), classes[base + "\\shell\\open\\command"].get(""))
                self.assertEqual(sz(e.icon_value(VIEWER)), classes[base + "\\defaulticon"].get(""))

    def check_machine_extension_keys(self, classes, pointed, seeded=None):
        """Extensions in pointed name their ProgID machine-wide; the others keep
        what they had (seeded: {ext: value} set before the run)."""
        seeded = seeded or {}
        for e in EXTENSIONS:
            value = classes.get(key(HKLM_CLASSES, "." + e.ext), {}).get("")
            with self.subTest(ext=e.ext):
                if e.ext in pointed:
                    self.assertEqual(sz(e.prog_id), value)
                elif e.ext in seeded:
                    self.assertEqual(sz(seeded[e.ext]), value)
                else:
                    self.assertTrue(value is None or not value[1].startswith("Glimmora"), value)

    def check_per_user(self, file_exts, file_exts_pointed, user_choice_pointed, seeded_choice=None):
        seeded_choice = seeded_choice or {}
        for e in EXTENSIONS:
            base = key(FILE_EXTS, "." + e.ext)
            with self.subTest(ext=e.ext):
                if e.ext in file_exts_pointed:
                    self.assertEqual({"": sz(""), "ProgID": sz(e.prog_id)}, file_exts[base])
                else:
                    self.assertNotIn("ProgID", file_exts.get(base, {}))
                choice = file_exts.get(base + "\\userchoice")
                if e.ext in user_choice_pointed:
                    self.assertEqual({"Progid": sz(e.prog_id)}, choice)
                elif e.ext in seeded_choice:
                    self.assertEqual(seeded_choice[e.ext], choice)
                else:
                    self.assertIsNone(choice)

    def check_capabilities(self, capabilities, expected):
        if not expected:
            self.assertIsNone(capabilities)
            return
        self.assertEqual({"." + e.ext: sz(e.prog_id) for e in EXTENSIONS}, capabilities)

    def check_appx(self, user_classes, expected):
        found = {k.rsplit("\\", 1)[1]: v for k, v in user_classes.items()
                 if k.rsplit("\\", 1)[1].startswith("appx")}
        if not expected:
            self.assertEqual({}, found)
            return
        self.assertEqual({k.lower(): {"NoOpenWith": sz("")} for k in APPX_KEYS}, found)

    # --- scenarios ----------------------------------------------------------
    def seed_earlier_choices(self, p):
        """An extension key and a UserChoice of another program, before the run."""
        p.reg_add(HKLM_CLASSES + r"\.jpeg", None, "Other.jpeg")
        p.reg_add(FILE_EXTS + r"\.png\UserChoice", "Progid", "Other.png")
        p.reg_add(FILE_EXTS + r"\.png\UserChoice", "Hash", "abc")
        p.reg_add(FILE_EXTS + r"\.gif\UserChoice", "Progid", "Other.gif")

    def test_windows_10_without_a_choice_registers_every_class_and_points_only_jpg_png_tif(self):
        p = self.prefix("win10-none", "win10")
        self.seed_earlier_choices(p)
        install(self, p, *SHORTCUT_OPTIONS)
        r = self.read(p)
        self.check_prog_id_classes(r["classes"], EXTENSIONS)
        self.check_machine_extension_keys(r["classes"], ALWAYS_POINTED, {"jpeg": "Other.jpeg"})
        self.check_per_user(r["file_exts"], set(), set(),
                            {"png": {"Progid": sz("Other.png"), "Hash": sz("abc")},
                             "gif": {"Progid": sz("Other.gif")}})
        self.check_capabilities(r["capabilities"], True)
        self.check_appx(r["user_classes"], False)

    def test_windows_10_images_point_the_image_rows_and_hide_the_built_in_apps(self):
        p = self.prefix("win10-images", "win10")
        self.seed_earlier_choices(p)
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=1")
        r = self.read(p)
        images = {e.ext for e in EXTENSIONS if e.image}
        self.assertIn("jpeg", images)
        self.assertNotIn("swf", images)
        self.check_prog_id_classes(r["classes"], EXTENSIONS)
        self.check_machine_extension_keys(r["classes"], images)
        self.check_per_user(r["file_exts"], set(), images)
        self.check_capabilities(r["capabilities"], True)
        self.check_appx(r["user_classes"], True)

    def test_windows_8_everything_for_all_users_is_still_per_user_choice(self):
        p = self.prefix("win8-all", "win8")
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=2", "/assocallusers")
        r = self.read(p)
        every = {e.ext for e in EXTENSIONS}
        self.check_prog_id_classes(r["classes"], EXTENSIONS)
        self.check_machine_extension_keys(r["classes"], every)
        self.check_per_user(r["file_exts"], set(), every)
        self.check_capabilities(r["capabilities"], True)
        self.check_appx(r["user_classes"], True)

    def test_windows_7_everything_but_no_hidden_apps(self):
        p = self.prefix("win7-all", "win7")
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=2")
        r = self.read(p)
        every = {e.ext for e in EXTENSIONS}
        self.check_prog_id_classes(r["classes"], EXTENSIONS)
        self.check_machine_extension_keys(r["classes"], every)
        self.check_per_user(r["file_exts"], set(), every)
        self.check_capabilities(r["capabilities"], True)
        self.check_appx(r["user_classes"], False)

    def test_windows_xp_images_point_per_user_only(self):
        p = self.prefix("winxp-images", "winxp")
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=1")
        r = self.read(p)
        images = [e for e in EXTENSIONS if e.image]
        self.check_prog_id_classes(r["classes"], images)
        self.check_machine_extension_keys(r["classes"], set())
        self.check_per_user(r["file_exts"], {e.ext for e in images}, set())
        self.check_capabilities(r["capabilities"], False)
        self.check_appx(r["user_classes"], False)

    def test_windows_xp_images_for_all_users_also_point_machine_wide(self):
        p = self.prefix("winxp-images-all-users", "winxp")
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=1", "/assocallusers")
        r = self.read(p)
        images = [e for e in EXTENSIONS if e.image]
        self.check_prog_id_classes(r["classes"], images)
        self.check_machine_extension_keys(r["classes"], {e.ext for e in images})
        self.check_per_user(r["file_exts"], {e.ext for e in images}, set())
        self.check_capabilities(r["capabilities"], False)

    def test_windows_xp_without_a_choice_writes_no_file_type(self):
        p = self.prefix("winxp-none", "winxp")
        install(self, p, *SHORTCUT_OPTIONS, "/assocallusers")
        r = self.read(p)
        self.check_prog_id_classes(r["classes"], [])
        self.check_machine_extension_keys(r["classes"], set())
        self.check_per_user(r["file_exts"], set(), set())
        self.check_capabilities(r["capabilities"], False)


if __name__ == "__main__":
    harness.main()
