#!/usr/bin/env python3
"""Measures our setup against its NSIS peer and the floors, side by side, in
one Wine prefix with one persistent wineserver. Called by bench/run (which
builds everything and provides the X display); see bench/RESULTS.md.

    driver.py --tree BUILD_TREE --bench BENCH_DIR [--rounds N] [--payloads LABEL=ZIP,...]
              [--commands NAME,...] [--compare SETUP]

Steps:
 1. A fresh copy of the tree's template prefix (Windows 10, with the
    "RegisteredApplications" key that Windows 10 has), a persistent server
    and a program that holds the desktop.
 2. Copies of our setup and of the extraction programs with each real-size
    payload as their resource (the NSIS peers of those payloads are built
    by bench/run). Equivalence check, for the stand-in and each real-size
    payload: one silent install by each installer from the same clean
    state; the changes each made to files, shortcuts and registry must be
    the same (and the reset must restore the clean state).
 3. Rounds: every command once per round, the order rotated from round to
    round, the state reset before each run (target folder, shortcuts, every
    registry key and value the installers wrote). Wine's menu builder is
    kept out of the measured runs except for one stock-prefix pair.
 4. Sizes, statistics; BENCH_DIR/results.json and BENCH_DIR/results.md.
"""
import argparse
import hashlib
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import parse_reg  # noqa: E402  (the tests' .reg reader)

WINE = os.environ.get("GLIMMORA_WINE", "wine")
WINESERVER = os.environ.get("WINESERVER", "wineserver")
TITLE = "Glimmora 32-bit Setup"
TARGET = r"C:\bench\target"
SILENT_OPTIONS = ["/silent", "/folder=" + TARGET, "/group=1", "/desktop=1", "/thumbs=1", "/assoc=2"]
LINK_FIELDS = ("Local path", "Command line arguments", "Icon location", "Icon index", "Description",
               "Working directory", "Hot Key value")
