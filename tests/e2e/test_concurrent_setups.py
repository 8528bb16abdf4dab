"""Setups started together: one installation run at a time, so that each
one completes; a run waits for the one that holds the run mutex, also when
that one is killed, but not for ever: a setup or uninstaller that finds the
lock held for its whole wait gives up with 1618, nothing made or removed;
the archive's temporary copy finds another name when its own is taken."""
import os
import re
import time

import file_state
import harness
from product_texts import ANOTHER_INSTALLATION, RUN_MUTEX, log_bytes

LAUNCHER = os.path.join(harness.TEST_BIN, "run_command_line.exe")
# The wait, shortened for the test (the programs wait two minutes).
SHORT_WAIT_MS = "3000"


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

    def run_line(self, p, line):
        """Runs a command line through the launcher, which prints the whole
        exit code (Wine hands on only its low byte); returns that code."""
        path = os.path.join(p.root, "line-%d.txt" % len(os.listdir(p.root)))
        with open(path, "w", encoding="utf-8") as f:
            f.write(line)
        p.wine(LAUNCHER, harness.windows_path_of(path), harness.windows_path_of(p.start_folder()))
        found = re.search(r"exit code (\d+)", p.last_output())
        self.assertIsNotNone(found, p.last_output())
        return int(found.group(1))

    def test_a_run_gives_up_when_another_holds_the_lock_for_the_whole_wait(self):
        p = self.prefix("lock-held")
        setup = harness.windows_path_of(harness.SETUP)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Installiert"))
        installed = file_state.snapshot(p.unix_path("C:\\Installiert"))
        ready = os.path.join(p.root, "held")
        holder = p.start(os.path.join(harness.TEST_BIN, "hold_run_lock.exe"), harness.windows_path_of(ready))
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        self.assertTrue(harness.wait_for_file(ready), "the lock could not be held")
        p.env["GLIMMORA_RUN_LOCK_WAIT_MS"] = SHORT_WAIT_MS
        with self.subTest("the setup"):
            self.assertEqual(1618, self.run_line(p, '"%s" /silent /folder=C:\\Wartend' % setup))
            self.assertFalse(os.path.exists(p.unix_path("C:\\Wartend")))
            self.assertEqual([], file_state.temp_copies(p))
            self.assertEqual([log_bytes(ANOTHER_INSTALLATION) + b": C:\\Wartend"], file_state.log_entries(p))
        with self.subTest("the uninstaller"):
            uninstaller = "C:\\Installiert\\gm_uninstall.exe"
            self.assertEqual(1618, self.run_line(p, '"%s" /silent' % uninstaller))
            self.assertEqual(installed, file_state.snapshot(p.unix_path("C:\\Installiert")))
            self.assertEqual(1, len(file_state.registered(p)))
        holder.kill()
        holder.wait()
        with self.subTest("once the other run has ended"):
            self.assertEqual(0, self.run_line(p, '"%s" /silent' % uninstaller))
            self.assertEqual({}, file_state.registered(p))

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
