"""Files opened through the shell after an installation reach the installed
viewer (the payload's stand-in) with their full path."""
import os
import time

import harness
from shell_scenarios import SHORTCUT_OPTIONS, install

PICTURES = "C:\\Bilder\\Urlaub am Öresund"


class OpenCommand(harness.ScenarioTest):
    def wait_for_lines(self, path, count, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if os.path.exists(path):
                lines = open(path, encoding="utf-8").read().splitlines()
                if len(lines) >= count:
                    return lines
            time.sleep(0.2)
        return open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []

    def test_associated_files_open_in_the_viewer_with_their_path(self):
        p = self.prefix("win10-open", "win10")
        install(self, p, *SHORTCUT_OPTIONS, "/assoc=2")
        os.makedirs(p.unix_path(PICTURES))
        files = [PICTURES + "\\Strand 1.jpeg", PICTURES + "\\Möwe.mp3"]
        for name in files:
            open(p.unix_path(name), "wb").write(b"not really a picture")
        record = os.path.join(p.root, "viewer-started.txt")
        p.env["GLIMMORA_VIEWER_RECORD"] = harness.windows_path_of(record)
        for name in files:
            self.assertEqual(0, p.wine("start", name))
        lines = self.wait_for_lines(record, len(files))
        self.assertEqual(sorted('"%s"' % name for name in files), sorted(lines))


if __name__ == "__main__":
    harness.main()
