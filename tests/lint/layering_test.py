#!/usr/bin/env python3
"""The layering check run on small trees built here: each wrong include is caught, each allowed
one passes. Run by CTest as Lint.LayeringCatchesWrongIncludes."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "check-layering.py")

# Headers every small tree holds, so that includes resolve as in the real one.
HEADERS = ["platform/host.h", "platform/terminal/backend.h", "common/frame.h", "plotter/geometry.h",
           "plotter/engine/engine.h", "menu/main_menu.h", "viewer/plot.h", "tests/support/screen.h"]

# (file, include line, caught?)
CASES = [
    ("platform/disk.cpp", '#include "common/frame.h"', True),
    ("platform/fake/fake_host.h", '#include "plotter/geometry.h"', True),
    ("platform/disk.cpp", '#include "menu/main_menu.h"', True),
    ("platform/disk.cpp", '#include "viewer/plot.h"', True),
    ("platform/disk.cpp", "#include <common/frame.h>", True),
    ("platform/disk.cpp", '#  include "common/frame.h"', True),
    ("platform/disk.cpp", '#include "../common/frame.h"', True),
    ("platform/disk.cpp", '#include "host.h"', False),
    ("platform/fake/fake_host.h", '#include "platform/host.h"', False),
    ("common/frame.cpp", '#include "plotter/geometry.h"', True),
    ("common/frame.cpp", '#include "menu/main_menu.h"', True),
    ("common/frame.cpp", '#include "platform/host.h"', False),
    ("common/frame.cpp", '#include "frame.h"', False),
    ("menu/main_menu.cpp", '#include "plotter/engine/engine.h"', True),
    ("plotter/engine/engine.cpp", '#include "menu/main_menu.h"', True),
    ("plotter/engine/engine.cpp", '#include "../../menu/main_menu.h"', True),
    ("plotter/engine/engine.cpp", '#include "common/frame.h"', False),
    ("plotter/engine/engine.cpp", '#include "platform/host.h"', False),
    ("menu/main_menu.cpp", '#include "common/frame.h"', False),
    ("viewer/plot.cpp", '#include "platform/host.h"', True),
    ("viewer/plot.cpp", '#include "common/frame.h"', True),
    ("viewer/plot.cpp", '#include "../plotter/geometry.h"', True),
    ("viewer/plot.cpp", '#include "viewer/plot.h"', False),
    ("viewer/plot.cpp", '#include "plot.h"', False),
    ("viewer/plot.cpp", "#include <vector>", False),
    ("platform/disk.cpp", "#include <curses.h>", True),
    ("common/frame.cpp", "#include <ncurses.h>", True),
    ("apps/quilplot/main.cpp", "#include <ncursesw/curses.h>", True),
    ("tests/e2e/probe.cpp", "#include <term.h>", True),
    ("platform/terminal/backend.cpp", "#include <curses.h>", False),
    ("platform/terminal/keys/map.cpp", "#include <ncursesw/ncurses.h>", False),
    ("platform/disk.cpp", "#include <termios.h>", False),
    ("tests/support/screen.cpp", '#include "menu/main_menu.h"', False),
    ("apps/quilplot/main.cpp", '#include "plotter/engine/engine.h"', False),
    ("common/frame.cpp", '// #include "plotter/geometry.h"', False),
]


def run_checker(root):
    return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


def make_tree(root, extra):
    for path, text in [(h, "#pragma once\n") for h in HEADERS] + extra:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as f:
            f.write(text)


class LayeringCheck(unittest.TestCase):
    def test_each_case(self):
        for path, line, caught in CASES:
            with self.subTest(file=path, include=line), tempfile.TemporaryDirectory() as root:
                make_tree(root, [(path, f"// a file\n{line}\nint x;\n")])
                result = run_checker(root)
                if caught:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    # Named by file and line, so the wrong include is found at once.
                    self.assertIn(f"{path}:2: includes", result.stdout)
                else:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_every_wrong_include_of_a_file_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, [("viewer/plot.cpp",
                              '#include "viewer/plot.h"\n#include "common/frame.h"\n'
                              "#include <vector>\n#include <curses.h>\n")])
            result = run_checker(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(
                [line.split(": ")[0] for line in result.stdout.splitlines()],
                ["viewer/plot.cpp:2", "viewer/plot.cpp:4"])

    def test_build_trees_are_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, [("build-asan/platform/x.cpp", '#include "common/frame.h"\n')])
            self.assertEqual(run_checker(root).returncode, 0)

    def test_a_tree_without_sources_fails(self):
        # A wrong folder given to the check must not pass as a clean tree.
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run_checker(root).returncode, 1)


if __name__ == "__main__":
    unittest.main()
