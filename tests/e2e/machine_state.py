"""What a scenario's machine holds where the setup and the uninstaller
write: every file of drive C: outside Windows' own and temporary folders,
and the registry trees that the setup writes into, compared before and
after a run."""
import os

# Registry trees that the setup writes into, compared before and after.
TREES = [
    r"HKLM\Software\Classes",
    r"HKLM\Software\Glimmora",
    r"HKLM\Software\RegisteredApplications",
    r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
    r"HKCU\Software\Classes",
    r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts",
]


def add_windows_keys(p):
    """Keys that Windows itself always has and a new Wine prefix lacks, so
    that a comparison sees only what the setup and the uninstaller did."""
    p.reg_add(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts")


def files_of(p):
    """Every file and folder of drive C: except Windows' own and temp folders."""
    root = os.path.join(p.path, "drive_c")
    found = set()
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == "windows" or rel.startswith("windows" + os.sep) or os.sep + "Temp" in os.sep + rel:
            dirs[:] = []
            continue
        for name in dirs + files:
            found.add(os.path.normpath(os.path.join(rel, name)))
    return found


def registry_of(p):
    return {tree: p.reg_export(tree) for tree in TREES}


def registry_changes(before, after):
    """The keys and values that differ, as readable lines."""
    lines = []
    for tree in TREES:
        old, new = before[tree], after[tree]
        for key in sorted(set(old) | set(new)):
            if key not in new:
                lines.append("removed key " + key)
            elif key not in old:
                lines.append("added key %s %r" % (key, new[key]))
            elif old[key] != new[key]:
                lines.append("changed %s: %r -> %r" % (key, old[key], new[key]))
    return lines
