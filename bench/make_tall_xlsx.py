#!/usr/bin/python3
"""Writes one tall instrument export for measuring the memory a run takes: a screen folder
with a single day sub-folder holding one .xlsx whose "data" sheet has ROWS data rows of eight
columns (plate, well, compound ID and number, concentration, library, a reading and
"Delta OD"), written by openpyxl in write-only mode.

    make_tall_xlsx.py OUT_FOLDER [--rows N]      (default 1,000,000 rows)

    <OUT_FOLDER>/day01/TALL-G01-1-1.xlsx

Measure a run over it with, for example,
    /usr/bin/time -v pelgro-cli run --folder OUT_FOLDER --key "Cell Plate #" \
        --key "Cell Plate Wells ##" --output-column "Compound ID" --data-column "Delta OD" \
        --output out.xlsx --yes --quiet
"""
import argparse
import os
import random

import openpyxl

WELLS = ["%s%02d" % (r, c) for r in "ABCDEFGH" for c in range(1, 13)]
HEADER = ["Cell Plate #", "Cell Plate Wells ##", "Compound ID", "Compound #", "Conc (uM)",
          "Library", "OD 405 t60", "Delta OD"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--rows", type=int, default=1000000)
    args = ap.parse_args()
    folder = os.path.join(args.out, "day01")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(7)
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("data")
    sheet.append(["12/05/2002 10:31:08"])
    sheet.append(HEADER)
    for n in range(args.rows):
        plate = 1000 + n // 96
        compound = (plate * 96 + n) % 900000 + 100000
        od = round(rng.uniform(0.05, 2.5), 3)
        sheet.append([plate, WELLS[n % 96], "CMP-%06d" % compound, compound,
                      (10, 5, 2.5, 1.25)[n % 4], "LIB-%s" % "ABCD"[plate % 4], od,
                      round(od - rng.uniform(0.03, 0.2), 3)])
    path = os.path.join(folder, "TALL-G01-1-1.xlsx")
    book.save(path)
    print("%s: %d rows, %d bytes" % (path, args.rows, os.path.getsize(path)))


if __name__ == "__main__":
    main()
