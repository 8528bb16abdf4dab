"""The shipped setup on 64-bit Windows (WoW64) leaves a target alone whose
"Plugins" folder links into another program's folder: exit code 7, a log
entry naming the link, the other program's files exactly as they were, and
nothing installed or registered. One emulated start."""
import os

import wow64
import harness
from planted_links import PLUGIN_NAMES, contents_of, other_users_folder

UNINSTALL = r"HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"


class Wow64Links(wow64.Wow64Test):
    def test_a_target_whose_member_folder_links_elsewhere_is_left_alone(self):
        p = self.prefix("links")
        target = p.unix_path("C:\\Ziel")
        os.makedirs(target)
        other, before = other_users_folder(p, "Anderes", PLUGIN_NAMES)
        os.symlink(other, os.path.join(target, "Plugins"))

        self.assertEqual(7, p.run_setup("/silent", "/folder=C:\\Ziel"))
        self.assertEqual(before, contents_of(other))
        self.assertEqual(["Plugins"], os.listdir(target))
        self.assertFalse(p.reg_export(UNINSTALL))
        with open(os.path.join(p.start_folder(), harness.LOG_NAME), "rb") as f:
            entries = harness.log_entries(f.read())
        self.assertEqual(1, len(entries))
        self.assertTrue(entries[0].rstrip().endswith(b"C:\\Ziel\\Plugins"), entries[0])


if __name__ == "__main__":
    harness.main()
