#!/usr/bin/python3
"""Writes the seed of form_templates: the default template of the language
module (one body part), then the end of the list.

    /usr/bin/python3 kestrane/assist/tests/fuzz/make_form_template_seeds.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
template = (b"Standard".ljust(30, b"\0") + struct.pack("<5IH", 0, 0, 100, 100, 0, 9) +
            struct.pack("<H4IHH", 1, 0, 0, 100, 100, 0, 0) + struct.pack("<H", 0) + b"\0\0")
out = os.path.join(here, "form_templates")
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "standard"), "wb") as f:
    f.write(template)
