"""Setups started together: one installation run at a time, so that each
one completes; a run waits for the one that holds the run mutex, also when
that one is killed; the archive's temporary copy finds another name when
its own is taken."""
import os
import time

import file_state
import harness
from product_texts import RUN_MUTEX


class ConcurrentSetups(harness.ScenarioTest):
    def assert_complete(self, p, folder):
        target = p.unix_path(folder)
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual([], file_state.leftovers(target))

    def test_two_setups_started_together_both_install(self):
        p = self.prefix("pairs")
        pairs = [("C:\\Eins", "C:\\Zwei"), ("C:\\Drei", "C:\\Vier"), ("C:\\Gemeinsam", "C:\\Gemeinsam")]
        for first, second in pairs:
            with self.subTest(first=first, second=second):
                a = p.start(harness.SETUP, "/silent", "/folder=" + first, cwd=p.start_folder())
                b = p.start(harness.SETUP, "/silent", "/folder=" + second, cwd=p.start_folder())
                self.assertEqual((0, 0), (a.wait(timeout=120), b.wait(timeout=120)))
                self.assert_complete(p, first)
                self.assert_complete(p, second)
                self.assertEqual([], file_state.temp_copies(p))
        self.assertEqual([], file_state.log_entries(p))

    def test_a_run_waits_for_the_holder_of_the_run_mutex_even_when_it_is_killed(self):
        p = self.prefix("mutex")
        ready = os.path.join(p.root, "held")
        holder = p.start(os.path.join(harness.TEST_BIN, "hold_mutex.exe"), RUN_MUTEX, harness.windows_path_of(ready))
        try:
            self.assertTrue(harness.wait_for_file(ready), "the mutex could not be held")
            setup = p.start(harness.SETUP, "/silent", "/folder=C:\\Wartend", cwd=p.start_folder())
            time.sleep(3)
            self.assertIsNone(setup.poll(), "the run did not wait")
            self.assertFalse(os.path.exists(p.unix_path("C:\\Wartend")))
        finally:
            holder.kill()  # ends without releasing the mutex
            holder.wait()
        self.assertEqual(0, setup.wait(timeout=120))
        self.assert_complete(p, "C:\\Wartend")

    def test_the_temporary_name_in_the_way(self):
        p = self.prefix("temp-name")
        temp = os.path.join(p.user_folder(), "AppData", "Local", "Temp")
        os.makedirs(temp, exist_ok=True)
        fixed = os.path.join(temp, "glimmorag_x32.zip")
        with self.subTest("a folder of that name"):
            os.makedirs(os.path.join(fixed, "inside"))
            self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\MitOrdner"))
            self.assert_complete(p, "C:\\MitOrdner")
            self.assertEqual(["glimmorag_x32.zip"], file_state.temp_copies(p))
            self.assertTrue(os.path.isdir(os.path.join(fixed, "inside")))
            os.rmdir(os.path.join(fixed, "inside"))
            os.rmdir(fixed)
        with self.subTest("a file held open"):
            with open(fixed, "wb") as f:
                f.write(b"held by another program")
            with p.holding(harness.windows_path_of(fixed)):
                self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\MitDatei"))
            self.assert_complete(p, "C:\\MitDatei")
            self.assertEqual(["glimmorag_x32.zip"], file_state.temp_copies(p))
            with open(fixed, "rb") as f:
                self.assertEqual(b"held by another program", f.read())
        self.assertEqual([], file_state.log_entries(p))


if __name__ == "__main__":
    harness.main()
