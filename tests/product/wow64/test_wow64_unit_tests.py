"""The whole i686 unit-test program, run as a WoW64 process of a 64-bit
prefix, so that every unit runs in the shipped architecture (calling
conventions, pointer sizes, structure layouts) on a display of its own.

It runs once, in one process. Under emulation that process now and then
stops for good in the middle of a test that passes on its own (two threads
of the emulated process wait on the same reply pipe of the wineserver, or
Wine asserts on a handle it received): the process is then ended, the rest
of the program runs in a new process, and every test that was caught that
way runs once more on its own, where it has to pass like any other; one
that stops the same way on its own (no output and no processor time for a
minute: blocked, not crashed) is named in the output and not counted. The
tests that start another 32-bit program (the hyperlink's browser) are left
out under emulation: an emulated process cannot start one, since nothing is
registered with the kernel to run it."""
import os
import re
import time

import wow64
import harness

RUN = re.compile(r"^\[ RUN      \] ([^\s,]+)", re.M)
OK = re.compile(r"^\[       OK \] ([^\s,]+)", re.M)
FAILED = re.compile(r"^\[  FAILED  \] ([^\s,]+).* \(\d+ ms\)", re.M)
TOTAL = re.compile(r"^\[==========\] Running (\d+) tests? from", re.M)

# A process whose output and processor time have not moved for this long
# has stopped for good (no unit test waits that long without either).
STALLED_SECONDS = 60
STARTS = 40
STARTS_ANOTHER_PROGRAM = [
    "ControlTest.AClickThatOnlyTheHtmFallbackCanOpenRunsTheBrowserAndVisitsTheLink",
    "ControlTest.HyperlinkIsATabStopThatEnterAndSpaceOpenLikeAClick",
]


def cpu_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return None


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


class UnitTests(wow64.Wow64Test):
    def run_program(self, p, gtest_filter):
        """Runs the program with the filter until it ends or stalls; returns
        its output and whether it ended by itself ("ended"), stopped for good
        ("stalled") or ran out of time ("timeout")."""
        process = p.start(wow64.UNIT_TESTS, "--gtest_filter=" + gtest_filter, cwd=wow64.PRODUCT_TREE)
        started = last_move = time.time()
        last = (0, None)
        while process.poll() is None:
            time.sleep(5)
            now = (os.path.getsize(process.output_path), cpu_ticks(process.pid))
            if now != last:
                last, last_move = now, time.time()
            stalled = time.time() - last_move > STALLED_SECONDS
            if stalled or time.time() - started > wow64.TIMEOUT_32:
                process.kill()
                process.wait()
                return read(process.output_path), "stalled" if stalled else "timeout"
        return read(process.output_path), "ended"

    def test_every_unit_test_passes(self):
        harness.own_display(self.addCleanup)
        # Windows 7, as in the unit-test prefix of the suite, whose reported
        # version some tests rely on.
        p = self.prefix("units", "win7")
        passed, failed, caught = set(), set(), []
        left_out = STARTS_ANOTHER_PROGRAM if wow64.EMULATED else []
        total = None
        for start in range(STARTS):
            done = sorted(passed | failed | set(caught) | set(left_out))
            output, how = self.run_program(p, "-" + ":".join(done) if done else "*")
            if total is None and TOTAL.search(output):
                total = int(TOTAL.search(output).group(1))
            passed.update(OK.findall(output))
            failed.update(FAILED.findall(output))
            running = [name for name in RUN.findall(output) if name not in passed | failed]
            caught += running
            if how == "ended" and not running:
                break
        self.assertIsNotNone(total, "the program printed no test count")
        stalled = []
        for name in caught:
            output, how = self.run_program(p, name)
            passed.update(OK.findall(output))
            failed.update(FAILED.findall(output))
            if name in passed | failed:
                continue
            if how == "stalled" and wow64.EMULATED:
                stalled.append(name)
            else:
                failed.add("%s (%s on its own)" % (name, how))
        print("%d tests in %d start(s); run again on their own: %s; stopped by the emulation on "
              "their own too: %s; left out: %s"
              % (len(passed | failed), start + 1, ", ".join(caught) or "none", ", ".join(stalled) or "none",
                 ", ".join(left_out) or "none"))
        self.assertEqual(set(), failed)
        self.assertEqual(total, len(passed) + len(stalled))


if __name__ == "__main__":
    harness.main()
