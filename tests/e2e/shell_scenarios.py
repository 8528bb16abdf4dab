"""Shared pieces of the shell-integration scenarios: a silent installation
with the usual shortcut options, and the registry places it writes."""
import harness

FOLDER = "C:\\Programme\\Bild Betrachter"
INSTALL_FOLDER = FOLDER + "\\"
VIEWER = INSTALL_FOLDER + "glimmora32.exe"
OPEN_COMMAND = '"%s" "%%1"' % VIEWER
SHORTCUT_OPTIONS = ("/group=1", "/desktop=1", "/thumbs=1")

HKLM_CLASSES = r"HKEY_LOCAL_MACHINE\SOFTWARE\Classes"
FILE_EXTS = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts"
CAPABILITIES = r"HKEY_LOCAL_MACHINE\SOFTWARE\Glimmora\Capabilities\FileAssociations"
REGISTERED_APPLICATIONS = r"HKEY_LOCAL_MACHINE\SOFTWARE\RegisteredApplications"
UNINSTALL = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"
APPX_KEYS = [
    "AppXvhc4p7vz4b485xfp46hhk3fq3grkdgjg",
    "AppXk0g4vb8gvt7b93tg50ybcy892pge6jmt",
    "AppX43hnxtbyyps62jhe9sqpdzxn1790zetc",
    "AppX9rkaq77s0jzh1tyccadx9ghba15r6t3h",
    "AppX6eg8h5sxqq90pv53845wmnbewywdqq5h",
]


def install(test, p, *options, folder=FOLDER):
    """A silent installation; the run must end with exit code 0."""
    args = ["/silent"] + (["/folder=" + folder] if folder is not None else []) + list(options)
    test.assertEqual(0, p.run_setup(*args), "setup %s" % " ".join(args))


def key(*parts):
    """A key path as reg_export gives it (lower case)."""
    return "\\".join(parts).lower()


def sz(text):
    return ("REG_SZ", text)
