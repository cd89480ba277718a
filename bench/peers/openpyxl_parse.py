#!/usr/bin/python3
"""The .xlsx counterpart of parse_floor: opens every workbook of a screen with openpyxl in
its fastest mode (read-only, cached values) and walks every cell of the "data" sheet.

Usage: openpyxl_parse.py FOLDER        (every file of every immediate sub-folder)
Prints one line: files=... cells=... seconds=...
"""
import sys
import time

import openpyxl
from screen_layout import screen_files


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    start = time.monotonic()
    files = cells = 0
    for path in screen_files(sys.argv[1]):
        book = openpyxl.load_workbook(path, read_only=True, data_only=True)
        sheet = next(s for s in book.worksheets if s.title.lower() == "data")
        for row in sheet.iter_rows(values_only=True):
            cells += sum(1 for v in row if v is not None)
        book.close()
        files += 1
    print("files=%d cells=%d seconds=%.3f" % (files, cells, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
