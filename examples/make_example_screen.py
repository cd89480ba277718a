#!/usr/bin/python3
"""Writes the bundled example screen: three day sub-folders, each with one workbook per
replicate (1-3), each holding two 96-well plates, as a plate reader exports them.

    examples/screen/day1/SCREEN-1-1.xls ... examples/screen/day3/SCREEN-3-3.xls

Usage: make_example_screen.py [OUTPUT_FOLDER]   (default: the screen/ folder beside this file)
"""
import os
import random
import sys

import xlwt

HEADER = ["Cell Plate #", "Cell Plate Wells ##", "Compound ID", "Compound #",
          "Conc (uM)", "OD 405", "OD 650", "Delta OD"]


def wells():
    for row in "ABCDEFGH":
        for col in range(1, 13):
            yield "%s%02d" % (row, col)


def write_workbook(path, day, replicate, rng):
    book = xlwt.Workbook(encoding="utf-8")
    notes = book.add_sheet("notes")
    notes.write(0, 0, "Exported by the plate reader")
    sheet = book.add_sheet("data")
    # A1 holds the run's date and time as the reader writes it; a title row and a blank row
    # stand above the header.
    sheet.write(0, 0, "%02d/05/2002 %02d:%02d:08" % (10 + day, 9 + replicate, 30 + day))
    sheet.write(1, 0, "Screen SCREEN, day %d, replicate %d" % (day, replicate))
    for c, name in enumerate(HEADER):
        sheet.write(3, c, name)
    r = 4
    for plate in (day * 100 + 1, day * 100 + 2):
        for n, well in enumerate(wells()):
            compound = 1000 + (plate % 100) * 96 + n
            od405 = round(rng.uniform(0.2, 2.5), 3)
            od650 = round(rng.uniform(0.05, 0.2), 3)
            sheet.write(r, 0, plate)
            sheet.write(r, 1, well)
            sheet.write(r, 2, "CMP-%05d" % compound)
            sheet.write(r, 3, compound)
            sheet.write(r, 4, 10)
            sheet.write(r, 5, od405)
            sheet.write(r, 6, od650)
            sheet.write(r, 7, round(od405 - od650, 3))
            r += 1
    book.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "screen")
    rng = random.Random(7)
    for day in (1, 2, 3):
        folder = os.path.join(out, "day%d" % day)
        os.makedirs(folder, exist_ok=True)
        for replicate in (1, 2, 3):
            write_workbook(os.path.join(folder, "SCREEN-%d-%d.xls" % (day, replicate)), day, replicate, rng)


if __name__ == "__main__":
    main()
