"""The wizard as a screen reader finds it (MSAA through oleacc, read from
another process of the prefix): a name for every control that a user
reaches, the licence link as a link whose default action opens it, the
notice as static text, the logo without the template's resource name."""
import harness
import accessibility
import wizard
from accessibility import (ROLE_LINK, ROLE_STATICTEXT, STATE_FOCUSABLE, STATE_FOCUSED,
                           STATE_INVISIBLE, STATE_LINKED, STATE_READONLY, STATE_TRAVERSED)
from product_texts import (ASSOC_LIST_NAME, EULA_LINK, EULA_URL, FOLDER_FIELD_NAME, IDC_ASSOC_LIST,
                           IDC_EULA_LINK, IDC_INSTALLING_LABEL, IDC_SHOW_FAQ, IDC_START_VIEWER,
                           IDC_TARGET_FOLDER, IDYES, INSTALLING_LABEL, LINK_ACTION)

FOLDER = "C:\\Glimmora Bildbetrachter\\"

# Page, control, what its object must say: (role or None, name, default
# action or None, states that must be set).
EXPECTED = [
    (0, IDC_TARGET_FOLDER, None, FOLDER_FIELD_NAME, None, 0),
    (0, IDC_EULA_LINK, ROLE_LINK, EULA_LINK, LINK_ACTION, STATE_FOCUSABLE | STATE_LINKED),
    (2, IDC_ASSOC_LIST, None, ASSOC_LIST_NAME, None, 0),
    (3, IDC_INSTALLING_LABEL, ROLE_STATICTEXT, INSTALLING_LABEL, None, STATE_READONLY | STATE_INVISIBLE),
]


class Accessibility(harness.ScenarioTest):
    def start(self, p):
        w = wizard.Wizard(p)
        self.addCleanup(w.kill)
        return w

    def check_page(self, p, page):
        found = accessibility.objects(p)
        by_id = {o.id: o for o in found}
        for o in found:
            with self.subTest(page=page, control=o.id, cls=o.cls):
                self.assertNotIn("\uffff", o.name or "", o)
                if o.cls == "Static" and o.name is None:
                    continue  # the logo: no name at all
                if o.visible:
                    self.assertTrue(o.name, o)
        for want_page, cid, role, name, action, states in EXPECTED:
            if want_page != page:
                continue
            with self.subTest(page=page, control=cid):
                o = by_id[cid]
                if role is not None:
                    self.assertEqual(role, o.role, o)
                self.assertEqual(name, o.name, o)
                self.assertEqual(action, o.action, o)
                self.assertEqual(states, o.state & states, o)
        images = [o for o in found if o.cls == "Static" and o.name is None]
        self.assertEqual(1 if page in (0, 3, 4) else 0, len(images), found)
        return by_id

    def test_every_page_names_its_controls_and_the_link_is_a_link(self):
        p = self.prefix("pages")
        w = self.start(p)
        self.check_page(p, 0)
        w.run(f"tab-to {IDC_EULA_LINK} 20")
        link = {o.id: o for o in accessibility.objects(p)}[IDC_EULA_LINK]
        self.assertEqual(STATE_FOCUSED, link.state & STATE_FOCUSED, link)
        w.run(f"settext {IDC_TARGET_FOLDER} " + FOLDER)
        for page in (1, 2, 3):
            w.run("press next", "wait-page %d 20" % page)
            self.check_page(p, page)
        w.run("press next", "wait-page 4 300")
        self.check_page(p, 4)
        w.run(f"click {IDC_SHOW_FAQ}", f"click {IDC_START_VIEWER}", "press cancel", "wait-gone 20")

    def test_the_links_default_action_opens_the_licence_page(self):
        p = self.prefix("default-action")
        log = wizard.register_fake_browser(p)
        w = self.start(p)
        self.assertEqual([f"do-default {IDC_EULA_LINK} 0"], accessibility.run(p, "do-default", IDC_EULA_LINK))
        opened = wizard.read_browser_log(log)
        self.assertEqual(1, len(opened), opened)
        self.assertIn(EULA_URL, opened[0])
        link = {o.id: o for o in accessibility.objects(p)}[IDC_EULA_LINK]
        self.assertEqual(STATE_TRAVERSED, link.state & STATE_TRAVERSED, link)
        # The object of a control that is no link has no default action.
        self.assertIsNone({o.id: o for o in accessibility.objects(p)}[IDC_TARGET_FOLDER].action)
        w.run("press cancel", f"msgbox {IDYES}", "wait-gone 20")


if __name__ == "__main__":
    harness.main()
