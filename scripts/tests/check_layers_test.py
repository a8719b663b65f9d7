#!/usr/bin/python3
"""The layer check on a copy of the tree: the copy passes as it is, and each
include that points up a layer, into a room above, or into another
library's or plug-in's private headers makes it fail, naming the line; so
does a link line that names a library above.

    check_layers_test.py [ROOT]
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join("scripts", "check-layers")
SUFFIXES = (".c", ".cpp", ".h", ".inc")


def copy_tree(into):
    """The code files and the check itself, as git tracks them."""
    files = subprocess.run(
        ["git", "-C", ROOT, "ls-files", "-z"], check=True, capture_output=True
    ).stdout.decode().split("\0")
    for rel in files:
        if rel.endswith(SUFFIXES) or rel.startswith("scripts/") or os.path.basename(rel) == "CMakeLists.txt":
            source = os.path.join(ROOT, rel)
            if os.path.isfile(source):
                os.makedirs(os.path.join(into, os.path.dirname(rel)), exist_ok=True)
                shutil.copy2(source, os.path.join(into, rel))


def first(pattern, tree):
    """The first file of the copy that matches pattern, relative to it."""
    hits = sorted(glob.glob(os.path.join(tree, pattern)))
    if not hits:
        raise AssertionError("nothing in the tree matches " + pattern)
    return os.path.relpath(hits[0], tree)


class LayerCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix="layers-")
        copy_tree(cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree, ignore_errors=True)

    def run_check(self):
        done = subprocess.run(
            ["/usr/bin/python3", os.path.join(self.tree, CHECK), self.tree], capture_output=True, text=True
        )
        return done.returncode, done.stdout

    def with_include(self, including, included):
        """Runs the check with one more include line in including."""
        path = os.path.join(self.tree, including)
        with open(path, encoding="latin-1") as f:
            kept = f.read()
        try:
            with open(path, "a", encoding="latin-1") as f:
                f.write('\n#include "%s"\n' % included)
            return self.run_check()
        finally:
            with open(path, "w", encoding="latin-1") as f:
                f.write(kept)

    def test_the_tree_as_it_is_passes(self):
        status, out = self.run_check()
        self.assertEqual(status, 0, out)

    def test_each_include_that_points_up_fails(self):
        t = self.tree
        cases = [
            # a library below including the interface of one above it
            ("graphics/*.cpp", "include/zvcher22/*.h"),
            ("chart/*/*.cpp", "include/alm32b/*.h"),
            # one plug-in including another plug-in's private header
            ("drivers/dbxbase/*.cpp", "dbext/dbwtab/*.h"),
            # rooms inside a directory
            ("platform/base/*.cpp", "platform/user/*.h"),
            ("kestrane/shell/*.cpp", "kestrane/winmgr/*.h"),
            ("dataobj/xcalls/*.cpp", "dataobj/sheets/*.h"),
            ("chart/core/*.cpp", "chart/host/*.h"),
            ("chart/draw/*.cpp", "chart/props/*.h"),
            ("kestrane/grid/model/*.cpp", "kestrane/grid/data/*.h"),
            ("kestrane/dbcore/*.cpp", "kestrane/dbcore/records/*.h"),
            ("kestrane/dbcore/records/*.cpp", "kestrane/dbcore/structure/*.h"),
            ("platform/pm/*.cpp", "platform/fw/*.h"),
        ]
        for including, included in cases:
            source, header = first(including, t), first(included, t)
            with self.subTest(source=source, header=header):
                status, out = self.with_include(source, header)
                self.assertEqual(status, 1, out)
                self.assertIn("%s:" % source, out)
                self.assertIn(header, out)

    def test_a_link_line_that_points_up_fails(self):
        cases = [
            # a library linking one of a higher layer
            ("platform/base/CMakeLists.txt", "kst_base", "zvsqry01"),
            # a room of the program linking one above it
            ("kestrane/formview/CMakeLists.txt", "kestrane_formview", "kestrane_chrome"),
        ]
        for cmake, target, library in cases:
            path = os.path.join(self.tree, cmake)
            with open(path, encoding="latin-1") as f:
                kept = f.read()
            with self.subTest(cmake=cmake, library=library):
                try:
                    with open(path, "a", encoding="latin-1") as f:
                        f.write("\ntarget_link_libraries(%s PRIVATE\n    %s)\n" % (target, library))
                    status, out = self.run_check()
                    self.assertEqual(status, 1, out)
                    self.assertIn("%s:" % cmake, out)
                    self.assertIn("links %s" % library, out)
                finally:
                    with open(path, "w", encoding="latin-1") as f:
                        f.write(kept)

    def test_a_baseline_line_lets_one_edge_pass_and_a_stale_line_fails(self):
        baseline = os.path.join(self.tree, "scripts", "layers-baseline")
        with open(baseline, encoding="utf-8") as f:
            kept = f.read()
        source, header = first("platform/base/*.cpp", self.tree), first("platform/user/*.h", self.tree)
        try:
            with open(baseline, "a", encoding="utf-8") as f:
                f.write("%s -> %s\n" % (source, header))
            status, out = self.with_include(source, header)
            self.assertEqual(status, 0, out)
            status, out = self.run_check()
            self.assertEqual(status, 1, out)
            self.assertIn("no longer included", out)
        finally:
            with open(baseline, "w", encoding="utf-8") as f:
                f.write(kept)

    def test_a_new_room_without_a_place_fails(self):
        room = os.path.join(self.tree, "platform", "newroom")
        os.makedirs(room)
        try:
            with open(os.path.join(room, "a.cpp"), "w") as f:
                f.write('#include "platform/base/types.h"\n')
            status, out = self.run_check()
            self.assertEqual(status, 1, out)
            self.assertIn("platform/newroom: has no place", out)
        finally:
            shutil.rmtree(room)


if __name__ == "__main__":
    unittest.main()
