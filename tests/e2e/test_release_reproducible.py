"""Release builds of the product (i686) are reproducible: the same release
built in two different build folders, minutes apart, gives the same setup
byte for byte, with no time stamp and no build path in it. The setup and its
uninstaller are 32-bit Windows GUI programs, and with a certificate both
carry an Authenticode signature that osslsigncode accepts."""
import io
import os
import unittest
import zipfile

import pefile

import harness
import release_fixture as fixture

ROOT = os.path.join(harness.E2E_ROOT, "release-reproducible")
PASSWORD = "Wiederholbar 4.56"


class Reproducible(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.release, _ = fixture.fresh_release(ROOT)
        # Two build folders of different depth and length.
        cls.roots = [os.path.join(ROOT, "a"), os.path.join(ROOT, "second", "build folder")]
        cls.setups = []
        for index, root in enumerate(cls.roots):
            out = os.path.join(ROOT, "out-%d" % index)
            status, output = fixture.build_release(root, "--payload", cls.release, "--out", out)
            assert status == 0, output
            cls.setups.append(os.path.join(out, "glimmora-setup.exe"))

    def test_two_build_folders_give_the_same_setup(self):
        first, second = (fixture.sha256(path) for path in self.setups)
        self.assertEqual(first, second)

    def test_no_time_stamp_or_build_path_in_the_programs(self):
        with open(self.setups[0], "rb") as f:
            data = f.read()
        uninstaller = zipfile.ZipFile(io.BytesIO(fixture.payload_of(self.setups[0])[0])).read("gm_uninstall.exe")
        for name, program in (("setup", data), ("uninstaller", uninstaller)):
            with self.subTest(name):
                pe = pefile.PE(data=program)
                self.assertEqual(pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pe.FILE_HEADER.Machine)
                self.assertEqual(pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], pe.OPTIONAL_HEADER.Subsystem)
                self.assertFalse(pe.is_dll())
                self.assertEqual(0, pe.FILE_HEADER.TimeDateStamp)
                for path in [fixture.SOURCE] + self.roots:
                    self.assertNotIn(path.encode(), program)
                    self.assertNotIn(path.encode("utf-16-le"), program)

    def test_signed_product_carries_a_sha256_signature(self):
        cert, p12 = fixture.make_certificate(ROOT, PASSWORD)
        out = os.path.join(ROOT, "out-signed")
        status, output = fixture.build_release(self.roots[0], "--payload", self.release, "--out", out,
                                               "--pkcs12", p12, password=PASSWORD)
        self.assertEqual(0, status, output)
        setup = os.path.join(out, "glimmora-setup.exe")
        uninstaller = os.path.join(ROOT, "gm_uninstall.exe")
        with open(uninstaller, "wb") as f:
            f.write(zipfile.ZipFile(io.BytesIO(fixture.payload_of(setup)[0])).read("gm_uninstall.exe"))
        for path in (setup, uninstaller):
            with self.subTest(os.path.basename(path)):
                pe = pefile.PE(path)
                self.assertEqual(pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pe.FILE_HEADER.Machine)
                self.assertEqual(pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], pe.OPTIONAL_HEADER.Subsystem)
                security = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
                self.assertGreater(security.Size, 0)
                accepted, report = fixture.verify_signature(path, cert)
                self.assertTrue(accepted, report)
                self.assertIn("sha256", report.lower())
        # Signing changes nothing else: the payload's other members are
        # those of the unsigned build.
        signed = zipfile.ZipFile(io.BytesIO(fixture.payload_of(setup)[0]))
        unsigned = zipfile.ZipFile(io.BytesIO(fixture.payload_of(self.setups[0])[0]))
        self.assertEqual(unsigned.namelist(), signed.namelist())
        for name in unsigned.namelist():
            if name != "gm_uninstall.exe":
                self.assertEqual(unsigned.read(name), signed.read(name), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
