#!/usr/bin/env python3
"""Builds the setup's payload: the ZIP archive of the viewer's files (resource
"ZIP" 1974), the what's-new notes in UTF-16LE (resource "TXT" 217) and the
resource script that embeds both.

    make_payload.py archive --out-dir DIR --content DIR --notes FILE
                            --viewer EXE --uninstaller EXE --slideshow EXE
                            --icons DLL --plugin DLL
    make_payload.py script --out-dir DIR
    make_payload.py pad FILE SIZE

"script" writes only the resource script, for a build whose archive and
notes tools/build-release puts into DIR.

The output is reproducible: fixed member times, fixed order, fixed
compression level, generated images and help files from fixed inputs.
"""
import argparse
import codecs
import hashlib
import math
import os
import re
import struct
import sys
import time
import zlib

ICONS_PLUGIN_SIZE = 370176

RELEASE_TIME = (2020, 10, 20, 10, 59, 22)   # programs, libraries, folders
DOCUMENT_TIME = (2020, 10, 18, 16, 42, 10)  # texts, pages, images, help

FOLDER = "folder"

ARCHIVE_NAME = "payload.zip"     # resource "ZIP" 1974
NOTES_NAME = "whats_new.txt"     # resource "TXT" 217

# The members in archive order: (name, source), from the product's member
# list, which the uninstaller compiles in as well. Sources: a built program
# ("viewer", "uninstaller", "slideshow", "icons", "plugin"), a text of the
# content folder ("text:<path>", written in code page 1252 with CR LF), a
# toolbar image or its description ("png:<size>", "skin:<size>"), or a help
# file ("help:<name>").
MEMBER_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "product", "payload_members.inc")


def read_member_list(path=MEMBER_LIST):
    """The (name, source) pairs of the product's member list, in its order."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r'^PAYLOAD_MEMBER\("([^"]*)", "([^"]*)"\)$', text, re.M)


MEMBERS = read_member_list()
assert len(MEMBERS) == 38

TOOLBAR_BUTTONS = [
    "Öffnen", "Speichern", "Drucken", "Vorheriges Bild", "Nächstes Bild", "Vollbild",
    "Miniaturansicht", "Diashow", "Vergrößern", "Verkleinern", "Originalgröße",
    "Nach links drehen", "Nach rechts drehen", "Zuschneiden", "Farben", "Effekte",
    "Malen", "Kopieren", "Löschen", "Info", "Optionen", "Hilfe",
]

# Per skin: name and the two colours of its buttons (top, bottom).
SKINS = {
    16: ("Basalt", (0x5a, 0x5f, 0x66), (0x2e, 0x31, 0x36)),
    24: ("Cobalt", (0x3d, 0x7e, 0xd8), (0x15, 0x3a, 0x7a)),
    32: ("gnome-colors-wise", (0x8d, 0xb8, 0x4a), (0x4a, 0x6e, 0x1c)),
    48: ("gnome-colors-human", (0xe8, 0x9a, 0x3c), (0x9c, 0x4f, 0x0e)),
}


def windows_text(path):
    """A UTF-8 text of the repository as the viewer's documents are shipped:
    code page 1252, CR LF line ends."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252")


