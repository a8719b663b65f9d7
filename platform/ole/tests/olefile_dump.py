#!/usr/bin/python3
# Test helper: reads a compound file with olefile, strict about defects, and
# prints one line per element: "D path" for a storage, "F path size" for a
# stream; each stream's bytes go to OUTDIR/<path with "/" as "~">.
#   /usr/bin/python3 olefile_dump.py FILE OUTDIR
import os
import sys

import olefile


def main(path, outdir):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        name = "/".join(entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            print("D", name)
            continue
        data = ole.openstream(entry).read()
        print("F", name, len(data))
        with open(os.path.join(outdir, name.replace("/", "~")), "wb") as f:
            f.write(data)
    ole.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
