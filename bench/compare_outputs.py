#!/usr/bin/python3
"""Compares the grids of two output workbooks (.xlsx through openpyxl, .xls through xlrd):
sheet name and every cell's text, after normalising numbers (101, 101.0 and "101" are the
same cell; 0.1 and "0.1" too). Trailing empty cells and rows are ignored.

Prints OK, or DIFF with the first differences; exit status 0 when equal, 1 otherwise.

Usage: compare_outputs.py REFERENCE OTHER [--show N]
"""
import argparse
import datetime
import os
import sys


def read_grid(path):
    if path.lower().endswith(".xls"):
        import xlrd

        book = xlrd.open_workbook(path)
        sheet = book.sheet_by_index(0)
        rows = [[c.value if c.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) else None
                 for c in sheet.row(r)] for r in range(sheet.nrows)]
        return sheet.name, rows
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheet = book.worksheets[0]
    rows = [list(r) for r in sheet.iter_rows(values_only=True)]
    name = sheet.title
    book.close()
    return name, rows


def number_text(x):
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return "%.15g" % x


def normalise(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, (int, float)):
        return number_text(float(v))
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    text = str(v)
    try:
        return number_text(float(text))
    except (ValueError, OverflowError):
        return text


def trimmed(rows):
    out = [[normalise(v) for v in row] for row in rows]
    for row in out:
        while row and row[-1] == "":
            row.pop()
    while out and not out[-1]:
        out.pop()
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("reference")
    ap.add_argument("other")
    ap.add_argument("--show", type=int, default=5)
    args = ap.parse_args()

    if not os.path.exists(args.other):
        print("DIFF: %s was not written" % args.other)
        return 1
    ref_name, ref = read_grid(args.reference)
    other_name, other = read_grid(args.other)
    ref, other = trimmed(ref), trimmed(other)
    problems = []
    if ref_name != other_name:
        problems.append("sheet name %r != %r" % (ref_name, other_name))
    if len(ref) != len(other):
        problems.append("%d rows != %d rows" % (len(ref), len(other)))
    cells = 0
    for r in range(max(len(ref), len(other))):
        a = ref[r] if r < len(ref) else []
        b = other[r] if r < len(other) else []
        for c in range(max(len(a), len(b))):
            cells += 1
            x = a[c] if c < len(a) else ""
            y = b[c] if c < len(b) else ""
            if x != y:
                problems.append("row %d col %d: %r != %r" % (r + 1, c + 1, x, y))
                if len(problems) > args.show:
                    break
        if len(problems) > args.show:
            break
    if problems:
        print("DIFF: " + "; ".join(problems[: args.show]))
        return 1
    print("OK (%d rows, %d cells)" % (len(ref), cells))
    return 0


if __name__ == "__main__":
    sys.exit(main())
