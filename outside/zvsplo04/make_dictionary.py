#!/usr/bin/python3
"""Makes a word file of the spell engine from a system word list.

    make_dictionary.py SOURCE TARGET

SOURCE: one word a line in UTF-8 (/usr/share/dict/american-english).
TARGET: the same words in code page 1252, one a line, those longer than 64
bytes or not written in that code page left out.
"""

import sys


def main():
    source, target = sys.argv[1], sys.argv[2]
    words = []
    with open(source, encoding="utf-8", errors="replace") as f:
        for line in f:
            word = line.strip()
            if not word:
                continue
            try:
                data = word.encode("cp1252")
            except UnicodeEncodeError:
                continue
            if len(data) <= 64:
                words.append(data)
    with open(target + ".tmp", "wb") as f:
        f.write(b"\n".join(words) + b"\n")
    import os
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
