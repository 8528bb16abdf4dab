"""A target drive with too little room: the run either puts every member in
place with the archive's bytes and exits 0, or exits 7 with a log entry and
leaves the drive as it was, an earlier installation byte for byte, and
registers nothing. The drive is a small tmpfs mounted as drive E:, swept
around the room that the staged files need."""
import io
import os
import signal
import zipfile

import file_state
import harness
import patched_setup
from file_events import FileEvents, nth
from tmpfs_drive import PAGE, TmpfsDrive

FOLDER = "E:\\Glimmora"


def staged_bytes(skip_icons=False):
    """What the staged files take on the tmpfs: every file member in pages."""
    return sum((len(data) + PAGE - 1) // PAGE * PAGE for name, data in file_state.payload_members().items()
               if not (skip_icons and name.lower().endswith("icons.dll")))


class DiskFull(harness.ScenarioTest):
    def check_failed_run(self, p, drive, before, registry_before, entries_before):
        after = file_state.snapshot(drive.path)
        self.assertEqual(before, after)
        self.assertEqual(registry_before, file_state.registered(p))
        entries = file_state.log_entries(p)
        self.assertEqual(entries_before + 1, len(entries))
        self.assertTrue(entries[-1].startswith(b"E:\\Glimmora\\: " + file_state.STRING_7_START), entries[-1])
        self.assertEqual([], file_state.temp_copies(p))

    def check_complete_run(self, p, drive):
        target = drive.unix(FOLDER)
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual([], file_state.leftovers(drive.path))
        self.assertEqual([], file_state.temp_copies(p))

    def sweep(self, p, drive, need, prepare):
        """Runs the setup with the room around need; returns the exit codes."""
        codes = {}
        for pages in range(-3, 4):
            free = need + pages * PAGE
            with self.subTest(free=free):
                before = prepare(free)
                registry = file_state.registered(p)
                entries = len(file_state.log_entries(p))
                code = p.run_setup("/silent", "/folder=" + FOLDER)
                codes[pages] = code
                self.assertIn(code, (0, 7))
                if code == 7:
                    self.check_failed_run(p, drive, before, registry, entries)
                else:
                    self.check_complete_run(p, drive)
        print("free space around %d bytes: exit codes %s" % (need, codes))
        # Short of the staged files' room the run stops before writing;
        # with a few pages to spare it completes.
        self.assertEqual(7, codes[-1], codes)
        self.assertEqual(0, codes[3], codes)
        return codes

    def test_fresh_installation(self):
        p = self.prefix("fresh")
        drive = TmpfsDrive(self, p, 4096)

        def prepare(free):
            drive.clear()
            drive.leave_free(free)
            return file_state.snapshot(drive.path)
        self.sweep(p, drive, staged_bytes(), prepare)

    def test_over_an_installation(self):
        p = self.prefix("update")
        drive = TmpfsDrive(self, p, 4096)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        icons = drive.unix(FOLDER + "\\Plugins\\Icons.dll")
        inode = os.stat(icons).st_ino
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        icons_kept = os.stat(icons).st_ino == inode  # the same plug-in version stays

        def prepare(free):
            drive.leave_free(free)
            return file_state.snapshot(drive.path)
        self.sweep(p, drive, staged_bytes(skip_icons=icons_kept), prepare)
        self.assertTrue(file_state.registered(p))

    def test_room_taken_while_the_files_are_staged(self):
        # The room check passes; then another program fills the drive. The
        # writes of the staged files report it, and the run moves back.
        p = self.prefix("filled")
        drive = TmpfsDrive(self, p, 4096)
        self.assertEqual(0, p.run_setup("/silent", "/folder=" + FOLDER))
        before, registry = file_state.snapshot(drive.path), file_state.registered(p)
        filler = os.path.join(drive.path, "filler")
        events = FileEvents(drive.path)
        try:
            setup = p.start(harness.SETUP, "/silent", "/folder=" + FOLDER, cwd=p.start_folder())
            self.assertIsNotNone(events.wait_for(nth("CREATE", lambda path: path.endswith(".gm_part"))))
            os.kill(setup.pid, signal.SIGSTOP)
            st = os.statvfs(drive.path)
            with open(filler, "wb") as f:
                f.write(b"\0" * (st.f_bavail * st.f_frsize))
            os.kill(setup.pid, signal.SIGCONT)
            self.assertEqual(7, setup.wait(timeout=120))
        finally:
            events.stop()
        os.remove(filler)
        self.assertEqual(before, file_state.snapshot(drive.path))
        self.assertEqual(registry, file_state.registered(p))
        [entry] = file_state.log_entries(p)
        self.assertTrue(entry.startswith(b"E:\\Glimmora\\: " + file_state.STRING_7_START), entry)
        self.assertEqual([], file_state.temp_copies(p))


    def test_temporary_folder_too_small_for_the_archives_copy(self):
        # The walk reads the archive where the resource is mapped while its
        # copy in the temporary folder is written: a copy that does not fit
        # stops the run before anything is put in place, on a first
        # installation and over an earlier one.
        p = self.prefix("temp-full")
        drive = TmpfsDrive(self, p, 4096)
        os.makedirs(drive.unix("E:\\Temp"))
        p.reg_add(r"HKCU\Environment", "TMP", "E:\\Temp")
        p.reg_add(r"HKCU\Environment", "TEMP", "E:\\Temp")
        copy = len(patched_setup.payload_of(harness.SETUP))
        target = p.unix_path("C:\\Glimmora")
        drive.leave_free(copy // 2 // PAGE * PAGE)
        self.assertEqual(7, p.run_setup("/silent", "/folder=C:\\Glimmora"))
        self.assertFalse(os.path.exists(target))
        self.assertEqual({"Temp": "folder"}, file_state.snapshot(drive.path))  # no copy left
        self.assertEqual({}, file_state.registered(p))
        [entry] = file_state.log_entries(p)
        self.assertTrue(entry.startswith(b"C:\\Glimmora\\: " + file_state.STRING_7_START), entry)

        drive.leave_free((copy + PAGE - 1) // PAGE * PAGE)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora"))
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual({"Temp": "folder"}, file_state.snapshot(drive.path))

        # Over that installation, with older files in it.
        viewer = os.path.join(target, "glimmora32.exe")
        with open(viewer, "wb") as f:
            f.write(b"an older viewer")
        os.utime(viewer, (1000000000, 1000000000))
        before = file_state.snapshot(target)
        drive.leave_free(copy // 2 // PAGE * PAGE)
        self.assertEqual(7, p.run_setup("/silent", "/folder=C:\\Glimmora"))
        self.assertEqual(before, file_state.snapshot(target))
        self.assertEqual({"Temp": "folder"}, file_state.snapshot(drive.path))
        self.assertEqual(2, len(file_state.log_entries(p)))

    def test_temporary_folder_too_small_for_a_large_archives_copy(self):
        # A large archive's copy is written while the members are staged:
        # its failure, too, stops the run with nothing put in place.
        p = self.prefix("temp-full-large")
        archive = io.BytesIO(patched_setup.payload_of(harness.SETUP))
        with zipfile.ZipFile(archive, "a", zipfile.ZIP_DEFLATED) as z:
            info = zipfile.ZipInfo("Plugins/Large.dll", date_time=(2020, 10, 20, 10, 59, 22))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, os.urandom(3 << 20))
        large = patched_setup.make_setup(p, "large", archive.getvalue())
        copy = len(archive.getvalue())
        drive = TmpfsDrive(self, p, 8192)
        os.makedirs(drive.unix("E:\\Temp"))
        p.reg_add(r"HKCU\Environment", "TMP", "E:\\Temp")
        p.reg_add(r"HKCU\Environment", "TEMP", "E:\\Temp")
        target = p.unix_path("C:\\Glimmora")

        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora", setup=large))
        self.assertEqual([], file_state.missing_or_different(target))
        self.assertEqual(os.path.getsize(os.path.join(target, "Plugins", "Large.dll")), 3 << 20)
        self.assertEqual({"Temp": "folder"}, file_state.snapshot(drive.path))

        viewer = os.path.join(target, "glimmora32.exe")
        with open(viewer, "wb") as f:
            f.write(b"an older viewer")
        before = file_state.snapshot(target)
        registry = file_state.registered(p)
        for free in (PAGE * 4, copy // 2 // PAGE * PAGE, copy // PAGE * PAGE - PAGE):
            with self.subTest(free=free):
                drive.leave_free(free)
                self.assertEqual(7, p.run_setup("/silent", "/folder=C:\\Glimmora", setup=large))
                self.assertEqual(before, file_state.snapshot(target))
                self.assertEqual({"Temp": "folder"}, file_state.snapshot(drive.path))
                self.assertEqual(registry, file_state.registered(p))


    def test_settings_file_on_a_full_drive(self):
        # The settings go to a drive where the plain settings file just
        # fits and its UTF-16 form does not: the plain file stays as it is.
        p = self.prefix("settings-full")
        drive = TmpfsDrive(self, p, 4096)
        drive.leave_free(PAGE)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora", "/ini=E:\\Settings"))
        self.assertEqual(["glimmora32.ini"], os.listdir(drive.unix("E:\\Settings")))
        with open(drive.unix("E:\\Settings\\glimmora32.ini"), "rb") as f:
            settings = f.read()
        self.assertIn(b"DLL=DEUTSCH.DLL", settings)
        self.assertIn(b"Lang=Deutsch", settings)
        self.assertFalse(settings.startswith(b"\xff\xfe"), settings)

        # With room for both, the file is converted.
        drive.leave_free(4 * PAGE)
        self.assertEqual(0, p.run_setup("/silent", "/folder=C:\\Glimmora", "/ini=E:\\Settings"))
        self.assertEqual(["glimmora32.ini"], os.listdir(drive.unix("E:\\Settings")))
        with open(drive.unix("E:\\Settings\\glimmora32.ini"), "rb") as f:
            converted = f.read()
        self.assertTrue(converted.startswith(b"\xff\xfe"), converted)
        self.assertIn("DLL=DEUTSCH.DLL".encode("utf-16-le"), converted)


if __name__ == "__main__":
    harness.main()
