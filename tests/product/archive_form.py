"""The form of the archive that the setup carries (resource "ZIP" 1974), as
readers other than the setup's own see it: Info-ZIP's zipinfo and a walk of
the local headers. Shared by the checks of the default build and of release
builds."""
import io
import re
import struct
import subprocess
import zipfile

import pefile


def resource(pe, type_name, resource_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.name is not None and str(entry.name) == type_name:
            for item in entry.directory.entries:
                if item.id == resource_id:
                    leaf = item.directory.entries[0]
                    rva, size = leaf.data.struct.OffsetToData, leaf.data.struct.Size
                    return pe.get_memory_mapped_image()[rva:rva + size]
    return None


def payload_archive(path):
    """The archive that the program at path carries (resource "ZIP" 1974)."""
    data = resource(pefile.PE(path), "ZIP", 1974)
    if data is None:
        raise AssertionError("no resource ZIP 1974")
    return data


def zipinfo_entries(path):
    """zipinfo -v's account of the archive: its overall lines and, per
    central-directory entry, the name and the "label: value" lines."""
    text = subprocess.run(["zipinfo", "-v", path], check=True, stdout=subprocess.PIPE).stdout.decode("latin-1")
    parts = re.split(r"\nCentral directory entry #\d+:\n-+\n", text)
    entries = []
    for part in parts[1:]:
        lines = [line.rstrip() for line in part.split("\n")]
        name = next(line.strip() for line in lines if line.strip())
        fields = {}
        for line in lines:
            m = re.match(r"^  (\S[^:]*?):\s+(.*)$", line)
            if m:
                fields[m.group(1)] = m.group(2)
        entries.append((name, fields))
    return parts[0], entries


def local_headers(data):
    """(flags, method, extra length, name) of every local header, walked from
    the start of the archive by the sizes the headers give; names in the
    ANSI code page."""
    headers = []
    offset = 0
    while data[offset:offset + 4] == b"PK\x03\x04":
        (_, flags, method, _, _, _, compressed, _, name_length,
         extra_length) = struct.unpack_from("<HHHHHIIIHH", data, offset + 4)
        name = data[offset + 30:offset + 30 + name_length].decode("cp1252")
        headers.append((flags, method, extra_length, name))
        offset += 30 + name_length + extra_length + compressed
    return headers, offset


def check_with_zipinfo(test, path, names):
    """zipinfo sees exactly names, in that order, in the plain form: no
    comment, no ZIP64, folders stored empty, files deflated, nothing
    encrypted, no data descriptors, extra fields or comments, DOS times."""
    overall, entries = zipinfo_entries(path)
    test.assertIn("There is no zipfile comment.", overall)
    test.assertIn("central directory contains %d entries" % len(names), overall)
    test.assertNotIn("zip64", overall.lower())
    # The setup reads the name bytes in the ANSI code page (1252); zipinfo
    # reads those of an archive made on MS-DOS in the OEM code page 850 and
    # prints them in Latin-1.
    shown = [n.encode("cp1252").decode("cp850").encode("latin-1", "replace").decode("latin-1") for n in names]
    test.assertEqual(shown, [name for name, _ in entries])
    for name, fields in entries:
        with test.subTest(name):
            folder = name.endswith("/")
            test.assertEqual("none (stored)" if folder else "deflated", fields["compression method"])
            if folder:
                test.assertEqual("0 bytes", fields["uncompressed size"])
                test.assertEqual("0 bytes", fields["compressed size"])
            test.assertEqual("not encrypted", fields["file security status"])
            test.assertEqual("no", fields["extended local header"])
            test.assertEqual("0 bytes", fields["length of extra field"])
            test.assertEqual("0 characters", fields["length of file comment"])
            test.assertRegex(fields["file last modified on (DOS date/time)"],
                             r"^20\d\d \w{3} +\d{1,2} \d\d:\d\d:\d\d$")


def check_local_headers(test, data, names):
    """The local headers carry names in that order, no flags (no UTF-8 name,
    no encryption, no data descriptor) and no extra fields; the central
    directory follows the data; the end record has no comment; every member
    reads back with its CRC."""
    headers, end = local_headers(data)
    test.assertEqual(names, [name for _, _, _, name in headers])
    for flags, method, extra_length, name in headers:
        with test.subTest(name):
            test.assertEqual(0, flags)
            test.assertEqual(0 if name.endswith("/") else 8, method)
            test.assertEqual(0, extra_length)
    test.assertEqual(b"PK\x01\x02", data[end:end + 4], "central directory right after the data")
    test.assertEqual(b"PK\x05\x06", data[-22:-18], "end record without a comment")
    test.assertIsNone(zipfile.ZipFile(io.BytesIO(data)).testzip())


def ansi_name(info):
    """A member's name as the setup reads it (code page 1252), from zipfile's
    reading (code page 437 for names not flagged UTF-8)."""
    return info.filename.encode("cp437").decode("cp1252")
