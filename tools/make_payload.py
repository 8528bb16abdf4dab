#!/usr/bin/env python3
"""Builds the setup's payload: the ZIP archive of the viewer's files (resource
"ZIP" 1974), the what's-new notes in UTF-16LE (resource "TXT" 217) and the
resource script that embeds both.

    make_payload.py archive --out-dir DIR --content DIR --notes FILE
                            --viewer EXE --uninstaller EXE --slideshow EXE
                            --icons DLL --plugin DLL
    make_payload.py pad FILE SIZE

The output is reproducible: fixed member times, fixed order, fixed
compression level, generated images and help files from fixed inputs.
"""
import argparse
import hashlib
import os
import struct
import sys
import zipfile
import zlib

ICONS_PLUGIN_SIZE = 370176

RELEASE_TIME = (2020, 10, 20, 10, 59, 22)   # programs, libraries, folders
DOCUMENT_TIME = (2020, 10, 18, 16, 42, 10)  # texts, pages, images, help

FOLDER = "folder"

# The members in archive order: (name, source). Sources: a built program
# ("viewer", "uninstaller", "slideshow", "icons", "plugin"), a text of the
# content folder ("text:<path>", written in code page 1252 with CR LF), a
# toolbar image or its description ("png:<size>", "skin:<size>"), or a help
# file ("help:<name>").
MEMBERS = [
    ("Languages/", FOLDER),
    ("Languages/Deutsch.dll", "plugin"),
    ("Plugins/", FOLDER),
    ("Plugins/Video.dll", "plugin"),
    ("Plugins/Icons.dll", "icons"),
    ("Plugins/Slideshow.exe", "slideshow"),
    ("Plugins/Effects.dll", "plugin"),
    ("gm_about.txt", "text:gm_about.txt"),
    ("gm_changes.txt", "text:gm_changes.txt"),
    ("gm_languages.txt", "text:gm_languages.txt"),
    ("gm_options.txt", "text:gm_options.txt"),
    ("gm_plugins.txt", "text:gm_plugins.txt"),
    ("gm_uninstall.exe", "uninstaller"),
    ("Help/", FOLDER),
    ("Html/", FOLDER),
    ("Html/slideshow.html", "text:Html/slideshow.html"),
    ("Html/thumbnails.html", "text:Html/thumbnails.html"),
    ("Html/frame.html", "text:Html/frame.html"),
    ("glimmora32.chm", "help:glimmora32"),
    ("Toolbars/", FOLDER),
    ("Plugins/Paint.dll", "plugin"),
    ("Toolbars/Basalt_16.png", "png:16"),
    ("Toolbars/Basalt_16.txt", "skin:16"),
    ("Toolbars/Cobalt_24.png", "png:24"),
    ("Toolbars/Cobalt_24.txt", "skin:24"),
    ("Plugins/RegionCapture.dll", "plugin"),
    ("Languages/PX_Deutsch.lng", "text:Languages/PX_Deutsch.lng"),
    ("Help/glimmora32_deutsch.chm", "help:glimmora32_deutsch"),
    ("Plugins/Tools.dll", "plugin"),
    ("Toolbars/gnome-colors-human_48.png", "png:48"),
    ("Toolbars/gnome-colors-human_48.txt", "skin:48"),
    ("Toolbars/gnome-colors-wise_32.png", "png:32"),
    ("Toolbars/gnome-colors-wise_32.txt", "skin:32"),
    ("glimmora32.exe", "viewer"),
    ("Plugins/Jpg_transform.dll", "plugin"),
    ("Plugins/Metadata.dll", "plugin"),
    ("Html/copy_files.txt", "text:Html/copy_files.txt"),
    ("#readme_zip_users.txt", "text:#readme_zip_users.txt"),
]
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


def write_archive(path, entries):
    """A plain archive: no comment, no extra fields, no data descriptors, no
    ZIP64; folders stored with size 0, files deflated; DOS times."""
    with zipfile.ZipFile(path + ".new", "w") as archive:
        for name, data, date_time in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 0  # MS-DOS attributes
            if data is None:
                info.compress_type = zipfile.ZIP_STORED
                info.external_attr = 0x10  # directory
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0x20  # archive
                archive.writestr(info, data, compresslevel=9)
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


def notes_utf16(path):
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\r\n", "\n").replace("\n", "\r\n")
    return b"\xff\xfe" + text.encode("utf-16-le")


def build(args):
    os.makedirs(args.out_dir, exist_ok=True)
    entries = []
    for name, source in MEMBERS:
        data = member_data(source, args)
        date_time = RELEASE_TIME if source == FOLDER or source in (
            "viewer", "uninstaller", "slideshow", "icons", "plugin") else DOCUMENT_TIME
        entries.append((name, data, date_time))
    archive = os.path.join(args.out_dir, "payload.zip")
    write_archive(archive, entries)
    notes = os.path.join(args.out_dir, "whats_new.txt")
    write_if_changed(notes, notes_utf16(args.notes))
    script = ("// Generated by tools/make_payload.py: the payload archive and the notes.\n"
              "#include \"resource_ids.h\"\n"
              "IDR_PAYLOAD_ZIP ZIP \"%s\"\n"
              "IDR_WHATS_NEW_TXT TXT \"%s\"\n") % (os.path.abspath(archive), os.path.abspath(notes))
    # Always rewritten: its time tells the build that the archive changed.
    with open(os.path.join(args.out_dir, "payload.rc"), "w") as f:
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
    padding = commands.add_parser("pad")
    padding.add_argument("file")
    padding.add_argument("size", type=int)
    args = parser.parse_args()
    if args.command == "pad":
        pad(args.file, args.size)
    else:
        build(args)


if __name__ == "__main__":
    main()
