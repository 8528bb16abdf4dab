"""What another signed-in user of the machine can do to the elevated setup
and uninstaller before they run, made real under Wine: take the names the
setup used in the temporary folder, choose a target folder that everyone
may change, plant libraries under system libraries' names in a folder the
uninstaller runs from. The first must not stop the run, the second is named
in the log (the folder keeps the permissions the user chose), the third
finds nothing loaded."""
import os
import shutil

import file_state
import harness
from product_texts import TARGET_OPEN_TO_OTHERS, log_bytes


class OtherUsers(harness.ScenarioTest):
    def assert_complete(self, p, folder):
        target = p.unix_path(folder)
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual([], file_state.leftovers(target))

    def test_temporary_names_taken_beforehand_do_not_stop_the_run(self):
        # Every name the archive's copy ever had in the temporary folder,
        # taken by folders (which nobody but their maker can remove).
        p = self.prefix("temp-names")
        temp = os.path.join(p.user_folder(), "AppData", "Local", "Temp")
        taken = ["glimmorag_x32.zip"] + ["glimmorag_x32-%d.zip" % n for n in range(1, 101)]
        for name in taken:
            os.makedirs(os.path.join(temp, name, "inside"))
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Besetzt"))
        self.assert_complete(p, "C:\\Besetzt")
        self.assertEqual(sorted(taken), file_state.temp_copies(p))
        for name in taken:
            self.assertTrue(os.path.isdir(os.path.join(temp, name, "inside")), name)
        self.assertEqual([], file_state.log_entries(p))

    def test_a_target_folder_everyone_may_change_is_named_in_the_log(self):
        # Wine shows a folder of mode 777 as one that Everyone may change,
        # and one of mode 755 as one that Everyone may only read.
        p = self.prefix("open-target")
        cases = [("C:\\Offen", 0o777, [log_bytes("C:\\Offen\\: " + TARGET_OPEN_TO_OTHERS)]),
                 ("C:\\Lesbar", 0o755, []),
                 ("C:\\Neu\\Glimmora", None, [])]
        for folder, mode, expected in cases:
            with self.subTest(folder=folder):
                log = os.path.join(p.start_folder(), harness.LOG_NAME)
                if os.path.exists(log):
                    os.unlink(log)
                if mode is not None:
                    os.makedirs(p.unix_path(folder))
                    os.chmod(p.unix_path(folder), mode)
                self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder))
                self.assert_complete(p, folder)
                self.assertEqual(expected, file_state.log_entries(p))
                if mode is not None:
                    self.assertEqual(mode, os.stat(p.unix_path(folder)).st_mode & 0o777)

    def test_the_uninstaller_loads_no_library_planted_beside_it(self):
        # UxTheme.dll: Wine's user32 loads it by name once the program runs,
        # as Windows loads libraries a program asks for later. Not imm32.dll:
        # Wine's user32 loads that one before the program's first
        # instruction (Windows' user32 imports it, a known library).
        p = self.prefix("planted")
        folder = "C:\\Gepflanzt"
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + folder, "/group=1", "/assoc=1"))
        target = p.unix_path(folder)
        planted = os.path.join(harness.TEST_BIN, "planted.dll")
        p.reg_add(r"HKCU\Software\Wine\DllOverrides", "uxtheme", "native,builtin")
        shutil.copy(planted, os.path.join(target, "UxTheme.dll"))
        shutil.copy(os.path.join(harness.TEST_BIN, "load_library.exe"), target)
        self.assertEqual(0, p.wine(folder + "\\load_library.exe", "UxTheme.dll", cwd=target))
        self.assertTrue(os.path.exists(os.path.join(target, "UxTheme.dll.loaded")), "the plain loader did not load it")
        os.unlink(os.path.join(target, "UxTheme.dll.loaded"))

        self.assertEqual(0, p.wine(folder + "\\gm_uninstall.exe", "/silent", cwd=target))
        self.assertFalse(os.path.exists(os.path.join(target, "glimmora32.exe")))
        self.assertFalse(os.path.exists(os.path.join(target, "UxTheme.dll.loaded")))


if __name__ == "__main__":
    harness.main()