REGISTRY_ROOTS = (r"HKLM\Software", r"HKCU\Software")
# Written by Wine itself as programs start, whoever they are.
REGISTRY_NOISE = ("hkey_current_user\\software\\wine\\", "hkey_local_machine\\software\\wine\\")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Bench:
    def __init__(self, tree, bench):
        self.tree = tree
        self.bench = bench
        self.programs = os.path.join(bench, "build")
        self.setup = os.path.join(tree, "glimmora-setup.exe")
        self.nsis = os.path.join(bench, "nsis", "glimmora-nsis.exe")
        self.reset_reg = os.path.join(bench, "reset.reg")
        self.registry_changes = {}
        self.started = time.time()
        self.work = os.path.join(bench, "run")
        self.prefix = os.path.join(self.work, "prefix")
        self.home = os.path.join(self.work, "home")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, HOME=self.home)
        self.counter = 0
        self.holder = None
        self.server_pid = None
        self.compare = None
        self.only = None
        self.payloads = []  # (label, archive) of the real-size payloads

    # --- Wine ----------------------------------------------------------------
    def wine(self, *args, check=True):
        """Runs a Wine command with its output in a file (never a pipe that
        Wine's helper processes would keep open)."""
        with open(os.path.join(self.work, "wine.log"), "ab") as log:
            code = subprocess.run([WINE] + list(args), env=self.env, cwd=self.work, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log).returncode
        if check and code != 0:
            raise RuntimeError("wine %s failed with %d" % (" ".join(args), code))
        return code

    def start_prefix(self):
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.home)
        template = os.path.join(self.tree, "wine", "template")
        subprocess.run(["cp", "-a", template, self.prefix], check=True)
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True)
        self.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f")
        self.wine("reg", "add", r"HKLM\SOFTWARE\RegisteredApplications", "/f")
        self.holder = subprocess.Popen([WINE, self.program("launch"), "hold"], env=self.env, cwd=self.work,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        self.wine("cmd", "/c", "exit")
        self.server_pid = find_server(self.prefix)
        self.set_menu_builder(False)

    def stop_prefix(self):
        subprocess.run([WINESERVER, "-k"], env=self.env)
        if self.holder:
            self.holder.wait()

    def set_menu_builder(self, present):
        """Wine runs winemenubuilder.exe for every shortcut saved (to mirror
        it in the Linux desktop's menus) and waits for it: about 20 ms per
        link, a cost that Windows does not have. Without the program's stub
        in system32 the attempt fails at once."""
        stub = self.drive_c("windows", "system32", "winemenubuilder.exe")
        if present and os.path.exists(stub + ".off"):
            os.rename(stub + ".off", stub)
        elif not present and os.path.exists(stub):
            os.rename(stub, stub + ".off")

    def program(self, name):
        return os.path.join(self.programs, name + ".exe")

    def variant(self, name, label):
        """Our setup ("setup") or an extraction program with the real-size
        payload of label as its resource."""
        return os.path.join(self.work, "variants", "%s-%smb.exe" % (name, label))

    def nsis_variant(self, label):
        return os.path.join(self.bench, "nsis-%smb" % label, "glimmora-nsis.exe")

    def make_variants(self):
        """Copies of our setup and of both extraction programs whose resource
        "ZIP" 1974 is a real-size archive; the rest of each file stays as
        built."""
        os.makedirs(os.path.join(self.work, "variants"), exist_ok=True)
        for label, archive in self.payloads:
            for name, source in (("setup", self.setup), ("extract_ours", self.program("extract_ours")),
                                 ("inflate_floor", self.program("inflate_floor"))):
                target = self.variant(name, label)
                shutil.copyfile(source, target)
                self.wine(self.program("replace_resource"), windows_path(target), "ZIP", "1974",
                          windows_path(archive))

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def user(self, *parts):
        users = self.drive_c("users")
        name = [n for n in os.listdir(users) if n != "Public"][0]
        return os.path.join(users, name, *parts)

    def group_folder(self):
        return self.user("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", "Glimmora")

    # --- one run ---------------------------------------------------------------
    def launch(self, mode, command, title=None):
        """Runs command through launch.exe; returns the fields of its result
        line (elapsed_ms, exit, peak_ws or shown)."""
        self.counter += 1
        result = os.path.join(self.work, "result-%05d.txt" % self.counter)
        args = [self.program("launch"), mode, windows_path(result)]
        if title:
            args.append(title)
        server_before = server_cpu_ms(self.server_pid)
        self.wine(*(args + command), check=False)
        server_after = server_cpu_ms(self.server_pid)
        fields = {}
        if os.path.exists(result):
            with open(result) as f:
                for line in f:
                    for item in line.split():
                        key, _, value = item.partition("=")
                        fields[key] = float(value) if value.replace(".", "").isdigit() else value
            os.unlink(result)
        if server_before is not None and server_after is not None:
            fields["server_cpu_ms"] = server_after - server_before
        return fields

    def learn_registry_changes(self, baseline, after):
        """Remembers what an installation changed in the registry and writes
        the script that undoes all changes learnt so far."""
        for key, value in delta(baseline, after).items():
            if key[0] in ("key", "value"):
                self.registry_changes[key] = value
        with open(self.reset_reg, "w", encoding="utf-16") as f:
            f.write(undo_script(self.registry_changes, baseline))

    def reset(self, registry=True):
        """The state before an installation: no target folders, no links, and
        none of the registry changes that the installers made."""
        shutil.rmtree(self.drive_c("bench"), ignore_errors=True)
        for name in ("Glimmora.lnk", "Glimmora Thumbnails.lnk"):
            path = self.user("Desktop", name)
            if os.path.exists(path):
                os.unlink(path)
        shutil.rmtree(self.group_folder(), ignore_errors=True)
        temp = self.user("Temp")
        for name in os.listdir(temp):
            full = os.path.join(temp, name)
            shutil.rmtree(full) if os.path.isdir(full) else os.unlink(full)
        if registry and self.registry_changes:
            self.wine("reg", "import", windows_path(self.reset_reg))

    # --- what an installation left ----------------------------------------------
    def snapshot(self):
        """Files below the benchmark's folders (content; modification time
        when it is an archive time, not the moment of writing), shortcut
        fields, and every registry key and value below REGISTRY_ROOTS."""
        state = {}
        for label, root in (("bench", self.drive_c("bench")), ("desktop", self.user("Desktop")),
                            ("group", self.group_folder()), ("temp", self.user("Temp"))):
            for folder, dirs, files in os.walk(root):
                rel = os.path.relpath(folder, root)
                for d in dirs:
                    state[("file", label, os.path.normpath(os.path.join(rel, d)))] = "folder"
                for f in files:
                    path = os.path.join(folder, f)
                    key = ("file", label, os.path.normpath(os.path.join(rel, f)))
                    if f.lower().endswith(".lnk"):
                        state[key] = self.link_fields(path)
                        continue
                    with open(path, "rb") as data:
                        digest = hashlib.sha256(data.read()).hexdigest()
                    mtime = int(os.path.getmtime(path))
                    state[key] = (digest, mtime if mtime < self.started - 60 else "written now")
        for root in REGISTRY_ROOTS:
            self.counter += 1
            out = os.path.join(self.work, "export-%05d.reg" % self.counter)
            self.wine("reg", "export", root, windows_path(out), "/y")
            with open(out, "rb") as f:
                keys = parse_reg(f.read().decode("utf-16"))
            os.unlink(out)
            for key, values in keys.items():
                if key.startswith(REGISTRY_NOISE):
                    continue
                state[("key", key)] = "key"
                for name, value in values.items():
                    state[("value", key, name)] = value
        return state

    @staticmethod
    def link_fields(path):
        """The fields of a shortcut as lnkinfo reads them; an empty text
        counts as absent (NSIS stores empty arguments, description and
        working folder where our setup stores none)."""
        text = subprocess.run(["lnkinfo", path], capture_output=True, text=True).stdout
        fields = {}
        for line in text.splitlines():
            name, _, value = line.strip().partition(":")
            name = name.strip()
            if name in LINK_FIELDS and name not in fields and value.strip():
                fields[name] = value.strip()
        return tuple(sorted(fields.items()))

    def check_equivalence(self, setup, nsis, compare=None):
        """Both installers (and the compared build of ours), from the same
        clean state, must make the same changes. Returns a list of the
        differences (empty when equal) and what ours changed."""
        self.reset()
        baseline = self.snapshot()
        ours = self.launch("run", [setup] + SILENT_OPTIONS)
        after_ours = self.snapshot()
        self.learn_registry_changes(baseline, after_ours)
        self.reset()
        after_reset = self.snapshot()
        peer = self.launch("run", [nsis, "/S", "/D=" + TARGET])
        after_peer = self.snapshot()
        self.learn_registry_changes(baseline, after_peer)
        self.reset()
        after_second_reset = self.snapshot()
        problems = []
        if ours.get("exit") != 0 or peer.get("exit") != 0:
            problems.append("exit codes: ours %s, NSIS %s" % (ours.get("exit"), peer.get("exit")))
        problems += ["reset left: %s" % line for line in diff(baseline, after_reset)]
        problems += ["reset left: %s" % line for line in diff(baseline, after_second_reset)]
        delta_ours, delta_peer = delta(baseline, after_ours), delta(baseline, after_peer)
        problems += ["ours/NSIS: %s" % line for line in diff(delta_ours, delta_peer)]
        if compare:
            base = self.launch("run", [compare] + SILENT_OPTIONS)
            after_base = self.snapshot()
            self.reset()
            if base.get("exit") != 0:
                problems.append("exit code of the compared setup: %s" % base.get("exit"))
            problems += ["ours/compared: %s" % line for line in diff(delta_ours, delta(baseline, after_base))]
        counts = {"files": sum(1 for k, v in delta_ours.items() if k[:2] == ("file", "bench") and v != "folder"),
                  "links": sum(1 for k in delta_ours if k[0] == "file" and k[2].endswith(".lnk")),
                  "registry values": sum(1 for k in delta_ours if k[0] == "value")}
        return problems, counts


def find_server(prefix):
    """The pid of the wineserver of prefix (None when it cannot be found)."""
    wanted = ("WINEPREFIX=" + prefix).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"wineserver" not in f.read().split(b"\0")[0]:
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if wanted in f.read().split(b"\0"):
                    return int(pid)
        except OSError:
            continue
    return None


def server_cpu_ms(pid):
    """CPU time (user and system) that the wineserver has used so far: the
    registry, file and window requests of every program in the prefix,
    measured in work done rather than in time waited for a busy machine."""
    if not pid:
        return None
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def delta(before, after):
    """What changed from before to after: new or changed entries with their
    value, removed ones as "<removed>"."""
    changes = {k: v for k, v in after.items() if before.get(k) != v}
    changes.update({k: "<removed>" for k in before if k not in after})
    return changes


def diff(a, b):
    lines = []
    for key in sorted(set(a) | set(b)):
        if a.get(key) != b.get(key):
            lines.append("%s: %r != %r" % (" ".join(key), a.get(key, "<absent>"), b.get(key, "<absent>")))
    return lines


def reg_text(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def reg_key(key):
    root, _, rest = key.partition("\\")
    return root.upper() + "\\" + rest


def undo_script(changes, baseline):
    """A .reg script that brings the registry back to baseline: new keys
    deleted (the topmost of each new tree), new values deleted, changed
    values written back."""
    new_keys = sorted(k[1] for k in changes if k[0] == "key" and k not in baseline)
    lines = ["Windows Registry Editor Version 5.00", ""]
    lines += ["[-%s]" % reg_key(k) for k in new_keys
              if not any(k.startswith(parent + "\\") for parent in new_keys)]
    values = {}
    for entry in changes:
        if entry[0] == "value" and ("key", entry[1]) in baseline:
            values.setdefault(entry[1], []).append(entry[2])
    for key in sorted(values):
        lines += ["", "[%s]" % reg_key(key)]
        for name in sorted(values[key]):
            label = "@" if name == "" else reg_text(name)
            old = baseline.get(("value", key, name))
            if old is None:
                lines.append("%s=-" % label)
            elif old[0] == "REG_SZ":
                lines.append("%s=%s" % (label, reg_text(old[1])))
            elif old[0] == "REG_DWORD":
                lines.append("%s=dword:%08x" % (label, old[1]))
            else:
                raise RuntimeError("cannot restore %s %s of type %s" % (key, name, old[0]))
    return "\r\n".join(lines) + "\r\n"


def summary(samples):
    values = sorted(samples)
    if not values:
        return None
    quartiles = statistics.quantiles(values, n=4) if len(values) >= 2 else [values[0]] * 3
    return {"n": len(values), "median": statistics.median(values), "min": values[0], "max": values[-1],
            "q1": quartiles[0], "q3": quartiles[2]}


class Command:
    """One measured command: how launch.exe runs it, which field of its
    result is the figure, and the state it needs."""

    def __init__(self, name, mode, command, field, registry=True, title=None, menu_builder=False):
        self.name, self.mode, self.command, self.field = name, mode, command, field
        self.registry, self.title, self.menu_builder = registry, title, menu_builder


def commands_of(bench):
    setup = [bench.setup] + SILENT_OPTIONS
    nsis = [bench.nsis, "/S", "/D=" + TARGET]
    bare = [bench.program("bare")]
    commands = [
        Command("ours_silent", "run", setup, "elapsed_ms"),
        Command("nsis_silent", "run", nsis, "elapsed_ms"),
        Command("ours_silent_stock", "run", setup, "elapsed_ms", menu_builder=True),
        Command("nsis_silent_stock", "run", nsis, "elapsed_ms", menu_builder=True),
        Command("ours_silent_memory", "memory", setup, "peak_ws"),
        Command("nsis_silent_memory", "memory", nsis, "peak_ws"),
        Command("bare_memory", "memory", bare, "peak_ws", registry=False),
        # Calibrates the sampling: 32 MB touched must show as 32 MB more.
        Command("touch32_memory", "memory", [bench.program("touch_memory"), "32"], "peak_ws", registry=False),
        Command("bare", "run", bare, "elapsed_ms", registry=False),
        Command("extract_ours", "run", [bench.program("extract_ours"), TARGET, "PHASE"], "phase_ms",
                registry=False),
        Command("inflate_floor", "run", [bench.program("inflate_floor"), TARGET, "PHASE"], "phase_ms",
                registry=False),
        Command("ours_first_page", "window", [bench.setup], "elapsed_ms", title=TITLE),
        Command("nsis_first_page", "window", [bench.nsis], "elapsed_ms", title=TITLE),
    ]
    if bench.compare:
        commands.append(Command("base_silent", "run", [bench.compare] + SILENT_OPTIONS, "elapsed_ms"))
    for label, _ in bench.payloads:
        commands += [
            Command("ours_silent_%smb" % label, "run", [bench.variant("setup", label)] + SILENT_OPTIONS,
                    "elapsed_ms"),
            Command("nsis_silent_%smb" % label, "run", [bench.nsis_variant(label), "/S", "/D=" + TARGET],
                    "elapsed_ms"),
            Command("extract_ours_%smb" % label, "run", [bench.variant("extract_ours", label), TARGET, "PHASE"],
                    "phase_ms", registry=False),
            Command("inflate_floor_%smb" % label, "run", [bench.variant("inflate_floor", label), TARGET, "PHASE"],
                    "phase_ms", registry=False),
        ]
    return [c for c in commands if not bench.only or c.name in bench.only]


def run_rounds(bench, rounds):
    """Each round runs every command once; the order turns by one command
    per round and runs backwards every other round."""
    commands = commands_of(bench)
    phase = os.path.join(bench.work, "phase.txt")
    samples = {c.name: [] for c in commands}
    process_ms = {c.name: [] for c in commands}
    server_ms = {c.name: [] for c in commands}
    failures = []
    loads = []
    for r in range(-2, rounds):  # two rounds of warm-up
        order = commands[r % len(commands):] + commands[:r % len(commands)]
        if r % 2:
            order.reverse()
        for c in order:
            bench.reset(c.registry)
            bench.set_menu_builder(c.menu_builder)
            if os.path.exists(phase):
                os.unlink(phase)
            fields = bench.launch(c.mode, [windows_path(phase) if a == "PHASE" else a for a in c.command], c.title)
            if os.path.exists(phase):
                with open(phase) as f:
                    for item in f.read().split():
                        key, _, value = item.partition("=")
                        fields[key] = float(value)
            ok = (fields.get("exit", 0) == 0 and fields.get("result", 0) == 0
                  and (c.mode != "window" or fields.get("shown") == 1) and c.field in fields)
            if not ok:
                failures.append("%s (round %d): %s" % (c.name, r, fields))
            elif r >= 0:
                samples[c.name].append(fields[c.field])
                process_ms[c.name].append(fields.get("elapsed_ms"))
                server_ms[c.name].append(fields.get("server_cpu_ms"))
        loads.append(float(load_average().split()[0]))
        print("round %d of %d done" % (r + 1, rounds), flush=True)
    bench.set_menu_builder(False)
    bench.reset()
    return samples, process_ms, server_ms, failures, loads


def sizes(bench):
    """Stub overhead: the executable minus its compressed payload."""
    setup = os.path.getsize(bench.setup)
    archive = os.path.getsize(os.path.join(bench.tree, "payload", "payload.zip"))
    nsis = os.path.getsize(bench.nsis)
    nsis_empty = os.path.getsize(os.path.join(bench.bench, "nsis-empty", "glimmora-nsis.exe"))
    result = {"ours_exe": setup, "ours_payload": archive, "ours_overhead": setup - archive,
              "nsis_exe": nsis, "nsis_payload": nsis - nsis_empty, "nsis_overhead": nsis_empty}
    product_tree = os.path.dirname(bench.tree.rstrip("/")) if bench.tree.rstrip("/").endswith("x64") else None
    if product_tree and os.path.exists(os.path.join(product_tree, "glimmora-setup.exe")):
        exe = os.path.getsize(os.path.join(product_tree, "glimmora-setup.exe"))
        zip_ = os.path.getsize(os.path.join(product_tree, "payload", "payload.zip"))
        result.update({"ours_i686_exe": exe, "ours_i686_payload": zip_, "ours_i686_overhead": exe - zip_})
    return result


def fmt(stat, scale=1.0, digits=0):
    if not stat:
        return "n/a"
    f = "%%.%df" % digits
    return "%s (IQR %s–%s, min %s, max %s, n=%d)" % (
        f % (stat["median"] / scale), f % (stat["q1"] / scale), f % (stat["q3"] / scale),
        f % (stat["min"] / scale), f % (stat["max"] / scale), stat["n"])


def paired_ratio(a, b):
    """Median of the per-round ratios a[i] / b[i] (same round, adjacent runs)."""
    ratios = [x / y for x, y in zip(a, b) if y]
    return statistics.median(ratios) if ratios else None


def report(stats, samples, size, problems, counts, facts, server_ms):
    ms = lambda name: fmt(stats.get(name), 1.0, 1)  # noqa: E731
    mb = lambda name: fmt(stats.get(name), 1024.0 * 1024.0, 2)  # noqa: E731

    def ratio(a, b):
        if not stats.get(a) or not stats.get(b):
            return "n/a"
        return "%.2f (paired per round: %.2f)" % (stats[a]["median"] / stats[b]["median"],
                                                  paired_ratio(samples[a], samples[b]))
    lines = [
        "Machine: %s" % facts["machine"],
        "Wine: %s; Windows version win10; prefix win64; %d cores" % (facts["wine"], facts["cores"]),
        "Load average (1 min) after each round: min / median / max %s; at start %s, at end %s"
        % (facts["load_rounds"], facts["load_start"], facts["load_end"]),
        "Rounds: %d (after 2 warm-up rounds)" % facts["rounds"],
        "Equivalence check: %s" % ("same changes (%d files, %d links, %d registry values)"
                                   % (counts["files"], counts["links"], counts["registry values"])
                                   if not problems else "%d DIFFERENCES (see results.json)" % len(problems)),
    ] + ["Equivalence check, %s MB payload: %s" % (label, "same changes (%d files, %d links, %d registry values)"
                                                    % tuple(counts[label + "mb"][k] for k in
                                                            ("files", "links", "registry values"))
                                                    if not any(p.startswith(label + " MB") for p in problems)
                                                    else "DIFFERENCES")
         for label in bench_payloads(counts)] + [
        "",
        "| Figure | Value |",
        "|---|---|",
        "| Silent install, ours (ms) | %s |" % ms("ours_silent"),
        "| Silent install, NSIS (ms) | %s |" % ms("nsis_silent"),
        "| **Ours / NSIS** (target ≤ 0.8) | %s |" % ratio("ours_silent", "nsis_silent"),
        "| Silent install, ours, stock prefix with Wine's menu builder (ms) | %s |" % ms("ours_silent_stock"),
        "| Silent install, NSIS, stock prefix with Wine's menu builder (ms) | %s |" % ms("nsis_silent_stock"),
        "| Ours / NSIS, stock prefix | %s |" % ratio("ours_silent_stock", "nsis_silent_stock"),
        "| Bare GUI program, start to exit (ms) | %s |" % ms("bare"),
        "| Extraction phase, ours: ExtractPayload (ms) | %s |" % ms("extract_ours"),
        "| Extraction phase, inflate floor (ms) | %s |" % ms("inflate_floor"),
        "| **Extraction ours / floor** (target ≤ 1.2) | %s |" % ratio("extract_ours", "inflate_floor"),
        "| Stub overhead, ours x86_64 (bytes) | %d (%d − %d payload) |"
        % (size["ours_overhead"], size["ours_exe"], size["ours_payload"]),
    ]
    if "ours_i686_overhead" in size:
        lines.append("| Stub overhead, ours i686 product (bytes) | %d (%d − %d payload) |"
                     % (size["ours_i686_overhead"], size["ours_i686_exe"], size["ours_i686_payload"]))
    lines += [
        "| Stub overhead, NSIS amd64 (bytes) | %d (%d − %d payload) |"
        % (size["nsis_overhead"], size["nsis_exe"], size["nsis_payload"]),
        "| Peak working set, ours silent (MB) | %s |" % mb("ours_silent_memory"),
        "| Peak working set, NSIS silent (MB) | %s |" % mb("nsis_silent_memory"),
        "| Peak working set, bare program (MB) | %s |" % mb("bare_memory"),
        "| Calibration: a program touching 32 MB (MB) | %s |" % mb("touch32_memory"),
        "| First page shown, ours (ms) | %s |" % ms("ours_first_page"),
        "| First page shown, NSIS (ms) | %s |" % ms("nsis_first_page"),
        "| **First page ours / NSIS** (target ≤ 1.0) | %s |" % ratio("ours_first_page", "nsis_first_page"),
    ]
    if stats.get("base_silent"):
        lines += ["| Silent install, compared setup (ms) | %s |" % ms("base_silent"),
                  "| Ours / compared setup | %s |" % ratio("ours_silent", "base_silent")]
    lines += ["| Wineserver CPU during %s (ms) | %s |" % (name, fmt(summary([v for v in values if v is not None]), 1.0, 1))
              for name, values in server_ms.items() if "silent" in name and any(v is not None for v in values)]
    lines = [line for line in lines if "n/a" not in line or not line.startswith("|")]
    lines += payload_table(stats, samples, bench_payloads(counts))
    return "\n".join(lines) + "\n"


def bench_payloads(counts):
    """The labels of the real-size payloads that were checked, in order."""
    return [key[:-2] for key in counts if key.endswith("mb")]  # "6mb" -> "6"


def payload_table(stats, samples, labels):
    """One row per payload: both silent installs and both extractions, with
    their paired ratios."""
    def cell(name):
        return "%.1f" % stats[name]["median"] if stats.get(name) else "n/a"

    def paired(a, b):
        return "%.2f" % paired_ratio(samples[a], samples[b]) if stats.get(a) and stats.get(b) else "n/a"
    rows = [("0.14 (stand-in)", "")] + [(label, "_%smb" % label) for label in labels]
    lines = ["", "| Payload, compressed MB | Ours (ms) | NSIS (ms) | **Ours / NSIS** (≤ 0.8) "
             "| ExtractPayload (ms) | Inflate floor (ms) | **Extraction / floor** |",
             "|---|---|---|---|---|---|---|"]
    for title, suffix in rows:
        names = ["ours_silent", "nsis_silent", "extract_ours", "inflate_floor"]
        ours, nsis, extract, floor = (n + suffix for n in names)
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            title, cell(ours), cell(nsis), paired(ours, nsis), cell(extract), cell(floor), paired(extract, floor)))
    return lines + [""]


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--rounds", type=int, default=25)
    parser.add_argument("--commands", help="only these commands (comma-separated names, see commands_of)")
    parser.add_argument("--payloads", default="",
                        help="real-size payload archives: LABEL=ZIP,... (LABEL in compressed MB)")
    parser.add_argument("--compare", metavar="SETUP",
                        help="another build of the setup, run silently beside ours in every round "
                             "(command base_silent) and checked to make the same changes")
    args = parser.parse_args()
    bench = Bench(os.path.abspath(args.tree), os.path.abspath(args.bench))
    bench.compare = os.path.abspath(args.compare) if args.compare else None
    bench.only = set(args.commands.split(",")) if args.commands else None
    bench.payloads = [tuple(item.split("=", 1)) for item in args.payloads.split(",") if item]
    facts = {"wine": subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip(),
             "cores": os.cpu_count(), "machine": "%s %s" % (platform.system(), platform.machine()),
             "rounds": args.rounds, "load_start": load_average()}
    bench.start_prefix()
    try:
        bench.make_variants()
        problems, counts = bench.check_equivalence(bench.setup, bench.nsis, bench.compare)
        for label, _ in bench.payloads:
            if bench.only and not any(name.endswith("_%smb" % label) for name in bench.only):
                continue
            found, counts["%smb" % label] = bench.check_equivalence(bench.variant("setup", label),
                                                                    bench.nsis_variant(label))
            problems += ["%s MB: %s" % (label, line) for line in found]
        for line in problems:
            print("DIFFERENCE " + line)
        samples, process_ms, server_ms, failures, loads = run_rounds(bench, args.rounds)
        facts["load_rounds"] = "%.2f / %.2f / %.2f" % (min(loads), statistics.median(loads), max(loads))
    finally:
        bench.stop_prefix()
    facts["load_end"] = load_average()
    stats = {name: summary(values) for name, values in samples.items()}
    size = sizes(bench)
    text = report(stats, samples, size, problems, counts, facts, server_ms)
    with open(os.path.join(bench.bench, "results.json"), "w") as f:
        json.dump({"facts": facts, "stats": stats, "samples": samples, "process_ms": process_ms,
                   "server_cpu_ms": server_ms,
                   "sizes": size, "differences": problems, "failures": failures, "counts": counts},
                  f, indent=1)
    with open(os.path.join(bench.bench, "results.md"), "w") as f:
        f.write(text)
    print(text)
    for line in failures:
        print("FAILED RUN " + line)
    return 1 if problems or failures else 0


if __name__ == "__main__":
    sys.exit(main())
