"""Libraries planted beside the shipped i686 setup under the names of the
system libraries that it loads itself (comctl32.dll by name, UxTheme.dll),
as anyone may leave them in a downloads folder, are not loaded by it, on
64-bit Windows 10 (WoW64). A program that does not restrict its search
loads them from the same folder: that shows the plant would be noticed.

version.dll is not among them: Wine's own user32 imports it when a process
starts (Windows' user32 does not), so under Wine every program would load a
planted one once Wine is told to prefer native libraries."""
import os

import wow64
import harness
from planted_libraries import DOWNLOADS, PLANTED, loaded, plant


class PlantedLibraries(wow64.Wow64Test):
    def test_the_silent_setup_loads_none_of_them(self):
        p = self.prefix("silent")
        folder = plant(p)
        self.assertEqual(0, p.wine(DOWNLOADS + "\\load_library.exe", *PLANTED, cwd=folder))
        self.assertEqual(sorted(PLANTED), loaded(folder), "the plain loader did not load the plants")
        for name in PLANTED:
            os.unlink(os.path.join(folder, name + ".loaded"))

        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora", "/group=1", "/desktop=1",
                                        "/assoc=1", setup=DOWNLOADS + "\\glimmora-setup.exe", cwd=folder))
        self.assertTrue(os.path.exists(p.unix_path("C:\\Glimmora\\glimmora32.exe")))
        self.assertEqual([], loaded(folder))


if __name__ == "__main__":
    harness.main()
