#!/usr/bin/python3
"""Writes the class icons of the script dialog controls (pointers of the
language library): 9212 any control, 9203 a command button, 9205 a check
box, 9206 an option button, 9200 a frame, 9202 a text box, 9204 an image,
9209 a spin button, 9210 a progress bar, 9211 a slider, 9201 a label, 9207 a
list box, 9208 a combo box; and the extension's own pointer 100 (a ring
with a cross, hot spot (15, 15)) that MousePointer 2 shows.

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

COMMAND = picture(["..############.."] +
                  [".#oooooooooooo#."] +
                  ["#oooooooooooooo#"] +
                  ["#oooo######oooo#"] +
                  ["#oooooooooooooo#"] +
                  [".#oooooooooooo#."] +
                  ["..############.."])
CHECK = picture(["##########"] +
                ["#oooooooo#"] +
                ["#oooooo#o#"] +
                ["#ooooo##o#"] +
                ["#o#oo##oo#"] +
                ["#o####ooo#"] +
                ["#oo##oooo#"] +
                ["#oooooooo#"] +
                ["##########"])
OPTION = picture(["...####..."] +
                 [".##oooo##."] +
                 ["#oooooooo#"] +
                 ["#ooo##ooo#"] +
                 ["#oo####oo#"] +
                 ["#ooo##ooo#"] +
                 ["#oooooooo#"] +
                 [".##oooo##."] +
                 ["...####..."])

LABEL = picture(["....##...."] +
                ["...#oo#..."] +
                ["..#oooo#.."] +
                ["..#o##o#.."] +
                [".#oo##oo#."] +
                [".#oooooo#."] +
                ["#oo####oo#"] +
                ["#oo#..#oo#"] +
                ["####..####"])
LISTBOX = picture(["################"] +
                  ["#oooooooooo#ooo#"] +
                  ["#o########o#o#o#"] +
                  ["#oooooooooo#ooo#"] +
                  ["#o######ooo#ooo#"] +
                  ["#oooooooooo#ooo#"] +
                  ["#o#######oo#o#o#"] +
                  ["#oooooooooo#ooo#"] +
                  ["################"])
COMBO = picture(["################"] +
                ["#oooooooooo#ooo#"] +
                ["#o######ooo#ooo#"] +
                ["#oooooooooo#o#o#"] +
                ["#oooooooooo#ooo#"] +
                ["################"] +
                ["#oooooooooooooo#"] +
                ["#o#########oooo#"] +
                ["#oooooooooooooo#"] +
                ["################"])
FRAME = picture(["oo#oooooooooooooo"] +
                ["#######oooooo####"[:17]] +
                ["#ooooooooooooooo#"] * 8 +
                ["#################"])
TEXT = picture(["################"] +
               ["#oooooooooooooo#"] +
               ["#o#oooooooooooo#"] * 4 +
               ["#oooooooooooooo#"] +
               ["################"])
IMAGE = picture(["################"] +
                ["#oooooooooooooo#"] +
                ["#oooooooooo##oo#"] +
                ["#oooooooooo##oo#"] +
                ["#oooo#ooooooooo#"] +
                ["#ooo###oooo#ooo#"] +
                ["#oo#####oo###oo#"] +
                ["#o###########oo#"] +
                ["#oooooooooooooo#"] +
                ["################"])
SPIN = picture(["#########"] +
               ["#ooo#ooo#"] +
               ["#oo###oo#"] +
               ["#########"] +
               ["#oo###oo#"] +
               ["#ooo#ooo#"] +
               ["#########"])
PROGRESS = picture(["################"] +
                   ["#o##o##o##ooooo#"] * 3 +
                   ["################"])
SLIDER = picture(["......##........"] +
                 ["......##........"] +
                 ["################"] +
                 ["......##........"] +
                 ["......##........"] +
                 ["................"] +
                 ["#..#..#..#..#..#"])

RING = picture(["..........#########"[:19].rjust(20, ".")] +
               [".......##" + "o" * 13 + "##"] +
               ["......#" + "o" * 17 + "#"] * 6 +
               ["......#" + "o" * 8 + "#" + "o" * 8 + "#"] * 6 +
               ["#" * 31] +
               ["......#" + "o" * 8 + "#" + "o" * 8 + "#"] * 6 +
               ["......#" + "o" * 17 + "#"] * 6 +
               [".......##" + "o" * 13 + "##"] +
               ["...........#########"])

ICONS = {"control.cur": CONTROL, "command.cur": COMMAND, "check.cur": CHECK, "option.cur": OPTION,
         "frame.cur": FRAME, "text.cur": TEXT, "image.cur": IMAGE, "spin.cur": SPIN, "progress.cur": PROGRESS,
         "slider.cur": SLIDER, "label.cur": LABEL, "listbox.cur": LISTBOX, "combo.cur": COMBO}

if __name__ == "__main__":
    for name, lines in ICONS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(cursor_file(lines, 0, 0))
    with open(os.path.join(sys.argv[1], "pointer.cur"), "wb") as f:
        f.write(cursor_file(RING, 15, 15))
