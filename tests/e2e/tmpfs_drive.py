"""A small drive of a chosen size for a scenario: a tmpfs mounted below it
and linked as drive E: of its prefix (needs root)."""
import os
import shutil
import subprocess

PAGE = 4096  # the tmpfs's unit of room


class TmpfsDrive:
    """A tmpfs mounted below the scenario and linked as drive E: of its
    prefix. Unmounted when the test ends, whatever its outcome."""

    def __init__(self, test, p, kilobytes):
        self.p = p
        self.path = os.path.join(p.root, "tmpfs")
        os.makedirs(self.path)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk" % kilobytes, "tmpfs", self.path], check=True)
        test.addCleanup(self.unmount)
        os.symlink(self.path, os.path.join(p.path, "dosdevices", "e:"))

    def unmount(self):
        self.p.close()  # no Wine process keeps a file open there
        if subprocess.run(["umount", self.path]).returncode != 0:
            subprocess.run(["umount", "-l", self.path])

    def used(self):
        st = os.statvfs(self.path)
        return (st.f_blocks - st.f_bfree) * st.f_frsize

    def leave_free(self, free):
        """Resizes the drive so that exactly free bytes (whole pages) are left."""
        size = self.used() + free
        subprocess.run(["mount", "-o", "remount,size=%d" % size, self.path], check=True)
        st = os.statvfs(self.path)
        assert st.f_bavail * st.f_frsize == free, (st.f_bavail * st.f_frsize, free)

    def clear(self):
        for name in os.listdir(self.path):
            full = os.path.join(self.path, name)
            shutil.rmtree(full) if os.path.isdir(full) else os.remove(full)

    def unix(self, windows_path):
        return os.path.join(self.path, windows_path[3:].replace("\\", "/"))
