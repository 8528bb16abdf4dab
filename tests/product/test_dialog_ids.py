"""The wizard's page templates in the shipped program carry their controls
under the numbers that tools and the tests address them by, and the resource
headers name those numbers as the e2e tests read them (tests/e2e/
product_texts.py takes its ids from the headers, so a changed number there
shows here)."""
import os
import struct
import sys
import unittest

import pefile

PRODUCT = os.environ.get("GLIMMORA_PRODUCT") or os.environ["GLIMMORA_OWN_SETUP"]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import product_texts  # noqa: E402

RT_DIALOG = 5
# Each page template with its controls that have an id of their own.
PAGES = {
    ("IDD_WELCOME", 101): {
        "IDC_WELCOME_HEADING": 1013, "IDC_WELCOME_TEXT": 1056, "IDC_DESKTOP_SHORTCUT": 1011,
        "IDC_THUMBNAILS_SHORTCUT": 1021, "IDC_START_MENU_GROUP": 1012, "IDC_CURRENT_USER": 1016,
        "IDC_ALL_USERS": 1017, "IDC_NO_SHORTCUTS": 1019, "IDC_TARGET_FOLDER": 1000,
        "IDC_BROWSE_FOLDER": 1009, "IDC_EULA_LINK": 1045,
    },
    ("IDD_WHATS_NEW", 108): {"IDC_WHATS_NEW_TEXT": 1000},
    ("IDD_ASSOCIATIONS", 104): {
        "IDC_WRITE_ASSOC": 3311, "IDC_ASSOC_LIST": 1579, "IDC_IMAGES_ONLY": 1091,
        "IDC_CHECK_ALL_FORMATS": 1080, "IDC_UNCHECK_ALL_FORMATS": 1081, "IDC_ASSOC_ALL_USERS": 1037,
    },
    ("IDD_READY", 109): {
        "IDC_READY_HEADING": 1014, "IDC_FOLDER_LINE": 1010, "IDC_INI_IN_TARGET": 1038,
        "IDC_INI_IN_APPDATA": 1039, "IDC_INI_CUSTOM": 1040, "IDC_INI_CUSTOM_FOLDER": 1000,
        "IDC_INI_BROWSE": 1042, "IDC_INSTALLING_LABEL": 1044,
    },
    ("IDD_FINISH", 110): {
        "IDC_FINISH_HEADING": 1015, "IDC_SHOW_FAQ": 1022, "IDC_START_VIEWER": 1020, "IDC_UNINSTALL_HINT": 1024,
    },
}
# The string table's numbers that the tests and the logs name.
STRINGS = {
    "IDS_CANCEL_TEXT": 1, "IDS_FINISH_TEXT": 2, "IDS_LEAVE_QUESTION": 3, "IDS_SETUP_NAME": 4,
    "IDS_INVALID_TARGET": 5, "IDS_TARGET_FOLDER": 6, "IDS_INSTALL_FAILED": 7, "IDS_TARGET_FOLDER_COLON": 8,
    "IDS_ASSOC_QUESTION": 9, "IDS_VIEWER_RUNNING": 10, "IDS_CANNOT_CREATE_TARGET": 11,
    "IDS_UNINSTALL_IN_CONTROL_PANEL": 20, "IDS_UNINSTALL_IN_SETTINGS": 21, "IDS_UNINSTALL_IN_SOFTWARE": 22,
    "IDS_TARGET_FORWARD_SLASH": 23, "IDS_TARGET_BARE_DRIVE": 24, "IDS_TARGET_DRIVE_ROOT": 25,
    "IDS_TARGET_WINDOWS_FOLDER": 26, "IDS_INSTALL_DONE": 27, "IDR_PAYLOAD_ZIP": 1974, "IDR_WHATS_NEW_TXT": 217,
}


def _skip_name(data, offset):
    """The offset after a name-or-ordinal field of a dialog template."""
    first = struct.unpack_from("<H", data, offset)[0]
    if first == 0:
        return offset + 2
    if first == 0xFFFF:
        return offset + 4
    while struct.unpack_from("<H", data, offset)[0] != 0:
        offset += 2
    return offset + 2


def control_ids(template):
    """The ids of the controls of an extended dialog template (DIALOGEX)."""
    version, signature = struct.unpack_from("<HH", template, 0)
    assert (version, signature) == (1, 0xFFFF), "not an extended template"
    style, count = struct.unpack_from("<I", template, 12)[0], struct.unpack_from("<H", template, 16)[0]
    offset = 26
    for _ in range(3):  # menu, class, title
        offset = _skip_name(template, offset)
    if style & 0x40:  # DS_SETFONT: point size, weight, italic, character set, face name
        offset = _skip_name(template, offset + 6)
    ids = []
    for _ in range(count):
        offset = (offset + 3) & ~3
        ids.append(struct.unpack_from("<i", template, offset + 20)[0])
        offset += 24
        offset = _skip_name(template, _skip_name(template, offset))
        extra = struct.unpack_from("<H", template, offset)[0]
        offset += 2 + extra
    return ids


def dialog_templates(path):
    """{template id: bytes} of a program's dialog resources."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    image = pe.get_memory_mapped_image()
    templates = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_DIALOG:
            continue
        for entry in kind.directory.entries:
            data = entry.directory.entries[0].data.struct
            templates[entry.id] = bytes(image[data.OffsetToData:data.OffsetToData + data.Size])
    return templates


class DialogIds(unittest.TestCase):
    def test_each_page_template_holds_its_controls_under_their_numbers(self):
        templates = dialog_templates(PRODUCT)
        self.assertEqual(sorted(number for _, number in PAGES), sorted(templates))
        for (name, number), controls in PAGES.items():
            with self.subTest(page=name):
                own = sorted(i for i in control_ids(templates[number]) if i not in (-1, 0xFFFF))
                self.assertEqual(sorted(controls.values()), own)

    def test_the_headers_name_the_numbers_the_tests_address(self):
        for (name, number), controls in PAGES.items():
            for cname, cnumber in dict(controls, **{name: number}).items():
                with self.subTest(name=cname):
                    self.assertEqual(cnumber, product_texts.IDS.get(cname))
        for name, number in STRINGS.items():
            with self.subTest(name=name):
                self.assertEqual(number, product_texts.IDS.get(name))


if __name__ == "__main__":
    unittest.main(verbosity=2)
