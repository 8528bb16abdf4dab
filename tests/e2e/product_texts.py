"""The setup's windows as the tests address and expect them, in one place.

Ids are read at import from the headers the program is built from, under the
names the sources give them: IDD_* (the wizard's page templates) and IDC_*
(their controls) from res/dialog_ids.h, IDS_* (the string table) and IDR_*
from res/resource_ids.h. Windows' own ids (message box buttons, the sheet's
buttons) follow below.

The texts are the ones the program must show, typed here once. The tests
compare what the running program shows, logs or opens with them, so they
are deliberately not read from the resource script they check.
"""
import os
import re

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
_DEFINE = re.compile(r"^\s*#define\s+(ID[A-Z]?_\w+)\s+\(?(-?\d+)\)?\s*(?://.*)?$")


def read_ids(*headers):
    """{name: number} of the "#define ID…_NAME number" lines of res/ headers."""
    ids = {}
    for header in headers:
        with open(os.path.join(RES, header), encoding="utf-8") as f:
            for line in f:
                m = _DEFINE.match(line)
                if not m:
                    continue
                name, number = m.group(1), int(m.group(2))
                if ids.setdefault(name, number) != number:
                    raise AssertionError("%s is %d and %d in %s" % (name, ids[name], number, headers))
    return ids


IDS = read_ids("dialog_ids.h", "resource_ids.h")
globals().update(IDS)

# Windows' own ids: message box buttons (also the sheet's Cancel, 2) and
# the wizard sheet's Back and Next buttons.
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7
ID_WIZBACK, ID_WIZNEXT = 0x3023, 0x3024

# --- captions -------------------------------------------------------------
# The sheet's and every message box's of the setup.
SHEET_TITLE = "Glimmora 32-bit Setup"
# The uninstaller's message boxes.
UNINSTALLER_TITLE = "Glimmora deinstallieren"

# --- the string table (IDS_*) ---------------------------------------------
CANCEL_TEXT = "&Beenden"                                    # IDS_CANCEL_TEXT
FINISH_TEXT = "&Fertig stellen"                             # IDS_FINISH_TEXT
LEAVE_QUESTION = "Installation beenden?"                    # IDS_LEAVE_QUESTION
INVALID_TARGET = "Ungültiges Zielverzeichnis!"              # IDS_INVALID_TARGET
TARGET_FOLDER = "Zielverzeichnis"                           # IDS_TARGET_FOLDER
INSTALL_FAILED = ("Fehler beim Installieren!\n\nÜberprüfen Sie bitte ob Glimmora läuft, das "
                  "Zielverzeichnis voll ist oder keine Schreibrechte vorhanden sind!\n\n(Der "
                  "Installer sollte im ADMIN-Modus gestartet werden, z.B. den Installer mit der "
                  "rechten Maustaste anklicken)")           # IDS_INSTALL_FAILED
INSTALL_FAILED_START = INSTALL_FAILED.split("\n")[0]
TARGET_FOLDER_COLON = "Zielverzeichnis:"                    # IDS_TARGET_FOLDER_COLON
ASSOC_QUESTION = ("Sie möchten die aktuellen Verknüpfungen ändern und einen oder mehrere "
                  "Dateitypen mit Glimmora verknüpfen!\n\nSind Sie sicher!?")  # IDS_ASSOC_QUESTION
VIEWER_RUNNING = ("Warnung: Glimmora läuft!\nBeenden Sie bitte Glimmora bevor Sie mit der "
                  "Installation fortsetzen!")               # IDS_VIEWER_RUNNING
CANNOT_CREATE_TARGET = ("Kann Zielverzeichnis nicht erstellen!\n\nBitte überprüfen Sie Ihre "
                        "Schreibrechte und System-Policies!\n\nVersuchen Sie das Zielverzeichnis "
                        "zuerst händisch zu erstellen.")    # IDS_CANNOT_CREATE_TARGET
# The finish page's uninstall instruction where no group holds the
# uninstaller's link.
UNINSTALL_IN_CONTROL_PANEL = ('Glimmora deinstallieren?\n\nGehen Sie zu "Systemsteuerung->Programme '
                              'und Features" und deinstallieren Sie "Glimmora".')
