"""Silent runs that are refused: what reaches the install log, the exit code,
and that nothing is installed."""
import os

import harness
from product_texts import CANNOT_CREATE_TARGET, INVALID_TARGET, VIEWER_RUNNING, log_bytes

STRING_5 = log_bytes(INVALID_TARGET)
STRING_10 = log_bytes(VIEWER_RUNNING)
STRING_11 = log_bytes(CANNOT_CREATE_TARGET)


class SilentErrors(harness.ScenarioTest):
    def log_of(self, p):
        path = os.path.join(p.start_folder(), harness.LOG_NAME)
        self.assertTrue(os.path.exists(path), "no install log")
        return open(path, "rb").read()

    def test_empty_folder_gives_error_5_with_exact_bytes(self):
        p = self.prefix("empty")
        self.assertEqual(5, p.run_setup("/silent", "/folder=", "/group=1"))
        self.assertEqual(5, p.run_setup("/silent", "/folder="))
        data = self.log_of(p)
        self.assertIn(b"\xfc", data)
        self.assertEqual([STRING_5 + b": ", STRING_5 + b": "], harness.log_entries(data))

    def test_uncreatable_folder_gives_error_11_with_the_normalised_folder(self):
        p = self.prefix("missing-drive")
        self.assertEqual(11, p.run_setup("/silent", "/folder=Q:\\Glimmora\\\\Neu  "))
        self.assertEqual([STRING_11 + b": Q:\\Glimmora\\Neu\\"], harness.log_entries(self.log_of(p)))

    def test_folder_names_outside_latin1_stay_readable_in_the_log(self):
        p = self.prefix("cyrillic")
        self.assertEqual(11, p.run_setup("/silent", "/folder=Q:\\Папка\\中文"))
        self.assertEqual([STRING_11 + b": Q:\\?????\\??\\"], harness.log_entries(self.log_of(p)))

    def test_folder_too_long_for_its_paths_is_refused_before_anything_is_made(self):
        p = self.prefix("too-long")
        folder = "C:\\" + "L" * 120 + "\\" + "M" * 119  # 243 characters with the backslash
        self.assertEqual(5, p.run_setup("/silent", "/folder=" + folder))
        # The log names the folder as resolved, with its final backslash.
        self.assertEqual([STRING_5 + b": " + folder.encode() + b"\\"], harness.log_entries(self.log_of(p)))
        self.assertFalse(os.path.exists(p.unix_path("C:\\" + "L" * 120)))

    def test_running_viewer_refuses_the_installation(self):
        p = self.prefix("viewer-running")
        ready = os.path.join(p.root, "viewer-ready")
        viewer = p.start(os.path.join(harness.TEST_BIN, "fake_viewer.exe"),
                         harness.windows_path_of(ready))
        try:
            self.assertTrue(harness.wait_for_file(ready), "the fake viewer did not start")
            self.assertEqual(10, p.run_setup("/silent", "/folder=C:\\Glimmora", "/group=1"))
        finally:
            viewer.kill()
        self.assertEqual([STRING_10], harness.log_entries(self.log_of(p)))
        self.assertFalse(os.path.exists(p.unix_path("C:\\Glimmora")))
        self.assertEqual({}, p.reg_export(r"HKLM\SOFTWARE\Classes\Glimmora"))


if __name__ == "__main__":
    harness.main()
