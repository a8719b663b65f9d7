#!/usr/bin/python3
# Writes v4.cfb: a version-4 compound file (4096-byte sectors) made by the
# GNOME structured-file library, for the reader tests. Run once with the
# distribution's Python:  /usr/bin/python3 make_v4.py v4.cfb
#
# Content (bytes of stream i are (j * 7 + i) % 251 for j = 0, 1, ...):
#   Alpha 0 bytes, Beta 100, Gamma 5000, Delta 20000,
#   Folder/Inner 300, Folder/Sub/Deep 4096,
#   Many00 ... Many39 (10 bytes each, so the directory spans two sectors).
import sys

import gi

gi.require_version("Gsf", "1")
from gi.repository import Gsf  # noqa: E402


def content(i, size):
    return bytes((j * 7 + i) % 251 for j in range(size))


def stream(parent, name, i, size):
    child = parent.new_child(name, False)
    if size:
        child.write(content(i, size))
    child.close()


def main(path):
    sink = Gsf.OutputStdio.new(path)
    ole = Gsf.OutfileMSOle.new_full(sink, 4096, 64)
    stream(ole, "Alpha", 0, 0)
    stream(ole, "Beta", 1, 100)
    stream(ole, "Gamma", 2, 5000)
    stream(ole, "Delta", 3, 20000)
    folder = ole.new_child("Folder", True)
    stream(folder, "Inner", 4, 300)
    sub = folder.new_child("Sub", True)
    stream(sub, "Deep", 5, 4096)
    sub.close()
    folder.close()
    for k in range(40):
        stream(ole, "Many%02d" % k, 10 + k, 10)
    ole.close()


if __name__ == "__main__":
    main(sys.argv[1])
