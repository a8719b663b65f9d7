#!/usr/bin/python3
"""Writes the class icon of the script dialog controls (pointer 9212 of the
language library): a framed button with a caption bar.

    /usr/bin/python3 art/mkicon.py art      (run from ide/controls/res)
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file, picture  # noqa: E402

CONTROL = picture(["################"] +
                  ["#oooooooooooooo#"] * 2 +
                  ["#oo##########oo#"] * 2 +
                  ["#oooooooooooooo#"] * 2 +
                  ["################"])

if __name__ == "__main__":
    with open(os.path.join(sys.argv[1], "control.cur"), "wb") as f:
        f.write(cursor_file(CONTROL, 0, 0))
