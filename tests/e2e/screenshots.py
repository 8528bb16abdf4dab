"""Pictures of the wizard's pages (run by tools/wizard-screenshots).

    screenshots.py OUTDIR [WINDOWS:DPI[:dark] ...]

Without a WINDOWS:DPI pair: the welcome page at 144 DPI and every page at
96 DPI on Windows 10. With pairs (for example winxp:144): every page for
each pair, the names prefixed with the pair; ":dark" adds the dark
high-contrast colour scheme (DARK_SCHEME)."""
import os
import subprocess
import sys

import harness
import wizard
from product_texts import (IDC_EULA_LINK, IDC_IMAGES_ONLY, IDC_SHOW_FAQ, IDC_START_VIEWER, IDC_TARGET_FOLDER,
                           IDC_WHATS_NEW_TEXT, IDC_WRITE_ASSOC, IDOK, IDYES)

IMPORT = "/usr/bin/import"
CONVERT = "/usr/bin/convert"


def shoot(w, path):
    """The sheet's rectangle of the screen, as a PNG."""
    rect = w.query("sleep 400", "rect")["rect"].split()
    left, top, right, bottom = (int(v) for v in rect)
    full = path + ".full.png"
    subprocess.run([IMPORT, "-window", "root", full], check=True)
    subprocess.run([CONVERT, full, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                    "+repage", path], check=True)
    os.unlink(full)
    print(path, flush=True)


# The system colours of a dark high-contrast scheme (white text on black,
# links in yellow), as HKCU\Control Panel\Colors holds them.
def grab(prefix, left, top, right, bottom):
    """The screen's pixels in the rectangle, as rows of RGB tuples."""
    full = os.path.join(prefix.root, "screen.png")
    subprocess.run([IMPORT, "-window", "root", full], check=True)
    width, height = right - left, bottom - top
    raw = subprocess.run([CONVERT, full, "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                          "+repage", "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


DARK_SCHEME = {
    "ButtonFace": "0 0 0", "Window": "0 0 0", "Menu": "0 0 0", "3DObject": "0 0 0",
    "WindowText": "255 255 255", "ButtonText": "255 255 255", "MenuText": "255 255 255",
    "GrayText": "63 242 63", "HotTrackingColor": "255 255 0", "Hilight": "26 235 255",
    "HilightText": "0 0 0", "WindowFrame": "255 255 255",
}


def use_colour_scheme(p, scheme):
    for name, value in scheme.items():
        p.reg_add(r"HKCU\Control Panel\Colors", name, value)


def prefix_with_dpi(name, dpi, windows="win10", scheme=None):
    p = harness.Prefix(name, windows)
    if scheme:
        use_colour_scheme(p, scheme)
    substitute = os.environ.get("GLIMMORA_DIALOG_FONT")
    if substitute:
        p.reg_add(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes",
                  "Microsoft Sans Serif", substitute)
    if dpi != 96 or substitute:
        p.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", dpi, "REG_DWORD")
        # The display setup is read when the server starts.
        p.close()
        subprocess.run([harness.WINESERVER, "-p"], env=p.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p


def welcome_only(out, dpi):
    p = prefix_with_dpi("welcome-%d" % dpi, dpi)
    w = wizard.Wizard(p)
    try:
        shoot(w, os.path.join(out, "welcome-%ddpi.png" % dpi))
        w.run("press cancel", "msgbox %d" % IDYES, "wait-gone 20")
    finally:
        w.kill()
        p.remove()


def every_page(out, windows="win10", dpi=96, tag="", scheme=None):
    p = prefix_with_dpi("pages-%s-%d" % (windows, dpi), dpi, windows, scheme)
    w = wizard.Wizard(p)

    def picture(name):
        shoot(w, os.path.join(out, tag + name))

    try:
        picture("1-welcome.png")
        # The licence link focused from the keyboard.
        w.run(f"tab-to {IDC_EULA_LINK} 20")
        picture("1b-welcome-link-focused.png")
        w.run(f"settext {IDC_TARGET_FOLDER} C:\\Glimmora Bildbetrachter\\", "press next", "wait-page 1 20")
        picture("2-whats-new.png")
        # The notes focused from the keyboard and scrolled down a page.
        w.run(f"tab-to {IDC_WHATS_NEW_TEXT} 10", "key pgdn", f"wait-first-line {IDC_WHATS_NEW_TEXT} gt 0 10")
        picture("2b-whats-new-scrolled.png")
        w.run("press next", "wait-page 2 20")
        picture("3-associations-disabled.png")
        w.run(f"click {IDC_WRITE_ASSOC}", f"click {IDC_IMAGES_ONLY}")
        picture("4-associations-enabled.png")
        w.run(f"click {IDC_WRITE_ASSOC}", "press next", "wait-page 3 20")
        picture("5-ready.png")
        # A run into a missing drive fails; back on the ready page, its notice
        # is gone.
        w.run("press back", "press back", "press back", "wait-page 0 20", f"settext {IDC_TARGET_FOLDER} Q:\\Glimmora",
              "press next", "press next", "press next", "wait-page 3 20", "press next",
              f"msgbox {IDOK}", "wait-page 0 60", "press next", "press next", "press next", "wait-page 3 20")
        picture("6-ready-after-a-failed-run.png")
        w.run("press back", "press back", "press back", "wait-page 0 20",
              f"settext {IDC_TARGET_FOLDER} C:\\Glimmora Bildbetrachter\\", "press next", "press next",
              "press next", "wait-page 3 20", "press next", "wait-page 4 300")
        picture("7-finish.png")
        w.run(f"click {IDC_SHOW_FAQ}", f"click {IDC_START_VIEWER}", "press cancel", "wait-gone 20")
    finally:
        w.kill()
        p.remove()


if __name__ == "__main__":
    out = sys.argv[1]
    pairs = [arg.split(":") for arg in sys.argv[2:]]
    if not pairs:
        welcome_only(out, 144)
        every_page(out)
    for windows, dpi, *dark in pairs:
        every_page(out, windows, int(dpi), "%s-%sdpi-%s" % (windows, dpi, "dark-" if dark else ""),
                   DARK_SCHEME if dark else None)
