#!/usr/bin/python3
"""Writes the seeds of assist_descriptions: the worksheet's layouts (a name,
the reference rectangle, the layout and column records, the end word, the
end of the list) and its styles (a name, 35 style values, one layout entry,
the end word, the end of the list), and a report's layouts (with the flag
word and the second flag word before the records), as the language module
holds them.

    /usr/bin/python3 kestrane/assist/tests/fuzz/make_assist_description_seeds.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
record = lambda kind, rect: struct.pack("<H4iHH", kind, *rect, 0, 0)
layouts = (b"Columns".ljust(30, b"\0") + struct.pack("<4i", 0, 0, 100, 100) +
           record(36, (0, 0, 100, 10)) + record(22, (0, 10, 100, 100)) + b"\0\0" + b"\0")
styles = (b"Standard".ljust(30, b"\0") + struct.pack("<35h", *([0] * 35)) + struct.pack("<HH", 1, 0) +
          b"\0\0" + b"\0")
report = (b"Grouped".ljust(30, b"\0") + struct.pack("<4iHI", 0, 0, 100, 100, 0, 2) +
          record(36, (0, 0, 100, 8)) + record(1, (0, 0, 100, 30)) + record(9, (0, 0, 100, 10)) +
          record(10, (0, 62, 100, 80)) + b"\0\0" + b"\0")
out = os.path.join(here, "assist_descriptions")
os.makedirs(out, exist_ok=True)
for name, data in (("worksheet_layouts", layouts), ("worksheet_styles", styles), ("report_layouts", report)):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
