"""The wizard at 96, 120, 144 and 192 DPI: the logo drawn for the scale
(compared pixel for pixel on the screen with the bitmap made for it), the
ready page's settings choices with room for their whole texts (measured in
the page's own font and read back from the screen), and a move to a monitor
of another scale (WM_DPICHANGED) that brings the layout and the logo along."""
import os
import struct

import harness
import accessibility
import screenshots
import wizard
from product_texts import IDC_INI_IN_APPDATA, IDC_INI_IN_TARGET, IDC_TARGET_FOLDER, IDD_READY, IDYES

LOGOS = {96: "logo.bmp", 120: "logo.bmp", 144: "logo_150.bmp", 192: "logo_200.bmp"}
CHOICES = (IDC_INI_IN_TARGET, IDC_INI_IN_APPDATA)


def read_bmp(name):
    """The rows (top first) of RGB tuples of an 8-bit bitmap of res/."""
    with open(os.path.join(harness.SOURCE, "res", name), "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    colours = struct.unpack_from("<I", data, 46)[0] or 256
    assert bits == 8, name
    palette = [tuple(data[54 + 4 * i + k] for k in (2, 1, 0)) for i in range(colours)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(height):
        line = data[offset + (height - 1 - y) * stride:][:width]
        rows.append([palette[i] for i in line])
    return rows


class Scale(harness.ScenarioTest):
    def setUp(self):
        # What the test reads off the screen must be the wizard's own pixels:
        # no window of a test running beside it may cover them.
        harness.own_display(self.addCleanup)

    def prefix_at(self, name, dpi, windows="win10"):
        p = screenshots.prefix_with_dpi("Scale.%s" % name, dpi, windows)
        self.addCleanup(self._finish, p)
        return p

    def assert_logo(self, p, expected):
        image = [line for line in accessibility.run(p, "images") if line.startswith("image ")]
        self.assertEqual(1, len(image), image)
        left, top, right, bottom = accessibility.numbers(image[0])
        want = read_bmp(expected)
        self.assertEqual((len(want[0]), len(want)), (right - left, bottom - top), expected)
        shown = screenshots.grab(p, left, top, right, bottom)
        wrong = sum(1 for a, b in zip(sum(shown, []), sum(want, []))
                    if max(abs(x - y) for x, y in zip(a, b)) > 2)
        self.assertEqual(0, wrong, "%s: %d pixels differ on the screen" % (expected, wrong))

    def assert_choices_fit(self, p):
        setup = harness.windows_path_of(harness.SETUP)
        args = []
        for cid in CHOICES:
            args += ["text-fit", setup, IDD_READY, cid]
        for line in accessibility.run(p, *args):
            cid, needed_width, width, needed_height, height = accessibility.numbers(line)
            with self.subTest(control=cid):
                self.assertLessEqual(needed_width, width, line)
                self.assertLessEqual(needed_height, height, line)

    def assert_text_drawn_inside(self, p, cid):
        """The control shows dark text pixels, none of them on its last row
        or column (where a cut text would end)."""
        left, top, right, bottom = accessibility.numbers(accessibility.run(p, "rect", cid)[0])[1:]
        shown = screenshots.grab(p, left, top, right, bottom)
        dark = [(x, y) for y, row in enumerate(shown) for x, c in enumerate(row) if sum(c) < 200]
        self.assertTrue(dark, "no text drawn in %d" % cid)
        self.assertLess(max(x for x, _ in dark), right - left - 1, cid)
        self.assertLess(max(y for _, y in dark), bottom - top - 1, cid)

    def test_the_logo_and_the_ready_page_at_each_scale(self):
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                p = self.prefix_at("win10-%d" % dpi, dpi)
                w = wizard.Wizard(p)
                try:
                    w.run("page")
                    self.assert_logo(p, LOGOS[dpi])
                    self.assert_choices_fit(p)
                    w.run(f"settext {IDC_TARGET_FOLDER} C:\\Glimmora\\", "press next", "press next", "press next",
                          "wait-page 3 20", "sleep 300")
                    self.assert_logo(p, LOGOS[dpi])
                    for cid in CHOICES:
                        self.assert_text_drawn_inside(p, cid)
                    w.run("press cancel", f"msgbox {IDYES}", "wait-gone 20")
                finally:
                    w.kill()
                    p.remove()

    def test_the_settings_choices_fit_on_xp_and_7(self):
        # The page made from the setup's own template in the prefix, with the
        # font and DPI that the wizard gets there.
        for windows in ("winxp", "win7"):
            for dpi in (96, 120, 144, 192):
                with self.subTest(windows=windows, dpi=dpi):
                    p = self.prefix_at("%s-%d" % (windows, dpi), dpi, windows)
                    try:
                        self.assert_choices_fit(p)
                    finally:
                        p.remove()

    def test_a_move_to_a_monitor_of_another_scale(self):
        p = self.prefix_at("dpi-changed", 96)
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        w.run(f"settext {IDC_TARGET_FOLDER} C:\\Glimmora\\", "press next", "press next", "press next",
              "wait-page 3 20")
        def rects():
            lines = accessibility.run(p, "rect", IDC_INI_IN_TARGET, "rect", IDC_INI_IN_APPDATA)
            return [accessibility.numbers(line)[1:] for line in lines]

        def sheet_size():
            left, top, right, bottom = (int(v) for v in w.query("rect")["rect"].split())
            return right - left, bottom - top

        (a, b), size = rects(), sheet_size()
        accessibility.run(p, "dpi-changed", 192)
        (a2, b2), size2 = rects(), sheet_size()
        # Sizes and distances double (a pixel or two of rounding); the sheet
        # grows with its client area.
        self.assertAlmostEqual(2 * (a[2] - a[0]), a2[2] - a2[0], delta=2)
        self.assertAlmostEqual(2 * (a[3] - a[1]), a2[3] - a2[1], delta=2)
        self.assertAlmostEqual(2 * (b[1] - a[1]), b2[1] - a2[1], delta=2)
        self.assertGreater(size2[0], 1.8 * size[0])
        self.assertGreater(size2[1], 1.7 * size[1])
        w.run("sleep 300")
        self.assert_logo(p, "logo_200.bmp")
        self.assert_text_drawn_inside(p, IDC_INI_IN_TARGET)
        # A page made after the change is laid out for the new scale too.
        w.run("press back", "press back", "press back", "wait-page 0 20", "sleep 300")
        self.assert_logo(p, "logo_200.bmp")
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 20")


if __name__ == "__main__":
    harness.main()
