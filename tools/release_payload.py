"""A release of the viewer, as a folder or a ZIP file, read and checked for
the setup's payload archive.

read_release() collects every problem before anything is built, and gives
the members in archive order: the setup's members in their fixed order,
then the release's other members in the order of their names. Each member
keeps its content and its time: the modification time of a file or folder,
or of a ZIP member the exact time of its extended timestamp or NTFS field,
rounded to a DOS time in one way (make_payload.dos_time_of); a ZIP member
without an exact time keeps its DOS time. The release's gm_uninstall.exe is
dropped: the setup carries the uninstaller of this source tree, which the
build puts in its place.
"""
import os
import stat
import struct
import zipfile
import zlib

import make_payload
import program_checks

UNINSTALLER = "gm_uninstall.exe"
VIEWER = "glimmora32.exe"
ICONS_PLUGIN = "Plugins/Icons.dll"

DESIGNED = [name for name, _ in make_payload.MEMBERS]
# Extra members may not be longer than the longest listed name: the
# setup's folder length limit is derived from it.
LONGEST_NAME = max(len(name) for name in DESIGNED)

FORBIDDEN_CHARACTERS = set('<>"|?*') | {chr(c) for c in range(32)}
EARLIEST = (1980, 1, 1, 0, 0, 0)   # the range of DOS times
LATEST = (2107, 12, 31, 23, 59, 58)
MEMBER_LIMIT = make_payload.ZIP_LIMIT - 1


class Release:
    """What read_release found: problems (refusal), warnings, changes made to
    a given ZIP, notes for the report, and the members as (name, data or
    None for a folder, date_time) in archive order. The uninstaller's entry
    has data None until the build fills it."""

    def __init__(self):
        self.problems = []
        self.warnings = []
        self.changes = []
        self.notes = []
        self.members = []
        self.given_order = None   # the member order of a given ZIP


def is_folder(name):
    return name.endswith("/")


def name_problems(name):
    """What keeps a member name from being used below the target folder."""
    path = name[:-1] if is_folder(name) else name
    problems = []
    if not path:
        return ["a member has an empty name"]
    if path.startswith(("/", "\\")):
        problems.append("%r is an absolute name" % name)
    if ":" in path:
        problems.append("%r holds a drive or a colon" % name)
    parts = path.replace("\\", "/").split("/")
    if ".." in parts:
        problems.append("%r climbs out of the folder" % name)
    elif any(part in ("", ".") for part in parts) and not path.startswith(("/", "\\")):
        problems.append("%r has an empty or \".\" part" % name)
    if set(path) & FORBIDDEN_CHARACTERS:
        problems.append("%r holds a character that Windows does not allow in file names" % name)
    try:
        path.encode(make_payload.ANSI_CODE_PAGE)
    except UnicodeEncodeError:
        problems.append("%r cannot be written in the ANSI code page (%s)" % (name, make_payload.ANSI_CODE_PAGE))
    return problems


def clamp_time(date_time, name, release):
    """date_time within the range of DOS times; a change is reported."""
    if date_time < EARLIEST or date_time > LATEST:
        clamped = EARLIEST if date_time < EARLIEST else LATEST
        release.changes.append("%s: time %04d-%02d-%02d %02d:%02d:%02d is outside the range of DOS times, "
                               "stored as %04d-%02d-%02d %02d:%02d:%02d" % ((name,) + date_time + clamped))
        return clamped
    return date_time


def dos_time(seconds, name, release):
    """The DOS time of a moment given in seconds since 1970 (UTC), within
    the range of DOS times."""
    try:
        date_time = make_payload.dos_time_of(seconds)
    except (OverflowError, OSError, ValueError):   # beyond what the C library converts
        date_time = (9999, 12, 31, 23, 59, 58) if seconds > 0 else (1, 1, 1, 0, 0, 0)
    return clamp_time(date_time, name, release)


def read_folder(root, release):
    """{name: (data or None, date_time)} of every file and folder below root,
    with its modification time as a DOS time in local time."""
    found = {}
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for entry in sorted(dirs) + sorted(files):
            full = os.path.join(base, entry)
            name = os.path.relpath(full, root).replace(os.sep, "/")
            info = os.lstat(full)
            if "\\" in entry:
                release.problems.append("%r holds a backslash, which Windows takes for a separator" % name)
            if stat.S_ISDIR(info.st_mode):
                name += "/"
                data = None
            elif stat.S_ISREG(info.st_mode):
                if info.st_size > MEMBER_LIMIT:
                    release.problems.append("%r has %d bytes, more than an archive without ZIP64 holds"
                                            % (name, info.st_size))
                    continue
                try:
                    with open(full, "rb") as f:
                        data = f.read()
                except OSError as e:
                    release.problems.append("%r cannot be read (%s)" % (name, e.strerror))
                    continue
            else:
                release.problems.append("%r is neither a file nor a folder (a link or a device)" % name)
                continue
            found[name] = (data, dos_time(info.st_mtime, name, release))
    return found


