#!/usr/bin/env python3
"""Checks the include graph of the program's sources against its layers.

Folders, bottom to top (a file may include files of its own layer and of
the layers below it, never of a layer above):

    framework/ common/           the window layer and generic Win32 helpers
    product/                     product names, versions, limits, members
    payload/ settings/ shell/ controls/
                                 the subsystems
    install/                     the installation run
    wizard/ app/ uninstall/      the programs
    res/                         resource ids: data, included from any layer

Reports every include that points up a layer and is not named in
tools/include_exceptions.txt, every circle of includes between files and
every circle between folders. Exits 1 when it finds one, 0 otherwise; with
--graph it prints the folder graph instead.
"""
import argparse
import os
import re
import sys

LAYERS = [
    ("framework", "common"),
    ("product",),
    ("payload", "settings", "shell", "controls"),
    ("install",),
    ("wizard", "app", "uninstall"),
]
DATA_FOLDERS = ("res",)
SOURCE_SUFFIXES = (".h", ".cpp", ".inc", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def sources(root):
    """Every checked file as a path relative to root with "/" separators."""
    for folder in [f for layer in LAYERS for f in layer] + list(DATA_FOLDERS):
        base = os.path.join(root, folder)
        for directory, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in ("content", "standins"))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def includes(root, path):
    """The checked files that path includes (found below the root or res/)."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for name in INCLUDE.findall(text):
        for candidate in (name, os.path.join(os.path.dirname(path), name).replace(os.sep, "/"),
                          "res/" + name):
            if os.path.isfile(os.path.join(root, candidate)):
                found.append(os.path.normpath(candidate).replace(os.sep, "/"))
                break
    return found


def read_exceptions(path):
    """(from, to) pairs, one "from -> to  # reason" a line."""
    allowed = set()
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [p.strip() for p in line.split("->")]
            if len(parts) != 2 or not all(parts):
                raise SystemExit("%s:%d: expected 'from -> to'" % (path, number))
            allowed.add((parts[0], parts[1]))
    return allowed


def folder_of(path):
    return path.split("/", 1)[0]


def find_circles(graph):
    """Every strongly connected part of more than one node (or a self loop)."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        # Iterative Tarjan: the include graph is deep enough to matter.
        work = [(node, iter(sorted(graph.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, edges = work[-1]
            advanced = False
            for target in edges:
                if target not in index:
                    index[target] = low[target] = counter[0]
                    counter[0] += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph.get(target, ())))))
                    advanced = True
                    break
                if target in on_stack:
                    low[current] = min(low[current], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[current])
            if low[current] == index[current]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == current:
                        break
                if len(part) > 1 or current in graph.get(current, ()):
                    parts.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return parts


def check(root, exceptions_path):
    """The problems found, as lines of text, and the folder graph."""
    allowed = read_exceptions(exceptions_path)
    problems = []
    files = {}
    for path in sources(root):
        files[path] = includes(root, path)
    used = set()
    folder_graph = {}
    for path, targets in files.items():
        source_folder = folder_of(path)
        for target in targets:
            target_folder = folder_of(target)
            if target_folder in DATA_FOLDERS or target_folder == source_folder:
                continue
            if source_folder in DATA_FOLDERS:
                if (path, target) in allowed:
                    used.add((path, target))
                    continue
                problems.append("%s includes %s: resource files include only resource files"
                                % (path, target))
                continue
            if layer_of(target_folder) > layer_of(source_folder):
                if (path, target) in allowed:
                    used.add((path, target))
                    continue
                problems.append("%s includes %s: %s/ is above %s/" % (path, target, target_folder,
                                                                     source_folder))
                continue
            folder_graph.setdefault(source_folder, set()).add(target_folder)
    for pair in sorted(allowed - used):
        problems.append("exception %s -> %s is not needed any more" % pair)
    for part in find_circles(files and {p: set(t) for p, t in files.items()}):
        problems.append("files include each other in a circle: " + ", ".join(part))
    for part in find_circles(folder_graph):
        problems.append("folders include each other in a circle: " + ", ".join(part))
    return problems, folder_graph


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--exceptions", default=os.path.join(here, "include_exceptions.txt"))
    parser.add_argument("--graph", action="store_true", help="print the folder graph")
    args = parser.parse_args()
    problems, graph = check(args.root, args.exceptions)
    if args.graph:
        for folder in sorted(graph):
            print("%s -> %s" % (folder, " ".join(sorted(graph[folder]))))
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