UNINSTALL_IN_SETTINGS = ('Glimmora deinstallieren?\n\nGehen Sie zu "Einstellungen->Apps" und '
                         'deinstallieren Sie "Glimmora".')
UNINSTALL_IN_SOFTWARE = ('Glimmora deinstallieren?\n\nGehen Sie zu "Systemsteuerung->Software" und '
                         'deinstallieren Sie "Glimmora".')
# Why a target folder is refused, after INVALID_TARGET.
TARGET_FORWARD_SLASH = 'Der Ordner ist mit "/" geschrieben; Ordner werden mit "\\" getrennt.'
TARGET_BARE_DRIVE = 'Ein Laufwerk ohne Ordner ("C:") steht für den aktuellen Ordner dieses Laufwerks.'
TARGET_DRIVE_ROOT = "Das Stammverzeichnis eines Laufwerks oder einer Freigabe kann nicht das Zielverzeichnis sein."
TARGET_WINDOWS_FOLDER = "Der Windows-Ordner und seine Unterordner können nicht das Zielverzeichnis sein."
INSTALL_DONE = "Installation abgeschlossen"                 # IDS_INSTALL_DONE
TARGET_NO_PLAIN_FORM = ("Der Ordner lässt sich nicht als gewöhnlicher Pfad mit Laufwerk oder Freigabe schreiben "
                        "(ein Gerät, ein Volume oder eine Ebene nur aus Punkten).")
TARGET_SHELL_PARAMETER = ('Der Ordner enthält eine Folge, die Windows beim Öffnen einer Datei ersetzt '
                          '("%1", "%*", "%L", "%~" ...).')
OPTION_TOO_LONG = "Der Wert der Option ist zu lang, um vollständig gelesen zu werden; er wird nicht verwendet."
TARGET_OPEN_TO_OTHERS = ("Hinweis: In diesem Zielverzeichnis dürfen auch Benutzer ohne Administratorrechte "
                         "Dateien anlegen, ändern oder löschen. Seine Berechtigungen bleiben, wie sie "
                         "sind.")                           # IDS_TARGET_OPEN_TO_OTHERS
ANOTHER_INSTALLATION = ("Eine andere Installation wird gerade ausgeführt. Bitte warten Sie, bis sie "
                        "beendet ist, und starten Sie die Installation dann noch einmal.")  # IDS_ANOTHER_INSTALLATION

# --- the pages' own texts ---------------------------------------------------
BACK_TEXT = "< &Zurück"
NEXT_TEXT = "&Weiter >"
WELCOME_HEADING = "Willkommen zur Glimmora 32 Installation!"
WELCOME_TEXT = ("Dieses Programm wird Glimmora Version  4.56  (32 bit) auf Ihrem PC "
                "installieren.\n(Bitte mit Admin-Rechten ausführen)")
EULA_LINK = "Glimmora EULA"
# The folder field's name for screen readers (a label never shown).
FOLDER_FIELD_NAME = "Zielverzeichnis"
# The default action of the licence link's accessible object.
LINK_ACTION = "Öffnen"
# The associations list's name for screen readers.
ASSOC_LIST_NAME = "Dateitypen"
INSTALLING_LABEL = "Installiere ... bitte warten ..."
FINISH_HEADING = "Einrichtung abgeschlossen!"
# The finish page's uninstall instruction where the group holds the link.
UNINSTALL_IN_START_MENU = ('Glimmora deinstallieren?\n\nGehen Sie zu "Start->Programme->Glimmora" und '
                           'starten Sie "Glimmora deinstallieren".')

# --- the uninstaller ------------------------------------------------------
UNINSTALL_QUESTION_START = "Glimmora wirklich deinstallieren?"

# --- what the setup opens and holds ----------------------------------------
EULA_URL = "https://www.glimmora.example/eula/"
FAQ_URL = "https://www.glimmora.example/faq/"
# The mutex an installing run holds.
RUN_MUTEX = "Global\\Glimmora32.SetupInstallRun"


def log_bytes(text):
    """A text as the install log holds it: CR LF line breaks, code page 1252."""
    return text.replace("\n", "\r\n").encode("cp1252")