def png(width, height, rows):
    """An RGB PNG of the given rows (bytes of width * 3 each)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def toolbar_png(size):
    """A strip of square buttons: a vertical gradient in the skin's colours,
    a one-pixel frame, and a lighter mark that differs per button."""
    _, top, bottom = SKINS[size]
    count = len(TOOLBAR_BUTTONS)
    rows = []
    for y in range(size):
        shade = tuple(top[c] + (bottom[c] - top[c]) * y // max(size - 1, 1) for c in range(3))
        row = bytearray()
        for button in range(count):
            for x in range(size):
                edge = x in (0, size - 1) or y in (0, size - 1)
                inner = size // 4 <= x < size - size // 4 and size // 4 <= y < size - size // 4
                mark = inner and ((x + y + button) % (button % 5 + 2) == 0)
                if edge:
                    pixel = (0x20, 0x20, 0x20)
                elif mark:
                    pixel = tuple(min(255, v + 0x60) for v in shade)
                else:
                    pixel = shade
                row += bytes(pixel)
        rows.append(bytes(row))
    return png(size * count, size, rows)


def toolbar_text(size):
    name = SKINS[size][0]
    lines = ["; Symbolleiste %s, Schaltflächen zu %d Pixel" % (name, size),
             "[Toolbar]", "Name=%s" % name, "Size=%d" % size,
             "Buttons=%d" % len(TOOLBAR_BUTTONS), "[Buttons]"]
    lines += ["%d=%s" % (i + 1, label) for i, label in enumerate(TOOLBAR_BUTTONS)]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def help_file(name, size=24576):
    """Fixed bytes for a help file, derived from its name."""
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(("%s:%d" % (name, counter)).encode()).digest()
        counter += 1
    return bytes(out[:size])


def member_data(source, args):
    if source == FOLDER:
        return None
    kind, _, detail = source.partition(":")
    if kind in ("viewer", "uninstaller", "slideshow", "icons", "plugin"):
        with open(getattr(args, kind), "rb") as f:
            data = f.read()
        if kind == "icons" and len(data) != ICONS_PLUGIN_SIZE:
            sys.exit("make_payload: %s has %d bytes, not %d" % (args.icons, len(data), ICONS_PLUGIN_SIZE))
        return data
    if kind == "text":
        return windows_text(os.path.join(args.content, detail))
    if kind == "png":
        return toolbar_png(int(detail))
    if kind == "skin":
        return toolbar_text(int(detail))
    if kind == "help":
        return help_file(detail)
    raise ValueError(source)


# The archive's form, as the setup's extraction expects it.
ANSI_CODE_PAGE = "cp1252"     # member names: the German build's ANSI code page
DOS_ATTRIBUTE_FOLDER = 0x10
DOS_ATTRIBUTE_ARCHIVE = 0x20
VERSION_STORED = 10           # version needed to extract: 1.0, 2.0 with deflate
VERSION_DEFLATED = 20
MADE_BY_MS_DOS = 20           # version 2.0, host system 0 (MS-DOS attributes)
METHOD_STORED = 0
METHOD_DEFLATED = 8
ZIP_LIMIT = 0xFFFFFFFF        # sizes and offsets beyond this need ZIP64


def dos_time_of(seconds):
    """The local date and time of a moment (seconds since 1970, UTC, as a
    file system or a ZIP's exact time field gives it) as a DOS time holds
    it: cut to whole seconds, an odd second rounded up to the next even one,
    then read in the local time zone. Info-ZIP's zip rounds the same way
    when it writes a member's DOS time, so a folder and a ZIP made of it
    give the same times, with or without the ZIP's exact times."""
    whole = math.floor(seconds)
    return time.localtime(whole + whole % 2)[:6]


def dos_date_time(date_time):
    """The DOS date and time words of (year, month, day, hour, minute,
    second); seconds count in steps of two, so the second must be even
    (dos_time_of gives such times)."""
    year, month, day, hour, minute, second = date_time
    if second % 2:
        raise ValueError("%04d-%02d-%02d %02d:%02d:%02d has an odd second, which a DOS time cannot hold"
                         % tuple(date_time))
    return ((year - 1980) << 9 | month << 5 | day, hour << 11 | minute << 5 | second // 2)


def deflated(data):
    """Raw deflate at the best level."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def archive_bytes(entries):
    """(name, data or None for a folder, date_time) entries in the given
    order as a plain archive: no comment, no encryption, no data
    descriptors, no ZIP64, no extra fields; folders stored with size 0, files
    deflated at the best level; names with "/" in the ANSI code page (the
    UTF-8 flag stays clear); DOS times, whose seconds must be even. The same
    entries give the same bytes. Returns the archive and the (name, size,
    compressed size, date_time) of each member."""
    local = bytearray()
    central = bytearray()
    table = []
    for name, data, date_time in entries:
        raw_name = name.encode(ANSI_CODE_PAGE)
        folder = data is None
        body = b"" if folder else deflated(data)
        size = 0 if folder else len(data)
        crc = 0 if folder else zlib.crc32(data)
        if max(size, len(body), len(local)) >= ZIP_LIMIT:
            raise ValueError("%s: the archive would need ZIP64" % name)
        date, time_ = dos_date_time(date_time)
        version = VERSION_STORED if folder else VERSION_DEFLATED
        method = METHOD_STORED if folder else METHOD_DEFLATED
        common = struct.pack("<HHHHHIIIH", version, 0, method, time_, date, crc, len(body), size,
                             len(raw_name))
        central += (b"PK\x01\x02" + struct.pack("<H", MADE_BY_MS_DOS) + common
                    + struct.pack("<HHHHII", 0, 0, 0, 0,
                                  DOS_ATTRIBUTE_FOLDER if folder else DOS_ATTRIBUTE_ARCHIVE, len(local))
                    + raw_name)
        local += b"PK\x03\x04" + common + struct.pack("<H", 0) + raw_name + body
        table.append((name, size, len(body), tuple(date_time)))
    if len(entries) > 0xFFFF or len(local) + len(central) >= ZIP_LIMIT:
        raise ValueError("the archive would need ZIP64")
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries), len(central),
                                        len(local), 0)
    return bytes(local + central + end), table


def write_archive(path, entries):
    """Writes the archive of archive_bytes(entries) to path."""
    data, _ = archive_bytes(entries)
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def write_if_changed(path, data):
    """Writes data unless the file holds it already (keeps its time, so
    that nothing that depends on it is rebuilt for nothing)."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOTES_BUFFER_HEADER = os.path.join(SOURCE_ROOT, "wizard", "whats_new_page.h")


def notes_limit():
    """The most UTF-16 units of notes text (after the byte-order mark) that
    the what's new page shows whole: its buffer (kNotesChars) less the
    byte-order mark and the terminating zero."""
    with open(NOTES_BUFFER_HEADER, encoding="utf-8") as f:
        found = re.search(r"\bkNotesChars\s*=\s*(\d+)\s*;", f.read())
    if not found:
        raise RuntimeError("kNotesChars not found in " + NOTES_BUFFER_HEADER)
    return int(found.group(1)) - 2


def notes_resource(path):
    """The notes file (UTF-8, or UTF-16 with a byte-order mark) as resource
    "TXT" 217: UTF-16LE with a byte-order mark, CR LF line ends. Raises
    ValueError with the reason when the file cannot be read as such a text or
    is longer than the what's new page shows."""
    with open(path, "rb") as f:
        raw = f.read()
    try:
        if raw.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
            text = raw.decode("utf-16")
        else:
            text = raw.decode("utf-8-sig")
    except UnicodeDecodeError as e:
        raise ValueError("%s is neither UTF-8 nor UTF-16 with a byte-order mark (%s)" % (path, e))
    if "\0" in text:
        raise ValueError("%s holds a NUL character, where the what's new page would end the text" % path)
    text = text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")
    data = text.encode("utf-16-le")
    limit = notes_limit()
    if len(data) // 2 > limit:
        raise ValueError("%s has %d characters (UTF-16 units, a line break counts 2); the what's new "
                         "page shows at most %d" % (path, len(data) // 2, limit))
    return codecs.BOM_UTF16_LE + data


def build(args):
    os.makedirs(args.out_dir, exist_ok=True)
    entries = []
    for name, source in MEMBERS:
        data = member_data(source, args)
        date_time = RELEASE_TIME if source == FOLDER or source in (
            "viewer", "uninstaller", "slideshow", "icons", "plugin") else DOCUMENT_TIME
        entries.append((name, data, date_time))
    archive = os.path.join(args.out_dir, ARCHIVE_NAME)
    write_archive(archive, entries)
    notes = os.path.join(args.out_dir, NOTES_NAME)
    try:
        write_if_changed(notes, notes_resource(args.notes))
    except ValueError as e:
        sys.exit("make_payload: %s" % e)
    # Always rewritten: its time tells the build that the archive changed.
    write_resource_script(args.out_dir)


def write_resource_script(out_dir):
    """payload.rc in out_dir: embeds out_dir's payload.zip and whats_new.txt."""
    script = ("// Generated by tools/make_payload.py: the payload archive and the notes.\n"
              "#include \"resource_ids.h\"\n"
              "IDR_PAYLOAD_ZIP ZIP \"%s\"\n"
              "IDR_WHATS_NEW_TXT TXT \"%s\"\n") % tuple(
                  os.path.abspath(os.path.join(out_dir, name)) for name in (ARCHIVE_NAME, NOTES_NAME))
    with open(os.path.join(out_dir, "payload.rc"), "w") as f:
        f.write(script)


def pad(path, size):
    length = os.path.getsize(path)
    if length > size:
        sys.exit("make_payload: %s has %d bytes, more than %d" % (path, length, size))
    with open(path, "ab") as f:
        f.write(b"\0" * (size - length))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    archive = commands.add_parser("archive")
    for option in ("out-dir", "content", "notes", "viewer", "uninstaller", "slideshow", "icons", "plugin"):
        archive.add_argument("--" + option, required=True)
    script = commands.add_parser("script")
    script.add_argument("--out-dir", required=True)
    padding = commands.add_parser("pad")
    padding.add_argument("file")
    padding.add_argument("size", type=int)
    args = parser.parse_args()
    if args.command == "pad":
        pad(args.file, args.size)
    elif args.command == "script":
        os.makedirs(args.out_dir, exist_ok=True)
        write_resource_script(args.out_dir)
    else:
        build(args)


if __name__ == "__main__":
    main()
