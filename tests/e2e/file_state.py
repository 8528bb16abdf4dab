"""What the file phase of a run left on disk: snapshots of folders, the
payload's members compared byte for byte, the setup's leftovers, and
whether the run registered anything."""
import hashlib
import io
import os
import zipfile

import harness
import patched_setup
from product_texts import INSTALL_FAILED_START, log_bytes

LEFTOVER_SUFFIXES = (".gm_part", ".gm_old", ".ini_temp")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"
STRING_7_START = log_bytes(INSTALL_FAILED_START)
# The archive that the build packs into the setup.
PAYLOAD = os.path.join(harness.TEST_BIN, "payload", "payload.zip")

_members = None


def payload_members():
    """{member name: bytes} of the built setup's archive (file members only)."""
    global _members
    if _members is None:
        archive = zipfile.ZipFile(io.BytesIO(patched_setup.payload_of(harness.SETUP)))
        _members = {i.filename: archive.read(i) for i in archive.infolist() if not i.filename.endswith("/")}
    return _members


def files_below(root):
    found = set()
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        for name in dirs:
            found.add(os.path.normpath(os.path.join(rel, name)) + "/")
        for name in files:
            found.add(os.path.normpath(os.path.join(rel, name)))
    return {f.replace(os.sep, "/") for f in found}


def snapshot(folder):
    """Every file and folder below folder with its content hash and
    modification time."""
    state = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            full = os.path.join(base, name)
            rel = os.path.relpath(full, folder)
            if os.path.isdir(full):
                state[rel] = "folder"
            else:
                with open(full, "rb") as f:
                    state[rel] = (hashlib.sha256(f.read()).hexdigest(), os.stat(full).st_mtime_ns)
    return state


def leftovers(folder):
    """Files below folder with one of the setup's temporary suffixes."""
    found = []
    for base, dirs, files in os.walk(folder):
        found += [os.path.join(base, n) for n in files if n.endswith(LEFTOVER_SUFFIXES)]
    return sorted(found)


def temp_copies(p):
    """The archive's copies in the user's temporary folder."""
    temp = os.path.join(p.user_folder(), "AppData", "Local", "Temp")
    if not os.path.isdir(temp):
        return []
    return sorted(n for n in os.listdir(temp) if n.startswith("glimmorag_x32"))


def missing_or_different(folder):
    """The payload's file members that are not in folder with their bytes
    (the icons plug-in counts when present; it may have been held back)."""
    wrong = []
    for name, data in payload_members().items():
        path = os.path.join(folder, *name.split("/"))
        if not os.path.isfile(path):
            wrong.append(name)
            continue
        with open(path, "rb") as f:
            if f.read() != data:
                wrong.append(name)
    return wrong


def registered(p):
    """The uninstall entry of the viewer as exported, {} when missing."""
    return p.reg_export(UNINSTALL_KEY)


def log_entries(p):
    path = os.path.join(p.start_folder(), harness.LOG_NAME)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return harness.log_entries(f.read())
