"""Libraries planted beside the shipped i686 setup under the names of system
libraries (version.dll, UxTheme.dll), as anyone may leave them in a
downloads folder, are not loaded by it, on 64-bit Windows 10 (WoW64). A
program that does not restrict its search loads them in the same folder:
that shows the plant would be noticed."""
import os
import shutil

import wow64
import harness

PLANTED = ("version.dll", "UxTheme.dll")
DOWNLOADS = "C:\\users\\Public\\Downloads"


def plant(p):
    """The setup, the plain loader and the planted libraries in the
    downloads folder; returns the folder's Linux path."""
    folder = p.unix_path(DOWNLOADS)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(wow64.PRODUCT, os.path.join(folder, "glimmora-setup.exe"))
    shutil.copy(os.path.join(wow64.PRODUCT_TREE, "load_library.exe"), folder)
    for name in PLANTED:
        shutil.copy(os.path.join(wow64.PRODUCT_TREE, "planted.dll"), os.path.join(folder, name))
    return folder


def loaded(folder):
    return sorted(n[:-len(".loaded")] for n in os.listdir(folder) if n.endswith(".loaded"))


class PlantedLibraries(wow64.Wow64Test):
    def test_the_silent_setup_loads_none_of_them(self):
        p = self.prefix("silent")
        folder = plant(p)
        self.assertEqual(0, p.wine(DOWNLOADS + "\\load_library.exe", "version.dll", cwd=folder))
        self.assertEqual(["version.dll"], loaded(folder), "the plain loader did not load the plant")
        os.unlink(os.path.join(folder, "version.dll.loaded"))

        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora", "/group=1", "/desktop=1",
                                        "/assoc=1", setup=DOWNLOADS + "\\glimmora-setup.exe", cwd=folder))
        self.assertTrue(os.path.exists(p.unix_path("C:\\Glimmora\\glimmora32.exe")))
        self.assertEqual([], loaded(folder))


if __name__ == "__main__":
    harness.main()
