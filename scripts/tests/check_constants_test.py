#!/usr/bin/python3
"""The constants check on a copy of the tree: the copy passes as it is; a
file that gives a name of a header it includes another value fails, and so
does a second name for a number of a numbering space, or a second value for
one of its names, each naming the line.

    check_constants_test.py [ROOT]
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join("scripts", "check-constants")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def copy_tree(into):
    """The code files and the check itself, as git tracks them."""
    files = subprocess.run(
        ["git", "-C", ROOT, "ls-files", "-z"], check=True, capture_output=True
    ).stdout.decode().split("\0")
    for rel in files:
        if rel.endswith(SUFFIXES) or rel == CHECK:
            source = os.path.join(ROOT, rel)
            if os.path.isfile(source):
                os.makedirs(os.path.join(into, os.path.dirname(rel)), exist_ok=True)
                shutil.copy2(source, os.path.join(into, rel))


class ConstantsCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix="constants-")
        copy_tree(cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree, ignore_errors=True)

    def run_check(self):
        done = subprocess.run(
            ["/usr/bin/python3", os.path.join(self.tree, CHECK), self.tree], capture_output=True, text=True
        )
        return done.returncode, done.stdout

    def with_file(self, rel, text):
        """Runs the check with one more file."""
        path = os.path.join(self.tree, rel)
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        try:
            return self.run_check()
        finally:
            os.remove(path)

    def test_the_tree_as_it_is_passes(self):
        status, out = self.run_check()
        self.assertEqual(status, 0, out)

    def test_each_second_name_or_value_fails(self):
        cases = [
            # a shared name shadowed with another value by a file that includes it
            ("kestrane/objects/zz_shadow.cpp",
             '#include "kestrane/objects/object.h"\nconstexpr uint32_t kInvalidateOuter = 0x200;\n',
             ("kInvalidateOuter is 512 here",)),
            # a second name for a flag of the paint message
            ("kestrane/formview/zz_paint.cpp", "constexpr uint32_t kPaintFrameOnly = 0x08;\n",
             ("kPaintFrameOnly", "kPaintDesign")),
            # a summary function numbered again under a name of its own
            ("kestrane/find/zz_summary.cpp", "enum : int32_t {\n    kSummaryVariance = 67,\n};\n",
             ("kSummaryVariance", "EXPR_SUM_VARIANCE")),
            # the case marker defined again with its own value
            ("dataobj/index/zz_case.cpp", "constexpr uint8_t kCaseSensitiveCode = 24;\n",
             ("kCaseSensitiveCode", "EXPR_CASE_SENSITIVE")),
            # a name of a space given a second value
            ("drivers/dbxbase/zz_version.cpp", "constexpr uint8_t kVersionPlain = 0x04;\n",
             ("kVersionPlain of table file versions is",)),
        ]
        for rel, text, said in cases:
            with self.subTest(file=rel):
                status, out = self.with_file(rel, text)
                self.assertEqual(status, 1, out)
                self.assertIn("%s:" % rel, out)
                for words in said:
                    self.assertIn(words, out)


if __name__ == "__main__":
    unittest.main()
