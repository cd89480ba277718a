#!/usr/bin/python3
"""Checks the sheets "QC" and "QC plates" of an output workbook against an independent
computation: every replicate value read from the input workbooks with xlrd, the statistics
from Python's statistics module. Prints one line per difference and exits 1 when there is one.

Usage: check_qc_sheet.py SCREEN_FOLDER OUTPUT_WORKBOOK THRESHOLD
  SCREEN_FOLDER: sub-folders of <name>-<day>-<replicate>.xls workbooks whose "data" sheet has
  the header row starting "Cell Plate #", "Cell Plate Wells ##" and a "Delta OD" column.
"""
import glob
import os
import statistics
import sys

import xlrd


def inputs(folder):
    """{(plate, well): {letter: value}} and the plates in order."""
    values = {}
    for path in sorted(glob.glob(os.path.join(folder, "*", "*.xls"))):
        replicate = int(os.path.splitext(os.path.basename(path))[0].split("-")[-1])
        letter = chr(64 + replicate)
        sheet = xlrd.open_workbook(path).sheet_by_name("data")
        header = next(r for r in range(sheet.nrows) if sheet.cell_value(r, 0) == "Cell Plate #")
        data = sheet.row_values(header).index("Delta OD")
        for r in range(header + 1, sheet.nrows):
            if sheet.cell_type(r, 0) in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                break
            key = (sheet.cell_value(r, 0), sheet.cell_value(r, 1))
            cell = sheet.cell(r, data)
            values.setdefault(key, {})[letter] = cell
    return values


def rows_of(path, name):
    if path.lower().endswith(".xlsx"):
        import openpyxl
        sheet = openpyxl.load_workbook(path, read_only=True)[name]
        return [["" if v is None else v for v in row] for row in sheet.iter_rows(values_only=True)]
    sheet = xlrd.open_workbook(path).sheet_by_name(name)
    return [sheet.row_values(r) for r in range(sheet.nrows)]


def close(a, b):
    if a in ("", None) or b is None:
        return a in ("", None) and b is None
    if b == 0:
        return a == 0
    return abs(a - b) / abs(b) <= 1e-12


def summary(cells, letters, threshold):
    numbers = [cells[l].value for l in letters if l in cells and cells[l].ctype == xlrd.XL_CELL_NUMBER]
    missing = "".join(l for l in letters if l not in cells or cells[l].ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK))
    text = "".join(l for l in letters if l in cells and cells[l].ctype not in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK))
    mean = statistics.mean(numbers) if numbers else None
    sd = statistics.stdev(numbers) if len(numbers) >= 2 else None
    cv = sd / abs(mean) * 100 if sd is not None and mean != 0 else None
    flags = []
    if cv is not None and cv > threshold:
        flags.append("CV>%g" % threshold)
    if len(numbers) < 2:
        flags.append("n<2")
    if text:
        flags.append("text:" + text)
    if missing:
        flags.append("missing:" + missing)
    if mean == 0:
        flags.append("mean=0")
    return [len(numbers), len(missing), len(text), mean, sd, cv,
            min(numbers) if numbers else None, max(numbers) if numbers else None, " ".join(flags)]


def main():
    folder, output, threshold = sys.argv[1], sys.argv[2], float(sys.argv[3])
    values = inputs(folder)
    letters = sorted({l for cells in values.values() for l in cells})
    problems = []
    qc = rows_of(output, "QC")
    stats = qc[0].index("n")
    if qc[0][stats:] != ["n", "n_missing", "n_text", "mean", "sd", "cv_percent", "min", "max", "flags"]:
        problems.append("QC header %r" % qc[0])
    if len(qc) - 1 != len(values):
        problems.append("QC has %d rows for %d keys" % (len(qc) - 1, len(values)))
    for row in qc[1:]:
        want = summary(values[(row[0], row[1])], letters, threshold)
        got = row[stats:stats + 9]
        for name, g, w in zip(qc[0][stats:], got, want):
            ok = (g if g != "" else "") == w if name == "flags" else close(g, w)
            if not ok:
                problems.append("%s %s %s: %r, expected %r" % (row[0], row[1], name, g, w))
    plates = rows_of(output, "QC plates")
    order = []
    for key in values:
        if key[0] not in order:
            order.append(key[0])
    if len(plates) - 1 != len(order) * len(letters):
        problems.append("QC plates has %d rows" % (len(plates) - 1))
    for row in plates[1:]:
        plate, letter = row[0], row[1]
        cells = [c[letter] for k, c in values.items() if k[0] == plate and letter in c]
        numbers = [c.value for c in cells if c.ctype == xlrd.XL_CELL_NUMBER]
        median = statistics.median(numbers)
        mad = statistics.median([abs(x - median) for x in numbers])
        want = [len(cells), len(numbers), median, mad, 1.4826 * mad / abs(median) * 100,
                min(numbers), max(numbers)]
        for name, g, w in zip(plates[0][2:9], row[2:9], want):
            if not close(g, w):
                problems.append("plate %s %s %s: %r, expected %r" % (plate, letter, name, g, w))
    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
