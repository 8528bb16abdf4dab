"""Steps of uninstaller tests shared by several test modules: the folder
record read and extended, and the interactive uninstaller answered "Ja"."""
import os

import harness
from product_texts import IDOK, IDYES, UNINSTALL_QUESTION_START, UNINSTALLER_TITLE

RECORD = "gm_folders.dat"


def record_of(p, folder):
    with open(p.unix_path(folder + "\\" + RECORD), "rb") as f:
        data = f.read()
    assert data.startswith(b"\xff\xfe"), data[:8]
    return data[2:].decode("utf-16-le").split("\r\n")[:-1]


def add_to_record(p, folder, names):
    with open(p.unix_path(folder + "\\" + RECORD), "ab") as f:
        f.write("".join(n + "\r\n" for n in names).encode("utf-16-le"))


def uninstall_answering_yes(test, p, folder, last_text="erfolgreich"):
    """The interactive uninstaller of folder, answered "Ja" to removing and
    to deleting the settings, its closing message checked for last_text;
    then the next start of Windows."""
    uninstaller = p.start(folder + "\\gm_uninstall.exe")
    press = os.path.join(harness.TEST_BIN, "press_dialog_button.exe")
    texts = []
    for number, button in enumerate((IDYES, IDYES, IDOK)):  # Ja, Ja, OK
        text = os.path.join(p.root, "dialog-%d.txt" % number)
        test.assertEqual(0, p.wine(press, UNINSTALLER_TITLE, str(button), harness.windows_path_of(text)))
        with open(text, "rb") as f:
            texts.append(f.read().decode("utf-16-le"))
    test.assertEqual(0, uninstaller.wait(timeout=60))
    test.assertIn(UNINSTALL_QUESTION_START, texts[0])
    test.assertIn("Einstellungen", texts[1])
    test.assertIn(last_text, texts[2])
    p.wine("wineboot", "-r")
