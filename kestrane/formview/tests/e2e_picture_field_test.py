#!/usr/bin/python3
"""End-to-end test of a picture kept in a picture field of a real table.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_picture_field_test.py PROGRAM

The fixture document pictures.ksr (tests/data) shows the pictures table:
NAME, and the binary field PHOTO as a picture field object fitted to its
frame. A click puts the focus on the picture field of the first record;
Records > Import Picture opens the file dialog, where the JPEG
red_blue.jpg (left half red, right half blue) is chosen. The form then
shows the picture (red and blue in the screenshot where the field is);
File > Print prints the record to the PDF printer, and the printed page
rendered by pdftoppm shows red and blue; the PDF holds the record's words as
text (pdftotext) and one image, the picture, no bigger than its frame at the
printer's 300 dots an inch (pdfimages), not a picture of the whole page.
File > Exit ends the program
with exit code 0 and nothing on its error output from the sanitizers; the
table on disk then holds the picture block with the JPEG's bytes in PHOTO
of the first record (read from the memo file, and with python3-dbfread)
and nothing in the second's.
"""

import os
import shutil
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, screenshot  # noqa: E402
from e2e_test import (Program, click, exit_cleanly, file_dialog, frame_window, pdf_printer,  # noqa: E402
                      print_form, run_cases, wait_for)

DATA = os.path.join(HERE, "data")
RED, BLUE = (200, 30, 30), (30, 30, 200)


def near(pixels, rgb, slack=40):
    """The number of pixels within slack of rgb in each channel."""
    n = 0
    for i in range(0, len(pixels), 3):
        if all(abs(pixels[i + k] - rgb[k]) <= slack for k in range(3)):
            n += 1
    return n


def stored_photos(table):
    """PHOTO of each record as python3-dbfread reads it (bytes or None)."""
    import dbfread
    return [r["PHOTO"] for r in dbfread.DBF(table, lowernames=False)]


def run_picture_case(program, display, work):
    for tool in ("pdftoppm", "pdftotext", "pdfimages"):
        if not shutil.which(tool):
            fail(f"{tool} is missing (package poppler-utils)")
    os.makedirs(work)
    for name in ("pictures.ksr", "pictures.dbf", "pictures.dbt", "red_blue.jpg"):
        shutil.copy(os.path.join(DATA, name), work)
    printed = pdf_printer(work)
    table = os.path.join(work, "pictures.dbf")
    jpeg = os.path.join(work, "red_blue.jpg")
    p = Program(program, display, work, [os.path.join(work, "pictures.ksr")])
    p.wait_idle()
    window = frame_window(display)
    # The picture field lies below NAME, from (30, 170) to (130, 245) of
    # the frame: a click in it gives it the focus.
    click(p, display, window, 80, 210)
    # Records > Import Picture: the open dialog, where the JPEG is chosen.
    file_dialog(p, display, window, ("alt+r", "t"), "Open", jpeg)

    # The form shows the picture in the field's frame: red left, blue right.
    png = os.path.join(work, "imported.png")
    ok = lambda: field_colours(display, window, png)
    if not wait_for(lambda: all(n > 1000 for n in ok())):
        fail(f"the picture field does not show the picture (red, blue pixels {ok()}; see {png}):\n{p.errors()}")

    # Printed, the page shows the picture: red and blue where pdftoppm
    # renders it.
    print_form(p, display, window)
    pdfs = lambda: [f for f in os.listdir(printed) if f.endswith(".pdf")]
    colours = (0, 0)
    if wait_for(lambda: pdfs()):
        pdf = os.path.join(printed, pdfs()[0])
        wait_for(lambda: all(n > 100 for n in printed_colours(pdf, work)))
        colours = printed_colours(pdf, work)
    if not all(n > 100 for n in colours):
        fail(f"the printed record does not show the picture (red, blue pixels {colours}; "
             f"{sorted(os.listdir(printed))}):\n{p.errors()}")
    # Vector pages: the words as text, the picture as the one image.
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
    if "NAME" not in text or "Ada" not in text:
        fail(f"the printed page does not hold its words as text: {text!r}")
    images = printed_images(pdf)
    if len(images) != 1 or images[0][0] > 400 or images[0][1] > 300:
        fail(f"the printed page holds the images {images}, not just the picture's (at most 400 x 300)")

    if os.environ.get("KST_E2E_KEEP"):
        shutil.copytree(work, os.environ["KST_E2E_KEEP"], dirs_exist_ok=True)  # for a look after a run
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")
    # The first record's PHOTO holds the picture block: its 23-byte header
    # naming the type, then the JPEG's bytes as they stand; the second's
    # nothing. Another reader (which stops a binary memo at its first 0x1F)
    # finds the same start.
    with open(jpeg, "rb") as f:
        wanted = f.read()
    stored = memo_of_first_record(table)
    if len(stored) != 23 + len(wanted) or stored[23:] != wanted or b"jpg" not in stored[:23]:
        fail(f"PHOTO holds {len(stored)} bytes ({stored[:32]!r}...), not the JPEG's {len(wanted)} after its header")
    photos = stored_photos(table)
    if len(photos) != 2 or not photos[0] or not stored.startswith(photos[0].split(b"\x1f", 1)[0]) or photos[1]:
        fail(f"python3-dbfread reads PHOTO as {[x[:32] if x else x for x in photos]}")


def memo_of_first_record(table):
    """The bytes of the first record's PHOTO in the memo file: its block
    number stands as text in the record, the block starts with FF FF 08 00
    and the length of block head and bytes."""
    with open(table, "rb") as f:
        data = f.read()
    header = struct.unpack_from("<H", data, 8)[0]
    block = int(data[header + 1 + 20:header + 1 + 30].strip() or b"0")
    with open(table[:-4] + ".dbt", "rb") as f:
        memo = f.read()
    at = block * 512
    if block == 0 or memo[at:at + 4] != b"\xff\xff\x08\x00":
        fail(f"the first record names memo block {block}, which is no memo")
    length = struct.unpack_from("<I", memo, at + 4)[0]
    return memo[at + 8:at + length]

def field_colours(display, window, png):
    """The red and the blue pixels inside the picture field's frame."""
    width, height, pixels = screenshot(display, window, png)
    inside = bytearray()
    for y in range(172, 243):
        start = (y * width + 32) * 3
        inside += pixels[start:start + 96 * 3]
    return near(inside, RED), near(inside, BLUE)


def printed_colours(pdf, work):
    """The red and the blue pixels of the PDF's first page rendered at 30
    pixels an inch by pdftoppm (none while the file is incomplete)."""
    out = os.path.join(work, "page")
    if subprocess.run(["pdftoppm", "-r", "30", "-f", "1", "-l", "1", pdf, out], capture_output=True).returncode != 0:
        return 0, 0
    names = [f for f in os.listdir(work) if f.startswith("page") and f.endswith(".ppm")]
    if not names:
        return 0, 0
    with open(os.path.join(work, names[0]), "rb") as f:
        magic, size, depth, pixels = f.read().split(b"\n", 3)
    return near(pixels, RED), near(pixels, BLUE)

def printed_images(pdf):
    """Width and height of each image in the PDF, as pdfimages lists them."""
    out = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    images = []
    for line in out.splitlines()[2:]:
        cols = line.split()
        if len(cols) > 4 and cols[2] == "image":
            images.append((int(cols[3]), int(cols[4])))
    return images


def main():
    run_cases("e2e_picture_field_test.py", "kestrane-picture-", [("picture", run_picture_case)], with_samples=False)


if __name__ == "__main__":
    main()
