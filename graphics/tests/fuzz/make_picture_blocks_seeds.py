#!/usr/bin/env python3
# Writes the seeds of the picture_blocks fuzz target (run from this
# directory): metafile bits with their 20-byte header, a bitmap description
# and the BMP fixtures as device-independent bitmaps.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
d = os.path.join(here, 'picture_blocks') + '/'
rect = struct.pack('<IHhhhh', 7, 0x041B, 40, 90, 10, 10)
eof = struct.pack('<IH', 3, 0)
body = rect + eof
hdr = struct.pack('<HHHIHIH', 1, 9, 0x300, (18 + len(body)) // 2, 0, 7, 0)
open(d + 'metafile_bits', 'wb').write(bytes([0]) + struct.pack('<IIIII', 1, 8, 2645, 1322, 0) + hdr + body)
open(d + 'metafile_short', 'wb').write(bytes([0]) + struct.pack('<IIIII', 1, 8, 0, 0, 0))
desc = struct.pack('<HHHHBB', 0, 8, 2, 2, 1, 1) + bytes(6) + bytes([0xAA, 0, 0x55, 0])
open(d + 'description', 'wb').write(bytes([1]) + desc)
for n in ['mono1', 'pal4', 'pal8', 'rgb24']:
    f = open(os.path.join(here, '..', 'data', 'bmp', n + '.bmp'), 'rb').read()
    open(d + 'dib_' + n, 'wb').write(bytes([2]) + f[14:])
