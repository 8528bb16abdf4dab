"""The viewer's settings file as a test reads it back: its entries, and its
UTF-16 form with the header line that the conversion writes."""

import os

import harness

HEADER_LINE = "; UNICODE FILE - edit with care ;-)\r\n"


def parse_ini(text):
    """{section: {key: value}} of a profile file's text."""
    sections = {}
    current = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current[key] = value
    return sections


def unicode_settings(path, converted_now=True):
    """The entries of a settings file in its UTF-16 form, checking the form:
    the byte-order mark, one header line and, right after the conversion, the
    empty line below it (Wine's profile functions drop empty lines when they
    write into the file later)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(b"\xff\xfe"), data[:16]
    text = data[2:].decode("utf-16-le")
    header = HEADER_LINE + "\r\n" if converted_now else HEADER_LINE
    assert text.startswith(header), text[:60]
    assert text.count("UNICODE FILE") == 1, text
    return parse_ini(text)


def read_profile_entries(p, windows_file, pairs):
    """Values of (section, key) pairs of a settings file as
    GetPrivateProfileStringW gives them; "<none>" for a missing one."""
    out = os.path.join(p.root, "profile-values.txt")
    if os.path.exists(out):
        os.unlink(out)
    args = [a for pair in pairs for a in pair]
    status = p.wine(os.path.join(harness.TEST_BIN, "read_profile.exe"), windows_file, harness.windows_path_of(out),
                    *args)
    assert status == 0, "read_profile exit %d" % status
    with open(out, "rb") as f:
        return f.read().decode("utf-16-le").split("\n")[:-1]
