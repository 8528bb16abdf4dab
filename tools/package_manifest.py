"""The package manager's manifest of a built setup (tools/build-release
--installer-url URL): a multi-file manifest of schema version 1.10.0, three
YAML files (version, installer, default locale) for the final file, after
signing.

What a deployment tool needs is taken from where the setup itself has it:
version, publisher and product name from product/product_version.h, the
uninstall entry's key name and display name from product/registry_names.h,
the exit codes from the setup's named codes (product/exit_codes.h, shared
with the uninstaller), the architecture
from the program's own header and the SHA-256 from its bytes.
"""
import hashlib
import json
import os
import re

import pefile

import program_checks

SOURCE_ROOT = program_checks.SOURCE_ROOT
REGISTRY_NAMES_HEADER = os.path.join(SOURCE_ROOT, "product", "registry_names.h")
EXIT_CODES_HEADER = os.path.join(SOURCE_ROOT, "product", "exit_codes.h")

MANIFEST_VERSION = "1.10.0"
PACKAGE_IDENTIFIER = "KorvathPellum.Glimmora32"
LOCALE = "de-DE"
PACKAGE_NAME = "Glimmora 32-bit"
LICENSE = "Proprietär"
SHORT_DESCRIPTION = "Glimmora - Bildbetrachter"
SWITCHES = {
    "Silent": "/silent",
    "SilentWithProgress": "/silent",
    "InstallLocation": '/folder="<INSTALLPATH>"',
    "Log": '/log="<LOGPATH>"',
}
# The errors of a silent run by their string ids, and the package manager's
# closest response: a folder it cannot take, files it could not put in
# place (most often one in use), the viewer running (try again once it is
# closed), a folder it cannot create (rights or policies), another setup or
# the uninstaller running for the whole wait (try again later).
RETURN_RESPONSES = [
    ("kSetupInvalidTarget", "invalidParameter"),
    ("kSetupInstallFailed", "fileInUse"),
    ("kSetupViewerRunning", "packageInUse"),
    ("kSetupCannotCreateTarget", "blockedByPolicy"),
    ("kSetupAnotherInstallation", "installInProgress"),
]
# Where a first installation goes: the 32-bit program-files folder.
DEFAULT_LOCATIONS = {"x86": "%ProgramFiles(x86)%\\Glimmora", "x64": "%ProgramFiles%\\Glimmora"}
ARCHITECTURES = {pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]: "x86",
                 pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]: "x64"}
URL_PATTERN = re.compile(r"^([Hh][Tt][Tt][Pp][Ss]?)://\S+$")
URL_LIMIT = 2048


class ManifestError(Exception):
    pass


def url_problem(url):
    """Why url cannot be the installer's address in a manifest, or None."""
    if not URL_PATTERN.match(url):
        return "--installer-url %r is not an http:// or https:// address" % url
    if len(url) > URL_LIMIT:
        return "--installer-url has %d characters; a manifest takes at most %d" % (len(url), URL_LIMIT)
    return None


def _header_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def _wide_constant(text, name):
    """The value of a constexpr wide text of a header, escapes resolved."""
    found = re.search(r"\b%s\[\]\s*=\s*L\"((?:[^\"\\]|\\.)*)\"" % re.escape(name), text)
    if not found:
        raise ManifestError("%s not found in %s" % (name, REGISTRY_NAMES_HEADER))
    return re.sub(r"\\(.)", r"\1", found.group(1))


def uninstall_entry():
    """(product code, display name) of the uninstall entry that the setup
    writes: the key's own name, and the display name of its pattern."""
    text = _header_text(REGISTRY_NAMES_HEADER)
    major, minor = program_checks.setup_version()
    key = _wide_constant(text, "kUninstallKey")
    pattern = _wide_constant(text, "kUninstallDisplayNamePattern")
    suffix = _wide_constant(text, "kUninstallDisplayNameSuffix")
    return key.rsplit("\\", 1)[-1], pattern.replace("%d", "{}").format(major, minor) + suffix


def return_codes():
    """[(exit code, response)] of the silent run's errors."""
    text = _header_text(EXIT_CODES_HEADER)
    codes = []
    for name, response in RETURN_RESPONSES:
        found = re.search(r"^\s*%s\s*=\s*(\d+)\s*,\s*$" % name, text, re.M)
        if not found:
            raise ManifestError("%s not found in %s" % (name, EXIT_CODES_HEADER))
        codes.append((int(found.group(1)), response))
    return codes


