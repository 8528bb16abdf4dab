"""The licence link under a dark high-contrast colour scheme: drawn in the
scheme's link colour (read back from the screen), not in its own blue, which
is unreadable on black; under the standard colours it keeps its blue."""
import harness
import accessibility
import screenshots
import wizard
from product_texts import IDC_EULA_LINK, IDYES

OWN_BLUE = (0, 0, 238)


def near(colour, wanted, tolerance=40):
    return max(abs(a - b) for a, b in zip(colour, wanted)) <= tolerance


def parse(text):
    return tuple(int(v) for v in text.split())


class HighContrast(harness.ScenarioTest):
    def setUp(self):
        # What the test reads off the screen must be the wizard's own pixels:
        # no window of a test running beside it may cover them.
        harness.own_display(self.addCleanup)

    def link_colours(self, scheme):
        """How many pixels of the link's rectangle are in its own blue and
        how many in the scheme's link colour (HotTrackingColor)."""
        p = screenshots.prefix_with_dpi("HighContrast.%s" % ("dark" if scheme else "standard"), 96,
                                        scheme=scheme)
        self.addCleanup(self._finish, p)
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        w.run("sleep 300")
        left, top, right, bottom = accessibility.numbers(accessibility.run(p, "rect", IDC_EULA_LINK)[0])[1:]
        pixels = sum(screenshots.grab(p, left, top, right, bottom), [])
        hot = parse(scheme["HotTrackingColor"]) if scheme else None
        counts = (sum(1 for c in pixels if near(c, OWN_BLUE)),
                  sum(1 for c in pixels if hot and near(c, hot)))
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 20")
        return counts

    def test_the_link_takes_the_schemes_link_colour(self):
        blue, hot = self.link_colours(screenshots.DARK_SCHEME)
        self.assertEqual(0, blue)
        self.assertGreater(hot, 20)

    def test_under_standard_colours_the_link_keeps_its_blue(self):
        blue, _ = self.link_colours(None)
        self.assertGreater(blue, 20)


if __name__ == "__main__":
    harness.main()