def local_extra(archive_file, info):
    """The extra field of a member's local header (empty where the header
    cannot be read: a damaged archive, refused when the member is read)."""
    archive_file.seek(info.header_offset)
    header = archive_file.read(30)
    if len(header) < 30 or header[:4] != b"PK\x03\x04":
        return b""
    name_length, extra_length = struct.unpack_from("<HH", header, 26)
    archive_file.seek(name_length, os.SEEK_CUR)
    return archive_file.read(extra_length)


EXTENDED_TIMESTAMP = 0x5455   # flags, then modification time (and more) in seconds since 1970
NTFS_TIMES = 0x000A           # reserved, then tagged blocks; tag 1: modification, access, creation time
FILETIME_TICKS = 10 ** 7      # 100 ns units
FILETIME_1970 = 11644473600   # seconds from 1601 to 1970


def extra_blocks(extra):
    """(header id, data) of each block of an extra field; a block that runs
    past the end is left out."""
    blocks = []
    position = 0
    while position + 4 <= len(extra):
        kind, length = struct.unpack_from("<HH", extra, position)
        if position + 4 + length > len(extra):
            break
        blocks.append((kind, extra[position + 4:position + 4 + length]))
        position += 4 + length
    return blocks


def exact_modification_time(extra, dos_year):
    """The modification time (seconds since 1970, UTC) that an extra field
    holds in an extended timestamp or an NTFS field, or None. The extended
    timestamp's 32 bits are read as signed (before 1970) unless the DOS time
    says that the member is from 2038 or later."""
    for kind, data in extra_blocks(extra):
        if kind == EXTENDED_TIMESTAMP and len(data) >= 5 and data[0] & 1:
            seconds = struct.unpack_from("<I", data, 1)[0]
            return seconds - (1 << 32) if seconds >= 1 << 31 and dos_year < 2038 else seconds
        if kind == NTFS_TIMES:
            for tag, times in extra_blocks(data[4:]):
                if tag == 1 and len(times) >= 24:
                    ticks = struct.unpack_from("<Q", times)[0]
                    return ticks // FILETIME_TICKS - FILETIME_1970
    return None


def zip_member_time(archive_file, info, name, release):
    """A member's time: its exact time rounded as a folder's are, from the
    central directory's extra field or else the local header's, or its DOS
    time where it has none."""
    for extra in (info.extra, local_extra(archive_file, info)):
        seconds = exact_modification_time(extra, info.date_time[0])
        if seconds is not None:
            return dos_time(seconds, name, release)
    return clamp_time(info.date_time, name, release)


MADE_ON_UNIX = 3   # host system of "version made by"


def unix_utf8_name(info):
    """The name of a member that a Unix tool wrote in UTF-8 without setting
    the UTF-8 flag (as Info-ZIP's zip does in a UTF-8 locale), or None when
    the member's name is to be read as it is: zipfile reads such names in
    code page 437."""
    if info.flag_bits & 0x800 or info.create_system != MADE_ON_UNIX or info.filename.isascii():
        return None
    try:
        return info.filename.encode("cp437").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        return None


def read_zip(path, release):
    """{name: (data or None, date_time)} of every member of the ZIP file,
    each read back with its CRC checked; what differs from the setup's form
    goes to release.changes."""
    try:
        archive = zipfile.ZipFile(path)
    except (zipfile.BadZipFile, OSError) as e:
        release.problems.append("%s is not a readable ZIP file (%s)" % (path, e))
        return {}
    found = {}
    counts = {"extra": 0, "descriptor": 0, "utf8": 0, "unix_utf8": 0, "backslash": 0, "method": 0}
    names = []
    with archive, open(path, "rb") as raw:
        if archive.comment:
            release.changes.append("the archive comment is dropped")
        for info in archive.infolist():
            name = unix_utf8_name(info)
            counts["unix_utf8"] += name is not None
            name = name or info.filename
            if "\\" in name:
                counts["backslash"] += 1
                name = name.replace("\\", "/")
            names.append(name)
            if info.flag_bits & 0x1:
                release.problems.append("%r is encrypted" % name)
                continue
            if name in found:
                release.problems.append("%r is in the ZIP more than once" % name)
                continue
            counts["extra"] += bool(info.extra) or len(local_extra(raw, info)) > 0
            counts["descriptor"] += bool(info.flag_bits & 0x8)
            counts["utf8"] += bool(info.flag_bits & 0x800)
            if is_folder(name):
                found[name] = (None, zip_member_time(raw, info, name, release))
                continue
            counts["method"] += info.compress_type != zipfile.ZIP_DEFLATED
            try:
                data = archive.read(info)
            except (zipfile.BadZipFile, zlib.error, NotImplementedError, EOFError, OSError) as e:
                release.problems.append("%r does not read back correctly (%s)" % (name, e))
                continue
            if len(data) > MEMBER_LIMIT:
                release.problems.append("%r has %d bytes, more than an archive without ZIP64 holds"
                                        % (name, len(data)))
                continue
            found[name] = (data, zip_member_time(raw, info, name, release))
    texts = {
        "extra": "%d members lose their extra fields (time stamps, ZIP64, Unix owners)",
        "descriptor": "%d members lose their data descriptors (sizes and CRC now in the headers)",
        "utf8": "%d names flagged UTF-8 are written in the ANSI code page",
        "unix_utf8": "%d names in UTF-8 without the UTF-8 flag (written on Unix) are written in the ANSI code page",
        "backslash": "%d names with \"\\\" are written with \"/\"",
        "method": "%d files stored with another method than deflate are deflated",
    }
    release.changes += [texts[key] % count for key, count in counts.items() if count]
    release.given_order = names
    return found


