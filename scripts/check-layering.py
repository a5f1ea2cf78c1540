#!/usr/bin/env python3
"""Fails, naming file and line, when a C++ file includes across a layer it must not cross.

The layers, lowest first: platform/ (the host), common/ (what both programs share), then
plotter/ and menu/ (one program each, neither knowing the other). viewer/ stands alone: it reads
plotter streams and knows nothing else of the project. Only platform/terminal/ talks to curses.

Usage: check-layering.py [SOURCE_DIR]   (default: the repository this script is in)
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp")
# Folders of the project whose headers are included by their path from the top.
PROJECT_DIRS = ("platform", "common", "plotter", "menu", "viewer", "apps", "tools", "tests",
                "fuzz", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The headers of curses and its companions (ncurses, ncursesw, panel, form, menu, terminfo).
CURSES = re.compile(r"^(n?cursesw?/.*|[a-z]*curses[a-z]*\.h|term\.h|termcap\.h|unctrl\.h"
                    r"|panel\.h|form\.h|menu\.h|eti\.h)$")


def top(path):
    """The first folder of a path relative to the top ('' for a file at the top)."""
    parts = path.split("/")
    return parts[0] if len(parts) > 1 else ""


def under(path, folder):
    return path.startswith(folder + "/")


# (the including file's folder, what it must not include, why). A rule's test gets the
# include's project path (relative to the top, '/'-separated).
RULES = [
    ("platform", lambda inc: top(inc) in ("common", "plotter", "menu", "viewer"),
     "platform/ is the lowest layer: it includes nothing of common/, plotter/, menu/, viewer/"),
    ("common", lambda inc: top(inc) in ("plotter", "menu"),
     "common/ is shared by both programs: it includes neither plotter/ nor menu/"),
    ("menu", lambda inc: top(inc) == "plotter",
     "menu/ and plotter/ are two programs: neither includes the other"),
    ("plotter", lambda inc: top(inc) == "menu",
     "menu/ and plotter/ are two programs: neither includes the other"),
    ("viewer", lambda inc: top(inc) != "viewer",
     "viewer/ stands alone: it includes nothing of the project outside viewer/"),
]


def sources(root):
    """Every C++ file below root, build trees and hidden folders left out."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and not d.startswith("build") and d != "out")
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def project_path(root, including, kind, name):
    """The project path (relative to root) an include names, or None for a system header."""
    here = os.path.dirname(including)
    if kind == '"':
        # The including file's folder first, then the top of the tree (the include directory).
        beside = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, beside)) and not beside.startswith("../"):
            return beside
        from_top = os.path.normpath(name).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, from_top)) or top(from_top) in PROJECT_DIRS:
            return from_top
        # Not found: a name with a folder of its own is taken as written beside the file.
        return beside
    from_top = os.path.normpath(name).replace(os.sep, "/")
    if top(from_top) in PROJECT_DIRS:
        return from_top
    return None


def check(root):
    """The violations below root as 'file:line: message' lines, and how many files were read."""
    problems = []
    count = 0
    for path in sources(root):
        count += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{path}:{number}: includes {kind}{name}{'>' if kind == '<' else kind}"
            if kind == "<" and CURSES.match(name) and not under(path, "platform/terminal"):
                problems.append(f"{where}: only platform/terminal/ includes curses")
                continue
            target = project_path(root, path, kind, name)
            if target is None:
                continue
            if target.startswith("../"):
                problems.append(f"{where}: reaches outside the source tree")
                continue
            for folder, forbidden, why in RULES:
                if under(path, folder) and forbidden(target):
                    problems.append(f"{where} ({target}): {why}")
    return problems, count


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    problems, count = check(root)
    if count == 0:
        print(f"check-layering: no C++ files found under {root}", file=sys.stderr)
        return 1
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layering: {len(problems)} include(s) cross a layer", file=sys.stderr)
        return 1
    print(f"check-layering: {count} files, every include in its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