def architecture(data):
    machine = pefile.PE(data=data, fast_load=True).FILE_HEADER.Machine
    if machine not in ARCHITECTURES:
        raise ManifestError("the setup's machine type 0x%04x has no manifest architecture" % machine)
    return ARCHITECTURES[machine]


def manifests(setup_data, installer_url):
    """{kind: {field: value}} of the three manifests for the setup's bytes."""
    definitions = program_checks.product_definitions()
    version = "%d.%d" % program_checks.setup_version()
    publisher = definitions["GLIMMORA_PUBLISHER"]
    product_code, display_name = uninstall_entry()
    arch = architecture(setup_data)
    common = {"PackageIdentifier": PACKAGE_IDENTIFIER, "PackageVersion": version}
    installer = dict(common)
    installer.update({
        "InstallerLocale": LOCALE,
        "InstallerType": "exe",
        "Scope": "machine",
        "InstallModes": ["interactive", "silent"],
        "InstallerSwitches": dict(SWITCHES),
        "ExpectedReturnCodes": [{"InstallerReturnCode": code, "ReturnResponse": response}
                                for code, response in return_codes()],
        "ProductCode": product_code,
        "ElevationRequirement": "elevationRequired",
        "AppsAndFeaturesEntries": [{"DisplayName": display_name, "Publisher": publisher,
                                    "DisplayVersion": version, "ProductCode": product_code}],
        "InstallationMetadata": {"DefaultInstallLocation": DEFAULT_LOCATIONS[arch]},
        "Installers": [{"Architecture": arch, "InstallerUrl": installer_url,
                        "InstallerSha256": hashlib.sha256(setup_data).hexdigest().upper()}],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    })
    version_file = dict(common, DefaultLocale=LOCALE, ManifestType="version", ManifestVersion=MANIFEST_VERSION)
    locale = dict(common)
    locale.update({
        "PackageLocale": LOCALE,
        "Publisher": publisher,
        "PackageName": PACKAGE_NAME,
        "License": LICENSE,
        "ShortDescription": SHORT_DESCRIPTION,
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    })
    return {"version": version_file, "installer": installer, "defaultLocale": locale}


def _scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    # A JSON string is a YAML double-quoted scalar: texts stay texts ("4.56"
    # is never read as a number), backslashes and quotes escaped.
    return json.dumps(value, ensure_ascii=False)


def _yaml_lines(value, indent=""):
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                lines.append("%s%s:" % (indent, key))
                lines += _yaml_lines(item, indent + "  ")
            else:
                lines.append("%s%s: %s" % (indent, key, _scalar(item)))
    else:
        for item in value:
            if isinstance(item, dict):
                inner = _yaml_lines(item, indent + "  ")
                lines.append(indent + "- " + inner[0][len(indent) + 2:])
                lines += inner[1:]
            else:
                lines.append("%s- %s" % (indent, _scalar(item)))
    return lines


def to_yaml(kind, fields):
    schema = "https://aka.ms/winget-manifest.%s.%s.schema.json" % (kind, MANIFEST_VERSION)
    return "# yaml-language-server: $schema=%s\n\n%s\n" % (schema, "\n".join(_yaml_lines(fields)))


def file_names():
    """{kind: file name} of the three manifests."""
    return {"version": PACKAGE_IDENTIFIER + ".yaml",
            "installer": PACKAGE_IDENTIFIER + ".installer.yaml",
            "defaultLocale": "%s.locale.%s.yaml" % (PACKAGE_IDENTIFIER, LOCALE)}


def write_manifests(folder, setup_path, installer_url):
    """Writes the three manifests of the setup at setup_path into folder;
    returns their paths."""
    with open(setup_path, "rb") as f:
        data = f.read()
    os.makedirs(folder, exist_ok=True)
    paths = []
    for kind, fields in manifests(data, installer_url).items():
        path = os.path.join(folder, file_names()[kind])
        with open(path + ".part", "w", encoding="utf-8", newline="\n") as f:
            f.write(to_yaml(kind, fields))
        os.replace(path + ".part", path)
        paths.append(path)
    return paths
