#!/usr/bin/python3
# Writes empty_name.cfb: a version-3 compound file whose root holds a
# storage named "" (the name's terminator alone, which the format allows),
# made by the GNOME structured-file library, for the reader tests. Run once
# with the distribution's Python:  /usr/bin/python3 make_empty_name.py empty_name.cfb
#
# Content (bytes of stream i are (j * 7 + i) % 251 for j = 0, 1, ...):
#   ""/Inner 11 bytes (i = 1), ""/Big 5000 (i = 2), Top 3 (i = 3).
import sys

import gi

gi.require_version("Gsf", "1")
from gi.repository import Gsf  # noqa: E402


def content(i, size):
    return bytes((j * 7 + i) % 251 for j in range(size))


def stream(parent, name, i, size):
    child = parent.new_child(name, False)
    child.write(content(i, size))
    child.close()


def main(path):
    ole = Gsf.OutfileMSOle.new(Gsf.OutputStdio.new(path))
    unnamed = ole.new_child("", True)
    stream(unnamed, "Inner", 1, 11)
    stream(unnamed, "Big", 2, 5000)
    unnamed.close()
    stream(ole, "Top", 3, 3)
    ole.close()


if __name__ == "__main__":
    main(sys.argv[1])
