"""The links that an installation makes, where they go and what they hold,
and lnkinfo, an independent reader of link files."""
import re
import subprocess

from shell_scenarios import INSTALL_FOLDER, VIEWER

PROGRAMS = r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
COMMON_DESKTOP = r"C:\users\Public\Desktop"

# name: (target, arguments, icon file, icon index), in the order they are made.
GROUP = [
    ("Glimmora 4.56.lnk", VIEWER, "", "", 0),
    ("Glimmora - Thumbnails.lnk", VIEWER, "/thumbs", VIEWER, 7),
    ("Glimmora deinstallieren.lnk", INSTALL_FOLDER + "gm_uninstall.exe", "", "", 0),
    ("Über Glimmora.lnk", INSTALL_FOLDER + "gm_about.txt", "", "", 0),
    ("Was ist neu.lnk", INSTALL_FOLDER + "gm_changes.txt", "", "", 0),
    ("Kommandozeilen-Optionen.lnk", INSTALL_FOLDER + "gm_options.txt", "", "", 0),
    ("Verfügbare PlugIns.lnk", INSTALL_FOLDER + "gm_plugins.txt", "", "", 0),
    ("Verfügbare Sprachen.lnk", INSTALL_FOLDER + "gm_languages.txt", "", "", 0),
    ("Glimmora Hilfe.lnk", INSTALL_FOLDER + "help\\glimmora32_deutsch.chm", "", "", 0),
]
UNINSTALLER_LINK = "Glimmora deinstallieren.lnk"
# name: (target, arguments, icon file, icon index, description)
DESKTOP = {
    "Glimmora.lnk": (VIEWER, "", "", 0, "Glimmora - Bildbetrachter"),
    "Glimmora Thumbnails.lnk": (VIEWER, "/thumbs", VIEWER, 7, "Glimmora - Thumbnails"),
}


def lnkinfo(path):
    """The fields that lnkinfo prints for a link file, by their labels."""
    out = subprocess.run(["lnkinfo", path], capture_output=True, check=True).stdout.decode("utf-8")
    fields = {}
    for line in out.splitlines():
        m = re.match(r"^\s+([A-Za-z ]+?)\s*:\s(.*)$", line)
        if m:
            fields.setdefault(m.group(1), m.group(2).strip())
    return fields