def add_implied_folders(found, release):
    """Adds a folder member for every folder that holds members but has none
    of its own, with the newest time of what it holds."""
    implied = {}
    for name, (_, date_time) in found.items():
        if name_problems(name):
            continue  # refused on its own
        parts = name.rstrip("/").split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folder = "/".join(parts[:depth]) + "/"
            if folder not in found:
                implied[folder] = max(implied.get(folder, date_time), date_time)
    for folder in sorted(implied):
        found[folder] = (None, implied[folder])
        release.changes.append("folder member %s added (time of its newest member)" % folder)


def check_names(found, release):
    """Name problems, two names that Windows takes for one, and listed
    members that are missing or of the wrong kind."""
    lowered = {}
    for name in found:
        release.problems += name_problems(name)
        lowered.setdefault(name.lower(), []).append(name)
    for names in lowered.values():
        if len(names) > 1:
            release.problems.append("%s name the same file on Windows" % " and ".join(repr(n) for n in names))
    for name in DESIGNED:
        if name in found or name == UNINSTALLER:
            continue
        other = [n for n in found if n.lower().rstrip("/") == name.lower().rstrip("/")]
        hint = " (the release has %r)" % other[0] if other else ""
        release.problems.append("listed member %r is missing%s" % (name, hint))


def check_programs(found, release):
    if VIEWER in found and found[VIEWER][0] is not None:
        release.problems += program_checks.gui_program_problems(VIEWER, found[VIEWER][0])
        problems, description = program_checks.viewer_version_check(VIEWER, found[VIEWER][0])
        release.problems += problems
        if description:
            release.notes.append(description)
    if ICONS_PLUGIN in found and found[ICONS_PLUGIN][0] is not None:
        problems, description = program_checks.icons_plugin_check(ICONS_PLUGIN, found[ICONS_PLUGIN][0])
        release.problems += problems
        if description:
            release.notes.append(description)


def order_members(found, release):
    """The setup's members in their fixed order, then the others by name;
    extra names longer than the longest listed one are refused."""
    extras = sorted(name for name in found if name not in DESIGNED and name != UNINSTALLER)
    for name in extras:
        if len(name) > LONGEST_NAME:
            release.problems.append("%r has %d characters; a member may have at most %d (the longest listed "
                                    "name, %s)" % (name, len(name), LONGEST_NAME,
                                                   max(DESIGNED, key=len)))
    if extras:
        release.warnings.append("members beyond the setup's list, unpacked after it: " + ", ".join(extras))
    if UNINSTALLER in found:
        release.warnings.append("the release's %s is replaced by the uninstaller built from uninstall/"
                                % UNINSTALLER)
    # Our uninstaller takes the time of the release's own, or else the
    # viewer's: a time of the release, never of the build.
    uninstaller_time = found.get(UNINSTALLER, found.get(VIEWER, (None, EARLIEST)))[1]
    members = []
    for name in DESIGNED + extras:
        if name == UNINSTALLER:
            members.append((name, None, uninstaller_time))
        elif name in found:
            members.append((name,) + found[name])
    return members


def uninstaller_extras(members):
    """The release's members beyond the setup's list as lines of a C++ wide
    string table (installed_extras.inc of the installation's member list)."""
    lines = []
    for name, _, _ in members:
        if name in DESIGNED:
            continue
        text = "".join(c if " " <= c <= "~" and c not in "\\\"" else "\\u%04x" % ord(c) for c in name)
        lines.append('    L"%s",\n' % text)
    return "".join(lines)


def read_release(path):
    """Reads and checks the release at path (a folder or a ZIP file)."""
    release = Release()
    if os.path.isdir(path):
        found = read_folder(path, release)
    elif os.path.isfile(path):
        found = read_zip(path, release)
    else:
        release.problems.append("%s is neither a folder nor a file" % path)
        return release
    add_implied_folders(found, release)
    check_names(found, release)
    check_programs(found, release)
    release.members = order_members(found, release)
    if release.given_order is not None:
        order = [name for name, _, _ in release.members]
        if [n for n in release.given_order if n in order] != [n for n in order if n in release.given_order]:
            release.changes.append("the members are put into the setup's order")
    return release
