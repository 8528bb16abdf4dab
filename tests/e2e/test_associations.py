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
EVERY = {e.ext for e in EXTENSIONS}
IMAGES = {e.ext for e in EXTENSIONS if e.image}
NONE = set()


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
        """An extension key and UserChoices of another program, before the run."""
        p.reg_add(HKLM_CLASSES + r"\.jpeg", None, "Other.jpeg")
        p.reg_add(FILE_EXTS + r"\.png\UserChoice", "Progid", "Other.png")
        p.reg_add(FILE_EXTS + r"\.png\UserChoice", "Hash", "abc")
        p.reg_add(FILE_EXTS + r"\.gif\UserChoice", "Progid", "Other.gif")

    def scenario(self, name, windows, options, classes, machine, file_exts, user_choice,
                 capabilities, appx, seed=False, seeded_machine=None, seeded_choice=None):
        """Installs with the options and checks every place against the
        expectations: classes (extensions whose ProgID class exists), machine,
        file_exts, user_choice (sets of extensions pointed there), and whether
        capabilities and the AppX keys are written."""
        p = self.prefix(name, windows)
        if seed:
            self.seed_earlier_choices(p)
        install(self, p, *SHORTCUT_OPTIONS, *options)
        r = self.read(p)
        self.check_prog_id_classes(r["classes"], [e for e in EXTENSIONS if e.ext in classes])
        self.check_machine_extension_keys(r["classes"], machine, seeded_machine)
        self.check_per_user(r["file_exts"], file_exts, user_choice, seeded_choice)
        self.check_capabilities(r["capabilities"], capabilities)
        self.check_appx(r["user_classes"], appx)

    def test_windows_10_without_a_choice_registers_every_class_and_points_only_jpg_png_tif(self):
        self.scenario("win10-none", "win10", [], EVERY, ALWAYS_POINTED, NONE, NONE, True, False,
                      seed=True, seeded_machine={"jpeg": "Other.jpeg"},
                      seeded_choice={"png": {"Progid": sz("Other.png"), "Hash": sz("abc")},
                                     "gif": {"Progid": sz("Other.gif")}})

    def test_windows_10_images_point_the_image_rows_and_hide_the_built_in_apps(self):
        self.assertTrue({"jpeg", "gif", "png"} <= IMAGES and not {"swf", "ttf"} & IMAGES)
        self.scenario("win10-images", "win10", ["/assoc=1"], EVERY, IMAGES, NONE, IMAGES, True, True,
                      seed=True)

    def test_windows_8_everything_for_all_users_is_still_per_user_choice(self):
        self.scenario("win8-all", "win8", ["/assoc=2", "/assocallusers"], EVERY, EVERY, NONE, EVERY,
                      True, True)

    def test_windows_7_everything_but_no_hidden_apps(self):
        self.scenario("win7-all", "win7", ["/assoc=2"], EVERY, EVERY, NONE, EVERY, True, False)

    def test_windows_xp_images_point_per_user_only(self):
        self.scenario("winxp-images", "winxp", ["/assoc=1"], IMAGES, NONE, IMAGES, NONE, False, False)

    def test_windows_xp_images_for_all_users_also_point_machine_wide(self):
        self.scenario("winxp-images-all-users", "winxp", ["/assoc=1", "/assocallusers"], IMAGES, IMAGES,
                      IMAGES, NONE, False, False)

    def test_windows_xp_without_a_choice_writes_no_file_type(self):
        self.scenario("winxp-none", "winxp", ["/assocallusers"], NONE, NONE, NONE, NONE, False, False)


if __name__ == "__main__":
    harness.main()
