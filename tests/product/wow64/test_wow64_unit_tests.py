"""The whole i686 unit-test program, run once in one process as a WoW64
process of a 64-bit prefix, so that every unit runs in the shipped
architecture (calling conventions, pointer sizes, structure layouts) on a
display of its own."""
import os

import wow64
import harness


class UnitTests(wow64.Wow64Test):
    def test_every_unit_test_passes(self):
        wow64.own_display(self.addCleanup)
        p = self.prefix("units")
        code = p.wine(wow64.UNIT_TESTS, "--gtest_brief=1", cwd=wow64.PRODUCT_TREE)
        output = p.last_output()
        failed = [line for line in output.splitlines() if line.startswith("[  FAILED  ]")]
        self.assertEqual((0, []), (code, failed), output[-3000:])
        self.assertRegex(output, r"\[  PASSED  \] \d+ tests")


if __name__ == "__main__":
    harness.main()
