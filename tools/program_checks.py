"""Checks of the Windows programs in a release payload: the viewer must be a
32-bit Windows GUI program of the version that the setup registers, and the
icons plug-in must carry the version that the setup's keep rule compares an
installed plug-in against."""
import os
import re
import struct

import pefile

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The setup's payload version of the icons plug-in (kPayloadIconsVersion).
COMPONENT_VERSION_HEADER = os.path.join(SOURCE_ROOT, "install", "component_version.h")
# The version that the setup registers and carries in its version resource.
PRODUCT_VERSION_HEADER = os.path.join(SOURCE_ROOT, "product", "product_version.h")


def gui_program_problems(name, data):
    """What keeps data from being a 32-bit Windows GUI program (a list of
    texts, empty when it is one)."""
    try:
        pe = pefile.PE(data=data, fast_load=True)
    except pefile.PEFormatError as e:
        return ["%s is not a Windows program (%s)" % (name, e)]
    problems = []
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("%s is not a 32-bit program (machine 0x%04x)" % (name, pe.FILE_HEADER.Machine))
    if pe.is_dll():
        problems.append("%s is a library, not a program" % name)
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append("%s is not a Windows GUI program (subsystem %d)" % (name, pe.OPTIONAL_HEADER.Subsystem))
    return problems


def single(value):
    """value rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def version_number(text):
    """The setup's number of a version text: read as a decimal number,
    rounded to single precision, times 1000 in single precision, truncated."""
    found = re.match(r"\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", text)
    return int(single(single(float(found.group(0))) * 1000)) if found else 0


def setup_icons_version():
    """The version text of the icons plug-in that the setup's keep rule
    compares an installed plug-in against."""
    with open(COMPONENT_VERSION_HEADER, encoding="utf-8") as f:
        found = re.search(r'kPayloadIconsVersion\[\]\s*=\s*L"([^"]*)"', f.read())
    if not found:
        raise RuntimeError("kPayloadIconsVersion not found in " + COMPONENT_VERSION_HEADER)
    return found.group(1)


def version_resource(data):
    """(the parsed program, its fixed version information) of a program's
    bytes; (None, None) when they are no program or have no version
    resource."""
    try:
        pe = pefile.PE(data=data, fast_load=True)
        pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    except pefile.PEFormatError:
        return None, None
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    return (pe, fixed[0]) if fixed else (pe, None)


def component_version(data):
    """(version text as the setup forms it, "a.b.c.d" file version, company
    name or "") of a program's version resource; None without fixed version
    information."""
    pe, fixed = version_resource(data)
    if fixed is None:
        return None
    text = "%d.%d%d" % (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
                        fixed.FileVersionLS >> 16)
    dotted = "%d.%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                              fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    company = ""
    for info in getattr(pe, "FileInfo", None) or []:
        for item in info:
            for table in getattr(item, "StringTable", []):
                if table.LangID.upper() == b"040904E4":
                    company = table.entries.get(b"CompanyName", b"").decode("cp1252", "replace")
    return text, dotted, company


def icons_plugin_check(name, data):
    """(problems, description) of the icons plug-in: it must have a readable
    version resource whose number equals the setup's payload version, or the
    setup would decide wrongly whether an installed plug-in stays."""
    version = component_version(data)
    if version is None:
        return ["%s has no readable version resource (the setup's keep rule needs its version)" % name], None
    text, dotted, company = version
    description = "%s: version %s (file version %s, company \"%s\")" % (name, text, dotted, company)
    expected = setup_icons_version()
    if version_number(text) != version_number(expected):
        return ["%s is version %s, but the setup's keep rule treats the payload's plug-in as version %s "
                "(kPayloadIconsVersion in install/component_version.h)" % (name, text, expected)], description
    return [], description


def product_definitions():
    """{name: value} of the #defines of product/product_version.h (numbers as
    int, texts without their quotes)."""
    with open(PRODUCT_VERSION_HEADER, encoding="utf-8") as f:
        text = f.read()
    found = {}
    for name, value in re.findall(r"^#define\s+(GLIMMORA_\w+)\s+(.+?)\s*$", text, re.M):
        found[name] = value[1:-1] if value.startswith('"') else int(value)
    return found


def setup_version():
    """(major, minor) of the version that the setup registers (4.56)."""
    found = product_definitions()
    return found["GLIMMORA_VERSION_MAJOR"], found["GLIMMORA_VERSION_MINOR"]


def product_version(data):
    """(major, minor, "a.b.c.d") of a program's fixed product version, or
    None without a readable version resource."""
    fixed = version_resource(data)[1]
    if fixed is None:
        return None
    ms, ls = fixed.ProductVersionMS, fixed.ProductVersionLS
    return ms >> 16, ms & 0xFFFF, "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def viewer_version_check(name, data):
    """(problems, description) of the viewer: its version resource must name
    the version that the setup registers in the list of installed programs,
    or a release of another version would be registered as this one."""
    expected = "%d.%d" % setup_version()
    version = product_version(data)
    if version is None:
        return ["%s has no readable version resource; the setup registers version %s" % (name, expected)], None
    major, minor, dotted = version
    if "%d.%d" % (major, minor) != expected:
        return ["%s is version %s, but the setup registers version %s (product/product_version.h)"
                % (name, dotted, expected)], "%s: version %s" % (name, dotted)
    return [], "%s: version %s" % (name, dotted)
