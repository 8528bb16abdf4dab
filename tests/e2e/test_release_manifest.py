"""tools/build-release for deployment: a release whose viewer is of another
version than the setup registers is refused, naming both versions; with
--installer-url a signed build also writes the package manager's multi-file
manifest (schema 1.10.0) of the final, signed file."""
import json
import os
import shutil
import struct
import unittest

import pefile
import yaml

import harness
import release_fixture as fixture

ROOT = os.path.join(harness.E2E_ROOT, "release-manifest")
BUILD_ROOT = os.path.join(harness.E2E_ROOT, "release-manifest-build")
PASSWORD = "Manifest-Prüfung"
URL = "https://downloads.glimmora.example/4.56/glimmora-setup.exe"
# Read when present (the schemas travel beside the repository); the checks
# below do not depend on them.
SCHEMAS = os.path.join(fixture.SOURCE, "..", "shared", "winget-schemas", "v1.10.0")
IDENTIFIER = "KorvathPellum.Glimmora32"
FILES = {"version": IDENTIFIER + ".yaml", "installer": IDENTIFIER + ".installer.yaml",
         "defaultLocale": IDENTIFIER + ".locale.de-DE.yaml"}

# What each file must hold, as the 1.10.0 schemas require it: field -> type.
REQUIRED = {
    "version": {"PackageIdentifier": str, "PackageVersion": str, "DefaultLocale": str, "ManifestType": str,
                "ManifestVersion": str},
    "installer": {"PackageIdentifier": str, "PackageVersion": str, "Installers": list, "ManifestType": str,
                  "ManifestVersion": str},
    "defaultLocale": {"PackageIdentifier": str, "PackageVersion": str, "PackageLocale": str, "Publisher": str,
                      "PackageName": str, "License": str, "ShortDescription": str, "ManifestType": str,
                      "ManifestVersion": str},
}
RETURN_RESPONSES = {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
                    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
                    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                    "custom"}
IDENTIFIER_PATTERN = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'


def with_version(program, minor):
    """The program with the minor number of its fixed file and product
    version, and its version texts, set to minor."""
    pe = pefile.PE(data=program)
    fixed = pe.VS_FIXEDFILEINFO[0]
    data = bytearray(program)
    offset = fixed.get_file_offset()
    for field in (8, 16):   # FileVersionMS, ProductVersionMS
        major = struct.unpack_from("<I", data, offset + field)[0] >> 16
        struct.pack_into("<I", data, offset + field, major << 16 | minor)
    old, new = "4.56.0.0".encode("utf-16-le"), ("4.%d.0.0" % minor).encode("utf-16-le")
    assert len(old) == len(new) and old in data
    return bytes(data).replace(old, new)


class ReleaseManifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.release, _ = fixture.fresh_release(ROOT)

    def test_a_viewer_of_another_version_is_refused_naming_both(self):
        folder = os.path.join(ROOT, "viewer-4.57")
        shutil.copytree(self.release, folder)
        viewer = os.path.join(folder, "glimmora32.exe")
        with open(viewer, "rb") as f:
            data = f.read()
        with open(viewer, "wb") as f:
            f.write(with_version(data, 57))
        build_root, out = os.path.join(ROOT, "build-refused"), os.path.join(ROOT, "out-refused")
        status, output = fixture.build_release(build_root, "--payload", folder, "--out", out, "--arch", fixture.ARCH,
                                               "--installer-url", "ftp://downloads.glimmora.example/setup.exe")
        self.assertNotEqual(0, status, output)
        self.assertIn("build-release: refused, 2 problem(s):", output)
        self.assertIn("  - glimmora32.exe is version 4.57.0.0, but the setup registers version 4.56", output)
        self.assertIn("  - --installer-url 'ftp://downloads.glimmora.example/setup.exe' is not an http:// or "
                      "https:// address", output)
        self.assertFalse(os.path.exists(out))
        self.assertFalse(os.path.exists(os.path.join(build_root, "release-tree")))

    def test_a_signed_build_writes_the_manifest_of_the_final_file(self):
        certificate_folder = os.path.join(ROOT, "certificate")
        os.makedirs(certificate_folder, exist_ok=True)
        cert, p12 = fixture.make_certificate(certificate_folder, PASSWORD)
        out = os.path.join(ROOT, "out-signed")
        status, output = fixture.build_release(BUILD_ROOT, "--payload", self.release, "--out", out,
                                               "--arch", fixture.ARCH, "--pkcs12", p12, "--installer-url", URL,
                                               password=PASSWORD)
        self.assertEqual(0, status, output)
        setup = os.path.join(out, "glimmora-setup.exe")
        accepted, report = fixture.verify_signature(setup, cert)
        self.assertTrue(accepted, report)

        folder = os.path.join(out, "manifest")
        self.assertEqual(sorted(FILES.values()), sorted(os.listdir(folder)))
        manifests = {}
        for kind, name in FILES.items():
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            self.assertIn("build-release: manifest " + os.path.join(folder, name), output)
            # The version is a text, never the number 4.56.
            self.assertRegex(text, r'(?m)^PackageVersion: "4\.56"$')
            manifests[kind] = yaml.safe_load(text)
        self.check_schema_rules(manifests)
        self.check_schema_files(manifests)

        version, installer, locale = manifests["version"], manifests["installer"], manifests["defaultLocale"]
        for manifest in manifests.values():
            self.assertEqual(IDENTIFIER, manifest["PackageIdentifier"])
            self.assertEqual("4.56", manifest["PackageVersion"])
            self.assertEqual("1.10.0", manifest["ManifestVersion"])
        self.assertEqual("de-DE", version["DefaultLocale"])
        self.assertEqual("de-DE", locale["PackageLocale"])
        self.assertEqual("Korvath Pellum", locale["Publisher"])
        arch = {"i686": "x86", "x86_64": "x64"}[fixture.ARCH]
        self.assertEqual([{"Architecture": arch, "InstallerUrl": URL,
                           "InstallerSha256": fixture.sha256(setup).upper()}], installer["Installers"])
        self.assertEqual({
            "InstallerType": "exe",
            "Scope": "machine",
            "InstallModes": ["interactive", "silent"],
            "InstallerSwitches": {"Silent": "/silent", "SilentWithProgress": "/silent",
                                  "InstallLocation": '/folder="<INSTALLPATH>"', "Log": '/log="<LOGPATH>"'},
            "ExpectedReturnCodes": [{"InstallerReturnCode": 5, "ReturnResponse": "invalidParameter"},
                                    {"InstallerReturnCode": 7, "ReturnResponse": "fileInUse"},
                                    {"InstallerReturnCode": 10, "ReturnResponse": "packageInUse"},
                                    {"InstallerReturnCode": 11, "ReturnResponse": "blockedByPolicy"},
                                    {"InstallerReturnCode": 1618, "ReturnResponse": "installInProgress"}],
            "ProductCode": "Glimmora",
            "ElevationRequirement": "elevationRequired",
            "AppsAndFeaturesEntries": [{"DisplayName": "Glimmora 4.56 (32-bit)", "Publisher": "Korvath Pellum",
                                        "DisplayVersion": "4.56", "ProductCode": "Glimmora"}],
            "InstallationMetadata": {"DefaultInstallLocation":
                                     {"x86": "%ProgramFiles(x86)%\\Glimmora", "x64": "%ProgramFiles%\\Glimmora"}[arch]},
        }, {k: v for k, v in installer.items() if k not in ("PackageIdentifier", "PackageVersion", "Installers",
                                                             "InstallerLocale", "ManifestType", "ManifestVersion")})

    def check_schema_rules(self, manifests):
        """The required fields with their types, and the patterns and
        choices of the fields written, as the 1.10.0 schemas give them."""
        for kind, fields in REQUIRED.items():
            manifest = manifests[kind]
            self.assertEqual(kind, manifest["ManifestType"])
            for field, kind_of in fields.items():
                self.assertIsInstance(manifest.get(field), kind_of, "%s: %s" % (kind, field))
            self.assertRegex(manifest["PackageIdentifier"], IDENTIFIER_PATTERN)
            self.assertRegex(manifest["ManifestVersion"], r"^\d+\.\d+\.\d+$")
        installer = manifests["installer"]
        for item in installer["Installers"]:
            self.assertIn(item["Architecture"], ("x86", "x64", "arm", "arm64", "neutral"))
            self.assertRegex(item["InstallerUrl"], r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$")
            self.assertRegex(item["InstallerSha256"], r"^[A-Fa-f0-9]{64}$")
        self.assertIn(installer["InstallerType"], ("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix",
                                                   "burn", "pwa", "portable"))
        self.assertIn(installer["Scope"], ("user", "machine"))
        self.assertLessEqual(set(installer["InstallModes"]), {"interactive", "silent", "silentWithProgress"})
        for value in installer["InstallerSwitches"].values():
            self.assertIsInstance(value, str)
            self.assertTrue(1 <= len(value) <= 512)
        for code in installer["ExpectedReturnCodes"]:
            self.assertIsInstance(code["InstallerReturnCode"], int)
            self.assertNotEqual(0, code["InstallerReturnCode"])
            self.assertIn(code["ReturnResponse"], RETURN_RESPONSES)
        self.assertIn(installer["ElevationRequirement"], ("elevationRequired", "elevationProhibited", "elevatesSelf"))
        for entry in installer["AppsAndFeaturesEntries"]:
            for value in entry.values():
                self.assertIsInstance(value, str)

    def check_schema_files(self, manifests):
        """Validation against the published schemas, where they and a
        validator are at hand."""
        try:
            import jsonschema
        except ImportError:
            return
        if not os.path.isdir(SCHEMAS):
            return
        for kind, manifest in manifests.items():
            with open(os.path.join(SCHEMAS, "manifest.%s.1.10.0.json" % kind), encoding="utf-8") as f:
                schema = json.load(f)
            with self.subTest(schema=kind):
                jsonschema.validate(manifest, schema)


if __name__ == "__main__":
    unittest.main(verbosity=2)
