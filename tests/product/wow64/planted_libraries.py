"""Libraries planted beside the shipped setup in a downloads folder under
the names of system libraries that it loads itself, with a plain loader
that does not restrict its search, and which of them a process loaded."""
import os
import shutil

import wow64

PLANTED = ("comctl32.dll", "UxTheme.dll")
DOWNLOADS = "C:\\users\\Public\\Downloads"


def plant(p):
    """The setup, the plain loader and the planted libraries in the
    downloads folder; returns the folder's Linux path. Wine takes its own
    builtin library before a file of that name beside a program; Windows
    takes the file (these names are no known DLLs), and so does Wine when
    told to look for native ones first."""
    for name in PLANTED:
        p.reg_add(r"HKCU\Software\Wine\DllOverrides", name[:-len(".dll")].lower(), "native,builtin")
    folder = p.unix_path(DOWNLOADS)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(wow64.PRODUCT, os.path.join(folder, "glimmora-setup.exe"))
    shutil.copy(os.path.join(wow64.PRODUCT_TREE, "load_library.exe"), folder)
    for name in PLANTED:
        shutil.copy(os.path.join(wow64.PRODUCT_TREE, "planted.dll"), os.path.join(folder, name))
    return folder


def loaded(folder):
    return sorted(n[:-len(".loaded")] for n in os.listdir(folder) if n.endswith(".loaded"))
