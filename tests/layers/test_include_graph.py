#!/usr/bin/env python3
"""The sources keep their layers: no include points up a layer unless it is a
named exception, and no files or folders include each other in a circle.
The checker is tried on small trees first, so that a check that cannot fail
does not pass for the real one."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_includes  # noqa: E402


def make_tree(files, exceptions=""):
    """A throwaway source tree: {relative path: text}, and its exceptions file."""
    folder = tempfile.mkdtemp(prefix="include_graph_")
    for path, text in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    listing = os.path.join(folder, "exceptions.txt")
    with open(listing, "w") as f:
        f.write(exceptions)
    return folder, listing


def include(*names):
    return "".join('#include "%s"\n' % name for name in names)


class CheckerFindsFaults(unittest.TestCase):
    CASES = [
        # (what, files, exceptions, words every problem line must show)
        ("clean layering",
         {"common/a.h": "", "payload/b.h": include("common/a.h"), "install/c.cpp": include("payload/b.h"),
          "res/ids.h": "", "shell/d.cpp": include("res/ids.h", "common/a.h")}, "", []),
        ("a lower layer reaches up",
         {"install/run.h": "", "payload/walk.cpp": include("install/run.h")}, "",
         [["payload/walk.cpp", "install/run.h", "above"]]),
        ("the top reaches the bottom, the bottom reaches the top",
         {"app/main.h": "", "common/x.cpp": include("app/main.h")}, "",
         [["common/x.cpp", "app/main.h"]]),
        ("a named exception passes",
         {"install/run.h": "", "payload/walk.cpp": include("install/run.h")},
         "payload/walk.cpp -> install/run.h  # why\n", []),
        ("an exception nothing needs is reported",
         {"common/a.h": ""}, "payload/walk.cpp -> install/run.h\n",
         [["payload/walk.cpp", "not needed"]]),
        ("files in a circle within one folder",
         {"payload/a.h": include("payload/b.h"), "payload/b.h": include("payload/c.h"),
          "payload/c.h": include("payload/a.h")}, "",
         [["payload/a.h", "payload/b.h", "payload/c.h", "circle"]]),
        ("sibling folders in a circle",
         {"shell/a.h": include("payload/b.h"), "payload/b.h": "", "payload/c.cpp": include("shell/d.h"),
          "shell/d.h": ""}, "",
         [["payload", "shell", "folders"]]),
        ("a resource file reaching into the code",
         {"res/ids.h": include("install/run.h"), "install/run.h": ""}, "",
         [["res/ids.h", "install/run.h"]]),
        ("an include found next to the file",
         {"payload/a.cpp": include("b.h"), "payload/b.h": include("../install/run.h"), "install/run.h": ""}, "",
         [["payload/b.h", "install/run.h"]]),
    ]

    def test_cases(self):
        for what, files, exceptions, expected in self.CASES:
            with self.subTest(what):
                root, listing = make_tree(files, exceptions)
                problems, _ = check_includes.check(root, listing)
                self.assertEqual(len(expected), len(problems), problems)
                for words, line in zip(expected, problems):
                    for word in words:
                        self.assertIn(word, line)


class ProgramSources(unittest.TestCase):
    def test_layers_hold(self):
        problems, _ = check_includes.check(ROOT, os.path.join(ROOT, "tools", "include_exceptions.txt"))
        self.assertEqual([], problems, "\n".join(problems))

    def test_every_source_folder_has_a_layer(self):
        known = {f for layer in check_includes.LAYERS for f in layer} | set(check_includes.DATA_FOLDERS)
        code = set()
        for name in os.listdir(ROOT):
            full = os.path.join(ROOT, name)
            if name.startswith(".") or not os.path.isdir(full) or name in ("tests", "bench", "tools", "cmake"):
                continue
            if any(f.endswith((".h", ".cpp")) for f in os.listdir(full)):
                code.add(name)
        self.assertEqual(set(), code - known, "a folder of sources without a layer")


if __name__ == "__main__":
    unittest.main()
